/*
 * Checks two host pages: one that logs each call and answers null, and one that records calls,
 * answers from a script and lets the test fire its callbacks. Both take a function name with
 * optional JSON arguments and hold callbacks by name. Log lines are collected through the function
 * handed to the constructor.
 */
#include <gtest/gtest.h>

#include "platform/sdk/DesktopHostPage.h"
#include "platform/sdk/RecordingHostPage.h"

using platform::DesktopHostPage;
using platform::RecordingHostPage;

namespace {

TEST(DesktopHostPage, LogsEachCallAndAnswersNothing) {
    std::vector<std::string> lines;
    DesktopHostPage page([&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(page.call("backToV1CauseError").is_null());
    EXPECT_TRUE(page.call("buyDiamonds", {"pack1", 42}).is_null());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("backToV1CauseError()"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("buyDiamonds(\"pack1\", 42)"), std::string::npos) << lines[1];
}

// Arguments from outside are cut to about 200 bytes, at a character boundary, without control bytes.
TEST(DesktopHostPage, LongOrOddArgumentsAreCutInTheLog) {
    std::vector<std::string> lines;
    DesktopHostPage page([&](const std::string& l) { lines.push_back(l); });
    std::string longText;
    // 300 characters make 600 bytes, well over the limit, and a cut at an odd offset would split
    // one of them.
    for (int i = 0; i < 300; ++i) longText += "\xC3\xA9";  // é, two bytes each
    page.call("postFeed", {longText});
    page.call("line\nbreak");
    ASSERT_EQ(lines.size(), 2u);
    // The 120 bytes on top leave room for the rest of the log line.
    EXPECT_LT(lines[0].size(), DesktopHostPage::MAX_LOGGED_ARGS + 120);
    EXPECT_NE(lines[0].find("..."), std::string::npos);
    const size_t cut = lines[0].find("...");
    // Keeps cut - 2 below from wrapping around.
    ASSERT_GT(cut, 2u);
    EXPECT_EQ(lines[0].substr(cut - 2, 2), "\xC3\xA9") << "no half character before the cut";
    EXPECT_EQ(lines[1].find('\n'), std::string::npos);
}

TEST(DesktopHostPage, CallbacksAreKeptButNeverCalled) {
    std::vector<std::string> lines;
    DesktopHostPage page([&](const std::string& l) { lines.push_back(l); });
    bool called = false;
    page.addCallback("getFriendsCallBack", [&](const nlohmann::json&) { called = true; });
    EXPECT_TRUE(page.hasCallback("getFriendsCallBack"));
    page.call("getFriends");
    EXPECT_FALSE(called);
    EXPECT_EQ(lines.size(), 2u);
}

TEST(RecordingHostPage, RecordsCallsAnswersFromItsScriptAndPlaysCallbacks) {
    RecordingHostPage page;
    page.setAnswer("getRequestIds", "12,34");
    EXPECT_EQ(page.call("getRequestIds"), "12,34");
    EXPECT_TRUE(page.call("backToV1CauseSoftware", nlohmann::json::array()).is_null());
    EXPECT_EQ(page.functionNames(), (std::vector<std::string>{"getRequestIds", "backToV1CauseSoftware"}));
    EXPECT_EQ(page.count("backToV1CauseSoftware"), 1u);
    // An empty argument list is recorded as an array, not turned into null.
    EXPECT_TRUE(page.calls()[1].args.is_array());

    nlohmann::json got;
    // With no callback of that name, the result is false and nothing runs.
    EXPECT_FALSE(page.invokeCallback("fbLoginCB", "token"));
    page.addCallback("fbLoginCB", [&](const nlohmann::json& a) { got = a; });
    EXPECT_TRUE(page.invokeCallback("fbLoginCB", "token"));
    EXPECT_EQ(got, "token");
    // A callback that replaces itself while it runs.
    int first = 0, second = 0;
    // The stored function is overwritten during its own call, so the page must keep the running
    // one alive until it returns. The first invoke runs the old function, the second its
    // replacement: one count each.
    page.addCallback("again", [&](const nlohmann::json&) {
        ++first;
        page.addCallback("again", [&](const nlohmann::json&) { ++second; });
    });
    page.invokeCallback("again");
    page.invokeCallback("again");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
