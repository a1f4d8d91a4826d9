#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/utils/GameUtils.h"
#include "platform/amf/AmfValue.h"
#include "platform/mvc/Facade.h"
#include "platform/mvc/Mediator.h"
#include "uitls/BallUtils.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Keeps the names of notifications in the order they arrive, since the tests compare whole
// sequences. Names pile up until a test clears them.
class Recorder : public platform::mvc::Mediator {
  public:
    Recorder() : Mediator("TrickEditRecorder") {}
    std::vector<std::string> listNotificationInterests() const override {
        // Only these names reach the recorder. A test that expects silence proves it for this list
        // alone, so a new editor notification has to be added here to be seen.
        return {F::TRICK_RESET_GUIDE_BALL_POSITION_AT_EDIT,
                F::TRICK_UPDATE_RULES_AT_EDIT,
                F::TRICK_EDIT_UPDATE_TITLE,
                F::TRICK_RESET_SHOT_LIMIT_AT_EDIT,
                F::TRICK_ADD_BALL_VIEW_AT_EDIT,
                F::TRICK_CHANGE_BALL,
                F::UNSHOW_ALL_DIALOG,
                F::CHANGE_SCENE,
                F::UPDATE_SELF_CUB,
                F::TRICK_START_EDIT};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        names.push_back(note.name());
        // Only a body of this type replaces the list; other notifications leave the balls added
        // last in place.
        if (auto* added = note.bodyAs<std::vector<BallPtr>>()) addedBalls = *added;
    }
    std::vector<std::string> names;
    std::vector<BallPtr> addedBalls;
};

// Short form of a ball for the tables below. Render type 1 is a numbered ball, 2 a red one and 3 a
// yellow one; number 0 with type 1 is the cue ball.
struct Ball {
    int number;
    int renderType;
    double x;
    double y;
};

class TrickEditProxyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drops the table a former test may have used, together with its balls. The new one needs
        // its table and ball configuration before balls are laid out on it.
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
        TrickEditProxy::Env env;
        env.addSyncDatas = [this](std::vector<SyncDatasVoPtr> list) {
            for (auto& s : list) queued.push_back(s);
        };
        // Swaps a queued record for one with the same hash, in the same place. It gives false when
        // no such record is waiting, or when inFlight says that the queue has already been posted.
        env.replaceWaitingSyncData = [this](const SyncDatasVoPtr& s) {
            if (inFlight) return false;
            for (auto& q : queued)
                if (q->hash() == s->hash()) {
                    q = s;
                    return true;
                }
            return false;
        };
        env.msSinceStart = [this] { return nowMs; };
        env.selectedCueId = [] { return std::string("cue3"); };
        env.ballsStr = [](const std::vector<BallSimpleDataVo>& b) { return GameUtils::getBallsStr(b); };
        env.readBallsStr = [](const std::string& t, bool renumber) {
            return GameUtils::readBallsStr(t, renumber, true);
        };
        env.readShotsStr = [](const std::string& t, std::vector<HittingBallVo>& out) {
            return GameUtils::getHittingVosFromStr(t, out);
        };
        // Writes its arguments into the title, so a test can read off which type, limit and counts
        // the proxy passed.
        env.genTitle = [](int type, int limit, int all, int normal, int yellow) {
            return std::optional<std::string>(std::to_string(type) + "/" + std::to_string(limit) + "/" +
                                              std::to_string(all) + "/" + std::to_string(normal) + "/" +
                                              std::to_string(yellow));
        };
        // Only notes the id and keeps the two callbacks. The test calls them itself, so an answer
        // can come late, fail or never arrive; a second fetch overwrites the callbacks of the
        // first.
        env.fetchLayoutToEdit = [this](int32_t id, std::function<void(const RemoteValue&)> result,
                                       std::function<void()> fault) {
            fetchedId = id;
            fetchResult = std::move(result);
            fetchFault = std::move(fault);
        };
        env.editorSceneAvailable = [this] { return sceneAvailable; };
        env.notAvailable = [this](const std::string& what) { notAvailable.push_back(what); };
        env.logError = [this](const std::string& s) { errors.push_back(s); };
        proxy = std::make_shared<TrickEditProxy>(std::move(env));
        facade.registerProxy(proxy);
        recorder = std::make_shared<Recorder>();
        facade.registerMediator(recorder);
    }
    void TearDown() override { billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY); }

    // Hands a new trick of this type to the proxy and returns the same object, so a test can read
    // the effect of each edit from the result. Without options the defaults of newTrick stay.
    std::shared_ptr<TrickConfigVo> record(int type, std::string options = "") {
        auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(type));
        if (!options.empty()) r->options = std::move(options);
        proxy->init(r);
        return r;
    }
    // The table's list keeps the order given here, and several tests pick balls by that index. The
    // cue ball is part of the list too.
    void layOut(const std::vector<Ball>& balls) {
        std::vector<BallSimpleDataVo> v;
        for (const Ball& b : balls) {
            BallSimpleDataVo s;
            s.number = b.number;
            s.renderType = b.renderType;
            s.state = 1;
            s.positionX = b.x;
            s.positionY = b.y;
            v.push_back(s);
        }
        uitls::BallUtils::initBallsFromBallSimpleDatas(billiard::gameTable(), v);
    }
    // In list order, so a comparison checks both the numbering and the place of each ball.
    std::vector<int> numbers() const {
        std::vector<int> out;
        for (const auto& b : billiard::gameTable().balls) out.push_back(b->number());
        return out;
    }
    // Looks for numbered balls unless another render type is given, because a number alone may not
    // tell a yellow ball from a numbered one. Null when there is none.
    BallPtr ballNumbered(int n, int renderType = 1) const {
        for (const auto& b : billiard::gameTable().balls)
            if (b->number() == n && b->renderType() == renderType) return b;
        return nullptr;
    }
    // Parsing throws on text that is not JSON, so a test also fails when the proxy leaves
    // unreadable options in the record.
    static nlohmann::json options(const TrickConfigVo& r) { return nlohmann::json::parse(r.options); }

    platform::mvc::Facade facade;
    std::shared_ptr<TrickEditProxy> proxy;
    std::shared_ptr<Recorder> recorder;
    std::vector<SyncDatasVoPtr> queued;
    bool inFlight = false;
    int64_t nowMs = 1000;
    bool sceneAvailable = false;
    std::vector<std::string> notAvailable;
    std::vector<std::string> errors;
    int32_t fetchedId = 0;
    std::function<void(const RemoteValue&)> fetchResult;
    std::function<void()> fetchFault;
};

