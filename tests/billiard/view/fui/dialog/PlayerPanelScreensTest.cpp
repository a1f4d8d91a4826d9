// The player detail dialogs, the choose-log-in dialog, the quick chat and two result panels, drawn
// offscreen on the PC and phone screens in both languages; pixels of what they show are checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include "DialogScreensEnv.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/utils/display/UserPhotoLoader.h"
#include "billiard/view/dialog/ChatDialogMedaitor.h"
#include "billiard/view/dialog/ChoiceLoginDialogMedaitor.h"
#include "billiard/view/dialog/PlayerPanelDialogs.h"
#include "billiard/view/dialog/UserDetailMyDialogMediator.h"
#include "billiard/view/dialog/UserDetailOtherDialogMediator.h"
#include "billiard/view/fui/comp/dialog/UserInfoDialog.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// A profile picture: a warm disc on a blue field, as PNG bytes.
std::string profilePng() {
    platform::PixelImage img;
    img.width = img.height = 96;
    // Four bytes a pixel in the order red, green, blue, alpha, so the pixel at (x, y) starts at (y
    // * 96 + x) * 4.
    img.rgba.resize(96 * 96 * 4);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            uint8_t* p = &img.rgba[(y * 96 + x) * 4];
            // The disc is centred at (48, 40) with a radius of 22 pixels. The comparison is
            // strict: (48, 19) gives 441 < 484 and is inside, (48, 18) gives 484 and already
            // belongs to the field.
            const int dx = x - 48, dy = y - 40;
            const bool disc = dx * dx + dy * dy < 22 * 22;
            // These colours and the limits in warmPixels belong together. The disc's (240, 170,
            // 60) must pass them and the field's (40, 90, 200) must fail, so change both places at
            // once.
            p[0] = disc ? 240 : 40;
            p[1] = disc ? 170 : 90;
            p[2] = disc ? 60 : 200;
            p[3] = 255;
        }
    }
    // A file of this process's own: every test of this program fetches the picture, and ctest runs
    // them side by side (one removing a shared file while another read it left a panel blank).
    const std::string path =
        (std::filesystem::temp_directory_path() / ("orvanta_profile_" + std::to_string(::getpid()) + ".png"))
            .string();
    // The loader is handed PNG bytes, while savePng writes to a path, so the picture takes a round
    // trip through the file, which is removed again before the bytes are returned.
    img.savePng(path);
    std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

// Pixels of the picture's warm disc inside a box.
int warmPixels(const platform::PixelImage& img, const Box& box) {
    // Boxes are half open here: x0 and y0 are counted, x1 and y1 are not.
    const Box b = clamp(box, img);
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            const uint32_t p = img.pixel(x, y);
            // The packed pixel is read with red in bits 16 to 23, green in 8 to 15 and blue in 0
            // to 7; the top byte is ignored.
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            // The limits lie around the disc's (240, 170, 60) with room for the blending that
            // scaling brings. The comparison is a bool, so a match adds 1 to the count. The blue
            // field drops out on red alone, 40 against 200.
            n += r > 200 && g > 130 && g < 210 && bl < 110;
        }
    }
    return n;
}

