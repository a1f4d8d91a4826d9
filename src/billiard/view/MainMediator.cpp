/*
 * Switches scenes, opens and closes dialogs and answers the application-wide notifications that go
 * with them. The constructor builds the layers, the pop-up manager, the top tips and the scenes
 * whose factories are set, so factories must be in place before it runs. Scenes are made once and
 * reused; changeScene() registers the one being entered and unregisters the one being left.
 * Dialogs live in a map by mediator name, kept in step with a counter, and their views go to the
 * pop-up manager. Static queries such as currScene() reach the current mediator through one
 * file-wide pointer.
 */
#include "billiard/view/MainMediator.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/model/data/client/MoveErrorVo.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/HostPageRoutes.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "billiard/view/fui/ScreenDialogHooks.h"
#include "common/event/BaseEvent.h"
#include "common/event/CollisionErrorData.h"
#include "common/event/EventCenter.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "common/utils/ScreenUtils.h"
#include "platform/gfx/GlRenderer.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

using F = VarevedGameFacade;
using platform::mvc::Notification;

// Read once, in the constructor; setting it later does not change an existing mediator.
std::function<std::shared_ptr<platform::mvc::Mediator>()> MainMediator::tableMediatorFactory;
// When this is empty, an accepted address is dropped without a message.
std::function<void(const std::string&)> MainMediator::urlOpener;
// Also read during construction, for the scenes other than the lobby and the normal game; without
// it their views start at x 0.
std::function<float()> MainMediator::xStartSource;
// Not owned here. Web view notes are ignored while it is null.
platform::DisplayContainer* MainMediator::nativeStage = nullptr;

namespace {
// Points to the mediator constructed last and does not own it. The static queries and the dialog
// hooks depend on it and must cope with null.
MainMediator* g_mediator = nullptr;
// The order in which the constructor creates the scenes. A factory registered under a name absent
// from this list is not called.
const char* SCENE_ORDER[] = {MainMediator::LOBBY,
                             MainMediator::GAMEMAIN_NORMAL,
                             MainMediator::GAMEMAIN_TIME,
                             MainMediator::GAMEMAIN_WATCH_REVIEW,
                             MainMediator::GAMEMAIN_TRICKSHOT_EDIT,
                             MainMediator::GAMEMAIN_TRICKSHOT_PLAY};

// The widgets below the dialogs ask for them through these; each looks the screen up when asked.
void installScreenDialogHooks(platform::mvc::Facade& facade) {
    auto& h = ScreenDialogHooks::of(facade);
    h.showShopDialog = [](int type, int position) { DialogUtils::showShopDialog(type, position); };
    h.showAwardDialog = [] { DialogUtils::showAwardDialog(); };
    h.showRankPositionDialog = [] { DialogUtils::showRankPositionDialog(); };
    h.showTaskListDialog = [] { DialogUtils::showTaskListDialog(); };
    h.showMyReviewListDialog = [] { DialogUtils::showMyReviewListDialog(); };
    h.showCueAngleDialog = [] { DialogUtils::showCueAngleDialog(); };
    h.showCueChoiceDialog = [](bool ownStrokeRunning) { DialogUtils::showCueoiceDialog(ownStrokeRunning); };
    h.showUserDetail = [](std::any user, bool own, bool showLoginBt) {
        DialogUtils::showUserDetail(std::move(user), own, showLoginBt);
    };
    h.showFeedbackDialog = [](std::shared_ptr<platform::PixelImage> shot) {
        DialogUtils::showFeedbackDialog(std::move(shot));
    };
    h.isDialogOpen = [](const std::string& name) {
        auto* main = MainMediator::mediator();
        return main && main->isDialogOpen(name);
    };
    h.popUps = []() -> platform::PopUpManager* {
        auto* main = MainMediator::mediator();
        return main ? &main->popUps() : nullptr;
    };
    // Draws the main 2D list into an image of w x h. The result is null when there is no stage
    // proxy, when its renderer does not exist yet, or when a side is not positive.
    h.captureMain2D = [](int w, int h) -> std::shared_ptr<platform::PixelImage> {
        auto* stage = ProxyGpuStage::instance();
        platform::GlRenderer* r = stage ? stage->gpuStageProxy().renderer() : nullptr;
        if (!r || w <= 0 || h <= 0) return nullptr;
        return std::make_shared<platform::PixelImage>(r->renderToImage(stage->gpu2dMain(), w, h));
    };
}
}  // namespace

