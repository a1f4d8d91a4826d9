/*
 * Shows the outcome of a game and leads on from it to a replay, the lobby, sharing, the review or
 * the table. prepareShow works from the record in _vo: it decides whether this is a repeat of the
 * last result, fills the player panels, stamps winner and loser, and then sets up the share and
 * review buttons. While the dialog is open, button handlers send notifications or call hooks of
 * the services object, and handleNotification takes the answers. The flags _rePlaying,
 * _inCloseing, _reshowExpected and _lastPosted carry state between these steps.
 */
#include "billiard/view/dialog/GameOverDialogMediator.h"

#include <cmath>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/TC.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/dialog/StartGameDialogMediator.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "common/fui/utils/TweenUtils.h"

namespace billiard {

using platform::mvc::Notification;
using F = VarevedGameFacade;

namespace {

// One result shown twice (the final table's return) is the same record; a new game's record
// differs at least in its hit count, fouls, tasks or verdict.
bool sameResult(const DialogGameOverVo& a, const DialogGameOverVo& b) {
    // Two absent records count as equal, one absent record as a difference; only with both present
    // are the fields compared.
    auto sameOver = [](const std::optional<GameOverVo>& x, const std::optional<GameOverVo>& y) {
        if (x.has_value() != y.has_value()) return false;
        if (!x) return true;
        return x->gameOverType == y->gameOverType && x->winPlayerId == y->winPlayerId &&
               x->winCoin == y->winCoin && x->hitBallCount == y->hitBallCount &&
               x->foulsDatas == y->foulsDatas && x->userId == y->userId && x->coin == y->coin &&
               x->isLocal == y->isLocal && x->multiple == y->multiple;
    };
    auto sameEnter = [](const std::optional<EnterGameVo>& x, const std::optional<EnterGameVo>& y) {
        if (x.has_value() != y.has_value()) return false;
        return !x ||
               (x->roomType == y->roomType && x->isLocalGame == y->isLocalGame && x->betCoin == y->betCoin);
    };
    // The provisional and pending flags take part, so the confirmed form of a provisional result
    // counts as a new one and may still be posted.
    return sameOver(a.gameOverVo, b.gameOverVo) && sameEnter(a.enterGameVo, b.enterGameVo) &&
           a.normalTaskVo == b.normalTaskVo && a.dailyTaskVo == b.dailyTaskVo &&
           a.isMultiple == b.isMultiple && a.isTimeMode == b.isTimeMode &&
           a.isProvisional == b.isProvisional && a.isResultPending == b.isResultPending;
}
}  // namespace

std::shared_ptr<GameOverDialogMediator> GameOverDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<GameOverDialogMediator>(NAME);
}

