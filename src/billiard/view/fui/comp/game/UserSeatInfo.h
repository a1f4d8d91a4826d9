#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/utils/IUserInfoPanel.h"
#include "billiard/view/fui/comp/game/Ball2DView.h"
#include "billiard/view/fui/comp/game/SeatQiao.h"
#include "common/fui/utils/UiKitComps.h"
#include "platform/core/Timers.h"
#include "platform/tween/Juggler.h"
#include "platform/ui/Callout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace platform {
class PopUpManager;
}

namespace billiard {

class Ball2DViewPool;

// One player of a match at the top of the game scene: picture, name, level, consecutive fouls,
// the turn clock, the turn marker, the tray of pocketed balls and the quick-chat bubble. Seat 1
// is the local player's (left), seat 2 the opponent's (right), built from the layouts
// "UserSeat1" and "UserSeat2" of the device class.
class UserSeatInfo : public platform::LayoutGroup, public IUserInfoPanel {
  public:
    static constexpr int MAX_TRAY_BALLS = 8;
    static constexpr float PROVISIONAL_ALPHA = 0.7f;
    static constexpr double TRAY_GROW_SEC = 0.7;
    static constexpr int64_t CLOCK_TICK_MS = 1000;
    // Widest chat line, design pixels.
    static constexpr double CHAT_WIDTH = 240;
    // Width a name is cut to where the layout has no name label of its own.
    static constexpr double HIDDEN_NAME_WIDTH = 150;

    // What a seat panel uses of the game, the dialogs and the clocks.
    struct Services {
        platform::TimerService* timers = nullptr;  // the clock's 1000 ms ticks
        platform::Juggler* juggler = nullptr;      // the 2D animations
        Ball2DViewPool* balls = nullptr;           // the tray's icons
        std::function<bool()> gameInProgress;
        std::function<bool()> isLocalVsFriend;
        // The online turn clock's seconds, read by the shot sequence and the match connection.
        std::function<void(std::uint32_t)> setOnlineGameCountDown;
        std::function<void(const UserInfoVoPtr&)> showUserDetail;
        // Where chat bubbles open; none: over the panel's own display root.
        std::function<platform::PopUpManager*()> popUps;
        std::function<void(const std::string&)> logError;
        // The running game, the dialog openers, the main loop and the shared icon pool.
        static Services game();
    };

    explicit UserSeatInfo(int position);
    UserSeatInfo(int position, Services services);
    ~UserSeatInfo() override;

    void initUserInfo(const UserInfoVoPtr& record);
    void updateFoul(const std::vector<int>& list);
    // Tray rule; balls that cannot lie in a tray (not 1 to 15, or already in it) are ignored.
    void addBall(const BallData& ball, bool provisional);
    void clearTempBalls();
    // Stops and hides the clock, empties the tray and the fouls; name, level and picture stay.
    void clear();
    void showCountDown(std::uint32_t seconds);
    void startShowOppoCountDown();
    void hideCountDownSp();
    void showChatMsg(const std::string& text);

    SeatQiao* seatQiao() const { return _qiao.get(); }
    platform::Label* usernameLab() override;
    platform::Label* lvlLab() override;
    platform::DisplayContainer* userPhotoSpr() override { return _userPhoto; }
    platform::DisplayObject* grpUserLvl() override { return _grpUserLvl; }

    int position() const { return _position; }
    bool isSeat1() const { return _isSeat1; }
    const UserInfoVoPtr& userInfo() const { return _userInfo; }
    const std::vector<int>& foulList() const { return _foulList; }
    const std::vector<Ball2DViewPtr>& trayIcons() const { return _tray; }
    bool lastBallProvisional() const { return _lastProvisional; }
    std::uint32_t countDownSeconds() const { return _countDown; }
    bool countDownRunning() const;
    platform::DisplayContainer* ballTray() const { return _ballCtr; }
    platform::DisplayContainer* countDownGroup() const { return _grpCountDown; }
    platform::Label* countDownLab() const { return _labCountDown; }
    platform::Label* foulLab() const { return _labFoulCount; }
    platform::DisplayContainer* chatPosi() const { return _chatPosi; }
    platform::DisplayContainer* userPic() const { return _userPic; }
    platform::Label* chatLab() const { return _chatLab.get(); }
    // The bubble being shown, if any.
    platform::Callout* chatBubble() const { return _bubble.get(); }
    const std::shared_ptr<common::UiKitComps>& comps() const { return _comps; }
    const std::string& bubbleDirection() const { return _bubbleDirection; }

    static std::string clockText(std::uint32_t seconds);

  private:
    void error(const std::string& line) const;
    void onPictureTouch(platform::DisplayEvent& e);
    void emptyTray();
    void startTimer();
    void stopTimer();
    void onTick();
    void closeBubble();
    void placeBubble();
    static double chatDuration(double value, double fallback);

    int _position;
    bool _isSeat1;
    Services _svc;
    UserInfoVoPtr _userInfo;
    std::vector<int> _foulList;
    std::vector<Ball2DViewPtr> _tray;
    bool _lastProvisional = false;
    std::uint32_t _countDown = 0;
    platform::TimerId _timer = 0;
    std::shared_ptr<SeatQiao> _qiao;

    platform::DisplayContainerPtr _sprite;
    std::shared_ptr<common::UiKitComps> _comps;
    platform::Label* _labUsername = nullptr;
    platform::Label* _labUserLvl = nullptr;
    platform::Label* _labFoulCount = nullptr;
    platform::Label* _labCountDown = nullptr;
    platform::DisplayContainer* _grpCountDown = nullptr;
    platform::DisplayContainer* _grpUserLvl = nullptr;
    platform::DisplayContainer* _grpQiao = nullptr;
    platform::DisplayContainer* _ballCtr = nullptr;
    platform::DisplayContainer* _userPic = nullptr;
    platform::DisplayContainer* _defPic = nullptr;
    platform::DisplayContainer* _userPhoto = nullptr;
    platform::DisplayContainer* _chatPosi = nullptr;
    // Stand-ins where the layout has no label of that name: kept, never shown.
    platform::LabelPtr _hiddenName, _hiddenLvl;

    platform::LabelPtr _chatLab;
    std::shared_ptr<platform::Callout> _bubble;
    platform::PopUpManager* _bubbleOwner = nullptr;
    platform::TweenPtr _fadeIn, _fadeOutDelay, _fadeOut;
    std::string _bubbleDirection;
};

}  // namespace billiard