// A local static is created on first use, so factories can be registered from other static
// initialisers whatever order these run in.
std::map<std::string, MainMediator::SceneFactory>& MainMediator::sceneFactories() {
    static std::map<std::string, SceneFactory> f;
    return f;
}

// The order is also the drawing order, since the constructor adds the layers in this sequence and
// later children lie over earlier ones. The code looks layers up by these exact strings.
const std::vector<std::string>& MainMediator::layerNames() {
    static const std::vector<std::string> names = {"_layerGame",  "_layerEdit",    "_layerLoginBg",
                                                   "_layerLobby", "_layerDialog",  "_layerTopTips",
                                                   "_layerDebug", "_layerImgDebug"};
    return names;
}

MainMediator::MainMediator(std::shared_ptr<Gpu2DMain> root) : Mediator(NAME), _root(std::move(root)) {
    // A null root is replaced by a fresh one, so the rest of the class can use _root without
    // checks.
    if (!_root) _root = std::make_shared<Gpu2DMain>();
    for (auto& n : layerNames()) {
        auto l = std::make_shared<platform::Sprite>();
        l->setName(n);
        _layers[n] = l;
        _root->addChild(l);
    }
    // Groups whose children changed since the last frame lay themselves out again.
    _root->addEventListener(
        platform::DisplayEvent::ENTER_FRAME,
        [root = _root.get()](platform::DisplayEvent&) { platform::LayoutGroup::refreshTree(*root); });
    // Pop-ups go into the dialog layer, which keeps them above the game and lobby and below the
    // top tips.
    _popUps.setRoot(_layers["_layerDialog"].get());
    // Falls back to the real screen height when no shown height has been set.
    double shownH = common::ScreenUtils::showScreenHeight() > 0 ? common::ScreenUtils::showScreenHeight()
                                                                : common::ScreenUtils::realScreenHeight();
    _popUps.setScreenSize(static_cast<float>(common::ScreenUtils::realScreenWidth()),
                          static_cast<float>(shownH));
    _topTips = std::make_shared<TopTips>();
    _topTips->setX(static_cast<float>(common::ScreenUtils::realScreenWidth() / 2));
    _layers["_layerTopTips"]->addChild(_topTips);
    if (tableMediatorFactory) _tableMediator = tableMediatorFactory();
    // A plain mediator stands in when there is no factory or it gives null. It carries the same
    // name that changeScene() uses to remove the table mediator.
    if (!_tableMediator) _tableMediator = std::make_shared<platform::mvc::Mediator>("TableMediator");
    for (const char* name : SCENE_ORDER) {
        auto it = sceneFactories().find(name);
        // A scene without a factory, or whose factory gives null, is left out; changeScene() then
        // reports its name as unknown.
        if (it == sceneFactories().end() || !it->second) continue;
        auto scene = it->second();
        if (!scene) continue;
        std::string n = name;
        if (scene->view() && n != LOBBY && n != GAMEMAIN_NORMAL)
            scene->view()->setX(xStartSource ? xStartSource() : 0.f);
        _scenes[n] = scene;
    }
    _fpsCheck = std::make_unique<PcFpsCheck>(_root);
    // Set after the scenes are built, so with no earlier mediator currScene() answers LOADING
    // while their constructors run.
    g_mediator = this;
    common::Gpu2DUtils::errorLog = [](const std::string& s) { DebugMediator::error(s); };
}

MainMediator::~MainMediator() {
    // A newer mediator may already have taken the pointer, and destroying the older one must not
    // clear it.
    if (g_mediator == this) g_mediator = nullptr;
}

// The hooks and the collision listener last from registration on; onRemove() takes back the
// listener but leaves the hooks, which look the mediator up on each call where they need it.
void MainMediator::onRegister() {
    installScreenDialogHooks(VarevedGameFacade::getInstance());
    _collisionListener = common::EventCenter::eventCenter().addEventListener(
        common::BaseEvent::COLLISION_ERROR, [](const common::Event& e) {
            auto* be = dynamic_cast<const common::BaseEvent*>(&e);
            const common::CollisionErrorData* d =
                be ? std::any_cast<common::CollisionErrorData>(&be->data()) : nullptr;
            // An event without collision data still sends BIG_GAME_ERROR, with the record's
            // default values.
            MoveErrorVo vo;
            if (d) {
                vo.type = d->type;
                vo.data = d->data;
                vo.exitGame = d->exitGameOrFalse();
            }
            VarevedGameFacade::getInstance().sendNotification(F::BIG_GAME_ERROR, vo);
        });
}

