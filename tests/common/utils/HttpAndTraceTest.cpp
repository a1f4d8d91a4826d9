/*
 * Checks the debug trace and the HTTP helper by swapping where their output goes: trace lines land
 * in a list, and requests reach a fake transport that answers at once. Both outlets are
 * process-wide, so each test that sets one takes it back before it ends. Requests are checked
 * first as they are built for each method, then by which callback they lead to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utils/GlobeUtil.h"
#include "common/utils/HttpUtils.h"

using common::GlobeUtil;
using common::HttpUtils;

TEST(GlobeUtilTest, TraceOnlyWhenSwitchedOn) {
    std::vector<std::string> out;
    GlobeUtil::setOutput([&](const std::string& l) { out.push_back(l); });
    GlobeUtil::getInstance().setIsDebug(false);
    GlobeUtil::debugTrace("a", 1);
    EXPECT_TRUE(out.empty());
    GlobeUtil::getInstance().setIsDebug(true);
    GlobeUtil::debugTrace("a", 1);
    // A comma follows each value, the last one included.
    EXPECT_EQ(out, std::vector<std::string>{"[debugTrace:]a,1,"});
    GlobeUtil::getInstance().setIsDebug(false);
    // The output function refers to the local list, so it has to be removed before the list goes
    // out of scope.
    GlobeUtil::setOutput({});
}

TEST(HttpUtilsTest, RequestFormByMethod) {
    HttpUtils::Params pairs =
        std::vector<std::pair<std::string, std::string>>{{"fps", "12.5"}, {"u", "a b&c"}};
    // In form encoding a space becomes "+" and the "&" inside the value becomes "%26", since a
    // bare one would start a new pair.
    auto post = HttpUtils::buildRequest("https://h.example/r", pairs, "POST");
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.url, "https://h.example/r");
    EXPECT_EQ(post.body, "fps=12.5&u=a+b%26c");
    EXPECT_EQ(post.contentType, "application/x-www-form-urlencoded");
    // The address already has a query, so the pairs are joined with "&" and not with a second "?".
    auto get = HttpUtils::buildRequest("https://h.example/r?x=1", pairs, "GET");
    EXPECT_EQ(get.url, "https://h.example/r?x=1&fps=12.5&u=a+b%26c");
    EXPECT_TRUE(get.body.empty());
    EXPECT_EQ(HttpUtils::buildRequest("u", std::nullopt, "GET").url, "u");
}

TEST(HttpUtilsTest, AnswerOrFailureReachesOnlyItsCallback) {
    std::vector<std::string> log;
    HttpUtils::setTransport(
        [](const HttpUtils::Request& r, HttpUtils::RespFunc ok, HttpUtils::ErrorFunc fail) {
            if (r.url == "bad") {
                fail({r.url, "io"});
            } else {
                ok("answer");
            }
            return true;
        });
    HttpUtils::callHttp(
        "good", std::nullopt, "GET", [&](const std::string& t) { log.push_back("ok:" + t); },
        [&](const HttpUtils::Failure&) { log.push_back("fail"); });
    HttpUtils::callHttp(
        "bad", std::nullopt, "POST", [&](const std::string&) { log.push_back("ok"); },
        [&](const HttpUtils::Failure& f) { log.push_back("fail:" + f.message); });
    HttpUtils::callHttp("bad");  // no callbacks: the failure vanishes
    EXPECT_EQ(log, (std::vector<std::string>{"ok:answer", "fail:io"}));

    HttpUtils::setTransport({});  // cannot start: neither callback runs
    HttpUtils::callHttp(
        "good", std::nullopt, "GET", [&](const std::string&) { log.push_back("late"); },
        [&](const HttpUtils::Failure&) { log.push_back("late"); });
    EXPECT_EQ(log.size(), 2u);
}
