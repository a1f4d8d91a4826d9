/*
 * Checks the life cycle that dialogs share: notifications open, refuse and close them in the main
 * mediator's registry, and the facade, the dialog layer and the pop-up overlays must follow.
 * ProbeDialog records the steps of the base class, so tests can compare their order as well as
 * their effect. Later tests cover dialogs that hide the banner, the pool of wait indicators and
 * the scaling of the frame. Delays are measured on the virtual clock, so each timed check needs an
 * advance() before it.
 */
#include <pugixml.hpp>

#include "DialogEnv.h"
#include "billiard/model/AdsProxy.h"
#include "billiard/view/BannerAdMediator.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "platform/sdk/RecordingAdvertSdk.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// A dialog that counts the base's steps.
class ProbeDialog : public AbstractDialogMediator {
  public:
    // The constructor is private, so a dialog is made here, where the flags are set before setUp()
    // runs. Calling setUp() on the finished object lets the virtual viewInited() reach this class;
    // from the base constructor it would not.
    static std::shared_ptr<ProbeDialog> make(const std::string& name, bool canUnshow = true,
                                             bool banner = false) {
        std::shared_ptr<ProbeDialog> d(new ProbeDialog(name));
        d->_canUnshow = canUnshow;
        d->hideBannerAd(banner);
        d->setUp();
        return d;
    }
    void prepareShow() override {
        // The base runs first in each override, so a recorded step is one that has finished.
        AbstractDialogMediator::prepareShow();
        steps.push_back("prepareShow");
    }
    void show() override {
        AbstractDialogMediator::show();
        steps.push_back("show");
    }
    void unShowNow() override {
        AbstractDialogMediator::unShowNow();
        steps.push_back("unShowNow");
    }
    void viewInited() override { steps.push_back("viewInited"); }
    std::vector<std::string> steps;

  private:
    explicit ProbeDialog(const std::string& name) : AbstractDialogMediator(name, "Probe", "Title") {
        // The view is created in the constructor, so it exists by the time make() calls setUp().
        _dialogSpr = std::make_shared<AbstractDialogUi>();
    }
};

class Registry : public DialogEnv {};

}  // namespace

TEST_F(Registry, OpenReopenAndClose) {
    auto d = ProbeDialog::make("ProbeA");
    // Setting up alone doesn't open anything; prepareShow and show come with the notification.
    EXPECT_EQ(d->steps, std::vector<std::string>{"viewInited"});
    send(F::SHOW_DIALOG, d->asBody());
    EXPECT_EQ(main->dialogCount(), 1);
    EXPECT_TRUE(d->isShow());
    EXPECT_TRUE(facade().hasMediator("ProbeA"));
    EXPECT_EQ(d->slView()->parent(), main->layer("_layerDialog"));
    EXPECT_EQ(main->popUps().overlayCount(), 1u);
    // A second opening is refused and logged with the name; nothing runs again.
    send(F::SHOW_DIALOG, d->asBody());
    EXPECT_EQ(main->dialogCount(), 1);
    EXPECT_EQ(d->steps, (std::vector<std::string>{"viewInited", "prepareShow", "show"}));
    EXPECT_TRUE(logged("1= null ProbeA"));
    // Closing undoes each effect of the opening: the count, the facade entry, the view's parent
    // and the overlay.
    send(F::UNSHOW_DIALOG, d->asBody());
    EXPECT_EQ(main->dialogCount(), 0);
    EXPECT_FALSE(d->isShow());
    EXPECT_FALSE(facade().hasMediator("ProbeA"));
    EXPECT_EQ(d->slView()->parent(), nullptr);
    EXPECT_EQ(main->popUps().overlayCount(), 0u);
    // Never opened, or a body of another type: nothing changes.
    auto other = ProbeDialog::make("ProbeB");
    send(F::UNSHOW_DIALOG, other->asBody());
    send(F::SHOW_DIALOG, std::string("ProbeB"));
    EXPECT_EQ(main->dialogCount(), 0);
    // The same instance and view serve the next opening.
    send(F::SHOW_DIALOG, d->asBody());
    EXPECT_TRUE(d->isShow());
    // One pop-up, not two: the earlier opening of the same view left none behind.
    EXPECT_EQ(main->popUps().count(), 1u);
}

