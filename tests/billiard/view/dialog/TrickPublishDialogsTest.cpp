// The create-trick dialog and the publish dialog with its answers, opened through their openers on
// a stand-in edited trick.
#include <nlohmann/json.hpp>

#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/model/data/client/TrickConfigVo.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "billiard/view/dialog/TrickEditDialogs.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Runs the create and publish dialogs against one edited trick held by the fixture. The dialogs
// get that same object through editedTrick, so an id, hash or price tier they write shows up in
// trick. Outgoing records land in queued, notifications in notes, and a server answer is played by
// sending SYNC_DATAS_SUCCESS with a record made by answer.
class TrickPublishing : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        trick = std::make_shared<TrickConfigVo>();
        // An id of -1 marks a trick the server has not stored yet; tests that need a stored one
        // overwrite it.
        trick->id = -1;
        trick->trickType = 3;
        trick->trickTitle = "Three rails";
        trick->shotLimit = 2;
        trick->options = R"({"gb":1,"pio":1,"sio":0,"st":1,"ynm":0})";
        trick->hash = "0123456789abcdef0123456789abcdef";
        // Starts from the application's own services and replaces the members below, so the
        // replacements have to be in place before wire is called.
        services = TrickEditDialogs::appServices();
        services.start.finishTips = [] { return std::string("First finish: 50 coins"); };
        // A fixed clock and random number make the hash of a new trick predictable: its options
        // text, then "4321", then "0.25".
        services.start.msClock = [] { return int64_t(4321); };
        services.start.random = [] { return 0.25; };
        auto& p = services.publish;
        p.editedTrick = [this] { return trick; };
        p.inTesting = [this] { return testing; };
        // The dialog writes the test flag back through this closure, which lets a test see that it
        // was cleared.
        p.setInTesting = [this](bool v) { testing = v; };
        p.ballsStr = [](const TrickConfigVo&) { return std::string("BALLS"); };
        p.testShotsStr = [] { return std::string("SHOTS"); };
        p.addSyncDatas = [this](std::vector<SyncDatasVoPtr> list) {
            queued.insert(queued.end(), list.begin(), list.end());
        };
        p.clearPrePublish = [this] { ++prePublishCleared; };
        // Publishing mixes this clock value into the new hash; it differs from the create dialog's
        // 4321, so the two cannot be confused.
        p.msClock = [] { return int64_t(1234); };
        p.self = [] { return std::make_pair(std::string("100123"), std::string("Alice")); };
        // Reads the fixture's list on each call, so a test can change the prices between two
        // openings.
        p.prices = [this] { return prices; };
        p.prePublishTips = [] { return std::optional<std::string>("An editor looks at every trick."); };
        p.prePublishAwardTips = [] { return std::optional<std::string>("10 diamonds when it is taken."); };
        p.showFinish = [this](std::shared_ptr<TrickServerInfoVo> vo) { finished.push_back(vo); };
        p.showMyTricks = [this] { ++myTricksOpened; };
        p.logError = [this](const std::string& line) { errors.push_back(line); };
        TrickEditDialogs::wire(services);
        notes =
            probe({F::START_EDIT_TRICK, F::SHOW_TOP_TIPS, F::CHANGE_SCENE, F::SYNC_DATAS_FAULT,
                   F::TRICK_START_TEST, F::TRICK_START_REEDIT, F::TRICK_START_EDIT_TEST,
                   F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::DUPL_IN_GAME_TRICK, F::TRICK_START_DEL_MY_BY_ID});
    }
    void TearDown() override { DialogEnv::TearDown(); }

    // Uses EXPECT because the fatal ASSERT macros work only in functions that return void.
    std::shared_ptr<TrickStartEditDialogMediator> openCreate() {
        DialogUtils::showStartEditTrickshotDialog();
        auto m = TrickStartEditDialogMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return m;
    }
    std::shared_ptr<TrickPublishDialogMediator> openPublish() {
        DialogUtils::showPublishTrickshot();
        auto m = TrickPublishDialogMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return m;
    }
    // Publishes at a price tier 1..4 and gives the queued record.
    SyncDatasVoPtr publish(TrickPublishDialogMediator& m, int tier) {
        // Tiers count from 1 and radio indexes from 0, so tier 3 selects index 2. The record is
        // taken from the back of the queue because earlier cases of the same test leave theirs in
        // it.
        m.view()->priceGroup().setSelectedIndex(tier - 1);
        m.view()->publishBt()->trigger();
        EXPECT_FALSE(queued.empty());
        return queued.empty() ? nullptr : queued.back();
    }
    // Builds what the server sends back: the type and hash say which queued record it answers, and
    // datas holds the result.
    static SyncDatasVoPtr answer(int32_t type, const std::string& hash, RemoteValue datas) {
        auto s = std::make_shared<SyncDatasVo>();
        s->dataType = type;
        s->setHash(hash);
        s->datas = std::move(datas);
        return s;
    }
    // The probe's seen and bodies run in parallel, so the body at the index of a top-tips name
    // belongs to that notification.
    std::vector<std::string> tips() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < notes->seen.size(); ++i)
            if (notes->seen[i] == F::SHOW_TOP_TIPS)
                out.push_back(std::any_cast<TopTipsVo>(notes->bodies[i]).tipsTxt);
        return out;
    }

    std::shared_ptr<TrickConfigVo> trick;
    TrickEditDialogs::Services services;
    bool testing = true;
    // One price for each of the four tiers; with fewer the publish dialog is not built.
    std::vector<int32_t> prices = {100, 200, 500, 1000};
    std::vector<SyncDatasVoPtr> queued;
    int prePublishCleared = 0, myTricksOpened = 0;
    std::vector<std::shared_ptr<TrickServerInfoVo>> finished;
    std::vector<std::string> errors;
    std::shared_ptr<NoteProbe> notes;
};

