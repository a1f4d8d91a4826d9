/*
 * Lays out the feedback and mute buttons in a row and connects them to the lobby services. A
 * feedback tap captures the screen and hands the picture to the dialog, and a mute tap changes the
 * stored setting. The mute button takes its state from that setting each time it is added to the
 * stage.
 */
#include "billiard/view/fui/comp/lobby/MainOptionsButton.h"

#include <cmath>

#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/HorizontalLayout.h"

namespace billiard {

MainOptionsButton::MainOptionsButton(LobbyServicesPtr services) : _services(std::move(services)) {
    if (!_services) _services = std::make_shared<LobbyServices>();
    setName("MainOptionsButton");
    const float f = static_cast<float>(common::FUIUtils::factor());
    auto row = std::make_shared<platform::HorizontalLayout>();
    row->gap = 5 * f;
    row->verticalAlign = "middle";
    setLayout(row);
    _feedback = std::make_shared<FeedbackButton>();
    _mute = std::make_shared<MuteButton>();
    for (platform::Button* b :
         {static_cast<platform::Button*>(_feedback.get()), static_cast<platform::Button*>(_mute.get())}) {
        b->setScale(f);
    }
    addChild(_feedback);
    addChild(_mute);
    _feedback->addEventListener(platform::UIControl::TRIGGERED,
                                [this](platform::DisplayEvent&) { onFeedback(); });
    // The toggle has already flipped itself; the setting and the sounds follow.
    _mute->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) {
        if (_services->changeMute) _services->changeMute();
    });
    // Reading the setting here rather than once in the constructor picks up changes made while the
    // lobby was off the stage. A missing mute service shows as not selected.
    _mute->addEventListener(platform::DisplayEvent::ADDED_TO_STAGE, [this](platform::DisplayEvent&) {
        _mute->setSelected(_services->mute && _services->mute());
    });
}

// The picture is taken before the dialog is opened, so the dialog cannot appear in it. The sizes
// are rounded to whole pixels, for example 1023.6 to 1024. Without a capture the dialog still
// opens, with a null picture.
void MainOptionsButton::onFeedback() {
    int w = static_cast<int>(std::lround(common::ScreenUtils::realScreenWidth()));
    int h = static_cast<int>(std::lround(common::ScreenUtils::showScreenHeight()));
    std::shared_ptr<platform::PixelImage> shot;
    if (_services->captureMain2D) shot = _services->captureMain2D(w, h);
    if (_services->showFeedbackDialog) _services->showFeedbackDialog(std::move(shot));
}

}  // namespace billiard
