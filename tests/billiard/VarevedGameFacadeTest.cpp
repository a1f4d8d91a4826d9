/*
 * Checks the table of notification constants and the delivery of notifications through one facade
 * shared by the whole process. The constant tests walk the pairs of identifier and text from
 * allNotifications(); the delivery tests register small commands and mediators that count or
 * record what reaches them. Delivery goes by the text, not the identifier, so two constants with
 * equal text are one notification. A test that registers something calls clear() at its end, since
 * the next test gets the same instance.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "billiard/VarevedGameFacade.h"

using billiard::VarevedGameFacade;
using platform::mvc::Mediator;
using platform::mvc::Notification;
using platform::mvc::SimpleCommand;

namespace {

int gKeepAlive = 0;

class KeepAliveCommand : public SimpleCommand {
  public:
    void execute(const Notification&) override { ++gKeepAlive; }
};

class Recorder : public Mediator {
  public:
    Recorder(std::string name, std::vector<std::string> interests)
        : Mediator(std::move(name)), _interests(std::move(interests)) {}
    std::vector<std::string> listNotificationInterests() const override { return _interests; }
    void handleNotification(const Notification& n) override { heard.push_back(n.name()); }
    std::vector<std::string> heard;

  private:
    std::vector<std::string> _interests;
};

}  // namespace

TEST(VarevedGameFacadeConstants, CountsAndDistinctValues) {
    const auto& all = VarevedGameFacade::allNotifications();
    ASSERT_EQ(all.size(), 284u);
    // Identifiers must not repeat, but a text may: KEEP_AMF_ALIVE and START_SHOW_OPPO_COUNT_DOWN
    // share theirs, hence 283 texts for 284 identifiers. 284 - 267 leaves the 17 pairs listed in
    // the next test.
    std::set<std::string> ids, values;
    int ownName = 0;
    for (const auto& [id, value] : all) {
        ids.insert(id);
        values.insert(value);
        if (std::string(id) == value) ++ownName;
    }
    EXPECT_EQ(ids.size(), 284u);
    EXPECT_EQ(values.size(), 283u);
    EXPECT_EQ(ownName, 267);
}

TEST(VarevedGameFacadeConstants, ValuesThatDifferFromTheirNames) {
    const std::map<std::string, std::string> expected = {
        {"STARTUP", "startup"},
        {"BITMAP_TEST", "bitmap_test"},
        {"BEGIN_HITTING_BALL", "begin_hitting_ball"},
        {"HITTING_BALL", "hitting_ball"},
        {"BALL_MOVED_FINISH", "ball_moved_finish"},
        {"UPDATE_GUIDE_ANGLE", "update_guide_angle"},
        {"ROUND_OVER", "round_over"},
        {"BALL_IN_POCKET", "ball_in_pocket"},
        {"UPDATE_CUE_ROTATION_BY_OPPONENT", "UPDATE_CUE_ANGLE_BY_OPPONENT"},
        {"UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW", "UPDATE_CUE_ANGLE_BY_OPPONENT_SLOW"},
        {"CHANGE_PLAYER_TWEEN", "CHANGE_PLAY_TWEEN"},
        {"UPDATE_CUE_POWER_WITH_TWEEN", "UPDATE_CUE_POW_SHOW_WITH_TWEEN"},
        {"UPDATE_XML", "UPADTE_XML"},
        {"SHOWED_OFFERWALL", "SHOWED_FLURRY_AWARD_ADS"},
        {"GC_SET_LOCAL_USERNAME_BY_GAME_CENTER", "SET_LOCAL_USERNAME_BY_GAME_CENTER"},
        {"BEGIN_WATCH_TRICK_REVIEW", "START_WATCH_TRICK_REVIEW"},
        {"KEEP_AMF_ALIVE", "START_SHOW_OPPO_COUNT_DOWN"},
    };
    std::map<std::string, std::string> differing;
    for (const auto& [id, value] : VarevedGameFacade::allNotifications())
        if (std::string(id) != value) differing[id] = value;
    // Comparing whole maps catches a changed text as well as a pair that newly differs from its
    // name.
    EXPECT_EQ(differing, expected);
    EXPECT_STREQ(VarevedGameFacade::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL,
                 "UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL");
}

TEST(VarevedGameFacadeConstants, DeclarationOrderEnds) {
    const auto& all = VarevedGameFacade::allNotifications();
    EXPECT_STREQ(all.front().first, "STARTUP");
    EXPECT_STREQ(all.back().first, "REVIEW_UPDATE_NEW_SAVED_ID");
}

TEST(VarevedGameFacadeDelivery, OneInstance) {
    EXPECT_EQ(&VarevedGameFacade::getInstance(), &VarevedGameFacade::getInstance());
}

TEST(VarevedGameFacadeDelivery, KeepAliveAndOpponentCountDownAreOneNotification) {
    auto& f = VarevedGameFacade::getInstance();
    // The counter outlives a test, so it is set back here in case the tests are repeated in one
    // process.
    gKeepAlive = 0;
    f.registerCommand<KeepAliveCommand>(VarevedGameFacade::KEEP_AMF_ALIVE);
    auto scene = std::make_shared<Recorder>(
        "GameScene", std::vector<std::string>{VarevedGameFacade::START_SHOW_OPPO_COUNT_DOWN});
    f.registerMediator(scene);
    // One send reaches both: the command was registered under the other constant, which holds the
    // same text.
    f.sendNotification(VarevedGameFacade::START_SHOW_OPPO_COUNT_DOWN);
    EXPECT_EQ(gKeepAlive, 1);
    EXPECT_EQ(scene->heard.size(), 1u);
    f.clear();
}

TEST(VarevedGameFacadeDelivery, MisspeltValueIsTheOneThatCounts) {
    auto& f = VarevedGameFacade::getInstance();
    auto listener =
        std::make_shared<Recorder>("XmlListener", std::vector<std::string>{VarevedGameFacade::UPDATE_XML});
    f.registerMediator(listener);
    f.sendNotification("UPDATE_XML");
    EXPECT_TRUE(listener->heard.empty());
    f.sendNotification("UPADTE_XML");
    EXPECT_EQ(listener->heard, std::vector<std::string>{"UPADTE_XML"});
    f.clear();
}

namespace {

std::vector<std::string> gStartLog;
bool gStageNullDuringStartup = false;

class StartupProbe : public SimpleCommand {
  public:
    void execute(const Notification& n) override {
        // Records what a command can see while startup() is still running: the stage must not be
        // stored yet.
        gStageNullDuringStartup = !VarevedGameFacade::getInstance().stage().has_value();
        gStartLog.push_back("startup:" + n.bodyOr<std::string>("?"));
    }
};

}  // namespace

TEST(VarevedGameFacadeStartup, RunsTheStartupCommandWithTheRootThenKeepsTheStage) {
    auto& f = VarevedGameFacade::getInstance();
    gStartLog.clear();
    // The root goes out as the notification's body, and the callback given last runs before the
    // command, so "aliases" comes first in the log.
    f.startup(std::string("root"), platform::mvc::commandFactory<StartupProbe>(),
              [] { gStartLog.push_back("aliases"); });
    EXPECT_EQ(gStartLog, (std::vector<std::string>{"aliases", "startup:root"}));
    EXPECT_TRUE(gStageNullDuringStartup);
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // stage ends the test before the next line could throw.
    ASSERT_NE(std::any_cast<std::string>(&f.stage()), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(f.stage()), "root");
    f.clear();
    // The stage is emptied separately; a root left here would spoil the probe's check if this test
    // ran again.
    f.setStage({});
}
