/*
 * Plays trick attempts on a headless table and checks that the options of a trick record decide
 * the kitchen rule and the ball in hand of the first turn. A record goes into the trick proxy,
 * START_PLAY_GAME goes through the facade, and virtual time runs until the table settles and a
 * NEXT_ROUND note reaches the recorder; the test then passes the note's body to the proxy itself.
 * The facade, the match services and the main loop are shared by the whole process, so set-up
 * installs them and teardown takes them out again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/game/MatchCommands.h"
#include "billiard/controller/game/NoteRecorder.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/controller/game/robot/RobotCommands.h"
#include "billiard/game/HeadlessTable.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/ShotFacts.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/utils/GameUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"

using namespace billiard;

namespace {

using F = VarevedGameFacade;

// A trick attempt on the headless table: the real match flow, the table mediator and the model.
class TrickTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::MainLoop::setInstance(&loop);
        facade().clear();
        svc.echoErrors = false;
        svc.gameOverFlag = false;
        for (const auto& [type, room] : svc.trickRooms) svc.rooms[room] = {4, 4, 2, 2};
        MatchServices::install(&svc);
        ShotFacts::install(nullptr);
        // Must come before the two configs: forgetting the table after them would leave the
        // attempt on a table without them.
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>());
        trick = std::make_shared<TrickShotGameDataProxy>();
        facade().registerProxy(trick);
        facade().registerProxy(std::make_shared<AimToolsProxy>());
        facade().registerProxy(std::make_shared<TableProxy>());
        registerMatchCommands(facade());
        registerRobotCommands(facade());
        headless = std::make_unique<HeadlessTable>(loop, facade());
        recorder = std::make_shared<NoteRecorder>(std::vector<std::string>{F::NEXT_ROUND});
        facade().registerMediator(recorder);
    }
    void TearDown() override {
        // The headless table was built over the loop and the facade, so it goes while both are
        // still in place.
        headless.reset();
        StartHittingBallWithVoCommand::killHitDelays();
        AbstractGameDataProxy::clearGameData();
        MatchSchedule::cancelAll();
        facade().clear();
        // svc is a member of this fixture, so the installed pointer would dangle once the test
        // object is destroyed.
        MatchServices::install(nullptr);
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        platform::MainLoop::setInstance(nullptr);
    }
    static VarevedGameFacade& facade() { return VarevedGameFacade::getInstance(); }

    // Only the options differ between cases. The balls are encoded with GameUtils::getBallsStr, so
    // the record follows the game's own format.
    static TrickServerInfoVo record(const std::string& options) {
        std::vector<BallSimpleDataVo> balls = {{0, 1, 1, 120, 190}, {1, 1, 1, 400, 150}, {2, 1, 1, 500, 250}};
        TrickServerInfoVo r;
        r.id = 3;
        r.trickType = 2;
        r.shotLimit = 2;
        r.options = options;
        r.ballStr = GameUtils::getBallsStr(balls);
        return r;
    }

    // Declared ahead of loop, whose initialiser uses it: members are built in the order of
    // declaration.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(0);
    platform::MainLoop loop{clock};
    MatchServices svc;
    std::shared_ptr<TrickShotGameDataProxy> trick;
    std::unique_ptr<HeadlessTable> headless;
    std::shared_ptr<NoteRecorder> recorder;
};

TEST_F(TrickTableTest, TheKitchenLockAndBallInHandReachTheTable) {
    struct Case {
        const char* options;
        bool kitchen, inHand;
    };
    // With gb, 3 gives both the kitchen and ball in hand, 1 ball in hand alone and 2 neither.
    // Without gb, a false lockGuideball acts like 1.
    const Case cases[] = {
        {R"({"gb":3})", true, true},
        {R"({"gb":1})", false, true},
        {R"({"gb":2})", false, false},
        {R"({"lockGuideball":false})", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_TRUE(TrickShotGameDataProxy::initGameData(record(c.options), false));
        facade().sendNotification(F::START_PLAY_GAME);
        EXPECT_EQ(headless->table().isGuideBallInKitchen(), c.kitchen);
        // The settling rest gives the first turn, with the ball in hand as the options say.
        recorder->clear();
        // Stops at the first note. After 100 advances without one the loop gives up, and the
        // assertion on next fails instead of the test hanging.
        for (int i = 0; i < 100 && recorder->count(F::NEXT_ROUND) == 0; ++i) loop.advance(100, 33);
        const auto* next = recorder->lastBody<NextRoundVo>(F::NEXT_ROUND);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->nextRoundIsFreeBall, c.inHand);
        trick->startNextRound(*next);
        EXPECT_EQ(trick->currRoundIsFreeBall(), c.inHand);
        EXPECT_EQ(trick->getTotalHittingBallCount(), 1);
    }
}

}  // namespace
