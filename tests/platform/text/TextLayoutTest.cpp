/*
 * Checks text layout mostly by comparing one result with another instead of with fixed pixel
 * values, because widths depend on the installed fonts. The layouts go through one engine that the
 * tests share, so glyphs cached by one test are still there for the next. Without a working engine
 * or a Latin font the tests are skipped, and those that lay out Chinese text also need a CJK font.
 * The last test makes the shared engine the current one for text fields and takes it away again.
 */
#include <gtest/gtest.h>

#include "platform/display/TextField.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TtfTextEngine.h"

using namespace platform;

namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!engine().ok()) GTEST_SKIP() << "SDL_ttf did not start";
        if (FontLibrary::findFile("", false).empty()) GTEST_SKIP() << "no Latin font installed";
    }
    static TtfTextEngine& engine() {
        // Created at the first call, which is the one in SetUp, and kept from then on. A failed
        // start shows in ok() and leads to the skip.
        static TtfTextEngine e;
        return e;
    }
    static TextFormat fmt(float size = 20, std::string align = "left", bool wrap = false) {
        TextFormat f;
        f.size = size;
        f.align = std::move(align);
        f.wordWrap = wrap;
        return f;
    }
};

TEST_F(TextLayoutTest, FontsAreFoundForLatinAndChineseNames) {
    EXPECT_NE(FontLibrary::findFile("_sans", false).path.find("DejaVu"), std::string::npos);
    EXPECT_NE(FontLibrary::findFile("Arial", true).path.find("Bold"), std::string::npos);
    EXPECT_FALSE(FontLibrary::findFile("No Such Family 123", false).empty()) << "unknown families fall back";
    EXPECT_EQ(FontLibrary::findFile("Heiti SC Light", false).path, FontLibrary::cjkFile().path);
    EXPECT_NE(FontLibrary::cjkFile().path.find("wqy"), std::string::npos) << "the font the game installs";
}

TEST_F(TextLayoutTest, WidthGrowsWithTextAndSizeAndSpacesMakeNoGlyphs) {
    auto a = engine().layout("Pool", fmt(20), 0);
    auto b = engine().layout("Pool table", fmt(20), 0);
    auto c = engine().layout("Pool", fmt(40), 0);
    EXPECT_EQ(a->glyphs.size(), 4u);
    // Ten characters but nine glyphs: the space moves the next word along and draws nothing.
    EXPECT_EQ(b->glyphs.size(), 9u);
    EXPECT_GT(b->textWidth, a->textWidth);
    // Twice the size should give about twice the width. The 15 percent allowance is there because
    // glyph widths need not scale exactly.
    EXPECT_NEAR(c->textWidth, 2 * a->textWidth, 0.15 * a->textWidth);
    EXPECT_EQ(a->lines, 1);
    auto empty = engine().layout("", fmt(), 0);
    EXPECT_TRUE(empty->glyphs.empty());
    EXPECT_EQ(empty->textWidth, 0);
}

TEST_F(TextLayoutTest, WrapBreaksAtSpacesWithinTheBox) {
    auto l = engine().layout("one two three four five six", fmt(20, "left", true), 100);
    EXPECT_GT(l->lines, 2);
    // One pixel more than the box of 100, to allow for rounding at the right edge.
    for (auto& g : l->glyphs) EXPECT_LE(g.dest.right(), 101.f);
    auto noWrap = engine().layout("one two three four five six", fmt(20, "left", false), 100);
    EXPECT_EQ(noWrap->lines, 1);
    auto breaks = engine().layout("a\nb\n\nc", fmt(), 0);
    // Three line breaks make four lines; the empty one between b and c counts.
    EXPECT_EQ(breaks->lines, 4);
}

TEST_F(TextLayoutTest, ChineseComesFromTheFallbackFontAndWrapsBetweenCharacters) {
    if (FontLibrary::cjkFile().empty()) GTEST_SKIP() << "no CJK font installed";
    auto l = engine().layout("\xE5\x8F\xB0\xE7\x90\x83\xE6\xB8\xB8\xE6\x88\x8F", fmt(20), 0);  // 台球游戏
    // Each character takes three bytes in UTF-8, so twelve bytes have to become four glyphs.
    EXPECT_EQ(l->glyphs.size(), 4u);
    auto wrapped =
        engine().layout("\xE5\x8F\xB0\xE7\x90\x83\xE6\xB8\xB8\xE6\x88\x8F", fmt(20, "left", true), 45);
    // There are no spaces to break at. At size 20 a character is roughly 20 pixels wide, so a box
    // of 45 holds two and four characters make two lines.
    EXPECT_EQ(wrapped->lines, 2);
    auto mixed = engine().layout("Lv.9 \xE5\x8F\xB0", fmt(20), 0);
    EXPECT_EQ(mixed->glyphs.size(), 5u);
}

