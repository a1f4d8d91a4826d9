/*
 * Pins down how text is made ready to draw. clean() mends broken UTF-8, turns control characters
 * into spaces and bounds the length; fit() then shortens the cleaned text to a pixel width. fit()
 * measures through the process-wide current text engine, so its test swaps in a stub with known
 * widths.
 */
#include <gtest/gtest.h>

#include "billiard/utils/display/PlainText.h"
#include "platform/display/TextEngine.h"

using billiard::PlainText;

namespace {
// Every code point 10 pixels wide.
class TenPixels : public platform::TextEngine {
  public:
    // Width follows code points, not bytes, so a three-byte character is also 10 pixels; the
    // format and the float are ignored.
    std::shared_ptr<const platform::TextLayout> layout(const std::string& utf8, const platform::TextFormat&,
                                                       float) override {
        auto l = std::make_shared<platform::TextLayout>();
        l->textWidth = 10.f * static_cast<float>(PlainText::codePoints(utf8));
        return l;
    }
};
const std::string R = "\xEF\xBF\xBD";  // U+FFFD
}  // namespace

TEST(PlainText, BrokenUtf8BecomesTheReplacementAndControlsSpaces) {
    // One broken sequence gives one replacement, not one per byte: the four bytes F4 90 80 80 end
    // as a single U+FFFD.
    const std::pair<std::string, std::string> cases[] = {
        {"Ann", "Ann"},
        {"\xE5\xB0\x8F\xE6\x98\x8E", "\xE5\xB0\x8F\xE6\x98\x8E"},  // two CJK characters kept
        {"a\xFFz", "a" + R + "z"},                                 // a stray byte
        {"a\xC3", "a" + R},                                        // cut off at the end
        {"a\xE5\xB0z", "a" + R + "z"},                             // cut short before an ASCII byte
        {"\xC0\xAF", R},                                           // overlong
        {"\xED\xA0\x80", R},                                       // a surrogate
        {"\xF4\x90\x80\x80", R},                                   // past U+10FFFF
        {"line1\nline2\ttab\r", "line1 line2 tab "},
        {std::string("nul\0end", 7), "nul end"},
        {"\xC2\x85next", " next"},  // a C1 control
        {"<b>bold</b>", "<b>bold</b>"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PlainText::clean(in), out) << in;
}

TEST(PlainText, LongTextIsBoundedBeforeMeasuring) {
    std::string huge(100000, 'x');
    EXPECT_EQ(PlainText::clean(huge).size(), PlainText::kMaxCodePoints);
    EXPECT_EQ(PlainText::clean("abcdef", 3), "abc");
}

TEST(PlainText, FitCutsToTheWidthWithAnEllipsis) {
    TenPixels engine;
    // Kept for the end of the test: the stub is a local, and leaving it current would leave a
    // dangling pointer.
    platform::TextEngine* before = platform::TextEngine::current();
    platform::TextEngine::setCurrent(&engine);
    platform::TextFormat fmt;
    EXPECT_EQ(PlainText::fit("abcde", fmt, 50), "abcde");
    // Six characters need 60 pixels; four and the ellipsis take exactly 50, which still fits.
    EXPECT_EQ(PlainText::fit("abcdef", fmt, 50), "abcd\u2026");
    EXPECT_EQ(PlainText::fit("\xE5\xB0\x8F\xE6\x98\x8E\xE5\xB0\x8F", fmt, 25), "\xE5\xB0\x8F\u2026");
    // The ellipsis alone is 10 pixels, over the 5 given, yet it is returned rather than an empty
    // string.
    EXPECT_EQ(PlainText::fit("abc", fmt, 5), "\u2026");
    EXPECT_EQ(PlainText::fit("abcdef", fmt, 0), "abcdef");  // no width: only cleaned
    platform::TextEngine::setCurrent(nullptr);
    EXPECT_EQ(PlainText::fit("abcdef\n", fmt, 20), "abcdef ");  // no engine: only cleaned
    platform::TextEngine::setCurrent(before);
}
