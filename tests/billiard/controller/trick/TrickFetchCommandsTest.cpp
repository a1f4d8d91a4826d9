/*
 * Checks how a trick's ball layout and its bought solution are fetched, paid for and started. The
 * byte tests call the static length checks directly; the others run one command at a time on the
 * fixture and then read the messages in sent, the recorded calls and the player's coins, hearts
 * and sets. A server call stays open until the test answers it, so what happens before and after
 * the answer can be checked apart. Watching is a chain of messages, BEGIN_WATCH_TRICK_REVIEW,
 * TRICK_WATCH_REVIEW, TRICK_START_WATCH_REVIEW, and each link is tested alone. Loops over cases
 * share one fixture, so they must reset the state their cases touch.
 */
#include <gtest/gtest.h>

#include "TrickEnv.h"
#include "billiard/configs/S.h"
#include "billiard/controller/trick/BeginWatchReviewCommand.h"
#include "billiard/controller/trick/GetTrickshotBallStrCommand.h"
#include "billiard/controller/trick/StartTrickshotWathcReviewCommand.h"
#include "billiard/controller/trick/WatchReviewCommand.h"

using namespace billiard;
using namespace billiard::tricktest;

namespace {

using Names = std::vector<std::string>;

class TrickFetch : public TrickEnv {
  public:
    // Builds an answer of the play call. With nullopt it carries no layout, and the command then
    // goes by heart: 0 means the player is out of hearts, more than 0 means the fetch has failed.
    std::shared_ptr<TrickPlayVo> answer(int heart, std::optional<std::vector<uint8_t>> datas) {
        auto vo = std::make_shared<TrickPlayVo>();
        vo->heart = heart;
        vo->recoverHeartAt = 1.7e12;
        vo->datas = std::move(datas);
        return vo;
    }
};

// A layout is a signed count byte followed by 2 + 16 bytes for each ball, so n balls need 1 + 18n
// bytes: 19 for one, 289 for sixteen. The count must lie between 1 and 16. Spare bytes at the end
// are accepted, a single missing byte is not.
TEST(TrickBytes, LayoutBytesMustHoldEveryBallTheyName) {
    struct Case {
        const char* what;
        int count, extra;
        bool ok;
    } cases[] = {
        {"one ball exactly", 1, 0, true},
        {"one ball, a byte short", 1, -1, false},
        {"sixteen balls", 16, 0, true},
        {"seventeen balls", 17, 0, false},
        {"no ball", 0, 0, false},
        {"a negative count", -1, 40, false},
        {"longer than needed", 3, 29, true},
        {"two balls, half the positions", 2, -16, false},
    };
    for (const auto& c : cases) {
        // Two balls with extra -16 give 1 + 36 - 16 = 21 bytes where 37 are needed. A count of -1
        // adds no ball bytes but still gets 41, so there the count itself has to be refused. The
        // outer max keeps at least the count byte, which is written right after.
        std::vector<uint8_t> b(static_cast<size_t>(std::max(
                                   1, 1 + 2 * std::max(0, c.count) + 16 * std::max(0, c.count) + c.extra)),
                               0);
        b[0] = static_cast<uint8_t>(static_cast<int8_t>(c.count));
        EXPECT_EQ(GetTrickshotBallStrCommand::layoutBytesOk(b), c.ok) << c.what;
    }
    // An empty vector has no count byte, so the check must look at the size before it reads the
    // first byte.
    EXPECT_FALSE(GetTrickshotBallStrCommand::layoutBytesOk({}));
}

// A shot takes 2 + 64 bytes after the signed count byte: 67 in all for one shot, 991 for fifteen.
// Unlike the count, a power is an unsigned byte: 150 is stored as 0x96 and passes, 151 is one too
// many.
TEST(TrickBytes, ShotBytesMustHoldEveryShotAndPowersUpToTheReplayLimit) {
    struct Case {
        const char* what;
        int count, power, extra;
        bool ok;
    } cases[] = {
        {"one shot", 1, 80, 0, true},           {"one shot, a byte short", 1, 80, -1, false},
        {"fifteen shots", 15, 150, 0, true},    {"power 151", 2, 151, 0, false},
        {"power 200", 1, 200, 0, false},        {"no shot", 0, 0, 0, false},
        {"longer than needed", 2, 10, 7, true},
    };
    for (const auto& c : cases) {
        const int n = std::max(0, c.count);
        std::vector<uint8_t> b(static_cast<size_t>(1 + 2 * n + 64 * n + c.extra), 0);
        b[0] = static_cast<uint8_t>(static_cast<int8_t>(c.count));
        // The powers stand together behind the first n bytes, at 1 + n + i. With two shots they
        // are bytes 3 and 4.
        for (int i = 0; i < n; ++i) b[static_cast<size_t>(1 + n + i)] = static_cast<uint8_t>(c.power);
        EXPECT_EQ(GetTrickshotBallStrCommand::shotBytesOk(b), c.ok) << c.what;
    }
    // 200 bytes would be enough for three shots (199), so the refusal has to come from the
    // negative count.
    std::vector<uint8_t> negative(200, 0);
    negative[0] = 0x80;  // -128
    EXPECT_FALSE(GetTrickshotBallStrCommand::shotBytesOk(negative));
}

// With ballStr set the command makes no play call and passes the same shared record on to
// TRICK_START_PLAY. The trick still enters played, just as it does when the layout arrives by a
// call.
TEST_F(TrickFetch, ARecordHoldingItsLayoutPlaysWithoutACall) {
    auto record = trick(12);
    record->ballStr = "0;1;00";
    runNamed<GetTrickshotBallStrCommand>(F::TRICK_GET_BALL_STR, record);
    EXPECT_TRUE(plays.empty());
    EXPECT_EQ(played, (std::set<int32_t>{12}));
    EXPECT_EQ(names(), (Names{F::UNSHOW_ALL_DIALOG, F::TRICK_START_PLAY}));
    EXPECT_EQ(recordIn(&sent.back()), record);
}

// The flag is true while the trick's id is not in played. Neither call is answered here, so played
// still holds just 5 when trick 6 is asked for.
TEST_F(TrickFetch, TheFirstPlayFlagFollowsThePlayedTricks) {
    played = {5};
    runNamed<GetTrickshotBallStrCommand>(F::TRICK_GET_BALL_STR, trick(5, 3));
    runNamed<GetTrickshotBallStrCommand>(F::TRICK_GET_BALL_STR, trick(6, 1));
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].id, 5);
    EXPECT_EQ(plays[0].type, 3);
    EXPECT_FALSE(plays[0].first);
    EXPECT_TRUE(plays[1].first);
}

