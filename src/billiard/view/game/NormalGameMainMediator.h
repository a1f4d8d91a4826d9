#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/view/fui/scene/UiNormalGame.h"
#include "billiard/view/game/AbstractGameMainMediator.h"

namespace billiard {

class UserSeatInfo;

// The normal match scene ("GAMEMAIN_NORMAL"): every 8-ball match, against the computer, a friend
// on the same device or online, the multiple mode included. Beyond the base it fills the two
// seat panels (turn markers, trays, fouls, turn clocks, chat bubbles), shows the multiplier,
// hands each turn record to the game model and saves or re-enters the match when the app goes
// to the background and comes back.
class NormalGameMainMediator : public AbstractGameMainMediator {
  public:
    static constexpr const char* NAME = "NormalGameMainMediator";
    static constexpr const char* TRACKER_PREFIX = "NormalGameMainMediator_";
    static constexpr const char* RE_ENTER_EXIST_TYPE = "3";

    // What the scene reaches of the match connection, the stores and the dialogs; an empty
    // member takes the game's own.
    struct Services {
        // The match connection: in its game-over state; into its waiting-for-sync state.
        std::function<bool()> socketIsGameOver;
        std::function<void()> setStateToWaitSync;
        // Re-enters the online room with the start-game dialog and the re-entry type.
        std::function<void(bool showStartGameDialog, const std::string& reEnterExistType)> reEnterOnlineRoom;
        std::function<bool()> isShowOnlineGameOverDialog;
        // The unfinished local game (ConfigProxy): the run's game-over flag, save, delete.
        std::function<bool()> configIsGameOver;
        std::function<void()> saveLocalGame;
        std::function<void()> clearLocalGameData;
        // How many balls the table's set holds (the game table's balls).
        std::function<size_t()> tableBallCount;
        // The local player's selected cue.
        std::function<std::string()> selectedCueId;
        // A seat's player record from the body of "INIT_SEAT_1_DATA" / "INIT_SEAT_2_DATA".
        std::function<UserInfoVoPtr(int seat, const std::any& body)> seatRecord;
        std::function<void()> showChatDialog;
    };

    NormalGameMainMediator();
    NormalGameMainMediator(UiNormalGame::Env viewEnv, AbstractGameMainMediator::Services base, Services own);
    ~NormalGameMainMediator() override;

    void ready() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    UiNormalGame& uiNormalGame() const { return *_view; }

  private:
    void initSeat(int seat, const std::any& body);
    void updateMultipleBox();
    void showInPocketBall(const BallPtr& ball);
    UserSeatInfo* shooterSeat() const;
    UserSeatInfo* otherSeat() const;
    void onAppDeactivate();
    void onAppActivate();
    UserInfoVoPtr seatRecord(int seat, const std::any& body) const;

    Services _own;
    std::shared_ptr<UiNormalGame> _view;
    platform::DisplayObject::ListenerId _chatListener = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
