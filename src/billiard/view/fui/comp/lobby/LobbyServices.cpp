/*
 * Builds the live set of lobby callbacks over the game's models, dialog hooks and facade. game()
 * makes a new object at each call and stores only lambdas in it, so nothing is read from a model
 * until the view calls one. Each lambda looks up its proxy or hook at that moment, which lets
 * models and dialog openers registered later be picked up. Where a proxy or hook is null or empty,
 * the caller gets a neutral value or nothing happens.
 */
#include "billiard/view/fui/comp/lobby/LobbyServices.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/ScreenDialogHooks.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Stage.h"
#include "platform/gfx/GlRenderer.h"

namespace billiard {

namespace {
// The hooks are fetched again for each call and bound by reference, so an opener assigned after
// game() ran is still found.
ScreenDialogHooks& hooks() {
    return ScreenDialogHooks::of(VarevedGameFacade::getInstance());
}
}  // namespace

std::shared_ptr<const LobbyServices> LobbyServices::game() {
    auto s = std::make_shared<LobbyServices>();
    // Without a config the answer is level 1, not 0, the same fallback RoomItem uses when this
    // member is empty.
    s->levelByExp = [](int32_t exp) {
        auto* c = ConfigProxy::proxy();
        return c ? c->getUserLevelByExp(exp) : 1;
    };
    s->expAddFinishTrick = [] {
        auto* c = ConfigProxy::proxy();
        return c ? c->expAddFinishTrick() : 0;
    };
    // Only win and lost are copied into the lobby's own Record; without the proxy both stay at 0.
    s->localRoomRecord = [](const std::string& roomType) {
        Record r;
        if (auto* p = LocalGameRecordProxy::proxy()) {
            auto rec = p->getLocalRoomRecrod(roomType);
            r.win = rec.win;
            r.lost = rec.lost;
        }
        return r;
    };
    s->timeModeHighScore = [] {
        auto* p = TimeModeConfigProxy::proxy();
        return p ? p->getHighScore() : 0;
    };
    // The room is passed on unchecked; RoomItem::tap calls this only with a non-null room.
    s->enterRoom = [](const RoomVoPtr& room) {
        VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::ENTER_AT_ROOMINFO_CLICK, room);
    };

    // Both the proxy and its self() may be null, and either case reads as 0 coins.
    s->selfCoins = [] {
        auto* p = PlayerProxy::proxy();
        auto self = p ? p->self() : nullptr;
        return self ? self->coin : 0;
    };
    s->dailyAwardShowMinCoin = [] {
        auto* c = ConfigProxy::proxy();
        return c ? c->dailyAwardShowMinCoin() : 0;
    };
    s->nowMs = [] { return platform::MainLoop::instance().nowMs(); };

    s->showShopDialog = [](int type, int position) {
        if (auto& show = hooks().showShopDialog) show(type, position);
    };
    s->showAwardDialog = [] {
        if (auto& show = hooks().showAwardDialog) show();
    };
    s->showRankPositionDialog = [] {
        if (auto& show = hooks().showRankPositionDialog) show();
    };
    s->showTaskListDialog = [] {
        if (auto& show = hooks().showTaskListDialog) show();
    };
    s->showMyReviewListDialog = [] {
        if (auto& show = hooks().showMyReviewListDialog) show();
    };
    // The dialog is opened even without a player proxy; the hook then receives null as the player.
    s->showOwnDetail = [] {
        auto* p = PlayerProxy::proxy();
        if (auto& show = hooks().showUserDetail) show(p ? p->self() : nullptr, true, CC::IS_MOBILE_VER());
    };
    s->showFeedbackDialog = [](std::shared_ptr<platform::PixelImage> shot) {
        if (auto& show = hooks().showFeedbackDialog) show(std::move(shot));
    };
    s->captureMain2D = [](int w, int h) -> std::shared_ptr<platform::PixelImage> {
        auto& capture = hooks().captureMain2D;
        return capture ? capture(w, h) : nullptr;
    };
    s->isSupportBuyDiamonds = [] {
        auto* shop = ShopDatasProxy::proxy();
        return shop && shop->isSupportBuyDiamonds();
    };

    s->isPcVer = [] { return CC::IS_PC_VER(); };
    // The result tells whether the wall was asked to open, not whether the player finished an
    // offer. False ends the earn button's wait at once, so the availability check must come before
    // the call.
    s->showOfferWall = [](const std::string& placement) {
        auto* wall = OfferWallProxy::proxy();
        if (!wall || !wall->hasOfferWall()) {
            DebugMediator::error("showOfferWall " + placement + ": the offer wall is not available");
            return false;
        }
        wall->showOfferWall(placement);
        return true;
    };
    // The command is looked up first because the result of sendNotification is not used here: a
    // build without the command answers false instead of leaving the caller waiting.
    s->showWebOfferWall = [] {
        auto& f = VarevedGameFacade::getInstance();
        if (!f.hasCommand(VarevedGameFacade::TRIALPAY_WALL_SHOW)) {
            DebugMediator::error("TRIALPAY_WALL_SHOW: the web offer wall is not available in this build");
            return false;
        }
        f.sendNotification(VarevedGameFacade::TRIALPAY_WALL_SHOW);
        return true;
    };

    s->mute = [] {
        auto* c = ConfigProxy::proxy();
        return c ? c->mute() : false;
    };
    s->changeMute = [] {
        if (auto* c = ConfigProxy::proxy()) c->changeMute();
    };
    return s;
}

}  // namespace billiard
