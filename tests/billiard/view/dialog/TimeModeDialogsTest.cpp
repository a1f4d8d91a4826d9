/*
 * Opens the start and game-over dialogs of the time mode through DialogUtils and checks what they
 * show and what their buttons set off. A test first sets the values the environment serves, such
 * as rules, result, highScore, coins or currentGame, then opens a dialog with openStart or
 * openResult and works on the mediator it gets back. Outcomes are read from the view's texts, from
 * the notes a probe records in order, and from the lines left in calls and errors. The served
 * values have to be in place before the opening, because the texts are filled as the dialog is
 * shown.
 */
#include "MatchDialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/GameOverTimeModeMediator.h"
#include "billiard/view/dialog/StartGameTimeModeMediator.h"
#include "billiard/view/dialog/TopTipsVo.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

class TimeModeDialogs : public MatchDialogEnv {
  protected:
    void SetUp() override {
        MatchDialogEnv::SetUp();
        // The eleven numbers are in the order of the placeholders {val1} to {val11}, so {val5} is
        // 30 and {val11} is 25. The 0.5 entries are there to show that a fraction keeps its short
        // form.
        rules = {100, 5, 50, 100, 30, 1, 2, 0.5, 4, 0.5, 25};
        auto f = std::make_shared<PostFeedVo>();
        f->id = "1";
        f->nameOrigion = S::getByName("feedName1");
        f->descriptionOrigion = S::getByName("feedDescription1");
        feeds[1] = f;
        // The room asks for 200 coins, which is the edge the replay table works at: 199 is refused
        // and 200 is let through.
        minCoins["119806"] = 200;
        currentGame = EnterGameVo::forRoom(119806, true, 50);
    }
    std::shared_ptr<StartGameTimeModeMediator> openStart() {
        DialogUtils::showTimeModeStartGameDialog();
        return StartGameTimeModeMediator::mediator();
    }
    // The vo carries only the two flags. Score, time and the other figures come from the result
    // field, so a test that checks them sets result before calling this.
    std::shared_ptr<GameOverTimeModeMediator> openResult(bool newHigh) {
        DialogGameOverVo vo;
        vo.isTimeMode = true;
        vo.isNewHight = newHigh;
        DialogUtils::showGameOverDialog(vo, true, false);
        return GameOverTimeModeMediator::mediator();
    }
};

TEST_F(TimeModeDialogs, TheRulesCarryTheConfiguredNumbersInTheirShortestForm) {
    const std::string text = StartGameTimeModeMediator::rulesText(
        "{val1}|{val2}|{val3}|{val4}{br}{val1}", "{val5}|{val6}|{val7}|{val8}|{val9}|{val10}|{val11}|{val10}",
        rules);
    // The two templates are joined with nothing between them. The first ends in {val1} (100) and
    // the second begins with {val5} (30), which is why the text reads 10030 after the line break.
    EXPECT_EQ(text, "100|5|50|100\n10030|1|2|0.5|4|0.5|25|0.5");
    auto d = openStart();
    const std::string& shown = d->view()->rulesTxt()->text();
    // A brace left in the shown text would mean that the real rules text has a placeholder that
    // was not filled.
    EXPECT_EQ(shown.find("{"), std::string::npos) << shown;
    EXPECT_NE(shown.find("0.5"), std::string::npos) << shown;
    EXPECT_EQ(d->view()->ruleTitleTxt()->text(), S::timeModeStartRulesTitle());
    EXPECT_EQ(d->view()->startGameBt()->label(), S::timeModeStartPlayBt());
    EXPECT_EQ(d->view()->hsInfoTxt()->text(), S::highScoerTxt());
}

TEST_F(TimeModeDialogs, BestValuesInTheStartDialogAreRefreshedAtEveryShow) {
    struct Case {
        int score, time;
        const char* scoreText;
        const char* timeText;
    };
    // The score is grouped by thousands but the time is a plain number of seconds: 1250 gives
    // "1,250", while 3600 stays "3600".
    const Case cases[] = {{0, 0, "0", "0"},
                          {999, 61, "999", "61"},
                          {1250, 95, "1,250", "95"},
                          {1234567, 3600, "1,234,567", "3600"}};
    for (const auto& c : cases) {
        highScore = c.score;
        highTime = c.time;
        auto d = openStart();
        EXPECT_EQ(d->view()->hsValTxt()->text(), c.scoreText);
        EXPECT_EQ(d->view()->htValTxt()->text(), c.timeText);
        // Closing here makes the next openStart a new show, which is when the best values are read
        // again.
        send(F::UNSHOW_ALL_DIALOG);
    }
}

