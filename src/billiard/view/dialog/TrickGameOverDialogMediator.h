#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/TrickServerInfoBody.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdTrickGameOver.h"
#include "billiard/vo/HittingBallVo.h"

namespace billiard {

// The end of a trick attempt: finished (with the experience and the finish record on a first
// finish), failed with the reason, or the end of a solution replay. The player rates the trick
// once (a rating is kept on every close, the replay's closing of all dialogs included), copies or
// shares its link, watches the solution, plays again or returns to the lobby.
class TrickGameOverDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TrickGameOverDialogMediator";
    static constexpr const char* VIEW_CLASS = "DialogTrickGameOver";
    static constexpr const char* COPY_CLICK_KEY = "TrickGameOverDialogMediator_view.copyBt";
    static constexpr int GAME_OVER_TYPE_FINISH = 2;

    struct Services {
        std::function<void(const std::string& name, std::any body)> send;
        // The trick game model's record and the shots of the attempt.
        std::function<TrickServerInfoVoPtr()> record;
        std::function<std::vector<HittingBallVo>()> hittingBallVos;
        std::function<std::string(const std::vector<HittingBallVo>&)> hittingBallStr;
        // The player's trick state: an earlier rating (0 for none) and earlier finishes.
        std::function<int(int32_t trickId)> getFinishTrickRate;
        std::function<bool(int32_t trickId)> isTrickFinish;
        std::function<int32_t()> expAddFinishTrick;
        std::function<std::string()> trickOpenUrl;
        std::function<std::string()> selfUserId;
        std::function<void(std::vector<SyncDatasVoPtr>)> addSyncDatas;
        std::function<bool()> isPcVer;
        std::function<void(const std::string& key, platform::DisplayObject* target, std::function<void()> fn)>
            addNativeClick;
        std::function<void(const std::string& key)> removeNativeClick;

        static std::shared_ptr<Services> game();
    };
    using ServicesPtr = std::shared_ptr<Services>;

    static std::shared_ptr<TrickGameOverDialogMediator> mediator();
    static std::shared_ptr<TrickGameOverDialogMediator> create(ServicesPtr services = nullptr);
    // The opener's hook under the mediator's name.
    static void wireDialog(ServicesPtr services = nullptr);

    void setData(int gameOverType, int32_t trickId, bool isFromData);
    void prepareShow() override;
    void setIsShowTrue() override;
    void setIsShowFalse() override;

    void onCopy();
    void onShare();
    void onWatchReview();
    void onReplay();
    void onReturn();

    UdTrickGameOver* trickView() const { return _view.get(); }
    int gameOverType() const { return _gameOverType; }
    int32_t trickId() const { return _trickId; }
    bool isFromData() const { return _isFromData; }
    int earlierRate() const { return _earlierRate; }
    // The failure text of a game-over type 11 to 18, empty for any other.
    static std::string failureText(int gameOverType);

  protected:
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    explicit TrickGameOverDialogMediator(ServicesPtr services);
    void queueFinish();
    void queueRating();
    void notify(const std::string& name, std::any body = {});

    std::shared_ptr<UdTrickGameOver> _view;
    ServicesPtr _svc;
    int _gameOverType = 0;
    int32_t _trickId = -1;
    bool _isFromData = false;
    int _earlierRate = 0;
    bool _ratingQueued = false;
    bool _nativeClick = false;
};

}  // namespace billiard
