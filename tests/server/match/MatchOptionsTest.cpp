/*
 * Checks how MatchOptions::parse turns arguments into settings. The result holds options when the
 * arguments were good, an error text when one was not, and a help flag for --help; usage() gives
 * the help text. The tests look at options before reading through it, since it is empty after a
 * refusal.
 */
#include <gtest/gtest.h>

#include "server/match/MatchOptions.h"

namespace server {
namespace {

TEST(MatchOptionsTest, DefaultsWithoutArguments) {
    auto p = MatchOptions::parse({});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->bind, "127.0.0.1");
    EXPECT_EQ(p.options->port, 9500);
    EXPECT_TRUE(p.options->lobbyHost.empty());
    EXPECT_EQ(p.options->turnSeconds, 30);
    // 0 leaves a lone player waiting without the computer.
    EXPECT_EQ(p.options->robotAfterMs, 0);
    EXPECT_EQ(p.options->reentryGraceMs, 60000);
    EXPECT_EQ(p.options->timeScale, 1);
    EXPECT_FALSE(p.options->testDrop);
    EXPECT_EQ(p.options->testDelayGameOverMs, 0);
}

TEST(MatchOptionsTest, EveryOptionIsRead) {
    // Both ways of giving a value are mixed here, --bind ::1 and --port=0. The drop 200001@7:shot
    // splits into user 200001, hit count 7 and the moment of the shot.
    auto p = MatchOptions::parse({"--bind", "::1", "--port=0", "--lobby", "127.0.0.1:8080", "--secret-file",
                                  "/tmp/s", "--turn-seconds", "12", "--robot-after-ms", "2500",
                                  "--reentry-grace-ms", "500", "--time-scale", "20", "--test-drop",
                                  "200001@7:shot", "--test-delay-gameover-ms", "5000"});
    ASSERT_TRUE(p.options) << p.error;
    const MatchOptions& o = *p.options;
    EXPECT_EQ(o.bind, "::1");
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.lobbyHost, "127.0.0.1");
    EXPECT_EQ(o.lobbyPort, 8080);
    EXPECT_EQ(o.secretFile, "/tmp/s");
    EXPECT_EQ(o.turnSeconds, 12);
    EXPECT_EQ(o.robotAfterMs, 2500);
    EXPECT_EQ(o.reentryGraceMs, 500);
    EXPECT_EQ(o.timeScale, 20);
    ASSERT_TRUE(o.testDrop);
    EXPECT_EQ(o.testDrop->userId, "200001");
    EXPECT_EQ(o.testDrop->hitCount, 7);
    EXPECT_TRUE(o.testDrop->atShot);
    EXPECT_EQ(o.testDelayGameOverMs, 5000);
    auto turn = MatchOptions::parse({"--test-drop", "7@3:turn"});
    ASSERT_TRUE(turn.options);
    EXPECT_FALSE(turn.options->testDrop->atShot);
}

TEST(MatchOptionsTest, BadArgumentsAreRefusedWithAReason) {
    // 65536 is one past the largest port, and nan compares false with any bound, so a plain range
    // check could let it through. The lobby's port may not be 0, though the server's own may. A
    // lone --port lacks its value, and a drop needs all three of its parts.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "65536"},
        {"--port", "x"},
        {"--port"},
        {"--lobby", "nohost"},
        {"--lobby", ":80"},
        {"--lobby", "h:0"},
        {"--turn-seconds", "2"},
        {"--turn-seconds", "-1"},
        {"--robot-after-ms", "1.5"},
        {"--time-scale", "0"},
        {"--time-scale", "nan"},
        {"--time-scale", "1001"},
        {"--test-drop", "u@3"},
        {"--test-drop", "@3:shot"},
        {"--test-drop", "u@x:turn"},
        {"--test-drop", "u@3:move"},
        {"--bind", ""},
        {"--frobnicate"},
        {"extra"},
    };
    for (const auto& args : bad) {
        auto p = MatchOptions::parse(args);
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_FALSE(p.error.empty()) << args[0];
    }
}

TEST(MatchOptionsTest, HelpNamesEveryOption) {
    EXPECT_TRUE(MatchOptions::parse({"--help"}).help);
    const std::string u = MatchOptions::usage();
    // An option added to the parser belongs in this list and in the usage text.
    for (const char* o :
         {"--bind", "--port", "--lobby", "--secret-file", "--turn-seconds", "--robot-after-ms",
          "--reentry-grace-ms", "--time-scale", "--test-drop", "--test-delay-gameover-ms", "--help"})
        EXPECT_NE(u.find(o), std::string::npos) << o;
}

}  // namespace
}  // namespace server