// The hearts of an answer are taken over even when its layout is refused, while a null answer or a
// failed call leaves them alone. The texts balls:37 and balls:46 show how many bytes reached the
// fixture's reader: 1 + 18 * 2 = 37, and 9 spare bytes that are passed on uncut.
TEST_F(TrickFetch, AnswersOfThePlayCall) {
    struct Case {
        const char* what;
        std::function<void(TrickFetch&)> answerIt;
        Names expect;
        // Empty means that the text is not compared in this case; the tip for missing hearts has a
        // test of its own.
        std::string tip;
        std::vector<int32_t> hearts;
        std::optional<std::string> ballStr;
    } cases[] = {
        {"a layout",
         [](TrickFetch& t) { t.playAnswer(t.answer(3, layoutBytes(2))); },
         {F::UNSHOW_ALL_DIALOG, F::TRICK_START_PLAY},
         "",
         {3},
         "balls:37"},
        {"a layout with bytes to spare",
         [](TrickFetch& t) { t.playAnswer(t.answer(3, layoutBytes(2, 9))); },
         {F::UNSHOW_ALL_DIALOG, F::TRICK_START_PLAY},
         "",
         {3},
         "balls:46"},
        {"a layout too short for its count",
         [](TrickFetch& t) { t.playAnswer(t.answer(3, layoutBytes(2, -1))); },
         {F::SHOW_TOP_TIPS, F::TRICK_FAIL_GET_BALL_STR},
         S::serverFailTips(),
         {3},
         std::nullopt},
        {"a layout of a negative count",
         [](TrickFetch& t) {
             auto b = layoutBytes(2);
             // 0xFE is -2 as a signed byte. The length stays at 37, so the count is the one thing
             // wrong.
             b[0] = 0xFE;
             t.playAnswer(t.answer(3, b));
         },
         {F::SHOW_TOP_TIPS, F::TRICK_FAIL_GET_BALL_STR},
         S::serverFailTips(),
         {3},
         std::nullopt},
        {"no hearts",
         [](TrickFetch& t) { t.playAnswer(t.answer(0, std::nullopt)); },
         {F::HIDE_DIALOG_WAIT_MC, F::SHOW_TOP_TIPS},
         "",
         {0},
         std::nullopt},
        {"no layout while hearts remain",
         [](TrickFetch& t) { t.playAnswer(t.answer(2, std::nullopt)); },
         {F::SHOW_TOP_TIPS, F::TRICK_FAIL_GET_BALL_STR},
         S::serverFailTips(),
         {2},
         std::nullopt},
        {"no play record",
         [](TrickFetch& t) { t.playAnswer(nullptr); },
         {F::SHOW_TOP_TIPS, F::TRICK_FAIL_GET_BALL_STR},
         S::serverFailTips(),
         {},
         std::nullopt},
        {"a failed call",
         [](TrickFetch& t) { t.playFault(); },
         {F::SHOW_TOP_TIPS, F::TRICK_FAIL_GET_BALL_STR},
         S::serverFailTips(),
         {},
         std::nullopt},
    };
    for (const auto& c : cases) {
        // Clears what the case before left behind. The record is new each time as well: with a
        // ballStr kept from an earlier case the command would not make the call.
        sent.clear();
        hearts.clear();
        played.clear();
        auto record = trick(40);
        runNamed<GetTrickshotBallStrCommand>(F::TRICK_GET_BALL_STR, record);
        ASSERT_TRUE(playAnswer) << c.what;
        c.answerIt(*this);
        EXPECT_EQ(names(), c.expect) << c.what;
        if (!c.tip.empty()) {
            EXPECT_EQ(topTip(), c.tip) << c.what;
        }
        EXPECT_EQ(hearts, c.hearts) << c.what;
        EXPECT_EQ(record->ballStr, c.ballStr) << c.what;
        // The trick counts as played only when its layout has reached the record. After a failed
        // fetch the next try is therefore still a first play.
        EXPECT_EQ(played.count(40), c.ballStr ? 1u : 0u) << c.what;
    }
}

