/*
 * Runs the widgets that game scenes share, turning button and selector events into notifications,
 * dialogs or model calls, and incoming notifications into widget updates. The constructor merges
 * the shared names with the subclass's and binds the view's listeners; ready() then applies the
 * stored toggles and hides the cue controls. A Services entry, where set, takes the place of the
 * game's own singletons. ADD_HIT_BALL_EVENT and REMOVE_HIT_BALL_EVENT bracket a stroke and switch
 * the cue bars, spin selector and aim tools on and off. The stored game-over record decides
 * whether the exit button returns to the result or asks about giving up.
 */
#include "billiard/view/game/AbstractGameMainMediator.h"

#include <algorithm>
#include <cmath>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/NoteVo.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "billiard/view/fui/comp/game/ICueCtrBar.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/ui/ToggleButton.h"

namespace billiard {

using F = VarevedGameFacade;
using common::Vector2D;
using platform::mvc::Notification;

namespace {

// std::any_cast matches the exact type, so an int body is not found by a double cast; the numeric
// types are tried in turn. The pointer form gives null instead of throwing, and an empty body, a
// bool or a string ends in nullopt, which callers treat as nothing to do.
std::optional<double> numberOf(const std::any& body) {
    if (const auto* v = std::any_cast<int>(&body)) return *v;
    if (const auto* v = std::any_cast<unsigned>(&body)) return *v;
    if (const auto* v = std::any_cast<long>(&body)) return static_cast<double>(*v);
    if (const auto* v = std::any_cast<unsigned long>(&body)) return static_cast<double>(*v);
    if (const auto* v = std::any_cast<long long>(&body)) return static_cast<double>(*v);
    if (const auto* v = std::any_cast<double>(&body)) return *v;
    if (const auto* v = std::any_cast<float>(&body)) return *v;
    return std::nullopt;
}

// NaN compares unequal even to itself, so without this test a NaN point would count as a new spin
// on each UPDATE_GUIDE_ANGLE and be stored.
bool finitePoint(const Vector2D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Too short a room type gives an empty string. The length test also keeps substr from throwing
// when the start lies past the end.
std::string prefix(const std::string& roomType, size_t from, size_t len) {
    return roomType.size() >= from + len ? roomType.substr(from, len) : std::string();
}

// Room type "2013" has the prefix "20" and counts as a trick room; "1020" has "10" and does not.
bool trickRoomByType(const std::string& roomType) {
    return prefix(roomType, 0, 2) == "20";
}

// The multiple-mode flag of the local room of the same middle digits.
bool localMulitRoomByType(const std::string& roomType) {
    // Without a room catalogue the answer is false, so the exit dialog falls back to the plain
    // give-up text.
    auto* rooms = RoomsConfigProxy::proxy();
    return rooms && rooms->isLocalMulitRoom(roomType);
}

// The back buffer of the next drawn frame, read after the layers are drawn and before the
// frame is presented, cut to the screen's design area.
void readStageBackBuffer(std::function<void(std::shared_ptr<platform::PixelImage>)> done) {
    // The callback may run at once: with no ready stage it gets a null image before this function
    // returns. Otherwise it runs after a later frame, so callers must cope with both timings.
    auto* stage = ProxyGpuStage::instance();
    if (!stage || stage->status() != ProxyGpuStage::Status::Ready) {
        done(nullptr);
        return;
    }
    GpuStageProxy& proxy = stage->gpuStageProxy();
    // The lambda has to remove itself, but its id is known only after addFrameListener returns.
    // The shared holder starts at 0 and is filled by the assignment, where the lambda later reads
    // it.
    auto id = std::make_shared<GpuStageProxy::ListenerId>(0);
    *id =
        proxy.addFrameListener([&proxy, stage, id, done](platform::GlRenderer& r, int pixelW, int, int64_t) {
            // One shot: the listener leaves on its first frame, so a request yields one picture.
            proxy.removeFrameListener(*id);
            const float stageW = proxy.gpuStage().width();
            // Pixels per stage unit. A frame 2048 pixels wide on a stage 1024 wide gives k = 2, so
            // a root at x = 10 is read from pixel 20. A stage without width falls back to 1
            // instead of dividing by zero.
            const double k = stageW > 0 ? pixelW / stageW : 1.0;
            const auto& root = stage->gpu2dMainRoot();
            const double ox = root ? root->x() : 0, oy = root ? root->y() : 0;
            const double shown = common::ScreenUtils::showScreenHeight() > 0
                                     ? common::ScreenUtils::showScreenHeight()
                                     : common::ScreenUtils::realScreenHeight();
            // Offsets and sizes are scaled by k separately and rounded to whole pixels. The image
            // is shared so that the deferred call below can still hold it after this listener has
            // returned.
            auto img = std::make_shared<platform::PixelImage>(
                r.readPixels(static_cast<int>(std::lround(ox * k)), static_cast<int>(std::lround(oy * k)),
                             static_cast<int>(std::lround(common::ScreenUtils::realScreenWidth() * k)),
                             static_cast<int>(std::lround(shown * k))));
            // The dialog opens outside the frame.
            proxy.callLater([done, img] { done(img); });
        });
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Some names, such as the seat data and the countdown, have no branch in the base handler;
// being listed here lets a subclass handle them without adding them itself.
const std::vector<std::string>& AbstractGameMainMediator::sharedNotes() {
    static const std::vector<std::string> names = {F::INIT_SEAT_1_DATA,
                                                   F::INIT_SEAT_2_DATA,
                                                   F::SHOW_IN_POCKET_BALL,
                                                   F::UPDATE_FAULT,
                                                   F::NEXT_ROUND,
                                                   F::HIDE_COUNT_DOWN,
                                                   F::START_PLAY_GAME,
                                                   F::SHOW_COUNT_DOWN,
                                                   F::UPDATE_SELF_COIN,
                                                   F::UPDATE_OPPONENT_COIN,
                                                   F::BEGIN_HITTING_BALL,
                                                   F::UPDATE_AIM_TOOLS_VIEW,
                                                   F::ADD_HIT_BALL_EVENT,
                                                   F::REMOVE_HIT_BALL_EVENT,
                                                   F::START_HITTING_BALL,
                                                   F::USE_AIM_TOOLS,
                                                   F::APP_ACTIVATE,
                                                   F::APP_DEACTIVATE,
                                                   F::UPDATE_MULIPLE_VAL,
                                                   F::SOCKET_DISCONNECT,
                                                   F::SUCCESS_OF_ENTER_ONLINE_ROOM,
                                                   F::GAME_OVER,
                                                   F::RESUME_GAME,
                                                   F::KEY_DOWN_ANDROID_BACK,
                                                   F::SHOW_GAME_TABLE_AT_GAME_OVER_DIALOG,
                                                   F::CLEAR_RETURN_TABLE,
                                                   F::SHOW_MY_CHAT,
                                                   F::SHOW_OPPO_CHAT,
                                                   F::SET_GAME_SCENE_CHAT_BT_VISIBLE,
                                                   F::START_SHOW_OPPO_COUNT_DOWN,
                                                   F::UPDATE_SELF_CUB,
                                                   F::SET_MAX_POW,
                                                   F::SET_CUE_CTR_VIEW_STATE,
                                                   F::CHANGE_PC_CTR_MODE,
                                                   F::SET_CUE_CTR_VISIBLE,
                                                   F::RESET_GUIDE_ANGLE_AND_POW,
                                                   F::UPDATE_GUIDE_ANGLE,
                                                   F::SET_MAX_SPIN,
                                                   F::UPDATE_CUE_POWER_AND_VIEW,
                                                   F::UPDATE_GUIDE_ANDLE_BY_MOVE,
                                                   F::SHOW_TABLE_TIPS};
    return names;
}

// A null view is replaced by a plain AbstractUiGame, which is why the methods below dereference
// _abstractUiGame without a test. Its widgets may still be null and are tested one by one.
AbstractGameMainMediator::AbstractGameMainMediator(std::string name, std::shared_ptr<AbstractUiGame> view,
                                                   std::vector<std::string> addNotes, Services services)
    : ISceneMediator(std::move(name)), _svc(std::move(services)), _abstractUiGame(std::move(view)) {
    if (!_abstractUiGame) _abstractUiGame = std::make_shared<AbstractUiGame>();
    _listNotes = sharedNotes();
    // A name the subclass repeats from the shared list is skipped, so it is registered once.
    for (auto& n : addNotes)
        if (std::find(_listNotes.begin(), _listNotes.end(), n) == _listNotes.end()) _listNotes.push_back(n);
    // Must follow the null replacement above, because bindView() dereferences the view.
    bindView();
}

AbstractGameMainMediator::~AbstractGameMainMediator() {
    *_alive = false;
    // The juggler can outlive this scene, so a fade that is still running is taken out rather than
    // left to animate the group.
    if (_cueCtrFade) juggler().remove(_cueCtrFade);
    // The targets are raw pointers to widgets of the view. _abstractUiGame still holds that view
    // while this body runs, so the listeners are removed before the view is released.
    for (auto& [target, id] : _listeners) target->removeEventListener(id);
}

void AbstractGameMainMediator::bindView() {
    AbstractUiGame& v = *_abstractUiGame;
    // Attaches a member function to a widget event and records the pair for the destructor. A null
    // target is skipped, which lets a view leave out a button.
    auto on = [this](platform::DisplayObject* target, const char* type,
                     void (AbstractGameMainMediator::*fn)()) {
        if (!target) return;
        // The weak pointer expires with the mediator's _alive member, so an event delivered later
        // finds nothing to lock and does not touch this.
        std::weak_ptr<bool> alive = _alive;
        _listeners.emplace_back(target,
                                target->addEventListener(type, [this, alive, fn](platform::DisplayEvent&) {
                                    if (alive.lock()) (this->*fn)();
                                }));
    };
    on(v.gameOverReturnBt().get(), platform::UIControl::TRIGGERED,
       &AbstractGameMainMediator::onReturnBtClick);
    if (v.angleView())
        on(v.angleView().get(), AngleView::EVT_ANGLE_UPDATE, &AbstractGameMainMediator::onAngleUpdated);
    // onExitBtClick is virtual and a member pointer keeps that, so a subclass override answers the
    // close button as well.
    on(v.closeBt().get(), platform::UIControl::TRIGGERED, &AbstractGameMainMediator::onExitBtClick);
    on(v.muteBt().get(), platform::UIControl::TRIGGERED, &AbstractGameMainMediator::onMuteBtClick);
    on(v.feedbackBt().get(), platform::UIControl::TRIGGERED, &AbstractGameMainMediator::onFeedBackBtClick);
    on(v.helpBt().get(), platform::UIControl::TRIGGERED, &AbstractGameMainMediator::onHelpBtClick);
    on(v.choiceCueBt().get(), platform::UIControl::TRIGGERED, &AbstractGameMainMediator::onCueChoiceBtClick);
}

platform::DisplayContainerPtr AbstractGameMainMediator::view() const {
    return _abstractUiGame;
}

// ---- outside world ----

AbstractGameDataProxy* AbstractGameMainMediator::game() const {
    // Looked up anew on each call, so a change of game proxy is seen at once. The result can be
    // null, and callers test it.
    return _svc.game ? _svc.game() : AbstractGameDataProxy::proxy();
}

// Tries the injected lookup, then the main mediator's table, then the facade's registered one. The
// raw pointer is meant for immediate use, and null means there is no table yet.
TableMediator* AbstractGameMainMediator::table() const {
    if (_svc.table) return _svc.table();
    // The scene manager's one table; the scene is entered before the table is registered.
    if (auto* main = MainMediator::mediator())
        if (auto* t = dynamic_cast<TableMediator*>(main->tableMediator().get())) return t;
    // facade() can be null, in which case the shared facade instance is used. send() makes the
    // same choice.
    platform::mvc::Facade& f = facade() ? *facade() : VarevedGameFacade::getInstance();
    return f.retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
}

// The body travels as std::any and handlers cast it to an exact type. Text therefore has to be
// passed as std::string, since a bare literal would arrive as const char* and be ignored.
void AbstractGameMainMediator::send(const std::string& name, std::any body) {
    if (_svc.send) return _svc.send(name, std::move(body));
    platform::mvc::Facade& f = facade() ? *facade() : VarevedGameFacade::getInstance();
    f.sendNotification(name, std::move(body));
}

bool AbstractGameMainMediator::isPcVer() const {
    return _svc.isPcVer ? _svc.isPcVer() : CC::IS_PC_VER();
}

void AbstractGameMainMediator::logError(const std::string& line) const {
    if (_svc.logError) return _svc.logError(line);
    DebugMediator::error(line);
}

// An injected juggler must outlive the mediator, because the destructor still uses it to remove
// the fade.
platform::Juggler& AbstractGameMainMediator::juggler() const {
    return _svc.juggler ? *_svc.juggler : common::TweenUtils::juggler();
}

// Empty slots are skipped. Comparing the two pointers keeps a bar that fills both slots from
// getting addEvts() or removeEvts() twice in one pass.
void AbstractGameMainMediator::forEachCueBar(const std::function<void(ICueCtrBar&)>& fn) const {
    AbstractUiGame& v = *_abstractUiGame;
    if (v.cueCtr1()) fn(*v.cueCtr1());
    // The PC edition's one bar fills both slots.
    if (v.cueCtr2() && v.cueCtr2() != v.cueCtr1()) fn(*v.cueCtr2());
}

// ---- scene entry and exit ----

void AbstractGameMainMediator::ready() {
    AbstractUiGame& v = *_abstractUiGame;
    // Stays false when there is neither a service nor a config proxy, so the toggle then shows
    // sound on.
    bool mute = false;
    if (_svc.mute) {
        mute = _svc.mute();
    } else if (auto* config = ConfigProxy::proxy()) {
        mute = config->mute();
    }
    if (v.muteBt()) v.muteBt()->setSelected(mute);
    bool ring = false;
    if (_svc.ctrUserRing) {
        ring = _svc.ctrUserRing();
    } else {
        ring = AbstractUiGame::storedRingChoice();
    }
    // Both bars carry their own mode toggle, so the stored ring choice is set on each of them.
    forEachCueBar([ring](ICueCtrBar& bar) {
        if (auto* bt = bar.changeCtrModeBt()) bt->setSelected(ring);
    });
    if (v.aimTools()) v.aimTools()->updateAimCount();
    // Hidden at once, without a fade: the controls must not take touches before ADD_HIT_BALL_EVENT
    // opens the first stroke.
    showCueCtrView(false, true);
}

void AbstractGameMainMediator::clear() {
    AbstractUiGame& v = *_abstractUiGame;
    if (v.gameTop()) v.gameTop()->cueView().clearCues();
    // With no table registered the balls are cleared through the stage's 3D scene directly, so
    // leaving early still empties it.
    if (auto* t = table()) {
        t->gameMainView().clearAllBall();
    } else if (auto* stage = ProxyGpuStage::instance(); stage && stage->scene3dGameMain()) {
        stage->scene3dGameMain()->clearAllBall();
    }
}

// ---- notifications ----

void AbstractGameMainMediator::handleNotification(const Notification& note) {
    // The first matching name wins, and a body of an unexpected type is dropped without effect. A
    // return in here ends only the base part; a subclass still goes on with its own handling.
    const std::string& n = note.name();
    AbstractUiGame& v = *_abstractUiGame;
    if (n == F::UPDATE_AIM_TOOLS_VIEW) {
        if (v.aimTools()) v.aimTools()->updateAimCount();
    } else if (n == F::START_PLAY_GAME) {
        auto* g = game();
        // The aim tools are hidden in a local match against a friend. With no game proxy they are
        // shown.
        setAimToolsVisible(!(g && g->isLocalVsFriend()));
        if (v.seat1()) v.seat1()->clear();
        if (v.seat2()) v.seat2()->clear();
    } else if (n == F::GAME_OVER) {
        if (auto* g = game()) g->setGameOver();
    } else if (n == F::RESUME_GAME) {
        if (auto* g = game()) g->setResumeGame();
    } else if (n == F::KEY_DOWN_ANDROID_BACK) {
        onBackKey(note);
    } else if (n == F::SHOW_GAME_TABLE_AT_GAME_OVER_DIALOG) {
        const auto* vo = note.bodyAs<DialogGameOverVo>();
        // A body that is not a DialogGameOverVo empties the stored record, and the table view is
        // then not opened.
        _gameOverVo = vo ? std::optional<DialogGameOverVo>(*vo) : std::nullopt;
        if (_gameOverVo) showTableAtGameOverDialog();
    } else if (n == F::CLEAR_RETURN_TABLE) {
        clearTableAtGameOverDialog();
    } else if (n == F::UPDATE_SELF_CUB) {
        if (const auto* id = note.bodyAs<std::string>()) {
            const std::string cue = *id;
            forEachCueBar([&cue](ICueCtrBar& bar) { bar.setCueType(cue); });
        }
    } else if (n == F::SET_MAX_POW) {
        if (auto value = numberOf(note.body())) {
            forEachCueBar([&value](ICueCtrBar& bar) { bar.setMaxPow(*value); });
            // The gauge works in whole numbers: a body of 87.9 is handed to the bars as it is and
            // to the gauge as 87.
            if (v.powView()) v.powView()->setMaxPow(static_cast<int>(*value));
        }
    } else if (n == F::ADD_HIT_BALL_EVENT) {
        onAddHitBallEvent();
    } else if (n == F::REMOVE_HIT_BALL_EVENT) {
        onRemoveHitBallEvent();
    } else if (n == F::SET_CUE_CTR_VISIBLE) {
        if (const auto* show = note.bodyAs<bool>()) showCueCtrView(*show);
    } else if (n == F::RESET_GUIDE_ANGLE_AND_POW) {
        if (v.angleView()) v.angleView()->reset();
        if (v.powView()) v.powView()->setPow(0);
        // Stores the reset spin and sends it out, so listeners of UPDATE_GUIDE_ANGLE learn of the
        // new value.
        onAngleUpdated();
    } else if (n == F::UPDATE_GUIDE_ANGLE) {
        const auto* p = note.bodyAs<Vector2D>();
        if (!p || !finitePoint(*p)) return;
        // This mediator also hears the UPDATE_GUIDE_ANGLE that it sends. Such an echo equals
        // _spinPoint and is skipped; a different point came from elsewhere and moves the selector.
        // Without the test, the player's own drag would start a tween on the selector being
        // dragged.
        if (!_spinPoint || _spinPoint->x != p->x || _spinPoint->y != p->y) {
            _spinPoint = *p;
            if (v.angleView()) v.angleView()->updateAngleByTween(*p);
        }
    } else if (n == F::SET_MAX_SPIN) {
        if (auto value = numberOf(note.body()); value && v.angleView()) {
            v.angleView()->setCuePer(static_cast<int>(*value));
            v.angleView()->reset();
        }
    } else if (n == F::UPDATE_CUE_POWER_AND_VIEW) {
        if (auto value = numberOf(note.body()); value && v.powView())
            v.powView()->setPow(static_cast<int>(*value));
    } else if (n == F::UPDATE_GUIDE_ANDLE_BY_MOVE) {
        // Hands the point straight to the selector. This branch leaves _spinPoint alone;
        // onAngleUpdated() stores the value if the selector reports a change.
        if (const auto* p = note.bodyAs<Vector2D>(); p && v.angleView())
            v.angleView()->setValueWithXY(p->x, p->y);
    } else if (n == F::SHOW_TABLE_TIPS) {
        if (const auto* text = note.bodyAs<std::string>(); text && v.gameTop())
            v.gameTop()->showTableTips(*text);
    }
}

void AbstractGameMainMediator::onAddHitBallEvent() {
    auto* g = game();
    // Player 0 is the one at this device. In a match against a friend both players use it, so
    // player 1 gets the controls too; in other games a stroke by player 1 leaves them as they are.
    if (!g || !(g->currPlayer() == 0 || g->isLocalVsFriend())) return;
    AbstractUiGame& v = *_abstractUiGame;
    // Sent as a notification rather than called directly, so other listeners hear it too; the
    // handler above turns it into showCueCtrView().
    send(F::SET_CUE_CTR_VISIBLE, true);
    forEachCueBar([](ICueCtrBar& bar) { bar.addEvts(); });
    if (v.angleView()) v.angleView()->addEvent();
    setAimToolsEnable(true);
    // The gauge starts the stroke from zero instead of keeping the last stroke's power.
    if (v.powView()) v.powView()->setPow(0);
}

void AbstractGameMainMediator::onRemoveHitBallEvent() {
    // Unlike the adding side there is no test of whose turn it is: switching off applies to both
    // players, so controls cannot stay live after the turn has passed on.
    AbstractUiGame& v = *_abstractUiGame;
    send(F::SET_CUE_CTR_VISIBLE, false);
    forEachCueBar([](ICueCtrBar& bar) { bar.removeEvts(); });
    if (v.angleView()) v.angleView()->removeEvent();
    setAimToolsEnable(false);
}

void AbstractGameMainMediator::onBackKey(const Notification& note) {
    // Done before the early returns below, so the platform's default back action is held off
    // whichever path is taken.
    if (const auto* e = note.bodyAs<BackKeyEventPtr>(); e && *e) (*e)->preventDefault();
    const bool dialogOpen = _svc.isShowDialog
                                ? _svc.isShowDialog()
                                : (MainMediator::mediator() && MainMediator::mediator()->isShowDialog());
    // An open dialog takes the key itself.
    if (dialogOpen) return;
    auto* g = game();
    const std::string roomType = g ? g->currEnterGameVo().roomTypeStr() : std::string();
    // Without a game the room type is empty and the built-in test says no. The check of g below
    // covers an injected test that would answer yes.
    const bool trick = _svc.isTrickRoom ? _svc.isTrickRoom(roomType) : trickRoomByType(roomType);
    if (g && trick) {
        send(F::QUIT_TRICK_GAME);
        return;
    }
    // With no game running this does nothing, since onExitBtClick() returns on a null proxy.
    onExitBtClick();
}

// ---- the cue controls ----

void AbstractGameMainMediator::showCueCtrView(bool show, bool immediate) {
    auto& group = _abstractUiGame->cuesRootCtr();
    if (!group) return;
    const float target = show ? 1.f : (isPcVer() ? CUE_CTR_HIDDEN_ALPHA_PC : 0.f);
    // The old fade has to go first. Two tweens would otherwise pull alpha in different directions,
    // and the completion of an earlier hiding fade would turn touches off on controls that had
    // just been shown again.
    if (_cueCtrFade) {
        juggler().remove(_cueCtrFade);
        _cueCtrFade.reset();
    }
    if (immediate) {
        group->setAlpha(target);
        group->setTouchable(show);
        return;
    }
    // Touches are accepted from the start of a showing fade, so the player need not wait out the
    // 0.8 s.
    if (show) group->setTouchable(true);
    auto tween = std::make_shared<platform::Tween>(group.get(), CUE_CTR_FADE_SEC, platform::Ease::Linear);
    tween->animate("alpha", target);
    if (!show) {
        std::weak_ptr<bool> alive = _alive;
        platform::LayoutGroup* g = group.get();
        tween->onComplete([this, alive, g] {
            // This check must come before g is used: the raw group pointer is good only while the
            // mediator holds the view.
            if (!alive.lock()) return;
            g->setTouchable(false);
            // Drops the handle of the finished fade. A showing fade has no such callback, so its
            // handle stays until the next call replaces it.
            _cueCtrFade.reset();
        });
    }
    _cueCtrFade = juggler().add(tween);
}

void AbstractGameMainMediator::setChangeCueBtVisible(bool visible) {
    if (auto& bt = _abstractUiGame->choiceCueBt()) bt->setVisible(visible);
}

void AbstractGameMainMediator::setAimToolsEnable(bool enable) {
    if (auto& aims = _abstractUiGame->aimTools()) aims->setEnable(enable);
}

void AbstractGameMainMediator::setAimToolsVisible(bool visible) {
    if (auto& aims = _abstractUiGame->aimTools()) aims->setVisible(visible);
}

void AbstractGameMainMediator::onAngleUpdated() {
    auto& angle = _abstractUiGame->angleView();
    if (!angle) return;
    const Vector2D value = angle->getValue();
    // Has to be stored before the send. The notification comes back to handleNotification(), which
    // compares it with _spinPoint and must find it equal.
    _spinPoint = value;
    send(F::UPDATE_GUIDE_ANGLE, value);
}

// ---- exit, the table behind the result and the option buttons ----

void AbstractGameMainMediator::onExitBtClick() {
    auto* g = game();
    if (!g) return;  // nothing to give up or leave
    // An online match cannot be left this way; the player gets a tip and the match goes on.
    if (!g->isLocalGame()) {
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::topTipsCannotInterrupt()));
        return;
    }
    // A stored record means the game is finished and its table is being looked at, so exit leads
    // back to the result instead of asking about giving up.
    if (_gameOverVo) {
        onReturnBtClick();
        return;
    }
    const std::string roomType = g->currEnterGameVo().roomTypeStr();
    const bool multiple =
        _svc.isLocalMulitRoom ? _svc.isLocalMulitRoom(roomType) : localMulitRoomByType(roomType);
    std::string text = S::sysInfoGiveUpGame();
    if (multiple) {
        auto* normal = dynamic_cast<NormalGameDataProxy*>(g);
        // The stake is (multiple + 10) times the bet: a multiple of 5 and a bet of 100 give 15 *
        // 100 = 1500. The cast widens the product, and a game that is not a NormalGameDataProxy
        // uses a factor of 10.
        const long long stake = static_cast<long long>((normal ? normal->getCurrMultiple() : 0) + 10) *
                                g->currEnterGameVo().betCoin;
        text = S::sysInfoGiveUpMutltiGame();
        // The 5 is the length of "{val}". Only the first placeholder is filled, and a text without
        // one is shown unchanged.
        if (auto at = text.find("{val}"); at != std::string::npos) text.replace(at, 5, std::to_string(stake));
    }
    if (_svc.showGiveUpDialog) return _svc.showGiveUpDialog(text);
    // Nothing is given up here. The dialog is handed the GIVE_UP_LOCAL_GAME note, so the game goes
    // on while the question is open.
    DialogUtils::showSystemInfo(text, true, true, std::nullopt, false, S::btNo(), S::btYes(),
                                NoteVo(F::GIVE_UP_LOCAL_GAME), true, true);
}

void AbstractGameMainMediator::showTableAtGameOverDialog() {
    AbstractUiGame& v = *_abstractUiGame;
    // Expects _gameOverVo to be set already, since the return button needs it.
    // clearTableAtGameOverDialog() undoes the visibility changes made here.
    v.setGameOverFullSprVisible(true);
    if (v.optionButtonsGroup()) v.optionButtonsGroup()->setVisible(false);
    if (v.cuePowAndAngleCtr()) v.cuePowAndAngleCtr()->setVisible(false);
    send(F::UNSHOW_ALL_DIALOG);
}

void AbstractGameMainMediator::onReturnBtClick() {
    if (!_gameOverVo) return;
    // A copy, because CLEAR_RETURN_TABLE empties _gameOverVo; the dialog must not depend on a
    // reference into a record that is about to go.
    const DialogGameOverVo record = *_gameOverVo;
    if (_svc.showGameOverDialog)
        _svc.showGameOverDialog(record);
    else
        DialogUtils::showGameOverDialog(record, record.isTimeMode, record.isMultiple);
    send(F::CLEAR_RETURN_TABLE);
}

void AbstractGameMainMediator::clearTableAtGameOverDialog() {
    AbstractUiGame& v = *_abstractUiGame;
    // From here on the exit button treats the game as running again and no longer leads to the
    // result dialog.
    _gameOverVo.reset();
    v.setGameOverFullSprVisible(false);
    if (v.optionButtonsGroup()) v.optionButtonsGroup()->setVisible(true);
    if (v.cuePowAndAngleCtr()) v.cuePowAndAngleCtr()->setVisible(true);
}

void AbstractGameMainMediator::onMuteBtClick() {
    bool mute = false;
    if (_svc.changeMute) {
        _svc.changeMute();
        // changeMute as a service returns nothing, so the new state is read back through the mute
        // service, with false when that is not set.
        mute = _svc.mute ? _svc.mute() : false;
    } else if (auto* config = ConfigProxy::proxy()) {
        mute = config->changeMute();
    }
    // The toggle flipped itself; it shows what was stored.
    if (auto& bt = _abstractUiGame->muteBt()) bt->setSelected(mute);
}

void AbstractGameMainMediator::onFeedBackBtClick() {
    // The picture normally arrives a frame later, when the scene may already be gone, so the
    // callback checks before using this.
    std::weak_ptr<bool> alive = _alive;
    auto open = [this, alive](std::shared_ptr<platform::PixelImage> img) {
        if (!alive.lock()) return;
        // A failed picture is logged but does not stop the dialog, so feedback can still be given
        // without one.
        if (!img || img->width <= 0) logError("feedback: no screenshot of the stage");
        if (_svc.showFeedbackDialog)
            _svc.showFeedbackDialog(std::move(img));
        else
            DialogUtils::showFeedbackDialog(std::move(img));
    };
    if (_svc.readBackBuffer)
        _svc.readBackBuffer(open);
    else
        readStageBackBuffer(open);
}

void AbstractGameMainMediator::onHelpBtClick() {
    if (_svc.showHelpDialog) return _svc.showHelpDialog();
    DialogUtils::showHelpDialog();
}

void AbstractGameMainMediator::onCueChoiceBtClick() {
    auto* g = game();
    // True while player 0 is in the middle of a stroke. It is false without a game and also during
    // player 1's stroke in a match against a friend.
    const bool ownStroke = g && g->currPlayer() == 0 && g->inHittingBall();
    if (_svc.showCueoiceDialog) return _svc.showCueoiceDialog(ownStroke);
    DialogUtils::showCueoiceDialog(ownStroke);
}

}  // namespace billiard
