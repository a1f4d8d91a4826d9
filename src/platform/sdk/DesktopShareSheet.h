#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/sdk/ShareSheet.h"

namespace platform {

class Clipboard;

// The desktop's share sheet: the request is what a panel of the game shows (its text, its
// picture and a copy button); the panel is told through the show and hide seams, and its copy
// button puts the text on the clipboard. A new request replaces the one shown.
class DesktopShareSheet final : public ShareSheet {
  public:
    static constexpr size_t kMaxTextBytes = 4000;
    using Show = std::function<void(const Request& request)>;
    using Hide = std::function<void()>;

    DesktopShareSheet(Clipboard& clipboard, Show show, Hide hide);

    bool share(const Request& request) override;
    void release() override;

    // The request the panel shows, if any.
    const std::optional<Request>& shown() const { return _shown; }
    // The text the copy button copies: the message, which already holds the link.
    std::string copyText() const;
    // The copy button; false when nothing is shown or the clipboard refused.
    bool copy();

  private:
    Clipboard& _clipboard;
    Show _show;
    Hide _hide;
    std::optional<Request> _shown;
};

}  // namespace platform
