/*
 * Checks the task list, the finished-task dialog, the award dialog and the level-up texts against
 * a small task configuration and a scripted award service. The fixture loads the chains into a
 * TaskProxy and wires the services in; award requests are not answered at once, their callbacks
 * are stored and a test calls them when it wants the answer or the fault to arrive. Tests set the
 * progress or the answer, open a dialog through DialogUtils and read its view. An award test
 * therefore has to open the dialog before it uses the check callbacks, and collect before it uses
 * the collect callbacks.
 */
#include <pugixml.hpp>

#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/CheckLvlUpAwardCommand.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/view/dialog/AwardDialogMediator.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/TaskDialogs.h"
#include "billiard/view/dialog/TaskInfoAtGameOverDialogMediator.h"
#include "billiard/view/dialog/TaskListDialogMediator.h"
#include "billiard/view/dialog/TopTipsVo.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Tasks are linked by nextId, and a chain ends in an entry with targetType -1 that points to
// itself. That entry is an end mark and not a task to show, so the normal chain has five real
// tasks and the daily chain one. The tests rely on these exact targets and awards.
const char* CHAINS = R"(<config>
<normalTasks>
  <task id="1" targetType="1" targetVal="2" awardType="2" awardVal="100" addExp="2" nextId="2"/>
  <task id="2" targetType="2" targetVal="3" awardType="11" awardVal="2" addExp="3" nextId="3"/>
  <task id="3" targetType="4" targetVal="1" awardType="0" awardVal="0" addExp="1" nextId="4"/>
  <task id="4" targetType="5" targetVal="3000" awardType="12" awardVal="1" addExp="3" nextId="5"/>
  <task id="5" targetType="9" targetVal="2" awardType="2" awardVal="300" addExp="3" nextId="6"/>
  <task id="6" targetType="-1" targetVal="1" nextId="6"/>
</normalTasks>
<dailyTasks>
  <task id="1" targetType="1" targetVal="3" awardType="2" awardVal="150" addExp="2" nextId="2"/>
  <task id="2" targetType="-1" targetVal="1" nextId="2"/>
</dailyTasks>
</config>)";

class TaskDialogsTest : public DialogEnv {
  protected:
    // The base set-up has to come first, because the task environment takes a pointer to the
    // loop's timers. Notes and errors from the proxy go to empty functions, so they can't disturb
    // what the tests count.
    void SetUp() override {
        DialogEnv::SetUp();
        ASSERT_TRUE(doc.load_string(CHAINS));
        TaskEnv env;
        env.timers = &loop->timers();
        env.send = [](const std::string&, std::any) {};
        env.logError = [](const std::string&) {};
        tasks = std::make_unique<TaskProxy>(env);
        tasks->initNormalTaskInfos(nodes("normalTasks"));
        tasks->initDailyTaskInfos(nodes("dailyTasks"));
        awards = std::make_shared<AwardDialogMediator::Services>();
        // Stores the callbacks instead of answering, which lets a test look at the dialog while it
        // waits. A new request overwrites the stored pair, so checkAnswer and checkFault belong to
        // the latest check.
        awards->checkAwards = [this](bool daily, auto answer, auto fault) {
            ++checks;
            EXPECT_TRUE(daily);
            checkAnswer = answer;
            checkFault = fault;
        };
        // The three flags say which parts are asked for: daily, invite and trick, in this order.
        // They are kept per request so that a test can compare them.
        awards->getAwards = [this](bool d, bool i, bool t, auto answer, auto fault) {
            asked.push_back({d, i, t});
            collectAnswer = answer;
            collectFault = fault;
        };
        awards->setSelf = [this](UserInfoVoPtr u) { adopted.push_back(u); };
        awards->showLoginTips = [] { return true; };
        awards->invitePersonDiamonds = [] { return 5; };
        // Reads the member when it is called, so a test may change trickRooms after the set-up.
        awards->trickRoomsSupported = [this] { return trickRooms; };
        TaskDialogs::wire(awards);
    }
    // The proxy holds a plain pointer to the loop's timers, so it goes before the base class takes
    // its environment down. Left to the fixture's destructor, it would go after that.
    void TearDown() override {
        tasks.reset();
        DialogEnv::TearDown();
    }
    // The nodes are light handles into doc and own nothing, so doc has to stay loaded as long as
    // they are used.
    std::vector<pugi::xml_node> nodes(const char* section) {
        std::vector<pugi::xml_node> out;
        for (auto n : doc.child("config").child(section).children("task")) out.push_back(n);
        return out;
    }
    // Gives back a reference while the shared pointer ends here, so it is good only as long as the
    // mediator has another owner.
    TaskListDialogMediator& openList() {
        DialogUtils::showTaskListDialog();
        auto m = TaskListDialogMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return *m;
    }
    AwardDialogMediator& openAwards() {
        DialogUtils::showAwardDialog();
        auto m = AwardDialogMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return *m;
    }
    // Builds an answer with a daily part alone; the invite and trick parts stay unset. A between
    // of 0 means the award is due now, otherwise it is the number of seconds still to wait.
    static std::shared_ptr<AwardVo> daily(int32_t between, int32_t coins = 300) {
        auto vo = std::make_shared<AwardVo>();
        vo->dailyAwardVo = std::make_shared<DailyAwardVo>();
        vo->dailyAwardVo->betweenTime = between;
        vo->dailyAwardVo->awardCoin = coins;
        return vo;
    }