TEST_F(TextLayoutTest, ChinesePunctuationKeepsToItsNeighbour) {
    if (FontLibrary::cjkFile().empty()) GTEST_SKIP() << "no CJK font installed";
    // Four characters fill the box; a full stop or closing quote must not start the next line, an
    // opening quote must not end one.
    const std::string four = "\xE5\x8F\xB0\xE7\x90\x83\xE6\xB8\xB8\xE6\x88\x8F";  // 台球游戏
    // One pixel over the measured width, so four characters fit and a fifth does not.
    const float box = engine().layout(four, fmt(20), 0)->textWidth + 1;
    // A closing mark as fifth character overflows alone but may not start a line, so it takes the
    // character before it along: 2. An opening quote placed fourth would fit but may not end a
    // line, so it moves down with the last character: 2. A plain fifth character moves alone: 1.
    // The cut at byte 9 falls after three characters of three bytes.
    struct Case {
        std::string text;
        size_t onSecondLine;  // glyphs the wrap carries
    } cases[] = {
        {four + "\xE3\x80\x82", 2},                                // 台球游戏。
        {four + "\xE3\x80\x8D", 2},                                // 台球游戏」
        {four.substr(0, 9) + "\xE3\x80\x8C" + four.substr(9), 2},  // 台球游「戏
        {four + "\xE5\x8F\xB0", 1},                                // 台球游戏台
    };
    for (const auto& c : cases) {
        auto l = engine().layout(c.text, fmt(20, "left", true), box);
        ASSERT_EQ(l->lines, 2) << c.text;
        // The second line starts where a glyph sits left of the one before it.
        size_t start = 1;
        while (start < l->glyphs.size() && l->glyphs[start].dest.x > l->glyphs[start - 1].dest.x) ++start;
        // At this point start is the index of the second line's first glyph. With five glyphs and
        // a start of 3, two were carried over.
        EXPECT_EQ(l->glyphs.size() - start, c.onSecondLine) << c.text;
    }
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    auto left = engine().layout("Hi", fmt(20, "left"), 200);
    auto centre = engine().layout("Hi", fmt(20, "center"), 200);
    auto right = engine().layout("Hi", fmt(20, "right"), 200);
    float w = left->textWidth;
    // The free space is 200 - w: centring shifts the line by half of it, rounded down to a whole
    // pixel, and right alignment by all of it. Comparing with the left-aligned glyph cancels any
    // side bearing of the letter.
    EXPECT_NEAR(centre->glyphs[0].dest.x - left->glyphs[0].dest.x, std::floor((200 - w) / 2), 1);
    EXPECT_NEAR(right->glyphs[0].dest.x - left->glyphs[0].dest.x, 200 - w, 1);
}

TEST_F(TextLayoutTest, BrokenUtf8DoesNotStopTheText) {
    // The byte FF never occurs in UTF-8, and E5 8F is a three-byte character cut after two. The
    // literal is split because c and d would otherwise be read as part of the hex escape. At least
    // the four letters must survive.
    auto l = engine().layout(std::string("ab\xFF"
                                         "cd\xE5\x8F"),
                             fmt(), 0);
    EXPECT_GE(l->glyphs.size(), 4u);
}

TEST_F(TextLayoutTest, GlyphsAreCachedAcrossLayouts) {
    engine().layout("cache me", fmt(17), 0);
    size_t before = engine().glyphCount();
    // The same letters in another order need no new glyphs, so the count must stay exactly as it
    // was.
    engine().layout("me cache", fmt(17), 0);
    EXPECT_EQ(engine().glyphCount(), before);
    engine().layout("cache me", fmt(18), 0);
    EXPECT_GT(engine().glyphCount(), before) << "another size is another set";
}

TEST_F(TextLayoutTest, TextFieldFollowsItsTextAndBox) {
    // Text fields take their engine from this setting, so it has to come before the first field is
    // made.
    TextEngine::setCurrent(&engine());
    TextField tf(0, 0, "Coins", fmt(18));
    float w = tf.width();
    EXPECT_GT(w, 0);
    tf.setText("Coins 1,234,567");
    EXPECT_GT(tf.width(), w);
    tf.setWidth(300);
    EXPECT_FLOAT_EQ(tf.width(), 300);
    EXPECT_FLOAT_EQ(tf.scaleX(), 1) << "a text field resizes its box";
    // Cleared for the check below, which also keeps the setting from reaching beyond this test.
    TextEngine::setCurrent(nullptr);
    TextField none(0, 0, "x");
    EXPECT_EQ(none.textWidth(), 0) << "no engine, no layout";
}

}  // namespace
