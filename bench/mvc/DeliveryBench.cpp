/*
 * Times sending a named notification through a Facade, first with a varying number of interested
 * mediators plus one command, then with 50 mediators whose interests leave the sent name out.
 * Registration happens before the timed loops, so only sending is measured.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/mvc/Facade.h"

using namespace platform::mvc;

namespace {

class Listener : public Mediator {
  public:
    Listener(std::string name, int* sink) : Mediator(std::move(name)), _sink(sink) {}
    std::vector<std::string> listNotificationInterests() const override {
        return {"UPDATE_CUE_POWER_AND_VIEW", "OTHER"};
    }
    void handleNotification(const Notification& n) override {
        // A body that is not an int gives a null pointer here and adds nothing to the sum.
        if (const int* v = n.bodyAs<int>()) *_sink += *v;
    }

  private:
    int* _sink;
};

class Counter : public SimpleCommand {
  public:
    void execute(const Notification& n) override { benchmark::DoNotOptimize(n.bodyAs<int>()); }
};

// One notification with an int body, heard by `range(0)` mediators (and one command).
void BM_DeliverToMediators(benchmark::State& state) {
    Facade facade;
    int sink = 0;
    facade.registerCommand<Counter>("UPDATE_CUE_POWER_AND_VIEW");
    for (int i = 0; i < state.range(0); ++i)
        facade.registerMediator(std::make_shared<Listener>("M" + std::to_string(i), &sink));
    const std::string name = "UPDATE_CUE_POWER_AND_VIEW";
    for (auto _ : state) {
        facade.sendNotification(name, 1);
    }
    benchmark::DoNotOptimize(sink);
    // Counts one item per mediator delivery and leaves the command out: 1000 iterations with 50
    // mediators report 50000 items, so the two argument sizes compare per listener.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeliverToMediators)->Arg(50)->Arg(1);

// A name nobody hears: the cost of a lost notification.
void BM_SendUnheard(benchmark::State& state) {
    Facade facade;
    int sink = 0;
    for (int i = 0; i < 50; ++i)
        facade.registerMediator(std::make_shared<Listener>("M" + std::to_string(i), &sink));
    const std::string name = "NOBODY";
    for (auto _ : state) facade.sendNotification(name);
}
BENCHMARK(BM_SendUnheard);

}  // namespace