    pugi::xml_document doc;
    std::unique_ptr<TaskProxy> tasks;
    std::shared_ptr<AwardDialogMediator::Services> awards;
    AwardDialogMediator::Services::Answer checkAnswer, collectAnswer;
    AwardDialogMediator::Services::Fault checkFault, collectFault;
    int checks = 0;
    std::vector<std::array<bool, 3>> asked;
    std::vector<UserInfoVoPtr> adopted;
    bool trickRooms = false;
};

// ------------------------------------------------------------------ task list

TEST_F(TaskDialogsTest, TheListPagesThroughTheChainWithArrowsOpacitiesAndProgress) {
    // One step is an action and the complete state expected after it, so an error shows at the
    // step where it starts.
    struct Step {
        const char* action;  // "open", "left", "right"
        std::string id;
        std::string progress;
        float alpha;
        bool left, right;
    };
    struct Case {
        int32_t currentId, currentVal;
        std::vector<Step> steps;
    };
    const std::string done = S::taskCompleteValComplete();
    // The opacity tells the three states apart: 1.0 for the current task, 0.8 for finished ones
    // and 0.5 for those still to come, which show 0 of their target. Arrows disappear at the ends:
    // task 1 has no left one, and task 5 no right one because 6 is the end mark. The repeated
    // "left" at task 1 and the "right" at task 5 check that a step past the end stays put.
    const Case cases[] = {
        {1,
         1,
         {{"open", "1", "1 / 2", 1.0f, false, true},
          {"right", "2", "0 / 3", 0.5f, true, true},
          {"right", "3", "0 / 1", 0.5f, true, true}}},
        {4,
         900,
         {{"open", "4", "900 / 3000", 1.0f, true, true},
          {"left", "3", done, 0.8f, true, true},
          {"left", "2", done, 0.8f, true, true},
          {"left", "1", done, 0.8f, false, true},
          {"left", "1", done, 0.8f, false, true},
          {"right", "2", done, 0.8f, true, true}}},
        {5, 0, {{"open", "5", "0 / 2", 1.0f, true, false}, {"right", "5", "0 / 2", 1.0f, true, false}}},
    };
    for (const Case& c : cases) {
        tasks->setTaskInfo(c.currentId, c.currentVal, 1, 0, 3600, std::nullopt);
        auto& list = openList();
        for (const Step& s : c.steps) {
            // "open" matches neither branch, so the first step checks the state straight after
            // opening.
            const std::string a = s.action;
            if (a == "left") list.stepLeft();
            if (a == "right") list.stepRight();
            auto* v = list.view();
            const std::string where = "task " + std::to_string(c.currentId) + " " + a + " to " + s.id;
            EXPECT_EQ(list.shownType(), 1) << where;
            EXPECT_EQ(v->idTxt()->text(), s.id) << where;
            EXPECT_EQ(v->completeTxt()->text(), s.progress) << where;
            EXPECT_FLOAT_EQ(v->infoBlock()->alpha(), s.alpha) << where;
            EXPECT_FLOAT_EQ(v->awardBlock()->alpha(), s.alpha) << where;
            EXPECT_FLOAT_EQ(v->progressBlock()->alpha(), s.alpha) << where;
            EXPECT_EQ(v->leftBt()->visible(), s.left) << where;
            EXPECT_EQ(v->rightBt()->visible(), s.right) << where;
        }
        // Closed so that the next row opens afresh on its own current task and not on the page
        // reached by stepping.
        list.unShowNow();
    }
}

