/*
 * Loads pictures and a library through an ObjectPool, mostly over real HTTP from a server on the
 * loopback address, and checks the callbacks and the error log. Two clocks are in play: sockets
 * and server threads run in real time, while the pool's time limit follows a virtual clock that
 * the tests advance by hand. A test starts its loads, runs frames where answers have to arrive,
 * and then reads what the callbacks recorded.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PackageFixture.h"
#include "common/load/AssetLibrary.h"
#include "common/load/Bitmap.h"
#include "common/load/ObjectPool.h"
#include "platform/core/MainLoop.h"
#include "platform/draw/BitmapData.h"
#include "platform/net/HttpClient.h"

using common::Bitmap;
using common::LoaderInfo;
using common::ObjectPool;
using common::ZDVLoadRequest;

namespace {

// A loopback web server on its own thread; /slow holds its answer until released.
class PictureServer {
  public:
    PictureServer() {
        server.set_keep_alive_max_count(1);
        server.Get("/cues2/cue3.png", [](const httplib::Request&, httplib::Response& res) {
            auto b = pngBytes(64, 512, 0xFF204080);
            res.set_content(std::string(b.begin(), b.end()), "image/png");
        });
        server.Get("/text.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        // The 8000 bytes exceed the fixture's limit of 4096, so this one must fail as a download,
        // before the question whether it is a PNG comes up.
        server.Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(8000, 'x'), "image/png");
        });
        server.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            // The body ends after the IHDR chunk, so the refusal for its size has to come from the
            // header, without any pixel data.
            const unsigned char h[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,
                                       13,   'I', 'H', 'D', 'R',  0,    0,    0x40, 0, 0, 0,
                                       0x40, 0,   8,   6,   0,    0,    0,    0,    0, 0, 0};
            res.set_content(std::string(reinterpret_cast<const char*>(h), sizeof h), "image/png");
        });
        server.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            // The 20 s cap keeps this server thread from being stuck if a test never sets
            // released.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!released && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            res.set_content("late", "text/plain");
        });
        // Bound here and not on the thread, so the port is known before url() can be called. The
        // system picks a free one, which lets test runs go side by side.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PictureServer() {
        // Released first, as stop() does not interrupt a handler and join() could otherwise sit
        // out the rest of the 20 s in /slow.png.
        released = true;
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::atomic<bool> released{false};
};

class ObjectPoolWeb : public ::testing::Test {
  protected:
    void SetUp() override {
        clock = std::make_shared<platform::VirtualClock>(1000);
        loop = std::make_unique<platform::MainLoop>(clock);
        http.attach(*loop);
        ObjectPool::Options o;
        o.packageFolder = pkg.root;
        o.http = &http;
        // The 64 x 512 test picture is 131072 bytes of raw pixels, but being one colour its PNG
        // has to fit under this.
        o.maxDownloadBytes = 4096;
        o.errorLog = [this](const std::string& line) { errors.push_back(line); };
        pool = std::make_unique<ObjectPool>(*loop, o);
    }
    void TearDown() override {
        // The pool goes first: it was given a pointer to http and a log callback that writes to
        // errors, a later member that would otherwise be destroyed before it.
        pool.reset();
        http.detach();
    }
    // Real-time frames (the virtual clock stands still) until `done` or 10 s.
    template <class F>
    void serveUntil(F done) {
        // Running out of time is not a failure here; the caller's own checks must notice that
        // done() never held.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            loop->runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool logged(const std::string& part) const {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    // Declared first and so destroyed last, after the client that talks to it.
    PictureServer web;
    TempPackage pkg;
    std::shared_ptr<platform::VirtualClock> clock;
    std::unique_ptr<platform::MainLoop> loop;
    platform::HttpClient http;
    std::unique_ptr<ObjectPool> pool;
    std::vector<std::string> errors;
};

TEST_F(ObjectPoolWeb, AWebPictureDecodesToABitmapAndBadAnswersFail) {
    struct Case {
        std::string path;
        const char* reason;  // null: loads
    };
    const Case cases[] = {
        {"/cues2/cue3.png", nullptr},         {"/missing.png", "HTTP 404"},
        {"/text.png", "not a PNG picture"},   {"/big.png", "download failed"},
        {"/huge.png", "at most 4096 a side"},
    };
    std::map<std::string, std::string> outcome;
    std::map<std::string, std::pair<uint64_t, uint64_t>> progress;
    platform::DisplayObjectPtr cue;
    for (const auto& c : cases) {
        // A copy for the callbacks, which can run after this loop iteration has ended.
        const std::string p = c.path;
        pool->loadByUrl(
            web.url(p),
            [&, p](const platform::DisplayObjectPtr& content, const ZDVLoadRequest&) {
                outcome[p] = "complete";
                cue = content;
            },
            [&, p](const LoaderInfo&, const ZDVLoadRequest&, uint64_t t, uint64_t l) {
                progress[p] = {t, l};
            },
            [&, p](const ZDVLoadRequest&) { outcome[p] = "error"; });
    }
    serveUntil([&] { return outcome.size() == std::size(cases); });
    for (const auto& c : cases) {
        // A load that never reported reads as an empty string here and matches neither word.
        EXPECT_EQ(outcome[c.path], c.reason ? "error" : "complete") << c.path;
        if (c.reason) {
            EXPECT_TRUE(logged(c.reason)) << c.path << " wants " << c.reason;
        }
    }
    auto b = std::dynamic_pointer_cast<Bitmap>(cue);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->bitmapData()->width(), 64);
    EXPECT_EQ(b->bitmapData()->height(), 512);
    EXPECT_EQ(b->bitmapData()->getPixel32(10, 300), 0xFF204080u);
    EXPECT_GT(progress["/cues2/cue3.png"].first, 0u);
    // The map keeps just the last report, where the bytes loaded must equal the total.
    EXPECT_EQ(progress["/cues2/cue3.png"].first, progress["/cues2/cue3.png"].second);
}

TEST_F(ObjectPoolWeb, ALoadWithNoAnswerFailsAfter30SecondsAndTheQueueMovesOn) {
    pkg.write("libs/next.lib", manifest({}));
    std::vector<std::string> events;
    pool->loadByUrl(
        web.url("/slow.png"),
        [&](const platform::DisplayObjectPtr&, const ZDVLoadRequest&) { events.push_back("late"); }, {},
        [&](const ZDVLoadRequest&) { events.push_back("timed out"); });
    pool->loadByUrl("libs/next.lib", [&](const platform::DisplayObjectPtr& c, const ZDVLoadRequest&) {
        events.push_back(std::dynamic_pointer_cast<common::AssetLibrary>(c) ? "next" : "?");
    });
    // let the request reach the server, then run 29.9 s of frames on the virtual clock
    for (int i = 0; i < 20; ++i) {
        loop->runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Still 100 ms short of the limit. That events stays empty also shows the library waiting
    // behind the picture instead of overtaking it.
    loop->advance(29900, 100);
    EXPECT_TRUE(events.empty());
    // 29900 + 200 = 30100 ms, just past the 30000 ms limit.
    loop->advance(200, 100);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "timed out");
    EXPECT_TRUE(logged("no answer within 30000 ms"));
    loop->advance(100, 16);
    EXPECT_EQ(events, (std::vector<std::string>{"timed out", "next"}));
    // the late answer, if it ever comes, is dropped
    web.released = true;
    serveUntil([&] { return http.active() == 0; });
    // Another minute of virtual time, in which a dropped answer would have its chance to reach a
    // callback.
    loop->advance(60000, 1000);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ObjectPoolWeb, WithoutAnHttpClientAWebPictureFails) {
    ObjectPool::Options o;
    o.packageFolder = pkg.root;
    o.errorLog = [this](const std::string& line) { errors.push_back(line); };
    ObjectPool offline(*loop, o);
    bool failed = false;
    offline.loadByUrl(web.url("/cues2/cue3.png"), {}, {}, [&](const ZDVLoadRequest&) { failed = true; });
    // No frame has run since the call, so the failure must be reported from within loadByUrl()
    // itself.
    EXPECT_TRUE(failed);
    EXPECT_TRUE(logged("no HTTP client"));
}

}  // namespace
