#include <gtest/gtest.h>

#include <filesystem>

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

struct Shot {
    bool pad;
    const char* lang;
};

class Screens : public ::testing::TestWithParam<Shot> {
  protected:
    static void SetUpTestSuite() {
        if (ctx || !reason.empty()) return;
        platform::GlContextOptions o;
        o.width = 1280;
        o.height = 1280;
        o.visible = false;
        o.vsync = false;
        ctx = platform::GlContext::create(o, &reason).release();
        if (ctx) {
            renderer = new platform::GlRenderer();
            text = new platform::TtfTextEngine();
        }
    }
    void SetUp() override {
        if (!ctx) GTEST_SKIP() << "no GL context: " << reason;
        platform::TextEngine::setCurrent(text);
        env = std::make_unique<UiEnv>(GetParam().pad, GetParam().lang, true, true);
        w = static_cast<int>(common::ScreenUtils::realScreenWidth());
        h = static_cast<int>(common::ScreenUtils::realScreenHeight());
    }
    void TearDown() override {
        SystemInfoDialogMedaitor::resetForTests();
        FeedbackDialogMediator::resetForTests();
        MainMediator::resetForTests();
        env.reset();
    }
    std::string name(const std::string& what) const {
        return what + "_" + (GetParam().pad ? "1280x720" : "720x1280") + "_" + GetParam().lang;
    }
    // The whole window as the game shows it: the views laid out in their area, centred.
    std::string capture(const platform::DisplayObjectPtr& root, const std::string& what) {
        auto window = std::make_shared<platform::Sprite>();
        window->addChild(root);
        root->setX(static_cast<float>(env->areaX));
        platform::UIControl::validateTree(*window);
        std::string path = platform::Screenshot::captureTree(*renderer, *window, env->windowWidth,
                                                             env->windowHeight, name(what), 0x0A1A24);
        window->removeChild(root.get());
        root->setX(0);
        EXPECT_FALSE(path.empty());
        EXPECT_TRUE(std::filesystem::exists(path));
        return path;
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
                float gap = (w - 3 * rw) / 4;
                room->setPosition(gap + i * (rw + gap), h * 0.42f);
            } else {
                room->setPosition((w - rw) / 2, h * 0.2f + i * (rh + 16 * f));
            }
            lobbyLayer->addChild(room);
        }
        return mm;
    }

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
    VarevedGameFacade::getInstance().registerMediator(lm);
    LoadingMediator::updateLoadingPercent(66);
    EXPECT_EQ(lm->percent(), 66u);
    if (auto* tips = dynamic_cast<platform::TextField*>(lm->clip()->getChildByName("tipsTxt")))
        tips->setText(S::tipsFoul());
    capture(root, "loading");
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
    EXPECT_LT(mm->topTips().y(), 0);
    EXPECT_GT(mm->topTips().y(), -mm->topTips().noticeHeight());
    capture(mm->view(), "message_dialog");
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
    static_cast<platform::Label*>(callout->content().get())->setText(S::feedbackNotTypeTips());
    items.push_back(callout);

    // Rows that fit the screen width, filled in order.
    std::shared_ptr<platform::LayoutGroup> row;
    float used = 0, limit = static_cast<float>(w) - 32 * f;
    for (auto& it : items) {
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
    capture(root, "gallery_widgets");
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
    float cw = (static_cast<float>(w) - 16 * f - (cols - 1) * 4 * f) / cols;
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
        auto fmt = l->textFormat();
        fmt.wordWrap = false;
        l->setTextFormat(fmt);
        platform::UIControl::validateTree(*l);
        float room = cw - 8 * f, tw = l->textField().textWidth();
        if (tw > room) {
            fmt.size = std::max(8, static_cast<int>(std::floor(fmt.size * room / tw)));
            l->setTextFormat(fmt);
        }
        chip->addChild(l);
        styles->addChild(chip);
    }
    root->addChild(styles);
    capture(root, "gallery_styles");
}

TEST_P(Screens, FeedbackDialog) {
    auto mm = lobby();
    platform::UIControl::validateTree(*mm->view());
    auto shot =
        std::make_shared<platform::PixelImage>(renderer->renderToImage(*mm->view(), w, h, 0xFF0A1A24));
    ASSERT_FALSE(shot->empty());
    DialogUtils::showFeedbackDialog(shot);
    auto fb = FeedbackDialogMediator::mediator();
    ASSERT_TRUE(fb && fb->isShow());
    fb->view()->group().setSelectedIndex(1);
    fb->view()->input()->insertText(S::feedbackNotTxtTips());
    fb->view()->check()->setSelected(true);
    capture(mm->view(), "feedback_dialog");
}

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