TEST_F(TrickEditProxyTest, TakingARecordReadsItsOptionsTheEditorsWay) {
    // Options that only know lockGuideball are turned into the newer form: true gives gb 2, false
    // gives gb 1. An empty object gets the default without a log entry, while text that is not
    // JSON, or JSON that is not an object, gets the default and is logged. Options that already
    // have the five fields are kept, and gb 3 is the one that locks the cue ball to the kitchen.
    struct Case {
        std::string options;
        int gb;
        bool lock;
        bool logged;
    } cases[] = {
        {R"({"lockGuideball":true})", 2, false, false},
        {R"({"lockGuideball":false})", 1, false, false},
        {R"({})", 1, false, false},
        {"not json", 1, false, true},
        {R"([1,2])", 1, false, true},
        {R"({"gb":3,"st":2,"sio":1,"pio":0,"ynm":1})", 3, true, false},
        {R"({"gb":2,"st":1,"sio":0,"pio":0,"ynm":0})", 2, false, false},
    };
    for (const Case& c : cases) {
        errors.clear();
        auto r = record(1, c.options);
        nlohmann::json j = options(*r);
        EXPECT_EQ(j["gb"], c.gb) << c.options;
        EXPECT_EQ(proxy->isLockAtKitchen(), c.lock) << c.options;
        EXPECT_EQ(!errors.empty(), c.logged) << c.options;
        // Picks the inputs that had no gb of their own, which are the ones rewritten as a whole.
        if (c.gb != 3 && c.options.find("\"gb\"") == std::string::npos) {
            // Replaced by the default: the other rules are off.
            EXPECT_EQ(j["st"], 1);
            EXPECT_EQ(j["sio"], 0);
            EXPECT_EQ(j["pio"], 0);
            EXPECT_EQ(j["ynm"], 0);
            EXPECT_FALSE(j.contains("lockGuideball"));
        }
    }
}

TEST_F(TrickEditProxyTest, InitialOptionsAndNewTrickDefaults) {
    auto j = nlohmann::json::parse(TrickEditProxy::getInitOption(true, true));
    // The two flags give gb 2 and pio 1; the other three fields are as in a new trick.
    EXPECT_EQ(j, nlohmann::json::parse(R"({"gb":2,"st":1,"sio":0,"pio":1,"ynm":0})"));
    TrickConfigVo v = TrickEditProxy::newTrick();
    EXPECT_EQ(v.trickType, 1);
    EXPECT_EQ(v.shotLimit, 1);
    // -1 means that the server has not named the trick yet; the first save depends on it.
    EXPECT_EQ(v.id, -1);
    EXPECT_EQ(v.state, 0);
    EXPECT_TRUE(v.balls.empty());
    EXPECT_EQ(nlohmann::json::parse(v.options),
              nlohmann::json::parse(R"({"gb":1,"st":1,"sio":0,"pio":0,"ynm":0})"));
}

TEST_F(TrickEditProxyTest, StartLayoutsOfEachType) {
    // Object balls stand in columns at x 455 and 407, 48 apart and centred on y 189: five balls
    // run from 93 to 285, three from 141 to 237. The cue ball comes last, at (162, 189), on the
    // same middle line.
    struct Case {
        int type;
        std::vector<Ball> balls;
    } cases[] = {
        {1, {{8, 1, 455, 189}, {13, 3, 407, 141}, {14, 3, 407, 189}, {15, 3, 407, 237}, {0, 1, 162, 189}}},
        {2,
         {{1, 1, 455, 93},
          {2, 1, 455, 141},
          {3, 1, 455, 189},
          {4, 1, 455, 237},
          {5, 1, 455, 285},
          {0, 1, 162, 189}}},
        {3,
         {{1, 1, 455, 141},
          {2, 1, 455, 189},
          {3, 1, 455, 237},
          {13, 3, 407, 141},
          {14, 3, 407, 189},
          {15, 3, 407, 237},
          {0, 1, 162, 189}}},
    };
    for (const Case& c : cases) {
        auto got = TrickEditProxy::startLayout(c.type);
        ASSERT_EQ(got.size(), c.balls.size()) << c.type;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].number, c.balls[i].number) << c.type << " #" << i;
            EXPECT_EQ(got[i].renderType, c.balls[i].renderType) << c.type << " #" << i;
            EXPECT_EQ(got[i].state, 1);
            EXPECT_EQ(got[i].positionX, c.balls[i].x) << c.type << " #" << i;
            EXPECT_EQ(got[i].positionY, c.balls[i].y) << c.type << " #" << i;
        }
    }
}