// Pressing create without touching anything must give type 1 with one shot, no balls, id -1 and
// state 0.
TEST_F(TrickPublishing, CreatingWithTheDefaultsGivesANewOneBallTrick) {
    auto m = openCreate();
    UdTrickStartEdit* v = m->view();
    EXPECT_EQ(v->titleLabel()->text(), S::trickStartEditTitle());
    EXPECT_EQ(v->tipsTxt()->text(), S::trickFinishTips0() + "\nFirst finish: 50 coins");
    EXPECT_EQ(v->typeGroup().selectedIndex(), 0);
    EXPECT_FALSE(v->options()->soChkSp()->visible());
    EXPECT_FALSE(v->options()->poChkSp()->visible());
    v->createBt()->trigger();
    EXPECT_FALSE(m->isShow());
    ASSERT_EQ(notes->countOf(F::START_EDIT_TRICK), 1u);
    auto vo = std::any_cast<std::shared_ptr<TrickConfigVo>>(notes->bodies[0]);
    ASSERT_TRUE(vo);
    EXPECT_EQ(vo->trickType, 1);
    EXPECT_EQ(vo->shotLimit, 1);
    EXPECT_TRUE(vo->balls.empty());
    EXPECT_EQ(vo->id, -1);
    EXPECT_EQ(vo->state, 0);
    // Compared as parsed JSON so that the order of the keys does not matter, whereas the hash
    // below is taken over the exact text.
    EXPECT_EQ(nlohmann::json::parse(vo->options),
              nlohmann::json::parse(R"({"gb":1,"st":1,"pio":0,"sio":0,"ynm":0})"));
    EXPECT_EQ(vo->hash, Md5::hex(vo->options + "4321" + "0.25"));
    EXPECT_EQ(vo->hash.size(), 32u);
}

// Changes every kind of setting, leaves the dialog once by create and once by exit, and expects
// the next opening to show the defaults both times the settings were left behind.
TEST_F(TrickPublishing, TheCreateDialogAlwaysReopensAtItsDefaults) {
    auto m = openCreate();
    UdTrickStartEdit* v = m->view();
    // Index 2 is trick type 3, the type that shows every option check.
    v->typeGroup().setSelectedIndex(2);
    TrickOptionsComp* o = v->options();
    EXPECT_TRUE(o->soChkSp()->visible()) << "the type radio runs the type pass";
    o->setGuideType(3);
    o->setShotType(2);
    o->setChecks(true, true, true);
    v->createBt()->trigger();
    auto made = std::any_cast<std::shared_ptr<TrickConfigVo>>(notes->bodies.back());
    EXPECT_EQ(made->trickType, 3);
    EXPECT_EQ(nlohmann::json::parse(made->options),
              nlohmann::json::parse(R"({"gb":3,"st":2,"pio":1,"sio":1,"ynm":1})"));

    // The dialog has closed with the create, but its view is still there and keeps what is set on
    // it. These values must not survive the next opening.
    v->typeGroup().setSelectedIndex(2);
    o->setChecks(true, true, true);
    v->exit1Bt()->trigger();  // exit: no record
    EXPECT_EQ(notes->countOf(F::START_EDIT_TRICK), 1u);
    // The view pointer taken from the first opening is used again below, so reopening resets the
    // same view and does not build another.
    m = openCreate();
    EXPECT_EQ(v->typeGroup().selectedIndex(), 0);
    EXPECT_EQ(o->guideType(), 1);
    EXPECT_EQ(o->shotType(), 1);
    EXPECT_EQ(o->getOptionObj(), (TrickOptionValues{1, 1, 0, 0, 0}));
    EXPECT_FALSE(o->ynmChkSp()->isSelected());
    EXPECT_FALSE(o->soChkSp()->visible());
    // The back key leaves like the exit button: the dialog closes and the count of created tricks
    // stays at one.
    send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
    EXPECT_FALSE(m->isShow());
    EXPECT_EQ(notes->countOf(F::START_EDIT_TRICK), 1u);
}