// The state is read both for a record that holds its layout and for one that needs the call, which
// gives two reads but one play call.
TEST_F(TrickFetch, ThePlayersTrickStateIsReadBeforeAnyPlay) {
    auto held = trick(41);
    held->ballStr = "0;1;00";
    runNamed<GetTrickshotBallStrCommand>(F::TRICK_GET_BALL_STR, held);
    runNamed<GetTrickshotBallStrCommand>(F::TRICK_GET_BALL_STR, trick(42));
    EXPECT_EQ(stateReads, 2);
    EXPECT_EQ(plays.size(), 1u);
    // A state that cannot be read now fails the fetch: a finish must not be judged without it.
    sent.clear();
    // For trick 43 no call goes out, so plays stays at 1, and the fetch ends with the same tip and
    // message as a failed call.
    stateReadable = false;
    runNamed<GetTrickshotBallStrCommand>(F::TRICK_GET_BALL_STR, trick(43));
    EXPECT_EQ(plays.size(), 1u);
    EXPECT_EQ(names(), (Names{F::SHOW_TOP_TIPS, F::TRICK_FAIL_GET_BALL_STR}));
    EXPECT_EQ(topTip(), S::serverFailTips());
}

// Passing the length check is not enough: layoutBytes(1) is long enough, and the reader's nullopt
// must then end the fetch instead of being stored as a layout.
TEST_F(TrickFetch, BytesTheReaderRefusesFailTheFetchToo) {
    svc->ballBinToStr = [](const std::vector<uint8_t>&) { return std::optional<std::string>(); };
    auto record = trick(44);
    runNamed<GetTrickshotBallStrCommand>(F::TRICK_GET_BALL_STR, record);
    playAnswer(answer(3, layoutBytes(1)));
    EXPECT_EQ(names(), (Names{F::SHOW_TOP_TIPS, F::TRICK_FAIL_GET_BALL_STR}));
    EXPECT_FALSE(record->ballStr);
}

TEST_F(TrickFetch, TheHeartTipNamesTheHearts) {
    runNamed<GetTrickshotBallStrCommand>(F::TRICK_GET_BALL_STR, trick(40));
    playAnswer(answer(0, std::nullopt));
    std::string expect = S::heartLowTips();
    // Replaces each {val}, five characters long, searching from the front again every time. The
    // loop would not end if the heart name itself held {val}.
    for (size_t at = expect.find("{val}"); at != std::string::npos; at = expect.find("{val}"))
        expect.replace(at, 5, S::heartName());
    EXPECT_EQ(topTip(), expect);
    EXPECT_EQ(topTip().find("{val}"), std::string::npos);
}

