// The task list, the finished-task dialog, the awards dialog and the level-up message, drawn
// offscreen on the PC and phone screens in both languages; pixels of what they show are checked.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "DialogScreensEnv.h"
#include "billiard/controller/other/CheckLvlUpAwardCommand.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/view/dialog/AwardDialogMediator.h"
#include "billiard/view/dialog/TaskDialogs.h"
#include "billiard/view/dialog/TaskInfoAtGameOverDialogMediator.h"
#include "billiard/view/dialog/TaskListDialogMediator.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Opens the task and award dialogs over real configuration data and checks their state as well as
// the captured pixels. SetUp parses the config file, fills a TaskProxy with its normal and daily
// rows and wires the awards dialog to stub services. The awards stub stores its reply callback in
// checkAnswer, so a test decides when the reply arrives and what it holds. Each test puts up a
// backdrop, opens a dialog, takes its mediator and captures the screen. A captured image does not
// follow later changes, so a new tab or a new reply needs another capture before its pixels are
// checked.
class TaskScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the lines
        // below would run on a fixture the base has not finished building.
        if (IsSkipped()) return;
        // The pugi nodes collected below are handles into this document, so it has to outlive
        // their use. It is shared because the level-up test hands it to a ConfigProxy as well.
        doc = std::make_shared<pugi::xml_document>();
        std::string err;
        // A fatal failure here ends SetUp and the test body does not run. TearDown still does, and
        // resetting the empty task pointer there is harmless.
        ASSERT_TRUE(ConfigProxy::parseConfigText(
            readFile(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/config.xml"), "config", *doc, &err))
            << err;
        TaskEnv env;
        env.timers = &loop->timers();
        env.send = [](const std::string&, std::any) {};
        env.logError = [this](const std::string& line) { traces.push_back(line); };
        tasks = std::make_unique<TaskProxy>(env);
        // Collects the task elements of one section in document order. A section that does not
        // exist gives a null node with no children, so the result is an empty vector and not an
        // error.
        auto rows = [this](const char* section) {
            std::vector<pugi::xml_node> out;
            for (auto n : doc->child("config").child(section).children("task")) out.push_back(n);
            return out;
        };
        tasks->initNormalTaskInfos(rows("normalTasks"));
        tasks->initDailyTaskInfos(rows("dailyTasks"));
        awards = std::make_shared<AwardDialogMediator::Services>();
        // Keeps the reply callback and answers nothing, which leaves the dialog waiting until the
        // test calls checkAnswer itself.
        awards->checkAwards = [this](bool, auto answer, auto) { checkAnswer = answer; };
        awards->getAwards = [](bool, bool, bool, auto, auto) {};
        awards->showLoginTips = [] { return true; };
        awards->invitePersonDiamonds = [] { return 5; };
        awards->trickRoomsSupported = [] { return false; };
        TaskDialogs::wire(awards);
    }
    void TearDown() override {
        // The proxy was given a pointer to the loop's timers, so it is destroyed before the base
        // takes its own state apart.
        tasks.reset();
        DialogScreensEnv::TearDown();
    }

    std::shared_ptr<pugi::xml_document> doc;
    std::unique_ptr<TaskProxy> tasks;
    std::shared_ptr<AwardDialogMediator::Services> awards;
    // Empty until an awards dialog asks for its data; each new request overwrites it.
    AwardDialogMediator::Services::Answer checkAnswer;
};

TEST_P(TaskScreens, TaskListOnTheNormalChainMidWayAndTheDailyTab) {
    backdrop(false);
    // Set before the dialog opens, so the first picture already shows a chain that is part way
    // along, with an arrow to draw on both sides.
    tasks->setTaskInfo(4, 1200, 2, 1, 3600, std::nullopt);
    DialogUtils::showTaskListDialog();
    auto d = TaskListDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    ASSERT_EQ(d->shownType(), 1);
    UdTaskList* v = d->view();
    platform::PixelImage img = capture("dialog_task_list_normal");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 40, "title");
    expectText(img, v->detailTxt(), 60, "task text");
    expectText(img, v->completeTxt(), 30, "progress");
    expectText(img, v->award()->awardVal1Txt(), 10, "award value");
    // A flat area has very few colours, so more than four show that a picture was drawn inside the
    // arrow's box.
    EXPECT_GT(colourCount(img, box(*v->leftBt())), 4u) << "left arrow";
    EXPECT_GT(colourCount(img, box(*v->rightBt())), 4u) << "right arrow";

    // Selecting the tab from code must switch the list at once: tab index 0 goes with shown type
    // 1, index 1 with type 2.
    v->tabBar()->setSelectedIndex(1);
    ASSERT_EQ(d->shownType(), 2);
    img = capture("dialog_task_list_daily");
    ASSERT_FALSE(img.empty());
    expectText(img, v->detailTxt(), 60, "daily task text");
    expectText(img, v->completeTxt(), 30, "daily progress");
}