TEST_F(TaskDialogsTest, ANormalChainAtItsEndOpensOnTheDailyTabAndShowsItsLastTaskAsDone) {
    // Normal task 6 is the end mark, so nothing is left to do in that chain and the list opens on
    // the daily one. The third and fourth arguments are the daily task and its progress, shown
    // below as 2 / 3.
    tasks->setTaskInfo(6, 0, 1, 2, 3600, std::nullopt);
    auto& list = openList();
    EXPECT_EQ(list.shownType(), 2);
    EXPECT_EQ(list.view()->tabBar()->selectedIndex(), 1);
    // The daily chain has one real task: no arrows.
    EXPECT_EQ(list.view()->idTxt()->text(), "1");
    EXPECT_EQ(list.view()->completeTxt()->text(), "2 / 3");
    EXPECT_FALSE(list.view()->leftBt()->visible());
    EXPECT_FALSE(list.view()->rightBt()->visible());

    // Tab 0 is the normal chain. With the end mark as current, it shows the last real task, 5, in
    // the finished state.
    list.view()->tabBar()->setSelectedIndex(0);
    EXPECT_EQ(list.shownType(), 1);
    EXPECT_EQ(list.view()->idTxt()->text(), "5");
    EXPECT_EQ(list.view()->completeTxt()->text(), S::taskCompleteValComplete());
    EXPECT_FLOAT_EQ(list.view()->infoBlock()->alpha(), 0.8f);
    EXPECT_TRUE(list.view()->leftBt()->visible());
    EXPECT_FALSE(list.view()->rightBt()->visible());
}

TEST_F(TaskDialogsTest, AwardIconsFollowTheAwardType) {
    tasks->setTaskInfo(1, 0, 1, 0, 3600, std::nullopt);
    auto& list = openList();
    // The same award view is used for every page, so the pointer stays good across the steps and
    // shows whether old values are replaced.
    auto* award = list.view()->award();
    EXPECT_EQ(award->iconName(0), "iconCoin0000");
    EXPECT_EQ(award->awardVal1Txt()->text(), "100");
    EXPECT_EQ(award->awardVal2Txt()->text(), "+2");
    list.stepRight();
    EXPECT_EQ(award->iconName(0), "imgAimSilver0000");
    EXPECT_EQ(award->awardVal1Txt()->text(), "2");
    // Task 3 has award type 0: icon and amount must be emptied, or the silver aim of task 2 would
    // still be seen.
    list.stepRight();
    EXPECT_EQ(award->iconName(0), "");
    EXPECT_EQ(award->awardVal1Txt()->text(), "");
    EXPECT_EQ(award->iconName(1), "");
}

TEST_F(TaskDialogsTest, AChainWithoutARealTaskShowsNoTaskAndNoArrows) {
    // The normal chain is at its end, so the list turns to the daily chain, which is empty here.
    // Position -1 stands for no task at all.
    tasks->initDailyTaskInfos({});
    tasks->setTaskInfo(6, 0, 1, 0, 3600, std::nullopt);
    auto& list = openList();
    EXPECT_EQ(list.position(), -1);
    EXPECT_EQ(list.view()->detailTxt()->text(), S::taskValNone());
    EXPECT_FALSE(list.view()->leftBt()->visible());
    EXPECT_FALSE(list.view()->rightBt()->visible());
}

// ------------------------------------------------------------------ finished tasks