TEST_F(TrickEditProxyTest, CountsOnlyObjectBallsInPlay) {
    record(3);
    layOut({{1, 1, 100, 100}, {2, 1, 150, 100}, {15, 3, 200, 100}, {4, 2, 250, 100}, {0, 1, 300, 100}});
    // With the 2 pocketed, three object balls remain: numbered 1, yellow 15 and red 4. The red one
    // counts in the total only, and the cue ball counts nowhere.
    ballNumbered(2)->setState(BallData::nSTATE_POCKETED);
    EXPECT_EQ(proxy->getNormalBallsCount(), 1);
    EXPECT_EQ(proxy->getYellowBallsCount(), 1);
    EXPECT_EQ(proxy->getAllBallsCount(), 3);
}

TEST_F(TrickEditProxyTest, NumberingByType) {
    // Type 1 with the 8-ball and 14 yellow balls: 15..9 then 7..1, the 8-ball keeps 8.
    record(1);
    // All yellow balls start with number 0, so the numbers found afterwards can only come from
    // renumberBalls. Going down from 15, the eighth yellow ball would get 8, which belongs to the
    // 8-ball, so it gets 7 instead.
    std::vector<Ball> one = {{8, 1, 455, 189}};
    for (int i = 0; i < 14; ++i) one.push_back({0, 3, 60.0 + 30 * i, 60});
    one.push_back({0, 1, 162, 189});
    layOut(one);
    proxy->renumberBalls();
    EXPECT_EQ(numbers(), (std::vector<int>{8, 15, 14, 13, 12, 11, 10, 9, 7, 6, 5, 4, 3, 2, 1, 0}));

    // Type 3: numbered 1, 2, ... and yellow 15, 14, ... in list order, red balls keep theirs.
    record(3);
    layOut({{9, 3, 60, 60},
            {7, 1, 90, 60},
            {4, 2, 120, 60},
            {3, 1, 150, 60},
            {2, 3, 180, 60},
            {0, 1, 162, 189}});
    proxy->renumberBalls();
    // Yellow and numbered balls are counted separately while the list is walked once: yellow 9
    // becomes 15, 7 becomes 1, red 4 stays, 3 becomes 2 and yellow 2 becomes 14.
    EXPECT_EQ(numbers(), (std::vector<int>{15, 1, 4, 2, 14, 0}));
}

TEST_F(TrickEditProxyTest, RemovingRenumbersTheRest) {
    record(2);
    layOut({{1, 1, 455, 93},
            {2, 1, 455, 141},
            {3, 1, 455, 189},
            {4, 1, 455, 237},
            {5, 1, 455, 285},
            {0, 1, 162, 189}});
    BallPtr two = ballNumbered(2);
    BallPtr three = ballNumbered(3);
    proxy->removeBall(two);
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3, 4, 0}));
    // The same ball object has taken the number that came free, so a pointer held by a view stays
    // good while the number it shows changes.
    EXPECT_EQ(three->number(), 2);
    // The cue ball is never taken out.
    proxy->removeBall(billiard::gameTable().guideBall);
    EXPECT_EQ(billiard::gameTable().balls.size(), 5u);
}

TEST_F(TrickEditProxyTest, AddedBallsStandBehindTheCueBallAndAreAnnounced) {
    auto r = record(3);
    layOut({{1, 1, 455, 141}, {2, 1, 455, 189}, {15, 3, 407, 141}, {0, 1, 162, 189}});
    ASSERT_TRUE(proxy->addBalls("2,0,1"));
    // The first count of the text is for numbered balls and the third for yellow ones. New balls
    // go to the end of the list, behind the cue ball, and numbering goes on from what is there: 3
    // and 4 after 2, yellow 14 after 15.
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 15, 0, 3, 4, 14}));
    EXPECT_EQ(recorder->names,
              (std::vector<std::string>{F::TRICK_RESET_SHOT_LIMIT_AT_EDIT, F::TRICK_ADD_BALL_VIEW_AT_EDIT,
                                        F::TRICK_CHANGE_BALL}));
    ASSERT_EQ(recorder->addedBalls.size(), 3u);
    EXPECT_EQ(recorder->addedBalls[2]->renderType(), BallData::RENDER_TYPE_YELLOW);
    EXPECT_EQ(recorder->addedBalls[0]->state(), BallData::nSTATE_IN_PLAY);
    proxy->saveEditDatas();
    ASSERT_EQ(r->balls.size(), 7u);
    // The record keeps the table's order, so the cue ball is at index 3 here. Code that reads a
    // saved layout cannot take the last ball for the cue ball.
    EXPECT_EQ(r->balls[3].number, 0);
    EXPECT_EQ(r->balls[4].number, 3);
}