TEST_P(TaskScreens, FinishedTasksWithBothTabs) {
    backdrop(true);
    auto normal = tasks->getNormalTaskInfoById(1);
    // Raising the progress to the target makes the task count as finished without playing a game;
    // the daily task below is treated the same way.
    normal->completeVal = normal->targetVal;
    auto daily = tasks->getDailyTaskInfoById(2);
    daily->completeVal = daily->targetVal;
    DialogUtils::showTaskInfoAtGameOver(normal, daily);
    auto d = TaskInfoAtGameOverDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    platform::PixelImage img = capture("dialog_task_finished_normal");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    expectText(img, d->view()->finishTxt(), 60, "finished text");
    expectText(img, d->view()->tabBar(), 40, "tabs");
    // The dialog stays open and only its tab changes, so the same view is read again after the
    // next capture.
    d->view()->tabBar()->setSelectedIndex(1);
    img = capture("dialog_task_finished_daily");
    ASSERT_FALSE(img.empty());
    expectText(img, d->view()->finishTxt(), 60, "daily finished text");
    expectText(img, d->view()->award()->awardVal2Txt(), 10, "experience");
}

TEST_P(TaskScreens, AwardsCountingDownAndDailyDueWithCollect) {
    backdrop(false);
    DialogUtils::showAwardDialog();
    auto d = AwardDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    // Opening the dialog must already have asked for the awards, otherwise there is no callback to
    // answer through.
    ASSERT_TRUE(checkAnswer);
    auto vo = std::make_shared<AwardVo>();
    vo->dailyAwardVo = std::make_shared<DailyAwardVo>();
    vo->dailyAwardVo->awardCoin = 200;
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds, hence the text 1:02:05 below.
    // Minutes and seconds are padded to two digits, the hour is not.
    vo->dailyAwardVo->betweenTime = 3725;
    vo->inviteAwardVo = std::make_shared<InviteAwardVo>();
    vo->inviteAwardVo->awardDiamonds = 5;
    checkAnswer(vo);
    platform::PixelImage img = capture("dialog_awards_countdown");
    ASSERT_FALSE(img.empty());
    UdAward* v = d->view();
    expectDialogInWindow(img, box(*v));
    EXPECT_EQ(v->timeTxt()->text(), "1:02:05");
    expectText(img, v->timeTxt(), 30, "countdown");
    expectText(img, v->dailyCoin(), 20, "daily coins");
    expectText(img, v->inviteInfo(), 40, "invite line");
    // While time is left there is nothing to collect, so the button has to stay hidden.
    EXPECT_FALSE(v->collectBt()->visible());
    // Closes the dialog at once so that the next call opens it again. The view pointer taken above
    // is still used afterwards, which relies on the reopened dialog showing the same view.
    d->unShowNow();

    DialogUtils::showAwardDialog();
    // The same reply object is used again with no time left, which turns the countdown into the
    // due state with its collect button.
    vo->dailyAwardVo->betweenTime = 0;
    vo->trickAwardStr = "2,100;4,1";
    checkAnswer(vo);
    img = capture("dialog_awards_collect");
    ASSERT_FALSE(img.empty());
    expectText(img, v->timeTxt(), 15, "now");
    expectText(img, v->collectBt(), 30, "collect button");
    expectText(img, v->trickVal(1), 20, "trick coins");
}

TEST_P(TaskScreens, LevelUpMessageWithThePlayButton) {
    backdrop(false);
    auto config = std::make_unique<ConfigProxy>();
    config->setConfigXML(doc);
    auto rooms = std::make_unique<RoomsConfigProxy>();
    // Has to be registered before initConfig, which hands the section's nodes to it; otherwise the
    // room list below would be empty.
    config->setSectionHandler(ConfigProxy::ROOMS_ONLINE,
                              [&](const ConfigSection& s) { rooms->initOnlineRooms(s.nodes); });
    config->initConfig();
    CC::initSHOP_ITEM_NAMES();
    // The level whose start opens the second online room.
    auto second = rooms->onlineRoomList().size() > 1 ? rooms->onlineRoomList()[1] : nullptr;
    ASSERT_NE(second, nullptr);
    const int32_t exp = second->minExp;
    // Takes the experience to its level and back to where that level starts, and requires a room
    // type at that value. This confirms that the configuration fits the message the test expects.
    ASSERT_NE(rooms->getRoomTypeByExp(config->getUserExpByLevel(config->getUserLevelByExp(exp))), nullptr);
    CheckLvlUpAwardCommand::announce("2,500,4,1", exp);
    auto m = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(m && m->isShow());
    const platform::PixelImage img = capture("dialog_level_up_play");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*m->view()));
    // Looks for the phrase inside the text, so the award lines around it may differ.
    EXPECT_NE(m->view()->infoLab()->text().find(S::levelUpAndUpRoom()), std::string::npos);
    EXPECT_EQ(m->view()->okBt()->label(), S::btPlay());
    expectText(img, m->view()->okBt(), 20, "play button");
}

// Runs each test four times, once for every pairing of PC or phone with English or Chinese.
INSTANTIATE_TEST_SUITE_P(Screens, TaskScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphen of the language is replaced: a phone shot in zh-CN becomes
                             // Phone_zh_CN.
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