TEST_F(TimeModeDialogs, StartStartsTheClockAndClosingStartsNothing) {
    auto p = probe({F::START_PLAY_GAME, F::START_TIMEMODE_GAME, F::UNSHOW_DIALOG});
    auto d = openStart();
    d->view()->startGameBt()->trigger();
    // The comparison covers the order too: the play note comes first, then the one for the time
    // mode, and the dialog closes last.
    EXPECT_EQ(p->seen,
              (std::vector<std::string>{F::START_PLAY_GAME, F::START_TIMEMODE_GAME, F::UNSHOW_DIALOG}));
    EXPECT_FALSE(d->isShow());
    p->seen.clear();
    openStart();
    send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
    EXPECT_EQ(p->seen, std::vector<std::string>{F::UNSHOW_DIALOG});
    openStart();
    d->view()->exitBt()->trigger();
    // The probe was cleared after the first start, so this zero covers both the back key and the
    // close button.
    EXPECT_EQ(p->countOf(F::START_PLAY_GAME), 0u);
}

TEST_F(TimeModeDialogs, ResultFiguresTable) {
    struct Case {
        const char* what;
        MatchDialogServices::TimeModeResult r;
        bool newHigh;
        const char* time;
        const char* accuracy;
    };
    // The first three numbers are score, seconds and shots. Accuracy is the fifth number over the
    // shots, with a half rounded up: 15 of 24 is 62.5% and shows as 63%, 1 of 8 is 12.5% and shows
    // as 13%. With no shots the answer is 0% instead of a division by zero.
    const Case cases[] = {
        {"a first game with points", {1850, 185, 24, 17, 15, 5}, true, "3:05", "63%"},
        {"a first game without points", {0, 120, 3, 0, 0, 0}, false, "2:00", "0%"},
        {"the clock ran out before a shot ended", {0, 120, 1, 0, 0, 0}, false, "2:00", "0%"},
        {"one of eight", {100, 5, 8, 1, 1, 1}, false, "0:05", "13%"},
        {"no shot at all", {0, 0, 0, 0, 0, 0}, false, "0:00", "0%"},
    };
    using C = UdTimeModeGameOver;
    for (const auto& c : cases) {
        result = c.r;
        // Keeps the best score from falling below the score of the round: the first row gives
        // 1850, the others 1250.
        highScore = std::max(1250, c.r.score);
        highTime = 240;
        calls.clear();
        auto d = openResult(c.newHigh);
        auto* v = d->timeModeView();
        EXPECT_EQ(v->nsInfoTxt()->visible(), c.newHigh) << c.what;
        EXPECT_EQ(v->val(C::SCORE)->text(), std::to_string(c.r.score)) << c.what;
        EXPECT_EQ(v->val(C::PLAY_TIME)->text(), c.time) << c.what;
        EXPECT_EQ(v->val(C::SHOTS)->text(), std::to_string(c.r.hitCount)) << c.what;
        EXPECT_EQ(v->val(C::IN_POCKET)->text(), std::to_string(c.r.inPocketBalls)) << c.what;
        EXPECT_EQ(v->val(C::ACCURACY)->text(), c.accuracy) << c.what;
        EXPECT_EQ(v->val(C::MAX_COMBO)->text(), std::to_string(c.r.maxComboHit)) << c.what;
        EXPECT_EQ(v->hsValTxt()->text(), std::to_string(highScore)) << c.what << ": no separators here";
        EXPECT_EQ(v->htValTxt()->text(), "240") << c.what;
        // Score and time are posted once per opening even when they are 0, while win coins are not
        // posted in this mode.
        EXPECT_EQ(countCalls("postLBTimeScore " + std::to_string(c.r.score)), 1u) << c.what;
        EXPECT_EQ(countCalls("postLBTimeSpend " + std::to_string(c.r.passTime)), 1u) << c.what;
        EXPECT_EQ(countCalls("postLBWinCoins"), 0u) << c.what;
        EXPECT_FALSE(v->watchReviewBtVisible()) << c.what;
        EXPECT_EQ(v->heartVal()->label()->text(), "5") << c.what;
        EXPECT_EQ(v->info(C::ACCURACY)->text(), S::tm_accuracy()) << c.what;
        send(F::UNSHOW_ALL_DIALOG);
    }
}

TEST_F(TimeModeDialogs, ShareIsTheTimeModeFeedForSocialAccountsOnly) {
    result = {1850, 185, 24, 17, 15, 5};
    for (bool s : {false, true}) {
        social = s;
        reviewId = 12;  // a review of an earlier online game plays no part
        auto d = openResult(false);
        EXPECT_EQ(d->view()->shareBt()->visible(), s);
        auto p = probe({F::FEED_START_SHOW, F::REVIEW_START_SHARE_GAME_REVIEW});
        // The handler is called directly because the button is hidden in the pass without a social
        // account. The feed goes out in both passes, so the account decides only whether the
        // button is visible.
        d->onShareBtClick();
        ASSERT_EQ(p->seen, std::vector<std::string>{F::FEED_START_SHOW});
        auto f = std::any_cast<std::shared_ptr<PostFeedVo>>(p->bodies[0]);
        EXPECT_EQ(f->name, S::fill("feedName1", {{"{val1}", "Alice"}, {"{val2}", "1850"}}));
        EXPECT_EQ(f->description, S::fill("feedDescription1", {{"{val1}", "3:05"}, {"{val2}", "17"}}));
        send(F::UNSHOW_ALL_DIALOG);
        // Each pass adds a new probe under this name, so the old one is taken out first.
        facade().removeMediator("NoteProbe");
    }
}

