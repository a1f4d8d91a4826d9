// The trick editor's dialogs drawn offscreen on the PC and phone screens in both languages: options,
// create-trick, options, publish, quit-editor, publish-finish and the delete confirmation; pixels
// of what they show are checked.
#include <gtest/gtest.h>

#include "DialogScreensEnv.h"
#include "billiard/controller/trick/StartDelTrickByIdCommand.h"
#include "billiard/model/data/client/TrickConfigVo.h"
#include "billiard/view/dialog/TrickEditDialogs.h"
#include "billiard/view/dialog/TrickQuitEditDialogMediator.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// Opens the trick editor's dialogs one at a time and checks that their texts, choices and buttons
// are really drawn. SetUp takes the application's services, replaces selected calls with fixed
// answers and wires the result, so prices, tips and the link do not depend on a server. The
// publish dialog reads its trick from the shared record of the fixture, while the options and
// publish-finish dialogs get their data as arguments. Each test opens one dialog, requires its
// mediator to be showing, captures the screen once and measures colours and ink inside the boxes
// of the controls.
class TrickEditScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        // The base may have skipped the test, and that alone does not stop this function.
        if (IsSkipped()) return;
        // Starts from the application's own services, so a call that is not replaced below keeps
        // its normal behaviour.
        TrickEditDialogs::Services s = TrickEditDialogs::appServices();
        // Accepts the changed options and drops them, since the tests look only at how the dialog
        // is drawn.
        s.option.updateOption = [](const TrickOptionValues&) {};
        s.option.logError = [this](const std::string& line) { traces.push_back(line); };
        s.finish.openUrl = [] { return std::string("http://127.0.0.1:8080/Pool/open.jsp?t"); };
        s.finish.shareTips = [] { return std::optional<std::string>(S::trickFinishTips0()); };
        // The parameter is read when the dialog asks, so the answer follows the screen of the
        // running test.
        s.finish.isPc = [] { return GetParam().pad; };
        s.finish.showMyTricks = [] {};
        s.start.finishTips = [] { return std::string("1st: +50 | 2nd: +30 | 3rd: +10"); };
        trick = std::make_shared<TrickConfigVo>();
        trick->id = 12;
        trick->trickType = 3;
        trick->trickTitle = "Three rails";
        // A raw string keeps the quotes of the JSON text readable without escapes.
        trick->options = R"({"gb":1,"pio":1,"sio":0,"st":1,"ynm":0})";
        // Captures the fixture and not the record, so the dialog gets whatever trick holds at the
        // time of the call.
        s.publish.editedTrick = [this] { return trick; };
        // Four entries, one for each price radio the publish test walks through.
        s.publish.prices = [] { return std::vector<int32_t>{100, 200, 500, 1000}; };
        s.publish.prePublishTips = [] { return std::optional<std::string>(S::trickFinishTips0()); };
        s.publish.prePublishAwardTips = [] { return std::optional<std::string>("+10"); };
        s.publish.logError = [this](const std::string& line) { traces.push_back(line); };
        // Comes after the replacements above, so the dialogs are wired with the complete set.
        TrickEditDialogs::wire(s);
    }
    void TearDown() override { DialogScreensEnv::TearDown(); }
    // Checks each button twice: more than six colours show that its plate was drawn, and more than
    // fifteen ink pixels show that a label stands on it. The number in a failure message counts
    // from 1 in the order of the list.
    void expectButtons(const platform::PixelImage& img,
                       std::initializer_list<platform::DisplayObject*> buttons) {
        int i = 0;
        for (auto* b : buttons) {
            ++i;
            // A null button ends only this helper. The buttons after it stay unchecked and the
            // calling test goes on, already marked as failed.
            ASSERT_NE(b, nullptr);
            EXPECT_GT(colourCount(img, box(*b)), 6u) << "button " << i;
            EXPECT_GT(inkPixels(img, box(*b)), 15) << "button label " << i;
        }
    }
    std::shared_ptr<TrickConfigVo> trick;
};

TEST_P(TrickEditScreens, CreateTrickAtItsDefaults) {
    backdrop(false);
    DialogUtils::showStartEditTrickshotDialog();
    auto m = TrickStartEditDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    const auto img = capture("dialog_trick_create");
    ASSERT_FALSE(img.empty());
    UdTrickStartEdit* v = m->view();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 30, "title");
    expectText(img, v->typeTitleTxt(), 20, "type caption");
    // The three trick types are checked one by one, so a failure names the radio whose label is
    // missing.
    for (int i = 0; i < 3; ++i) EXPECT_GT(inkPixels(img, box(*v->typeRadio(i))), 20) << "type " << i;
    expectText(img, v->options()->shotOptTxt(), 20, "shot rule caption");
    EXPECT_GT(inkPixels(img, box(*v->options()->ynmChkSp())), 20);
    // This text comes from the finishTips stub, so it is the same whatever awards the application
    // would give.
    expectText(img, v->tipsTxt(), 40, "finish awards");
    expectButtons(img, {v->createBt(), v->exit1Bt()});
}

