// Chinese labels as a Chinese user's desktop starts the game: the process locale set before the
// program runs (LANG=zh_CN.UTF-8), which reorders every font's family names in fontconfig's
// answers. This program starts itself again with each locale and runs the label check there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../support/ShellRun.h"
#include "../gfx/SharedGl.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/gfx/Screenshot.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TtfTextEngine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

const char* const kTaiQiu = "\xE5\x8F\xB0\xE7\x90\x83";  // 台球
const char* const kTai = "\xE5\x8F\xB0";                 // 台
const char* const kQiu = "\xE7\x90\x83";                 // 球
// Two characters no installed font has: every font draws its box (notdef) glyph for them.
const char* const kTwoBoxes = "\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBC";  // U+10FFFD U+10FFFC

bool localeInstalled(const std::string& name) {
    locale_t l = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (l) freelocale(l);
    return l != static_cast<locale_t>(nullptr);
}

// The pixels of one label drawn alone, white on black.
PixelImage drawLabel(GlRenderer& r, const std::string& text, const std::string& font, bool bold) {
    TextFormat f;
    f.size = 40;
    f.color = 0xFFFFFF;
    f.font = font;
    f.bold = bold;
    auto root = std::make_shared<Sprite>();
    auto field = std::make_shared<TextField>(200, 60, text, f);
    field->setPosition(10, 10);
    root->addChild(field);
    return r.renderToImage(*root, 220, 80, 0xFF000000u);
}

int differingPixels(const PixelImage& a, const PixelImage& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(int(p & 0xFF) - int(q & 0xFF)) > 64) ++n;
        }
    }
    return n;
}

int ink(const PixelImage& a) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += (a.pixel(x, y) & 0xFF) > 128;
    return n;
}

// Runs in the child, under the locale the parent set; disabled in an ordinary run.
TEST(TextUnderLocale, DISABLED_ChineseLabelsDrawGlyphsNotBoxes) {
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "the locale of LANG is not installed";
    const testgl::SharedGl& gl = testgl::exactGl();
    if (!gl.ctx) GTEST_SKIP() << "no GL context: " << gl.reason;
    EXPECT_FALSE(FontLibrary::cjkFile().empty()) << "no font for Chinese text";
    TtfTextEngine engine;
    ASSERT_TRUE(engine.ok());
    TextEngine::setCurrent(&engine);
    {
        GlRenderer& r = *gl.renderer;
        // The device fonts of the editions in Chinese, and Latin fonts whose missing characters
        // come from the Chinese one.
        struct Case {
            const char* font;
            bool bold;
        } cases[] = {{"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", false},  // 微软雅黑 (PC)
                     {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", true},
                     {"Heiti SC Light", false},
                     {"Heiti SC Medium", true},
                     {"_sans", false},
                     {"Arial", true}};
        const char* lang = std::getenv("LANG");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.font) + (c.bold ? " bold" : "") + " LANG=" + (lang ? lang : ""));
            const PixelImage label = drawLabel(r, kTaiQiu, c.font, c.bold);
            const PixelImage boxes = drawLabel(r, kTwoBoxes, c.font, c.bold);
            EXPECT_GT(ink(label), 100);
            // A box for each would look alike, and alike to the box glyph itself.
            EXPECT_GT(differingPixels(label, boxes), 150);
            EXPECT_GT(differingPixels(drawLabel(r, kTai, c.font, c.bold), drawLabel(r, kQiu, c.font, c.bold)),
                      100);
            if (c.font == std::string("Heiti SC Light")) {
                Screenshot::save(label, std::string("text_locale_") + (lang ? lang : "none"));
            }
        }
        // The family is found by name in any locale, not swapped for the default font.
        EXPECT_EQ(FontLibrary::findFile("Heiti SC Light", false).path, FontLibrary::cjkFile().path);
        EXPECT_NE(FontLibrary::findFile("_sans", false).path, FontLibrary::cjkFile().path);
    }
    TextEngine::setCurrent(nullptr);
}

TEST(TextUnderLocale, ChineseLabelsDrawInTheChineseAndTheCLocale) {
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(len, 0);
    self[len] = '\0';
    // A locale the system lacks is made in a folder of the test's own (Debian's locales package
    // holds the sources), as `locale-gen` would make it for the whole system.
    const fs::path own = fs::temp_directory_path() / ("orvanta-locales-" + std::to_string(getpid()));
    for (const std::string lang : {"C", "zh_CN.UTF-8"}) {
        SCOPED_TRACE("LANG=" + lang);
        std::string locpath;
        if (!localeInstalled(lang)) {
            fs::create_directories(own);
            const auto made =
                testshell::run("localedef -i zh_CN -f UTF-8 '" + (own / lang).string() + "' 2>&1");
            if (made.status != 0 && made.status != 1) {  // 1: made, with warnings
                fs::remove_all(own);
                GTEST_SKIP() << lang << " is not installed and localedef could not make it (install "
                             << "Debian's locales package or run locale-gen): " << made.out;
            }
            locpath = "LOCPATH='" + own.string() + "' ";
        }
        const auto ran =
            testshell::run("env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE -u FC_LANG LANG=" + lang +
                           " " + locpath + "'" + self +
                           "' --gtest_also_run_disabled_tests "
                           "--gtest_filter=TextUnderLocale.DISABLED_ChineseLabelsDrawGlyphsNotBoxes 2>&1");
        if (ran.out.find("[  SKIPPED ]") != std::string::npos) {
            fs::remove_all(own);
            GTEST_SKIP() << ran.out;
        }
        EXPECT_EQ(ran.status, 0) << ran.out;
        EXPECT_NE(ran.out.find("[  PASSED  ] 1 test"), std::string::npos) << ran.out;
    }
    fs::remove_all(own);
}

}  // namespace
