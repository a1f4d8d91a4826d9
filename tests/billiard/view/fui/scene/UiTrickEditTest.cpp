// The trick editor's view: the edit panel over the play panel's place with one of them shown, the
// move arrows made once and laid on top of the table's touch layer, and the touch squares in the
// edit container, on the PC and phone screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "../comp/CompEnv.h"
#include "billiard/ball/BallData.h"
#include "billiard/configs/S.h"
#include "billiard/view/fui/scene/UiTrickEdit.h"

using billiard::BallData;
using billiard::S;
using billiard::UiTrickEdit;

namespace {

struct Device {
    const char* name;
    CompEnv::Screen screen;
    bool phone;
};

class UiTrickEditTest : public ::testing::TestWithParam<Device> {
  protected:
    void SetUp() override {
        env = std::make_unique<CompEnv>(GetParam().screen);
        UiTrickEdit::Env e;
        e.game.base.angle.juggler = &env->juggler;
        e.game.base.mobile = GetParam().phone;
        e.game.typeName = [](int32_t) { return std::string("Red Balls"); };
        e.move.logError = [this](const std::string& l) { errors.push_back(l); };
        e.proxies.logError = e.move.logError;
        view = std::make_shared<UiTrickEdit>(e);
    }
    void TearDown() override {
        view.reset();
        env.reset();
    }
    std::unique_ptr<CompEnv> env;
    std::shared_ptr<UiTrickEdit> view;
    std::vector<std::string> errors;
};

TEST_P(UiTrickEditTest, OneOfTheTwoPanelsShowsAtTheTopCentre) {
    auto* edit = view->trickGameEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(view->playPanel(), nullptr);
    EXPECT_NE(static_cast<void*>(edit), static_cast<void*>(view->playPanel()));
    EXPECT_EQ(edit->parent(), view->centerLg().get());
    EXPECT_EQ(view->playPanel()->parent(), view->centerLg().get());
    EXPECT_TRUE(view->editPanelShown());
    EXPECT_FALSE(view->playPanel()->visible());
    view->showEditPanel(false);
    EXPECT_FALSE(edit->visible());
    EXPECT_TRUE(view->playPanel()->visible());
    view->showEditPanel(true);
    EXPECT_TRUE(edit->visible());
    EXPECT_FALSE(view->playPanel()->visible());
    // Both lie at the top; horizontally centred, except the phone's edit panel, which is made
    // small enough to leave the table in sight and stands at the left with the option buttons
    // beside it.
    ASSERT_TRUE(edit->layoutData());
    ASSERT_TRUE(view->playPanel()->layoutData());
    const auto* a = dynamic_cast<const platform::AnchorLayoutData*>(edit->layoutData().get());
    const auto* b = dynamic_cast<const platform::AnchorLayoutData*>(view->playPanel()->layoutData().get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->top, b->top);
    if (GetParam().phone) {
        EXPECT_EQ(a->left, 0.f);
    } else {
        EXPECT_EQ(a->horizontalCenter, b->horizontalCenter);
    }
    // The panel stays within the centre column.
    EXPECT_LE(edit->sprite()->width() * edit->scaleX(), UiTrickEdit::centerColumn().width + 1);
}

TEST_P(UiTrickEditTest, ThePlayPanelIsSetUpForATestRun) {
    auto* play = view->playPanel();
    EXPECT_EQ(play->retryBt()->label(), S::btRty());
    EXPECT_EQ(view->playSecondBt()->label(), S::btReedit());
    view->setPlaySecondButtonInGame(true);
    EXPECT_EQ(view->playSecondBt()->label(), S::btDel());
    view->setPlaySecondButtonInGame(false);
    EXPECT_EQ(view->playSecondBt()->label(), S::btReedit());
    EXPECT_FALSE(play->editorControlsVisible());
    EXPECT_DOUBLE_EQ(play->crossSpr()->xStep, 0.25);
    EXPECT_DOUBLE_EQ(play->crossSpr()->yStep, 0.25);
    EXPECT_EQ(play->titleTxt() ? play->titleTxt()->text() : std::string(), "");
    EXPECT_EQ(play->targetTxt()->text(), "");
}

TEST_P(UiTrickEditTest, TheMoveArrowsAreMadeOnceAndLieOnTopOfTheTouchLayer) {
    auto* arrows = view->moveBallComp();
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(static_cast<void*>(view->gameTop()->trickMoveBallComp().get()), static_cast<void*>(arrows));
    EXPECT_FALSE(view->moveBallShown());
    EXPECT_DOUBLE_EQ(arrows->step(), 0.25);
    const auto& layer = view->gameTop()->touchLayer();
    const double ts = common::ScreenUtils::tableScale();
    view->showMoveBallAt(200, 100);
    ASSERT_TRUE(view->moveBallShown());
    EXPECT_EQ(arrows->parent(), layer.get());
    EXPECT_EQ(layer->getChildIndex(arrows), layer->numChildren() - 1) << "on top";
    EXPECT_NEAR(arrows->x(), 200 * ts, 1e-3);
    EXPECT_NEAR(arrows->y(), 100 * ts, 1e-3);
    EXPECT_NEAR(arrows->scaleX(), 0.5 * ts, 1e-6);
    view->moveBallArrowsTo(210, 90);
    EXPECT_NEAR(arrows->x(), 210 * ts, 1e-3);
    view->hideMoveBall();
    EXPECT_FALSE(view->moveBallShown());
    view->gameTop()->initTrickEditMoveSpr();
    EXPECT_EQ(view->moveBallComp(), arrows) << "made once";
    EXPECT_TRUE(errors.empty());
}

TEST_P(UiTrickEditTest, TouchSquaresLieInTheEditContainer) {
    EXPECT_FALSE(view->editContVisible()) << "hidden until editing starts";
    view->setEditContVisible(true);
    EXPECT_TRUE(view->editContVisible());
    auto ball = std::make_shared<BallData>(3, 12);
    ball->setPosition(300, 150);
    ball->setState(BallData::nSTATE_IN_PLAY);
    view->touchProxies().rebuild({ball});
    auto* square = view->touchProxies().proxyOf(ball);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->parent(), view->gameTop()->trickEditCont().get());
    view->touchProxies().releaseAll();
    EXPECT_EQ(view->gameTop()->trickEditCont()->numChildren(), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, UiTrickEditTest,
                         ::testing::Values(Device{"pc", CompEnv::PC_1280x720, false},
                                           Device{"phone", CompEnv::PHONE_540x960, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(UiTrickEditPhone, TheSideBarsStartBelowTheTallerEditPanel) {
    CompEnv env(CompEnv::PHONE_540x960);
    UiTrickEdit::Env e;
    e.game.base.angle.juggler = &env.juggler;
    e.game.base.mobile = true;
    auto view = std::make_shared<UiTrickEdit>(e);
    auto* edit = view->trickGameEdit();
    const double panelBottom = edit->sprite()->height() * edit->scaleY();
    for (auto* bar : {view->cueCtr1().get(), view->cueCtr2().get()}) {
        ASSERT_NE(bar, nullptr);
        const auto* d = dynamic_cast<const platform::AnchorLayoutData*>(bar->barView().layoutData().get());
        ASSERT_TRUE(d);
        EXPECT_GT(d->top, panelBottom);
    }
}

// On the phone the table stands turned with its far end just below the top: while editing, the
// edit panel and the option buttons stay above it, so the whole table shows; the buttons keep to
// the screen, clear of the panel. In a test run the buttons go back where the play panel has them.
TEST(UiTrickEditPhone, TheWholeTableShowsBelowTheEditPanelAndTheOptionButtons) {
    CompEnv env(CompEnv::PHONE_540x960);
    UiTrickEdit::Env e;
    e.game.base.angle.juggler = &env.juggler;
    e.game.base.mobile = true;
    auto view = std::make_shared<UiTrickEdit>(e);
    auto root = std::make_shared<platform::Sprite>();
    root->addChild(view);
    platform::UIControl::validateTree(*root);

    // The table picture's far end, placed as the game containers place it.
    platform::Sprite table;
    UiTrickEdit::setGameCont(table);
    const double ts = common::ScreenUtils::tableScale();
    const auto farLeft =
        table.transformationMatrix().apply(static_cast<float>(718 * ts), static_cast<float>(-30 * ts));
    const auto farRight =
        table.transformationMatrix().apply(static_cast<float>(718 * ts), static_cast<float>(408 * ts));
    const double tableTop = std::min(farLeft.y, farRight.y);
    EXPECT_NEAR(UiTrickEdit::phoneTableTop(), tableTop, 0.5);
    ASSERT_GT(tableTop, 60) << "room above the table";

    auto* edit = view->trickGameEdit();
    const auto panel = edit->getBounds(nullptr);
    EXPECT_LE(panel.y + panel.height, tableTop) << "the panel hides the table's far end";
    EXPECT_GE(panel.x, -0.5);
    const auto group = view->optionButtonsGroup()->getBounds(nullptr);
    EXPECT_LE(group.y + group.height, tableTop) << "the option buttons hide the table's far end";
    EXPECT_GE(group.x, panel.x + panel.width) << "beside the panel";
    EXPECT_LE(group.x + group.width, 540.5) << "on the screen";
    for (platform::DisplayObject* bt : {static_cast<platform::DisplayObject*>(view->muteBt().get()),
                                        static_cast<platform::DisplayObject*>(view->feedbackBt().get()),
                                        static_cast<platform::DisplayObject*>(view->closeBt().get())})
        EXPECT_GE(bt->getBounds(nullptr).width, 30) << "big enough to tap";

    // The side bars start below the play panel of a test run as well as below the edit panel.
    const double playBottom = view->playPanel()->sprite()->height() * view->playPanel()->scaleY();
    for (auto* bar : {view->cueCtr1().get(), view->cueCtr2().get()}) {
        ASSERT_NE(bar, nullptr);
        const auto* d = dynamic_cast<const platform::AnchorLayoutData*>(bar->barView().layoutData().get());
        ASSERT_TRUE(d);
        EXPECT_GT(d->top, playBottom);
    }

    // A test run: back where the play panel has them, and beside the edit panel again after it.
    const auto* editPlace =
        dynamic_cast<const platform::AnchorLayoutData*>(view->optionButtonsGroup()->layoutData().get());
    ASSERT_TRUE(editPlace);
    const float editTop = editPlace->top;
    EXPECT_FALSE(view->cuePowAndAngleCtr()->visible()) << "the spin selector over the table while editing";
    view->showEditPanel(false);
    EXPECT_TRUE(view->cuePowAndAngleCtr()->visible()) << "no spin selector in a test run";
    const auto* playPlace =
        dynamic_cast<const platform::AnchorLayoutData*>(view->optionButtonsGroup()->layoutData().get());
    ASSERT_TRUE(playPlace);
    EXPECT_NE(playPlace->top, editTop);
    view->showEditPanel(true);
    EXPECT_EQ(
        dynamic_cast<const platform::AnchorLayoutData*>(view->optionButtonsGroup()->layoutData().get())->top,
        editTop);
    root->removeChild(view.get());
}

// The mute, feedback and exit buttons stand where the panel lies on the touch editions: they
// come in front of it, clear of its controls, so that the editor can still be left.
TEST_P(UiTrickEditTest, TheOptionButtonsStayReachableOverTheEditPanel) {
    auto root = std::make_shared<platform::Sprite>();
    root->addChild(view);
    platform::UIControl::validateTree(*root);
    auto* edit = view->trickGameEdit();
    const auto& group = view->optionButtonsGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->parent(), view->centerLg().get());
    if (GetParam().phone) {
        EXPECT_GT(view->centerLg()->getChildIndex(group.get()), view->centerLg()->getChildIndex(edit))
            << "in front";
    }
    const auto exit = view->closeBt()->getBounds(nullptr);
    for (platform::DisplayObject* o : {static_cast<platform::DisplayObject*>(edit->optionBt()),
                                       static_cast<platform::DisplayObject*>(edit->testBt()),
                                       static_cast<platform::DisplayObject*>(edit->saveBt()),
                                       static_cast<platform::DisplayObject*>(edit->delBt()),
                                       static_cast<platform::DisplayObject*>(edit->addBallBt()),
                                       static_cast<platform::DisplayObject*>(edit->removeBallBt()),
                                       static_cast<platform::DisplayObject*>(edit->limitSp()),
                                       static_cast<platform::DisplayObject*>(edit->crossSpr()),
                                       static_cast<platform::DisplayObject*>(edit->opSp(3))}) {
        const auto b = o->getBounds(nullptr);
        const bool overlap = exit.x < b.x + b.width && b.x < exit.x + exit.width && exit.y < b.y + b.height &&
                             b.y < exit.y + exit.height;
        EXPECT_FALSE(overlap) << o->name();
    }
    root->removeChild(view.get());
}

}  // namespace