void MainMediator::onRemove() {
    if (_collisionListener)
        common::EventCenter::eventCenter().removeEventListener(common::BaseEvent::COLLISION_ERROR,
                                                               _collisionListener);
    // Zero means no listener, so a second onRemove() does nothing.
    _collisionListener = 0;
}

// Returns a reference: to the mediator's own field, or to a static string when no mediator exists.
// Copy it if it has to outlive a scene change.
const std::string& MainMediator::currScene() {
    static const std::string loading = LOADING;
    return g_mediator ? g_mediator->_currScene : loading;
}
// This test goes by the name's prefix, while changeScene() asks the scene's isGameScene(). A new
// game scene has to satisfy both.
bool MainMediator::inGameScene() {
    return currScene().starts_with("GAMEMAIN_");
}
bool MainMediator::inTrickScene() {
    return currScene().starts_with("GAMEMAIN_TRICKSHOT_");
}
bool MainMediator::inLoadingScene() {
    return currScene() == LOADING;
}
MainMediator* MainMediator::mediator() {
    return g_mediator;
}

// Null for an unknown name. The layer stays owned by the mediator and its root.
platform::DisplayContainer* MainMediator::layer(const std::string& name) const {
    auto it = _layers.find(name);
    return it == _layers.end() ? nullptr : it->second.get();
}

platform::mvc::Facade& MainMediator::facade() {
    // Before registration there is no facade of its own, so the singleton is used.
    return Notifier::facade() ? *Notifier::facade() : VarevedGameFacade::getInstance();
}

void MainMediator::showLoginBg() {
    // Removing the old picture first keeps a repeated SHOW_LOGIN_BG from stacking two.
    clearLoginBg();
    auto bg = common::FUIUtils::genImage("bgLobby");
    bg->setWidth(static_cast<float>(common::ScreenUtils::realScreenWidth()));
    bg->setHeight(_popUps.screenHeight());
    _layers["_layerLoginBg"]->addChild(bg);
    _loginBg = bg;
}

void MainMediator::clearLoginBg() {
    if (!_loginBg) return;
    _loginBg->removeFromParent();
    // The image goes back to the pool after it has left the display list, so a pooled image is not
    // still shown under the old parent.
    if (auto* img = dynamic_cast<platform::Image*>(_loginBg.get())) common::ImagePool::releaseImage(img);
    _loginBg.reset();
}

bool MainMediator::isOpenableUrl(const std::string& url) {
    std::string lower = url;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 can give as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* scheme : {"http://", "https://", "market://", "itms-apps://", "itms-appss://"}) {
        if (lower.starts_with(scheme) && lower.size() > std::string(scheme).size()) return true;
    }
    return false;
}

std::vector<std::string> MainMediator::listNotificationInterests() const {
    std::vector<std::string> names = {F::CHANGE_SCENE,
                                      F::SHOW_DIALOG,
                                      F::UNSHOW_DIALOG,
                                      F::UNSHOW_ALL_DIALOG,
                                      F::SHOW_TOP_TIPS,
                                      F::OPEN_TO_LOCATION,
                                      F::OPEN_SHOP,
                                      F::SHOW_BREAK_DIALOG,
                                      F::SHOW_MOBILE_LOGIN_DIALOG,
                                      F::SHOW_LOGIN_BG,
                                      F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY,
                                      F::M_SHOW_WEB_VIEW,
                                      F::M_UNSHOW_WEB_VIEW,
                                      F::THROTTLE_CHANGE};
    // The routes' names are added to this mediator's own. SHOW_MOBILE_LOGIN_DIALOG has to stay in
    // the list above, because the routes handle it on PC without naming it in interests().
    for (auto& n : HostPageRoutes::interests()) names.push_back(n);
    return names;
}

