// The trick editor's dialogs opened through their openers: options, quit-editor, publish-finish,
// and the delete confirmation.
#include "DialogEnv.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/AddSyncDatasCommand.h"
#include "billiard/controller/trick/StartDelTrickByIdCommand.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/player/PlayerStore.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/TrickEditDialogs.h"
#include "billiard/view/dialog/TrickQuitEditDialogMediator.h"
#include "common/fui/utils/Gpu2DUtils.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Shared fixture that swaps the dialogs' outward calls for recorders, so a test can read what a
// dialog wrote, logged or announced without a running editor. State lives in the fixture object,
// so each test starts with empty lists.
class TrickEditorDialogs : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        // Start from the app's own services and replace just the ones observed here. The lambdas
        // hold this fixture's pointer, so they may run only while the fixture lives.
        TrickEditDialogs::Services s = TrickEditDialogs::appServices();
        s.option.updateOption = [this](const TrickOptionValues& v) { written.push_back(v); };
        s.option.logError = [this](const std::string& line) { errors.push_back(line); };
        s.finish.openUrl = [] { return std::string("http://127.0.0.1:8080/Pool/open.jsp?t"); };
        s.finish.shareTips = [] { return std::optional<std::string>("Share it with your friends"); };
        // Reads the member at call time, so a test can switch platform after wiring by setting pc.
        s.finish.isPc = [this] { return pc; };
        s.finish.showMyTricks = [this] { ++myTricksOpened; };
        TrickEditDialogs::wire(s);
        // Tests compare the whole seen list with an exact sequence, so adding a name here can
        // change what they must expect.
        notes = probe({F::TRICK_SAVE_CURR_EDIT_AND_QUIT, F::TRICK_QUIT_CURR_EDIT, F::COPY_TRICK_URL,
                       F::TRICK_SHARE_INFO, F::TRICK_GET_BALL_STR, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY,
                       F::ADD_SYNC_DATAS});
    }
    // Uses EXPECT because the ASSERT macros return void and cannot be used in a function that
    // returns a value.
    std::shared_ptr<TrickOptionDialogMediator> openOptions(const std::string& text, int type) {
        DialogUtils::showTrickOption(text, type);
        auto m = TrickOptionDialogMediator::mediator();
        EXPECT_TRUE(m && m->isShow());
        return m;
    }
    // The id is the part that matters to the link: 57 makes it end in "t57", while -1 gives no
    // link at all.
    static std::shared_ptr<TrickServerInfoVo> trick(int32_t id) {
        auto vo = std::make_shared<TrickServerInfoVo>();
        vo->id = id;
        vo->trickType = 3;
        vo->trickTitle = "Three rails";
        return vo;
    }

    // One entry per updateOption call, in call order, so the size also proves how many writes took
    // place.
    std::vector<TrickOptionValues> written;
    std::vector<std::string> errors;
    bool pc = false;
    int myTricksOpened = 0;
    std::shared_ptr<NoteProbe> notes;
};