TEST_F(TimeModeDialogs, ReplayTable) {
    struct Case {
        const char* what;
        int coins, hearts;
        std::vector<std::string> sent;
        bool stays;
        std::vector<std::string> calls;
    };
    // Coins are tested before hearts: the row lacking both takes the same way out as the row
    // lacking only coins. Lacking hearts alone gives a tip and leaves the dialog open.
    const Case cases[] = {
        {"too few coins", 199, 5, {F::UNSHOW_ALL_DIALOG, F::CHANGE_SCENE, F::SHOW_BREAK_DIALOG}, false, {}},
        {"too few coins and no hearts",
         0,
         0,
         {F::UNSHOW_ALL_DIALOG, F::CHANGE_SCENE, F::SHOW_BREAK_DIALOG},
         false,
         {}},
        {"no hearts", 200, 0, {F::SHOW_TOP_TIPS}, true, {}},
        {"enough of both",
         200,
         1,
         {},
         false,
         {"addSyncDatas", "clearGameData", "startTimeModeReplay 119806"}},
    };
    for (const auto& c : cases) {
        coins = c.coins;
        hearts = c.hearts;
        // Gives every row the same finished game to replay, whatever the row before did to it.
        currentGame = EnterGameVo::forRoom(119806, true, 50);
        synced.clear();
        auto d = openResult(false);
        // Cleared after the opening, since showing the result already posts the score and time.
        // What remains is the work of the replay button.
        calls.clear();
        auto p = probe({F::UNSHOW_ALL_DIALOG, F::CHANGE_SCENE, F::SHOW_BREAK_DIALOG, F::SHOW_TOP_TIPS});
        d->view()->rePlayBt()->trigger();
        EXPECT_EQ(p->seen, c.sent) << c.what;
        EXPECT_EQ(d->isShow(), c.stays) << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
        if (!c.sent.empty() && c.sent[0] == F::UNSHOW_ALL_DIALOG) {
            // Bodies line up with the recorded notes, so 1 belongs to CHANGE_SCENE and 2 to
            // SHOW_BREAK_DIALOG.
            EXPECT_EQ(std::any_cast<std::string>(p->bodies[1]), "LOBBY") << c.what;
            EXPECT_EQ(std::any_cast<std::string>(p->bodies[2]), "GameOverTime_119806") << c.what;
        }
        if (!c.sent.empty() && c.sent[0] == F::SHOW_TOP_TIPS) {
            EXPECT_EQ(std::any_cast<TopTipsVo>(p->bodies[0]).tipsTxt,
                      S::fillText("heartLowTips", S::heartLowTips(), {{"{val}", S::heartName()}}))
                << c.what;
        }
        // Only the successful replay has calls. It must sync one record for the round, marked as
        // not won and with no coins gained.
        if (!c.calls.empty()) {
            ASSERT_EQ(synced.size(), 1u) << c.what;
            EXPECT_EQ(synced[0]->dataType, 101) << c.what;
            EXPECT_EQ(synced[0]->roomType, "119806") << c.what;
            EXPECT_FALSE(synced[0]->isWin) << c.what;
            EXPECT_EQ(synced[0]->getCoins, 0) << c.what;
            EXPECT_TRUE(synced[0]->hasHash()) << c.what;
        }
        send(F::UNSHOW_ALL_DIALOG);
        facade().removeMediator("NoteProbe");
    }
}

TEST_F(TimeModeDialogs, QuitReturnsToTheLobbyWithNoGameCurrent) {
    for (const char* how : {"quit", "close", "back"}) {
        currentGame = EnterGameVo::forRoom(119806, true, 50);
        auto d = openResult(false);
        // The second note is watched only to show that it is not sent: all three ways out must
        // give a single CHANGE_SCENE.
        auto p = probe({F::CHANGE_SCENE, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
        if (std::string(how) == "quit") {
            d->view()->exit0Bt()->trigger();
        } else if (std::string(how) == "close") {
            d->view()->exitBt()->trigger();
        } else {
            send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
        }
        EXPECT_EQ(p->seen, std::vector<std::string>{F::CHANGE_SCENE}) << how;
        EXPECT_EQ(std::any_cast<std::string>(p->bodies[0]), "LOBBY") << how;
        EXPECT_FALSE(currentGame.has_value()) << how;
        EXPECT_FALSE(d->isShow()) << how;
        facade().removeMediator("NoteProbe");
    }
}

TEST_F(TimeModeDialogs, AReplayWithoutAFinishedGameIsLoggedAndStartsNothing) {
    // With no current game there is no room to replay, so the button must leave the dialog open,
    // call no service and log one error.
    currentGame.reset();
    auto d = openResult(false);
    calls.clear();
    d->view()->rePlayBt()->trigger();
    EXPECT_TRUE(d->isShow());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
