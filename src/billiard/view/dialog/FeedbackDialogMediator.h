#pragma once

#include <functional>
#include <memory>

#include "billiard/amf/RemotingClient.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/UdFeedback.h"
#include "common/utils/TimerUtils.h"

namespace billiard {

// The feedback form: type, text of up to 160 characters and an optional JPEG of the screen,
// sent with the client version in one remote call.
class FeedbackDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "FeedbackDialogMediator";
    static constexpr const char* _VIEW_CLASS = "DialogFeedback";
    static std::shared_ptr<FeedbackDialogMediator> mediator();
    static std::shared_ptr<FeedbackDialogMediator> create();

    // What the version line and the call need of other subsystems.
    static std::function<std::string()> serverDomainSource;
    static std::function<std::string()> perfTextSource;
    static std::function<void()> clearDebugInfo;
    static inline std::string capabilities = "os=Linux&renderer=GLES3";

    void setData(std::shared_ptr<platform::PixelImage> screenshot) { _ssData = std::move(screenshot); }
    const std::shared_ptr<platform::PixelImage>& screenshot() const { return _ssData; }
    void prepareShow() override;
    void handleNotification(const platform::mvc::Notification& note) override;
    // The send button.
    void onSendBtSpClick();
    void onCheckChange();

    UdFeedback* view() const { return _view.get(); }
    bool doSubmit() const { return _doSubmit; }
    bool datasShowed() const { return _isDatasShowed; }

  protected:
    FeedbackDialogMediator();
    void viewInited() override;

  private:
    void submit();
    std::shared_ptr<UdFeedback> _view;
    std::shared_ptr<platform::PixelImage> _ssData;
    bool _doSubmit = false;
    bool _isDatasShowed = false;
};

}  // namespace billiard
