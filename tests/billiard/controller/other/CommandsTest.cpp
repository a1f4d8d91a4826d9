/*
 * Exercises the commands behind error reports, record syncing and refreshes of the player, through
 * notifications sent over the facade. The fixture registers the commands, feeds the error report
 * from lambdas over its own fields and records some of the notifications that come out. Calls pile
 * up in the fixture's server, where a test reads them by index and then answers or faults them, so
 * the effects of sending and of the reply can be checked apart. The report count outlives a single
 * command, so it is reset before each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "../../model/player/PlayerFixture.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/AddSyncDatasCommand.h"
#include "billiard/controller/other/BigErrorCommand.h"
#include "billiard/controller/other/CheckSyncReturnDatasCommand.h"
#include "billiard/controller/other/CheckUserHeartCommand.h"
#include "billiard/controller/other/GetSelfCommand.h"
#include "billiard/model/data/client/MoveErrorVo.h"

using namespace billiard;
using namespace billiard::testing;
using F = VarevedGameFacade;
using Strings = std::vector<std::string>;
using R = SimpleRoundRecordVo;

namespace {

struct CommandFixture : PlayerFixture {
    std::shared_ptr<RecorderMediator> notes;
    bool inGame = true;
    bool roundsFail = false;
    int32_t askedRounds = -1;
    std::vector<std::string> infos;

    void SetUp() override {
        PlayerFixture::SetUp();
        std::vector<std::string> t;
        // Texts t0, t1 and so on are all different, so a comparison with an S text fails when a
        // command picks the wrong entry.
        for (size_t i = 0; i < S::TEXT_COUNT; ++i) t.push_back("t" + std::to_string(i));
        S::initLangCfg(t);
        facade().registerCommand<AddSyncDatasCommand>(F::ADD_SYNC_DATAS);
        facade().registerCommand<CheckSyncReturnDatasCommand>(F::SYNC_DATAS_SUCCESS);
        facade().registerCommand<CheckUserHeartCommand>(F::HEAET_UPDATE_REMOTE_VAL);
        facade().registerCommand<GetSelfCommand>(F::GET_SELF);
        facade().registerCommand<BigErrorCommand>(F::BIG_GAME_ERROR);
        // The recorder listens for just these four notifications; an empty names list therefore
        // speaks only about them.
        notes = std::make_shared<RecorderMediator>(
            Strings{F::GAME_OVER, F::CHANGE_SCENE, F::CHECK_LEVEL_UP_AWARD, F::REVIEW_UPDATE_NEW_SAVED_ID},
            "Notes");
        facade().registerMediator(notes);

        BigErrorCommand::resetReportCount();
        BigErrorCommand::Services s;
        // The lambdas read the fixture's fields when they are called, so a test may change inGame
        // or roundsFail after SetUp.
        s.hasGame = [this] { return inGame; };
        s.roomType = [] { return std::string("200001"); };
        s.lastFullname = [] { return std::string("200001_m42"); };
        s.totalHitCount = [] { return 17; };
        s.errMoveCount = [] { return 3; };
        s.saveErrorData = [this](int32_t n) -> std::optional<R> {
            askedRounds = n;
            if (roundsFail) throw std::runtime_error("no rounds");
            R::Round a, b;
            a.balls = {{0, 1.0, -2.5}};
            b.balls = {{0, 2.0, 3.0}};
            b.shot = {1.0, -1.0, 0.5, 0.0, 2.0, 3.0, 1, 100};
            return R::fromRounds({a, b}, b);
        };
        s.deviceType = [] { return 22; };
        s.capabilities = [] { return std::string("caps"); };
        s.logInfo = [this](const std::string& l) { infos.push_back(l); };
        s.logError = [this](const std::string& l) { errors.push_back(l); };
        s.showTopTips = [this](const std::string& l) { tips.push_back(l); };
        BigErrorCommand::setup(s);
    }
    void TearDown() override {
        // The installed lambdas capture this fixture, so they are replaced by empty services
        // before it is destroyed.
        BigErrorCommand::setup({});
        PlayerFixture::TearDown();
    }
    Strings args(size_t call) const {
        Strings out;
        // Turns each parameter of one call into text so that a whole argument list can be compared
        // at once; the text hides the type, which a test checks separately where it matters.
        for (const auto& v : server->call(call).params) out.push_back(remoteValueText(v));
        return out;
    }
};

}  // namespace

TEST_F(CommandFixture, ErrorReportArgumentsInOrder) {
    MoveErrorVo vo;
    vo.type = 1000;
    vo.data = "reason|200001_m42|true|2#false";
    facade().sendNotification(F::BIG_GAME_ERROR, vo);
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ(server->call(0).destination, "otherRomting");
    EXPECT_EQ(server->call(0).method, "postBallMoveBigError1175");
    // A ball is written as hex: eight digits for the integer 0, then two big-endian doubles, so
    // 1.0 is 3ff0000000000000 and -2.5 is c004000000000000.
    const std::string layoutA =
        "00000000"
        "3ff0000000000000"
        "c004000000000000";
    const std::string layoutB =
        "00000000"
        "4000000000000000"
        "4008000000000000";
    // The shot is encoded the same way: six doubles, among them 0.5 as 3fe0000000000000, then one
    // byte each for 1 and 100, which is 64 in hex.
    const std::string shot =
        "3ff0000000000000"
        "bff0000000000000"
        "3fe0000000000000"
        "0000000000000000"
        "4000000000000000"
        "4008000000000000"
        "01"
        "64";
    // Arguments are passed by position, so their order matters. Room type and last full name share
    // one argument, joined by a comma, and so do the two layouts, while the shot has its own.
    EXPECT_EQ(args(0), (Strings{"1000", "200001,200001_m42", "17", "reason|200001_m42|true|2#false",
                                layoutA + "," + layoutB, shot, "22", "3", "caps"}));
    EXPECT_EQ(askedRounds, 3);
    EXPECT_EQ(server->call(0).params[1].type(), RemoteValue::Type::String);
    EXPECT_EQ(server->call(0).params[2].type(), RemoteValue::Type::Integer);
    EXPECT_TRUE(notes->names.empty());  // the match goes on
    server->answer(0, RemoteValue(1));
    EXPECT_EQ(infos.back(), "BigErrorCommand Remoting.postMoveError 1");
}

TEST_F(CommandFixture, ErrorReportOutsideAGameAndWithoutRounds) {
    inGame = false;
    roundsFail = true;
    facade().sendNotification(F::BIG_GAME_ERROR, MoveErrorVo{2101, std::nullopt, false});
    ASSERT_EQ(server->count(), 1u);
    const auto& p = server->call(0).params;
    // The list keeps its nine places when data is missing, so the later arguments do not shift;
    // absent texts and round data go out as null.
    ASSERT_EQ(p.size(), 9u);
    EXPECT_TRUE(p[1].isNull());
    // Outside a game the hit count is 0 although the service would answer 17.
    EXPECT_EQ(p[2].asInt(), 0);
    EXPECT_TRUE(p[3].isNull());
    EXPECT_TRUE(p[4].isNull());
    EXPECT_TRUE(p[5].isNull());
    EXPECT_FALSE(errors.empty());  // the failed round data is logged
    server->fault(0, 500);
    EXPECT_NE(errors.back().find("BigErrorCommand Remoting.postMoveError"), std::string::npos);
}

TEST_F(CommandFixture, ErrorReportThatAsksToExitEndsTheMatch) {
    facade().sendNotification(F::BIG_GAME_ERROR, MoveErrorVo{1, std::nullopt, true});
    EXPECT_EQ(notes->names, (Strings{F::GAME_OVER, F::CHANGE_SCENE}));
    // names and bodies run in parallel, so index 1 is the body of CHANGE_SCENE.
    EXPECT_EQ(std::any_cast<std::string>(notes->bodies[1]), "LOBBY");
    EXPECT_EQ(tips, Strings{S::topTipsErrMove()});
    EXPECT_EQ(server->count(), 1u);
}

TEST_F(CommandFixture, ErrorReportsAreRateLimitedButTheExitStillHappens) {
    // Five turns go beyond the limit: the calls stop at MAX_REPORTS_PER_RUN while GAME_OVER still
    // comes on every turn.
    for (int i = 0; i < BigErrorCommand::MAX_REPORTS_PER_RUN + 5; ++i) {
        facade().sendNotification(F::BIG_GAME_ERROR, MoveErrorVo{1, std::nullopt, true});
        server->answerPending(RemoteValue(1));
    }
    EXPECT_EQ(server->count(), static_cast<size_t>(BigErrorCommand::MAX_REPORTS_PER_RUN));
    EXPECT_EQ(notes->count(F::GAME_OVER), static_cast<size_t>(BigErrorCommand::MAX_REPORTS_PER_RUN + 5));
    // A body of another type is dropped whole, so the exit count stays as it was.
    facade().sendNotification(F::BIG_GAME_ERROR, std::string("not a record"));
    EXPECT_EQ(notes->count(F::GAME_OVER), static_cast<size_t>(BigErrorCommand::MAX_REPORTS_PER_RUN + 5));
}

TEST_F(CommandFixture, AddSyncDatasTakesOnlyAList) {
    facade().sendNotification(F::ADD_SYNC_DATAS, std::string("nope"));
    EXPECT_EQ(server->count(), 0u);
    facade().sendNotification(F::ADD_SYNC_DATAS,
                              std::vector<SyncDatasVoPtr>{record(151, RemoteValue(), "Q")});
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ(postedHashes(0), Strings{"Q"});
}

TEST_F(CommandFixture, ReturnedRecordsAreActedOn) {
    std::vector<std::pair<int32_t, std::string>> newTricks;
    std::vector<std::pair<std::string, uint32_t>> reviews, saved;
    player->env().addNewInGameTrick = [&](int32_t id, const std::string& owner) {
        newTricks.emplace_back(id, owner);
    };
    player->env().expAddFinishTrick = [] { return 30; };
    player->env().setNewReviewId = [&](const std::string& h, uint32_t id) { reviews.emplace_back(h, id); };
    player->env().setSavedIdByHash = [&](const std::string& h, uint32_t id) { saved.emplace_back(h, id); };
    // The first 521 record carries 77 and yields a trick; the one with the text 0 yields none.
    // 4000000000 is above the signed 32-bit maximum of 2147483647, so that id must be read as
    // unsigned.
    std::vector<SyncDatasVoPtr> back = {record(521, RemoteValue(77)),
                                        record(521, RemoteValue(std::string("0"))),
                                        record(504),
                                        record(301),
                                        record(302),
                                        record(703, RemoteValue(std::string("4000000000")), "REV"),
                                        record(999)};
    back[0]->ownerUserId = "2001";  // the account of the answer that carried it
    facade().sendNotification(F::SYNC_DATAS_SUCCESS, back);
    EXPECT_EQ(newTricks, (std::vector<std::pair<int32_t, std::string>>{{77, "2001"}}));
    EXPECT_EQ(player->self()->exp, 30);
    EXPECT_EQ(notes->count(F::CHECK_LEVEL_UP_AWARD), 3u);
    ASSERT_EQ(reviews.size(), 1u);
    EXPECT_EQ(reviews[0], std::make_pair(std::string("REV"), uint32_t{4000000000u}));
    EXPECT_EQ(saved, reviews);
    EXPECT_EQ(notes->count(F::REVIEW_UPDATE_NEW_SAVED_ID), 1u);
}

TEST_F(CommandFixture, HeartRefreshAndSelfRefreshInstallTheAnswer) {
    facade().sendNotification(F::HEAET_UPDATE_REMOTE_VAL);
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ(server->call(0).method, "checkUserHeart");
    auto u = user("2001", 4321);
    server->answer(0, u->toAmf());
    EXPECT_EQ(player->getCoins(), 4321);

    facade().sendNotification(F::HEAET_UPDATE_REMOTE_VAL);
    // A fault is logged and leaves the coins from the earlier answer in place.
    server->fault(1, 500);
    EXPECT_NE(errors.back().find("CheckUserHeartCommand"), std::string::npos);
    EXPECT_EQ(player->getCoins(), 4321);

    facade().sendNotification(F::GET_SELF);
    // Indexes count from the start of the test: the two heart calls took 0 and 1.
    EXPECT_EQ(server->call(2).method, "getSelf");
    server->answer(2, RemoteValue());  // no record: nothing changes
    EXPECT_EQ(player->getCoins(), 4321);
    facade().sendNotification(F::GET_SELF);
    server->answer(3, user("2001", 5)->toAmf());
    EXPECT_EQ(player->getCoins(), 5);
}
