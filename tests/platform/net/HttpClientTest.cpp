/*
 * Runs HttpClient against a small httplib server that is started afresh for each test on a
 * loopback port and a thread of its own. Requests are started from the test's thread and their
 * answers arrive only while the client is polled, by drain() or by the frames of a MainLoop it is
 * attached to. A test therefore starts its requests, polls until nothing is in flight, and only
 * then looks at what the callbacks stored. The server has to be running before the first request
 * and is stopped and joined after each test.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"

using platform::HttpClient;

namespace {

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, 'b'), "text/plain");
        });
        server.Get("/redirect",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        // The reply joins the received content type and body with a bar, so one string comparison
        // checks both.
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        // The body comes back reversed, so a copy cut at a zero byte cannot pass for a whole one.
        // The cookie carries the request's X-Token value back, which shows that request headers
        // arrived.
        server.Post("/binary", [](const httplib::Request& req, httplib::Response& res) {
            std::string back = req.body;
            std::reverse(back.begin(), back.end());
            res.set_header("Set-Cookie", "S=" + req.get_header_value("X-Token") + "; Path=/");
            res.set_header("X-Size", std::to_string(req.body.size()));
            res.set_content(back, "application/octet-stream");
        });
        server.set_keep_alive_max_count(1);  // so stop() need not wait out idle connections
        // The system picks a free port. Binding happens here and not on the thread, so the port is
        // known before the server starts to listen.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        base = "http://127.0.0.1:" + std::to_string(port);
    }
    void TearDown() override {
        // stop() makes listen_after_bind() return, so it has to come before join(), which would
        // otherwise wait forever.
        server.stop();
        thread.join();
    }
    // Polls until nothing is in flight (bounded, so a fault cannot hang the suite).
    void drain() {
        // Running out of time is not reported here; the expectations after the call fail instead.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (client.active() > 0 && std::chrono::steady_clock::now() < until) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string base;
    HttpClient client;
};

}  // namespace

TEST_F(HttpClientTest, AnswersComeBackInsidePollWithTheirStatus) {
    std::vector<std::pair<long, std::string>> answers;
    auto done = [&](const HttpClient::Response& r) { answers.emplace_back(r.status, r.body); };
    // Failures go into the same list under status -1, which would sort ahead of the real statuses
    // and break the checks below.
    auto failed = [&](const std::string& e) { answers.emplace_back(-1, e); };
    ASSERT_NE(client.get(base + "/text", done, failed), 0u);
    ASSERT_NE(client.get(base + "/missing", done, failed), 0u);
    ASSERT_NE(client.get(base + "/redirect", done, failed), 0u);
    EXPECT_TRUE(answers.empty());  // never inside the call that starts it
    drain();
    ASSERT_EQ(answers.size(), 3u);
    // The three requests may finish in any order. Sorting by status and then body puts the two 200
    // answers first and the 404 last.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers[0], (std::pair<long, std::string>{200, "hello"}));
    // This is the redirect, followed by default to /text. The 404 below also comes through the
    // answer callback: a request that got a status is not a failure.
    EXPECT_EQ(answers[1], (std::pair<long, std::string>{200, "hello"}));
    EXPECT_EQ(answers[2].first, 404);
}

TEST_F(HttpClientTest, PostSendsTheFormBody) {
    HttpClient::Request r;
    r.method = "POST";
    r.url = base + "/echo";
    r.body = "a=1&b=2";
    r.contentType = "application/x-www-form-urlencoded";
    std::string got;
    client.start(
        r, [&](const HttpClient::Response& res) { got = res.body; }, nullptr);
    drain();
    EXPECT_EQ(got, "application/x-www-form-urlencoded|a=1&b=2");
}

TEST_F(HttpClientTest, FailuresAndOversizedAnswersEndInTheFailureCallback) {
    std::vector<std::string> errors;
    auto failed = [&](const std::string& e) { errors.push_back(e); };
    // Nothing is expected to listen on port 1, so the connection is refused.
    client.get(
        "http://127.0.0.1:1/none", [](const HttpClient::Response&) { FAIL(); }, failed);
    HttpClient::Request big;
    big.url = base + "/big";
    // /big sends 100000 bytes, a hundred times this limit.
    big.maxBodyBytes = 1000;
    client.start(
        big, [](const HttpClient::Response&) { FAIL(); }, failed);
    client.get(
        "file:///etc/passwd", [](const HttpClient::Response&) { FAIL(); }, failed);
    drain();
    // Each request must fail exactly once. The order is left open, so the one known message is
    // searched for.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "answer larger than the limit"), errors.end());
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
    bool called = false;
    auto id = client.get(
        base + "/text", [&](const HttpClient::Response&) { called = true; },
        [&](const std::string&) { called = true; });
    client.cancel(id);
    // Cancelling an id twice, or one that no request here was given, must do nothing.
    client.cancel(id);
    client.cancel(12345);
    // The count drops in cancel() itself, with no poll in between.
    EXPECT_EQ(client.active(), 0u);
    for (int i = 0; i < 20; ++i) client.poll();
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, AttachedToTheLoopItPollsInTheNetworkPhase) {
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::MainLoop loop(clock);
    client.attach(loop);
    std::string got;
    client.get(
        base + "/text", [&](const HttpClient::Response& r) { got = r.body; }, nullptr);
    // The deadline uses real time because the loop's virtual clock stands still here. Only
    // runFrame() drives the client; the test never polls it directly.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.empty() && std::chrono::steady_clock::now() < until) {
        loop.runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, "hello");
    // The loop is a local and the client a fixture member that outlives it, so the client has to
    // let go before the loop is destroyed.
    client.detach();
}

TEST_F(HttpClientTest, BinaryBodiesAndHeadersTravelBothWays) {
    HttpClient::Request r;
    r.method = "POST";
    r.url = base + "/binary";
    // The explicit length keeps the zero bytes; without it the string would end at the first byte
    // and be empty.
    r.body = std::string("\x00\x01\xFF\x00z", 5);
    r.contentType = "application/x-amf";
    // The second header has a line break in its value and the third a colon in its name. The
    // request must still be answered with them in the list.
    r.headers = {{"X-Token", "abc"}, {"X-Evil", "a\r\nInjected: 1"}, {"Bad:Name", "v"}};
    HttpClient::Response got;
    client.start(
        r, [&](const HttpClient::Response& res) { got = res; }, nullptr);
    drain();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, std::string("z\x00\xFF\x01\x00", 5));
    // Header names are looked up without regard to case: the server sent X-Size. A header that is
    // absent reads as an empty string, as checked last.
    EXPECT_EQ(got.header("x-size"), "5");
    EXPECT_EQ(got.header("SET-COOKIE"), "S=abc; Path=/");
    EXPECT_EQ(got.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(got.header("injected"), "");
}

TEST_F(HttpClientTest, ARedirectIsTheAnswerWhenNotFollowed) {
    HttpClient::Request r;
    r.url = base + "/redirect";
    r.followRedirects = false;
    HttpClient::Response got;
    client.start(
        r, [&](const HttpClient::Response& res) { got = res; }, nullptr);
    drain();
    EXPECT_EQ(got.status, 302);
    // The address comes as the server sent it, not resolved against the request's URL.
    EXPECT_EQ(got.header("location"), "/text");
}