TEST_F(TrickEditProxyTest, AddBallsTextsByType) {
    // A text must hold exactly three whole numbers, none negative, or nothing is added. Each type
    // takes only the counts it uses: type 1 ignores the numbered balls, so 4,0,0 adds none and is
    // refused, and type 2 ignores the yellow ones, so 2,0,5 adds two. The table holds at most 15
    // object balls: with two there, 7,0,6 makes 15 and is taken, while 7,0,7 would make 16 and is
    // refused as a whole.
    struct Case {
        int type;
        std::string text;
        bool added;
        int normal;  // counts afterwards
        int yellow;
    } cases[] = {
        {1, "0,0,3", true, 1, 5},    {1, "4,0,0", false, 1, 2},  {2, "2,0,5", true, 3, 1},
        {3, "1,0,2", true, 2, 3},    {3, "0,0,0", false, 1, 1},  {3, "a,0,1", false, 1, 1},
        {3, "1,0", false, 1, 1},     {3, "-1,0,2", false, 1, 1}, {3, "", false, 1, 1},
        {3, "1,0,2,4", false, 1, 1}, {3, "7,0,6", true, 8, 7},   {3, "7,0,7", false, 1, 1},
    };
    for (const Case& c : cases) {
        record(c.type);
        // One numbered object ball, one yellow (two for type 1, whose numbered ball is the 8).
        if (c.type == 1)
            layOut({{8, 1, 455, 189}, {15, 3, 407, 141}, {14, 3, 407, 189}, {0, 1, 162, 189}});
        else
            layOut({{1, 1, 455, 141}, {15, 3, 407, 141}, {0, 1, 162, 189}});
        EXPECT_EQ(proxy->addBalls(c.text), c.added) << c.type << " " << c.text;
        EXPECT_EQ(proxy->getNormalBallsCount(), c.normal) << c.type << " " << c.text;
        EXPECT_EQ(proxy->getYellowBallsCount(), c.yellow) << c.type << " " << c.text;
    }
}

TEST_F(TrickEditProxyTest, NothingCanBeAddedToALayoutOfMoreThanFifteenObjectBalls) {
    record(2);
    std::vector<Ball> many;
    // Sixteen balls, already one above the limit, so even a single further ball must be refused.
    // The layout itself is left as it is, and the refusal is logged.
    for (int i = 0; i < 16; ++i) many.push_back({i + 1, 1, 60.0 + 30 * i, 60});
    many.push_back({0, 1, 162, 189});
    layOut(many);
    EXPECT_FALSE(proxy->addBalls("1,0,0"));
    EXPECT_EQ(proxy->getAllBallsCount(), 16);
    EXPECT_FALSE(errors.empty());
}

TEST_F(TrickEditProxyTest, KitchenLockSendsTheCueBallBackOnlyFromOutsideTheKitchen) {
    // The kitchen reaches to x 220 inclusive: a cue ball at 220 stays, one at 221 is sent back.
    struct Case {
        double x;
        bool reset;
    } cases[] = {{220, false}, {221, true}, {100, false}};
    for (const Case& c : cases) {
        record(1);
        layOut({{8, 1, 455, 189}, {0, 1, c.x, 189}});
        // The recorder is shared by the cases, so the names of the one before have to go.
        recorder->names.clear();
        proxy->updateOption({3, 1, 0, 0, 0});
        EXPECT_TRUE(proxy->isLockAtKitchen());
        std::vector<std::string> want;
        // The position reset is announced before the rules, and only when the cue ball has to
        // move.
        if (c.reset) want.push_back(F::TRICK_RESET_GUIDE_BALL_POSITION_AT_EDIT);
        want.push_back(F::TRICK_UPDATE_RULES_AT_EDIT);
        EXPECT_EQ(recorder->names, want) << c.x;
    }
    proxy->updateOption({1, 1, 0, 0, 0});
    EXPECT_FALSE(proxy->isLockAtKitchen());
    EXPECT_EQ(nlohmann::json::parse(proxy->trickConfigVo()->options),
              nlohmann::json::parse(R"({"gb":1,"st":1,"sio":0,"pio":0,"ynm":0})"));
    // The last case left the cue ball at x 100, so the 162 checked next can only come from this
    // reset.
    proxy->resetGuideBallPosition();
    EXPECT_EQ(billiard::gameTable().guideBall->positionX(), 162);
    EXPECT_EQ(billiard::gameTable().guideBall->positionY(), 189);
}

TEST_F(TrickEditProxyTest, MovesAreClampedOneRadiusInside) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Ball centres stay within x 46 to 642 and y 46 to 332. The kitchen lock narrows x for the cue
    // ball alone, to 208, which is the kitchen's 220 less a radius of 12; another ball still
    // reaches 642 under the lock. A coordinate that is not finite is ignored by itself: (nan, 250)
    // leaves x at 455 and moves y to 250, and two infinities leave the ball where it was.
    struct Case {
        bool cue;
        bool lock;
        double x, y;
        double ex, ey;
    } cases[] = {
        {false, false, 0, 0, 46, 46},        {false, false, 1000, 1000, 642, 332},
        {false, false, 300, 200, 300, 200},  {true, false, 1000, 189, 642, 189},
        {true, true, 1000, 189, 208, 189},   {true, true, 10, 400, 46, 332},
        {false, true, 1000, 189, 642, 189},  {false, false, nan, 250, 455, 250},
        {false, false, inf, -inf, 455, 189},
    };
    for (const Case& c : cases) {
        record(1, c.lock ? R"({"gb":3,"st":1,"sio":0,"pio":0,"ynm":0})" : "");
        layOut({{8, 1, 455, 189}, {0, 1, 162, 189}});
        BallPtr b = c.cue ? billiard::gameTable().guideBall : ballNumbered(8);
        proxy->moveBallTo(*b, c.x, c.y);
        EXPECT_EQ(b->positionX(), c.ex) << c.x << "," << c.y;
        EXPECT_EQ(b->positionY(), c.ey) << c.x << "," << c.y;
        // The last position moves along with the current one, so an edit does not look like a
        // movement between two frames.
        EXPECT_EQ(b->last_positionX(), c.ex);
    }
}