void MainMediator::handleNotification(const Notification& note) {
    const std::string& n = note.name();
    // The routes come first, so a PC login with a host page does not also open the login choice
    // dialog below.
    if (HostPageRoutes::handle(note)) return;
    if (n == F::CHANGE_SCENE) {
        if (auto* s = note.bodyAs<std::string>()) changeScene(*s);
        // A string literal placed in a std::any is stored as const char*, not std::string, so both
        // body types are tried.
        if (auto* s = note.bodyAs<const char*>()) changeScene(*s);
    } else if (n == F::SHOW_DIALOG) {
        if (auto* d = note.bodyAs<AbstractDialogMediatorPtr>(); d && *d) showDialog(*d);
    } else if (n == F::UNSHOW_DIALOG) {
        if (auto* d = note.bodyAs<AbstractDialogMediatorPtr>(); d && *d) {
            unShowDialog(*d);
        } else if (auto* name = note.bodyAs<std::string>()) {
            // The match flow names the dialog it closes: the one open under that name.
            auto it = _mapPopWindowNames.find(*name);
            // Passes a copy of the pointer, because unShowDialog() erases the map entry that `it`
            // refers to.
            if (it != _mapPopWindowNames.end()) unShowDialog(AbstractDialogMediatorPtr(it->second));
        }
    } else if (n == F::UNSHOW_ALL_DIALOG) {
        unShowAllDialog();
    } else if (n == F::SHOW_TOP_TIPS) {
        if (auto* t = note.bodyAs<TopTipsVo>()) _topTips->showToptips(*t);
    } else if (n == F::OPEN_TO_LOCATION) {
        auto* url = note.bodyAs<std::string>();
        if (!url) return;
        if (!isOpenableUrl(*url)) {
            DebugMediator::error("OPEN_TO_LOCATION refused", *url);
            return;
        }
        if (urlOpener) urlOpener(*url);
    } else if (n == F::OPEN_SHOP) {
        auto* s = note.bodyAs<std::string>();
        if (!s) return;
        auto comma = s->find(',');
        try {
            // "2,5" opens type 2 at position 5, and "2" opens type 2 at position 0. With no comma
            // the substring is the whole text. "2," leaves an empty second number, so std::stoi
            // throws and the body is logged.
            int type = std::stoi(s->substr(0, comma));
            int pos = comma == std::string::npos ? 0 : std::stoi(s->substr(comma + 1));
            DialogUtils::showShopDialog(type, pos);
        } catch (const std::exception&) {
            DebugMediator::error("OPEN_SHOP bad body", *s);
        }
    } else if (n == F::SHOW_BREAK_DIALOG) {
        const auto* position = note.bodyAs<std::string>();
        int coins = 0;
        // An installed coins source wins over the player proxy; with neither, 0 is reported.
        if (const auto& source = DialogUtils::sources().coinsSource) {
            coins = source();
        } else if (auto player =
                       VarevedGameFacade::getInstance().retrieveProxyAs<PlayerProxy>(PlayerProxy::NAME)) {
            coins = player->getCoins();
        }
        sendNotification(F::TRACKER_ACTION,
                         GAActionVo{"", SC::GA_ACT_BREAK, position ? *position : "", coins});
        DialogUtils::showBreakDialog();
    } else if (n == F::SHOW_MOBILE_LOGIN_DIALOG) {
        int pos = note.bodyOr<int>(0);
        DialogUtils::showChoiceLoginDialog(std::any{}, pos, false);
    } else if (n == F::SHOW_LOGIN_BG) {
        showLoginBg();
    } else if (n == F::M_SHOW_WEB_VIEW || n == F::M_UNSHOW_WEB_VIEW) {
        auto* c = note.bodyAs<platform::DisplayContainerPtr>();
        // Showing and hiding share this check: the body must hold a container and the native stage
        // must be set.
        if (!c || !*c || !nativeStage) return;
        if (n == F::M_SHOW_WEB_VIEW) {
            nativeStage->addChild(*c);
        } else {
            nativeStage->removeChild(c->get());
        }
    } else if (n == F::THROTTLE_CHANGE) {
        _fpsCheck->run(_currScene);
    } else if (n == F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY) {
        // Dialogs close before the scene changes, so they end while the old scene is still
        // registered. The check below avoids the repeat error when the lobby is already current.
        unShowAllDialog();
        if (_currScene != LOBBY) changeScene(LOBBY);
    }
}

