/*
 * Checks that requests made through the static callHttp helper travel over an installed platform
 * client. A loopback server answers on its own thread, while the test thread polls the client
 * until both callbacks have each added a line to one shared vector.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "billiard/controller/init/HttpUtilsTransport.h"
#include "common/utils/HttpUtils.h"

using namespace billiard;

TEST(HttpUtilsTransport, CallHttpGoesOutOnTheClient) {
    httplib::Server server;
    // One request per connection, so no idle kept-alive connection holds up the stop and join at
    // the end.
    server.set_keep_alive_max_count(1);
    server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("got " + req.get_param_value("a"), "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string base = "http://127.0.0.1:" + std::to_string(port);

    platform::HttpClient client;
    HttpUtilsTransport::install(client);
    std::vector<std::string> out;
    common::HttpUtils::callHttp(
        base + "/form", std::vector<std::pair<std::string, std::string>>{{"a", "x y"}}, "POST",
        [&](const std::string& text) { out.push_back(text); },
        [&](const common::HttpUtils::Failure& f) { out.push_back("fail " + f.message); });
    common::HttpUtils::callHttp(
        base + "/missing", std::nullopt, "GET", [&](const std::string& text) { out.push_back(text); },
        [&](const common::HttpUtils::Failure& f) { out.push_back("fail " + f.message); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Callbacks arrive through poll(), and the deadline turns a lost answer into a failed
    // comparison instead of a hang.
    while (out.size() < 2 && std::chrono::steady_clock::now() < until) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HttpUtilsTransport::uninstall();
    server.stop();
    t.join();
    // The two requests may finish in either order, so sorting makes the comparison independent of
    // it.
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<std::string>{"fail HTTP 404", "got x y"}));
}