// Follows one publication from the opening to the server's answer: the record is queued, the scene
// changes, and the dialog waits until an answer fits its record. For type 503 the answer's number
// is the id the trick receives.
TEST_F(TrickPublishing, PublishingANeverStoredTrickSends503WithIdMinusOneAndTheAcceptedIdBecomesItsOwn) {
    auto m = openPublish();
    UdTrickPublish* v = m->view();
    EXPECT_EQ(v->titleTxt()->text(), "Three rails");
    EXPECT_EQ(v->priceGroup().selectedIndex(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v->priceRadio(i)->label(), "      " + std::to_string(prices[i]));
    EXPECT_EQ(v->rulesTxt()->text(), "An editor looks at every trick.\n10 diamonds when it is taken.\n");
    EXPECT_FALSE(v->duplBt()->visible());
    EXPECT_EQ(v->reeditBt()->label(), S::btReedit());
    EXPECT_EQ(v->replayBt()->label(), S::btReplay());
    // Copied before publishing, because publishing overwrites the trick's hash with the one the
    // record carries.
    const std::string oldHash = trick->hash;

    auto record = publish(*m, 3);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->dataType, 503);
    // The new hash is the MD5 of the old hash followed by the clock text "1234".
    EXPECT_EQ(record->hash(), Md5::hex(oldHash + "1234"));
    EXPECT_EQ(trick->hash, record->hash());
    EXPECT_EQ(trick->reviewType, 3);
    auto detail = RegServerClass::read<TrickServerDetailVo>(record->datas);
    ASSERT_TRUE(detail);
    // The record still carries -1, as the id is not known until the answer arrives.
    EXPECT_EQ(detail->id, -1);
    EXPECT_EQ(detail->trickType, 3);
    EXPECT_EQ(detail->trickTitle, "Three rails");
    EXPECT_EQ(detail->shotLimit, 2);
    EXPECT_EQ(detail->reviewType, 3);
    EXPECT_EQ(detail->options, trick->options);
    EXPECT_EQ(detail->ballsStr, "BALLS");
    EXPECT_EQ(detail->shotsStr, "SHOTS");
    EXPECT_EQ(prePublishCleared, 1);
    ASSERT_EQ(notes->countOf(F::CHANGE_SCENE), 1u);
    EXPECT_TRUE(m->isShow()) << "it waits above the lobby";
    m->view()->publishBt()->trigger();
    EXPECT_EQ(queued.size(), 1u) << "a second tap while it waits publishes nothing";

    // An answer to an earlier post leaves it waiting, without a notice.
    send(F::SYNC_DATAS_SUCCESS, std::vector<SyncDatasVoPtr>{answer(503, "another", RemoteValue(int32_t(9))),
                                                            answer(121, record->hash(), RemoteValue())});
    // Neither answer fits: the first has type 503 with another hash, the second has the right hash
    // with type 121. Type and hash must both match before the dialog reacts.
    EXPECT_TRUE(m->isShow());
    EXPECT_TRUE(tips().empty());
    EXPECT_EQ(trick->id, -1);

    // Now both match, so the trick takes 57 as its id, the dialog closes and the finish view gets
    // a record with the trick's data and the player's own id and name.
    send(F::SYNC_DATAS_SUCCESS,
         std::vector<SyncDatasVoPtr>{answer(503, record->hash(), RemoteValue(int32_t(57)))});
    EXPECT_FALSE(m->isShow());
    EXPECT_EQ(trick->id, 57);
    EXPECT_EQ(tips(), std::vector<std::string>{S::topTipsTrickPublishSuccess()});
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]->id, 57);
    EXPECT_EQ(finished[0]->reviewType, 3);
    EXPECT_EQ(finished[0]->trickType, 3);
    EXPECT_EQ(finished[0]->trickTitle, "Three rails");
    EXPECT_EQ(finished[0]->userId, "100123");
    EXPECT_EQ(finished[0]->username, "Alice");
    // Once answered, no hash is left to wait for.
    EXPECT_TRUE(m->pendingHash().empty());
}