// Feeds the player dialogs from memory: a level table, a photo loader whose fetch returns the
// drawn picture, and service lambdas that answer at once. A test sets what the lambdas read, opens
// a dialog through DialogUtils, captures the screen and then checks both the view's state and the
// pixels. The parameter gives the screen (pad for the PC) and the language.
class PlayerPanelScreens : public DialogScreensEnv {
  protected:
    void SetUp() override {
        DialogScreensEnv::SetUp();
        // A skip in the base class's SetUp returns from that function alone, so it has to be asked
        // for here, or the wiring below would go on without a screen.
        if (IsSkipped()) return;
        // Levels, so the experience bars show a share of the next level.
        auto doc = std::make_shared<pugi::xml_document>();
        std::string err;
        // A fatal failure here leaves SetUp. The test body is then not run, but TearDown is, so it
        // has to cope with a photos pointer that is still null.
        ASSERT_TRUE(ConfigProxy::parseConfigText(
            "<config><userLevel level=\"0,50,120,300,800,2000,5000,9000\"/></config>", "config", *doc, &err))
            << err;
        config = std::make_unique<ConfigProxy>();
        config->setConfigXML(doc);
        config->initConfig();
        UserPhotoLoader::Options o;
        // The address is ignored and done is called before fetch returns, so no network and no
        // waiting lie between opening a dialog and its picture.
        o.fetch = [](const std::string&, UserPhotoLoader::Done done, UserPhotoLoader::Failed) {
            done(profilePng());
        };
        o.logError = [this](const std::string& line) { traces.push_back(line); };
        // Worked out when the loader asks, not now, so it follows the scale of the screen in use:
        // 50 pixels at a factor of 1, 100 at a factor of 2.
        o.sidePixels = [] { return static_cast<float>(50 * common::FUIUtils::factor()); };
        photos = std::make_unique<UserPhotoLoader>(std::move(o));
        // The helper gets a bare pointer and the fixture stays the owner, so TearDown has to take
        // it back before photos is destroyed.
        UserInfoHelper::setPhotoLoader(photos.get());

        PlayerPanelDialogs::Services s;
        s.detail = std::make_shared<UserDetailServices>();
        // The reply is a notification sent inside the request itself, so whoever asks must already
        // be listening for GET_USER_DETAIL_SUCCESS when it calls this.
        s.detail->getUserDetail = [](const std::string& id) {
            auto d = std::make_shared<UserDetailVo>();
            d->userId = id;
            d->coin = 128400;
            // The three periods have different win ratios, so a figure taken from the wrong one
            // shows up: 340 of 552 in all (61.59%), 2 of 3 for the week (66.67%) and 1 of 8 for
            // the month (12.5%). The texts "2/1" and "66.67%" expected further down come from the
            // week's numbers.
            d->winCount = 340, d->lostCount = 212, d->winCoins = 920000, d->lostCoins = 410500;
            d->weekWinCount = 2, d->weekLostCount = 1, d->weekWinCoins = 4000, d->weekLostCoins = 1500;
            d->monthWinCount = 1, d->monthLostCount = 7, d->monthWinCoins = 2500, d->monthLostCoins = 11200;
            F::getInstance().sendNotification(F::GET_USER_DETAIL_SUCCESS, d);
        };
        // Reads the member on each call, so a test can set me after the wiring, as long as it does
        // so before it opens the dialog.
        s.detail->self = [this] { return me; };
        s.detail->supportLogin = [] { return true; };
        // Says yes at once to the question whether accounts can be merged; the social account's
        // test relies on this for its visible merge button.
        s.detail->checkMerge = [] { F::getInstance().sendNotification(F::CAN_MERGE_USER); };
        s.detail->isMaxHeart = [] { return false; };
        // 125000 ms are 125 seconds, which is 2 * 60 + 5 and so the "2:05" expected on the hearts
        // countdown. isMaxHeart says false above, so there is a heart left to wait for.
        s.detail->heartRecoverLeftMs = [] { return int64_t(125000); };
        s.choiceLogin = std::make_shared<ChoiceLoginDialogMedaitor::Services>();
        s.choiceLogin->isPc = [] { return GetParam().pad; };
        s.sendChat = [](int) {};
        PlayerPanelDialogs::wire(s);
    }
    void TearDown() override {
        // The order matters: first the helper lets go of the bare pointer, then the base class
        // takes down its screen, and last the loader and the configuration are destroyed. After a
        // skipped SetUp both pointers are null and the resets do nothing.
        UserInfoHelper::setPhotoLoader(nullptr);
        DialogScreensEnv::TearDown();
        photos.reset();
        config.reset();
    }
    bool zh() const { return std::string(GetParam().lang) == "zh-CN"; }

    std::unique_ptr<ConfigProxy> config;
    std::unique_ptr<UserPhotoLoader> photos;
    // The player the own-detail dialog takes as self. It stays empty in the tests that do not open
    // that dialog.
    UserInfoVoPtr me;
};

TEST_P(PlayerPanelScreens, ChooseLogInAtTheLobbysPromptWithTheCheckBox) {
    backdrop(false);
    DialogUtils::showChoiceLoginDialog(std::any(), ChoiceLoginDialogMedaitor::OPEN_POS_OPEN, true);
    auto d = ChoiceLoginDialogMedaitor::mediator();
    // Fatal, because the lines below use d and its view; a dialog that did not open must end the
    // test here.
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_choose_login");
    ASSERT_FALSE(img.empty());
    UdChoiceLogin* v = d->view();
    expectDialogInWindow(img, box(*v));
    expectText(img, v->titleLabel(), 40, "title");
    expectText(img, v->socialTxt(), 60, "social text");
    expectText(img, v->guestTxt(), 40, "guest text");
    expectText(img, v->guestBt(), 30, "guest button");
    expectText(img, v->check(), 30, "check box");
    expectText(img, v->facebookBt(), 30, "Facebook button");
    expectText(img, v->qqBt(), 30, "QQ button");
    // The icons are drawn: the social network's blue, the QQ field's cyan.
    EXPECT_GT(colourCount(img, box(*v->icon(0))), 8u) << "Facebook icon";
    // The buttons are numbered 0 Facebook, 1 Weibo, 2 QQ. The icon of number 1 is left out of
    // these checks because that button is not on the PC screen.
    EXPECT_GT(colourCount(img, box(*v->icon(2))), 8u) << "QQ icon";
    // On the PC the Weibo button is expected to have no parent at all, rather than to be hidden,
    // so it is the parent that is compared and not visible(). The button's text is looked for on
    // the phone alone.
    EXPECT_EQ(v->buttonItem(1)->parent() != nullptr, !GetParam().pad) << "Weibo only off the PC";
    if (!GetParam().pad) expectText(img, v->weiboBt(), 30, "Weibo button");
}