TEST_F(TrickEditProxyTest, SettlingPushesOffOtherBallsAndFallsBackToTheResetSpot) {
    record(2);
    // A ball dropped onto another is pushed off it.
    layOut({{1, 1, 300, 200}, {2, 1, 300, 200}, {0, 1, 162, 189}});
    BallPtr two = ballNumbered(2);
    proxy->settleBall(*two);
    // Both centres were at (300, 200), so there was no direction between them to push along. The
    // ball must still end at least two radii, 24, away.
    EXPECT_GE(std::hypot(two->positionX() - 300, two->positionY() - 200), 24);

    // A row of touching balls keeps every push on another ball: after five it starts again from
    // the reset spot (313, 193), which is free here.
    std::vector<Ball> row;
    for (int i = 0; i < 8; ++i) row.push_back({i + 1, 1, 100.0 + 24 * i, 100});
    row.push_back({9, 1, 100, 100});
    // The cue ball stands well away from (313, 193), so the reset spot is free and the exact
    // position can be checked.
    row.push_back({0, 1, 162, 250});
    layOut(row);
    BallPtr nine = ballNumbered(9);
    proxy->settleBall(*nine);
    EXPECT_EQ(nine->positionX(), 313);
    EXPECT_EQ(nine->positionY(), 193);
}

TEST_F(TrickEditProxyTest, StepAndBallChoosersWrap) {
    EXPECT_EQ(TrickEditProxy::nextMoveStep(10, true), 0.1);
    EXPECT_EQ(TrickEditProxy::nextMoveStep(0.1, false), 10);
    EXPECT_EQ(TrickEditProxy::nextMoveStep(0.25, true), 0.5);
    EXPECT_EQ(TrickEditProxy::nextMoveStep(0.25, false), 0.1);
    // 3 is not one of the steps, and the chooser answers 0.25 for it instead of failing.
    EXPECT_EQ(TrickEditProxy::nextMoveStep(3, true), 0.25);

    record(2);
    layOut({{1, 1, 100, 100}, {2, 1, 150, 100}, {0, 1, 162, 189}});
    const auto& l = billiard::gameTable().balls;
    // With no ball chosen yet, both directions begin at the first one. The cue ball is part of the
    // round: going back from the first ball lands on it.
    EXPECT_EQ(TrickEditProxy::nextBall(nullptr, true), l[0]);
    EXPECT_EQ(TrickEditProxy::nextBall(nullptr, false), l[0]);
    EXPECT_EQ(TrickEditProxy::nextBall(l[0], true), l[1]);
    EXPECT_EQ(TrickEditProxy::nextBall(l[2], true), l[0]);
    EXPECT_EQ(TrickEditProxy::nextBall(l[0], false), l[2]);
}

TEST_F(TrickEditProxyTest, RemovalTable) {
    // A ball may go only while enough of its kind remain. Type 1 keeps its 8-ball and at least two
    // yellow balls, and type 2 keeps two numbered ones. Type 3 keeps two of each kind, judged by
    // the ball picked: with three numbered and two yellow balls a numbered one may go, but a
    // yellow one may not. The case that picks the cue ball is refused.
    struct Case {
        int type;
        std::vector<Ball> balls;
        int pick;  // index in the list
        bool allowed;
    } cases[] = {
        {1,
         {{8, 1, 400, 100}, {15, 3, 100, 100}, {14, 3, 150, 100}, {13, 3, 200, 100}, {0, 1, 162, 189}},
         0,
         false},
        {1,
         {{8, 1, 400, 100}, {15, 3, 100, 100}, {14, 3, 150, 100}, {13, 3, 200, 100}, {0, 1, 162, 189}},
         1,
         true},
        {1, {{8, 1, 400, 100}, {15, 3, 100, 100}, {14, 3, 150, 100}, {0, 1, 162, 189}}, 1, false},
        {1, {{8, 1, 400, 100}, {15, 3, 100, 100}, {14, 3, 150, 100}, {0, 1, 162, 189}}, 3, false},
        {2, {{1, 1, 100, 100}, {2, 1, 150, 100}, {3, 1, 200, 100}, {0, 1, 162, 189}}, 0, true},
        {2, {{1, 1, 100, 100}, {2, 1, 150, 100}, {0, 1, 162, 189}}, 0, false},
        {3,
         {{1, 1, 100, 100},
          {2, 1, 150, 100},
          {3, 1, 200, 100},
          {15, 3, 250, 100},
          {14, 3, 300, 100},
          {0, 1, 162, 189}},
         2,
         true},
        {3,
         {{1, 1, 100, 100},
          {2, 1, 150, 100},
          {15, 3, 250, 100},
          {14, 3, 300, 100},
          {13, 3, 350, 100},
          {0, 1, 162, 189}},
         1,
         false},
        {3,
         {{1, 1, 100, 100},
          {2, 1, 150, 100},
          {15, 3, 250, 100},
          {14, 3, 300, 100},
          {13, 3, 350, 100},
          {0, 1, 162, 189}},
         4,
         true},
        {3,
         {{1, 1, 100, 100},
          {2, 1, 150, 100},
          {3, 1, 200, 100},
          {15, 3, 250, 100},
          {14, 3, 300, 100},
          {0, 1, 162, 189}},
         4,
         false},
    };
    for (const Case& c : cases) {
        record(c.type);
        layOut(c.balls);
        // pick is an index into the table's list, which has the order of c.balls.
        EXPECT_EQ(proxy->canRemoveBall(billiard::gameTable().balls[c.pick]), c.allowed)
            << c.type << " #" << c.pick;
    }
    EXPECT_FALSE(proxy->canRemoveBall(nullptr));
}