// Each case has just one reason to watch for free. Coins are 0, so if the price counted, the
// player would get the tip about missing coins instead of TRICK_WATCH_REVIEW.
TEST_F(TrickFetch, WatchingIsFreeForTheAuthorABuyerAndEditors) {
    struct Case {
        const char* what;
        std::string self;
        bool boughtBefore, isEditor;
    } cases[] = {
        {"author", "author1", false, false}, {"buyer", "p2", true, false}, {"editor", "p3", false, true}};
    for (const auto& c : cases) {
        sent.clear();
        selfId = c.self;
        bought = c.boughtBefore ? std::set<int32_t>{70} : std::set<int32_t>{};
        editor = c.isEditor;
        coins = 0;
        runNamed<BeginWatchReviewCommand>(F::BEGIN_WATCH_TRICK_REVIEW, trick(70));
        EXPECT_EQ(names(), Names{F::TRICK_WATCH_REVIEW}) << c.what;
        EXPECT_TRUE(questions.empty()) << c.what;
    }
}

// The player is asked when the coins reach the price, so 300 are enough for 300 and 299 are not.
// Type 2 costs 300 in the table; type 9 is not in it and costs 0, so even a player without coins
// is asked. While the question is open nothing is sent: TRICK_WATCH_REVIEW waits in its note.
TEST_F(TrickFetch, OthersAreAskedThePriceOrToldTheyLackCoins) {
    struct Case {
        const char* what;
        int32_t coins, reviewType;
        bool asks;
        int32_t price;
    } cases[] = {{"more than the price", 500, 2, true, 300},
                 {"exactly the price", 300, 2, true, 300},
                 {"fewer than the price", 299, 2, false, 300},
                 {"a tier missing from the table costs 0", 0, 9, true, 0}};
    for (const auto& c : cases) {
        sent.clear();
        questions.clear();
        coins = c.coins;
        auto record = trick(70);
        record->reviewType = c.reviewType;
        runNamed<BeginWatchReviewCommand>(F::BEGIN_WATCH_TRICK_REVIEW, record);
        if (c.asks) {
            ASSERT_EQ(questions.size(), 1u) << c.what;
            std::string text = S::trickWatchReviewTips();
            // The question shows the price with the currency's name, the tip further down the bare
            // number. std::string::replace throws when find gives npos, so both texts must contain
            // {val}.
            text.replace(text.find("{val}"), 5, std::to_string(c.price) + " " + S::shopGCoin());
            EXPECT_EQ(questions[0].text, text) << c.what;
            EXPECT_EQ(questions[0].note.note1Str, F::TRICK_WATCH_REVIEW);
            EXPECT_TRUE(questions[0].note.note2Str.empty());  // No only closes
            EXPECT_TRUE(sent.empty()) << c.what;
        } else {
            EXPECT_TRUE(questions.empty()) << c.what;
            std::string text = S::topTipsNotLocalCoin();
            text.replace(text.find("{val}"), 5, std::to_string(c.price));
            EXPECT_EQ(topTip(), text) << c.what;
        }
    }
}

// An id of 0 stands for a trick that is not stored, and an empty std::any holds no record. Both
// end the command silently, without even a tip.
TEST_F(TrickFetch, NoWatchingWithoutAStoredTrick) {
    runNamed<BeginWatchReviewCommand>(F::BEGIN_WATCH_TRICK_REVIEW, trick(0));
    runNamed<BeginWatchReviewCommand>(F::BEGIN_WATCH_TRICK_REVIEW, std::any());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(questions.empty());
}

// The first run closes the dialogs, stops the table and makes the call. After the answer 1000 -
// 300 = 700 coins are left, and the shots, 1 + 66 * 3 = 199 bytes, are in the record as text.
TEST_F(TrickFetch, ABoughtSolutionIsTakenFromTheCoinsOnceAndKeptInTheRecord) {
    coins = 1000;
    taskCounts = true;
    auto record = trick(71);
    runNamed<WatchReviewCommand>(F::TRICK_WATCH_REVIEW, record);
    EXPECT_EQ(names(), (Names{F::UNSHOW_ALL_DIALOG, F::GAME_OVER}));
    EXPECT_EQ(waits, std::vector<std::string>{S::sysinfoWait()});
    ASSERT_EQ(watches, std::vector<int32_t>{71});
    sent.clear();
    watchAnswer(shotBytes(3));
    EXPECT_EQ(names(), (Names{F::GET_SELF, F::TRICK_START_WATCH_REVIEW}));
    EXPECT_EQ(coins, 700);
    EXPECT_EQ(bought, (std::set<int32_t>{71}));
    EXPECT_EQ(record->shotsStr, "shots:199");
    // The second time the record's shots are used: no call, no price.
    sent.clear();
    // With no answer to wait for, TRICK_START_WATCH_REVIEW now goes out in the same run as the
    // first two messages.
    runNamed<WatchReviewCommand>(F::TRICK_WATCH_REVIEW, record);
    EXPECT_EQ(names(), (Names{F::UNSHOW_ALL_DIALOG, F::GAME_OVER, F::TRICK_START_WATCH_REVIEW}));
    EXPECT_EQ(watches.size(), 1u);
    EXPECT_EQ(coins, 700);
}

