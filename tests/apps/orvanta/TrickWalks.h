#pragma once

// Steps of the trick walks in the running game against the loopback servers: the lobby's trick
// tiles, the dialogs a person waits for, a stroke as the cue controls commit it, and the balls the
// table shows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackServers.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/view/dialog/AwardDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"
#include "billiard/view/dialog/TrickListMediator.h"
#include "billiard/view/dialog/TrickMyListMedaitor.h"
#include "billiard/view/dialog/TrickPlayDialogMediator.h"
#include "billiard/view/edit/EditTrickMediator.h"
#include "billiard/view/edit/UiTrickEditView.h"
#include "billiard/view/fui/comp/lobby/RoomList.h"
#include "billiard/view/fui/dialog/UdTrickList.h"
#include "billiard/view/fui/dialog/UdTrickPlay.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "billiard/view/game/TrickGameMainMediator.h"
#include "billiard/view/lobby/LobbyMediator.h"
#include "billiard/vo/HittingBallVo.h"
#include "uitls/BallUtils.h"

namespace apptest {

// One stroke: the cue ball's place, the unit direction and the power.
struct Stroke {
    double cueX, cueY, dirX, dirY;
    int power;
};

// The stroke as the game records it for a trick's solution: no spin, the aim point 200 units out,
// the direction the cue ball takes toward it.
inline billiard::HittingBallVo strokeVo(const Stroke& s) {
    const common::Vector2D aim{s.cueX + 200 * s.dirX, s.cueY + 200 * s.dirY};
    common::Vector2D dir{aim.x - s.cueX, aim.y - s.cueY};
    dir.normalise();
    billiard::HittingBallVo vo;
    vo.plyaerId = 1;
    vo.power = s.power;
    vo.isFreeBall = true;
    vo.hitBallCount = 1;
    vo.guideBallPosition = common::Vector2D{s.cueX, s.cueY};
    vo.velocity = dir;
    vo.guideBallPoint = common::Vector2D{0, 0};
    vo.veloWithPosition = aim;
    return vo;
}

inline billiard::TrickGameMainMediator* trickScene() {
    return F::getInstance()
        .retrieveMediatorAs<billiard::TrickGameMainMediator>(billiard::TrickGameMainMediator::NAME)
        .get();
}

inline billiard::TableMediator* tableMediator() {
    return F::getInstance().retrieveMediatorAs<billiard::TableMediator>(billiard::TableMediator::NAME).get();
}

// The lobby's tile of a trick room, its tab shown; null while the lobby is not up.
inline billiard::RoomItem* trickRoomTile(const std::string& roomType) {
    auto* lobby = billiard::LobbyMediator::mediator();
    if (!lobby || billiard::MainMediator::currScene() != billiard::MainMediator::LOBBY) return nullptr;
    billiard::RoomList* list = lobby->uiLobby()->roomList();
    for (const auto& tile : list->tiles(billiard::RoomList::ROOMS_TYPE_TRICK))
        if (tile->roomVo() && tile->roomVo()->roomType == roomType) {
            list->showRoomsByType(billiard::RoomList::ROOMS_TYPE_TRICK);
            return tile.get();
        }
    return nullptr;
}

inline bool trickListShown() {
    auto l = billiard::TrickListMediator::mediator();
    return l && l->isShow() && !l->currList().empty();
}

// From the lobby into a trick room's list by its tile; true once the list shows rows, else false
// with what was missing in why.
inline bool openTrickRoom(AppRun& run, const std::string& roomType, std::string* why = nullptr) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    billiard::RoomItem* tile = nullptr;
    if (!runUntil(
            run, [&] { return (tile = trickRoomTile(roomType)) != nullptr; }, 20s))
        return fail("no tile of the trick room " + roomType);
    closeDailyAward(run);
    tile = trickRoomTile(roomType);
    if (!tile) return fail("the tile went");
    platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
    if (!tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile))
        return fail("no stage to tap");
    if (!runUntil(
            run,
            [] {
                auto l = billiard::TrickListMediator::mediator();
                return l && l->isShow();
            },
            20s))
        return fail("no trick list; open: " + billiard::MainMediator::mediator()->openDialogNames());
    if (!runUntil(run, trickListShown, 30s)) return fail("the list shows no rows");
    return true;
}

