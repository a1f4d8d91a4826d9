// Kept-alive connections the server closes: a request on a connection found closed goes out on a
// new one, and one that went out before the server closed its connection is not sent again
// when the caller asks so (the server may have applied it).
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "ClosingServer.h"
#include "platform/net/HttpClient.h"

using nettest::ClosingServer;
using platform::HttpClient;

namespace {

struct Outcome {
    long status = -1;
    std::string body, error;
};

Outcome post(HttpClient& client, const std::string& url, const std::string& body, bool resend = true) {
    HttpClient::Request r;
    r.method = "POST";
    r.url = url;
    r.body = body;
    r.followRedirects = false;
    r.resendOnLostConnection = resend;
    Outcome out;
    bool done = false;
    client.start(
        r,
        [&](const HttpClient::Response& res) {
            out.status = res.status;
            out.body = res.body;
            done = true;
        },
        [&](const std::string& e) {
            out.error = e;
            done = true;
        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
}

}  // namespace

// The server reads the second request on the kept connection and closes it unanswered, as it does
// when its idle wait ends the moment a request arrives.
TEST(HttpKeptConnection, ARequestLostWithItsKeptConnectionIsNotSentAgainWhenAsked) {
    struct Case {
        bool resend;
        int timesSeen;  // how often the server read the second request
        bool answered;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 2, true}}) {
        ClosingServer server([](int connection, int n) { return !(connection == 1 && n == 2); });
        ASSERT_GT(server.port, 0);
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/call";
        HttpClient client;
        EXPECT_EQ(post(client, url, "first", c.resend).body, "first");
        const Outcome second = post(client, url, "second", c.resend);
        const auto seen = server.requests();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "second"), c.timesSeen) << "resend " << c.resend;
        if (c.answered) {
            EXPECT_EQ(second.body, "second");
        } else {
            EXPECT_EQ(second.status, -1);
            EXPECT_EQ(second.error, HttpClient::LOST_CONNECTION);
            // The next request goes out on a new connection and is answered.
            EXPECT_EQ(post(client, url, "third", c.resend).body, "third");
            EXPECT_GE(server.connections(), 2);
        }
    }
}

// A server that closes idle connections after a second: the request after the wait finds its kept
// connection closed before it is written and goes out on a new one, never failing.
TEST(HttpKeptConnection, AConnectionClosedWhileIdleIsReplacedBeforeTheRequestGoesOut) {
    httplib::Server server;
    server.Post("/call", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "text/plain");
    });
    server.set_keep_alive_timeout(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/call";
    HttpClient client;
    EXPECT_EQ(post(client, url, "before", false).body, "before");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the server has closed it
    const Outcome after = post(client, url, "after", false);
    EXPECT_EQ(after.body, "after") << after.error;
    server.stop();
    thread.join();
}

// Kept connections idle past the limit are not used again: each request after such a wait opens a
// new connection, while one right after another shares it.
TEST(HttpKeptConnection, ConnectionsIdleLongerThanTheLimitAreNotReused) {
    ClosingServer server([](int, int) { return true; });
    ASSERT_GT(server.port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/call";
    HttpClient client;
    auto postWithLimit = [&](const std::string& body) {
        HttpClient::Request r;
        r.method = "POST";
        r.url = url;
        r.body = body;
        r.maxIdleReuseSeconds = 1;
        std::string got;
        client.start(
            r, [&](const HttpClient::Response& res) { got = res.body; }, nullptr);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.empty() && std::chrono::steady_clock::now() < until) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return got;
    };
    EXPECT_EQ(postWithLimit("a"), "a");
    EXPECT_EQ(postWithLimit("b"), "b");
    EXPECT_EQ(server.connections(), 1);
    // libcurl counts idle time in whole seconds and reuses up to the limit's end.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(postWithLimit("c"), "c");
    EXPECT_EQ(server.connections(), 2);
}