TEST_F(TaskDialogsTest, TheFinishedTaskDialogShowsTabsOnlyForTwoTasksAndCountsAsGameOver) {
    auto normal = tasks->getNormalTaskInfoById(2);
    auto daily = tasks->getDailyTaskInfoById(1);
    // With no normal task there is nothing to switch between: the tabs are hidden and the text
    // names the daily task.
    DialogUtils::showTaskInfoAtGameOver(TaskInfoVoPtr(), daily);
    auto m = TaskInfoAtGameOverDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    EXPECT_TRUE(DialogUtils::isShowGameOverDialog());
    EXPECT_TRUE(DialogUtils::isShowOnlineGameOverDialog());
    EXPECT_FALSE(m->view()->tabBar()->visible());
    EXPECT_EQ(m->view()->finishTxt()->text(),
              S::taskFinishTips() + S::taskTypeNameDaily() + " :" + TaskProxy::getTaskDetail(*daily));
    EXPECT_EQ(m->view()->award()->awardVal2Txt()->text(), "+2");
    m->unShowNow();
    EXPECT_FALSE(DialogUtils::isShowGameOverDialog());

    // The same mediator is opened again, now with both tasks. It must start on the normal one at
    // tab 0; tab 1 then brings the daily award of 150.
    DialogUtils::showTaskInfoAtGameOver(normal, daily);
    EXPECT_TRUE(m->view()->tabBar()->visible());
    EXPECT_EQ(m->view()->tabBar()->selectedIndex(), 0);
    EXPECT_EQ(m->view()->finishTxt()->text(),
              S::taskFinishTips() + S::taskTypeNameNormal() + " :" + TaskProxy::getTaskDetail(*normal));
    EXPECT_EQ(m->view()->award()->iconName(0), "imgAimSilver0000");
    m->view()->tabBar()->setSelectedIndex(1);
    EXPECT_EQ(m->view()->award()->awardVal1Txt()->text(), "150");
}

// ------------------------------------------------------------------ awards

TEST_F(TaskDialogsTest, TheCheckAnswerShowsTheDailyAwardDueOrCountingDown) {
    auto& d = openAwards();
    // Until the answer comes, the dialog waits with a fixed 04:00:00 and no collect button. The
    // login tips show because the service says so, and the trick button is hidden because
    // trickRooms is false.
    EXPECT_TRUE(d.waiting());
    EXPECT_EQ(d.view()->timeTxt()->text(), "04:00:00");
    EXPECT_FALSE(d.view()->collectBt()->visible());
    EXPECT_TRUE(d.view()->loginTips()->visible());
    EXPECT_FALSE(d.view()->myTrickBt()->visible());
    checkAnswer(daily(0));
    EXPECT_FALSE(d.waiting());
    EXPECT_TRUE(d.dailyAvailable());
    EXPECT_EQ(d.view()->timeTxt()->text(), S::dailyAwardNowTxt());
    EXPECT_EQ(d.view()->dailyCoin()->label()->text(), "300");
    EXPECT_TRUE(d.view()->collectBt()->visible());
    d.unShowNow();

    // Opening again asks the service again instead of showing the last answer, so the due award
    // from before must not remain.
    auto& again = openAwards();
    EXPECT_EQ(checks, 2);
    // 3600 seconds are written as 1:00:00, without a leading zero for the hour, and then count
    // down once a second.
    checkAnswer(daily(3600));
    EXPECT_FALSE(again.dailyAvailable());
    EXPECT_EQ(again.view()->timeTxt()->text(), "1:00:00");
    EXPECT_FALSE(again.view()->collectBt()->visible());
    advance(1000);
    EXPECT_EQ(again.view()->timeTxt()->text(), "0:59:59");
}

TEST_F(TaskDialogsTest, InviteAndTrickPartsOfTheCheckAnswer) {
    struct Case {
        int32_t inviteCount;
        std::string trick;
        bool invite, trickAvailable;
        std::string count;
        std::array<std::string, 5> trickVals;  // diamond, coin, golden, silver, bronze
    };
    // Trick awards are type,amount pairs split by semicolons, and amounts of one type are added:
    // "2,100;2,50;4,1" gives 150 coins and 1 golden. Type 9 has no place in the row and is left
    // out, and a semicolon at the end does no harm. One bad pair makes the whole text count as
    // nothing.
    const Case cases[] = {
        {0, "", false, false, "0", {"0", "0", "0", "0", "0"}},
        {3, "", true, false, "3", {"0", "0", "0", "0", "0"}},
        {0, "2,100;2,50;4,1", false, true, "0", {"0", "150", "1", "0", "0"}},
        {0, "1,2;6,3;9,4;", false, true, "0", {"2", "0", "0", "0", "3"}},
        {0, "2,abc;4", false, false, "0", {"0", "0", "0", "0", "0"}},  // unreadable: shown as nothing
    };
    for (const Case& c : cases) {
        auto& d = openAwards();
        auto vo = std::make_shared<AwardVo>();
        vo->inviteAwardVo = std::make_shared<InviteAwardVo>();
        vo->inviteAwardVo->awardCount = c.inviteCount;
        // Differs on purpose from the 5 that the service gives, so finding a 7 in the text shows
        // that the figure comes from the answer. Three invitations then make 3 * 7 = 21 diamonds.
        vo->inviteAwardVo->awardDiamonds = 7;
        vo->trickAwardStr = c.trick;
        checkAnswer(vo);
        EXPECT_EQ(d.inviteAvailable(), c.invite) << c.trick;
        EXPECT_EQ(d.trickAvailable(), c.trickAvailable) << c.trick;
        EXPECT_EQ(d.view()->countTxt()->text(), c.count);
        EXPECT_EQ(d.view()->inviteDiamond()->label()->text(), std::to_string(c.inviteCount * 7));
        EXPECT_NE(d.view()->inviteInfo()->text().find('7'), std::string::npos)
            << "the per-invitation diamonds";
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d.view()->trickVal(i)->label()->text(), c.trickVals[i]) << c.trick;
        EXPECT_EQ(d.view()->collectBt()->visible(), c.invite || c.trickAvailable);
        // This answer has no daily part, so the time text keeps its starting value.
        EXPECT_EQ(d.view()->timeTxt()->text(), "04:00:00");
        d.unShowNow();
    }
}