// Leaves the current scene and enters the named one. An empty, repeated or unknown name returns
// before anything is touched, so the current scene stays whole.
void MainMediator::changeScene(const std::string& name) {
    if (name.empty()) return;
    if (name == _currScene) {
        DebugMediator::error("changeScene repeat", name);
        return;
    }
    auto next = _scenes.find(name);
    if (next == _scenes.end()) {
        DebugMediator::error("changeScene unknown scene", name);
        return;
    }
    auto& fac = facade();
    auto cur = _scenes.find(_currScene);
    // The loading state has no entry in _scenes, so leaving it takes the else branch, which
    // removes the login picture.
    if (cur != _scenes.end()) {
        auto s = cur->second;
        // The scene is cleared while still registered, and its view is detached after that.
        s->clear();
        fac.removeMediator(s->getMediatorName());
        if (s->view()) s->view()->removeFromParent();
        if (s->isGameScene()) fac.removeMediator("TableMediator");
        // The editor's test runs play on the trick play scene's models: nothing of it stays.
        if (_currScene == GAMEMAIN_TRICKSHOT_EDIT) {
            auto play = _scenes.find(GAMEMAIN_TRICKSHOT_PLAY);
            // The play scene is cleaned up only if a test run left it registered; otherwise it is
            // not touched.
            if (play != _scenes.end() && fac.hasMediator(play->second->getMediatorName())) {
                play->second->clear();
                fac.removeMediator(play->second->getMediatorName());
            }
        }
    } else {
        clearLoginBg();
    }
    auto s = next->second;
    fac.registerMediator(s);
    // The scene prepares itself before its view is attached and before the table mediator is
    // registered, so ready() cannot count on either.
    s->ready();
    if (s->isGameScene()) {
        fac.registerMediator(_tableMediator);
        if (s->view()) _layers["_layerGame"]->addChild(s->view());
    } else {
        fac.removeMediator("TableMediator");
        if (s->view()) _layers["_layerLobby"]->addChild(s->view());
    }
    // The name changes last: a scene that asks currScene() inside ready() still gets the previous
    // one.
    _currScene = name;
    // The frame rate check runs after the name is stored, so it sees the scene just entered.
    _fpsCheck->run(_currScene);
}

// Allows one open dialog per mediator name; a second is logged and dropped while the first stays
// open.
void MainMediator::showDialog(const AbstractDialogMediatorPtr& d) {
    const std::string& name = d->getMediatorName();
    if (_mapPopWindowNames.count(name)) {
        DebugMediator::error(
            "VarevedGameFacade.SHOW_DIALOG _mapPopWindowNames[dialogMediator.getMediatorName()] 1= null",
            name);
        return;
    }
    // The entry and the count are set before registration and prepareShow(), so a close request
    // sent from inside either finds the dialog.
    _mapPopWindowNames[name] = d;
    ++_popUpWindowsCount;
    facade().registerMediator(d);
    d->prepareShow();
    // The view is read after prepareShow(), so one created there is still added. A dialog without
    // a view is registered and shown but gets no pop-up.
    if (d->slViewPtr()) _popUps.addPopUp(d->slViewPtr(), true, true);
    d->show();
}

// Undoes showDialog(). A dialog that is not in the map is ignored, so closing twice does not lower
// the count twice.
void MainMediator::unShowDialog(const AbstractDialogMediatorPtr& d) {
    const std::string& name = d->getMediatorName();
    auto it = _mapPopWindowNames.find(name);
    if (it == _mapPopWindowNames.end()) return;
    AbstractDialogMediatorPtr keep = it->second;  // the map held the last reference for some callers
    --_popUpWindowsCount;
    // The entry goes before the mediator is unregistered and the pop-up removed, so a nested close
    // of the same name finds nothing and returns early.
    _mapPopWindowNames.erase(it);
    keep->setIsShowFalse();
    auto& fac = facade();
    if (fac.hasMediator(name)) fac.removeMediator(name);
    if (keep->slView()) _popUps.removePopUp(keep->slView());
}

// Closes through notifications rather than direct calls, so other listeners of UNSHOW_DIALOG hear
// about each dialog as well.
void MainMediator::unShowAllDialog() {
    if (_popUpWindowsCount <= 0) return;
    // A snapshot: every nested "UNSHOW_DIALOG" takes its entry out of the map.
    std::vector<AbstractDialogMediatorPtr> open;
    // Erasing entries while walking the map itself would invalidate the iteration; the copied
    // pointers also keep the dialogs alive until the loop ends.
    for (auto& [n, d] : _mapPopWindowNames) open.push_back(d);
    for (auto& d : open) facade().sendNotification(F::UNSHOW_DIALOG, std::any(d));
    // With three dialogs open the count should go from 3 to 0. A rest means that some note did not
    // reach unShowDialog(), or that a dialog was opened during the loop.
    if (_popUpWindowsCount > 0)
        DebugMediator::error("VarevedGameFacade.UNSHOW_ALL_DIALOG _popUpWindowsCount > 0",
                             _popUpWindowsCount);
}

}  // namespace billiard