TEST_F(TrickEditProxyTest, ShotLimitBoundsKeepAValueAboveANewMaximum) {
    auto r = record(2);
    layOut({{1, 1, 455, 93},
            {2, 1, 455, 141},
            {3, 1, 455, 189},
            {4, 1, 455, 237},
            {5, 1, 455, 285},
            {0, 1, 162, 189}});
    proxy->changeShotLimit(5);
    EXPECT_EQ(proxy->shotLimitMax(), 5);
    proxy->removeBall(ballNumbered(5));
    EXPECT_EQ(proxy->shotLimitMax(), 4);
    // Taking a ball out lowers the maximum to 4 but does not touch the limit in the record, so 5
    // stays until the player changes it.
    EXPECT_EQ(r->shotLimit, 5);
    // From a value above the maximum, a step up stays at 5 and does not pull it down, while a step
    // down goes to 4. The lower end is 1.
    EXPECT_EQ(TrickEditProxy::stepShotLimit(5, 1, 4), 5);
    EXPECT_EQ(TrickEditProxy::stepShotLimit(5, -1, 4), 4);
    EXPECT_EQ(TrickEditProxy::stepShotLimit(1, -1, 4), 1);
    EXPECT_EQ(TrickEditProxy::stepShotLimit(3, 1, 4), 4);
    record(1);
    // The four numbered balls of the former layout are still on the table, so the 1 comes from the
    // trick type and not from a count.
    EXPECT_EQ(proxy->shotLimitMax(), 1);
    record(3);
    layOut({{1, 1, 455, 141}, {2, 1, 455, 189}, {15, 3, 407, 141}, {0, 1, 162, 189}});
    // For type 3 only the numbered balls count towards the maximum: two here, with the yellow one
    // left out.
    EXPECT_EQ(proxy->shotLimitMax(), 2);
}

TEST_F(TrickEditProxyTest, TitleIsRegeneratedFromTheTable) {
    auto r = record(3);
    layOut({{1, 1, 455, 141}, {2, 1, 455, 189}, {15, 3, 407, 141}, {0, 1, 162, 189}});
    recorder->names.clear();
    proxy->changeShotLimit(2);
    // Type 3, limit 2, three object balls, of which two are numbered and one is yellow. Changing
    // the limit is enough to have the title made again.
    EXPECT_EQ(r->trickTitle, "3/2/3/2/1");
    EXPECT_EQ(recorder->names, (std::vector<std::string>{F::TRICK_EDIT_UPDATE_TITLE}));
}

TEST_F(TrickEditProxyTest, LayoutGoesIntoTheRecordAndBack) {
    auto r = record(2);
    layOut({{1, 1, 100.5, 120.25}, {2, 1, 150, 100}, {0, 1, 162, 189}});
    proxy->saveEditDatas();
    ASSERT_EQ(r->balls.size(), 3u);
    EXPECT_EQ(r->balls[0].positionX, 100.5);
    EXPECT_EQ(r->balls[0].positionY, 120.25);
    // Changes only the table. The record was filled by saveEditDatas and must not follow, so that
    // loadBallDatas can bring back both the position and the ball that was pocketed.
    ballNumbered(1)->setPosition(300, 300);
    ballNumbered(2)->setState(BallData::nSTATE_POCKETED);
    proxy->loadBallDatas();
    EXPECT_EQ(ballNumbered(1)->positionX(), 100.5);
    EXPECT_EQ(ballNumbered(2)->state(), BallData::nSTATE_IN_PLAY);
    EXPECT_EQ(billiard::gameTable().guideBall->number(), 0);
}

TEST_F(TrickEditProxyTest, ReusedPlainBallsTakeTheStoredNumbers) {
    auto r = record(1);
    layOut({{8, 1, 455, 189}, {15, 3, 100, 100}, {0, 1, 162, 189}});
    proxy->saveEditDatas();
    // The record now differs from the ball that will be reused, so loading has to write the stored
    // number and may not rely on the one the ball had.
    r->balls[1].number = 13;
    // The yellow ball numbered 15 goes back to the free list and comes out for the 13.
    billiard::gameTable().releaseAllBalls();
    proxy->loadBallDatas();
    EXPECT_EQ(numbers(), (std::vector<int>{8, 13, 0}));
}

// ---- saving

TEST_F(TrickEditProxyTest, SavesFollowTheHashChain) {
    auto r = record(2);
    r->hash = "h0";
    layOut({{1, 1, 455, 93}, {2, 1, 455, 141}, {0, 1, 162, 189}});
    proxy->saveEditDatas();
    nowMs = 4242;
    proxy->saveCurrEdit();
    ASSERT_EQ(queued.size(), 1u);
    // A record whose id is still -1 goes out as a 501, which asks the server for an id.
    EXPECT_EQ(queued[0]->dataType, 501);
    // The new hash is the MD5 of the old hash followed by the time in milliseconds, here h0 and
    // 4242. Record and sync entry get the same value, and that is how the answer is matched later.
    EXPECT_EQ(r->hash, Md5::hex("h04242"));
    EXPECT_EQ(queued[0]->hash(), r->hash);
    auto d = RegServerClass::read<TrickServerDetailVo>(queued[0]->datas);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->id, -1);
    EXPECT_EQ(d->trickType, 2);
    EXPECT_EQ(d->ballsStr, GameUtils::getBallsStr(r->balls));
    EXPECT_EQ(d->options, r->options);

    // The answer of the same hash names the trick; later saves are updates.
    auto answer = std::make_shared<SyncDatasVo>();
    answer->dataType = 501;
    answer->setHash(r->hash);
    answer->datas = int32_t(57);
    proxy->onSyncDatasSuccess({answer});
    EXPECT_EQ(r->id, 57);
    const std::string h1 = r->hash;
    nowMs = 5000;
    proxy->saveCurrEdit();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1]->dataType, 502);
    // The next link is built on the hash of the save before, so the saves of one trick form a
    // chain whose order can be checked.
    EXPECT_EQ(r->hash, Md5::hex(h1 + "5000"));
    EXPECT_EQ(RegServerClass::read<TrickServerDetailVo>(queued[1]->datas)->id, 57);
}