// setUp follows the creation of the shared_ptr because viewInited needs weak_from_this, which is
// empty inside the constructor.
std::shared_ptr<GameOverDialogMediator> GameOverDialogMediator::create(MatchDialogServicesPtr services) {
    std::shared_ptr<GameOverDialogMediator> m(
        new GameOverDialogMediator(NAME, VIEW_CLASS, nullptr, nullptr, std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

GameOverDialogMediator::GameOverDialogMediator(std::string name, std::string viewClassName,
                                               std::shared_ptr<UdAbstractGameOver> view,
                                               std::shared_ptr<UdGameOver> goView,
                                               MatchDialogServicesPtr services)
    : AbstractDialogMediator(std::move(name), viewClassName.empty() ? VIEW_CLASS : std::move(viewClassName),
                             S::gameOverTitile()),
      _svc(services ? std::move(services) : std::make_shared<MatchDialogServices>()) {
    // Without a view the dialog uses a UdGameOver, and _view and _goView point to the same object.
    // With a view of the caller's own, _goView may stay null; the code for player panels,
    // experience lines and chat bubble tests for that and skips its work.
    if (!view) {
        _goView = goView ? std::move(goView) : std::make_shared<UdGameOver>();
        _view = _goView;
    } else {
        _view = std::move(view);
        _goView = std::move(goView);
    }
    _dialogSpr = _view;
    for (const char* n : {F::FEED_FINISH_SHOW, F::CLOSE_GAME_OVER_DIALOG, F::SUCCESS_OF_ENTER_ONLINE_ROOM,
                          F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM, F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM,
                          F::SOCKET_DISCONNECT, F::SHOW_INFO_AT_GAMEOVER, F::SHOW_TASK_ADD_EXPS,
                          F::REVIEW_UPDATE_NEW_SAVED_ID, F::UPDATE_SELF_INFO, F::UPDATE_SELF_COIN})
        _addNotes.push_back(n);
}

void GameOverDialogMediator::viewInited() {
    _view->rePlayBt()->setLabel(S::btReplay());
    _view->exit0Bt()->setLabel(S::btQuit());
    _view->showTableBt()->setLabel(S::btShowTable());
    _view->watchReviewBt()->setLabel(S::btWatchReviewFull());
    _view->shareBt()->setLabel(S::btShare());
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    // Binds a button to a member function through a weak pointer, so a click after the dialog is
    // gone is ignored.
    auto on = [self](platform::Button* b, void (GameOverDialogMediator::*handler)()) {
        b->addEventListener(platform::UIControl::TRIGGERED, [self, handler](platform::DisplayEvent&) {
            if (auto s = std::static_pointer_cast<GameOverDialogMediator>(self.lock())) ((*s).*handler)();
        });
    };
    on(_view->rePlayBt(), &GameOverDialogMediator::onRePlayBtClick);
    on(_view->shareBt(), &GameOverDialogMediator::onShareBtClick);
    on(_view->watchReviewBt(), &GameOverDialogMediator::onWatchReviewBtClick);
    on(_view->showTableBt(), &GameOverDialogMediator::onShowTableBtClick);
    on(_view->taskBt(), &GameOverDialogMediator::onTaskBtClick);
    on(_view->rankBt(), &GameOverDialogMediator::onRankBtClick);
    // What follows needs the player panels, which exist only with a _goView.
    if (!_goView) return;
    StartGameComp* players = _goView->startGameComp();
    for (bool own : {true, false}) {
        UserInfoDialog* panel = own ? players->self() : players->oppo();
        if (!panel) continue;
        panel->reset();
        panel->setTapHandler([self, own] {
            if (auto s = std::static_pointer_cast<GameOverDialogMediator>(self.lock())) s->onPanelTap(own);
        });
    }
}

// The game-over record has precedence over the entry record; with neither, the result counts as
// online.
bool GameOverDialogMediator::isLocalResult() const {
    if (_vo.gameOverVo) return _vo.gameOverVo->isLocal;
    return _vo.enterGameVo && _vo.enterGameVo->isLocalGame;
}

bool GameOverDialogMediator::isLocalVsFriend() const {
    return _vo.enterGameVo && StartGameDialogMediator::isLocalVsFriendRoom(_vo.enterGameVo->roomTypeStr());
}

// A local result names its winner by side, "0" for the own side and "1" for the other, while an
// online one carries a user id. For a local winPlayerId of "1" this gives false and oppoSideWon
// true. An empty online id matches nobody, so both can be false and no one gets a stamp.
bool GameOverDialogMediator::ownSideWon() const {
    if (!_vo.gameOverVo) return false;
    const std::string& winner = _vo.gameOverVo->winPlayerId;
    if (isLocalResult()) return winner == "0";
    auto self = svc().selfRecord();
    return self && !winner.empty() && winner == self->userId;
}

bool GameOverDialogMediator::oppoSideWon() const {
    if (!_vo.gameOverVo) return false;
    const std::string& winner = _vo.gameOverVo->winPlayerId;
    if (isLocalResult()) return winner == "1";
    auto oppo = svc().opponent ? svc().opponent() : nullptr;
    return oppo && !winner.empty() && winner == oppo->userId;
}

// The balance hook comes before the coins in the player's record, and 0 stands in when both are
// absent. Also called while the dialog is open, when an update of the player's data arrives.
void GameOverDialogMediator::showOwnCoins() {
    auto self = svc().selfRecord();
    _view->coinVal()->setVal(svc().selfCoins ? svc().selfCoins() : (self ? self->coin : 0));
}

// Has to run before showResult: the reset of each panel would wipe the stamps and amounts set
// there.
void GameOverDialogMediator::fillPlayers() {
    showOwnCoins();
    auto self = svc().selfRecord();
    if (!_goView) return;
    StartGameComp* players = _goView->startGameComp();
    auto oppo = svc().opponent ? svc().opponent() : nullptr;
    const bool friendGame = isLocalVsFriend();
    for (bool own : {true, false}) {
        UserInfoDialog* panel = own ? players->self() : players->oppo();
        if (!panel) continue;
        panel->reset();  // no stamps, no crown, no coin value; the level follows the record
        if (const auto& record = own ? self : oppo) UserInfoHelper::showUserinfoWithPhoto(record, *panel);
        // Done after the record was written to the panel, since the generic player names replace
        // the name from the record.
        if (friendGame) {
            if (auto* name = panel->usernameLab())
                name->setText(own ? S::vsFriendPlayer1() : S::vsFriendPlayer2());
            panel->hideUserLvl();
        }
    }
}

void GameOverDialogMediator::postResultOnce(int stake) {
    // Each showing of a won result used to post its stake again (the final table's return shows
    // it twice) and a provisional verdict is booked by nobody: one post per confirmed result.
    if (_vo.isProvisional || _lastPosted) return;
    // Set before the hooks are tested, so the result counts as posted even when neither is set.
    // prepareShow clears it for the next result that is not a repeat.
    _lastPosted = true;
    if (svc().postLBTotalCoins) svc().postLBTotalCoins();
    if (svc().postLBWinCoins) svc().postLBWinCoins(stake);
}

// Stamps the panels and writes the amounts. With a winCoin of 500 and the own side winning, the
// own panel gets "+500" and the other "-500"; while the result is pending, the stamps appear
// without amounts and nothing is posted.
void GameOverDialogMediator::showResult() {
    if (!_vo.gameOverVo) return;
    const GameOverVo& over = *_vo.gameOverVo;
    const int stake = over.winCoin;
    const bool friendGame = isLocalVsFriend();
    UserInfoDialog* own = _goView ? _goView->startGameComp()->self() : nullptr;
    UserInfoDialog* oppo = _goView ? _goView->startGameComp()->oppo() : nullptr;
    const bool ownWon = ownSideWon(), oppoWon = !ownWon && oppoSideWon();
    // A result the server has not booked moves no coins yet: the stamps show, the amounts do not.
    const bool amounts = !_vo.isResultPending;
    if ((ownWon || oppoWon) && !friendGame && amounts) {
        for (UserInfoDialog* p : {own, oppo})
            if (p) p->showCoinVal();
    }
    // With no winner these still point to the panels, own as the loser, so they may be used only
    // under the test that follows.
    UserInfoDialog* winner = ownWon ? own : oppo;
    UserInfoDialog* loser = ownWon ? oppo : own;
    if (ownWon || oppoWon) {
        if (winner) {
            winner->showWin();
            if (amounts) winner->setCoinVal("+" + std::to_string(stake));
        }
        if (loser) {
            // The loser's stamp belongs to games between two local friends; elsewhere the loser's
            // panel shows just the lost amount.
            if (friendGame) loser->showLost();
            if (amounts) loser->setCoinVal("-" + std::to_string(stake));
        }
    }
    // Only a win of the own side is posted; postResultOnce additionally holds back provisional and
    // repeated results.
    if (ownWon && amounts) postResultOnce(stake);
    if (isLocalResult()) {
        _view->heartVal()->setVisible(true);
        _view->heartVal()->setVal(svc().selfHearts ? svc().selfHearts() : 0);
    } else {
        _view->heartVal()->setVisible(false);
        // An online game without a winner takes this path too and shows lostExp.
        showAddExp(ownWon ? over.winExp : over.lostExp);
    }
}

// Returns null when no feed is configured under the id. The id picks the text keys, so id 2 reads
// "feedName2" and "feedDescription2", with the record's own original texts handed along. The
// results are written into the object feedConfig returned.
std::shared_ptr<PostFeedVo> GameOverDialogMediator::feedWithTexts(int id, const S::MarkValues& nameMarks,
                                                                  const S::MarkValues& descMarks) const {
    auto feed = svc().feedConfig ? svc().feedConfig(id) : nullptr;
    if (!feed) return nullptr;
    const std::string n = std::to_string(id);
    feed->name = S::fillText("feedName" + n, feed->nameOrigion.value_or(""), nameMarks);
    feed->description = S::fillText("feedDescription" + n, feed->descriptionOrigion.value_or(""), descMarks);
    return feed;
}

void GameOverDialogMediator::prepareShow() {
    // A repeat needs both: the table was opened from this dialog, and the same result comes back.
    // Equality alone is not enough, as two separate games could end with equal records. This is
    // settled before showResult, which may post depending on _lastPosted.
    const bool reshow = _reshowExpected && _lastShown && sameResult(*_lastShown, _vo);
    _reshowExpected = false;
    if (!reshow) _lastPosted = false;
    _lastShown = _vo;

    _serverEnterGameVo.reset();
    // Releases the replay button, which stays locked after its first click.
    _rePlaying = false;
    if (_goView) {
        _goView->expAddTxt()->setVisible(false);
        _goView->expAddTaskTxt()->setVisible(false);
    }
    showWaitMc(false);
    _inCloseing = false;
    fillPlayers();
    showResult();

    // A feed that is already set is kept; otherwise feed 2 is prepared with the player's name, or
    // an empty one without a record. Closing the dialog drops the feed, so the next showing builds
    // its own.
    if (!_feedVo) {
        auto self = svc().selfRecord();
        _feedVo = feedWithTexts(2, {{"{val1}", self ? self->username : std::string()}}, {});
        if (_feedVo) {
            setFeedInfo(_feedVo->name, _feedVo->description);
            setShareBtDiamonds(_feedVo->addDiamonds);
        } else {
            _view->shareBt()->setVisible(false);  // nothing configured to share
        }
    }
    for (platform::Button* b : {_view->showTableBt(), _view->rankBt(), _view->taskBt()}) b->setVisible(true);
    if (svc().showTaskInfoOnTopTips) svc().showTaskInfoOnTopTips(_vo.normalTaskVo, _vo.dailyTaskVo);
    AbstractDialogMediator::prepareShow();
    if (_goView) {
        // A fade left over from an earlier showing would go on changing the bubble after the reset
        // below.
        common::TweenUtils::killAllTween(_goView->chatSp());
        _goView->chatSp()->setVisible(false);
        _goView->chatSp()->setAlpha(1);
    }
    // Without an edition hook the PC edition is assumed. The share button is hidden there unless
    // the user is known to be a social one; this has to come after setFeedInfo, which makes the
    // button visible.
    const bool pc = !svc().edition || svc().edition() == MatchDialogServices::Edition::Pc;
    if (pc && !(svc().isSocialUser && svc().isSocialUser())) _view->shareBt()->setVisible(false);
    // Hidden first, because showWatchReviewBt only ever turns the button on, and only with a saved
    // review.
    _view->setWatchReviewBtVisible(false);
    showWatchReviewBt();
    platform::UIControl::validateTree(*_view);
}

// prepareShow passes the feed's own strings, so there the assignments change nothing and the
// visible share button is the effect that counts.
void GameOverDialogMediator::setFeedInfo(const std::string& feedTitle, const std::string& feedDesc) {
    if (_feedVo) {
        _feedVo->name = feedTitle;
        _feedVo->description = feedDesc;
    }
    _view->shareBt()->setVisible(true);
}

void GameOverDialogMediator::setShareBtDiamonds(int) {
    _view->shareBt()->setLabel(S::btShare());
}

// A value of 0 or less hides the line; 30 shows the experience label followed by "+30".
void GameOverDialogMediator::showAddExp(int val) {
    if (!_goView) return;
    platform::Label* line = _goView->expAddTxt();
    line->setVisible(val > 0);
    if (val > 0) line->setText(S::exps() + "+" + std::to_string(val));
}

void GameOverDialogMediator::showAddExpAtTask(int val) {
    if (!_goView) return;
    platform::Label* line = _goView->expAddTaskTxt();
    line->setVisible(val > 0);
    if (val > 0) line->setText(S::exps() + "+" + std::to_string(val) + " " + S::dialogTitleTaskFinish());
}

// Turns the stored value into a count from 0 to WATCH_REVIEW_TIPS_LAST + 1. A missing or null
// value means no tip yet, 0. Text, 2.5, -1 or a number above the range give the upper end, which
// showWatchReviewBt treats as used up, so a damaged entry silences the tips instead of restarting
// them.
int GameOverDialogMediator::readTipsCount(const std::optional<nlohmann::json>& stored) {
    if (!stored || stored->is_null()) return 0;
    const int unreadable = WATCH_REVIEW_TIPS_LAST + 1;
    if (!stored->is_number()) return unreadable;
    const double v = stored->get<double>();
    if (std::floor(v) != v || v < 0 || v > unreadable) return unreadable;
    return static_cast<int>(v);
}

void GameOverDialogMediator::showWatchReviewBt() {
    const uint32_t id = svc().reviewSavedId ? svc().reviewSavedId() : 0;
    // An id of 0 means that no review is saved.
    if (id == 0) return;
    _view->setWatchReviewBtVisible(true);
    int count =
        readTipsCount(svc().getConfigFromSO ? svc().getConfigFromSO(WATCH_REVIEW_TIPS_COUNT) : std::nullopt);
    // Counting from 0, the tip is scheduled for the stored values 0 to WATCH_REVIEW_TIPS_LAST,
    // that is WATCH_REVIEW_TIPS_LAST + 1 times. The last of these stores the value that ends it.
    if (count > WATCH_REVIEW_TIPS_LAST) return;
    ++count;
    // Counted when scheduled, not when seen: closing the dialog before the delay is over still
    // uses up one tip.
    if (svc().setConfigToSO) svc().setConfigToSO(WATCH_REVIEW_TIPS_COUNT, count);
    // A new review id can bring a second call within one showing; stopping the earlier delay keeps
    // it to one pending tip.
    if (_tipsDelay) common::TweenUtils::stop(_tipsDelay);
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    _tipsDelay = common::TweenUtils::delayedCall(WATCH_REVIEW_TIPS_DELAY_SEC, [self] {
        auto s = std::static_pointer_cast<GameOverDialogMediator>(self.lock());
        // The dialog object outlives its showing, so being alive is not enough; it must also be on
        // screen.
        if (s && s->isShow()) s->_view->showWatchReviewTips(S::strWatchReviewTips());
    });
}

// Sends one replay request per showing. Online, the wait sign stays on until the room answers, and
// _rePlaying also changes what the exit button does meanwhile.
void GameOverDialogMediator::onRePlayBtClick() {
    if (_rePlaying || !_vo.gameOverVo) return;
    _rePlaying = true;
    if (!isLocalResult()) showWaitMc(true);
    send(F::REPLAY_GAME, *_vo.gameOverVo);
}

// A saved review is shared in preference to the feed; with neither, the click does nothing.
void GameOverDialogMediator::onShareBtClick() {
    const uint32_t id = svc().reviewSavedId ? svc().reviewSavedId() : 0;
    if (id > 0) {
        send(F::REVIEW_START_SHARE_GAME_REVIEW, std::to_string(id));
    } else if (_feedVo) {
        send(F::FEED_START_SHOW, _feedVo);
    }
}

void GameOverDialogMediator::onWatchReviewBtClick() {
    const uint32_t id = svc().reviewSavedId ? svc().reviewSavedId() : 0;
    if (id > 0) send(F::REVIEW_START_WATCH_GAME_REVIEW, std::to_string(id));
}

void GameOverDialogMediator::onShowTableBtClick() {
    // Lets the next prepareShow recognise the returning result, so that its stake is not posted a
    // second time.
    _reshowExpected = true;  // its return shows this result again
    send(F::SHOW_GAME_TABLE_AT_GAME_OVER_DIALOG, _vo);
}

void GameOverDialogMediator::onTaskBtClick() {
    // One task record is enough to open the details, the other then being passed as it is; the
    // task list is for results without either.
    if (_vo.normalTaskVo || _vo.dailyTaskVo) {
        if (svc().showTaskInfoAtGameOver) svc().showTaskInfoAtGameOver(_vo.normalTaskVo, _vo.dailyTaskVo);
    } else if (svc().showTaskListDialog) {
        svc().showTaskListDialog();
    }
}

void GameOverDialogMediator::onRankBtClick() {
    if (svc().showRankPositionDialog) svc().showRankPositionDialog();
}

void GameOverDialogMediator::onPanelTap(bool own) {
    // The panels of a local friend game show generic players, so there are no user details to
    // open.
    if (!isShow() || isLocalVsFriend() || !svc().showUserDetail) return;
    auto record = own ? svc().selfRecord() : (svc().opponent ? svc().opponent() : nullptr);
    if (record) svc().showUserDetail(record);
}

void GameOverDialogMediator::closeToLobby() {
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

// Leaves in one of three ways. A local result, or one without a connection, goes straight to the
// lobby. With a replay request under way the room is left first, and the dialog waits for
// SOCKET_DISCONNECT before it goes to the lobby. Otherwise the server is told that there is no
// replay, and the lobby follows at once.
void GameOverDialogMediator::unShowOnExitBtClick(const std::string&) {
    if (isLocalResult() || !svc().connected()) {
        closeToLobby();
    } else if (_rePlaying) {
        _inCloseing = true;
        if (svc().sendExitWaitRoom) svc().sendExitWaitRoom();
    } else {
        if (svc().sendGameOverReply) svc().sendGameOverReply(false);
        closeToLobby();
    }
}

void GameOverDialogMediator::unShowNow() {
    _feedVo.reset();
    AbstractDialogMediator::unShowNow();
}

void GameOverDialogMediator::setIsShowFalse() {
    AbstractDialogMediator::setIsShowFalse();
    // A feed kept past a close that skipped unShowNow would stand in for the next showing's.
    _feedVo.reset();
    // The pending tip is cancelled with the dialog, so it cannot appear in a later showing that
    // starts within the delay.
    if (_tipsDelay) common::TweenUtils::stop(_tipsDelay);
    _tipsDelay.reset();
    if (_view) _view->closeWatchReviewTips();
}

void GameOverDialogMediator::showChat(bool playAgain) {
    if (!_goView) return;
    platform::LayoutGroup* bubble = _goView->chatSp();
    _goView->chatLable()->setText(playAgain ? S::gameOverPlayAgain() : S::gameOverLeft());
    // Starts from transparent, as the tween fades the bubble in to 1, holds it and fades it out
    // again.
    bubble->setAlpha(0);
    common::TweenUtils::showAndHideByAlpha(bubble, TC::CHAT_SP_SHOW_DUR(), TC::CHAT_SP_SHOWING_DUR(),
                                           TC::CHAT_SP_HIDE_DUR(), 1.0f);
}

// Takes the server's answer to the replay request, closes this dialog and opens the start dialog
// that fits the room. An empty body, or no reader for it, leaves the answer empty, and the start
// dialog then works from the original request alone.
void GameOverDialogMediator::onRoomAnswer(const std::any& body) {
    std::optional<MatchDialogServices::RoomAnswer> answer;
    if (body.has_value() && svc().readRoomAnswer) answer = svc().readRoomAnswer(body);
    _serverEnterGameVo = answer;
    unShow();
    const EnterGameVo request = _vo.enterGameVo.value_or(EnterGameVo{});
    // An online friend room needs an entry code in the answer to take this path. With "" in the
    // request and "A1" in the answer, "A1" is passed on; a request with its own code "B2" keeps
    // it. The request id comes from the answer in both cases.
    if (StartGameDialogMediator::isOnlineVsFriendRoom(request.roomTypeStr()) && answer &&
        !answer->entryCode.empty()) {
        // The request id rides the room's answer until the entry request carries its own.
        if (svc().showVsFriendStartGameDialog)
            svc().showVsFriendStartGameDialog(
                request.entryCode.empty() ? answer->entryCode : request.entryCode, answer->vfRequestId);
    } else if (svc().showStartGame) {
        svc().showStartGame(request);
    }
}

void GameOverDialogMediator::handleNotification(const Notification& note) {
    const std::string& n = note.name();
    // These four are left to the base class. The rest are handled below, and a name that matches
    // no branch has no effect.
    if (n == F::KEY_DOWN_ANDROID_BACK || n == F::SHOW_BANNER_AD || n == F::SHOW_DIALOG_WAIT_MC ||
        n == F::HIDE_DIALOG_WAIT_MC) {
        AbstractDialogMediator::handleNotification(note);
        return;
    }
    // Registered only while open; the task notices of its own preparation arrive before show().
    if (n == F::CLOSE_GAME_OVER_DIALOG) {
        unShow();
    } else if (n == F::SUCCESS_OF_ENTER_ONLINE_ROOM) {
        onRoomAnswer(note.body());
    } else if (n == F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM || n == F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM) {
        // The replay cannot go on without a room, so the player gets a tip and is sent to the
        // lobby.
        svc().error("GameOverDialogMediator: " + n + " after play again");
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::vfJoinFailTips()));
        closeToLobby();
    } else if (n == F::SOCKET_DISCONNECT) {
        // A disconnect matters only after the exit button was used during a replay request; at
        // other times the result stays on screen.
        if (_inCloseing) closeToLobby();
    } else if (n == F::SHOW_INFO_AT_GAMEOVER) {
        // A body of another type gives a null pointer and the notice is ignored; the experience
        // notice below works the same way.
        if (auto* b = note.bodyAs<bool>()) showChat(*b);
    } else if (n == F::SHOW_TASK_ADD_EXPS) {
        if (auto* v = note.bodyAs<int>()) showAddExpAtTask(*v);
    } else if (n == F::REVIEW_UPDATE_NEW_SAVED_ID) {
        // The button is hidden first so that it stays away if the new id is 0.
        _view->setWatchReviewBtVisible(false);
        showWatchReviewBt();
    } else if (n == F::UPDATE_SELF_INFO || n == F::UPDATE_SELF_COIN) {
        // The lobby's record of the player came (a pending result booked, say): show its coins.
        showOwnCoins();
    }
}

}  // namespace billiard
