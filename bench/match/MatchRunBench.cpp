// `orvanta-sim match` runs of 10, 100 and 1000 games: the time of a run and what the process's
// resident memory peaked at. The games are written out as they end, so the peak of the longest run
// should stay where the shortest one left it (the runs go in that order in one process).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <ostream>
#include <streambuf>

#include "billiard/controller/game/simmatch/SimMatch.h"

namespace {

// Counts the bytes written and keeps none of them.
class CountingBuf : public std::streambuf {
  public:
    std::size_t bytes = 0;

  protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) ++bytes;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
};

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_MatchRun(benchmark::State& state) {
    billiard::SimMatchOptions o;
    o.seed = 1;
    o.games = static_cast<int>(state.range(0));
    CountingBuf buf;
    std::ostream out(&buf);
    for (auto _ : state) billiard::SimMatch::run(o, out);
    state.counters["outputMB"] = static_cast<double>(buf.bytes) / (1024.0 * 1024.0) / state.iterations();
    state.counters["peakRssMB"] = peakRssMb();
}

}  // namespace

BENCHMARK(BM_MatchRun)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
