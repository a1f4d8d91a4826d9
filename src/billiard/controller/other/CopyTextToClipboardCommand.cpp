/*
 * Writes a text to the clipboard installed by setup and shows a notice on success. Until setup has
 * run, execute does nothing.
 */
#include "billiard/controller/other/CopyTextToClipboardCommand.h"

#include "billiard/configs/S.h"

namespace billiard {

namespace {
// Kept as a plain pointer and not freed here, so the clipboard must outlive its use by this
// command.
platform::Clipboard* g_clipboard = nullptr;
std::function<void(const std::string&)> g_showTopTips;
}  // namespace

void CopyTextToClipboardCommand::setup(platform::Clipboard* clipboard,
                                       std::function<void(const std::string&)> showTopTips) {
    g_clipboard = clipboard;
    g_showTopTips = std::move(showTopTips);
}

void CopyTextToClipboardCommand::execute(const platform::mvc::Notification& note) {
    const auto* text = note.bodyAs<std::string>();
    if (!text || !g_clipboard) return;
    g_clipboard->clear();
    if (g_clipboard->setText(*text) && g_showTopTips) g_showTopTips(S::topTipsClipBoardOK());
}

}  // namespace billiard
