/*
 * Forms the root of the display tree, brings the game's facade up and reports errors that nobody
 * caught. The constructor installs the hooks and registers the classes that start-up looks up by
 * name, so it must finish before startFacade launches the start-up command. Back-key presses are
 * ignored until startFacade is through. Errors collect in a list until the remote-call client
 * exists, then are posted, with one limit covering both waiting and posted ones.
 */
#include "billiard/controller/init/AppEntry.h"

#include "billiard/CommonUtilsHooks.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/amf/RpcClass.h"
#include "billiard/configs/CC.h"
#include "billiard/controller/init/AppReadyCommand.h"
#include "billiard/controller/init/InitAssetsCommand.h"
#include "billiard/controller/init/InitLoadViewCommand.h"
#include "billiard/controller/init/NotYetAvailableCommand.h"
#include "billiard/controller/init/StartupCommand.h"
#include "billiard/controller/init/StartupObserver.h"
#include "billiard/controller/other/AndroidShareCommand.h"
#include "billiard/controller/other/IapWiring.h"
#include "billiard/model/GooglePlayIabProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "common/utils/GlobeConfigUtils.h"
#include "platform/amf/ClassAliasRegistry.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Stage.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
constexpr int64_t FLUSH_CHECK_MS = 500;
}  // namespace

AppEntry::AppEntry(StartupContextPtr ctx, EntryPlatform platform)
    : _ctx(std::move(ctx)), _platform(std::move(platform)) {
    setName("root");
    // The device classification below the game stores its result through these; it runs before
    // the facade is first made.
    CommonUtilsHooks::install();
    if (_ctx->notYet) _ctx->notYet->setLog([](const std::string& line) { DebugMediator::info(line); });
    // The classes start-up finds by name exist in every edition this build makes.
    std::weak_ptr<StartupContext> c = _ctx;  // the registry lives in the context
    // A strong pointer in these factories would let the context hold itself through its own
    // registry, and it would never be freed. Each factory therefore locks the pointer when called
    // and passes on null or empty values if the context is gone.
    _ctx->classes.addCommand(StartupCommand::INIT_LOAD_VIEW_CLASS, [c] {
        auto ctx = c.lock();
        return std::unique_ptr<platform::mvc::Command>(
            std::make_unique<InitLoadViewCommand>(ctx ? ctx->pictures : nullptr));
    });
    _ctx->classes.addCommand(StartupCommand::INIT_ASSETS_CLASS, [c] {
        return std::unique_ptr<platform::mvc::Command>(std::make_unique<InitAssetsCommand>(c.lock()));
    });
    _ctx->classes.addCommand(AppReadyCommand::ANDROID_SHARE_COMMAND, [c] {
        auto ctx = c.lock();
        AndroidShareCommand::Env env;
        env.sheet = ctx ? ctx->shareSheet : nullptr;
        return std::unique_ptr<platform::mvc::Command>(std::make_unique<AndroidShareCommand>(env));
    });
    _ctx->classes.addProxy(AppReadyCommand::GOOGLE_PLAY_IAB_PROXY, [c] {
        auto ctx = c.lock();
        return std::make_shared<GooglePlayIabProxy>(
            IapWiring::services(ctx ? ctx->storeService : nullptr, ctx ? ctx->storeLicense : std::string()));
    });
}

AppEntry::~AppEntry() {
    // The timer and the error handler both capture this object, so they have to be released before
    // it goes.
    if (_flushTimer) timers().cancel(_flushTimer);
    if (_platform.loop) _platform.loop->setErrorHandler(nullptr);
}

// A timer must be cancelled at the service that made it, so setting and cancelling both go through
// here.
platform::TimerService& AppEntry::timers() {
    return _platform.loop ? _platform.loop->timers() : platform::MainLoop::instance().timers();
}