TEST_F(Registry, CloseAllRunsNoUnShowNowAndEmptiesTheMap) {
    auto a = ProbeDialog::make("ProbeA"), b = ProbeDialog::make("ProbeB"), c = ProbeDialog::make("ProbeC");
    for (auto& d : {a, b, c}) send(F::SHOW_DIALOG, d->asBody());
    EXPECT_EQ(main->dialogCount(), 3);
    // Each open dialog has an overlay of its own.
    EXPECT_EQ(main->popUps().overlayCount(), 3u);
    send(F::UNSHOW_ALL_DIALOG);
    EXPECT_EQ(main->dialogCount(), 0);
    for (auto& d : {a, b, c}) {
        EXPECT_FALSE(d->isShow());
        // Close-all hides the dialogs without calling unShowNow(), so work placed in an override
        // of it doesn't run on this path.
        EXPECT_EQ(std::count(d->steps.begin(), d->steps.end(), "unShowNow"), 0);
    }
    EXPECT_FALSE(logged("UNSHOW_ALL_DIALOG"));
    send(F::UNSHOW_ALL_DIALOG);  // nothing open: nothing to do
}

TEST_F(Registry, BackKeyClosesEveryClosableDialogAndIsAlwaysTaken) {
    auto a = ProbeDialog::make("ProbeA"), b = ProbeDialog::make("ProbeB");
    send(F::SHOW_DIALOG, a->asBody());
    send(F::SHOW_DIALOG, b->asBody());
    auto key = std::make_shared<BackKeyEvent>();
    send(F::KEY_DOWN_ANDROID_BACK, key);
    EXPECT_TRUE(key->defaultPrevented);
    // A single key press closes both dialogs, not only the top one.
    EXPECT_EQ(main->dialogCount(), 0);

    // This dialog is made with canUnshow false: it stays open but still takes the key.
    auto stay = ProbeDialog::make("ProbeStay", false);
    send(F::SHOW_DIALOG, stay->asBody());
    auto key2 = std::make_shared<BackKeyEvent>();
    send(F::KEY_DOWN_ANDROID_BACK, key2);
    EXPECT_TRUE(key2->defaultPrevented);  // the application is not left
    EXPECT_EQ(main->dialogCount(), 1);
    auto key3 = std::make_shared<BackKeyEvent>();
    // Close-all also removes a dialog that the back key can't close, so the third key finds none
    // open.
    send(F::UNSHOW_ALL_DIALOG);
    send(F::KEY_DOWN_ANDROID_BACK, key3);
    EXPECT_FALSE(key3->defaultPrevented);  // no dialog heard it
}

TEST_F(Registry, BannerHidingDialogAnswersShowBannerUntilItCloses) {
    auto p = probe({F::HIDE_BANNER_AD, F::SHOW_BANNER_AD});
    auto d = ProbeDialog::make("ProbeBanner", true, true);
    send(F::SHOW_DIALOG, d->asBody());
    // The first hide is sent by the opening itself, before any request to show the banner.
    EXPECT_EQ(p->seen, std::vector<std::string>{F::HIDE_BANNER_AD});
    send(F::SHOW_BANNER_AD);
    // At 40 ms the answer isn't due yet; the next 20 ms cross the 50 ms mark and bring the count
    // from 1 to 2.
    advance(40);
    EXPECT_EQ(p->countOf(F::HIDE_BANNER_AD), 1u);
    advance(20);
    EXPECT_EQ(p->countOf(F::HIDE_BANNER_AD), 2u);  // 50 ms later
    d->slView()->exitBt()->trigger();
    EXPECT_FALSE(d->isShow());
    EXPECT_EQ(p->countOf(F::SHOW_BANNER_AD), 2u);  // the test's and the one sent while closing
    advance(100);
    EXPECT_EQ(p->countOf(F::HIDE_BANNER_AD), 2u);  // its own request is not answered
    // After the close a request from elsewhere gets no answer either, so the count stays at 2.
    send(F::SHOW_BANNER_AD);
    advance(100);
    EXPECT_EQ(p->countOf(F::HIDE_BANNER_AD), 2u);
}