TEST_P(TrickEditScreens, PublishWithFourPrices) {
    backdrop(false);
    // Takes no trick as argument; the dialog asks the editedTrick service, which returns the
    // record made in SetUp.
    DialogUtils::showPublishTrickshot();
    auto m = TrickPublishDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    const auto img = capture("dialog_trick_publish");
    ASSERT_FALSE(img.empty());
    UdTrickPublish* v = m->view();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleTxt(), 30, "trick title");
    expectText(img, v->priceCaptionTxt(), 20, "price caption");
    // Each price needs both its number and its coin picture. A radio without a price would leave
    // its number blank and fail the ink check.
    for (int i = 0; i < UdTrickPublish::PRICE_COUNT; ++i) {
        EXPECT_GT(inkPixels(img, box(*v->priceRadio(i))), 20) << "price " << i;
        EXPECT_GT(colourCount(img, box(*v->priceCoin(i))), 4u) << "coin " << i;
    }
    expectText(img, v->rulesTxt(), 40, "rules");
    expectButtons(img, {v->publishBt(), v->reeditBt(), v->replayBt(), v->delBt()});
    // This button belongs to another state of the dialog and must not show beside the four above.
    EXPECT_FALSE(v->duplBt()->visible());
}

TEST_P(TrickEditScreens, OptionsOfANumberedBallsTrick) {
    backdrop(true);
    // The options are passed in directly, so this dialog shows these values and not those of the
    // fixture's record.
    DialogUtils::showTrickOption(R"({"gb":3,"st":1,"sio":1,"pio":0,"ynm":1})", 3);
    auto m = TrickOptionDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    const auto img = capture("dialog_trick_options");
    ASSERT_FALSE(img.empty());
    UdTrickOption* v = m->view();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 30, "title");
    TrickOptionsComp* o = v->options();
    expectText(img, o->shotOptTxt(), 20, "shot rule caption");
    expectText(img, o->guideOptTxt(), 15, "cue ball caption");
    // The controls have different types, and a braced list in a range loop needs a single one,
    // hence the casts to their common base.
    for (auto* c : {static_cast<platform::DisplayObject*>(o->sbanySp()),
                    static_cast<platform::DisplayObject*>(o->sbyellowSp()),
                    static_cast<platform::DisplayObject*>(o->soChkSp()),
                    static_cast<platform::DisplayObject*>(o->ynmChkSp()),
                    static_cast<platform::DisplayObject*>(o->gblakSp())})
        EXPECT_GT(inkPixels(img, box(*c)), 20);
}

TEST_P(TrickEditScreens, QuitEditor) {
    backdrop(true);
    DialogUtils::showQuitEditTrick();
    auto m = TrickQuitEditDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    const auto img = capture("dialog_trick_quit_editor");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*m->view()));
    expectText(img, m->view()->infoTxt(), 40, "question");
    // All three ways out of the question have to be drawn: save and quit, quit, and the close
    // button.
    expectButtons(img, {m->view()->saveQuitBt(), m->view()->quitBt(), m->view()->exit1Bt()});
}

TEST_P(TrickEditScreens, PublishFinishWithTheTricksLink) {
    backdrop(false);
    // Only the id and the title are filled in. The address comes from the openUrl stub.
    auto vo = std::make_shared<TrickServerInfoVo>();
    vo->id = 57;
    vo->trickTitle = "Three rails";
    DialogUtils::showTrickPublishSuccessDialog(vo);
    auto m = TrickPublishFinishDialogMediator::mediator();
    ASSERT_TRUE(m && m->isShow());
    const auto img = capture("dialog_trick_publish_finish");
    ASSERT_FALSE(img.empty());
    UdTrickPublishFinish* v = m->view();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->shareTipsTxt(), 40, "share hint");
    // An address is a long line of text, so it has to leave more ink than a caption does.
    expectText(img, v->linkTxt(), 60, "link");
    expectButtons(img, {v->copyBt(), v->shareBt(), v->playBt(), v->returnBt()});
}

TEST_P(TrickEditScreens, DeleteConfirmation) {
    backdrop(false);
    // The confirmation is opened by the command and not by a direct call, so the command has to be
    // registered before the notification is sent.
    F::getInstance().registerCommand<StartDelTrickByIdCommand>(F::TRICK_START_DEL_MY_BY_ID);
    // 42 is the id of the trick to delete. The test stops at the question and never presses OK, so
    // no deletion is confirmed.
    F::getInstance().sendNotification(F::TRICK_START_DEL_MY_BY_ID, 42);
    auto m = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(m && m->isShow());
    const auto img = capture("dialog_trick_delete");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*m->view()));
    expectButtons(img, {m->view()->okBt(), m->view()->exit1Bt()});
}

// The four screen and language pairs are written out, so each gets its own test name and can be
// run alone.
INSTANTIATE_TEST_SUITE_P(Screens, TrickEditScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // The pad flag gives the first part and the language the second: a PC
                             // shot in zh-CN ends up as Pc_zh_CN, because a hyphen is not allowed
                             // in a test name.
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
