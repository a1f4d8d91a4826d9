/*
 * Checks starting a trick, testing one from the editor, quitting, giving up and reporting the aim
 * tools used. A test puts the player's situation into the fixture's fields, runs a command and
 * compares the messages in sent, order included, and the recorded attempts, questions, lists and
 * queued records. The commands work together through messages: the editor test leads to
 * TRICK_START_PLAY or TRICK_START_WATCH_REVIEW, and giving up sends POST_USE_AIM_IN_OVER before
 * TRICK_QUIT_PLAY. A body of the wrong type is logged in errors and starts or queues nothing.
 */
#include <gtest/gtest.h>

#include "TrickEnv.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/trick/GiveUpTrickGameCommand.h"
#include "billiard/controller/trick/PostUseAimInTrickGameCommand.h"
#include "billiard/controller/trick/QuitTrickshotPlayCommand.h"
#include "billiard/controller/trick/StartTrickshotCommand.h"
#include "billiard/controller/trick/StartTrickshotTestCommand.h"

using namespace billiard;
using namespace billiard::tricktest;

namespace {

using Names = std::vector<std::string>;

class TrickPlayCommands : public TrickEnv {};

// GAME_OVER leads, so the running table is stopped before the new attempt is set up. The messages
// for the scene, the cue and the start follow only when that has worked.
TEST_F(TrickPlayCommands, StartStopsTheTableStartsTheAttemptAndEntersThePlayScene) {
    auto record = trick(57);
    runNamed<StartTrickshotCommand>(F::TRICK_START_PLAY, record);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].record, record);  // the shared record, so what is fetched stays with it
    EXPECT_FALSE(inits[0].watch);
    EXPECT_EQ(taskInfo, std::vector<bool>{false});
    EXPECT_EQ(names(), (Names{F::GAME_OVER, F::CHANGE_SCENE, F::UPDATE_SELF_CUB, F::UNSHOW_ALL_DIALOG,
                              F::START_PLAY_GAME, F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE}));
    EXPECT_EQ(std::any_cast<std::string>(find(F::CHANGE_SCENE)->body), "GAMEMAIN_TRICKSHOT_PLAY");
    EXPECT_EQ(std::any_cast<std::string>(find(F::UPDATE_SELF_CUB)->body), "cue1001");
    EXPECT_TRUE(std::any_cast<bool>(find(F::TRICK_SET_GUIDE_BALL_CROSS_VISIBLE)->body));
}

// The body may be a shared pointer or a plain record. A plain one brings no shared record to pass
// on, so the id is compared here and not the pointer.
TEST_F(TrickPlayCommands, StartInATrickSceneStaysThereAndTakesARecordSentByValue) {
    inTrickScene = true;
    TrickServerInfoVo byValue = *trick(8);
    runNamed<StartTrickshotCommand>(F::TRICK_START_PLAY, byValue);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].record->id, 8);
    EXPECT_EQ(find(F::CHANGE_SCENE), nullptr);
    EXPECT_NE(find(F::START_PLAY_GAME), nullptr);
}

// GAME_OVER is already out when the set-up fails, so the old table is stopped although no new
// attempt begins. A body that is no record is turned down earlier, before GAME_OVER.
TEST_F(TrickPlayCommands, StartOfATrickThatCannotBePlayedTellsAndStartsNothing) {
    canInit = false;  // a trick type without a room
    runNamed<StartTrickshotCommand>(F::TRICK_START_PLAY, trick(9, 7));
    EXPECT_EQ(names(), (Names{F::GAME_OVER, F::SHOW_TOP_TIPS}));
    EXPECT_EQ(topTip(), S::serverFailTips());
    EXPECT_EQ(errors.size(), 1u);
    sent.clear();
    errors.clear();
    runNamed<StartTrickshotCommand>(F::TRICK_START_PLAY, std::string("not a record"));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(errors.size(), 1u);
}

