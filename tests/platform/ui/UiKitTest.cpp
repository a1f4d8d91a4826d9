/*
 * Checks the control kit from layouts and buttons to text input, pop-ups, themes and the building
 * of layouts from JSON. Nothing is rendered: the tests read positions, sizes, parents and
 * counters. Layout and styling are brought up to date by validating a control or its tree, so most
 * checks follow such a call. Touches go in through the stage, which finds the control under the
 * point just as it would for a player.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Check.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutBuilder.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutKinds.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TiledLayout.h"
#include "platform/ui/VerticalLayout.h"

using namespace platform;
using nlohmann::json;

namespace {

// A fixed-size control standing for any item a layout places.
class Box : public UIControl {
  public:
    Box(float w, float h) { setSize(w, h); }
    std::string controlClass() const override { return "Box"; }

  protected:
    // The size asked for becomes the actual size, so the sums in the layout tests are exact and
    // stretching by a layout shows up in actualWidth().
    void layoutContent() override { setActualSize(_explicitW, _explicitH); }
};

std::shared_ptr<Box> box(float w, float h) {
    return std::make_shared<Box>(w, h);
}

// The group gets no size of its own, so its actual size comes from its items, gaps and padding.
// Tests that need free space around the items build a group themselves and size it before
// validating.
std::shared_ptr<LayoutGroup> groupWith(LayoutPtr layout, std::vector<std::shared_ptr<Box>> items) {
    auto g = std::make_shared<LayoutGroup>();
    g->setLayout(std::move(layout));
    for (auto& i : items) g->addChild(i);
    g->validate();
    return g;
}

}  // namespace

TEST(Layouts, HorizontalPlacesWithGapFirstGapAndAlignment) {
    auto l = std::make_shared<HorizontalLayout>();
    l->gap = 5;
    l->firstGap = 20;
    l->verticalAlign = "middle";
    auto a = box(10, 10), b = box(30, 40), c = box(10, 20);
    auto g = groupWith(l, {a, b, c});
    EXPECT_FLOAT_EQ(a->x(), 0);
    EXPECT_FLOAT_EQ(b->x(), 30);  // 10 + first gap 20
    EXPECT_FLOAT_EQ(c->x(), 65);  // 30 + 30 + gap 5
    // Middle alignment is measured against the tallest item, b with 40: (40 - 10) / 2 = 15 for a
    // and (40 - 20) / 2 = 10 for c.
    EXPECT_FLOAT_EQ(a->y(), 15);
    EXPECT_FLOAT_EQ(c->y(), 10);
    EXPECT_FLOAT_EQ(g->actualWidth(), 75);
    EXPECT_FLOAT_EQ(g->actualHeight(), 40);
    // A hidden item leaves no hole: the visible ones close up.
    b->setVisible(false);
    g->validate();
    // Now c is the second visible item, so the first gap comes before it: 10 + 20 = 30.
    EXPECT_FLOAT_EQ(c->x(), 30);
}

TEST(Layouts, GroupsOnAStageFollowChildrenAddedLater) {
    Stage stage(200, 200);
    auto l = std::make_shared<HorizontalLayout>();
    l->gap = 2;
    auto g = groupWith(l, {box(10, 10)});
    stage.addChild(g);
    auto late = std::make_shared<Quad>(5, 5);  // no control: it cannot ask for a layout itself
    g->addChild(late);
    // Adding the child only marks the group as stale. The new place, 10 + gap 2 = 12, is there
    // after the tree is refreshed, which also clears the mark.
    EXPECT_TRUE(g->needsLayout());
    LayoutGroup::refreshTree(stage);
    EXPECT_FLOAT_EQ(late->x(), 12);
    EXPECT_FALSE(g->needsLayout());
    EXPECT_FLOAT_EQ(g->actualWidth(), 17);
}

TEST(Layouts, HorizontalCentresTheRowInAnExplicitWidth) {
    auto l = std::make_shared<HorizontalLayout>();
    l->horizontalAlign = "center";
    auto a = box(20, 10), b = box(20, 10);
    auto g = std::make_shared<LayoutGroup>();
    g->setLayout(l);
    g->addChild(a);
    g->addChild(b);
    // The row is 40 wide, so a width of 100 leaves 30 on each side.
    g->setSize(100, 10);
    g->validate();
    EXPECT_FLOAT_EQ(a->x(), 30);
    EXPECT_FLOAT_EQ(b->x(), 50);
}

TEST(Layouts, VerticalStacksWithPaddingAndCentring) {
    auto l = std::make_shared<VerticalLayout>();
    l->gap = 4;
    l->setPadding(2);
    l->horizontalAlign = "center";
    auto a = box(10, 10), b = box(30, 5);
    auto g = groupWith(l, {a, b});
    EXPECT_FLOAT_EQ(a->y(), 2);
    // The padding of 2, the first box of 10 and the gap of 4 give 16. The group then ends at 16 +
    // 5 + padding 2 = 23.
    EXPECT_FLOAT_EQ(b->y(), 16);
    EXPECT_FLOAT_EQ(a->x(), 12);  // centred in the 30 wide column
    EXPECT_FLOAT_EQ(g->actualHeight(), 23);
}

// The tile is as wide as the widest item and as high as the highest, here 20 x 10. So b sits at 20
// + 10 + (20 - 10) / 2 = 35 and c at 10 + 4 + (10 - 6) / 2 = 16.
TEST(Layouts, TiledFillsRowsOfEqualTiles) {
    auto l = std::make_shared<TiledLayout>();
    l->requestedColumnCount = 2;
    l->horizontalGap = 10;
    l->verticalGap = 4;
    auto a = box(20, 10), b = box(10, 10), c = box(20, 6);
    auto g = groupWith(l, {a, b, c});
    EXPECT_FLOAT_EQ(b->x(), 35);  // second column, centred in its 20 wide tile
    EXPECT_FLOAT_EQ(c->x(), 0);
    EXPECT_FLOAT_EQ(c->y(), 16);  // second row, centred in its 10 high tile
    EXPECT_FLOAT_EQ(g->actualWidth(), 50);
    EXPECT_FLOAT_EQ(g->actualHeight(), 24);
}

TEST(Layouts, AnchorEdgesCentresAndStretch) {
    struct Case {
        AnchorLayoutData d;
        float x, y, w;
    };
    // NAN marks an edge or centre that is not set; 0 is a real distance, as in the stretch case,
    // which pins the top at 0.
    auto ad = [](float l, float t, float r, float b, float h, float v) {
        AnchorLayoutData d;
        d.left = l, d.top = t, d.right = r, d.bottom = b, d.horizontalCenter = h, d.verticalCenter = v;
        return d;
    };
    // The item is 20 x 10 in a group of 100 x 100. From the right and bottom it lands at 100 - 5 -
    // 20 = 75 and 100 - 7 - 10 = 83. The centre offsets give 40 + 10 = 50 and 45 - 5 = 40. With
    // left and right both set the width becomes 100 - 10 - 30 = 60.
    const Case cases[] = {
        {ad(5, 7, NAN, NAN, NAN, NAN), 5, 7, 20},
        {ad(NAN, NAN, 5, 7, NAN, NAN), 75, 83, 20},    // from the right and bottom edges of 100 x 100
        {ad(NAN, NAN, NAN, NAN, 10, -5), 50, 40, 20},  // centre offsets
        {ad(10, 0, 30, NAN, NAN, NAN), 10, 0, 60},     // stretched between left and right
    };
    for (const auto& c : cases) {
        // Each case gets a fresh item, because stretching changes the item's width.
        auto item = box(20, 10);
        item->setLayoutData(std::make_shared<AnchorLayoutData>(c.d));
        auto g = std::make_shared<LayoutGroup>();
        g->setLayout(std::make_shared<AnchorLayout>());
        g->addChild(item);
        g->setSize(100, 100);
        g->validate();
        EXPECT_FLOAT_EQ(item->x(), c.x);
        EXPECT_FLOAT_EQ(item->y(), c.y);
        EXPECT_FLOAT_EQ(item->actualWidth(), c.w);
    }
}

TEST(ButtonTouch, TapTriggersDragOffDoesNotDisabledNever) {
    Stage stage(200, 200);
    auto b = std::make_shared<Button>();
    // The skin gives the button its size, so at 10, 10 it covers the stage up to 60, 30, and a
    // release at 59, 29 is still inside.
    b->setDefaultSkin(std::make_shared<Quad>(50, 20));
    b->setPosition(10, 10);
    stage.addChild(b);
    int triggered = 0;
    b->addEventListener(UIControl::TRIGGERED, [&](DisplayEvent&) { ++triggered; });
    stage.touchBegan(1, 20, 20);
    EXPECT_EQ(b->state(), Button::State::Down);
    stage.touchEnded(1, 59, 29);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(b->state(), Button::State::Up);
    stage.touchBegan(2, 20, 20);
    // Leaving the button with the finger down puts it back to Up, and the release out there must
    // not trigger it.
    stage.touchMoved(2, 120, 20);
    EXPECT_EQ(b->state(), Button::State::Up);
    stage.touchEnded(2, 120, 20);
    EXPECT_EQ(triggered, 1);
    b->setEnabled(false);
    stage.touchBegan(3, 20, 20);
    stage.touchEnded(3, 20, 20);
    // A disabled button ignores a direct trigger() as well as touches.
    b->trigger();
    EXPECT_EQ(triggered, 1);
}

TEST(ButtonSkins, StateChoosesTheSkinAndFallsBackToUp) {
    auto up = std::make_shared<Quad>(40, 20), down = std::make_shared<Quad>(40, 20);
    auto b = std::make_shared<Button>();
    b->setDefaultSkin(up);
    b->setDownSkin(down);
    b->setSize(80, 30);
    b->validate();
    // The skin in use is the one attached to the button, so a parent tells which skin the state
    // has chosen.
    EXPECT_NE(up->parent(), nullptr);
    EXPECT_EQ(down->parent(), nullptr);
    EXPECT_FLOAT_EQ(up->width(), 80);  // stretched to the button
    b->setEnabled(false);
    EXPECT_NE(up->parent(), nullptr);  // no disabled skin: the up skin stays
}

TEST(Toggles, RadioGroupKeepsOneSelectionAndTabsShareTheWidth) {
    ToggleGroup g;
    Radio a, b, c;
    g.addItem(&a);
    g.addItem(&b);
    g.addItem(&c);
    // A selection is required by default, so the first item added is selected at once.
    EXPECT_EQ(g.selectedIndex(), 0);
    int changes = 0;
    g.onChange = [&] { ++changes; };
    c.trigger();
    EXPECT_EQ(g.selectedIndex(), 2);
    EXPECT_FALSE(a.isSelected());
    c.trigger();  // a selected radio stays selected
    EXPECT_TRUE(c.isSelected());
    EXPECT_EQ(changes, 1);
    g.setSelectedIndex(7);  // out of range: nothing
    EXPECT_EQ(g.selectedIndex(), 2);

    ToggleGroup free;
    // Set before the first item is added, or that item would be selected on entry. Without the
    // requirement, index -1 is allowed and clears the selection.
    free.isSelectionRequired = false;
    Radio x;
    free.addItem(&x);
    EXPECT_EQ(free.selectedIndex(), -1);
    free.setSelectedIndex(0);
    free.setSelectedIndex(-1);
    EXPECT_FALSE(x.isSelected());
    // The groups were given plain pointers to radios declared after them, which are destroyed
    // first, so both groups are emptied while the radios still exist.
    g.removeAllItems();
    free.removeAllItems();

    TabBar bar;
    bar.setLabels({"a", "b", "c", "d"});
    bar.setSize(400, 40);
    bar.validate();
    ASSERT_EQ(bar.numTabs(), 4);
    // Four tabs share the 400 evenly, 100 each, so the last one starts at 300.
    EXPECT_FLOAT_EQ(bar.tabAt(3)->x(), 300);
    EXPECT_FLOAT_EQ(bar.tabAt(3)->actualWidth(), 100);
    bar.tabAt(2)->trigger();
    EXPECT_EQ(bar.selectedIndex(), 2);
}

// A radio is its icon and its label: a tap anywhere on it selects it, beside it nothing does.
TEST(Toggles, ATapOnARadiosLabelSelectsIt) {
    Stage stage(400, 100);
    auto a = std::make_shared<Radio>(), b = std::make_shared<Radio>();
    ToggleGroup g;
    for (auto& r : {a, b}) {
        r->setDefaultIcon(std::make_shared<Quad>(20, 20, 0xFFFFFFu));
        r->setLabel("a long label");
        // The fixed width keeps the hit area independent of the font. With b moved to 200 it
        // reaches to 350, so 345 is on it and 355 is beside it.
        r->setWidth(150);  // as wide as its label would make it with the theme's font
        g.addItem(r.get());
        stage.addChild(r);
    }
    b->setX(200);
    a->validate();
    b->validate();
    ASSERT_EQ(b->actualWidth(), 150);
    EXPECT_EQ(stage.hitTest({200 + b->actualWidth() - 5, 10}), b.get()) << "on the label's end";
    EXPECT_EQ(stage.hitTest({210, 10}), b.get()) << "on the icon";
    EXPECT_EQ(stage.hitTest({200 + b->actualWidth() + 5, 10}), &stage) << "beside it";
    stage.touchBegan(1, 200 + b->actualWidth() - 5, 10, 0);
    stage.touchEnded(1, 200 + b->actualWidth() - 5, 10, 0);
    // The first radio was selected when it was added, so index 1 can only come from the tap.
    EXPECT_EQ(g.selectedIndex(), 1);
    g.removeAllItems();
}

TEST(TextInputEditing, RestrictionLimitAndEnter) {
    struct Case {
        const char* restrict;
        size_t max;
        const char* typed;
        const char* result;
    };
    // An empty restriction allows all characters and a limit of 0 means no limit. A leading ^
    // turns the set into the forbidden one, and a backslash makes the hyphen a plain character
    // instead of a range. A line break is dropped even with no restriction.
    const Case cases[] = {
        {"", 0, "Hello, 世界", "Hello, 世界"},
        {"0-9", 0, "a1b2c3", "123"},
        {"^0-9", 0, "a1b2", "ab"},
        {"a-z\\-", 0, "ab-C", "ab-"},
        {"", 5, "123456789", "12345"},
        {"", 3, "世界你好", "世界你"},  // counted in characters, not bytes
        {"", 0, "two\nlines", "twolines"},
    };
    for (const auto& c : cases) {
        TextInput in;
        in.setRestrict(c.restrict);
        in.maxChars = c.max;
        in.insertText(c.typed);
        EXPECT_EQ(in.text(), c.result) << c.restrict << " / " << c.typed;
    }
    TextInput in;
    in.insertText("ab世");
    // The last character is three bytes long in UTF-8; one step back has to remove all of them.
    in.deleteBackward();
    EXPECT_EQ(in.text(), "ab");
    int enters = 0;
    in.addEventListener(UIControl::ENTER, [&](DisplayEvent&) { ++enters; });
    in.pressEnter();
    EXPECT_EQ(enters, 1);
    // Broken UTF-8 bytes are dropped, not passed on.
    EXPECT_EQ(TextInput::encodeUtf8(TextInput::decodeUtf8("a\xff\xc3")), "a");
}

TEST(TextInputFocus, ATapAnywhereInAnEmptyBoxWithoutASkinFocusesIt) {
    Stage stage(300, 200);
    auto in = std::make_shared<TextInput>();
    in->setSize(200, 80);
    in->setPosition(20, 30);
    stage.addChild(in);
    // The box needs its actual size before it can be hit. It then covers 20 to 220 across and 30
    // to 110 down, with 120, 70 in its middle.
    UIControl::validateTree(stage);
    EXPECT_EQ(stage.hitTest({120, 70}), in.get()) << "the middle of the box, nothing drawn there";
    EXPECT_EQ(stage.hitTest({250, 70}), &stage) << "beside it";
    stage.touchBegan(1, 120, 70, 0);
    stage.touchEnded(1, 120, 70, 0);
    EXPECT_TRUE(in->hasFocus());
    in->setVisible(false);
    EXPECT_EQ(stage.hitTest({120, 70}), &stage) << "a hidden box takes nothing";
    // Focus is given up before the box and the stage are destroyed.
    in->clearFocus();
}

TEST(ProgressBarRatio, ClampsToTheRange) {
    ProgressBar p;
    p.setBackgroundSkin(std::make_shared<Quad>(200, 20));
    p.setFillSkin(std::make_shared<Quad>(10, 20));
    p.setMaximum(100);
    p.validate();
    // Pairs of value and fill width on a bar 200 wide with a maximum of 100: 50 gives 100, 150
    // stops at the full 200 and -5 stops at 0.
    for (auto [v, w] : std::vector<std::pair<float, float>>{{50, 100}, {150, 200}, {-5, 0}}) {
        p.setValue(v);
        // A hidden fill counts as width 0, so the bar may show an empty value either way. The fill
        // is read right after setValue, with no validate between.
        EXPECT_FLOAT_EQ(p.fillSkin()->width() * (p.fillSkin()->visible() ? 1 : 0), w) << v;
    }
    p.setMaximum(0);  // an empty range shows nothing
    // The ratio must be 0 here, not the result of dividing by the zero maximum.
    EXPECT_FLOAT_EQ(p.ratio(), 0);
}

TEST(PopUps, EachModalGetsItsOverlayAndIsCentred) {
    Sprite root;
    PopUpManager pm(&root);
    pm.setScreenSize(800, 600);
    auto a = box(200, 100), b = box(100, 100);
    pm.addPopUp(a);
    pm.addPopUp(b, true, false);
    pm.addPopUp(a);  // already up: ignored
    EXPECT_EQ(pm.count(), 2u);
    EXPECT_EQ(pm.overlayCount(), 2u);
    // Two pop-ups and one overlay for each; the overlay of the first is at the very back.
    EXPECT_EQ(root.numChildren(), 4);
    // Centred on the screen: (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250. The resize below
    // centres it again, at (1000 - 200) / 2 = 400.
    EXPECT_FLOAT_EQ(a->x(), 300);
    EXPECT_FLOAT_EQ(a->y(), 250);
    auto* overlay = dynamic_cast<Quad*>(root.getChildAt(0));
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.3f);
    EXPECT_FLOAT_EQ(overlay->width(), 800);
    pm.setScreenSize(1000, 600);
    EXPECT_FLOAT_EQ(a->x(), 400);
    EXPECT_TRUE(pm.removePopUp(a.get()));
    EXPECT_FALSE(pm.removePopUp(a.get()));
    // Removing a pop-up takes its overlay along, so b and its overlay remain. The second removal
    // finds nothing and returns false.
    EXPECT_EQ(root.numChildren(), 2);
}

TEST(Themes, NamedStyleAloneElseTheClassDefault) {
    Theme t;
    std::vector<std::string> applied;
    t.setDefaultStyle("Label", [&](UIControl&) { applied.push_back("default"); });
    t.setStyle("Label", "BIG", [&](UIControl&) { applied.push_back("BIG"); });
    // The theme is a local object installed by pointer, so it is unset again at the end of the
    // test.
    Theme::setCurrent(&t);
    Label named, unknown, plain;
    named.setStyleName("BIG");
    unknown.setStyleName("NOT_A_STYLE");
    // Styles are applied on validating, not when the name is set, so the order of these calls is
    // the order in the list. A name the theme does not know gets the class default.
    named.validate();
    unknown.validate();
    plain.validate();
    named.validate();  // styled once only
    EXPECT_EQ(applied, (std::vector<std::string>{"BIG", "default", "default"}));
    Check unstyledClass;  // no style registered for checks
    unstyledClass.validate();
    EXPECT_EQ(applied.size(), 3u);
    Theme::setCurrent(nullptr);
}

TEST(LayoutBuilding, ClosedKindsEditorNodesAndLeadingSpace) {
    // A factory that builds kinds only through the closed list and applies x and y.
    LayoutBuilder builder([](const json& node, LayoutElement& out, std::string& err) {
        std::string kind = node.value("cls", "");
        // Only kinds on the closed list get as far as construct; any other name stops here with an
        // error that names it.
        if (!LayoutKinds::known(kind)) {
            err = "unknown " + kind;
            return false;
        }
        auto e = LayoutKinds::construct(kind, {});
        if (!e) return false;
        out = *e;
        auto params = node.find("params");
        if (params != node.end()) {
            for (auto it = params->begin(); it != params->end(); ++it)
                LayoutKinds::setProperty(out, it.key(), it.value());
        }
        return true;
    });
    // The smallest x among the children is 12 and the smallest y is 5, taken from different nodes.
    // The editor node sits at 0, 0, so if it counted, nothing would be moved.
    json file = {{"layout",
                  {{"cls", LayoutKinds::SPRITE},
                   {"params", {{"name", "root"}}},
                   {"children",
                    {{{"cls", LayoutKinds::LABEL}, {"params", {{"name", "labA"}, {"x", 12}, {"y", 30}}}},
                     {{"cls", LayoutKinds::SPRITE}, {"params", {{"name", "grpB"}, {"x", 40}, {"y", 5}}}},
                     {{"cls", LayoutKinds::SPRITE},
                      {"params", {{"name", "grpEditor"}, {"x", 0}, {"y", 0}}},
                      {"customParams", {{"forEditor", true}}}}}}}}};
    std::string err;
    auto root = builder.build(file, &err);
    ASSERT_NE(root, nullptr) << err;
    auto* c = dynamic_cast<DisplayContainer*>(root.get());
    ASSERT_EQ(c->numChildren(), 2);  // the editor node is left out
    EXPECT_EQ(c->getChildByName("grpEditor"), nullptr);
    EXPECT_FLOAT_EQ(c->getChildByName("labA")->x(), 0);  // moved left by 12
    EXPECT_FLOAT_EQ(c->getChildByName("grpB")->y(), 0);  // and up by 5
    // The label keeps its distance to its neighbour: 30 - 5 = 25.
    EXPECT_FLOAT_EQ(c->getChildByName("labA")->y(), 25);

    // A class name from a file must never reach anything outside the list: the build gives no tree
    // and the error repeats the name.
    json hostile = {{"layout", {{"cls", "std::system"}, {"params", json::object()}}}};
    EXPECT_EQ(builder.build(hostile, &err), nullptr);
    EXPECT_NE(err.find("std::system"), std::string::npos);
    // A file whose top level is an array has no layout node, so it also gives no tree.
    EXPECT_EQ(builder.build(json::array(), &err), nullptr);
    // Pins the size of the closed list, so adding or removing a kind means changing this number
    // too.
    EXPECT_EQ(LayoutKinds::names().size(), 13u);
}