TEST_F(TaskDialogsTest, CheckFailuresAndTheRepeatedLogIn) {
    auto& d = openAwards();
    // Fault -2 leaves the dialog waiting, while after -1 it is not waiting.
    checkFault(-2);
    EXPECT_TRUE(d.waiting());
    // A log-in repeats the check as long as no answer has been shown, and this second request runs
    // without the waiting sign.
    send(F::LOGIN_SUCCESS);
    EXPECT_EQ(checks, 2) << "no answer was shown: ask again";
    EXPECT_FALSE(d.waiting());
    checkFault(-1);
    EXPECT_FALSE(d.waiting());
    // An answer is still accepted after a fault. Once it is shown, another log-in must not ask
    // again, so checks stays at 2.
    checkAnswer(daily(10));
    send(F::LOGIN_SUCCESS);
    EXPECT_EQ(checks, 2);
    // The back key closes it.
    send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
    EXPECT_FALSE(d.isShow());
}

TEST_F(TaskDialogsTest, CollectingAsksForWhatIsAvailableAndAdoptsTheRecordOnce) {
    auto& d = openAwards();
    auto vo = daily(0);
    // Daily and trick awards are available but no invite part is set, so the request must carry
    // {true, false, true}.
    vo->trickAwardStr = "2,40";
    checkAnswer(vo);
    d.collect();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::array<bool, 3>{true, false, true}));
    EXPECT_TRUE(d.waiting());

    // An answer without a record ends the waiting but keeps the awards available, so the player
    // can try again.
    collectAnswer(nullptr);
    EXPECT_FALSE(d.waiting());
    EXPECT_TRUE(d.view()->collectBt()->visible()) << "no record: the button stays";

    // Added after the failed try, so the counts below start with the second request.
    auto tips = probe({F::SHOW_TOP_TIPS, F::UPDATE_DAILY_AWARD_CHECK});
    d.collect();
    auto got = daily(86400, 300);
    // The answer repeats the trick award that was paid out. The dialog must treat it as collected
    // and show 0 coins, not offer 40 again.
    got->trickAwardStr = "2,40";
    got->userinfoVo = std::make_shared<UserInfoVo>();
    collectAnswer(got);
    // The user record is handed on once, from the second answer; the empty first one had none to
    // give.
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_FALSE(d.view()->collectBt()->visible());
    EXPECT_EQ(d.view()->timeTxt()->text(), "24:00:00");
    EXPECT_EQ(d.view()->trickVal(1)->label()->text(), "0");
    ASSERT_EQ(tips->countOf(F::SHOW_TOP_TIPS), 1u);
    EXPECT_EQ(tips->countOf(F::UPDATE_DAILY_AWARD_CHECK), 1u);

    d.collect();
    // As with the check, -2 leaves the dialog waiting and -1 ends it. The two faults together add
    // a single notice, the one about the internet connection.
    collectFault(-2);
    EXPECT_TRUE(d.waiting());
    collectFault(-1);
    EXPECT_FALSE(d.waiting());
    ASSERT_EQ(tips->countOf(F::SHOW_TOP_TIPS), 2u);
    EXPECT_EQ(std::any_cast<TopTipsVo>(tips->bodies.back()).tipsTxt, S::topTipsChkAwdNeedInternet());
}