// The shown list's page turned on as a person does: the page arrow waits for the list's total
// (its own call, which can answer after the first page), then the next page is awaited until its
// own rows show; the rows of the last page stay on screen while it loads. False, with the reason
// in why, when the list has no next page or it did not arrive.
inline bool nextTrickPage(AppRun& run, std::string* why = nullptr) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    auto list = billiard::TrickListMediator::mediator();
    if (!list || !list->isShow()) return fail("no trick list");
    const int32_t at = list->currIdx();
    if (!runUntil(run, [&] {
            auto* model = billiard::TrickListProxy::proxy();
            // The friends' list comes whole and has no total of its own.
            return list->listView()->rightBt()->visible() ||
                   list->rankType() == billiard::TrickListProxy::LIST_FRIENDS ||
                   (model && model->hasTotal(list->rankType()));
        }))
        return fail("the list's total never came");
    if (!list->listView()->rightBt()->visible()) return fail("no page after index " + std::to_string(at));
    if (!tapOn(list->listView()->rightBt())) return fail("no stage to tap");
    if (!runUntil(run, [&] { return list->currIdx() != at && list->shownIdx() == list->currIdx(); }))
        return fail("the page at index " + std::to_string(list->currIdx()) + " never arrived");
    return true;
}

// The row of the shown list whose record passes, paging on; -1 when no page of the list has it
// (why says what ended the search).
inline int findTrickRow(AppRun& run, const std::function<bool(const billiard::TrickServerInfoVo&)>& match,
                        std::string* why = nullptr) {
    auto list = billiard::TrickListMediator::mediator();
    if (!list) return -1;
    if (!runUntil(run, [&] { return list->isShow() && list->shownIdx() == list->currIdx(); })) {
        if (why) *why = "the list's page never arrived";
        return -1;
    }
    for (int page = 0; page < 20; ++page) {
        const auto& records = list->currList();
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i] && match(*records[i])) return static_cast<int>(i);
        if (!nextTrickPage(run, why)) return -1;
    }
    if (why) *why = "not on the first 20 pages";
    return -1;
}

inline bool myTricksShown() {
    auto m = billiard::TrickMyListMedaitor::mediator();
    return m && m->isShow() && m->isLoaded();
}

// From the lobby into the player's tricks by the my-tricks tile; true once the list has answered
// (the offer to create a first trick declined), else false with what was missing in why.
inline bool openMyTricks(AppRun& run, std::string* why = nullptr) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    billiard::RoomItem* tile = nullptr;
    if (!runUntil(
            run, [&] { return (tile = trickRoomTile("209901")) != nullptr; }, 20s))
        return fail("no tile of the player's tricks");
    closeDailyAward(run);
    tile = trickRoomTile("209901");
    if (!tile) return fail("the tile went");
    platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
    if (!tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile))
        return fail("no stage to tap");
    if (!runUntil(run, myTricksShown))
        return fail("no list of the player's tricks; open: " +
                    billiard::MainMediator::mediator()->openDialogNames());
    run.app->advance(300);
    if (auto offer = billiard::SystemInfoDialogMedaitor::mediator(); offer && offer->isShow())
        offer->unShowNow();
    run.app->advance(32);
    return true;
}

// The row of the shown my-tricks tab holding the trick; -1 when the tab's first pages lack it.
inline int myTrickRow(AppRun& run, int32_t trickId) {
    auto list = billiard::TrickMyListMedaitor::mediator();
    for (int page = 0; page < 4 && list; ++page) {
        const auto& records = list->currList();
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i] && records[i]->id == trickId) return static_cast<int>(i);
        if (!list->listView()->rightBt()->visible()) return -1;
        const int32_t at = list->currIdx();
        if (!tapOn(list->listView()->rightBt())) return -1;
        if (!runUntil(run, [&] { return list->currIdx() != at && list->isLoaded(); })) return -1;
    }
    return -1;
}

