/*
 * Checks small start-up pieces that need neither network nor stage: language choice, progress
 * trace, class registry, missing-part notes, registration lists and device ids. Each test stands
 * alone and calls static functions or a local object, so there is no fixture and no order between
 * tests. The lists are pinned by size, by chosen positions and by unique names, so an accidental
 * insertion, loss or swap at those places shows up.
 */
#include <gtest/gtest.h>

#include "billiard/controller/init/AppReadyCommand.h"
#include "billiard/controller/init/ClassRegistry.h"
#include "billiard/controller/init/InitCommandCommand.h"
#include "billiard/controller/init/InitModelCommand.h"
#include "billiard/controller/init/SetLanguageCommand.h"
#include "billiard/controller/init/StartupTrace.h"
#include "billiard/utils/NotYetAvailable.h"

using namespace billiard;

namespace {

// The region part is needed: "zh-TW" and "zh_TW.Big5" give zh-CN, but a bare "zh" gives en.
// "zhx-CN" shows that starting with the letters zh is not enough.
TEST(SetLanguageCommand, ChineseSystemsGetSimplifiedChineseAndEveryOtherEnglish) {
    const std::pair<const char*, const char*> cases[] = {{"zh-TW", "zh-CN"},
                                                         {"zh-CN", "zh-CN"},
                                                         {"zh_CN.UTF-8", "zh-CN"},
                                                         {"zh_TW.Big5", "zh-CN"},
                                                         {"zh", "en"},
                                                         {"en-GB", "en"},
                                                         {"ja", "en"},
                                                         {"C", "en"},
                                                         {"", "en"},
                                                         {"zhx-CN", "en"}};
    for (auto [system, lang] : cases) EXPECT_EQ(SetLanguageCommand::languageFor(system), lang) << system;
}

TEST(StartupTrace, TheLoadingScreenShowsPercentagesOnlyForward) {
    StartupTrace t;
    // A value is shown only when it is above the highest one so far. The leading 0 is dropped, 40
    // and 54 are dropped after 66, the second 66 after 71, and 94 after 96.
    for (uint32_t p : {0u, 3u, 6u, 9u, 40u, 66u, 40u, 54u, 71u, 66u, 90u, 96u, 94u}) t.percent(p);
    EXPECT_EQ(t.shownPercents(), (std::vector<uint32_t>{3, 6, 9, 40, 66, 71, 90, 96}));
    // All 13 values are kept as reported, including the five that were not shown.
    EXPECT_EQ(t.reportedPercents().size(), 13u);
    t.mark("ready", 10);
    t.mark("ready", 20);
    EXPECT_EQ(t.at("ready"), 10) << "the first report of a moment counts";
    t.fail("library");
    t.fail("gpu stage");
    // The first failure is kept too, so a later one caused by it does not hide where the trouble
    // began.
    EXPECT_EQ(t.failure(), "library");
}

TEST(ClassRegistry, FindsOnlyTheClassesTheEntryObjectPutIn) {
    ClassRegistry r;
    // Classes are looked up by full text name, and a name that was not added gives an empty
    // factory that tests as false.
    r.addCommand("zdv.billiard.controller.init.InitAssetsCommand",
                 platform::mvc::commandFactory<platform::mvc::SimpleCommand>());
    r.addProxy("zdv.billiard.model.GooglePlayIabProxy",
               [] { return std::make_shared<platform::mvc::Proxy>("GooglePlayIabProxy"); });
    EXPECT_TRUE(r.command("zdv.billiard.controller.init.InitAssetsCommand"));
    EXPECT_FALSE(r.command("zdv.billiard.controller.other.IosShareCommand"));
    // Commands and proxies are looked up separately, so a name registered as one kind is not found
    // as the other.
    EXPECT_FALSE(r.command("zdv.billiard.model.GooglePlayIabProxy")) << "a proxy is not a command";
    ASSERT_TRUE(r.proxy("zdv.billiard.model.GooglePlayIabProxy"));
    // The registry hands out the factory, and the second pair of parentheses makes the proxy.
    EXPECT_EQ(r.proxy("zdv.billiard.model.GooglePlayIabProxy")()->getProxyName(), "GooglePlayIabProxy");
    EXPECT_FALSE(r.has("zdv.billiard.model.IapProxy"));
}

TEST(NotYetAvailable, NamesEachMissingPartOnceARun) {
    std::vector<std::string> lines;
    NotYetAvailable n([&](const std::string& s) { lines.push_back(s); });
    // note() returns true only the first time a name is seen, and only then writes a line.
    EXPECT_TRUE(n.note("ShopBuyCommand"));
    EXPECT_FALSE(n.note("ShopBuyCommand"));
    EXPECT_TRUE(n.note("FacebookMediator"));
    EXPECT_EQ(lines, (std::vector<std::string>{"ShopBuyCommand not available yet",
                                               "FacebookMediator not available yet"}));
}

TEST(StartupRegistrations, TwentySixProxiesAndFiftySixCommandsInTheirOrder) {
    const auto& proxies = InitModelCommand::proxyOrder();
    ASSERT_EQ(proxies.size(), 26u);
    EXPECT_EQ(proxies.front(), "SOProxy");
    EXPECT_EQ(proxies[2], "ConfigProxy");
    // Registration follows this list, so the time mode configuration is registered before the game
    // data proxy.
    EXPECT_LT(std::find(proxies.begin(), proxies.end(), "TimeModeConfigProxy"),
              std::find(proxies.begin(), proxies.end(), "TimeModeGameDataProxy"));
    EXPECT_EQ(proxies.back(), "ReviewWatchGameDataProxy");
    const auto& pairs = InitCommandCommand::pairs();
    ASSERT_EQ(pairs.size(), 56u);
    EXPECT_EQ(pairs.front(),
              (std::pair<std::string, std::string>{"ball_moved_finish", "BallMovedFinishCommand"}));
    // Positions are checked as well as names, so an entry inserted or removed earlier in the list
    // shifts these and fails the test.
    EXPECT_EQ(pairs[20], (std::pair<std::string, std::string>{"LOGIN_VO_SUCCESS", "LoginVoSuccessCommand"}));
    EXPECT_EQ(pairs[51],
              (std::pair<std::string, std::string>{"START_SHOW_OPPO_COUNT_DOWN", "KeepAmfAliveCommand"}));
    EXPECT_EQ(pairs[54], (std::pair<std::string, std::string>{"REVIEW_START_SHARE_GAME_REVIEW",
                                                              "StartShareGameReviewCommand"}));
    EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"ENTER_ONLINE_ROOM_FAULT",
                                                                 "EnterOnlineRoomFaultCommand"}));
    // A set drops repeated names, so 56 entries left from 56 pairs means that no notification is
    // bound twice.
    std::set<std::string> names;
    for (const auto& p : pairs) names.insert(p.first);
    EXPECT_EQ(names.size(), 56u) << "one command per notification";
}

TEST(AppReadyCommand, DeviceIdentities) {
    // The shared id "simulator" gets the number as a prefix, 22 giving "22_simulator". A real id
    // passes through unchanged.
    EXPECT_EQ(AppReadyCommand::deviceIdFor("simulator", 22), "22_simulator");
    EXPECT_EQ(AppReadyCommand::deviceIdFor("simulator", 21), "21_simulator");
    EXPECT_EQ(AppReadyCommand::deviceIdFor("6f1c2d3e-0000-4000-8000-000000000001", 22),
              "6f1c2d3e-0000-4000-8000-000000000001");
    // A stored id is refused when it is empty, 65 characters long, or contains a space, a line
    // break or bytes outside ASCII.
    const std::pair<std::string, bool> stored[] = {{"22_simulator", true},
                                                   {"6f1c2d3e-0000-4000-8000-000000000001", true},
                                                   {"", false},
                                                   {std::string(65, 'a'), false},
                                                   {"has space", false},
                                                   {"line\nbreak", false},
                                                   {std::string("\xe4\xb8\xad", 3), false}};
    for (const auto& [id, ok] : stored) EXPECT_EQ(AppReadyCommand::usableDeviceId(id), ok) << id;
}

}  // namespace
