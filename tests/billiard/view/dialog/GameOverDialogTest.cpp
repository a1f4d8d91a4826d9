/*
 * Shows game-over dialogs through DialogUtils with hand-made results and checks what they display,
 * post, send and open. finished() builds a result, open() shows it and hands back the mediator,
 * and the tests then press buttons or send facade notifications. Effects are read from the view,
 * from the calls the fixture's services record, or from a probe that keeps the notifications it
 * was asked for and their bodies in the same order. UNSHOW_ALL_DIALOG ends a showing, so the next
 * open() counts as a new one.
 */
#include "MatchDialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/configs/TC.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/GameOverMultipleModeMediator.h"
#include "billiard/view/dialog/GameOverTimeModeMediator.h"
#include "billiard/view/dialog/TopTipsVo.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// The id doubles as the suffix of the text keys: feed 2 takes its texts from "feedName2" and
// "feedDescription2", which the share tests look up again to compare.
std::shared_ptr<PostFeedVo> feed(int id) {
    auto f = std::make_shared<PostFeedVo>();
    f->id = std::to_string(id);
    f->nameOrigion = S::getByName("feedName" + f->id);
    f->descriptionOrigion = S::getByName("feedDescription" + f->id);
    f->addDiamonds = 2;
    return f;
}

// A finished game: local winner "0"/"1", online winner a user id.
DialogGameOverVo finished(bool local, const std::string& winner, int stake = 100,
                          uint32_t roomType = 100301) {
    DialogGameOverVo vo;
    GameOverVo over;
    over.isLocal = local;
    over.winPlayerId = winner;
    over.winCoin = stake;
    over.gameOverType = 1;
    over.hitBallCount = 17;
    over.winExp = 3;
    over.lostExp = 1;
    vo.gameOverVo = over;
    // The stake goes in twice, as the coins won above and as the room's stake here. A test that
    // must tell the two apart changes one of them afterwards.
    vo.enterGameVo = EnterGameVo::forRoom(roomType, local, stake);
    return vo;
}

// Adds feeds and a named opponent to the match environment, plus short ways to open a result and
// reach both player panels.
class GameOverDialog : public MatchDialogEnv {
  protected:
    void SetUp() override {
        MatchDialogEnv::SetUp();
        // The feed service looks in this map at the time of the call, so a test can still empty it
        // before opening a dialog.
        for (int id : {1, 2, 3}) feeds[id] = feed(id);
        // The id matters as well as the name: an online result naming "200777" as winner is a win
        // for the opponent's panel.
        oppo = user("200777", "Bob", 80);
    }
    // Passes the record's own mode flags as the arguments, so the two cannot disagree. Only the
    // plain and the multiple dialog are handed back; a time mode result has to be fetched from its
    // own mediator.
    std::shared_ptr<GameOverDialogMediator> open(const DialogGameOverVo& vo) {
        DialogUtils::showGameOverDialog(vo, vo.isTimeMode, vo.isMultiple);
        if (vo.isMultiple) return GameOverMultipleModeMediator::mediator();
        return GameOverDialogMediator::mediator();
    }
    // Both panel helpers go through the plain mediator, whose accessor gives null while the
    // multiple dialog is the one showing. Tests of that dialog reach the panels through the
    // mediator they got from open().
    UserInfoDialog* own() { return GameOverDialogMediator::mediator()->goView()->startGameComp()->self(); }
    UserInfoDialog* other() { return GameOverDialogMediator::mediator()->goView()->startGameComp()->oppo(); }
};

