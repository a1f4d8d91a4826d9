#pragma once

#include <functional>
#include <string>

#include "platform/device/Clipboard.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "COPY_TEXT_TO_CLIPBOARD" with a text: puts it on the system clipboard and confirms with a top
// notice; a body that is not a text, or a refused write, shows nothing.
class CopyTextToClipboardCommand : public platform::mvc::SimpleCommand {
  public:
    // The application installs the clipboard and how a top notice is shown.
    static void setup(platform::Clipboard* clipboard, std::function<void(const std::string&)> showTopTips);
    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
