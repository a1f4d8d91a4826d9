/*
 * Shows the result of a multiple-mode game on top of the 8-ball result dialog. The bet comes from
 * the stored result data and the multiplier parts from the services, and both are read anew at
 * each prepareShow. A win of the own side also builds the feed to share, before the base class
 * runs its own showing steps.
 */
#include "billiard/view/dialog/GameOverMultipleModeMediator.h"

#include "billiard/VarevedGameFacade.h"

namespace billiard {

std::shared_ptr<GameOverMultipleModeMediator> GameOverMultipleModeMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<GameOverMultipleModeMediator>(NAME);
}

std::shared_ptr<GameOverMultipleModeMediator> GameOverMultipleModeMediator::create(
    MatchDialogServicesPtr services) {
    std::shared_ptr<GameOverMultipleModeMediator> m(
        new GameOverMultipleModeMediator(std::make_shared<UdMultipleGameOver>(), std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    // Runs only after construction, so a virtual call made from it reaches this class's overrides.
    m->setUp();
    return m;
}

GameOverMultipleModeMediator::GameOverMultipleModeMediator(std::shared_ptr<UdMultipleGameOver> view,
                                                           MatchDialogServicesPtr services)
    : GameOverDialogMediator(NAME, VIEW_CLASS, view, view, std::move(services)), _mView(std::move(view)) {
    // True only when both services are set, the edition is not Pc and the device is no pad; an
    // unset service counts as not a phone.
    const bool phone =
        svc().edition && svc().edition() != MatchDialogServices::Edition::Pc && svc().isPad && !svc().isPad();
    hideBannerAd(phone);
}

void GameOverMultipleModeMediator::viewInited() {
    GameOverDialogMediator::viewInited();
    using R = UdMultipleGameOver;
    _mView->caption(R::BET)->setText(S::m_b());
    _mView->caption(R::COMBO)->setText(S::m_c());
    _mView->caption(R::ONE_SHOT)->setText(S::m_o());
    _mView->caption(R::FOUL)->setText(S::m_f());
    _mView->caption(R::TOTAL)->setText(S::m_t());
}

void GameOverMultipleModeMediator::prepareShow() {
    using R = UdMultipleGameOver;
    _mView->betVal()->setVal(_vo.enterGameVo ? _vo.enterGameVo->betCoin : 0);
    const MatchDialogServices::MultipleParts parts =
        svc().multipleParts ? svc().multipleParts() : MatchDialogServices::MultipleParts{};
    // The parts are added, not multiplied: 4, 2 and 1 show a total of 7.
    const int total = parts.combo + parts.oneShot + parts.foul;
    _mView->value(R::COMBO)->setText(std::to_string(parts.combo));
    _mView->value(R::ONE_SHOT)->setText(std::to_string(parts.oneShot));
    _mView->value(R::FOUL)->setText(std::to_string(parts.foul));
    _mView->value(R::TOTAL)->setText(std::to_string(total));
    if (ownSideWon()) {
        auto self = svc().selfRecord();
        const int won = _vo.gameOverVo ? _vo.gameOverVo->winCoin : 0;
        // The title takes the player's name, the description the total and the coins won; without
        // a configured feed this is null.
        _feedVo = feedWithTexts(WIN_FEED, {{"{val1}", self ? self->username : std::string()}},
                                {{"{val1}", std::to_string(total)}, {"{val2}", std::to_string(won)}});
        if (_feedVo) setFeedInfo(_feedVo->name, _feedVo->description);
    }
    GameOverDialogMediator::prepareShow();
}

}  // namespace billiard
