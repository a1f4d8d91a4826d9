/*
 * Shows the figures of a finished time-mode game and handles playing it again, sharing and
 * quitting. setData stores the result and its new-best flag, and prepareShow then pulls the
 * figures from the services, builds the feed to share and posts score and time. The 8-ball showing
 * steps of the base class are skipped, since this dialog has no players-box view. Replay and exit
 * both clear the game data, so whatever is still needed from it has to be read first.
 */
#include "billiard/view/dialog/GameOverTimeModeMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "common/utils/StringUtils.h"

namespace billiard {

using F = VarevedGameFacade;
using common::StringUtils;

std::shared_ptr<GameOverTimeModeMediator> GameOverTimeModeMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<GameOverTimeModeMediator>(NAME);
}

std::shared_ptr<GameOverTimeModeMediator> GameOverTimeModeMediator::create(MatchDialogServicesPtr services) {
    // The constructor is protected, so make_shared cannot reach it and the object is created with
    // new.
    std::shared_ptr<GameOverTimeModeMediator> m(
        new GameOverTimeModeMediator(std::make_shared<UdTimeModeGameOver>(), std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

GameOverTimeModeMediator::GameOverTimeModeMediator(std::shared_ptr<UdTimeModeGameOver> view,
                                                   MatchDialogServicesPtr services)
    : GameOverDialogMediator(NAME, VIEW_CLASS, view, nullptr, std::move(services)), _tmView(std::move(view)) {
    const bool phone =
        svc().edition && svc().edition() != MatchDialogServices::Edition::Pc && svc().isPad && !svc().isPad();
    hideBannerAd(phone);
}

void GameOverTimeModeMediator::setData(const DialogGameOverVo& vo) {
    GameOverDialogMediator::setData(vo);
    // prepareShow reads this flag, so setData has to come first or the mark of the previous result
    // stays.
    _showNewHigh = vo.isNewHight;
}

void GameOverTimeModeMediator::viewInited() {
    GameOverDialogMediator::viewInited();
    using C = UdTimeModeGameOver;
    _tmView->info(C::SCORE)->setText(S::tm_s());
    _tmView->info(C::PLAY_TIME)->setText(S::tm_PlayTime());
    _tmView->info(C::SHOTS)->setText(S::tm_Shots());
    _tmView->info(C::IN_POCKET)->setText(S::tm_InPocketBalls());
    _tmView->info(C::ACCURACY)->setText(S::tm_accuracy());
    _tmView->info(C::MAX_COMBO)->setText(S::tm_maxCombo());
    _tmView->nsInfoTxt()->setText(S::tm_newHighScore());
    _tmView->hsInfoTxt()->setText(S::highScoerTxt());
    _tmView->htInfoTxt()->setText(S::highTimeTxt());
}

void GameOverTimeModeMediator::prepareShow() {
    using C = UdTimeModeGameOver;
    auto self = svc().selfRecord();
    // Falls back to the coins in the player's own record when the service is unset, and to 0
    // without a record.
    _tmView->coinVal()->setVal(svc().selfCoins ? svc().selfCoins() : (self ? self->coin : 0));
    _tmView->nsInfoTxt()->setVisible(_showNewHigh);
    // An unset service leaves a default result, so the dialog still opens.
    const MatchDialogServices::TimeModeResult r =
        svc().timeModeResult ? svc().timeModeResult() : MatchDialogServices::TimeModeResult{};
    // Formatted once, because both the figure and the feed's description use it.
    const std::string playTime = StringUtils::formatTime(r.passTime, StringUtils::MINUTES);
    _tmView->val(C::SCORE)->setText(std::to_string(r.score));
    _tmView->val(C::PLAY_TIME)->setText(playTime);
    _tmView->val(C::SHOTS)->setText(std::to_string(r.hitCount));
    _tmView->val(C::IN_POCKET)->setText(std::to_string(r.inPocketBalls));
    // The cast keeps the fraction: 8 potting hits of 20 give 0.4, where integer division would
    // give 0. A game without hits counts as 0 and avoids dividing by zero.
    const double accuracy = r.hitCount > 0 ? static_cast<double>(r.inPocketHitCount) / r.hitCount : 0;
    _tmView->val(C::ACCURACY)->setText(StringUtils::formatPercent(accuracy, 0));
    _tmView->val(C::MAX_COMBO)->setText(std::to_string(r.maxComboHit));
    _tmView->hsValTxt()->setText(std::to_string(svc().timeModeHighScore ? svc().timeModeHighScore() : 0));
    _tmView->htValTxt()->setText(std::to_string(svc().timeModeHighTime ? svc().timeModeHighTime() : 0));

    // Has to be set before the share button's visibility is decided below.
    _feedVo = feedWithTexts(
        SHARE_FEED, {{"{val1}", self ? self->username : std::string()}, {"{val2}", std::to_string(r.score)}},
        {{"{val1}", playTime}, {"{val2}", std::to_string(r.inPocketBalls)}});
    _tmView->shareBt()->setLabel(S::btShare());
    // Both values are posted whether or not they beat the best ones; passTime goes out raw, not as
    // the formatted text.
    if (svc().postLBTimeScore) svc().postLBTimeScore(r.score);
    if (svc().postLBTimeSpend) svc().postLBTimeSpend(r.passTime);
    AbstractDialogMediator::prepareShow();  // the banner; none of the 8-ball steps
    _tmView->heartVal()->setVisible(true);
    _tmView->heartVal()->setVal(svc().selfHearts ? svc().selfHearts() : 0);
    // Sharing needs both a configured feed and a social user.
    _tmView->shareBt()->setVisible(_feedVo && svc().isSocialUser && svc().isSocialUser());
    _tmView->setWatchReviewBtVisible(false);
    // Comes last so that it covers all the texts and visibilities set above.
    platform::UIControl::validateTree(*_view);
}

void GameOverTimeModeMediator::onShareBtClick() {
    if (_feedVo) send(F::FEED_START_SHOW, _feedVo);
}

void GameOverTimeModeMediator::onRePlayBtClick() {
    const std::string roomType = svc().timeModeRoomType ? svc().timeModeRoomType() : std::string();
    const int coins = svc().selfCoins ? svc().selfCoins() : 0;
    // An unknown room type gives -1, which no coin count from 0 up falls below, so the coin check
    // then lets the player pass.
    const int minCoin = svc().minCoinByRoomType ? svc().minCoinByRoomType(roomType) : -1;
    // With 150 coins and a minimum of 200 the player goes back to the lobby and gets the break
    // dialog for this room type.
    if (coins < minCoin) {
        // Comes before the break dialog is requested, as it would otherwise close that one too.
        send(F::UNSHOW_ALL_DIALOG);
        send(F::CHANGE_SCENE, std::string("LOBBY"));
        send(F::SHOW_BREAK_DIALOG, "GameOverTime_" + roomType);
        return;
    }
    // Without hearts only a hint appears; the result dialog stays open and the game data is kept.
    if ((svc().selfHearts ? svc().selfHearts() : 0) <= 0) {
        send(F::SHOW_TOP_TIPS,
             TopTipsVo(S::fillText("heartLowTips", S::heartLowTips(), {{"{val}", S::heartName()}})));
        return;
    }
    // Held as an own copy, because clearGameData runs before the new game is started from it.
    std::optional<EnterGameVo> vo = svc().currentEnterGameVo ? svc().currentEnterGameVo() : std::nullopt;
    if (!vo) {
        svc().error("GameOverTimeModeMediator: no finished time-mode game to play again");
        return;
    }
    unShow();
    auto record = std::make_shared<SyncDatasVo>();
    record->initHash();
    record->dataType = REPLAY_SYNC_TYPE;
    record->roomType = vo->roomTypeStr();
    if (svc().addSyncDatas) svc().addSyncDatas({record});
    // Old data goes before the new game starts; the other way round would wipe the game just set
    // up.
    if (svc().clearGameData) svc().clearGameData();
    if (svc().startTimeModeReplay) svc().startTimeModeReplay(*vo);
}

// The button name is ignored: each exit that arrives here leads to the lobby and drops the game
// data.
void GameOverTimeModeMediator::unShowOnExitBtClick(const std::string&) {
    send(F::CHANGE_SCENE, std::string("LOBBY"));
    if (svc().clearGameData) svc().clearGameData();
    unShow();
}

}  // namespace billiard