void AppEntry::startFacade() {
    const double full = common::GlobeConfigUtils::fullScale();
    // A scale of 0 or less would make the whole tree vanish or flip, so 1 is used instead.
    setScale(static_cast<float>(full > 0 ? full : 1));
    if (_platform.loop) _platform.loop->setErrorHandler([this](std::exception_ptr e) { onUncaughtError(e); });
    _started = true;
    auto& facade = VarevedGameFacade::getInstance();
    // The observer is in place before start-up sends its first notification, and the check keeps a
    // repeated call from registering a second one.
    if (!facade.hasMediator(StartupObserver::NAME))
        facade.registerMediator(std::make_shared<StartupObserver>(_ctx));
    try {
        VarevedGameFacade::getInstance().startup(
            static_cast<platform::DisplayContainer*>(this), StartupCommand::factory(_ctx), [] {
                // These two objects are made only for what their constructors do with the shared
                // registry; they are gone when the callback ends.
                RpcClass rpc(platform::ClassAliasRegistry::shared());
                RegServerClass records(platform::ClassAliasRegistry::shared());
            });
    } catch (...) {
        // A failed start is reported rather than thrown on, and the stage and key handling below
        // are still set up.
        onUncaughtError(std::current_exception());
    }
    // The application's stage, for the parts that need the native stage (the log-in web view).
    if (platform::Stage* s = stage()) facade.setStage(s);
    _listeningToKeys = true;
}

bool AppEntry::onKeyDown(uint32_t keyCode) {
    if (!_listeningToKeys || keyCode != BACK_KEY) return false;
    // Listeners share this event and may set defaultPrevented during the notification. If one
    // does, the key counts as handled and true is returned; if not, the platform's leave function
    // runs and the result is false.
    auto ev = std::make_shared<BackKeyEvent>();
    VarevedGameFacade::getInstance().sendNotification(F::KEY_DOWN_ANDROID_BACK, ev);
    if (!ev->defaultPrevented && _platform.leave) _platform.leave();
    return ev->defaultPrevented;
}

void AppEntry::onInvoke(const std::string& reason, const std::vector<std::string>& arguments) {
    CC::setMOBILE_OPEN_REASON(reason);
    // An empty argument list is stored as no value, so readers have only one empty case to handle.
    CC::setMOBILE_OPEN_PARAMS(arguments.empty() ? std::nullopt
                                                : std::optional<std::vector<std::string>>(arguments));
}

std::string AppEntry::reportText(std::exception_ptr error) {
    std::string text;
    try {
        // The content of an exception_ptr can be read only by throwing it again. Standard
        // exceptions give their what() text, thrown strings give themselves, and a null one or
        // another type gives "unknown error". Each result passes through redact before it is used.
        if (error) std::rethrow_exception(error);
        text = "unknown error";
    } catch (const std::exception& e) {
        text = e.what();
    } catch (const std::string& s) {
        text = s;
    } catch (const char* s) {
        text = s ? s : "";
    } catch (...) {
        text = "unknown error";
    }
    return DebugMediator::redact(text);
}

void AppEntry::onUncaughtError(std::exception_ptr error) {
    const std::string text = reportText(error);
    DebugMediator::error("uncaught error", text);
    // Waiting and posted reports count together: 3 posted and 2 waiting make 5. Once the limit is
    // reached, further errors are logged but not kept.
    if (_postedErrors + static_cast<int>(_keptErrors.size()) >= MAX_ERROR_REPORTS) return;
    _keptErrors.push_back(text);
    postKeptErrors();
}

void AppEntry::postKeptErrors() {
    if (_keptErrors.empty()) return;
    if (!RemotingClient::rc()) {
        // Reported once the remote-call client exists (it comes at application ready).
        if (!_flushTimer)
            _flushTimer = timers().setInterval(FLUSH_CHECK_MS, [this] {
                if (!RemotingClient::rc()) return;
                timers().cancel(_flushTimer);
                // The id is zeroed so that a later wait can start a new timer.
                _flushTimer = 0;
                postKeptErrors();
            });
        return;
    }
    std::vector<std::string> kept;
    // The list is emptied before posting, so an error kept meanwhile neither disturbs this loop
    // nor causes these texts to be posted twice.
    kept.swap(_keptErrors);
    for (const auto& text : kept) {
        // Counted before the call, so a post that fails uses up one report too; the fault is
        // logged and the text is not sent again.
        ++_postedErrors;
        Remoting::postErr(
            text, _platform.capabilities, CC::clientFullVerStr(), static_cast<int32_t>(_platform.screenX),
            static_cast<int32_t>(_platform.screenY), static_cast<int32_t>(_platform.dpi), _platform.osName,
            [](const RemoteValue&) {},
            [](const RemotingFaultValue& fault) {
                DebugMediator::error("Remoting.postErr onFault:", fault.text());
            });
    }
}

}  // namespace billiard