TEST_P(PlayerPanelScreens, QuickChat) {
    backdrop(true);
    DialogUtils::showChatDialog();
    auto d = ChatDialogMedaitor::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_quick_chat");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->view()));
    // Goes by the view's own PHRASES count, so a phrase added there is checked here without a
    // change.
    for (int i = 0; i < UdChatDialog::PHRASES; ++i) expectText(img, d->view()->rowLabel(i), 20, "phrase");
    expectText(img, d->view()->closeBt(), 20, "close button");
}

TEST_P(PlayerPanelScreens, OwnDetailOfAGuestWithTheLogInButton) {
    backdrop(false);
    // Has to come before showUserDetail, since the self service hands out this member. Unlike the
    // social account further down, the guest has a short id and no picture address.
    me = user("8815", zh() ? "\xE6\xB8\xB8\xE5\xAE\xA2" : "Guest 8815", 140, 5100);
    me->diamond = 25;
    me->heart = 3;
    me->aimTools = {2, 0, 7};
    // The own dialog is opened with true as the second argument and found through
    // UserDetailMyDialogMediator; the rival's test passes false and finds its dialog through
    // UserDetailOtherDialogMediator.
    DialogUtils::showUserDetail(me, true, true);
    auto d = UserDetailMyDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_own_detail_guest");
    ASSERT_FALSE(img.empty());
    UdUserDetailMy* v = d->myView();
    expectDialogInWindow(img, box(*v));
    EXPECT_TRUE(v->loginBt()->visible());
    EXPECT_FALSE(v->logoutBt()->visible());
    expectText(img, v->loginBt(), 30, "log-in button");
    expectText(img, v->selfInfo()->usernameLab(), 30, "name");
    expectText(img, v->selfInfo()->expValLab(), 30, "experience text");
    EXPECT_EQ(v->selfInfo()->heartTimeTxt()->text(), "2:05");
    expectText(img, v->selfInfo()->heartTimeTxt(), 10, "hearts countdown");
    expectText(img, v->rankInfo()->wrTxt(), 20, "win ratio");
    // Wins and losses of the week, 2 and 1, out of the reply wired in SetUp; the totals would read
    // 340 and 212.
    EXPECT_EQ(v->rankInfo()->wlcTxt()->text(), "2/1");
}

TEST_P(PlayerPanelScreens, OwnDetailOfASocialAccountWithLogOutAndMerge) {
    backdrop(false);
    me = user("100777", "Alice", 4200, 98000);
    // Nothing is loaded from this address, as the fetch wired in SetUp ignores it. It is there so
    // that the player has a picture to ask for.
    me->imgUrl = "https://graph.example/100777/picture";
    me->diamond = 1250;
    me->heart = 5;
    me->aimTools = {12, 4, 30};
    DialogUtils::showUserDetail(me, true, true);
    auto d = UserDetailMyDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_own_detail_social");
    ASSERT_FALSE(img.empty());
    UdUserDetailMy* v = d->myView();
    EXPECT_TRUE(v->logoutBt()->visible());
    EXPECT_TRUE(v->mergeBt()->visible());
    EXPECT_FALSE(v->loginBt()->visible());
    expectText(img, v->logoutBt(), 30, "log-out button");
    expectText(img, v->mergeBt(), 30, "merge button");
    expectText(img, v->selfInfo()->userTypeLab(), 30, "account type");
    // The downloaded picture sits in the panel's picture container...
    platform::DisplayContainer* photo = v->selfInfo()->userPhotoSpr();
    ASSERT_NE(photo, nullptr);
    // The container must hold one holder and the holder one picture. A second child would mean
    // that a picture was added without the earlier one being taken away. These checks are fatal
    // because getChildAt(0) is used next.
    ASSERT_EQ(photo->numChildren(), 1);
    auto* holder = dynamic_cast<platform::DisplayContainer*>(photo->getChildAt(0));
    ASSERT_TRUE(holder && holder->numChildren() == 1) << "one picture in its holder";
    EXPECT_EQ(holder->getChildAt(0)->name(), "userPhoto");
    // ...and shows its warm disc inside the frame.
    EXPECT_GT(warmPixels(img, box(*v->selfInfo()->picture())), 100) << "the profile picture";
}

