/*
 * Checks the older clip-based components and the text sizing helpers on virtual time. The fixture
 * installs a main loop over a clock that starts at 0, and a test moves time itself, so delays and
 * turning can be checked to the millisecond. Parts are found by child name, so each test builds a
 * small sprite tree with the expected names first and then hands it to the component. The text
 * test also needs a real font engine and is skipped without one.
 */
#include <gtest/gtest.h>

#include "common/component/LegacyAbstractComponent.h"
#include "common/component/Tips.h"
#include "common/component/WaitMc.h"
#include "common/fui/utils/DisplayObjectUtils.h"
#include "common/fui/utils/FuiTrace.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/text/TtfTextEngine.h"

using namespace common;
using platform::DisplayContainer;
using platform::Quad;
using platform::Sprite;
using platform::TextField;

namespace {
class Legacy : public ::testing::Test {
  protected:
    void SetUp() override {
        loop = std::make_unique<platform::MainLoop>(clock);
        platform::MainLoop::setInstance(loop.get());
        FuiTrace::setSink([](const std::string&) {});
    }
    // Timers are released while the loop is still installed; only then is the global instance
    // cleared, since the loop dies with the fixture.
    void TearDown() override {
        TimerUtils::releaseAll();
        platform::MainLoop::setInstance(nullptr);
        FuiTrace::setSink({});
    }
    // Moves the clock first and then runs what has fallen due, so a timer due exactly at the new
    // time fires in this call.
    void advance(int64_t ms) {
        clock->advance(ms);
        loop->timers().runDue();
    }
    // A clip with a tip child of the usual parts.
    std::shared_ptr<Sprite> clipWithTip() {
        auto main = std::make_shared<Sprite>();
        main->addChild(std::make_shared<Quad>(100, 40));
        auto tip = std::make_shared<Sprite>();
        // The child names are the contract here: the code under test finds the tip, its background
        // and its text by them.
        tip->setName("tipsSp");
        auto bg = std::make_shared<Quad>(10, 20);
        bg->setName("bgSp");
        tip->addChild(bg);
        auto txt = std::make_shared<TextField>();
        txt->setName("tipsTxt");
        tip->addChild(txt);
        main->addChild(tip);
        return main;
    }
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(0);
    std::unique_ptr<platform::MainLoop> loop;
};
}  // namespace

TEST_F(Legacy, TipShowsOnlyWhenThePointerStaysForTheDelay) {
    auto main = clipWithTip();
    // A plain pointer into the tree; main owns the tip and has to outlive it.
    auto* tip = main->getChildByName("tipsSp");
    Tips t(main.get(), "hello");
    EXPECT_FALSE(tip->visible());
    t.pointerEntered();
    // The delay is 300 ms: at 299 the tip is still hidden, and one more millisecond shows it.
    advance(299);
    EXPECT_FALSE(tip->visible());
    advance(1);
    EXPECT_TRUE(tip->visible());
    t.pointerLeft();
    EXPECT_FALSE(tip->visible());
    t.pointerEntered();
    // Leaving after 100 ms cancels the pending tip. Another 300 ms takes the clock past the point
    // where it would have shown.
    advance(100);
    t.pointerLeft();
    advance(300);
    EXPECT_FALSE(tip->visible());
    t.setTIpsTxt("");  // an empty text disables the tip
    t.pointerEntered();
    advance(400);
    EXPECT_FALSE(tip->visible());
    // A sprite without a "tipsSp" child makes the tip inert.
    Tips inert(std::make_shared<Sprite>().get(), "x");
    EXPECT_TRUE(inert.inert());
}