TEST_F(Registry, TheBannerShownWhileABannerHidingDialogIsOpenGoesAgain50msLater) {
    platform::RecordingAdvertSdk sdk;
    AdsProxy ads([] { return 0; });
    pugi::xml_document doc;
    // The configuration must parse before it is used; otherwise the test stops here.
    ASSERT_TRUE(doc.load_string("<ads><phone><adAndroid lobbyType='1' gameType='1'/></phone></ads>"));
    ads.initAdsConfig({doc.document_element()}, false, false);
    BannerAdMediator::Services s;
    s.sdk = &sdk;
    s.timers = &loop->timers();
    s.ads = &ads;
    s.hasInternet = [] { return true; };
    s.currScene = [] { return std::string(MainMediator::LOBBY); };
    s.showAd = [] { return true; };
    auto banner = std::make_shared<BannerAdMediator>(s);
    facade().registerMediator(banner);
    auto d = ProbeDialog::make("ProbeShopLike", true, true);
    send(F::SHOW_DIALOG, d->asBody());
    // Drops the calls made while registering and opening, so the list below starts with the banner
    // being shown.
    sdk.calls.clear();
    send(F::SHOW_BANNER_AD);
    EXPECT_TRUE(banner->isShowAd());
    // Long enough for the dialog's 50 ms answer, but well short of the banner's 500 ms re-check.
    advance(60);
    EXPECT_FALSE(banner->isShowAd()) << "the dialog hid it again";
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"showAllBanners", "hideAllBanners"}));
    // Runs well past 500 ms, so a re-check still pending would have brought the banner back.
    advance(1000);
    EXPECT_FALSE(banner->isShowAd()) << "the 500 ms re-check went with the hide";
    d->slView()->exitBt()->trigger();
    EXPECT_TRUE(banner->isShowAd()) << "closing the dialog shows it";
    // The mediator was given pointers to sdk and ads, which are local, so it leaves the facade
    // while they still exist.
    facade().removeMediator(BannerAdMediator::NAME);
}

TEST_F(Registry, WaitIndicatorFollowsTheNotificationsAndIsPooled) {
    auto d = ProbeDialog::make("ProbeWait");
    auto spinner = WaitComp::getWaitMc();
    d->slView()->setContent(spinner);
    send(F::SHOW_DIALOG, d->asBody());
    WaitComp::release(spinner);
    // The second release adds nothing to the pool, so one indicator can't be handed out to two
    // takers.
    WaitComp::release(spinner);  // once per take
    EXPECT_EQ(WaitComp::freeCount(), 1u);
    nlohmann::json props = {{"x", 7}};
    auto again = WaitComp::getWaitMc(&props);
    EXPECT_EQ(again, spinner);
    // Positions in props are scaled: 7 * 1.25 = 8.75 on the fixture's 1280 x 720 screen.
    EXPECT_FLOAT_EQ(again->x(), 7 * 1.25f);
}

TEST_F(Registry, FrameSizesFollowTheScaleFactor) {
    // The screen changes before the frame is built, so the frame is made with factor 2: 515 x 270
    // becomes 1030 x 540.
    common::ScreenUtils::initScreen(2048, 1536, 96, common::ScreenUtils::CLIENT_OS_PC);  // factor 2
    AbstractDialogUi ui;
    // Read before the resize, because the title bar follows the new width but must keep its
    // height.
    float barH = ui.titleBar()->height();
    ui.setBgWH(515, 270);
    EXPECT_FLOAT_EQ(ui.bg()->width(), 1030);
    EXPECT_FLOAT_EQ(ui.bg()->height(), 540);
    EXPECT_FLOAT_EQ(ui.titleBar()->width(), 1030);
    EXPECT_FLOAT_EQ(ui.titleBar()->height(), barH);
    EXPECT_EQ(ui.exitBt()->name(), "exitBt");
}
