/*
 * Draws whole screens of the game off a live GL context, saves them as pictures and checks the
 * pixels, once for each mix of pad or phone and English or Chinese. The fixture builds a fresh
 * UiEnv per test, and a test assembles a view tree, hands it to capture() and gets back the
 * picture read from the saved file. boxOf() then turns an object's bounds into window pixels, and
 * the free functions at the top count ink, find ground colours and compare strips inside such a
 * box. The GL objects are shared by the whole suite; without a context the tests are skipped, not
 * failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "../../../platform/gfx/SharedGl.h"
#include "UiEnv.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/view/LoadingMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/FeedbackDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "billiard/view/fui/AddSubButtonsComp.h"
#include "billiard/view/fui/ExitButton.h"
#include "billiard/view/fui/FeedbackButton.h"
#include "billiard/view/fui/HelpButton.h"
#include "billiard/view/fui/LabelStyleRows.h"
#include "billiard/view/fui/LeftRightButtonsComp.h"
#include "billiard/view/fui/MuteButton.h"
#include "billiard/view/fui/NewTagComp.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/UserValComp.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Quad.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"
#include "platform/text/TtfTextEngine.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Callout.h"
#include "platform/ui/Check.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TiledLayout.h"
#include "platform/ui/VerticalLayout.h"

using namespace billiard;
using common::FUIUtils;
using nlohmann::json;
using platform::DisplayContainer;

namespace {

// A rectangle of window pixels, [x0, x1) x [y0, y1).
struct Box {
    // The right and bottom edges are exclusive, so a box with x0 = 10 and x1 = 15 is 5 pixels wide
    // and covers columns 10 to 14.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
};

// The middle part of a box: fx, fy of its width and height are cut off, half on each side.
Box middle(const Box& b, double fx, double fy) {
    // The cut is truncated to whole pixels per side. For a box 100 wide and fx = 0.3, dx is 15 and
    // columns 15 to 84 remain; a box 10 wide with fx = 0.1 loses nothing.
    const int dx = static_cast<int>(b.w() * fx / 2), dy = static_cast<int>(b.h() * fy / 2);
    return {b.x0 + dx, b.y0 + dy, b.x1 - dx, b.y1 - dy};
}

// Trims a box to the picture so the pixel loops below stay within it. A box that lies wholly
// beyond one edge comes back with its end at or before its start on that axis, and those loops
// then do not run.
Box clamp(const Box& b, const platform::PixelImage& img) {
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, img.width), std::min(b.y1, img.height)};
}

// Takes the largest of the differences in the three low bytes, not their sum, and ignores the top
// byte. For 0x102030 against 0x104030 the middle bytes differ by 0x20, so the result is 32.
int channelDiff(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d,
                     std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// The most frequent colour of the box and the share of its pixels that have it.
std::pair<uint32_t, double> dominant(const platform::PixelImage& img, const Box& box) {
    const Box b = clamp(box, img);
    std::unordered_map<uint32_t, int> counts;
    // The top byte is masked off so that pixels equal in colour but not in alpha are counted
    // together.
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) ++counts[img.pixel(x, y) & 0xFFFFFF];
    std::pair<uint32_t, int> best{0, 0};
    // The comparison is strict and the map has no order, so when two colours tie either may win.
    // With no pixels counted the result is colour 0 with share 0.
    for (const auto& c : counts)
        if (c.second > best.second) best = c;
    // Kept at 1 or more so that a box without area does not divide by zero.
    const int total = std::max(1, b.w() * b.h());
    return {best.first, static_cast<double>(best.second) / total};
}

// Pixels of the box far from the most frequent colour of their own row: the strokes of text or
// a drawing on a plain or vertically shaded ground (buttons, bars).
int inkPixels(const platform::PixelImage& img, const Box& box) {
    const Box b = clamp(box, img);
    int ink = 0;
    for (int y = b.y0; y < b.y1; ++y) {
        // The ground is found afresh per row, so a gradient running from top to bottom adds no
        // ink. A gradient running sideways would, since pixels far from the row's main colour
        // count whatever caused them.
        const uint32_t ground = dominant(img, {b.x0, y, b.x1, y + 1}).first;
        // The comparison yields 0 or 1, so the sum is a pixel count. A difference of exactly 64 is
        // still ground, which leaves faint antialiasing and soft shading out.
        for (int x = b.x0; x < b.x1; ++x) ink += channelDiff(img.pixel(x, y), ground) > 64;
    }
    return ink;
}

uint32_t meanColour(const platform::PixelImage& img, const Box& box) {
    const Box b = clamp(box, img);
    uint64_t sum[3] = {0, 0, 0};
    // Channel c sits at bit 16 - 8 * c, so index 0 is the highest of the three bytes, and the
    // return below packs them back in that order. The sums are 64 bits wide so that a large box
    // cannot overflow them.
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += (img.pixel(x, y) >> (16 - 8 * c)) & 0xFF;
    const uint64_t n = std::max(1, b.w() * b.h());
    return static_cast<uint32_t>((sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n));
}

// A picture, not a blank or one-colour frame.
void expectPicture(const platform::PixelImage& img) {
    const Box all{0, 0, img.width, img.height};
    // The share must stay below nine tenths, which catches a frame where a view failed to draw
    // over the ground colour.
    EXPECT_LT(dominant(img, all).second, 0.9) << "one colour covers the frame";
    std::unordered_map<uint32_t, int> colours;
    // Sampling every second column and row reads about a quarter of the pixels, enough to tell a
    // drawn screen from a few flat patches.
    for (int y = 0; y < img.height; y += 2)
        for (int x = 0; x < img.width; x += 2) ++colours[img.pixel(x, y) & 0xFFFFFF];
    EXPECT_GT(colours.size(), 64u) << "too few colours for a drawn screen";
}

// A dialog lies inside the window, and its frame is drawn where its bounds say: just inside its
// top and bottom edges the pixels differ from just outside them.
void expectDialogInWindow(const platform::PixelImage& img, const Box& d) {
    EXPECT_GT(d.w(), 0);
    EXPECT_GT(d.h(), 0);
    EXPECT_GE(d.x0, 0);
    EXPECT_GE(d.y0, 0);
    EXPECT_LE(d.x1, img.width);
    EXPECT_LE(d.y1, img.height);
    // The strips span the middle half of the width, so rounded corners and side borders do not
    // affect the mean colours.
    const int l = d.x0 + d.w() / 4, r = d.x1 - d.w() / 4;
    int edges = 0;
    // The outer strip needs six rows above the dialog. For y0 = 100 the means cover rows 101 to
    // 104 inside and 94 to 97 outside; the rows around the edge itself are left out, as rounding
    // and smoothing may blend them.
    if (d.y0 >= 6) {
        ++edges;
        EXPECT_GT(channelDiff(meanColour(img, {l, d.y0 + 1, r, d.y0 + 5}),
                              meanColour(img, {l, d.y0 - 6, r, d.y0 - 2})),
                  24)
            << "no frame at the top edge " << d.y0;
    }
    // The mirror image of the top check: for y1 = 600 it compares rows 595 to 598 with rows 602 to
    // 605, and it is left out when fewer than six rows remain below the dialog.
    if (d.y1 + 6 <= img.height) {
        ++edges;
        EXPECT_GT(channelDiff(meanColour(img, {l, d.y1 - 5, r, d.y1 - 1}),
                              meanColour(img, {l, d.y1 + 2, r, d.y1 + 6})),
                  24)
            << "no frame at the bottom edge " << d.y1;
    }
    // With both checks left out nothing would have been compared, so a dialog with no room above
    // or below fails here instead of passing untested.
    EXPECT_GT(edges, 0) << "the dialog fills the window's height";
}

// One run of the suite: the device shape and the language that UiEnv is built with. Both also go
// into the picture's file name and the test's name.
struct Shot {
    bool pad;
    const char* lang;
};

class Screens : public ::testing::TestWithParam<Shot> {
  protected:
    // Runs once before the suite's tests and copies the shared GL pointers into the static
    // members. The fixture does not free them; a null ctx is handled in SetUp, with reason giving
    // the cause.
    static void SetUpTestSuite() {
        const testgl::SharedGl& gl = testgl::screensGl();
        ctx = gl.ctx;
        renderer = gl.renderer;
        text = gl.text;
        reason = gl.reason;
    }
    void SetUp() override {
        // The skip returns from SetUp at once, leaving env null. TearDown still runs then, and
        // resetting a null unique_ptr does nothing.
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        platform::TextEngine::setCurrent(text);
        env = std::make_unique<UiEnv>(GetParam().pad, GetParam().lang, true, true);
        // Read after env is built, since they belong to the screen of this run. They size the area
        // the views are laid out in, which may be narrower than env->windowWidth, the width of the
        // picture.
        w = static_cast<int>(common::ScreenUtils::realScreenWidth());
        h = static_cast<int>(common::ScreenUtils::realScreenHeight());
    }
    void TearDown() override {
        env.reset();  // its facade drops the kept dialogs
    }
    // Joins view, size and language so that the four runs do not overwrite each other's pictures:
    // "loading" becomes "loading_1280x720_en" on an English pad.
    std::string name(const std::string& what) const {
        return what + "_" + (GetParam().pad ? "1280x720" : "720x1280") + "_" + GetParam().lang;
    }
    // The whole window as the game shows it: the views laid out in their area, centred. Returns
    // the picture as read back from its file, checked to be a drawn screen.
    platform::PixelImage capture(const platform::DisplayObjectPtr& root, const std::string& what) {
        auto window = std::make_shared<platform::Sprite>();
        window->addChild(root);
        root->setX(static_cast<float>(env->areaX));
        // Layout must run before the drawing, or sizes and positions set since the last pass would
        // not show. It also makes the bounds that boxOf() reads afterwards match the picture.
        platform::UIControl::validateTree(*window);
        std::string path = platform::Screenshot::captureTree(*renderer, *window, env->windowWidth,
                                                             env->windowHeight, name(what), 0x0A1A24);
        // The root is taken out of the temporary window and put back at x = 0, as it was found.
        // The tests go on measuring inside it, and boxOf() adds areaX by itself.
        window->removeChild(root.get());
        root->setX(0);
        // These are EXPECT checks because ASSERT needs a function that returns void. A failed load
        // therefore comes back as an empty picture, and callers assert that it is not empty before
        // they read pixels.
        EXPECT_FALSE(path.empty());
        EXPECT_TRUE(std::filesystem::exists(path));
        platform::PixelImage img = platform::PixelImage::loadPng(path);
        EXPECT_EQ(img.width, env->windowWidth);
        EXPECT_EQ(img.height, env->windowHeight);
        if (!img.empty()) expectPicture(img);
        return img;
    }
    // The window pixels of an object shown under root (root sits at areaX in the window).
    Box boxOf(const platform::DisplayObject& obj, const platform::DisplayObject& root) const {
        const platform::Rect2D r = obj.getBounds(&root);
        // Rounds outwards so that partly covered pixels are included: edges at 10.4 and 20.2
        // become 10 and 21, before areaX is added to both. There is no vertical shift, as
        // capture() moves the root only along x.
        return {static_cast<int>(std::floor(r.x)) + env->areaX, static_cast<int>(std::floor(r.y)),
                static_cast<int>(std::ceil(r.right())) + env->areaX, static_cast<int>(std::ceil(r.bottom()))};
    }
    // The lobby as the message and feedback dialogs stand over it.
    std::shared_ptr<MainMediator> lobby() {
        auto root = std::make_shared<Gpu2DMain>();
        auto mm = std::make_shared<MainMediator>(root);
        VarevedGameFacade::getInstance().registerMediator(mm);
        mm->showLoginBg();
        float f = static_cast<float>(FUIUtils::factor());
        auto* lobbyLayer = mm->layer("_layerLobby");
        bool pad = GetParam().pad;
        // The fallback when there is no userInfo sprite; on phones the coins are placed below this
        // height, so it has to hold a value either way.
        float infoBottom = 10 * f;
        if (auto info = common::A::getUISprite("userInfo")) {
            info->setPosition(12 * f, 10 * f);
            lobbyLayer->addChild(info);
            infoBottom = info->y() + info->height();
        }
        if (auto coins = common::A::getUISprite("userCoins")) {
            coins->setScale(pad ? 0.95f : 1.f);
            if (pad) {
                coins->setPosition(w - coins->width() - 12 * f, 10 * f);
            } else {
                coins->setPosition((w - coins->width()) / 2, infoBottom + 10 * f);
            }
            lobbyLayer->addChild(coins);
        }
        // Three room entries: a row on pads, a column on phones.
        for (int i = 0; i < 3; ++i) {
            auto room = common::A::getUISprite("onlineRoomItem");
            if (!room) break;
            float rw = room->width(), rh = room->height();
            if (pad) {
                // The width left over is split into four equal gaps, two outside and two between.
                // With w = 1280 and rooms 300 wide the gap is 95, which puts them at x = 95, 490
                // and 885.
                float gap = (w - 3 * rw) / 4;
                room->setPosition(gap + i * (rw + gap), h * 0.42f);
            } else {
                room->setPosition((w - rw) / 2, h * 0.2f + i * (rh + 16 * f));
            }
            lobbyLayer->addChild(room);
        }
        return mm;
    }

    // Borrowed from the shared GL setup and the same for all tests of the suite, unlike env, w and
    // h, which belong to one test.
    static inline platform::GlContext* ctx = nullptr;
    static inline platform::GlRenderer* renderer = nullptr;
    static inline platform::TtfTextEngine* text = nullptr;
    static inline std::string reason;
    std::unique_ptr<UiEnv> env;
    int w = 0, h = 0;
};

TEST_P(Screens, LoadingScreenAtTwoThirds) {
    auto root = std::make_shared<platform::Sprite>();
    auto lm = std::make_shared<LoadingMediator>(root.get());
    // The percentage is set through a static call with no instance passed, so the mediator is
    // registered first.
    VarevedGameFacade::getInstance().registerMediator(lm);
    LoadingMediator::updateLoadingPercent(66);
    EXPECT_EQ(lm->percent(), 66u);
    auto* tips = dynamic_cast<platform::TextField*>(lm->clip()->getChildByName("tipsTxt"));
    auto* bar = dynamic_cast<DisplayContainer*>(lm->clip()->getChildByName("progressSp"));
    // A failed dynamic_cast gives null just like a missing child, so this covers both before the
    // pointers are used below.
    ASSERT_TRUE(tips && bar && bar->getChildByName("bg") && bar->getChildByName("numberTxt"));
    auto* number = bar->getChildByName("numberTxt");
    tips->setText(S::tipsFoul());
    const platform::PixelImage img = capture(root, "loading");
    ASSERT_FALSE(img.empty());
    EXPECT_GT(inkPixels(img, boxOf(*tips, *root)), 20) << "the tip is drawn";
    EXPECT_GT(inkPixels(img, boxOf(*number, *root)), 20) << "the percentage is drawn";
    // Two thirds of the bar filled: its left part one colour, its right part another.
    const Box b = boxOf(*bar->getChildByName("bg"), *root);
    // One row through the middle of the bar is sampled. At 66 percent the points 0.3 and 0.6 lie
    // in the filled part, and 0.72 and 0.95 in the empty part, all clear of the boundary. For a
    // bar 300 wide starting at x = 100, at(0.3) reads column 190.
    const int y = (b.y0 + b.y1) / 2;
    auto at = [&](double f) { return img.pixel(b.x0 + static_cast<int>(b.w() * f), y); };
    EXPECT_LT(channelDiff(at(0.3), at(0.6)), 40);
    EXPECT_LT(channelDiff(at(0.72), at(0.95)), 40);
    EXPECT_GT(channelDiff(at(0.3), at(0.9)), 60) << "the bar shows no progress";
}

TEST_P(Screens, MessageDialogWithThreeButtonsAndTopNotice) {
    auto mm = lobby();
    NoteVo note("OPEN_SHOP", std::string("2,1"), "QUIT");
    note.note3Str = "SHOW_BREAK_DIALOG";
    note.note3BtTxt = S::btTipsShop();
    DialogUtils::showSystemInfo(S::breakTips1(), true, true, std::nullopt, false, S::btReturn(), S::btOk(),
                                note);
    ASSERT_TRUE(mm->isShowDialog());
    VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::SHOW_TOP_TIPS,
                                                      TopTipsVo(S::feedbackNotTxtTips()));
    env->advance(850);  // sliding in: most of the way down
    // The two bounds together say the notice is caught in mid-slide: partly in view, but not yet
    // at its resting place at the top.
    EXPECT_LT(mm->topTips().y(), 0);
    EXPECT_GT(mm->topTips().y(), -mm->topTips().noticeHeight());
    auto dialog = SystemInfoDialogMedaitor::mediator();
    ASSERT_TRUE(dialog && dialog->view());
    const platform::PixelImage img = capture(mm->view(), "message_dialog");
    ASSERT_FALSE(img.empty());
    const platform::DisplayObject& root = *mm->view();
    expectDialogInWindow(img, boxOf(*dialog->view(), root));
    EXPECT_GT(inkPixels(img, boxOf(*dialog->view()->infoLab(), root)), 200) << "the message is drawn";
    // Cutting 15 percent off each side keeps the button's own border out of the count, so the ink
    // must come from its label.
    EXPECT_GT(inkPixels(img, middle(boxOf(*dialog->view()->okBt(), root), 0.3, 0.3)), 20) << "the OK label";
    EXPECT_GT(inkPixels(img, middle(boxOf(mm->topTips(), root), 0.1, 0.3)), 100)
        << "the notice text is drawn";
}

TEST_P(Screens, WidgetGallery) {
    float f = static_cast<float>(FUIUtils::factor());
    auto root = std::make_shared<platform::Sprite>();
    auto bg = FUIUtils::genImage("bgLobby");
    bg->setWidth(static_cast<float>(w));
    bg->setHeight(static_cast<float>(h));
    root->addChild(bg);
    auto col = std::make_shared<platform::LayoutGroup>();
    auto vl = std::make_shared<platform::VerticalLayout>();
    vl->gap = 12 * f;
    vl->setPadding(16 * f);
    col->setLayout(vl);
    root->addChild(col);

    // Holds the widgets twice over in purpose: the rows are filled from it in this order, and the
    // checks at the end walk it again, so "item 3" in a failure is the fourth one pushed.
    std::vector<platform::DisplayObjectPtr> items;
    auto green = FUIUtils::genButton(nullptr, 130, 50);
    green->setLabel(S::btOk());
    auto red = FUIUtils::genButton(nullptr, 126, 46, true);
    red->setLabel(S::btClose());
    json sg = {{"s", StyleNames::BUTTON_SMALL_GREEN_BUTTON}};
    auto small = FUIUtils::genButton(&sg, 100, 36);
    small->setLabel(S::btSend());
    auto off = FUIUtils::genButton(nullptr, 130, 50);
    off->setLabel(S::btReturn());
    off->setEnabled(false);
    json ad = {{"s", StyleNames::BUTTON_ADD}};
    auto add = FUIUtils::genButton(&ad);
    for (auto& b : {green, red, small, off, add}) items.push_back(b);
    items.push_back(std::make_shared<ExitButton>());
    items.push_back(std::make_shared<FeedbackButton>());
    items.push_back(std::make_shared<HelpButton>());
    auto mute = std::make_shared<MuteButton>();
    items.push_back(mute);
    auto mute2 = std::make_shared<MuteButton>();
    mute2->setSelected(true);
    items.push_back(mute2);

    auto tabs = std::make_shared<platform::TabBar>();
    tabs->setLabels({S::fbDialBug(), S::fbDialSuggest(), S::fbDialQuestion()});
    tabs->setSize(360 * f, 44 * f);
    tabs->setSelectedIndex(1);
    items.push_back(tabs);
    auto chk = std::make_shared<platform::Check>();
    chk->setLabel(S::chkFeedbackIS());
    chk->setSelected(true);
    items.push_back(chk);
    platform::ToggleGroup* group = new platform::ToggleGroup();  // lives as long as the test's tree
    for (int i = 0; i < 2; ++i) {
        auto r = std::make_shared<platform::Radio>();
        r->setLabel(i == 0 ? S::fbDialBug() : S::fbDialQuestion());
        items.push_back(r);
        group->addItem(r.get());
    }
    group->setSelectedIndex(0);

    auto bar = std::make_shared<platform::ProgressBar>();
    bar->setSize(220 * f, 25 * f);
    bar->setValue(0.62f);
    items.push_back(bar);
    auto input = std::make_shared<platform::TextInput>();
    input->setBackgroundSkin(env->theme->getTextFieldBg());
    input->setSize(240 * f, 40 * f);
    input->setText(S::gameName());
    input->setFocus();
    items.push_back(input);
    for (int t = 0; t <= 5; ++t) {
        // Runs through the kinds 0 to 5. Kind 1 gets a seven-digit value to test the width, the
        // others small ones: 42 for kind 0, up to 252 for kind 5.
        auto v = std::make_shared<UserValComp>(t, t < 2, 130, 32);
        v->setVal(t == 1 ? 1234567 : 42 * (t + 1));
        items.push_back(v);
    }

    auto tag = std::make_shared<NewTagComp>();
    tag->lab()->setText("NEW");
    items.push_back(tag);
    auto lvl = std::make_shared<UserLvlComp>();
    lvl->lvlLab()->setText("Lv.27");
    items.push_back(lvl);
    auto pair = std::make_shared<LeftRightButtonsComp>(nullptr, 40, 1, false, true);
    pair->setValArray({0.1, 0.25, 0.5, 1, 5, 10});
    pair->setValIdx(1);
    items.push_back(pair);
    auto cross = std::make_shared<AcrossComp>();
    cross->setScale(0.65f * f);
    items.push_back(cross);
    auto stepper = std::make_shared<AddSubButtonsComp>();
    stepper->setCurrVal(3);
    items.push_back(stepper);
    auto callout = std::make_shared<platform::Callout>();
    callout->setContent(FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_CENTER_SMALL_DARK)));
    // The cast is valid because the content set just above is the label from genLabel; other
    // content would need another way to set its text.
    static_cast<platform::Label*>(callout->content().get())->setText(S::feedbackNotTypeTips());
    items.push_back(callout);

    // Rows that fit the screen width, filled in order.
    std::shared_ptr<platform::LayoutGroup> row;
    // The column's padding of 16 * f on both sides is what is taken off the width. With f = 1 and
    // w = 1280 the limit is 1248: three items of 400 fit, the third ending at 832 + 400 = 1232,
    // and a fourth starts a new row.
    float used = 0, limit = static_cast<float>(w) - 32 * f;
    for (auto& it : items) {
        // An item's width is settled by layout, so it is validated before being measured. Skipping
        // this would pack the rows by stale widths.
        platform::UIControl::validateTree(*it);
        float iw = it->width();
        if (!row || used + iw > limit) {
            json rp;
            row = FUIUtils::genHorizontalLayoutGroup(&rp, 16);
            col->addChild(row);
            used = 0;
        }
        row->addChild(it);
        used += iw + 16 * f;
    }
    const platform::PixelImage img = capture(root, "gallery_widgets");
    ASSERT_FALSE(img.empty());
    // Every widget is laid out inside the window and drawn: none is a plain patch.
    for (size_t i = 0; i < items.size(); ++i) {
        const Box b = boxOf(*items[i], *root);
        EXPECT_GE(b.x0, 0) << "item " << i;
        EXPECT_LE(b.x1, img.width) << "item " << i;
        EXPECT_LE(b.y1, img.height) << "item " << i;
        EXPECT_GT(inkPixels(img, b), 10) << "item " << i << " is not drawn";
    }
    EXPECT_GT(inkPixels(img, middle(boxOf(*input, *root), 0.1, 0.3)), 40) << "the input's text";
    // The radios live on in items until the test ends, so the group lets go of them before it is
    // deleted.
    group->removeAllItems();
    delete group;
}

TEST_P(Screens, StyleGallery) {
    float f = static_cast<float>(FUIUtils::factor());
    auto root = std::make_shared<platform::Sprite>();
    auto bg = FUIUtils::genImage("bgLobby");
    bg->setWidth(static_cast<float>(w));
    bg->setHeight(static_cast<float>(h));
    root->addChild(bg);
    // Every named label style on a chip, showing its own name; dark styles on light chips.
    auto styles = std::make_shared<platform::LayoutGroup>();
    auto tl = std::make_shared<platform::TiledLayout>();
    int cols = GetParam().pad ? 5 : 3;
    tl->requestedColumnCount = cols;
    tl->horizontalGap = 4 * f;
    tl->verticalGap = 4 * f;
    tl->padding = 8 * f;
    styles->setLayout(tl);
    // Takes off the padding on both sides and the gaps between columns, then divides. With f = 1,
    // a pad 1280 wide gives (1280 - 16 - 16) / 5 = 249.6, and a phone 720 wide gives (720 - 16 -
    // 8) / 3 = 232.
    float cw = (static_cast<float>(w) - 16 * f - (cols - 1) * 4 * f) / cols;
    std::vector<std::pair<std::string, platform::DisplayObjectPtr>> labels;
    for (const auto& row : LABEL_STYLE_ROWS) {
        std::string n = row.name;
        auto chip = std::make_shared<platform::LayoutGroup>();
        chip->setLayout(std::make_shared<platform::AnchorLayout>());
        float ch = (GetParam().pad ? 42 : 36) * f;
        chip->setSize(cw, ch);
        chip->setMask(std::make_shared<platform::Quad>(cw, ch));
        if (row.color == BaseThemes::COLOR_DARK_TEXT) {
            chip->addChild(std::make_shared<platform::Quad>(cw, ch, 0xF0E6C8));
        } else {
            auto back = BaseThemes::nineSlice("bgTxt0000", {9, 8, 36, 33});
            back->setSize(cw, ch);
            chip->addChild(back);
        }
        json lp = {{"h", 0}, {"v", 0}};
        auto l = FUIUtils::genLabel(&lp, n);
        l->setWidth(cw - 8 * f);
        // Drops the six characters of "LABEL_", so LABEL_RIGHT_SMALL is shown as "right small". A
        // name shorter than six characters would make substr throw.
        std::string shown = n.substr(6);
        for (auto& c : shown)
            c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (n == StyleNames::LABEL_TABLE_TIPS) shown = "table 40";
        if (n.find("COUNT_DOWN") != std::string::npos) shown = "0:15";
        // Samples short enough for a chip in the widest styles.
        if (n.find("COIN") != std::string::npos || n.find("DIAMOND") != std::string::npos)
            shown = std::string(n.find("COIN") != std::string::npos ? "1,234 " : "12 ") +
                    shown.substr(0, shown.find(' ')) + shown.substr(shown.rfind(' '));
        if (n == StyleNames::LABEL_EXTRALARGE_CENTER_BOLD) shown = "extralarge";
        l->setText(shown);
        // One line a chip; a sample wider than its chip is set smaller rather than cut.
        platform::UIControl::validateTree(*l);
        // The format is read after a validation, when the style has been applied. Wrapping is then
        // turned off and the label validated again, so that textWidth() measures the sample on one
        // line.
        auto fmt = l->textFormat();
        fmt.wordWrap = false;
        l->setTextFormat(fmt);
        platform::UIControl::validateTree(*l);
        float room = cw - 8 * f, tw = l->textField().textWidth();
        if (tw > room) {
            // Shrinks the font in proportion to the overflow, rounded down so the text does not
            // end up wider than planned. Size 30 with 240 of room and a text 300 wide gives 24;
            // the floor is size 8.
            fmt.size = std::max(8, static_cast<int>(std::floor(fmt.size * room / tw)));
            l->setTextFormat(fmt);
        }
        chip->addChild(l);
        styles->addChild(chip);
        labels.emplace_back(n, l);
    }
    root->addChild(styles);
    const platform::PixelImage img = capture(root, "gallery_styles");
    ASSERT_FALSE(img.empty());
    // Each chip shows its sample: ink in the middle of its label, which lies in the window.
    for (const auto& [style, label] : labels) {
        const Box b = boxOf(*label, *root);
        EXPECT_LE(b.x1, img.width) << style;
        EXPECT_LE(b.y1, img.height) << style;
        // Measures the label instead of the chip, with a fifth of the height cut off above and
        // below, so the chip's border does not pass for text.
        EXPECT_GT(inkPixels(img, middle(b, 0.1, 0.4)), 10) << style << " shows no text";
    }
}

TEST_P(Screens, FeedbackDialog) {
    auto mm = lobby();
    // This picture does not go through capture(), so the tree has to be validated here before it
    // is rendered.
    platform::UIControl::validateTree(*mm->view());
    auto shot =
        std::make_shared<platform::PixelImage>(renderer->renderToImage(*mm->view(), w, h, 0xFF0A1A24));
    ASSERT_FALSE(shot->empty());
    DialogUtils::showFeedbackDialog(shot);
    auto fb = FeedbackDialogMediator::mediator();
    ASSERT_TRUE(fb && fb->isShow());
    // The dialog is put in a filled-in state, with the second type chosen, text typed and the box
    // ticked, so that the capture has these parts to show.
    fb->view()->group().setSelectedIndex(1);
    fb->view()->input()->insertText(S::feedbackNotTxtTips());
    fb->view()->check()->setSelected(true);
    const platform::PixelImage img = capture(mm->view(), "feedback_dialog");
    ASSERT_FALSE(img.empty());
    const platform::DisplayObject& root = *mm->view();
    expectDialogInWindow(img, boxOf(*fb->view(), root));
    EXPECT_GT(inkPixels(img, middle(boxOf(*fb->view()->input(), root), 0.04, 0.1)), 100) << "the typed text";
    EXPECT_GT(inkPixels(img, boxOf(*fb->view()->check(), root)), 40) << "the check and its label";
}

// Test names may hold only letters, digits and underscores, so the hyphen is replaced: the Chinese
// pad run is named Pad_zh_CN. File names made by name() keep the hyphen.
INSTANTIATE_TEST_SUITE_P(AllScreens, Screens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& info) {
                             std::string n =
                                 std::string(info.param.pad ? "Pad" : "Phone") + "_" + info.param.lang;
                             for (auto& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
