#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/server/TrickServerInfoVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdTrickPublishFinish.h"

namespace billiard {

// Shown after a publication (and for an own trick awaiting an editor): the trick's open link with
// copy, share, play and return. The record given by the opener stays until the next opening.
class TrickPublishFinishDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TrickPublishFinishDialogMediator";
    static constexpr const char* _VIEW_CLASS = "UdTrickPublishFinish";
    static constexpr const char* COPY_CLICK_KEY = "TrickPublishFinishDialogMediator_copyBt";

    struct Env {
        std::function<std::string()> openUrl;  // ServerConfigProxy.getTrickshotOpenUrl
        std::function<std::optional<std::string>()> shareTips;
        std::function<bool()> isPc;
        std::function<void()> showMyTricks;
    };

    static std::shared_ptr<TrickPublishFinishDialogMediator> mediator();
    static std::shared_ptr<TrickPublishFinishDialogMediator> create(Env env);

    void setData(std::shared_ptr<TrickServerInfoVo> vo);
    void prepareShow() override;
    void setIsShowTrue() override;
    void setIsShowFalse() override;

    // The buttons' actions.
    void onCopy();
    void onShare();
    void onPlay();
    void onReturn();

    UdTrickPublishFinish* view() const { return _view.get(); }
    const std::shared_ptr<TrickServerInfoVo>& record() const { return _vo; }
    const std::string& linkText() const { return _link; }

    ~TrickPublishFinishDialogMediator() override;

  protected:
    explicit TrickPublishFinishDialogMediator(Env env);
    void viewInited() override;

  private:
    Env _env;
    std::shared_ptr<UdTrickPublishFinish> _view;
    std::shared_ptr<TrickServerInfoVo> _vo;
    std::string _link;
    bool _nativeClick = false;
};

}  // namespace billiard
