/*
 * Checks how the share sheet turns a request into calls on its show and hide callbacks and on the
 * clipboard. A request passes through share, which refuses or cleans it, then stays as the shown
 * one for copy to use until release drops it. The panel is a list of strings here, so the order
 * and number of callbacks can be compared directly.
 */
#include <gtest/gtest.h>

#include "platform/device/Clipboard.h"
#include "platform/sdk/DesktopShareSheet.h"

using platform::DesktopShareSheet;
using platform::ShareSheet;

TEST(DesktopShareSheet, ShowsTheRequestCopiesItsTextAndHidesOnRelease) {
    platform::FakeClipboard clipboard;
    std::vector<std::string> panel;
    DesktopShareSheet sheet(
        clipboard,
        [&](const ShareSheet::Request& r) { panel.push_back("show " + r.title + "|" + r.pictureFile); },
        [&] { panel.push_back("hide"); });
    EXPECT_FALSE(sheet.copy()) << "nothing shown";
    EXPECT_FALSE(sheet.share({"", "text", ""}));
    EXPECT_FALSE(sheet.share({"title", "", ""}));
    EXPECT_TRUE(panel.empty());

    ASSERT_TRUE(
        sheet.share({"Challenge", "Join my room 1234 http://example.com/r", "/docs/image_for_share.jpg"}));
    EXPECT_EQ(panel, std::vector<std::string>{"show Challenge|/docs/image_for_share.jpg"});
    EXPECT_TRUE(sheet.copy());
    EXPECT_EQ(clipboard.text(), "Join my room 1234 http://example.com/r");
    // The sheet still shows its request, so this false comes from the clipboard alone.
    clipboard.refuse = true;
    EXPECT_FALSE(sheet.copy());

    sheet.release();
    sheet.release();
    EXPECT_EQ(panel.back(), "hide");
    EXPECT_EQ(panel.size(), 2u) << "one hide for one request";
    EXPECT_FALSE(sheet.shown());
}

TEST(DesktopShareSheet, OutsideTextIsCleanedAndCut) {
    platform::FakeClipboard clipboard;
    DesktopShareSheet sheet(clipboard, nullptr, nullptr);
    // The literal is split because a hex escape takes every hex digit after it: written together,
    // \x01b would be the one character 0x1B.
    ASSERT_TRUE(
        sheet.share({"a\x01"
                     "b",
                     "line 1\nline\t2", ""}));
    EXPECT_EQ(sheet.shown()->title, "ab");
    EXPECT_EQ(sheet.shown()->message, "line 1\nline2");
    std::string longText;
    while (longText.size() < DesktopShareSheet::kMaxTextBytes + 10) longText += "\xE7\x8E\x8B";
    ASSERT_TRUE(sheet.share({"t", longText, ""}));
    // The character repeated here takes three bytes, so a cut at the byte limit must fall back to
    // a multiple of three.
    EXPECT_LE(sheet.shown()->message.size(), DesktopShareSheet::kMaxTextBytes);
    EXPECT_EQ(sheet.shown()->message.size() % 3, 0u) << "never half a character";
}