TEST_F(Legacy, ComponentDisableAndListenerBookkeeping) {
    auto spr = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    child->setName("btOk");
    spr->addChild(child);
    LegacyAbstractComponent c(spr);
    c.setDisable(true);
    EXPECT_FALSE(c.disable());  // no "disableSp": always enabled
    auto dis = std::make_shared<Quad>(1, 1);
    dis->setName("disableSp");
    dis->setVisible(false);
    spr->addChild(dis);
    c.setDisable(true);
    EXPECT_TRUE(c.disable());

    int hits = 0;
    // Only the address of key is passed on, the same one for each listener; its value is not used.
    int key = 0;
    c.addSprEvt(
        "ping", [&](platform::DisplayEvent&) { ++hits; }, &key);
    c.addChildEvt(
        "btOk", "ping", [&](platform::DisplayEvent&) { ++hits; }, &key);
    // No child has this name, so nothing is registered and the count below stays at 2.
    c.addChildEvt(
        "missing", "ping", [&](platform::DisplayEvent&) { ++hits; }, &key);
    EXPECT_EQ(c.listenerCount(), 2u);
    // Each dispatch adds one hit. The child sits inside spr, so a "ping" that bubbled would have
    // given 3.
    spr->dispatchEventWith("ping");
    child->dispatchEventWith("ping");
    EXPECT_EQ(hits, 2);
    c.destory();
    spr->dispatchEventWith("ping");
    child->dispatchEventWith("ping");
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(c.listenerCount(), 0u);

    auto r = std::make_shared<EvtObj>(
        spr.get(), "ping", [](platform::DisplayEvent&) {}, &key, false, 5, true);
    EXPECT_EQ(r->priority(), 5);
    EXPECT_TRUE(r->useWeakReference());
}

TEST_F(Legacy, TextSizingHelpers) {
    // The engine is a local object made current globally, so it is unset again further down,
    // before it goes out of scope.
    platform::TtfTextEngine engine;
    if (!engine.ok()) GTEST_SKIP() << "no fonts";
    platform::TextEngine::setCurrent(&engine);
    auto clip = std::make_shared<Sprite>();
    auto val = std::make_shared<TextField>();
    val->setName("valTxt");
    auto bg = std::make_shared<Quad>(10, 10);
    bg->setName("bgSp");
    clip->addChild(val);
    clip->addChild(bg);
    DisplayObjectUtils::setTextWidth(clip.get(), "1,234,567", 10, "valTxt");
    EXPECT_FLOAT_EQ(bg->width(), val->textWidth() + 10);
    EXPECT_GT(val->textWidth(), 20);

    auto tip = clipWithTip();
    auto* tips = dynamic_cast<DisplayContainer*>(tip->getChildByName("tipsSp"));
    DisplayObjectUtils::setTipsTxt(tips, "two words");
    auto* field = dynamic_cast<TextField*>(tips->getChildByName("tipsTxt"));
    // The field is 6 wider than its first line and the background 5 wider than the field, so the
    // background ends up 11 wider than the text.
    EXPECT_NEAR(field->boxWidth(), DisplayObjectUtils::firstLineWidth(*field) + 6, 0.01);
    EXPECT_FLOAT_EQ(tips->getChildByName("bgSp")->width(), field->boxWidth() + 5);
    DisplayObjectUtils::setTipsTxt(tips, "");
    EXPECT_FALSE(tips->visible());

    platform::Button b;
    auto upText = std::make_shared<TextField>();
    b.setDefaultSkin(upText);
    DisplayObjectUtils::setSimpleButtonTxt(&b, "Go");
    EXPECT_EQ(upText->text(), "Go");
    platform::TextEngine::setCurrent(nullptr);

    auto waitClip = std::make_shared<Sprite>();
    auto spin = std::make_shared<Quad>(4, 4);
    spin->setName("waitSp");
    waitClip->addChild(spin);
    WaitMc w(waitClip);
    // After 90 ms the spinner stands at 9 degrees; rotation is in radians, so about 0.157 is
    // expected.
    advance(90);
    EXPECT_NEAR(spin->rotation(), 9 * 3.14159265f / 180, 1e-4);
    w.setVisible(false);
    EXPECT_FALSE(w.turning());
}