TEST_F(TrickEditProxyTest, AnswersOfOtherHashesOrTypesOrNonIntegersKeepTheId) {
    auto r = record(2);
    layOut({{1, 1, 455, 93}, {2, 1, 455, 141}, {0, 1, 162, 189}});
    proxy->saveEditDatas();
    proxy->saveCurrEdit();
    auto make = [](int type, std::string hash, RemoteValue datas) {
        auto a = std::make_shared<SyncDatasVo>();
        a->dataType = type;
        a->setHash(std::move(hash));
        a->datas = std::move(datas);
        return a;
    };
    // None of these may set the id: the first has another hash, the second has the right hash but
    // is not the answer to an add, and the third is a null entry in the list.
    proxy->onSyncDatasSuccess({make(501, "other", int32_t(9)), make(502, r->hash, int32_t(9)), nullptr});
    EXPECT_EQ(r->id, -1);
    errors.clear();
    proxy->onSyncDatasSuccess({make(501, r->hash, std::string("abc"))});
    EXPECT_EQ(r->id, -1);
    // A matching answer without a usable id is logged, and the record stays unnamed, so the next
    // save is an add again.
    EXPECT_EQ(errors.size(), 1u);
    // A text holding an integer is the id.
    proxy->saveCurrEdit();
    proxy->onSyncDatasSuccess({make(501, r->hash, std::string("61"))});
    EXPECT_EQ(r->id, 61);
}

TEST_F(TrickEditProxyTest, ASecondSaveBeforeTheAnswerNeverMakesASecondTrick) {
    auto r = record(2);
    layOut({{1, 1, 455, 93}, {2, 1, 455, 141}, {0, 1, 162, 189}});
    proxy->saveEditDatas();
    proxy->saveCurrEdit();
    // The hash of the first add. The server's answer will carry it, so a later layout has to go
    // out under the same hash or the answer would find no record.
    const std::string h = r->hash;

    // Still waiting to be posted: the stored 501 takes the new layout under the same hash.
    ballNumbered(1)->setPosition(300, 100);
    proxy->saveEditDatas();
    proxy->saveCurrEdit();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->hash(), h);
    EXPECT_EQ(r->hash, h);
    EXPECT_EQ(RegServerClass::read<TrickServerDetailVo>(queued[0]->datas)->ballsStr,
              GameUtils::getBallsStr(r->balls));

    // Posted already: the save is held, then goes as a 502 once the id arrives, even when the
    // editor has moved on to another record.
    inFlight = true;
    ballNumbered(2)->setPosition(500, 100);
    proxy->saveEditDatas();
    // The layout at the time of the held save, kept to compare with what is sent once the answer
    // has arrived.
    const std::string heldBalls = GameUtils::getBallsStr(r->balls);
    proxy->saveCurrEdit();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(proxy->hasUnansweredAdd());
    // The editor now works on another record. The held save must still go to r, the record the add
    // was made for.
    record(1);
    nowMs = 7777;
    auto answer = std::make_shared<SyncDatasVo>();
    answer->dataType = 501;
    answer->setHash(h);
    answer->datas = int32_t(88);
    proxy->onSyncDatasSuccess({answer});
    EXPECT_EQ(r->id, 88);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1]->dataType, 502);
    // The hash of the held save is made when it is sent, at 7777, and not when the player saved.
    // It builds on the hash of the add, so the chain has no gap.
    EXPECT_EQ(queued[1]->hash(), Md5::hex(h + "7777"));
    EXPECT_EQ(r->hash, queued[1]->hash());
    auto d = RegServerClass::read<TrickServerDetailVo>(queued[1]->datas);
    EXPECT_EQ(d->id, 88);
    EXPECT_EQ(d->ballsStr, heldBalls);
    EXPECT_FALSE(proxy->hasUnansweredAdd());
    // A repeated answer does nothing more.
    proxy->onSyncDatasSuccess({answer});
    EXPECT_EQ(queued.size(), 2u);
}

// ---- loading and beginning

TEST_F(TrickEditProxyTest, LoadingAStoredLayoutBeginsEditing) {
    auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(2));
    r->id = 12;
    r->balls = TrickEditProxy::startLayout(2);
    proxy->loadBalls(r);
    // The record brings its own balls, so no fetch is made although it has an id.
    EXPECT_EQ(fetchedId, 0);
    EXPECT_EQ(billiard::gameTable().balls.size(), 6u);
    EXPECT_EQ(proxy->trickConfigVo(), r);
    EXPECT_EQ(recorder->names, (std::vector<std::string>{F::UNSHOW_ALL_DIALOG}));
    // No scene yet: said once, the player stays.
    EXPECT_EQ(notAvailable, (std::vector<std::string>{"EditTrickMediator"}));

    sceneAvailable = true;
    recorder->names.clear();
    proxy->beginEdit(r);
    // Called directly with a scene in place, beginEdit changes the scene first, then updates the
    // cue, and starts the editing last.
    EXPECT_EQ(recorder->names,
              (std::vector<std::string>{F::CHANGE_SCENE, F::UPDATE_SELF_CUB, F::TRICK_START_EDIT}));
}

