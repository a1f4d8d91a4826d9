/*
 * Plays one recorded stroke in a review room, stops or ends the replay 300 ms into the stroke's
 * show, and checks what a resume does then. Before the end a resume sends the show's notification
 * again; after the end it must send nothing. The counts of notifications run on through a test, so
 * each check compares with a value taken just before the resume.
 */
#include <gtest/gtest.h>

#include "TableTestEnv.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

// Pause and resume of a replay once it has ended: a dialog closed over the review-over dialog
// sends a resume, which must not strike the last stroke again.
class ReviewPauseAtGameOver : public TableTestEnv {};

TEST_F(ReviewPauseAtGameOver, PauseAndResumeDoNothingOnceTheReplayIsOver) {
    struct Case {
        const char* what;
        // Chooses whether the pause comes before the end, leaving something to resume, or after
        // it.
        bool pauseBeforeOver;
    } cases[] = {{"paused during the last stroke's show", true}, {"paused after the end", false}};
    withRules();
    makeTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table and rules are made once, so each case lays the balls anew and starts its own
        // replay.
        lay({}, ball(0, 300, 190));
        startGame(REVIEW_ROOM);
        game->setResumeGame();
        game->setCurrPlayer(1);
        const auto vo = record({300, 190}, {1, 0}, 60);
        facade().sendNotification(F::BEGIN_HITTING_BALL, 1);
        facade().sendNotification(F::START_HITTING_BALL_WITH_VO, vo);
        loop.advance(300, 10);
        if (c.pauseBeforeOver) facade().sendNotification(F::REVIEW_PAUSE);
        game->setGameOver();
        if (!c.pauseBeforeOver) facade().sendNotification(F::REVIEW_PAUSE);
        const size_t shows = count(F::START_HITTING_BALL_WITH_VO);
        const size_t strikesBefore = count(F::START_HITTING_BALL);
        facade().sendNotification(F::REVIEW_RESUME);
        loop.advance(5000, 33);
        EXPECT_EQ(count(F::START_HITTING_BALL_WITH_VO), shows) << "no stroke is shown again";
        // Strikes are compared just where the pause came in time to interrupt the show. In the
        // other case the pause comes after the end, and the test leaves open whether the stroke
        // under way still lands.
        if (c.pauseBeforeOver) {
            EXPECT_EQ(count(F::START_HITTING_BALL), strikesBefore) << "nor struck";
            EXPECT_FALSE(table->isMoveTimerRunning());
        }
    }
}

TEST_F(ReviewPauseAtGameOver, AReplayStillPausesAndResumesBeforeItsEnd) {
    withRules();
    makeTable();
    lay({}, ball(0, 300, 190));
    startGame(REVIEW_ROOM);
    game->setResumeGame();
    game->setCurrPlayer(1);
    facade().sendNotification(F::BEGIN_HITTING_BALL, 1);
    facade().sendNotification(F::START_HITTING_BALL_WITH_VO, record({300, 190}, {1, 0}, 60));
    loop.advance(300, 10);
    facade().sendNotification(F::REVIEW_PAUSE);
    // Taken after the pause, so the one extra show can come from the resume alone.
    const size_t shows = count(F::START_HITTING_BALL_WITH_VO);
    facade().sendNotification(F::REVIEW_RESUME);
    EXPECT_EQ(count(F::START_HITTING_BALL_WITH_VO), shows + 1) << "the paused show starts again";
}

}  // namespace