TEST_P(PlayerPanelScreens, AnotherPlayersDetailOnTheWeekTab) {
    backdrop(true);
    // The 900 given here is not what the panel shows in the end: the detail reply carries 128400
    // coins, and "128,400" is the text expected below.
    auto rival = user("400321", zh() ? "\xE5\xAF\xB9\xE6\x89\x8B" : "Rival", 900, 0);
    rival->imgUrl = "https://weibo.example/400321.png";
    DialogUtils::showUserDetail(rival, false);
    auto d = UserDetailOtherDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_other_detail_week");
    ASSERT_FALSE(img.empty());
    UdUserDetailOther* v = d->detailView();
    expectDialogInWindow(img, box(*v));
    // Tab 2 is the week, and the ratio on the next line proves it: 2 wins of 3 games make 66.67%,
    // which neither the total nor the month would give.
    EXPECT_EQ(v->rankInfo()->tabBar()->selectedIndex(), 2);
    EXPECT_EQ(v->rankInfo()->wrTxt()->text(), "66.67%");
    for (auto* l : {v->rankInfo()->wlcTxt(), v->rankInfo()->wrTxt(), v->rankInfo()->wgTxt(),
                    v->rankInfo()->lgTxt(), v->rankInfo()->wlctTxt(), v->rankInfo()->lgtTxt()})
        expectText(img, l, 15, "statistics row");
    expectText(img, v->userInfo()->usernameLab(), 20, "name");
    expectText(img, v->userInfo()->coinLab(), 20, "coins");
    EXPECT_EQ(v->userInfo()->coinLab()->text(), "128,400");
    // The waiting sign must be gone, because the detail reply came in while the dialog was
    // opening.
    EXPECT_FALSE(v->waitComp()->visible());
}

TEST_P(PlayerPanelScreens, TwoResultPanelsWithWinAndLossStamps) {
    backdrop(true);
    auto* layer = main->layer("_layerLobby");
    const float f = static_cast<float>(common::FUIUtils::factor());
    auto winner = std::make_shared<UserInfoDialog>();
    auto loser = std::make_shared<UserInfoDialog>();
    auto a = user("100123", "Alice", 4200, 0);
    a->imgUrl = "https://graph.example/100123/picture";
    UserInfoHelper::showUserinfoWithPhoto(a, *winner);
    // The computer player has no picture address, so this panel is filled without one, next to a
    // winner who has one.
    UserInfoHelper::showUserinfoWithPhoto(user("1", zh() ? "\xE7\x94\xB5\xE8\x84\x91" : "Computer", 12, 0),
                                          *loser);
    winner->reset();
    loser->reset();
    // The stamps, the level and the coins are set after both panels were filled and reset, so what
    // the picture shows is the outcome of these later calls.
    winner->showWin();
    loser->showLost();
    for (auto* p : {winner.get(), loser.get()}) {
        p->showLvl();
        p->showCoinVal();
    }
    winner->setCoinVal("+200");
    loser->setCoinVal("-200");
    const float w = static_cast<float>(common::ScreenUtils::realScreenWidth());
    const float h = static_cast<float>(common::ScreenUtils::realScreenHeight());
    // The panels stand on both sides of the middle. The winner's right edge lies 20 * f left of it
    // and the loser's left edge 20 * f right of it, a gap of 40 pixels at a factor of 1. Half the
    // scaled height is taken off to centre them vertically.
    winner->setPosition(w / 2 - (UserInfoDialog::WIDTH + 20) * f, h / 2 - UserInfoDialog::HEIGHT * f / 2);
    loser->setPosition(w / 2 + 20 * f, h / 2 - UserInfoDialog::HEIGHT * f / 2);
    layer->addChild(winner);
    layer->addChild(loser);
    const platform::PixelImage img = capture("panels_win_loss");
    ASSERT_FALSE(img.empty());
    EXPECT_TRUE(winner->winShown() && winner->crownShown());
    // The crown goes with the win stamp, so the loser is checked for having none.
    EXPECT_TRUE(loser->lostShown() && !loser->crownShown());
    EXPECT_GT(colourCount(img, box(*winner->winStamp())), 20u) << "win stamp";
    EXPECT_GT(colourCount(img, box(*loser->lostStamp())), 20u) << "loss stamp";
    EXPECT_GT(colourCount(img, box(*winner->crown())), 10u) << "crown";
    expectPanel(img, winner.get(), "winner");
    expectPanel(img, loser.get(), "loser");
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerPanelScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{true, "zh-CN"}, Shot{false, "en"},
                                           Shot{false, "zh-CN"}),
                         [](const auto& i) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the dash of the language is replaced: the PC screen with
                             // "zh-CN" becomes "Pc_zh_CN".
                             std::string s = std::string(i.param.pad ? "Pc" : "Phone") + "_" + i.param.lang;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
