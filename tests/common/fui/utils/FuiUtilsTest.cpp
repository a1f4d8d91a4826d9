/*
 * Checks the UI helpers that turn JSON layout nodes and short-key objects into display objects,
 * and the helpers for lookup, clicks, tweens and disposal. The fixture loads layouts from a
 * fixture folder, adds one 45 by 28 texture and pins the scale factor to 2, so most expected sizes
 * are the JSON numbers doubled. Several helpers keep global state, such as the trace sink, the
 * scale override, the juggler and the click error log. Tests that change it put it back, because
 * it outlives the objects they create.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/fui/utils/UIElementFactory.h"
#include "common/fui/utils/UiKitComps.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Check.h"
#include "platform/ui/HorizontalLayout.h"

using namespace common;
using nlohmann::json;
using platform::LayoutElement;

namespace {

// Makes an opaque white texture, four bytes per pixel. The cast comes first so that the whole
// product is computed in size_t.
platform::TexturePtr texture(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    return std::make_shared<platform::Texture>(platform::TextureSource::fromRgba(px.data(), w, h));
}

// The environment variable wins over the source tree, so the tests can also run where the sources
// are somewhere else.
std::string fixtures() {
    const char* f = std::getenv("ORVANTA_FIXTURES");
    return std::string(f ? f : ORVANTA_SOURCE_DIR "/tests/fixtures") + "/ui/layouts";
}

// A store over the fixture layouts with one badge texture, at a pinned scale factor.
class Fui : public ::testing::Test {
  protected:
    NativeClicks clicks;  // this test's keyed clicks
    // The trace is silenced and reset first, so that counts and last lines belong to the running
    // test. The texture name added here is the one the JSON nodes below refer to.
    void SetUp() override {
        FuiTrace::setSink([](const std::string&) {});
        FuiTrace::reset();
        store = std::make_unique<A>(std::vector<std::string>{fixtures()});
        store->startLoad();
        store->addTexture("imgNewTag0000", texture(45, 28));
        UIElementFactory::setScaleFactorOverride(2);
    }
    // The override and the sink are global and would otherwise leak into the next test.
    void TearDown() override {
        UIElementFactory::setScaleFactorOverride(0);
        FuiTrace::setSink({});
    }
    // A failed creation is reported with the builder's reason but does not stop the test, and the
    // element is returned either way. Callers that go on to use the object check it for null first
    // where that matters.
    LayoutElement make(const json& node) {
        LayoutElement e;
        std::string err;
        EXPECT_TRUE(UIElementFactory::create(node, e, err)) << err;
        return e;
    }
    std::unique_ptr<A> store;
};

}  // namespace

TEST_F(Fui, LayoutVariantFollowsTheDeviceClassWithoutCrossFallback) {
    struct Case {
        bool pad;
        const char* asked;
        const char* root;  // empty: nothing built
    };
    // "probe" has a variant for each device class and "single" serves both. Asking for
    // "probePhone" by its full name gives the phone layout even on a pad, while "padOnly" on a
    // phone gives nothing.
    const Case cases[] = {
        {true, "probe", "pad"},      {false, "probe", "phone"},     {true, "single", "single"},
        {false, "single", "single"}, {true, "probePhone", "phone"}, {false, "padOnly", ""},
        {true, "missing", ""},       {true, "broken", ""},
    };
    for (const auto& c : cases) {
        // These two screens stand for the two classes: a 1280 by 720 desktop at 96 dpi as pad, and
        // a 720 by 1280 Android screen at 320 dpi as phone.
        if (c.pad) {
            ScreenUtils::initScreen(1280, 720, 96, ScreenUtils::CLIENT_OS_PC);
        } else {
            ScreenUtils::initScreen(720, 1280, 320, ScreenUtils::CLIENT_OS_ANDROID);
        }
        auto root = A::getUISprite(c.asked);
        if (*c.root) {
            ASSERT_NE(root, nullptr) << c.asked;
            EXPECT_EQ(root->name(), c.root);
        } else {
            EXPECT_EQ(root, nullptr) << c.asked;
        }
    }
    // Searching backwards from position 0 makes this a prefix test. It reads the last trace line,
    // so "broken" has to stay the last case.
    EXPECT_EQ(FuiTrace::last().rfind("getUISprite null:broken", 0), 0u);  // an unreadable file is not loaded
}

TEST_F(Fui, ParametersApplyInRankOrder) {
    // The input is shuffled on purpose; the result has to follow the fixed ranks and not the order
    // given.
    EXPECT_EQ(UIElementFactory::sortParams(
                  {"rotation", "scaleX", "width", "x", "name", "height", "y", "text", "scaleY"}),
              (std::vector<std::string>{"name", "text", "x", "y", "width", "height", "scaleX", "scaleY",
                                        "rotation"}));
    // Sizes come before scales: an image given both ends with the scale.
    auto e = make(json::parse(R"({"cls": "platform.display.Image",
        "constructorParams": [{"cls": "platform.display.Texture", "textureName": "imgNewTag0000"}],
        "params": {"scaleX": 0.98, "width": 44.1, "x": 10, "rotation": 1}})"));
    ASSERT_NE(e.object, nullptr);
    // The scale is doubled to 1.96. The width fits it: 44.1 doubled is 88.2, which is also 45
    // times 1.96.
    EXPECT_FLOAT_EQ(e.object->scaleX(), 0.98f * 2);
    EXPECT_FLOAT_EQ(e.object->x(), 20);
    EXPECT_FLOAT_EQ(e.object->rotation(), 1);  // not a geometry parameter
}

TEST_F(Fui, TheFourteenGeometryParametersAreScaled) {
    EXPECT_EQ(
        UIElementFactory::NEED_SCALE_PAMAM,
        (std::vector<std::string>{"x", "y", "width", "height", "scaleX", "scaleY", "gap", "padding", "top",
                                  "right", "bottom", "left", "horizontalCenter", "verticalCenter"}));
    // The layout and its data are nested elements with parameters of their own, and those are
    // scaled in the same way as the group's.
    auto group = make(json::parse(R"({"cls": "platform.ui.LayoutGroup", "params": {
        "x": 1, "y": 2, "width": 30, "height": 40,
        "layout": {"cls": "platform.ui.HorizontalLayout", "params": {"gap": 3, "padding": 4}},
        "layoutData": {"cls": "platform.ui.AnchorLayoutData", "params": {"top": 5, "right": 6, "bottom": 7, "left": 8,
                                                                        "horizontalCenter": 9, "verticalCenter": 10}}}})"));
    auto* g = dynamic_cast<platform::LayoutGroup*>(group.object.get());
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->x(), 2);
    EXPECT_FLOAT_EQ(g->y(), 4);
    EXPECT_FLOAT_EQ(g->explicitWidth(), 60);
    EXPECT_FLOAT_EQ(g->explicitHeight(), 80);
    auto* hl = dynamic_cast<platform::HorizontalLayout*>(g->layout().get());
    ASSERT_NE(hl, nullptr);
    EXPECT_FLOAT_EQ(hl->gap, 6);
    // The single "padding" value reaches the left side, doubled from 4 to 8.
    EXPECT_FLOAT_EQ(hl->paddingLeft, 8);
    const auto& d = *g->layoutData();
    EXPECT_FLOAT_EQ(d.top, 10);
    EXPECT_FLOAT_EQ(d.right, 12);
    EXPECT_FLOAT_EQ(d.bottom, 14);
    EXPECT_FLOAT_EQ(d.left, 16);
    EXPECT_FLOAT_EQ(d.horizontalCenter, 18);
    EXPECT_FLOAT_EQ(d.verticalCenter, 20);
    // A sprite scale of 0.5 becomes 1 at factor 2.
    auto sp = make({{"cls", "platform.display.Sprite"},
                    {"params", {{"scaleX", 0.5}, {"scaleY", 0.25}, {"alpha", 0.5}}}});
    EXPECT_FLOAT_EQ(sp.object->scaleX(), 1);
    EXPECT_FLOAT_EQ(sp.object->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(sp.object->alpha(), 0.5f);  // not scaled
}

TEST_F(Fui, ConstructionFallbacksAndUnknownKinds) {
    // Ten arguments: constructed again without any.
    json ten = json::array();
    for (int i = 0; i < 10; ++i) ten.push_back({{"value", i}});
    auto e =
        make({{"cls", "platform.ui.Label"}, {"constructorParams", ten}, {"params", {{"label", nullptr}}}});
    EXPECT_NE(dynamic_cast<platform::Label*>(e.object.get()), nullptr);
    auto bt = make({{"cls", "platform.ui.Button"}, {"params", {{"label", nullptr}}}});
    // A null label is accepted and read as an empty text.
    EXPECT_EQ(dynamic_cast<platform::Button*>(bt.object.get())->label(), "");
    // An unknown custom kind falls back to "cls" with a trace line; an unknown "cls" fails.
    auto c = make({{"cls", "platform.ui.Label"}, {"customParams", {{"customComponentClass", "evil.Shell"}}}});
    EXPECT_NE(dynamic_cast<platform::Label*>(c.object.get()), nullptr);
    EXPECT_EQ(FuiTrace::last(), "Class evil.Shell can't be instantiated.");
    LayoutElement out;
    std::string err;
    // Here create is called directly, because make would count the expected refusal as a failure.
    EXPECT_FALSE(UIElementFactory::create({{"cls", "evil.Shell"}}, out, err));
    EXPECT_FALSE(
        UIElementFactory::create({{"cls", "platform.display.Texture"}, {"textureName", "nope"}}, out, err));
    // A nine-slice texture's grid comes from its ratios.
    auto nine = make({{"cls", "platform.display.NineSliceTextures"},
                      {"textureName", "imgNewTag0000"},
                      {"scaleRatio", {0.2, 0.25, 0.6, 0.5}}});
    // The ratios are x, y, width and height as parts of the texture: 45 * 0.2 = 9 for x and 28 *
    // 0.5 = 14 for the height.
    EXPECT_FLOAT_EQ(nine.grid.x, 9);
    EXPECT_FLOAT_EQ(nine.grid.height, 14);
}

TEST_F(Fui, FactoriesScaleShortKeysAndWriteBack) {
    // Replaces the fixture's factor of 2, so a doubled value cannot pass by chance; TearDown
    // clears it.
    UIElementFactory::setScaleFactorOverride(1.5);
    json o = {{"t", 380}, {"h", 0}};
    auto l = FUIUtils::genLabel(&o, std::string("LABEL_REGULAR_CENTER"));
    EXPECT_EQ(l->styleName(), "LABEL_REGULAR_CENTER");
    // The short key "t" is the top distance: 380 * 1.5 = 570. "h" is the horizontal centre, where
    // 0 is a real value, while the left side that was not given stays NaN.
    EXPECT_FLOAT_EQ(l->layoutData()->top, 570);
    EXPECT_FLOAT_EQ(l->layoutData()->horizontalCenter, 0);
    EXPECT_TRUE(std::isnan(l->layoutData()->left));
    // The object now carries the style into the next control.
    auto b = FUIUtils::genButton(&o);
    EXPECT_EQ(b->styleName(), "LABEL_REGULAR_CENTER");

    json wi = {{"wi", 50}};
    // The object gives only a width, 50 * 1.5 = 75. The 40 passed beside it does not become an
    // explicit height.
    auto b2 = FUIUtils::genButton(&wi, std::nullopt, 40);
    EXPECT_FLOAT_EQ(b2->explicitWidth(), 75);
    EXPECT_TRUE(std::isnan(b2->explicitHeight()));
    auto red = FUIUtils::genButton(nullptr, 10, 20, true);
    EXPECT_EQ(red->styleName(), "BUTTON_RED");

    json s = {{"sx", 0.9}, {"sy", 0.8}};
    auto img = FUIUtils::genImage("imgNewTag0000", &s);
    EXPECT_FLOAT_EQ(img->scaleX(), 0.9f * 1.5f);
    EXPECT_FLOAT_EQ(img->scaleY(), 0.8f * 1.5f);
    // Without an object no scale is applied, not even the factor.
    EXPECT_FLOAT_EQ(FUIUtils::genImage("imgNewTag0000")->scaleX(), 1);

    // This helper takes its numbers as they are: 10 stays 10 at factor 1.5.
    EXPECT_FLOAT_EQ(FUIUtils::genAnchorLayoutCenterData(10, 0)->horizontalCenter, 10);
    json h10 = {{"h", 10}};
    // The object form scales by default, 10 * 1.5 = 15; passing false keeps the 10.
    EXPECT_FLOAT_EQ(FUIUtils::genAnchorLayoutOtherDataByObj(&h10)->horizontalCenter, 15);
    EXPECT_FLOAT_EQ(FUIUtils::genAnchorLayoutOtherDataByObj(&h10, false)->horizontalCenter, 10);
    // A width is not an anchor key, so there is no layout data at all, rather than an empty one.
    json none = {{"wi", 3}};
    EXPECT_EQ(FUIUtils::genAnchorLayoutOtherDataByObj(&none), nullptr);

    // A scale-only object clears anchor data the control had.
    json sc = {{"sx", 0.8}, {"sy", 0.8}};
    FUIUtils::setProperties(l.get(), &sc);
    EXPECT_EQ(l->layoutData(), nullptr);

    // Starts as a null JSON value. The helper turns it into an object and writes its defaults
    // back, so a caller that reuses the object carries them along.
    json hv;
    auto hg = FUIUtils::genHorizontalLayoutGroup(&hv);
    EXPECT_EQ(hv["lt"], "hor");
    EXPECT_EQ(hv["va"], "middle");
    EXPECT_EQ(hv["gap"], 10);
    // A gap on an anchor layout is traced and skipped.
    size_t before = FuiTrace::count();
    // Only the gap is dropped; the top distance in the same object still applies, as the last
    // check shows.
    json ag = {{"lt", "anc"}, {"gap", 4}, {"t", 1}};
    auto anc = FUIUtils::genLayoutGroup(&ag);
    EXPECT_EQ(FuiTrace::count(), before + 1);
    EXPECT_NE(dynamic_cast<platform::AnchorLayout*>(anc->layout().get()), nullptr);
    EXPECT_FLOAT_EQ(anc->layoutData()->top, 1.5f);
}

TEST_F(Fui, NamedChildrenRegistry) {
    auto root = std::make_shared<platform::Sprite>();
    root->setName("root");
    auto grp = std::make_shared<platform::LayoutGroup>();
    grp->setName("grpA");
    auto first = std::make_shared<platform::Label>("one");
    first->setName("labTitle");
    auto second = std::make_shared<platform::Label>("two");
    // Uses the name of the first label again. The first one sits deeper, inside grpA, and comes
    // earlier in the tree.
    second->setName("labTitle");
    auto bg = ImagePool::getImageByTextureName("imgNewTag0000");
    bg->setName("bgTxt0000");
    auto img = ImagePool::getImageByTextureName("imgNewTag0000");
    img->setName("imgBadge");
    grp->addChild(first);
    grp->addChild(img);
    root->addChild(grp);
    root->addChild(second);
    root->addChild(bg);
    size_t before = FuiTrace::count();
    auto reg = FUIUtils::getUiKitComps(root);
    EXPECT_EQ(FuiTrace::count(), before + 1);  // the duplicate name
    // The later of the two wins, and the clash leaves one trace line.
    EXPECT_EQ(reg->getLab("labTitle"), second.get());
    EXPECT_EQ(reg->getDispObj("bgTxt0000"), nullptr);
    // Only descendants are registered, not the root itself.
    EXPECT_EQ(reg->getDispObj("root"), nullptr);
    EXPECT_EQ(reg->getButton("labTitle"), nullptr);  // a child of another kind
    EXPECT_EQ(reg->getLayoutGroup("grpA"), grp.get());
    EXPECT_FALSE(reg->getCompVisible("imgBadge"));  // an image is no container
    EXPECT_TRUE(reg->getCompVisible("grpA"));
    // An unknown name in the list is passed over, and the names after it are still handled.
    reg->showItemsVisible({"labTitle", "nope", "grpA"}, false);
    EXPECT_FALSE(grp->visible());
    EXPECT_FALSE(second->visible());
    reg->setLabelTxt("labTitle", "three");
    EXPECT_EQ(second->text(), "three");
    auto late = std::make_shared<platform::Label>();
    late->setName("labLate");
    root->addChild(late);
    EXPECT_EQ(reg->getLab("labLate"), nullptr);  // a snapshot of the tree
}

TEST_F(Fui, DisposingAndRadioSelection) {
    auto holder = std::make_shared<platform::Sprite>();
    auto img = ImagePool::getImageByTextureName("imgNewTag0000");
    holder->addChild(img);
    // Disposing takes the texture from the image but leaves the image in its parent; releaseImage
    // below is what detaches it.
    FUIUtils::disposeDisplayObjectContainer(holder.get());
    EXPECT_EQ(img->texture(), nullptr);
    EXPECT_EQ(img->parent(), holder.get());
    // Null is accepted and does nothing.
    ImagePool::releaseImage(nullptr);
    ImagePool::releaseImage(img.get());
    EXPECT_EQ(img->parent(), nullptr);

    platform::ToggleGroup g;
    platform::Radio a, b, c;
    for (auto* r : {&a, &b, &c}) g.addItem(r);
    // The value is looked up in the list and its position selected: 5 is at index 1. The 7 below
    // is not in the list, so the selection stays.
    FUIUtils::setRadioSelectItem(&g, {3, 5, 8}, 5);
    EXPECT_EQ(g.selectedIndex(), 1);
    FUIUtils::setRadioSelectItem(&g, {3, 5, 8}, 7);
    EXPECT_EQ(g.selectedIndex(), 1);
    FUIUtils::setRadioSelectItem(nullptr, {3}, 3);
    // The radios are declared after the group and so are destroyed before it; emptying the group
    // first keeps it from holding pointers to dead items.
    g.removeAllItems();
}

TEST_F(Fui, TapTestsAndNativeClickRegistry) {
    platform::Stage stage(200, 200);
    auto q = std::make_shared<platform::Quad>(50, 20);
    // The quad covers x from 10 to 60 and y from 10 to 30, so a release at 60, 30 still counts as
    // a click and one at x 61 does not.
    q->setPosition(10, 10);
    stage.addChild(q);
    std::vector<bool> taps;
    q->addEventListener(platform::DisplayEvent::TOUCH, [&](platform::DisplayEvent& e) {
        auto* t = dynamic_cast<platform::TouchEvent*>(&e);
        // Only the end of a touch is recorded; the listener also runs for the begin phase, which
        // would add extra entries.
        if (t && t->getTouch(q.get(), platform::TouchPhase::Ended))
            taps.push_back(Gpu2DUtils::checkMouseClick(*t, q.get()));
    });
    stage.touchBegan(1, 20, 20);
    stage.touchEnded(1, 60, 30);  // exactly on the right and bottom edges
    stage.touchBegan(2, 20, 20);
    stage.touchEnded(2, 61, 20);  // dragged off
    EXPECT_EQ(taps, (std::vector<bool>{true, false}));

    std::vector<std::string> errors;
    // The log is a global hook that refers to a local vector, so it has to be cleared before the
    // test ends.
    Gpu2DUtils::errorLog = [&](const std::string& s) { errors.push_back(s); };
    int first = 0, second = 0;
    Gpu2DUtils::addCheckNativeStageMouseClick("k", q.get(), [&](const std::vector<std::any>&) { ++first; });
    // The key is already taken, so this call is logged and ignored; the first callback stays in
    // place, as the click below shows.
    Gpu2DUtils::addCheckNativeStageMouseClick("k", q.get(), [&](const std::vector<std::any>&) { ++second; });
    EXPECT_EQ(errors, (std::vector<std::string>{"addCheckNativeStageMouseClick dupl k"}));
    Gpu2DUtils::nativeStageClick(30, 15);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // A quad that cannot be touched gets no native click, though its entry is still registered.
    q->setTouchable(false);
    Gpu2DUtils::nativeStageClick(30, 15);
    EXPECT_EQ(first, 1);
    Gpu2DUtils::remvoeCheckNativeStageMouseClick("k");
    // Removing the last key also stops the listening.
    EXPECT_FALSE(Gpu2DUtils::listening());
    Gpu2DUtils::remvoeCheckNativeStageMouseClick("k");
    EXPECT_EQ(errors.back(), "removeCheckNativeStageMouseClick not exist k");
    Gpu2DUtils::errorLog = {};
}

TEST_F(Fui, TweenHelpers) {
    platform::Juggler j;
    TweenUtils::setJuggler(&j);
    // Steps of 10 ms, so run(1) makes 100 steps and covers one second.
    auto run = [&](double sec) {
        for (int i = 0; i < static_cast<int>(sec * 100); ++i) j.advance(10);
    };
    bool called = false;
    auto h = TweenUtils::delayedCall(0.5, [&] { called = true; });
    // Stopped before the juggler has moved at all, so the call must not happen even after its half
    // second has passed.
    TweenUtils::stop(h);
    run(1);
    EXPECT_FALSE(called);

    platform::Quad q(10, 10);
    TweenUtils::startFlash(&q, 0.2, 0.2, 2);
    run(1);
    // One second is long enough for the flashing to finish, and it rests at alpha 0. stopFlash
    // brings the quad back to full alpha.
    EXPECT_FLOAT_EQ(q.alpha(), 0);
    TweenUtils::stopFlash(&q);
    EXPECT_FLOAT_EQ(q.alpha(), 1);

    platform::Quad w(10, 10);
    TweenUtils::startWave(&w, 0.5, 0.5, 5, -1);
    float lo = 0, hi = 0;
    // 300 steps of 10 ms cover three seconds. The extremes are collected at each step because the
    // wave moves to both sides of its start.
    for (int i = 0; i < 300; ++i) {
        j.advance(10);
        lo = std::min(lo, w.x());
        hi = std::max(hi, w.x());
    }
    EXPECT_FLOAT_EQ(lo, -5);
    EXPECT_FLOAT_EQ(hi, 5);
    EXPECT_FLOAT_EQ(w.y(), 0);
    // The quad and the juggler are local, so the tweens are removed and the global juggler is
    // unset before they go away.
    TweenUtils::killAllTween(&w);
    j.removeTweens(&w);
    TweenUtils::setJuggler(nullptr);
}

// Layout files arrive with downloaded assets: a member of the wrong type or elements nested
// without end are refused with a reason, never thrown out of the builder or run off the stack.
TEST_F(Fui, HostileLayoutFilesAreRefusedWithAReason) {
    // each level wraps the one before, moved, so building stays linear
    json deep = {{"cls", "platform.display.Texture"}, {"textureName", "imgNewTag0000"}};
    json deepParam = {{"cls", "platform.ui.AnchorLayoutData"}};
    // Two chains are built, since nesting can come through constructor arguments or through
    // parameters. Each turn adds one level to both, which gives 200 levels around the innermost
    // element.
    for (int i = 0; i < 200; ++i) {
        json image = {{"cls", "platform.display.Image"}, {"constructorParams", json::array()}};
        image["constructorParams"].push_back(std::move(deep));
        deep = std::move(image);
        json group = {{"cls", "platform.ui.LayoutGroup"}, {"params", json::object()}};
        group["params"]["layout"] = std::move(deepParam);
        deepParam = std::move(group);
    }
    struct Case {
        const char* name;
        json node;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"kind of the wrong type", {{"cls", 7}}, "unknown element kind"},
        {"texture name of the wrong type",
         {{"cls", "platform.display.Texture"}, {"textureName", {1, 2}}},
         "no texture"},
        {"constructor arguments nested without end", deep, "nested too deeply"},
        {"element parameters nested without end", deepParam, "nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutElement out;
        std::string err;
        EXPECT_FALSE(UIElementFactory::create(c.node, out, err));
        // The reason is only a part of the message, so it is searched for and not compared as a
        // whole.
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // and through the store's builder, as a whole file
        std::string buildErr;
        // The same node is wrapped as a layout file, so the refusal has to come through the
        // builder as a null result with the reason kept.
        EXPECT_EQ(store->uiBuilder().build({{"layout", c.node}}, &buildErr), nullptr);
        EXPECT_NE(buildErr.find(c.reason), std::string::npos) << buildErr;
    }
}