// Each row opens the dialog on a stored option text and a trick type, then compares the controls
// with the expected values. Missing or zero gb and st both come out as 1, and missing ticks as
// off.
TEST_F(TrickEditorDialogs, TheOptionsDialogOpensOnTheStoredOptionsWhichWinOverThePasses) {
    struct Case {
        const char* text;
        int type;
        int gb, st;
        bool sio, pio, ynm;
        const char* logged;  // the error line's opening, or null
    };
    // The last two rows fail at different stages. Text that is no JSON is logged under setData,
    // while valid JSON with a string for gb is logged under prepareShow. In that last row the sio
    // of 1 is not applied either: the dialog still opens, on plain defaults.
    const Case cases[] = {
        {R"({"gb":3,"st":2,"sio":1,"pio":1,"ynm":1})", 3, 3, 2, true, true, true, nullptr},
        {R"({"sio":0,"pio":1})", 3, 1, 1, false, true, false, nullptr},  // no gb, st: free, any ball
        {R"({"gb":0,"st":0})", 1, 1, 1, false, false, false, nullptr},
        {"not json", 3, 1, 1, false, false, false, "TrickOptionDialogMediator setData"},
        {R"({"gb":"two","sio":1})", 3, 1, 1, false, false, false, "TrickOptionDialogMediator prepareShow"},
    };
    for (const auto& c : cases) {
        // Cleared per row, otherwise the count of exactly one error would include the row before.
        errors.clear();
        auto m = openOptions(c.text, c.type);
        TrickOptionsComp* o = m->view()->options();
        EXPECT_EQ(o->guideType(), c.gb) << c.text;
        EXPECT_EQ(o->shotType(), c.st) << c.text;
        EXPECT_EQ(o->soChkSp()->isSelected(), c.sio) << c.text;
        EXPECT_EQ(o->poChkSp()->isSelected(), c.pio) << c.text;
        EXPECT_EQ(o->ynmChkSp()->isSelected(), c.ynm) << c.text;
        EXPECT_EQ(m->trickType(), c.type);
        if (c.logged) {
            ASSERT_EQ(errors.size(), 1u) << c.text;
            // A reverse search from position 0 can match only at the start, so this is a prefix
            // test and leaves the rest of the message free.
            EXPECT_EQ(errors[0].rfind(c.logged, 0), 0u) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << c.text;
        }
        // Closes without the exit button or back key, the two routes that write the choice. The
        // check after the loop relies on this for all rows.
        send(F::UNSHOW_ALL_DIALOG);
    }
    EXPECT_TRUE(written.empty()) << "closing every dialog at once writes nothing";
}

TEST_F(TrickEditorDialogs, ClosingTheOptionsDialogWritesTheChoiceEvenUnchanged) {
    auto m = openOptions(R"({"gb":2,"st":1,"sio":0,"pio":1,"ynm":0})", 2);
    EXPECT_EQ(m->view()->titleLabel()->text(), S::dialogTitletsOptionTitle());
    m->view()->exitBt()->trigger();
    EXPECT_FALSE(m->isShow());
    ASSERT_EQ(written.size(), 1u);
    // The third value is the pio tick, not sio as in the JSON text: here pio is 1 and the other
    // two ticks are 0.
    EXPECT_EQ(written[0], (TrickOptionValues{2, 1, 1, 0, 0}));

    m = openOptions(R"({"gb":1,"st":3,"sio":1})", 3);
    // Ticked by hand after opening, since the stored text has no pio. A 1 in the written values
    // therefore comes from the control.
    m->view()->options()->poChkSp()->setSelected(true);
    send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
    EXPECT_FALSE(m->isShow());
    ASSERT_EQ(written.size(), 2u);
    // The stored shoot-in-order tick is hidden under yellow first: written as 0.
    EXPECT_EQ(written[1], (TrickOptionValues{1, 3, 1, 0, 0}));
}

TEST_F(TrickEditorDialogs, TheQuitEditorButtonsAskTheEditorAndOnlyCloseCloses) {
    DialogUtils::showQuitEditTrick();
    auto m = TrickQuitEditDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    EXPECT_EQ(m->view()->infoTxt()->text(), S::sysInfoSaveTrick());
    EXPECT_EQ(m->view()->titleLabel()->text(), S::dialogInfoTitle());
    // Both buttons are pressed on the same open dialog, which works because neither closes it. The
    // press order fixes the order expected in the notes.
    m->view()->saveQuitBt()->trigger();
    m->view()->quitBt()->trigger();
    EXPECT_EQ(notes->seen,
              (std::vector<std::string>{F::TRICK_SAVE_CURR_EDIT_AND_QUIT, F::TRICK_QUIT_CURR_EDIT}));
    EXPECT_TRUE(m->isShow()) << "the editor's leaving closes it";
    m->view()->exit1Bt()->trigger();
    EXPECT_FALSE(m->isShow());
    DialogUtils::showQuitEditTrick();
    m->view()->exitBt()->trigger();
    EXPECT_FALSE(m->isShow());
    // Still the two notes from before, so neither way of closing told the editor anything.
    EXPECT_EQ(notes->seen.size(), 2u);
}