// Runs one result per row through the same dialog and checks both panels, the coins, the hearts,
// the experience line and the posts.
TEST_F(GameOverDialog, WhoWonTable) {
    struct Case {
        const char* what;
        bool local;
        uint32_t roomType;
        std::string winner;
        bool ownWin, ownLost, otherWin, otherLost;
        const char* ownCoin;  // null: no coin value shown
        const char* otherCoin;
        bool hearts;
        const char* expLine;  // null: hidden
        size_t posts;
    };
    // Locally the winner is a seat, "0" or "1"; online it is a user id compared with 100123 and
    // 200777. With winExp 3 and lostExp 1, the online win shows "+3" and the loss "+1". The id
    // "999" fits neither player, so no panel is marked and no coins are shown, yet the line still
    // reads "+1". The lost mark appears only in the two friend rows, which in turn show no coin
    // values.
    const Case cases[] = {
        {"local win", true, 100301, "0", true, false, false, false, "+100", "-100", true, nullptr, 2},
        {"computer wins", true, 100301, "1", false, false, true, false, "-100", "+100", true, nullptr, 0},
        {"friend 1 wins", true, 109901, "0", true, false, false, true, nullptr, nullptr, true, nullptr, 2},
        {"friend 2 wins", true, 109901, "1", false, true, true, false, nullptr, nullptr, true, nullptr, 0},
        {"online win", false, 100101, "100123", true, false, false, false, "+100", "-100", false, "+3", 2},
        {"online loss", false, 100101, "200777", false, false, true, false, "-100", "+100", false, "+1", 0},
        {"online, nobody named", false, 100101, "999", false, false, false, false, nullptr, nullptr, false,
         "+1", 0},
    };
    for (const auto& c : cases) {
        // The counts below are taken over the whole list of calls, so the posts of the row before
        // must go first.
        calls.clear();
        auto d = open(finished(c.local, c.winner, 100, c.roomType));
        ASSERT_TRUE(d->isShow()) << c.what;
        EXPECT_EQ(own()->winShown(), c.ownWin) << c.what;
        EXPECT_EQ(own()->crownShown(), c.ownWin) << c.what;
        EXPECT_EQ(own()->lostShown(), c.ownLost) << c.what;
        EXPECT_EQ(other()->winShown(), c.otherWin) << c.what;
        EXPECT_EQ(other()->crownShown(), c.otherWin) << c.what;
        EXPECT_EQ(other()->lostShown(), c.otherLost) << c.what;
        EXPECT_EQ(own()->coinValShown(), c.ownCoin != nullptr) << c.what;
        EXPECT_EQ(other()->coinValShown(), c.otherCoin != nullptr) << c.what;
        if (c.ownCoin) {
            EXPECT_EQ(own()->coinValText(), c.ownCoin) << c.what;
        }
        if (c.otherCoin) {
            EXPECT_EQ(other()->coinValText(), c.otherCoin) << c.what;
        }
        EXPECT_EQ(d->view()->heartVal()->visible(), c.hearts) << c.what;
        if (c.hearts) {
            EXPECT_EQ(d->view()->heartVal()->label()->text(), "5") << c.what;
        }
        // The balance comes from the fixture's coins, 5000 in each row, and is not changed by the
        // stake of 100 that the panels show.
        EXPECT_EQ(d->view()->coinVal()->label()->text(), "5,000") << c.what;
        EXPECT_EQ(d->goView()->expAddTxt()->visible(), c.expLine != nullptr) << c.what;
        if (c.expLine) {
            EXPECT_EQ(d->goView()->expAddTxt()->text(), S::exps() + c.expLine) << c.what;
        }
        // The prefix "postLB" takes in both the won coins and the total coins, which is why a win
        // counts 2 and a loss 0.
        EXPECT_EQ(countCalls("postLB"), c.posts) << c.what;
        if (c.posts) {
            EXPECT_EQ(countCalls("postLBWinCoins 100"), 1u) << c.what;
        }
        // Room type 109901 seats two people at one device, so the panels carry fixed player names
        // in place of the account names.
        const bool friendGame = c.roomType == 109901;
        EXPECT_EQ(own()->usernameLab()->text(), friendGame ? S::vsFriendPlayer1() : "Alice") << c.what;
        EXPECT_EQ(other()->usernameLab()->text(), friendGame ? S::vsFriendPlayer2() : "Bob") << c.what;
        send(F::UNSHOW_ALL_DIALOG);
    }
}

