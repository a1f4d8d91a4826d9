/*
 * Checks the web page panel against recording web views: its child names, its layout, and how page
 * events reach the wait mark, the text and the callbacks. Joining a stage is what opens the web
 * view, so the tests add the panel to a Stage first and only then read the view or play events on
 * it. The last test leaves out the web view factory and expects the error text instead.
 */
#include <gtest/gtest.h>

#include "billiard/view/compoment/WebViewCompment.h"
#include "platform/display/Stage.h"
#include "platform/sdk/RecordingWebView.h"
#include "platform/ui/Button.h"

using namespace billiard;

namespace {

// `views` is declared before `panel` and so outlives it, which matters because the panel's factory
// comes from there. The callbacks capture `this`, so a Panel must not be moved.
struct Panel {
    platform::RecordingWebViews views;
    std::vector<std::string> locations;
    int closes = 0;
    std::unique_ptr<WebViewCompment> panel;

    explicit Panel(double scale, double w = 540, double h = 960) {
        WebViewCompment::Env env;
        env.webViews = views.factory();
        env.stageSize = [w, h] { return std::pair<double, double>{w, h}; };
        env.scale = [scale] { return scale; };
        env.returnLabel = "Back";
        panel = std::make_unique<WebViewCompment>(
            "LoginSpr", "http://localhost:8091/dialog/oauth", "info", "cannot load",
            [this](const std::string& l) { locations.push_back(l); }, [this] { ++closes; }, env);
    }
};

}  // namespace

TEST(WebViewCompment, ThePanelHoldsItsNamedChildrenAndStartsOnlyOnTheStage) {
    Panel p(1);
    auto& view = p.panel->view();
    EXPECT_EQ(view->name(), "LoginSpr");
    ASSERT_TRUE(view->getChildByName("bgCtr"));
    // The cast is needed to look inside the bar. It leaves a null pointer null, so the ASSERT
    // below still catches a missing bar.
    auto* bar = static_cast<platform::DisplayContainer*>(view->getChildByName("buttomSpr"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->getChildByName("infoTxt"));
    EXPECT_TRUE(bar->getChildByName("waitMc"));
    EXPECT_TRUE(bar->getChildByName("returnBt"));
    EXPECT_EQ(p.panel->infoTxt()->text(), "info");
    EXPECT_FALSE(p.panel->waitMc()->visible());
    EXPECT_TRUE(p.views.views.empty()) << "no web view before the stage";

    platform::Stage stage(540, 960);
    stage.addChild(view);
    ASSERT_EQ(p.views.views.size(), 1u);
    auto* web = p.views.last();
    EXPECT_TRUE(web->onStage());
    EXPECT_EQ(web->focusCount, 1);
    EXPECT_EQ(web->loaded, (std::vector<std::string>{"http://localhost:8091/dialog/oauth"}));
    // Leaving the stage disposes the web view for good. Coming back must not open a second one, so
    // the count stays at 1.
    stage.removeChild(view.get());
    stage.addChild(view);
    EXPECT_EQ(p.views.views.size(), 1u) << "a panel is used once";
    EXPECT_TRUE(web->disposed);
}

TEST(WebViewCompment, LayoutScalesTheBarAndInsetsThePageByTheDeviceScale) {
    struct Case {
        double scale, w, h;
    };
    // For the second case the bar is 60 * 2 = 120 high and the inset 10 * 2 = 20, so the page gets
    // 1080 - 40 = 1040 by 1920 - 120 - 40 = 1760.
    const Case cases[] = {{1, 540, 960}, {2, 1080, 1920}, {1, 1280, 720}};
    for (const auto& c : cases) {
        Panel p(c.scale, c.w, c.h);
        platform::Stage stage(float(c.w), float(c.h));
        stage.addChild(p.panel->view());
        const auto port = p.views.last()->viewPort();
        const double bar = 60 * c.scale, inset = 10 * c.scale;
        EXPECT_DOUBLE_EQ(port.x, inset);
        EXPECT_DOUBLE_EQ(port.y, inset);
        EXPECT_DOUBLE_EQ(port.width, c.w - 2 * inset);
        EXPECT_DOUBLE_EQ(port.height, c.h - bar - 2 * inset);
        auto* barSpr = p.panel->view()->getChildByName("buttomSpr");
        EXPECT_FLOAT_EQ(barSpr->scaleX(), float(c.scale));
        EXPECT_FLOAT_EQ(barSpr->y(), float(c.h - bar));
        // The bar is 540 wide before scaling and is centred: at 1280 wide and scale 1 it starts at
        // 370, at 1080 and scale 2 at 0.
        EXPECT_FLOAT_EQ(barSpr->x(), float((c.w - 540 * c.scale) / 2));
    }
}

TEST(WebViewCompment, PageEventsDriveTheWaitIndicatorTheErrorTextAndTheCallbacks) {
    Panel p(1);
    platform::Stage stage(540, 960);
    stage.addChild(p.panel->view());
    auto* web = p.views.last();
    web->playLocationChanging("http://a/");
    EXPECT_TRUE(p.panel->waitMc()->visible());
    web->playComplete();
    EXPECT_FALSE(p.panel->waitMc()->visible());
    // Only a finished change of address reaches the callback. The earlier "changing" event turned
    // the wait mark on but left no entry in `locations`.
    web->playLocationChange("http://a/next");
    EXPECT_EQ(p.locations, (std::vector<std::string>{"http://a/next"}));
    // Turns the wait mark on again, so that the check after the error proves that the error hid
    // it.
    web->playLocationChanging("http://b/");
    web->playError("refused");
    EXPECT_FALSE(p.panel->waitMc()->visible());
    EXPECT_EQ(p.panel->infoTxt()->text(), "cannot load");
    p.panel->returnBt()->trigger();
    EXPECT_EQ(p.closes, 1);
}

TEST(WebViewCompment, WithoutAWebViewThePanelShowsTheErrorText) {
    WebViewCompment::Env env;
    int errors = 0;
    // `webViews` is left unset, so the panel has no way to make a page. It has to survive joining
    // the stage and say so in its text and its log.
    env.logError = [&](const std::string&) { ++errors; };
    env.stageSize = [] { return std::pair<double, double>{540, 960}; };
    env.scale = [] { return 1.0; };
    WebViewCompment panel("OtherSpr", "http://x/", "info", "no page", {}, {}, env);
    platform::Stage stage(540, 960);
    stage.addChild(panel.view());
    EXPECT_EQ(panel.infoTxt()->text(), "no page");
    EXPECT_EQ(errors, 2) << "the unknown class and the missing web view";
}
