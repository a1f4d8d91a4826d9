// The log-in panel while the social network's page is open in the browser, drawn offscreen at the
// PC's and the phone's stage sizes in both languages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "billiard/LangCfgLoader.h"
#include "billiard/configs/S.h"
#include "billiard/view/compoment/WebViewCompment.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"
#include "platform/sdk/RecordingWebView.h"
#include "platform/text/TtfTextEngine.h"

using namespace billiard;

namespace {

// A file that cannot be opened gives an empty string and no error, so the caller has to check what
// it makes of the text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares red, green and blue one by one and ignores the bits above them. The limit is exclusive:
// at 24 a difference of 23 in a channel passes and 24 fails.
bool near(uint32_t p, uint32_t rgb, int tolerance = 24) {
    for (int shift : {16, 8, 0}) {
        const int a = int((p >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (std::abs(a - b) >= tolerance) return false;
    }
    return true;
}

TEST(WebViewCompmentScreenshot, TheLogInPanelOverTheGameInBothLanguagesAndEditions) {
    std::string why;
    platform::GlContextOptions o;
    // A square of 1280 covers both 1280 x 720 and 540 x 960, so one context serves all the
    // pictures.
    o.width = 1280;
    o.height = 1280;
    o.visible = false;
    o.multisamples = 0;
    auto ctx = platform::GlContext::create(o, &why);
    // A machine without OpenGL skips the test instead of failing it.
    if (!ctx) GTEST_SKIP() << "no GL context: " << why;
    platform::TtfTextEngine engine;
    ASSERT_TRUE(engine.ok());
    platform::TextEngine::setCurrent(&engine);
    {
        // The block ends the renderer's life before the context goes, so it can still release its
        // GL objects. Both are reused for every language and edition.
        platform::GlRenderer r;
        struct Case {
            const char* edition;
            int w, h;
            double scale;
        };
        const Case editions[] = {{"pc", 1280, 720, 1.0}, {"phone", 540, 960, 1.0}};
        for (const char* lang : {"en", "zh-CN"}) {
            ASSERT_TRUE(LangCfgLoader::initLangCfg(
                readFile(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_" + lang + ".xml")))
                << lang;
            for (const auto& e : editions) {
                SCOPED_TRACE(std::string(lang) + " " + e.edition);
                platform::RecordingWebViews views;
                WebViewCompment::Env env;
                env.webViews = views.factory();
                env.stageSize = [e] { return std::pair<double, double>{e.w, e.h}; };
                env.scale = [e] { return e.scale; };
                env.returnLabel = S::btReturn();
                WebViewCompment panel("LoginSpr", "http://localhost:8091/dialog/oauth", S::dialogLoginInfo(),
                                      S::connectFacebookError(), {}, {}, env);
                platform::Stage stage(float(e.w), float(e.h));
                stage.addChild(
                    std::make_shared<platform::Quad>(float(e.w), float(e.h), 0x0B5A2E));  // the table
                // Added after the green quad and therefore drawn over it, which lets the
                // backdrop's transparency be measured.
                stage.addChild(panel.view());
                panel.showWait(true);
                ASSERT_EQ(views.views.size(), 1u);
                auto img = r.renderToImage(stage, e.w, e.h, 0xFF000000u);
                platform::Screenshot::save(img, std::string("webview_login_") + e.edition + "_" + lang);
                // The page area: the table seen through the half-white backdrop.
                const uint32_t veiled = 0x85AC96;
                // Half white over the table's 0x0B5A2E gives the expected colour: (11 + 255) / 2 =
                // 133 or 0x85, (90 + 255) / 2 = 172 or 0xAC, (46 + 255) / 2 = 150 or 0x96.
                EXPECT_TRUE(near(img.pixel(e.w / 2, e.h / 3), veiled, 30))
                    << std::hex << img.pixel(e.w / 2, e.h / 3);
                // The bar at the bottom, centred, in its own colour at its left edge.
                const int barX = (e.w - 540) / 2;
                // The bar is 540 wide at scale 1, so it starts at 370 on the PC stage and at 0 on
                // the phone, where it fills the width.
                EXPECT_TRUE(near(img.pixel(barX + 2, e.h - 3), 0x1F2A36))
                    << std::hex << img.pixel(barX + 2, e.h - 3);
                // The return button's blue at the bar's right.
                EXPECT_TRUE(near(img.pixel(barX + 540 - 20, e.h - 30), 0x3C8DDE))
                    << std::hex << img.pixel(barX + 540 - 20, e.h - 30);
                // Some text ink in the bar (white on the bar's colour).
                int ink = 0;
                // Counts near-white pixels in a field of 370 x 52, leaving out 48 pixels at the
                // bar's left and 122 at its right. The wide tolerance lets softened glyph edges
                // count, and asking for just over 40 shows that text is there without tying the
                // test to the letters of one language.
                for (int y = e.h - 56; y < e.h - 4; ++y)
                    for (int x = barX + 48; x < barX + 418; ++x) ink += near(img.pixel(x, y), 0xFFFFFF, 60);
                EXPECT_GT(ink, 40);
            }
        }
    }
    // The engine lives on this function's stack, so the global pointer to it must be cleared
    // before returning.
    platform::TextEngine::setCurrent(nullptr);
}

}  // namespace