TEST_F(TrickEditorDialogs, ThePublishFinishDialogShowsTheLinkAndItsButtonsSendTheRecord) {
    auto vo = trick(57);
    DialogUtils::showTrickPublishSuccessDialog(vo);
    auto m = TrickPublishFinishDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    EXPECT_EQ(m->view()->linkTxt()->text(), "http://127.0.0.1:8080/Pool/open.jsp?t57");
    EXPECT_EQ(m->view()->shareTipsTxt()->text(), "Share it with your friends");
    EXPECT_FALSE(m->view()->exitBt()->visible());
    m->view()->copyBt()->trigger();
    m->view()->shareBt()->trigger();
    m->view()->playBt()->trigger();
    m->view()->returnBt()->trigger();
    EXPECT_EQ(notes->seen,
              (std::vector<std::string>{F::COPY_TRICK_URL, F::TRICK_SHARE_INFO, F::TRICK_GET_BALL_STR,
                                        F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY}));
    // Covers the first three notes, which carry the record. The cast throws unless the body holds
    // exactly this pointer type, and comparing pointers proves that the same object was passed on,
    // not a copy.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::any_cast<std::shared_ptr<TrickServerInfoVo>>(notes->bodies[i]), vo) << notes->seen[i];
    EXPECT_EQ(myTricksOpened, 1);

    // A plain record is shown as well.
    send(F::UNSHOW_ALL_DIALOG);
    // The temporary record is gone when this statement ends, so the link read next must not depend
    // on it.
    DialogUtils::showTrickPublishSuccessDialog(*trick(58));
    EXPECT_EQ(m->linkText(), "http://127.0.0.1:8080/Pool/open.jsp?t58");
}

TEST_F(TrickEditorDialogs, ThePublishFinishCopyNeedsALinkAndOnThePcTheNativeClick) {
    DialogUtils::showTrickPublishSuccessDialog(trick(-1));
    auto m = TrickPublishFinishDialogMediator::mediator();
    EXPECT_TRUE(m->linkText().empty());
    m->view()->copyBt()->trigger();
    // Called directly as well, so the empty link is shown to stop both routes, the button and the
    // handler.
    m->onCopy();
    EXPECT_EQ(notes->countOf(F::COPY_TRICK_URL), 0u);
    send(F::UNSHOW_ALL_DIALOG);

    pc = true;
    DialogUtils::showTrickPublishSuccessDialog(trick(9));
    m->view()->copyBt()->trigger();
    EXPECT_EQ(notes->countOf(F::COPY_TRICK_URL), 0u) << "the PC copies inside the native click";
    // Stands in for the native click, the one route that sends the note when pc is true.
    m->onCopy();
    EXPECT_EQ(notes->countOf(F::COPY_TRICK_URL), 1u);
}

TEST_F(TrickEditorDialogs, ThePublishFinishDialogKeepsOneNativeClickCheckWhileShownAndNoneWhenClosed) {
    EXPECT_EQ(common::Gpu2DUtils::registered(), 0u);
    // The second round shows that reopening registers again and that closing really removed the
    // first check; a leftover would make the count 2.
    for (int round = 0; round < 2; ++round) {
        DialogUtils::showTrickPublishSuccessDialog(trick(5));
        EXPECT_EQ(common::Gpu2DUtils::registered(), 1u) << round;
        send(F::KEY_DOWN_ANDROID_BACK, std::make_shared<BackKeyEvent>());
        EXPECT_FALSE(TrickPublishFinishDialogMediator::mediator()->isShow());
        EXPECT_EQ(common::Gpu2DUtils::registered(), 0u) << round;
    }
}