// Follows one result to the table view and back, then two further games, counting the posts after
// each step.
TEST_F(GameOverDialog, TheStakeIsPostedOncePerResult) {
    // The final table's return shows the same result again: no second post.
    auto d = open(finished(true, "0", 120));
    EXPECT_EQ(countCalls("postLBWinCoins 120"), 1u);
    auto p = probe({F::SHOW_GAME_TABLE_AT_GAME_OVER_DIALOG});
    d->view()->showTableBt()->trigger();
    ASSERT_EQ(p->seen.size(), 1u);
    // The notification's body is the record to show again on the return from the table. The test
    // passes on this copy, not the one it opened with, just as a receiver of the notification
    // would.
    const auto shown = std::any_cast<DialogGameOverVo>(p->bodies[0]);
    send(F::UNSHOW_ALL_DIALOG);
    DialogUtils::showGameOverDialog(shown, false, false);
    EXPECT_TRUE(d->isShow());
    EXPECT_TRUE(own()->winShown()) << "the repeated showing still marks the winner";
    // Without a figure after the name the count covers posts of any amount, so a second post with
    // another stake would be noticed too.
    EXPECT_EQ(countCalls("postLBWinCoins"), 1u);
    EXPECT_EQ(countCalls("postLBTotalCoins"), 1u);

    // The next game's result posts again, even with the same figures.
    send(F::UNSHOW_ALL_DIALOG);
    auto next = finished(true, "0", 120);
    next.gameOverVo->hitBallCount = 23;
    open(next);
    EXPECT_EQ(countCalls("postLBWinCoins"), 2u);
    send(F::UNSHOW_ALL_DIALOG);
    // Equal figures alone must not count as a repeat. Without a visit to the table in between, the
    // same record is a new game, and the count goes from 2 to 3.
    open(next);  // a new game over with identical figures and no table view between
    EXPECT_EQ(countCalls("postLBWinCoins"), 3u);
}

// A provisional result marks the winner but must leave the posting to the final one. If the first
// showing used up the single post, the win of 80 would never be posted.
TEST_F(GameOverDialog, AProvisionalVerdictPostsNothing) {
    auto vo = finished(false, "100123", 80, 100101);
    vo.isProvisional = true;
    auto d = open(vo);
    EXPECT_TRUE(own()->winShown());
    EXPECT_EQ(countCalls("postLB"), 0u);
    d->view()->showTableBt()->trigger();
    send(F::UNSHOW_ALL_DIALOG);
    // The same record returns as final after the table view, so this also shows that the rule
    // against repeated posts does not swallow the first real one.
    vo.isProvisional = false;  // the server's result came while the table was shown
    open(vo);
    EXPECT_EQ(countCalls("postLBWinCoins 80"), 1u);
}

// A result the server has not booked: the winner is marked but no stake is shown as moved nor
// posted, and the player's coins follow the lobby's record when it comes while the dialog is open.
TEST_F(GameOverDialog, APendingResultShowsNoAmountsAndTakesTheBookedCoins) {
    for (const char* winner : {"100123", "200777"}) {
        SCOPED_TRACE(winner);
        // The turn before left 5080 here, and each turn starts by expecting "5,000".
        coins = 5000;
        auto vo = finished(false, winner, 80, 100101);
        vo.isResultPending = true;
        auto d = open(vo);
        EXPECT_EQ(own()->winShown(), std::string(winner) == "100123");
        EXPECT_EQ(other()->winShown(), std::string(winner) == "200777");
        EXPECT_FALSE(own()->coinValShown());
        EXPECT_FALSE(other()->coinValShown());
        // The calls are not cleared between the turns, so this zero covers both winners.
        EXPECT_EQ(countCalls("postLB"), 0u);
        EXPECT_EQ(d->view()->coinVal()->label()->text(), "5,000");
        // Changing the field alone does not touch the label. The dialog reads the coins again when
        // UPDATE_SELF_INFO arrives, and only then shows "5,080".
        coins = 5080;  // the record after the booking
        send(F::UPDATE_SELF_INFO);
        EXPECT_EQ(d->view()->coinVal()->label()->text(), "5,080");
        send(F::UNSHOW_ALL_DIALOG);
    }
}