// State and stored shots decide together. A saved trick without shots is played, an in-game trick
// with shots is replayed, and a saved trick with shots leaves the choice to the player. GAME_OVER
// goes out first in all three cases, also before the question.
TEST_F(TrickPlayCommands, EditorTestPlaysReplaysOrAsksByTheStoredShots) {
    struct Case {
        const char* what;
        int32_t state;
        int storedShots;
        Names expect;
        bool asks;
    } cases[] = {
        {"saved trick without shots plays at once",
         SC::TRICK_STATE_EDIT,
         0,
         {F::GAME_OVER, F::TRICK_START_PLAY},
         false},
        {"in-game trick replays at once",
         SC::TRICK_STATE_IN_GAME_EDIT,
         2,
         {F::GAME_OVER, F::TRICK_START_WATCH_REVIEW},
         false},
        {"saved trick with shots asks", SC::TRICK_STATE_EDIT, 2, {F::GAME_OVER}, true},
    };
    for (const auto& c : cases) {
        sent.clear();
        questions.clear();
        edited = trick(-1);
        edited->state = c.state;
        edited->hitVos.resize(static_cast<size_t>(c.storedShots));
        runNamed<StartTrickshotTestCommand>(F::TRICK_START_EDIT_TEST);
        EXPECT_EQ(names(), c.expect) << c.what;
        // Must be an ASSERT: questions[0] below may not be read from an empty list.
        ASSERT_EQ(questions.size(), c.asks ? 1u : 0u) << c.what;
        if (c.asks) {
            const auto& q = questions[0];
            EXPECT_EQ(q.text, S::sysInfoUseCurrHitVos());
            EXPECT_EQ(q.no, S::btNo());
            EXPECT_EQ(q.yes, S::btYes());
            // Yes replays; No and the close button play.
            EXPECT_EQ(q.note.note1Str, F::TRICK_START_WATCH_REVIEW);
            EXPECT_EQ(q.note.note2Str, F::TRICK_START_PLAY);
            // The note holds the same shared record, not a copy, so the choice acts on the trick
            // that is being edited.
            EXPECT_EQ(std::any_cast<TrickServerInfoVoPtr>(q.note.note2Obj), edited);
        } else {
            EXPECT_EQ(recordIn(&sent.back()), edited) << c.what;
        }
    }
    // laid is not reset in the loop: it grows by one in each of the three cases, the asking one
    // included.
    EXPECT_EQ(laid, 3);
}

// edited is left unset. The command looks for it before it sends GAME_OVER, so without a trick the
// table is not stopped either.
TEST_F(TrickPlayCommands, EditorTestWithoutAnEditedTrickDoesNothing) {
    runNamed<StartTrickshotTestCommand>(F::TRICK_START_EDIT_TEST);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(errors.size(), 1u);
}

// A list is reopened only when listRoom names one; the first run leaves it unset and opens none.
// The dialogs are closed before the scene changes.
TEST_F(TrickPlayCommands, QuitGoesToTheLobbyAndReopensTheListItCameFrom) {
    runNamed<QuitTrickshotPlayCommand>(F::TRICK_QUIT_PLAY);
    EXPECT_EQ(names(), (Names{F::UNSHOW_ALL_DIALOG, F::CHANGE_SCENE}));
    EXPECT_EQ(std::any_cast<std::string>(find(F::CHANGE_SCENE)->body), "LOBBY");
    EXPECT_TRUE(lists.empty());
    sent.clear();
    listRoom = "200201";
    runNamed<QuitTrickshotPlayCommand>(F::TRICK_QUIT_PLAY);
    EXPECT_EQ(lists, std::vector<std::string>{"200201@12"});
}

// The report goes out before the quit, while the attempt is still the current one. Its body is the
// id as an int32_t, the type the reporting command needs.
TEST_F(TrickPlayCommands, GiveUpReportsTheAimToolsThenQuits) {
    gameRecord = trick(31);
    runNamed<GiveUpTrickGameCommand>(F::GIVE_UP_TRICK_GAME);
    EXPECT_EQ(names(), (Names{F::POST_USE_AIM_IN_OVER, F::TRICK_QUIT_PLAY}));
    EXPECT_EQ(std::any_cast<int32_t>(sent[0].body), 31);
}

// The record is the trick's id, then a code and a count for each tool used. Places 0, 1 and 2 of
// the array become codes 4, 5 and 6, and a count of 0 is left out: {2, 1, 3} gives 57;4,2;5,1;6,3
// but {0, 2, 0} just 57;5,2.
TEST_F(TrickPlayCommands, AimToolsUsedAreQueuedAsOneRecordAndTheTallyStartsAgain) {
    struct Case {
        std::array<int, 3> used;
        const char* text;  // null: nothing queued
    } cases[] = {
        {{1, 0, 0}, "57;4,1"},
        {{0, 2, 0}, "57;5,2"},
        {{2, 1, 3}, "57;4,2;5,1;6,3"},
        {{0, 0, 0}, nullptr},
    };
    for (const auto& c : cases) {
        syncs.clear();
        aimTools = c.used;
        runNamed<PostUseAimInTrickGameCommand>(F::POST_USE_AIM_IN_OVER, int32_t(57));
        if (!c.text) {
            EXPECT_TRUE(syncs.empty());
            continue;
        }
        ASSERT_EQ(syncs.size(), 1u) << c.text;
        EXPECT_EQ(syncs[0]->dataType, SC::SYNC_TYPE_TRICK_AT_OVER_USE_AIM_TOOL);
        EXPECT_EQ(syncs[0]->datasText(), c.text);
        EXPECT_FALSE(syncs[0]->hash().empty());  // a fresh random hash each time
        // Without this reset the next report would count the same uses again.
        EXPECT_EQ(aimTools, (std::array<int, 3>{0, 0, 0}));
    }
}

// The body is the text 57 and not an int32_t, so there is no trick to book the tools on.
TEST_F(TrickPlayCommands, AimToolsWithoutATrickIdAreLoggedNotQueued) {
    aimTools = {1, 0, 0};
    runNamed<PostUseAimInTrickGameCommand>(F::POST_USE_AIM_IN_OVER, std::string("57"));
    EXPECT_TRUE(syncs.empty());
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