// A trick in state 100 already has its id, so the record is of type 522 and holds just the text
// "42,3", the id and the price tier. The opening itself shows a tip and changes the button labels.
TEST_F(TrickPublishing, AnInGameTrickIsPublishedBy522WithItsIdAndPriceTier) {
    trick->id = 42;
    trick->state = 100;
    auto m = openPublish();
    EXPECT_TRUE(m->isInGameTrick());
    EXPECT_TRUE(m->view()->duplBt()->visible());
    EXPECT_EQ(m->view()->reeditBt()->label(), S::btReWatch());
    EXPECT_EQ(m->view()->replayBt()->label(), S::btReturn());
    EXPECT_EQ(tips(), std::vector<std::string>{S::topTipsDuplInGameTrick()});
    auto record = publish(*m, 3);
    EXPECT_EQ(record->dataType, 522);
    EXPECT_EQ(record->datasText(), "42,3");
    send(F::SYNC_DATAS_SUCCESS,
         std::vector<SyncDatasVoPtr>{answer(522, record->hash(), RemoteValue(int32_t(1)))});
    EXPECT_FALSE(m->isShow());
    ASSERT_EQ(finished.size(), 1u);
    // The id comes from the trick and not from the answer, whose 1 only says that the request was
    // accepted.
    EXPECT_EQ(finished[0]->id, 42);
}

// Any answer that gives no usable id must close the dialog with the failure tip and leave the
// trick's id alone. Integers of 0 or below are plain refusals and are not logged; a text such as
// "57x" or the fraction 2.5 is logged once. A 522 for a trick with id -1 fails even when answered
// 1.
TEST_F(TrickPublishing, ARefusalShowsTheServerFailureWithoutBroadcastingAFault) {
    struct Case {
        const char* what;
        int32_t id, state, type;
        RemoteValue datas;
        bool logged;
    };
    const Case cases[] = {
        {"503 answered 0", -1, 0, 503, RemoteValue(int32_t(0)), false},
        {"503 answered below 0", 7, 0, 503, RemoteValue(int32_t(-3)), false},
        {"503 answered with a text", -1, 0, 503, RemoteValue(std::string("57x")), true},
        {"503 answered with a fraction", -1, 0, 503, RemoteValue(2.5), true},
        {"522 answered 0", 42, 100, 522, RemoteValue(int32_t(0)), false},
        {"522 of a trick without id", -1, 100, 522, RemoteValue(int32_t(1)), false},
    };
    for (const auto& c : cases) {
        trick->id = c.id;
        trick->state = c.state;
        errors.clear();
        auto m = openPublish();
        // Cleared after the opening, since opening an in-game trick shows a tip of its own that
        // would be counted with the failure tip.
        notes->seen.clear();
        notes->bodies.clear();
        auto record = publish(*m, 2);
        EXPECT_EQ(record->dataType, c.type) << c.what;
        send(F::SYNC_DATAS_SUCCESS, std::vector<SyncDatasVoPtr>{answer(c.type, record->hash(), c.datas)});
        EXPECT_FALSE(m->isShow()) << c.what;
        EXPECT_EQ(tips(), std::vector<std::string>{S::serverFailTips()}) << c.what;
        EXPECT_EQ(notes->countOf(F::SYNC_DATAS_FAULT), 0u) << c.what;
        EXPECT_EQ(trick->id, c.id) << c.what;
        EXPECT_EQ(errors.size(), c.logged ? 1u : 0u) << c.what;
        EXPECT_TRUE(finished.empty()) << c.what;
    }
}

