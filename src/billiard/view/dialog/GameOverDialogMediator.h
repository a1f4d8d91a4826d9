#pragma once

#include <memory>
#include <optional>
#include <string>

#include "billiard/configs/S.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/game/DialogGameOverVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/MatchDialogServices.h"
#include "billiard/view/fui/dialog/UdGameOver.h"

namespace billiard {

// The result dialog of an 8-ball game: both players with the winner marked and the stake won
// and lost, the own coins and hearts (local) or the experience gained (online), and the buttons
// to play again, share, quit, watch the recorded game, show the final table, leaderboards and
// tasks. Base of the multiple-mode and time-mode result dialogs.
class GameOverDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "GameOverDialogMediator";
    static constexpr const char* VIEW_CLASS = "DialogGameOver";
    static constexpr const char* WATCH_REVIEW_TIPS_COUNT = "WATCH_REVIEW_TIPS_COUNT";
    // The hint shows while the stored counter is at most this (six times in all).
    static constexpr int WATCH_REVIEW_TIPS_LAST = 5;
    static constexpr double WATCH_REVIEW_TIPS_DELAY_SEC = 0.2;

    // The plain 8-ball dialog's one instance (never a subclass's); null until created.
    static std::shared_ptr<GameOverDialogMediator> mediator();
    static std::shared_ptr<GameOverDialogMediator> create(MatchDialogServicesPtr services);

    virtual void setData(const DialogGameOverVo& vo) { _vo = vo; }
    const DialogGameOverVo& data() const { return _vo; }

    void handleNotification(const platform::mvc::Notification& note) override;
    void prepareShow() override;
    void unShowNow() override;
    // Every close, also by "UNSHOW_ALL_DIALOG": the prepared feed and the hint go.
    void setIsShowFalse() override;

    virtual void setFeedInfo(const std::string& feedTitle, const std::string& feedDesc);
    virtual void showAddExpAtTask(int val);
    virtual void showAddExp(int val);
    virtual void setShareBtDiamonds(int val);
    virtual void onShareBtClick();
    virtual void onRePlayBtClick();
    void onWatchReviewBtClick();
    void onShowTableBtClick();
    void onTaskBtClick();
    void onRankBtClick();
    // A tap on the own (left) or the opponent's (right) panel.
    void onPanelTap(bool own);

    UdAbstractGameOver* view() const { return _view.get(); }
    UdGameOver* goView() const { return _goView.get(); }
    const std::shared_ptr<PostFeedVo>& feedVo() const { return _feedVo; }
    bool rePlaying() const { return _rePlaying; }
    bool inCloseing() const { return _inCloseing; }
    // The stored watch-review hint counter as the dialog reads it: a missing one is 0, one that is
    // not a whole number from 0 to 6 counts as 6 (the hint is not shown again).
    static int readTipsCount(const std::optional<nlohmann::json>& stored);

  protected:
    // A subclass passes its own name, view class name, views and title; without views the base
    // builds its 8-ball view, which is also the players-box view.
    GameOverDialogMediator(std::string name, std::string viewClassName,
                           std::shared_ptr<UdAbstractGameOver> view, std::shared_ptr<UdGameOver> goView,
                           MatchDialogServicesPtr services);
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

    const MatchDialogServices& svc() const { return *_svc; }
    bool isLocalResult() const;
    bool isLocalVsFriend() const;
    // Whether the result names the own side or the opponent's as the winner.
    bool ownSideWon() const;
    bool oppoSideWon() const;
    void showWatchReviewBt();
    // The configured feed's record, its texts filled; null when there is none.
    std::shared_ptr<PostFeedVo> feedWithTexts(int id, const S::MarkValues& nameMarks,
                                              const S::MarkValues& descMarks) const;
    void closeToLobby();

    DialogGameOverVo _vo;
    std::shared_ptr<PostFeedVo> _feedVo;
    std::optional<MatchDialogServices::RoomAnswer> _serverEnterGameVo;
    bool _rePlaying = false;
    bool _inCloseing = false;
    std::shared_ptr<UdAbstractGameOver> _view;
    std::shared_ptr<UdGameOver> _goView;
    MatchDialogServicesPtr _svc;

  private:
    void fillPlayers();
    void showOwnCoins();
    void showResult();
    void postResultOnce(int stake);
    void showChat(bool playAgain);
    void onRoomAnswer(const std::any& body);

    // What the last showing displayed, and whether the final table's return is expected to show
    // it again: the won coins are posted once per result.
    std::optional<DialogGameOverVo> _lastShown;
    bool _lastPosted = false;
    bool _reshowExpected = false;
    platform::TweenPtr _tipsDelay;
};

}  // namespace billiard
