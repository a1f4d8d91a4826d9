// The lobby calls' costs: a log-in answer through the codec (target 50 us), and one whole call
// over loopback HTTP to an in-process server (target 5 ms).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "billiard/amf/CommVo.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketRemoting.h"
#include "platform/core/Clock.h"
#include "platform/core/Timers.h"

using namespace billiard;

namespace {

// A log-in answer as a returning player gets it: the user record, a vs-friend room, replies to
// a dozen sync records, the trick settings and the configuration texts.
LoginVo sampleLogin() {
    LoginVo l;
    auto u = std::make_shared<UserInfoVo>();
    u->userId = "2000012345";
    u->username = "Guest 12345";
    u->userSource = 2;
    u->coin = 125000;
    u->diamond = 40;
    u->aimTools = {3, 5, 7};
    u->cueDatas = "cue0,0,10;cue3,4,20;cue7,1,30";
    u->normalTaskId = 12;
    u->dailyTaskId = 204;
    u->dailyTaskDate = 1.7e12;
    u->imgUrl = "http://127.0.0.1:8080/img/2000012345.png";
    u->collectDailyAt = 1.7e12 - 3.6e6;
    u->setCueId("cue3");
    u->exp = 5400;
    u->heart = 4;
    u->recoverHeartAt = 1.7e12;
    l.userinfoVo = u;
    l.enterGameVo = std::make_shared<ServerEnterGameVo>();
    l.enterGameVo->entryCode = "654321";
    l.enterGameVo->vfRequestId = "req-77";
    for (int i = 0; i < 12; ++i) {
        auto s = std::make_shared<SyncDatasVo>();
        // The first record differs from the other eleven in type and payload, so the list is not
        // one entry repeated.
        s->dataType = i == 0 ? 141 : 221;
        s->datas = RemoteValue(std::string(i == 0 ? "3,24" : "ok"));
        // The 30 fixed characters and a number from 10 to 21 make a 32-character hash that differs
        // for each record.
        s->setHash("0123456789abcdef0123456789abcd" + std::to_string(10 + i));
        s->roomType = "100101";
        s->getCoins = 500;
        l.syncDatas.push_back(s);
    }
    l.trickRoomInfoVo = std::make_shared<TrickRoomInfoVo>();
    l.trickRoomInfoVo->reviewPriceConfig = "1,10;2,20;3,50;4,100";
    l.trickRoomInfoVo->finishAwardConfig = "2,100,1;2,200,3;1,1,5;2,50,0";
    l.trickRoomInfoVo->prePublishConfig = "3,15,2,2,100";
    l.trickRoomInfoVo->finishLimit = 10;
    l.trickRoomInfoVo->supportTrickVer = true;
    l.supportOnlineRooms = true;
    l.useHttpsAll = true;
    l.loginAwardBetween = 86400000;
    l.serverNow = 1.7e12;
    l.roomConfigs = "100101,8,4,2,100;100102,8,4,2,100#200101,8,4,2,100#300101,8,4,2,100#0,8,4,2,100,100";
    l.otherConfigs = "5,2,100,10,50:1";
    return l;
}

void BM_loginAnswerEncodeAndDecode(benchmark::State& state) {
    const LoginVo login = sampleLogin();
    size_t bytes = 0;
    for (auto _ : state) {
        // The timed pass covers both directions: the typed object to a record, wrapped and encoded
        // to bytes, then decoded and unwrapped back to a LoginVo.
        CommVo c;
        c.message = RegServerClass::write(login);
        platform::AmfAcknowledgeMessage ack;
        ack.body = c.toAmf();
        const std::vector<uint8_t> wire = platform::AmfPacketRemoting::result("/1", ack).encode();
        bytes = wire.size();
        auto packet = platform::AmfPacket::decode(wire);
        // Each stage runs only if the one before it gave a value, so a failure anywhere arrives at
        // the check below as a null back.
        auto reply = packet ? platform::AmfPacketRemoting::readReply(*packet, "/1") : std::nullopt;
        auto comm = reply ? CommVo::fromAmf(reply->result.body) : std::nullopt;
        auto back = comm ? LoginVo::fromAmf(comm->message) : nullptr;
        // The 12 is the number of sync records sampleLogin adds; the two have to change together,
        // or a good answer is reported as lost.
        if (!back || !back->userinfoVo || back->syncDatas.size() != 12) {
            state.SkipWithError("the answer did not come back");
            // SkipWithError only marks the run as failed, so the loop has to be left explicitly.
            break;
        }
        benchmark::DoNotOptimize(back.get());
    }
    // A plain value, not a rate: the size of one encoded answer, taken from the last pass.
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_loginAnswerEncodeAndDecode)->Unit(benchmark::kMicrosecond);

// The four steps of the above apart: the record to its typed object, the packet to bytes, the
// bytes to a packet, the typed object to the record.
void BM_loginAnswerStep(benchmark::State& state) {
    // The whole chain runs once untimed to prepare the input of each step: login for step 0, ack
    // for 1, wire for 2 and comm for 3.
    const LoginVo login = sampleLogin();
    CommVo c;
    c.message = RegServerClass::write(login);
    platform::AmfAcknowledgeMessage ack;
    ack.body = c.toAmf();
    const std::vector<uint8_t> wire = platform::AmfPacketRemoting::result("/1", ack).encode();
    auto packet = platform::AmfPacket::decode(wire);
    auto reply = packet ? platform::AmfPacketRemoting::readReply(*packet, "/1") : std::nullopt;
    auto comm = reply ? CommVo::fromAmf(reply->result.body) : std::nullopt;
    // Step 3 dereferences comm without a test, so an answer that did not decode must end the
    // benchmark here.
    if (!comm) {
        state.SkipWithError("the answer did not decode");
        return;
    }
    const int64_t step = state.range(0);
    state.SetLabel(step == 0   ? "write record"
                   : step == 1 ? "encode packet"
                   : step == 2 ? "decode packet"
                               : "read record");
    for (auto _ : state) {
        switch (step) {
            case 0:
                benchmark::DoNotOptimize(RegServerClass::write(login));
                break;
            case 1:
                benchmark::DoNotOptimize(platform::AmfPacketRemoting::result("/1", ack).encode());
                break;
            case 2:
                benchmark::DoNotOptimize(platform::AmfPacket::decode(wire));
                break;
            default:
                benchmark::DoNotOptimize(LoginVo::fromAmf(comm->message));
        }
    }
}
// Registers one run for each step from 0 to 3. A new step needs this range, the label and the
// switch extended together, since any other number falls to the read step.
BENCHMARK(BM_loginAnswerStep)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One call from the queue to its result callback: encode, POST over loopback, the server's
// decode and answer, the client's decode and delivery.
void BM_loopbackRoundTrip(benchmark::State& state) {
    httplib::Server server;
    // Runs on the server's threads, not the benchmark's, and so works only on its own request,
    // response and locals. This is the only path with a handler; a POST to the client's other
    // address would get a 404.
    server.Post("/Pool/mb/amfsecure", [](const httplib::Request& req, httplib::Response& res) {
        auto packet =
            platform::AmfPacket::decode(reinterpret_cast<const uint8_t*>(req.body.data()), req.body.size());
        auto call = packet ? platform::AmfPacketRemoting::readRequest(*packet) : std::nullopt;
        if (!call) {
            res.status = 400;
            return;
        }
        CommVo c;
        // The client's result callback accepts only an integer, so the type matters here and the
        // amount does not.
        c.message = RemoteValue(int32_t(125000));
        platform::AmfAcknowledgeMessage ack;
        // The answer carries the request's message id and goes to its response URI, which ties it
        // to the call that asked.
        ack.correlationId = call->message.messageId;
        ack.body = c.toAmf();
        auto bytes = platform::AmfPacketRemoting::result(call->responseUri, ack).encode();
        res.set_content(std::string(bytes.begin(), bytes.end()), platform::AmfPacket::CONTENT_TYPE);
    });
    server.set_tcp_nodelay(true);  // as a server answering small packets must
    // The system picks a free port, so runs side by side do not collide. Binding comes before the
    // thread starts because the client's addresses need the number.
    const int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, hence its own thread. The wait below
    // keeps the first call from being sent before the server is running.
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    platform::SteadyClock clock;
    platform::TimerService timers(clock);
    auto transport = std::make_shared<AmfHttpRemotingTransport>();
    RemotingClient client(base + "/Pool/mb/amf", base + "/Pool/mb/amfsecure", transport, timers);
    for (auto _ : state) {
        // Either callback sets done and ends the wait, but only an integer result sets ok. A
        // fault, a result of another type and a timeout therefore all end in the same error below.
        bool done = false, ok = false;
        RemotingClientOption o;
        o.destination = "lobbyRemoting";
        o.method = "getSelfCoin";
        o.resultFunc = [&](const RemoteValue& v) {
            done = true;
            ok = v.type() == RemoteValue::Type::Integer;
        };
        o.faultFunc = [&](const RemotingFaultValue&) { done = true; };
        client.callRemoting(std::move(o));
        // The wait polls the transport, as that is how the answer gets delivered on this thread.
        // This loop does not advance the timers, so it sets its own limit of five seconds to end a
        // call that gets no answer.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < until) transport->poll();
        if (!ok) {
            state.SkipWithError("the call failed");
            // Leaves the loop rather than the function, so that the server is still stopped and
            // its thread joined.
            break;
        }
    }
    // Stopping comes first, since it makes listen_after_bind return; join would otherwise wait
    // forever. Without the join, destroying the running thread object would terminate the program.
    server.stop();
    thread.join();
}
// Wall time is used because part of the call is spent in the server's threads and in waiting,
// which the CPU time of the benchmark thread does not show.
BENCHMARK(BM_loopbackRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
