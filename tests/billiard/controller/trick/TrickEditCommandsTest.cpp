/*
 * Tests the command that opens a trick in the editor and the one that copies an in-game trick,
 * with dialogs, game set-up and remote calls replaced by recording functions. Opening puts the
 * record into the edit proxy and lays its balls on the shared table, or asks for the layout by id
 * when the record has none. Copying leaves its answer and fault functions in the fixture, so the
 * test plays the server and picks the moment and content of the answer. The success dialog carries
 * a note that opens the copy, and one test sends it on to run both commands in a row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/trick/DupliInGameTrickCommand.h"
#include "billiard/controller/trick/StartEditTrickCommand.h"
#include "billiard/model/TrickEditProxy.h"
#include "platform/mvc/Facade.h"
#include "platform/mvc/Mediator.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Keeps the names of the listed notifications in the order they arrive. The two about scene and
// edit start are listened to so that a test can prove they were not sent.
class Recorder : public platform::mvc::Mediator {
  public:
    Recorder() : Mediator("TrickCommandsRecorder") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {F::UNSHOW_ALL_DIALOG, F::CHANGE_SCENE, F::TRICK_START_EDIT};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        names.push_back(note.name());
    }
    std::vector<std::string> names;
};

// The arguments of one dialog call. An empty ok means that the dialog was asked for without a
// button text, as the waiting one is.
struct Shown {
    std::string text;
    bool wait;
    std::optional<std::string> ok;
    std::optional<NoteVo> note;
};

// The commands run on a facade owned by the fixture, but the table sits in the VarevedGameFacade
// singleton. That is why the table has to be forgotten before and after each test while the rest
// goes away with the fixture.
class TrickEditCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        // Distinct texts, so a wrong message cannot pass for the right one.
        std::vector<std::string> texts;
        for (size_t i = 0; i < S::TEXT_COUNT; ++i) texts.push_back("text" + std::to_string(i));
        S::initLangCfg(texts);
        TrickEditProxy::Env env;
        env.notAvailable = [this](const std::string& w) { notAvailable.push_back(w); };
        // Notes the id and drops both callbacks, so a test sees that a layout was asked for but
        // the fetch never completes.
        env.fetchLayoutToEdit = [this](int32_t id, std::function<void(const RemoteValue&)>,
                                       std::function<void()>) { fetched.push_back(id); };
        proxy = std::make_shared<TrickEditProxy>(std::move(env));
        facade.registerProxy(proxy);
        recorder = std::make_shared<Recorder>();
        facade.registerMediator(recorder);

        auto start = std::make_shared<StartEditTrickCommand::Services>();
        start->installTableGeometry = [] {
            billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
            billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
        };
        start->setUpTrickGame = [this](const TrickConfigVo& r) { gameSetUpFor.push_back(r.id); };
        // The services are filled in through a plain pointer and then shared as const, so the
        // commands built from them cannot change them.
        std::shared_ptr<const StartEditTrickCommand::Services> s = start;
        facade.registerCommand(F::START_EDIT_TRICK, [s] {
            return std::unique_ptr<platform::mvc::Command>(std::make_unique<StartEditTrickCommand>(s));
        });

        auto dupl = std::make_shared<DupliInGameTrickCommand::Services>();
        // Keeps the callbacks instead of calling them. A further request overwrites them, so a
        // test can answer just the latest one.
        dupl->copyInGameTrickshot = [this](int32_t id, std::function<void(const RemoteValue&)> result,
                                           std::function<void()> fault) {
            copiedId = id;
            copyResult = std::move(result);
            copyFault = std::move(fault);
        };
        dupl->showInfo = [this](const std::string& text, bool wait, const std::optional<std::string>& ok,
                                std::optional<NoteVo> note) {
            shown.push_back({text, wait, ok, std::move(note)});
        };
        dupl->logError = [this](const std::string& e) { errors.push_back(e); };
        std::shared_ptr<const DupliInGameTrickCommand::Services> d = dupl;
        facade.registerCommand(F::DUPL_IN_GAME_TRICK, [d] {
            return std::unique_ptr<platform::mvc::Command>(std::make_unique<DupliInGameTrickCommand>(d));
        });
    }
    void TearDown() override { billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY); }

    // Builds a record with a distinct value in the fields a copy should take over or change, and
    // makes it the proxy's current trick. The copy command is sent without a body, so this current
    // trick is where it finds its source.
    std::shared_ptr<TrickConfigVo> inGameTrick() {
        auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(3));
        r->id = 70;
        r->state = SC::TRICK_STATE_IN_GAME_EDIT;
        r->shotLimit = 2;
        r->trickTitle = "title";
        r->trickShotTitle = "6,3,3";
        r->options = R"({"gb":3,"st":1,"sio":0,"pio":1,"ynm":0})";
        r->balls = TrickEditProxy::startLayout(3);
        r->hitVos.resize(2);
        r->hash = "old";
        proxy->init(r);
        return r;
    }

    platform::mvc::Facade facade;
    std::shared_ptr<TrickEditProxy> proxy;
    std::shared_ptr<Recorder> recorder;
    std::vector<std::string> notAvailable;
    std::vector<int32_t> fetched;
    std::vector<int32_t> gameSetUpFor;
    // Stays 0 until a copy has been asked for.
    int32_t copiedId = 0;
    std::function<void(const RemoteValue&)> copyResult;
    std::function<void()> copyFault;
    std::vector<Shown> shown;
    std::vector<std::string> errors;
};

TEST_F(TrickEditCommandsTest, ANewTrickGetsTheStartLayoutOfItsType) {
    // The types run one after another on the same table, so each start also has to replace the
    // layout of the type before.
    for (int type : {1, 2, 3}) {
        auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(type));
        facade.sendNotification(F::START_EDIT_TRICK, r);
        // Compares pointers: the proxy must hold the very record that was sent, not a copy of it.
        EXPECT_EQ(proxy->trickConfigVo(), r);
        auto want = TrickEditProxy::startLayout(type);
        // Stops the test on a different size, because the loop below indexes the table's balls by
        // the expected count.
        ASSERT_EQ(billiard::gameTable().balls.size(), want.size()) << type;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(billiard::gameTable().balls[i]->number(), want[i].number);
            EXPECT_EQ(billiard::gameTable().balls[i]->renderType(), want[i].renderType);
            EXPECT_EQ(billiard::gameTable().balls[i]->positionX(), want[i].positionX);
            EXPECT_EQ(billiard::gameTable().balls[i]->positionY(), want[i].positionY);
        }
        // The guide ball must be the same object as the last ball in the list, not a second ball
        // at the same place.
        EXPECT_EQ(billiard::gameTable().guideBall, billiard::gameTable().balls.back());
    }
    // New records carry the id -1, and the game was set up once for each of the three types.
    EXPECT_EQ(gameSetUpFor, (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_TRUE(fetched.empty());
    // The scene is not there yet: it says so and the player stays where they are.
    EXPECT_EQ(notAvailable.size(), 3u);
    EXPECT_TRUE(recorder->names.empty());
}

TEST_F(TrickEditCommandsTest, ASavedTrickIsLaidOutFromItsRecordOrFetched) {
    // A plain record value works as a body as well as a pointer.
    TrickConfigVo saved = TrickEditProxy::newTrick(2);
    saved.id = 33;
    facade.sendNotification(F::START_EDIT_TRICK, saved);
    // The record has a server id but no balls, so the command asks for the layout by that id.
    EXPECT_EQ(fetched, (std::vector<int32_t>{33}));

    auto copy = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(2));
    copy->id = 34;
    copy->balls = TrickEditProxy::startLayout(2);
    facade.sendNotification(F::START_EDIT_TRICK, copy);
    // The second record brings its own balls, so the count stays at the one fetch made for id 33.
    EXPECT_EQ(fetched.size(), 1u);
    EXPECT_EQ(proxy->trickConfigVo(), copy);
    EXPECT_EQ(billiard::gameTable().balls.size(), 6u);
    // Over both openings together the dialogs were closed once, and no scene change or edit start
    // went out.
    EXPECT_EQ(recorder->names, (std::vector<std::string>{F::UNSHOW_ALL_DIALOG}));

    // No record, nothing happens.
    facade.sendNotification(F::START_EDIT_TRICK, 5);
    // A whole number is neither a record nor a pointer to one, so the trick opened before stays
    // current.
    EXPECT_EQ(proxy->trickConfigVo(), copy);
}

TEST_F(TrickEditCommandsTest, DuplicationSucceedsOnAnIdAndHashAnswerHoweverLate) {
    auto source = inGameTrick();
    facade.sendNotification(F::DUPL_IN_GAME_TRICK);
    // The request names the id of the proxy's current trick, set up as 70.
    EXPECT_EQ(copiedId, 70);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, S::sysInfoDuplicating());
    EXPECT_TRUE(shown[0].wait);
    EXPECT_FALSE(shown[0].ok);
    // There is no time-out of its own: the answer may come at any time and still counts.
    copyResult(RemoteValue(std::string("91,abcd")));
    // The waiting dialog has to be closed before the result is shown.
    EXPECT_EQ(recorder->names, (std::vector<std::string>{F::UNSHOW_ALL_DIALOG}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, S::sysInfoDuplicatedSuccess());
    EXPECT_EQ(shown[1].ok, S::btOk());
    ASSERT_TRUE(shown[1].note);
    EXPECT_EQ(shown[1].note->note1Str, F::START_EDIT_TRICK);
    // A cast through a pointer gives null for a body of another type, so the next check covers
    // both a wrong type and an empty record pointer.
    auto* copy = std::any_cast<std::shared_ptr<TrickConfigVo>>(&shown[1].note->note1Obj);
    ASSERT_TRUE(copy && *copy);
    // The answer "91,abcd" is split at the comma into the id 91 and the hash "abcd"; the other
    // fields come from the source.
    EXPECT_EQ((*copy)->id, 91);
    EXPECT_EQ((*copy)->hash, "abcd");
    // The in-game state is not copied: with state 0 the copy no longer counts as being edited
    // inside a game.
    EXPECT_EQ((*copy)->state, 0);
    EXPECT_EQ((*copy)->trickType, 3);
    EXPECT_EQ((*copy)->shotLimit, 2);
    EXPECT_EQ((*copy)->options, source->options);
    EXPECT_EQ((*copy)->trickTitle, "title");
    EXPECT_EQ((*copy)->trickShotTitle, "6,3,3");
    EXPECT_EQ((*copy)->balls.size(), source->balls.size());
    EXPECT_EQ((*copy)->hitVos.size(), 2u);
    // The edited in-game record is untouched.
    EXPECT_EQ(source->id, 70);
    EXPECT_EQ(source->state, SC::TRICK_STATE_IN_GAME_EDIT);

    // Its OK opens the copy in the editor as the player's own: laid out from its stored layout.
    facade.sendNotification(shown[1].note->note1Str, shown[1].note->note1Obj);
    // The copy carries its balls along, so it opens without a fetch.
    EXPECT_EQ(proxy->trickConfigVo(), *copy);
    EXPECT_TRUE(fetched.empty());
}

TEST_F(TrickEditCommandsTest, DuplicationFailures) {
    // Each of these breaks the form of a positive id, a comma and a hash: empty text, no hash
    // part, id 0, a negative id, letters as id, an empty hash, a number instead of text, and no
    // value.
    const RemoteValue answers[] = {
        RemoteValue(std::string("")),      RemoteValue(std::string("91")),
        RemoteValue(std::string("0,abc")), RemoteValue(std::string("-4,abc")),
        RemoteValue(std::string("x,abc")), RemoteValue(std::string("91,")),
        RemoteValue(int32_t(91)),          RemoteValue(),
    };
    for (const RemoteValue& a : answers) {
        inGameTrick();
        // The lists are emptied for each answer, so the counts below belong to this one alone.
        shown.clear();
        errors.clear();
        recorder->names.clear();
        facade.sendNotification(F::DUPL_IN_GAME_TRICK);
        copyResult(a);
        // The two dialogs are the waiting one and the result; the message names the answer that
        // failed.
        ASSERT_EQ(shown.size(), 2u) << remoteValueText(a);
        EXPECT_EQ(shown[1].text, S::sysInfoDuplicatedFail());
        EXPECT_EQ(shown[1].ok, S::btOk());
        // After a failure there is no copy to open, so the OK button leads back to the lobby.
        EXPECT_EQ(shown[1].note->note1Str, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        EXPECT_EQ(recorder->names, (std::vector<std::string>{F::UNSHOW_ALL_DIALOG}));
        // A malformed answer leaves one line in the error log besides the dialog.
        EXPECT_EQ(errors.size(), 1u);
    }
    shown.clear();
    // The trick from the last round is still current in the proxy, so the copy can be asked for
    // again without a new set-up.
    facade.sendNotification(F::DUPL_IN_GAME_TRICK);
    // A failed call has to end in the same dialog as a malformed answer.
    copyFault();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, S::sysInfoDuplicatedFail());

    // More fields after the hash are allowed.
    auto read = DupliInGameTrickCommand::readAnswer(RemoteValue(std::string("5,h,x")));
    // Of "5,h,x" the first two fields are used and the third is ignored.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first, 5);
    EXPECT_EQ(read->second, "h");
}

}  // namespace