// Presses play again twice in each of two showings. One probe spans both, so two notifications in
// total mean that the second press did nothing and that a new showing accepts the press again.
TEST_F(GameOverDialog, PlayAgainActsOncePerShowing) {
    auto p = probe({F::REPLAY_GAME});
    for (bool local : {true, false}) {
        auto d = open(finished(local, local ? "0" : "100123", 100, local ? 100301 : 100101));
        d->view()->rePlayBt()->trigger();
        d->view()->rePlayBt()->trigger();
        EXPECT_TRUE(d->rePlaying());
        // Only an online replay has to wait for an answer, so the local game leaves the waiting
        // cover hidden.
        EXPECT_EQ(d->view()->waitComp()->visible(), !local) << "the online wait covers the dialog";
        send(F::UNSHOW_ALL_DIALOG);
    }
    ASSERT_EQ(p->seen.size(), 2u);
    EXPECT_EQ(std::any_cast<GameOverVo>(p->bodies[0]).winPlayerId, "0");
}

// Checks what leaving sends to the server and when the lobby notification goes out, for each way
// of leaving.
TEST_F(GameOverDialog, QuitTable) {
    struct Case {
        const char* what;
        bool local, connected, replayed;
        const char* how;
        std::vector<std::string> calls;
        size_t lobbyAtOnce, lobbyAfterClose;
    };
    // The two numbers count the lobby notifications right after leaving and again once the socket
    // has closed. Only leaving online after play again waits, 0 then 1: sendExitWaitRoom goes out
    // first and the close brings the lobby. In the other rows the count is already 1, and the
    // close must not add a second. With the connection down nothing is sent, even after play
    // again.
    const Case cases[] = {
        {"local", true, true, false, "quit", {}, 1, 1},
        {"local, back key", true, false, false, "back", {}, 1, 1},
        {"online, no replay", false, true, false, "quit", {"sendGameOverReply 0"}, 1, 1},
        {"online, close button", false, true, false, "close", {"sendGameOverReply 0"}, 1, 1},
        {"online after play again", false, true, true, "quit", {"sendExitWaitRoom"}, 0, 1},
        {"online, connection down", false, false, true, "quit", {}, 1, 1},
    };
    for (const auto& c : cases) {
        connected = c.connected;
        auto d = open(finished(c.local, c.local ? "0" : "100123", 100, c.local ? 100301 : 100101));
        if (c.replayed) d->onRePlayBtClick();
        auto p = probe({F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
        // Opening the dialog and asking for a replay can record calls of their own; only those
        // made by leaving are compared below.
        calls.clear();
        if (std::string(c.how) == "quit") {
            d->view()->exit0Bt()->trigger();
        } else if (std::string(c.how) == "close") {
            d->view()->exitBt()->trigger();
        } else {
            send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
        }
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(p->seen.size(), c.lobbyAtOnce) << c.what;
        // Sent in each row, the local ones included, to show that a late close does not return to
        // the lobby twice.
        send(F::SOCKET_DISCONNECT, true);
        EXPECT_EQ(p->seen.size(), c.lobbyAfterClose) << c.what;
        send(F::UNSHOW_ALL_DIALOG);
        // The next row adds a probe of its own, so this one is taken out to let that count start
        // at zero.
        facade().removeMediator("NoteProbe");
    }
}

// Checks which start dialog follows when the server has opened the room for the replay.
TEST_F(GameOverDialog, AReplayRoomAnswerOpensTheStartDialogOfTheRoom) {
    struct Case {
        uint32_t roomType;
        std::any body;
        const char* call;
    };
    // The friend start dialog needs both room type 108003 and an answer with a room code. An empty
    // body or an empty code falls back to the normal start dialog, and room 100101 goes there even
    // when a code comes with it.
    const Case cases[] = {
        {100101, std::any{}, "showStartGame 100101"},
        {100101, MatchDialogServices::RoomAnswer{"123456", "r"}, "showStartGame 100101"},
        {108003, std::any{}, "showStartGame 108003"},
        {108003, MatchDialogServices::RoomAnswer{"", "r"}, "showStartGame 108003"},
        {108003, MatchDialogServices::RoomAnswer{"123456", "r7"}, "showVsFriendStartGameDialog 123456 r7"},
    };
    for (const auto& c : cases) {
        auto d = open(finished(false, "100123", 25, c.roomType));
        calls.clear();
        send(F::SUCCESS_OF_ENTER_ONLINE_ROOM, c.body);
        EXPECT_FALSE(d->isShow()) << c.roomType;
        ASSERT_FALSE(calls.empty()) << c.roomType;
        // The last call is compared because closing and opening may record others before it.
        EXPECT_EQ(calls.back(), c.call) << c.roomType;
    }
}

// A friend room that could not be created or joined leaves nothing to wait for: the player gets a
// tip, then the lobby, and one line is logged.
TEST_F(GameOverDialog, AFailedFriendRoomAfterPlayAgainEndsInTheLobby) {
    for (const char* n : {F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM, F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM}) {
        errors.clear();
        open(finished(false, "100123", 25, 108003));
        auto p = probe({F::SHOW_TOP_TIPS, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
        send(n);
        // The order is part of the check, and the assertion also guards the access to the first
        // body below.
        ASSERT_EQ(p->seen,
                  (std::vector<std::string>{F::SHOW_TOP_TIPS, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY}));
        EXPECT_EQ(std::any_cast<TopTipsVo>(p->bodies[0]).tipsTxt, S::vfJoinFailTips());
        EXPECT_EQ(errors.size(), 1u);
        facade().removeMediator("NoteProbe");
    }
}

// Without a saved review the share button posts the feed and watching does nothing; with review 42
// both buttons act on the review.
TEST_F(GameOverDialog, ShareTakesTheReviewOnceTheServerHasItElseTheFeed) {
    auto p =
        probe({F::FEED_START_SHOW, F::REVIEW_START_SHARE_GAME_REVIEW, F::REVIEW_START_WATCH_GAME_REVIEW});
    auto d = open(finished(true, "0"));
    d->view()->shareBt()->trigger();
    // Called directly, since without a review there is no button to press. The list compared next
    // holds only the feed, so this call sent nothing.
    d->onWatchReviewBtClick();
    ASSERT_EQ(p->seen, std::vector<std::string>{F::FEED_START_SHOW});
    auto f = std::any_cast<std::shared_ptr<PostFeedVo>>(p->bodies[0]);
    // A plain win uses feed 2, with the player's own name put in for {val1}.
    EXPECT_EQ(f->name, S::fill("feedName2", {{"{val1}", "Alice"}}));
    EXPECT_EQ(f->description, *S::getByName("feedDescription2"));
    EXPECT_EQ(d->view()->shareBt()->label(), S::btShare());
    send(F::UNSHOW_ALL_DIALOG);
    EXPECT_EQ(d->feedVo(), nullptr) << "the feed goes with the closing";

    // The id is set before the dialog opens again, and the service reads it when asked. The probe
    // is still the one from above, so the two review notifications follow the feed at indexes 1
    // and 2.
    reviewId = 42;
    d = open(finished(true, "0"));
    EXPECT_TRUE(d->view()->watchReviewBtVisible());
    d->view()->shareBt()->trigger();
    d->view()->watchReviewBt()->trigger();
    EXPECT_EQ(p->seen.back(), F::REVIEW_START_WATCH_GAME_REVIEW);
    EXPECT_EQ(p->seen[1], F::REVIEW_START_SHARE_GAME_REVIEW);
    EXPECT_EQ(std::any_cast<std::string>(p->bodies[1]), "42");
}

// On Pc the share button needs a social account, while Android and Ios show it without one.
TEST_F(GameOverDialog, TheShareButtonByEditionAndAccount) {
    struct Case {
        MatchDialogServices::Edition edition;
        bool social;
        bool shown;
    };
    using E = MatchDialogServices::Edition;
    const Case cases[] = {
        {E::Pc, false, false}, {E::Pc, true, true}, {E::Android, false, true}, {E::Ios, false, true}};
    for (const auto& c : cases) {
        edition = c.edition;
        social = c.social;
        auto d = open(finished(true, "0"));
        EXPECT_EQ(d->view()->shareBt()->visible(), c.shown);
        send(F::UNSHOW_ALL_DIALOG);
    }
    edition = E::Android;
    // Android showed the button a moment ago, so the missing feeds are the only reason for it to
    // be hidden now.
    feeds.clear();
    EXPECT_FALSE(open(finished(true, "0"))->view()->shareBt()->visible()) << "nothing configured to share";
}

// The stored counter limits how often the hint about watching a review appears.
TEST_F(GameOverDialog, WatchReviewHintCounterTable) {
    struct Case {
        const char* what;
        std::optional<nlohmann::json> stored;
        bool hint;
        nlohmann::json after;  // null: unchanged
    };
    // Whole numbers from 0 to 5 show the hint and are raised by one, and an absent value counts as
    // 0, so it becomes 1. At 6 the hint stops. A text, a fraction, a negative number or 99 shows
    // no hint either and is left as stored, not reset.
    const Case cases[] = {
        {"absent", std::nullopt, true, 1},
        {"zero", 0, true, 1},
        {"five", 5, true, 6},
        {"six", 6, false, nullptr},
        {"text", "3", false, nullptr},
        {"fraction", 2.5, false, nullptr},
        {"negative", -1, false, nullptr},
        {"too large", 99, false, nullptr},
    };
    reviewId = 7;
    for (const auto& c : cases) {
        // The row before may have written a raised counter, so each row starts with an empty store
        // and adds its value only if it has one.
        stored = nlohmann::json::object();
        if (c.stored) stored[GameOverDialogMediator::WATCH_REVIEW_TIPS_COUNT] = *c.stored;
        auto d = open(finished(true, "0"));
        // The hint comes 200 ms after opening: it must be missing at 150 ms and, where the row
        // expects it, visible at 250 ms.
        advance(150);
        EXPECT_FALSE(d->view()->watchReviewTips() && d->view()->watchReviewTips()->visible())
            << c.what << ": 200 ms later";
        advance(100);
        const bool shown = d->view()->watchReviewTips() && d->view()->watchReviewTips()->visible();
        EXPECT_EQ(shown, c.hint) << c.what;
        if (shown) {
            EXPECT_EQ(d->view()->watchReviewTipsLab()->text(), S::strWatchReviewTips());
        }
        const auto now = stored.value(GameOverDialogMediator::WATCH_REVIEW_TIPS_COUNT, nlohmann::json());
        // A null in the table means unchanged: the expected value is then the stored one, or null
        // if the row stored nothing.
        EXPECT_EQ(now, c.after.is_null() ? (c.stored ? *c.stored : nlohmann::json()) : c.after) << c.what;
        send(F::UNSHOW_ALL_DIALOG);
    }
}

// Here the review is saved while the dialog is already open, so the button must be added later,
// and the hint runs through its whole life.
TEST_F(GameOverDialog, TheHintFadesOutAndACompletedReviewAddsTheButton) {
    auto d = open(finished(true, "0"));
    EXPECT_FALSE(d->view()->watchReviewBtVisible());
    reviewId = 9;
    send(F::REVIEW_UPDATE_NEW_SAVED_ID);
    EXPECT_TRUE(d->view()->watchReviewBtVisible());
    EXPECT_EQ(d->view()->watchReviewBt()->parent()->getChildIndex(d->view()->watchReviewBt()), 0)
        << "first in its row";
    advance(250);
    ASSERT_TRUE(d->view()->watchReviewTips());
    EXPECT_TRUE(d->view()->watchReviewTips()->visible());
    // The sentence wraps inside the bubble instead of running past its sides.
    platform::Label* hint = d->view()->watchReviewTipsLab();
    EXPECT_TRUE(hint->textFormat().wordWrap);
    // One pixel is allowed for rounding in the measured text width.
    EXPECT_LE(hint->textField().textWidth(), hint->width() + 1);
    EXPECT_LE(hint->width(), d->view()->watchReviewTips()->width());
    // The durations are in seconds and advance() takes milliseconds; the extra 100 ms carries the
    // clock past the end of the fade.
    advance(static_cast<int64_t>((TC::CHAT_SP_SHOWING_DUR() + TC::CHAT_SP_HIDE_DUR()) * 1000) + 100);
    EXPECT_FALSE(d->view()->watchReviewTips()->visible());
}

TEST_F(GameOverDialog, TheOpponentsAnswerShowsInTheBubble) {
    auto d = open(finished(false, "100123", 100, 100101));
    platform::LayoutGroup* bubble = d->goView()->chatSp();
    EXPECT_FALSE(bubble->visible());
    send(F::SHOW_INFO_AT_GAMEOVER, true);
    EXPECT_TRUE(bubble->visible());
    EXPECT_EQ(d->goView()->chatLable()->text(), S::gameOverPlayAgain());
    // Goes just past the fade-in, so the bubble should be almost fully opaque; the tolerance
    // leaves room for the last animation step.
    advance(static_cast<int64_t>(TC::CHAT_SP_SHOW_DUR() * 1000) + 20);
    EXPECT_NEAR(bubble->alpha(), 1.0f, 0.05f);
    // The second answer arrives while the bubble still shows the first, and its text must replace
    // the old one at once.
    send(F::SHOW_INFO_AT_GAMEOVER, false);
    EXPECT_EQ(d->goView()->chatLable()->text(), S::gameOverLeft());
    advance(static_cast<int64_t>((TC::CHAT_SP_SHOWING_DUR() + TC::CHAT_SP_HIDE_DUR()) * 1000) + 100);
    EXPECT_FALSE(bubble->visible());
}

TEST_F(GameOverDialog, TasksAndTheirExperience) {
    auto task = std::make_shared<TaskInfoVo>();
    task->completeVal = task->targetVal = 3;
    task->addExp = 5;
    auto vo = finished(true, "0");
    vo.dailyTaskVo = task;
    // With a value above 0 the stubbed task service sends SHOW_TASK_ADD_EXPS from inside its own
    // call, which happens while open() is still running. The line must therefore survive the rest
    // of the preparation.
    taskExp = 5;
    auto d = open(vo);
    EXPECT_EQ(countCalls("showTaskInfoOnTopTips daily"), 1u);
    EXPECT_TRUE(d->goView()->expAddTaskTxt()->visible()) << "announced while the dialog was being prepared";
    // Stops the stub from announcing again, so the line now follows only the notifications sent by
    // hand: 0 hides it, 5 shows it.
    taskExp = 0;
    send(F::SHOW_TASK_ADD_EXPS, 0);
    EXPECT_FALSE(d->goView()->expAddTaskTxt()->visible());
    send(F::SHOW_TASK_ADD_EXPS, 5);
    EXPECT_TRUE(d->goView()->expAddTaskTxt()->visible());
    EXPECT_EQ(d->goView()->expAddTaskTxt()->text(), S::exps() + "+5 " + S::dialogTitleTaskFinish());
    send(F::SHOW_TASK_ADD_EXPS, 0);
    EXPECT_FALSE(d->goView()->expAddTaskTxt()->visible());
    d->view()->taskBt()->trigger();
    EXPECT_EQ(calls.back(), "showTaskInfoAtGameOver");
    send(F::UNSHOW_ALL_DIALOG);
    // A result without a task sends the same button to the full task list, where the one with a
    // task opened that task's details.
    d = open(finished(true, "0"));
    d->view()->taskBt()->trigger();
    EXPECT_EQ(calls.back(), "showTaskListDialog");
    d->view()->rankBt()->trigger();
    EXPECT_EQ(calls.back(), "showRankPositionDialog");
}

// Each panel leads to its own player, true for the own side and false for the other. Two friends
// at one device have no account behind the panels.
TEST_F(GameOverDialog, PanelTapsOpenThePlayersDetailExceptAgainstALocalFriend) {
    auto d = open(finished(true, "0"));
    d->onPanelTap(true);
    d->onPanelTap(false);
    EXPECT_EQ(countCalls("showUserDetail 100123"), 1u);
    EXPECT_EQ(countCalls("showUserDetail 200777"), 1u);
    send(F::UNSHOW_ALL_DIALOG);
    d = open(finished(true, "1", 100, 109901));
    d->onPanelTap(true);
    d->onPanelTap(false);
    // The count runs on from the first dialog, so staying at 2 means that neither tap here opened
    // anything.
    EXPECT_EQ(countCalls("showUserDetail"), 2u);
}

TEST_F(GameOverDialog, CloseGameOverDialogClosesItAndTheTimeModeDialogHasNoBubble) {
    auto d = open(finished(true, "0"));
    send(F::CLOSE_GAME_OVER_DIALOG);
    EXPECT_FALSE(d->isShow());
    // The record has neither a verdict nor a room, and the time mode dialog must open all the
    // same.
    DialogGameOverVo tm;
    tm.isTimeMode = true;
    DialogUtils::showGameOverDialog(tm, true, false);
    auto t = GameOverTimeModeMediator::mediator();
    ASSERT_TRUE(t && t->isShow());
    // The time mode dialog is not built on the view that holds the bubble, so the answer sent next
    // has to cope with this null.
    EXPECT_EQ(t->goView(), nullptr);
    send(F::SHOW_INFO_AT_GAMEOVER, true);  // changes nothing
    EXPECT_TRUE(t->isShow());
}

// Runs on the same fixture under a name of its own, which lets the multiple mode tests be picked
// out by filter.
class MultipleGameOverDialog : public GameOverDialog {};

TEST_F(MultipleGameOverDialog, RowsShowTheBetAndTheMultiplierParts) {
    struct Case {
        MatchDialogServices::MultipleParts parts;
        const char* total;
    };
    // The total is the sum of the three parts: 4 + 2 + 3 gives "9" and 12 + 0 + 5 gives "17".
    const Case cases[] = {{{1, 0, 0}, "1"}, {{4, 2, 3}, "9"}, {{12, 0, 5}, "17"}};
    for (const auto& c : cases) {
        parts = c.parts;
        auto vo = finished(true, "1", 300, 100501);
        vo.isMultiple = true;
        // finished() has set both amounts to 300. A bet of 50 in the room record shows that the
        // row takes the bet and not the coins won.
        vo.enterGameVo->betCoin = 50;
        // open() returns the base type. For a multiple result the object comes from the derived
        // mediator, so the static cast holds, and a null stays null for the assertion below.
        auto d = std::static_pointer_cast<GameOverMultipleModeMediator>(open(vo));
        ASSERT_TRUE(d && d->isShow());
        using R = UdMultipleGameOver;
        EXPECT_EQ(d->multipleView()->value(R::BET)->text(), "50");
        EXPECT_EQ(d->multipleView()->value(R::COMBO)->text(), std::to_string(c.parts.combo));
        EXPECT_EQ(d->multipleView()->value(R::ONE_SHOT)->text(), std::to_string(c.parts.oneShot));
        EXPECT_EQ(d->multipleView()->value(R::FOUL)->text(), std::to_string(c.parts.foul));
        EXPECT_EQ(d->multipleView()->value(R::TOTAL)->text(), c.total);
        EXPECT_EQ(d->multipleView()->caption(R::TOTAL)->text(), S::m_t());
        EXPECT_TRUE(d->goView()->startGameComp()->oppo()->winShown()) << "seat 2 won";
        send(F::UNSHOW_ALL_DIALOG);
    }
}

// Opens win, loss, win on one mediator, so a feed kept from the showing before would be caught in
// either direction.
TEST_F(MultipleGameOverDialog, AWinSharesItsOwnFeedALossTheDefault) {
    auto p = probe({F::FEED_START_SHOW});
    parts = {4, 2, 1};
    for (const char* winner : {"0", "1", "0"}) {
        auto vo = finished(true, winner, 350, 100501);
        vo.isMultiple = true;
        auto d = open(vo);
        d->view()->shareBt()->trigger();
        send(F::UNSHOW_ALL_DIALOG);
    }
    ASSERT_EQ(p->seen.size(), 3u);
    // The multiplier is 4 + 2 + 1 = 7 and the stake 350; these fill {val1} and {val2} of the
    // winning text.
    const std::string won = S::fill("feedDescription3", {{"{val1}", "7"}, {"{val2}", "350"}});
    EXPECT_EQ(std::any_cast<std::shared_ptr<PostFeedVo>>(p->bodies[0])->description, won);
    EXPECT_EQ(std::any_cast<std::shared_ptr<PostFeedVo>>(p->bodies[0])->name,
              S::fill("feedName3", {{"{val1}", "Alice"}}));
    EXPECT_EQ(std::any_cast<std::shared_ptr<PostFeedVo>>(p->bodies[1])->id, "2");
    EXPECT_EQ(std::any_cast<std::shared_ptr<PostFeedVo>>(p->bodies[2])->id, "3")
        << "every showing chooses again";
    EXPECT_EQ(GameOverDialogMediator::mediator(), nullptr)
        << "the plain accessor never names the multiple dialog";
}

}  // namespace