// Adds the command that answers a delete request, so a test starts from the same note a caller
// would send.
class TrickDeletion : public TrickEditorDialogs {
  protected:
    void SetUp() override {
        TrickEditorDialogs::SetUp();
        facade().registerCommand<StartDelTrickByIdCommand>(F::TRICK_START_DEL_MY_BY_ID);
    }
};

TEST_F(TrickDeletion, ATrickNeverStoredOnTheServerIsNotAskedAbout) {
    for (int id : {0, -1}) {
        send(F::TRICK_START_DEL_MY_BY_ID, id);
        auto info = SystemInfoDialogMedaitor::mediator();
        EXPECT_FALSE(info && info->isShow()) << id;
    }
    send(F::TRICK_START_DEL_MY_BY_ID, std::string("42"));  // not an id
    // Stricter than the check in the loop: no mediator exists at all, so none of the three
    // requests got as far as creating the dialog.
    EXPECT_FALSE(SystemInfoDialogMedaitor::mediator());
}

TEST_F(TrickDeletion, NoOnlyClosesAndYesQueuesTheDeleteRecord) {
    send(F::TRICK_START_DEL_MY_BY_ID, 42);
    auto info = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(info && info->isShow());
    EXPECT_EQ(info->shownText(), S::delTrickInfo());
    EXPECT_TRUE(info->view()->exitBt()->visible());
    EXPECT_EQ(info->view()->okBt()->label(), S::btYes());
    EXPECT_EQ(info->view()->exit1Bt()->label(), S::btNo());
    info->view()->exit1Bt()->trigger();
    EXPECT_FALSE(info->isShow());
    EXPECT_EQ(notes->countOf(F::ADD_SYNC_DATAS), 0u);

    send(F::TRICK_START_DEL_MY_BY_ID, 42);
    // Calls the confirm handler directly. The mediator fetched before the first closing is used
    // again for the reopened dialog.
    info->onOkClick();
    EXPECT_FALSE(info->isShow());
    ASSERT_EQ(notes->countOf(F::ADD_SYNC_DATAS), 1u);
    // Casting to a const reference avoids a copy, so the list stays valid only as long as the
    // probe keeps this body.
    const auto& list = std::any_cast<const std::vector<SyncDatasVoPtr>&>(notes->bodies.back());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->dataType, 511);
    EXPECT_EQ(list[0]->datas, RemoteValue(int32_t(42)));
    EXPECT_FALSE(list[0]->hasHash()) << "the queue gives it its hash";
}

TEST_F(TrickDeletion, TheQueueMarksTheTrickDeletedReturnsToTheLobbyAndOpensMyTricks) {
    std::vector<int32_t> deleted;
    int shownMyTricks = 0;
    PlayerEnv env;
    env.addDelTrickId = [&](int32_t id) { deleted.push_back(id); };
    env.showMyTrichshotDialog = [&] { ++shownMyTricks; };
    env.logError = [](const std::string&) {};  // no lobby server to post to
    auto player = std::make_shared<PlayerProxy>(std::make_shared<MemoryPlayerStore>(), env);
    facade().registerProxy(player);
    // With this command in place the queue note is processed, not just recorded, so confirming
    // runs through to the proxy and its callbacks.
    facade().registerCommand<AddSyncDatasCommand>(F::ADD_SYNC_DATAS);

    send(F::TRICK_START_DEL_MY_BY_ID, 77);
    SystemInfoDialogMedaitor::mediator()->onOkClick();
    EXPECT_EQ(deleted, std::vector<int32_t>{77});
    EXPECT_EQ(notes->countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
    EXPECT_EQ(shownMyTricks, 1);
    bool stored = false;
    // Searches the whole store, so other records do not matter. The hash, absent when the dialog
    // sent the record, must be present once it is queued.
    for (const auto& r : player->storedSyncDatas()) stored = stored || (r->dataType == 511 && r->hasHash());
    EXPECT_TRUE(stored);
    // The proxy's callbacks refer to this test's local variables, so it is taken out of the facade
    // while they still exist.
    facade().removeProxy(PlayerProxy::NAME);
}

}  // namespace