// The call is still made, since the new records hold no shots, but the coins stay at 1000.
// Afterwards the trick is in bought for the author and the editor too, not just for the player who
// had it before.
TEST_F(TrickFetch, TheAuthorAnEditorAndAnEarlierBuyerPayNothing) {
    struct Case {
        const char* what;
        std::string self;
        bool isEditor, boughtBefore;
    } cases[] = {
        {"author", "author1", false, false}, {"editor", "p", true, false}, {"bought", "p", false, true}};
    for (const auto& c : cases) {
        coins = 1000;
        selfId = c.self;
        editor = c.isEditor;
        bought = c.boughtBefore ? std::set<int32_t>{72} : std::set<int32_t>{};
        auto record = trick(72);
        runNamed<WatchReviewCommand>(F::TRICK_WATCH_REVIEW, record);
        watchAnswer(shotBytes(1));
        EXPECT_EQ(coins, 1000) << c.what;
        EXPECT_TRUE(bought.count(72)) << c.what;
        EXPECT_TRUE(record->shotsStr.has_value()) << c.what;
    }
}

// An answer that cannot be used must leave coins, bought and the record as they were, so a failure
// costs the player nothing. shotBytes(2, 80, -5) gives 133 - 5 = 128 bytes; shotBytes(2, 200) has
// the full length but a power above 150.
TEST_F(TrickFetch, AFailedOrUnreadablePurchaseReturnsToTheLobbyAndBuysNothing) {
    struct Case {
        const char* what;
        std::function<void(TrickFetch&)> answerIt;
    } cases[] = {
        {"null answer", [](TrickFetch& t) { t.watchAnswer(std::nullopt); }},
        {"failed call", [](TrickFetch& t) { t.watchFault(); }},
        {"short shots", [](TrickFetch& t) { t.watchAnswer(shotBytes(2, 80, -5)); }},
        {"power above the limit", [](TrickFetch& t) { t.watchAnswer(shotBytes(2, 200)); }},
    };
    for (const auto& c : cases) {
        coins = 1000;
        bought.clear();
        auto record = trick(73);
        runNamed<WatchReviewCommand>(F::TRICK_WATCH_REVIEW, record);
        // Drops the messages sent before the answer, so the one name expected below comes from the
        // answer alone.
        sent.clear();
        c.answerIt(*this);
        EXPECT_EQ(names(), Names{F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY}) << c.what;
        EXPECT_EQ(coins, 1000) << c.what;
        EXPECT_TRUE(bought.empty()) << c.what;
        EXPECT_FALSE(record->shotsStr.has_value()) << c.what;
    }
}

// No GAME_OVER is sent here, because the commands leading to a replay have sent it already. The
// cue is cue1003, where play uses cue1001, and the guide ball's cross is switched off.
TEST_F(TrickFetch, TheReplayStartsWithTheReplayCueAndAFixedCueBall) {
    auto record = trick(74);
    runNamed<StartTrickshotWathcReviewCommand>(F::TRICK_START_WATCH_REVIEW, record);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_TRUE(inits[0].watch);
    EXPECT_EQ(taskInfo, std::vector<bool>{false});
    EXPECT_EQ(names(), (Names{F::CHANGE_SCENE, F::UPDATE_SELF_CUB, F::UNSHOW_ALL_DIALOG, F::START_PLAY_GAME,
                              F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE}));
    // any_cast wants the exact type that was stored: a body holding a const char* instead of a
    // std::string would throw here.
    EXPECT_EQ(std::any_cast<std::string>(find(F::UPDATE_SELF_CUB)->body), "cue1003");
    EXPECT_FALSE(std::any_cast<bool>(find(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE)->body));
    // From a trick scene (the play scene or the editor) the replay stays there.
    sent.clear();
    inTrickScene = true;
    runNamed<StartTrickshotWathcReviewCommand>(F::TRICK_START_WATCH_REVIEW, record);
    EXPECT_EQ(find(F::CHANGE_SCENE), nullptr);
}

// The attempt must be set up before any message of the new scene goes out, or the player would be
// left in a scene without a game. A failed start of play shows a tip instead.
TEST_F(TrickFetch, AReplayThatCannotStartReturnsToTheLobby) {
    canInit = false;
    runNamed<StartTrickshotWathcReviewCommand>(F::TRICK_START_WATCH_REVIEW, trick(75, 9));
    EXPECT_EQ(names(), Names{F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