TEST_F(TrickEditProxyTest, FetchedLayoutsAndTheirRenumbering) {
    // An old-format layout of type 2: its red ball becomes numbered ball 1 etc.
    std::vector<BallSimpleDataVo> stored;
    for (const auto& [n, t, x] :
         std::vector<std::tuple<int, int, double>>{{5, 2, 100}, {9, 2, 200}, {0, 1, 300}}) {
        BallSimpleDataVo v;
        v.number = n;
        v.renderType = t;
        v.state = 1;
        v.positionX = x;
        v.positionY = 150;
        stored.push_back(v);
    }
    const std::string balls = GameUtils::getBallsStr(stored);
    // Balls are numbered anew only when both hold: the trick is of type 2 and its options are not
    // in the newer form. Unreadable options count as old. Then red 5 and 9 become 1 and 2; with
    // newer options, or for type 1, the stored numbers stay.
    struct Case {
        int type;
        std::string options;
        std::vector<int> numbers;
    } cases[] = {
        {2, R"({"lockGuideball":true})", {1, 2, 0}},
        {2, "not json", {1, 2, 0}},
        {2, R"({"gb":1,"st":1,"sio":0,"pio":0,"ynm":0})", {5, 9, 0}},
        {1, R"({"lockGuideball":false})", {5, 9, 0}},
    };
    for (const Case& c : cases) {
        // The balls go back to the free list and the table's list is emptied, so the numbers of a
        // case cannot be left over from the one before.
        billiard::gameTable().releaseAllBalls();
        billiard::gameTable().balls.clear();
        auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(c.type));
        r->id = 31;
        r->options = c.options;
        // Cleared so that the check below proves that this case made its own fetch.
        fetchResult = nullptr;
        proxy->loadBalls(r);
        EXPECT_EQ(fetchedId, 31);
        ASSERT_TRUE(fetchResult);
        auto o = platform::makeAmfObject();
        o->dynamic = true;
        o->dynamicMembers.emplace_back("ballsStr", balls);
        fetchResult(RemoteValue(o));
        EXPECT_EQ(numbers(), c.numbers) << c.type << " " << c.options;
        EXPECT_EQ(proxy->trickConfigVo(), r);
    }
}

TEST_F(TrickEditProxyTest, RefusedFetchAnswersChangeNothing) {
    record(2);
    layOut({{1, 1, 455, 93}, {2, 1, 455, 141}, {0, 1, 162, 189}});
    const auto before = numbers();
    auto current = proxy->trickConfigVo();
    auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(2));
    r->id = 40;
    auto answerWith = [](std::vector<std::pair<std::string, RemoteValue>> members) {
        auto o = platform::makeAmfObject();
        o->dynamic = true;
        for (auto& m : members) o->dynamicMembers.emplace_back(m.first, m.second);
        return RemoteValue(o);
    };
    // No object at all, an object without the layout, two texts that give no layout, and a value
    // that is not a text. Each must be refused with one log entry, before the table or the current
    // record is touched.
    const RemoteValue answers[] = {
        RemoteValue(),
        answerWith({}),
        answerWith({{"ballsStr", std::string("")}}),
        answerWith({{"ballsStr", std::string("1,2;1;zz")}}),
        answerWith({{"ballsStr", int32_t(3)}}),
    };
    for (const RemoteValue& a : answers) {
        errors.clear();
        // Asked again for each answer, since a fetch that has been answered is over.
        proxy->loadBalls(r);
        ASSERT_TRUE(fetchResult);
        fetchResult(a);
        EXPECT_EQ(numbers(), before);
        EXPECT_EQ(proxy->trickConfigVo(), current);
        EXPECT_EQ(errors.size(), 1u);
    }
    proxy->loadBalls(r);
    fetchFault();
    EXPECT_EQ(proxy->trickConfigVo(), current);
    // No dialog was closed either: the notifications wait until a layout has been accepted.
    EXPECT_TRUE(recorder->names.empty());
}

TEST_F(TrickEditProxyTest, ARefusedShotsStringDropsOnlyTheShots) {
    auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(2));
    r->id = 41;
    r->options = R"({"gb":1,"st":1,"sio":0,"pio":0,"ynm":0})";
    auto o = platform::makeAmfObject();
    o->dynamic = true;
    o->dynamicMembers.emplace_back("ballsStr", GameUtils::getBallsStr(TrickEditProxy::startLayout(2)));
    // The layout is good and only the shots cannot be read. The trick can be edited without them,
    // so the answer is still used and one error is logged.
    o->dynamicMembers.emplace_back("shotsStr", std::string("garbage;;"));
    proxy->loadBalls(r);
    fetchResult(RemoteValue(o));
    EXPECT_EQ(proxy->trickConfigVo(), r);
    EXPECT_EQ(billiard::gameTable().balls.size(), 6u);
    EXPECT_TRUE(r->hitVos.empty());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TrickEditProxyTest, OnlyTheLatestFetchActs) {
    auto first = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(2));
    first->id = 50;
    auto second = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(2));
    second->id = 51;
    proxy->loadBalls(first);
    // Copied because the next loadBalls replaces fetchResult with its own callback.
    auto late = fetchResult;
    proxy->loadBalls(second);
    auto o = platform::makeAmfObject();
    o->dynamic = true;
    o->dynamicMembers.emplace_back("ballsStr", GameUtils::getBallsStr(TrickEditProxy::startLayout(2)));
    // A full answer to the first fetch, but a newer one has been asked for since, so it must not
    // put the first record into the editor.
    late(RemoteValue(o));
    EXPECT_NE(proxy->trickConfigVo(), first);
    // The same answer is taken from the newer fetch, which shows that the first was turned down
    // for its age and not for its content.
    fetchResult(RemoteValue(o));
    EXPECT_EQ(proxy->trickConfigVo(), second);
}

}  // namespace