TEST_F(TaskDialogsTest, TheCollectNoticeCountsOnlyThePartsAskedFor) {
    // All three parts are filled in for every row, so an amount that was not asked for would show
    // up in the text.
    AwardVo vo;
    vo.dailyAwardVo = std::make_shared<DailyAwardVo>();
    vo.dailyAwardVo->awardCoin = 200;
    vo.inviteAwardVo = std::make_shared<InviteAwardVo>();
    vo.inviteAwardVo->awardCount = 3;
    vo.inviteAwardVo->awardDiamonds = 5;
    vo.trickAwardStr = "2,50;4,1";
    const std::string got = S::toptipsGotAwards();
    const std::string d = " " + S::shopDiamond() + "  ", c = " " + S::shopGCoin() + "  ",
                      g = " " + S::shopGAimTool() + "  ";
    // Invitations give 3 * 5 = 15 diamonds, and daily and trick coins are merged into one amount:
    // 200 + 50 = 250. The order is diamonds, coins, aims, whatever was asked for, and with nothing
    // asked for the text is empty, without even the opening words.
    const struct {
        bool daily, invite, trick;
        std::string text;
    } cases[] = {
        {true, true, true, got + "15" + d + "250" + c + "1" + g},
        {true, false, false, got + "200" + c},
        {false, true, false, got + "15" + d},
        {false, false, true, got + "50" + c + "1" + g},
        {true, false, true, got + "250" + c + "1" + g},
        {false, true, true, got + "15" + d + "50" + c + "1" + g},
        {true, true, false, got + "15" + d + "200" + c},
        {false, false, false, ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(AwardDialogMediator::collectNotice(k.daily, k.invite, k.trick, vo), k.text)
            << k.daily << k.invite << k.trick;
}

// ------------------------------------------------------------------ level-up

TEST_F(TaskDialogsTest, LevelUpTextsWithAndWithoutARoom) {
    EXPECT_EQ(CheckLvlUpAwardCommand::parseAddInfo("2,500,4,1"), (std::array<int32_t, 4>{2, 500, 4, 1}));
    // Exactly four whole numbers are needed. Rejected are an empty text, three or five fields, a
    // letter, a negative amount and an empty field.
    for (const char* bad : {"", "2,500,4", "2,500,4,1,9", "a,1,2,3", "2,-5,4,1", "2,,4,1"})
        EXPECT_FALSE(CheckLvlUpAwardCommand::parseAddInfo(bad).has_value()) << bad;
    // Run before message, whose text is checked below for the item names.
    CC::initSHOP_ITEM_NAMES();
    const std::string plain = CheckLvlUpAwardCommand::message(3, {2, 500, 4, 1}, false);
    EXPECT_NE(plain.find("3"), std::string::npos);
    EXPECT_NE(plain.find("500 " + S::shopGCoin()), std::string::npos);
    EXPECT_NE(plain.find("1 " + S::shopGAimTool()), std::string::npos);
    EXPECT_EQ(plain.find(S::levelUpAndUpRoom()), std::string::npos);
    const std::string room = CheckLvlUpAwardCommand::message(3, {2, 500, 4, 1}, true);
    // The room changes nothing in the award text itself; its sentence is just added at the end.
    EXPECT_EQ(room, plain + S::levelUpAndUpRoom());
}

}  // namespace

namespace {

TEST_F(TaskDialogsTest, TheLevelUpMessageWithoutARoomOffersTheShareAndAnUnreadableAwardShowsNothing) {
    CC::initSHOP_ITEM_NAMES();
    // The second argument 0 means that no room was opened, so the OK button offers sharing and the
    // room sentence is left out.
    CheckLvlUpAwardCommand::announce("2,500,4,1", 0);
    auto m = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(m && m->isShow());
    EXPECT_EQ(m->view()->okBt()->label(), S::btShare());
    EXPECT_EQ(m->view()->infoLab()->text().find(S::levelUpAndUpRoom()), std::string::npos);
    // Closed first, so that a dialog seen after the next call could come only from that call.
    m->unShowNow();

    // A semicolon in place of the commas can't be parsed as four numbers: no dialog opens, and the
    // text is reported in the log.
    CheckLvlUpAwardCommand::announce("2;500", 0);
    EXPECT_FALSE(m->isShow());
    EXPECT_TRUE(logged("unreadable award text"));
}

}  // namespace