// The failed post closes the dialog, yet the record's later answer still sets the id to 88. No
// finish view or second tip follows, because no dialog is waiting any more.
TEST_F(TrickPublishing, AnAcceptanceAfterAFailedPostStillGivesTheTrickItsId) {
    auto m = openPublish();
    auto record = publish(*m, 1);
    send(F::SYNC_DATAS_FAULT);
    EXPECT_FALSE(m->isShow());
    EXPECT_EQ(tips(), std::vector<std::string>{S::topTipsTrickPublishNeedInternet()});
    // The record stays queued; a later post brings its answer.
    send(F::SYNC_DATAS_SUCCESS,
         std::vector<SyncDatasVoPtr>{answer(503, record->hash(), RemoteValue(int32_t(88)))});
    EXPECT_EQ(trick->id, 88);
    EXPECT_TRUE(finished.empty()) << "no dialog reacts to it";
    EXPECT_EQ(tips().size(), 1u);
    // Answered once: a repeat changes nothing.
    send(F::SYNC_DATAS_SUCCESS,
         std::vector<SyncDatasVoPtr>{answer(503, record->hash(), RemoteValue(int32_t(99)))});
    EXPECT_EQ(trick->id, 88);
}

// Three prices cannot fill four tiers, so the opening logs the count and leaves no mediator
// behind. With a fourth price added, the next opening succeeds, which shows that the failed one
// blocks nothing.
TEST_F(TrickPublishing, FewerThanFourPricesBuildNoDialogAndALaterOpeningStillWorks) {
    prices = {100, 200, 500};
    DialogUtils::showPublishTrickshot();
    EXPECT_FALSE(TrickPublishDialogMediator::mediator());
    EXPECT_TRUE(logged("showPublishTrickshot")) << billiard::DebugMediator::debugTxt();
    EXPECT_TRUE(logged("3 solution prices"));
    prices.push_back(2000);
    auto m = openPublish();
    EXPECT_EQ(m->view()->priceRadio(3)->label(), "      2000");
}

// Re-edit and replay depend on the trick's state and, for an own trick, on the test flag: outside
// a test they close the dialog without sending any of the probed notifications. Duplicate and
// delete send theirs and leave the dialog open.
TEST_F(TrickPublishing, TheOtherButtonsOfAnOwnAndAnInGameTrick) {
    struct Case {
        const char* what;
        int32_t state;
        bool testing;
        const char* button;
        std::vector<std::string> sent;
        bool stillShown;
    };
    const Case cases[] = {
        {"own re-edit in a test", 0, true, "reedit", {F::TRICK_START_REEDIT}, false},
        {"own re-edit outside a test", 0, false, "reedit", {}, false},
        {"own replay in a test", 0, true, "replay", {F::TRICK_START_EDIT_TEST}, false},
        {"own replay outside a test", 0, false, "replay", {}, false},
        {"in-game re-watch", 100, true, "reedit", {F::TRICK_START_TEST}, false},
        {"in-game return", 100, true, "replay", {F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY}, false},
        {"in-game duplicate", 100, true, "dupl", {F::DUPL_IN_GAME_TRICK}, true},
        {"delete", 0, true, "del", {F::TRICK_START_DEL_MY_BY_ID}, true},
    };
    for (const auto& c : cases) {
        trick->id = 31;
        trick->state = c.state;
        // Set anew in each round, because the first case clears the flag.
        testing = c.testing;
        auto m = openPublish();
        // Drops the tip shown on opening an in-game trick, so seen holds just what the button
        // caused.
        notes->seen.clear();
        notes->bodies.clear();
        UdTrickPublish* v = m->view();
        const std::string b = c.button;
        (b == "reedit"   ? v->reeditBt()
         : b == "replay" ? v->replayBt()
         : b == "dupl"   ? v->duplBt()
                         : v->delBt())
            ->trigger();
        EXPECT_EQ(notes->seen, c.sent) << c.what;
        EXPECT_EQ(m->isShow(), c.stillShown) << c.what;
        if (b == "del") {
            // Delete carries the trick's id as a plain int.
            EXPECT_EQ(std::any_cast<int>(notes->bodies[0]), 31);
        }
        if (std::string(c.what) == "own re-edit in a test") {
            EXPECT_FALSE(testing) << "the test flag is cleared";
        }
        // Closes what duplicate and delete leave open, so the next round begins with a fresh
        // opening.
        send(F::UNSHOW_ALL_DIALOG);
    }
    // Counted over the whole table: the list of the player's own tricks opens exactly once, and
    // none of these buttons queues a record.
    EXPECT_EQ(myTricksOpened, 1);
    EXPECT_TRUE(queued.empty());
}

}  // namespace