inline bool detailShown() {
    auto d = billiard::TrickPlayDialogMediator::mediator();
    return d && d->isShow();
}

inline bool resultShown() {
    auto d = billiard::TrickGameOverDialogMediator::mediator();
    return d && d->isShow();
}

// The detail dialog's Play: true once the play scene gives the free-ball turn and the cue sticks
// are there.
inline bool playFromDetail(AppRun& run) {
    auto detail = billiard::TrickPlayDialogMediator::mediator();
    if (!detail || !detail->isShow()) return false;
    run.app->advance(100);
    if (!tapOn(detail->playView()->playBt())) return false;
    if (!runUntil(run, [] {
            return billiard::MainMediator::currScene() == billiard::MainMediator::GAMEMAIN_TRICKSHOT_PLAY &&
                   trickScene() && trickScene()->crossTouchable();
        }))
        return false;
    run.app->advance(1500);  // the cue sticks arrive
    return true;
}

// The cue ball put where the stroke starts (a free ball), then the stroke as the cue controls
// commit it.
inline bool strike(AppRun& run, const Stroke& s) {
    if (!billiard::gameTable().guideBall) return false;
    billiard::gameTable().guideBall->setPosition(s.cueX, s.cueY);
    billiard::gameTable().guideBall->setLast_position();
    F::getInstance().sendNotification(F::MOVE_GUIDE_BALL_END);
    run.app->advance(100);
    auto* table = tableMediator();
    if (!table || billiard::gameTable().guideBall->position().x != s.cueX) return false;
    F::getInstance().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                                      common::Vector2D{s.cueX + 200 * s.dirX, s.cueY + 200 * s.dirY});
    F::getInstance().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, s.power);
    billiard::HittingBallVo vo = table->hitBallVoClone();
    vo.guideBallPosition = common::Vector2D{s.cueX, s.cueY};
    vo.velocity = common::Vector2D{s.dirX, s.dirY};
    vo.guideBallPoint = common::Vector2D{0, 0};
    vo.power = s.power;
    F::getInstance().sendNotification(F::SET_HIT_BALL_VO, vo);
    F::getInstance().sendNotification(F::START_HITTING_BALL, 0);
    return true;
}

// The balls in play as the table shows them, in the balls string form.
inline std::string tableBallsStr() {
    std::vector<billiard::BallSimpleDataVo> out;
    uitls::BallUtils::genCurrBallSimpleVos(billiard::gameTable(), &out, true);
    return billiard::GameUtils::getBallsStr(out);
}

// The trick editor's scene mediator while it is registered, and its on-screen view.
inline billiard::EditTrickMediator* editor() {
    using namespace billiard;
    return VarevedGameFacade::getInstance()
        .retrieveMediatorAs<EditTrickMediator>(EditTrickMediator::NAME)
        .get();
}

inline billiard::UiTrickEdit* editView() {
    auto* e = editor();
    auto* v = e ? dynamic_cast<billiard::UiTrickEditView*>(&e->editView()) : nullptr;
    return v ? &v->ui() : nullptr;
}

// The server's row of a trick, fetched afresh.
inline std::optional<billiard::TrickServerInfoVo> serverTrick(AppRun& run, int32_t id) {
    using namespace billiard;
    using namespace std::chrono_literals;
    std::optional<TrickServerInfoVo> got;
    bool answered = false;
    Remoting::getTrickServerInfoById1109(
        id,
        [&](const RemoteValue& v) {
            got = GameDataUtils::trickTransferStringListToVo(v);
            answered = true;
        },
        [&](const RemotingFaultValue&) { answered = true; });
    runUntil(
        run, [&] { return answered; }, 20s);
    return got;
}

}  // namespace apptest
