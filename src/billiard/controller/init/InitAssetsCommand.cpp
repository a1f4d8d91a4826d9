/*
 * Runs start-up loading as a chain in which every step starts the next one from its own completion
 * callback. execute() fills one shared AssetLoading and calls start(); the three configuration
 * files go through loadFile, then come the libraries, the GPU stage and configure(), which sends
 * APP_READY. The callbacks hold the shared pointer, so the run lives exactly as long as something
 * is still pending. Every failure ends in failAt, after which no further step is started.
 */
#include "billiard/controller/init/InitAssetsCommand.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/init/AppReadyCommand.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/LoadingMediator.h"
#include "common/fui/utils/A.h"
#include "common/utils/FileUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Facade.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

// One loading run; it lives through the callbacks of its loads.
struct AssetLoading : std::enable_shared_from_this<AssetLoading> {
    // ctx, root and config are filled in by execute() before start(); the steps use ctx and config
    // without a null check.
    StartupContextPtr ctx;
    // Kept untouched from the start-up notification, then handed to the GPU stage and sent on as
    // the body of APP_READY.
    std::any root;
    ConfigProxy* config = nullptr;
    platform::TimerId stageTimer = 0;
    // Latch for the three ways the stage can end: ready, failed or timed out. The first one sets
    // it and the others then return at once. If the watch fires at 30000 ms and onReady comes at
    // 31000 ms, the failure stands and configure() is not run.
    bool stageDone = false;

    // Uses the loop given in the context when there is one, else the application's main loop, so a
    // caller can drive the timers from its own loop.
    platform::TimerService& timers() {
        return ctx->loop ? ctx->loop->timers() : platform::MainLoop::instance().timers();
    }

    void fail(const std::string& step, const std::string& detail) {
        InitAssetsCommand::failAt(*ctx, step, detail);
    }

    // One configuration file: the stored copy at once, else the packaged file from the timers (as
    // a file that arrives later), stored and then taken in. `then` runs once the text is in.
    void loadFile(const std::string& fileName, const char* root,
                  std::function<void(std::shared_ptr<pugi::xml_document>, const std::string&)> takeIn,
                  std::function<void()> then) {
        const std::string stored = std::string(CC::CONFIG_XML_PREFIX_PATH) + fileName;
        std::string problem;
        // With no text and no problem reported, the code goes on to the packaged file without
        // logging; a reported problem is logged first.
        if (auto text = common::FileUtils::readTextFile(stored, &problem)) {
            auto doc = std::make_shared<pugi::xml_document>();
            std::string err;
            // The stored text is used only if it parses. Otherwise nothing has been taken in yet,
            // and control falls through to the packaged file, whose text is then saved over the
            // same path.
            if (ConfigProxy::parseConfigText(*text, root, *doc, &err)) {
                ctx->trace.configSource(fileName, "stored");
                takeIn(doc, *text);
                // On this path the next step runs inside the current call, so with all three files
                // stored the chain reaches the libraries before start() returns.
                then();
                return;
            }
            DebugMediator::error("stored " + fileName + " " + err + "; the packaged file replaces it");
        } else if (!problem.empty()) {
            DebugMediator::error("stored " + fileName + " " + problem + "; the packaged file replaces it");
        }
        auto self = shared_from_this();
        // root is captured as a bare pointer and read after this call has returned, so callers
        // must pass text that lasts, such as the literals "config" and "lang". Inside this method
        // it hides the member of the same name.
        timers().setTimeout(0, [self, fileName, root, stored, takeIn, then] {
            const auto path = self->ctx->packageDir / CC::CONFIG_XML_PREFIX_PATH / fileName;
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                DebugMediator::error("loadLocalConfigFile " + path.string() + ": cannot be read");
                self->fail("config " + fileName, "packaged file missing");
                return;
            }
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string text = ss.str();
            auto doc = std::make_shared<pugi::xml_document>();
            std::string err;
            // There is nothing left to fall back on here, so a packaged file that does not parse
            // ends start-up. It is checked before saving, so bad text does not become the stored
            // copy.
            if (!ConfigProxy::parseConfigText(text, root, *doc, &err)) {
                DebugMediator::error("loadLocalConfigFile " + path.string() + ": " + err);
                self->fail("config " + fileName, "packaged file " + err);
                return;
            }
            // A failed save is only logged; the text already in memory is still taken in and
            // start-up goes on.
            if (!common::FileUtils::saveTextFile(stored, text)) {
                // a data folder already reported unusable (the store's line) is not reported again
                auto* so = SOProxy::proxy();
                if (so && !so->openFailure().empty()) {
                    DebugMediator::info("stored copy of " + fileName + " not written");
                } else {
                    DebugMediator::error("stored copy of " + fileName + " not written");
                }
            }
            self->ctx->trace.configSource(fileName, "package");
            takeIn(doc, text);
            DebugMediator::info("loadOrigionConfigFile");
            then();
        });
    }

    void start() {
        auto self = shared_from_this();
        loadFile(
            SC::CONFIG_XML_FILENAME, "config",
            [self](std::shared_ptr<pugi::xml_document> doc, const std::string&) {
                self->config->setConfigXML(doc);
            },
            [self] {
                LoadingMediator::updateLoadingPercent(3);
                self->loadLang();
            });
    }

    void loadLang() {
        auto self = shared_from_this();
        // The file name depends on CC::LANG() at this moment, so the language must be settled
        // before this step runs.
        const std::string file =
            std::string(SC::LANG_XML_PREFIX_FILENAME) + CC::LANG() + SC::LANG_XML_POSTFIX_FILENAME;
        loadFile(
            file, "lang",
            [self](std::shared_ptr<pugi::xml_document> doc, const std::string&) {
                self->config->setLangXML(doc);
            },
            [self] {
                LoadingMediator::updateLoadingPercent(6);
                self->loadMobile();
            });
    }

    void loadMobile() {
        auto self = shared_from_this();
        loadFile(
            SC::MOBILE_CONFIG_XML_FILENAME, "config",
            [self](std::shared_ptr<pugi::xml_document> doc, const std::string& text) {
                DebugMediator::info("setMobileConfigStr", text.substr(0, 80));
                self->config->setMobileConfigXML(doc);
            },
            [self] {
                LoadingMediator::updateLoadingPercent(9);
                self->loadLibraries();
            });
    }

    void loadLibraries() {
        std::vector<std::string> list;
        // An item without a src attribute adds an empty string, as pugixml returns "" for a
        // missing attribute. Order and duplicates are kept as they stand in the configuration.
        for (const auto& element : config->initLoadList())
            for (auto item = element.child("item"); item; item = item.next_sibling("item"))
                list.push_back(item.attribute("src").value());
        const std::string query = CC::PC_LOAD_PARAM();
        // Cuts the leading ASSET_QUERY off the load parameter and keeps the rest: with a prefix of
        // 3 characters and a query of 11, the last 8 remain. The query must be at least as long as
        // the prefix, or substr throws.
        const std::string date = query.substr(std::string(GameStartUtils::ASSET_QUERY).size());
        auto self = shared_from_this();
        GameStartUtils::loadInitAssets(
            list, [self] { self->buildStage(); },
            [self](const std::string& which) { self->fail("library", which); },
            CC::IS_PC_VER() ? CC::LOAD_RESOURCE_PREFIX_PC() : std::string(), date);
    }

    void buildStage() {
        // The resource folders are set before the stage is created, so they are in place for
        // whatever it loads.
        common::A::setAssetsResources(
            {(ctx->packageDir / "textures").string(), (ctx->packageDir / "layouts").string()});
        if (!ctx->createGpuStage) {
            fail("gpu stage", "this build has no GPU stage");
            return;
        }
        auto self = shared_from_this();
        // The watch keeps the loading alive: a stage that drops its callbacks must still end it.
        stageTimer = timers().setTimeout(InitAssetsCommand::GPU_STAGE_TIME_OUT_MS, [self] {
            if (self->stageDone) return;
            self->stageDone = true;
            // The number is written out by hand and must be changed together with
            // GPU_STAGE_TIME_OUT_MS.
            self->fail("gpu stage", "not ready after 30000 ms");
        });
        GpuStageRequest req;
        req.root = root;
        req.onReady = [self] {
            if (self->stageDone) return;
            self->stageDone = true;
            self->timers().cancel(self->stageTimer);
            self->configure();
        };
        req.onFailure = [self](const std::string& why) {
            if (self->stageDone) return;
            self->stageDone = true;
            self->timers().cancel(self->stageTimer);
            self->fail("gpu stage", why);
        };
        ctx->gpuStage = ctx->createGpuStage(std::move(req));
    }

    // Runs only after both configuration documents are set and the stage is ready. The sound and
    // mute hooks are optional, so each is tested before use. The store gets its mute sink before
    // initSO(), and APP_READY goes out last, so its command finds this work done.
    void configure() {
        config->initConfig();
        config->initMobileConfig();
        if (ctx->initSounds) ctx->initSounds();
        if (ctx->applyMute) config->setMuteSink(ctx->applyMute);
        if (auto* so = SOProxy::proxy()) {
            if (ctx->applyMute) so->setMuteSink(ctx->applyMute);
            so->initSO();
        }
        VarevedGameFacade::getInstance().sendNotification(F::APP_READY, root);
    }
};

}  // namespace

// Reports the failure but neither throws nor cancels anything, so callers must return right after
// it.
void InitAssetsCommand::failAt(StartupContext& ctx, const std::string& step, const std::string& detail) {
    DebugMediator::error("start-up stopped at " + step + ": " + detail);
    ctx.trace.fail(step);
    // Empty while no language text is available, as when the main configuration fails; the
    // built-in English text is shown then.
    const std::string& text = S::loadFailTips();
    auto& f = VarevedGameFacade::getInstance();
    // Without a registered loading screen the failure appears only in the log and the trace.
    if (auto loading = f.retrieveMediatorAs<LoadingMediator>(LoadingMediator::NAME))
        loading->showFailure(text.empty() ? BUILT_IN_FAIL_TEXT : text);
}

void InitAssetsCommand::execute(const platform::mvc::Notification& note) {
    platform::mvc::Facade* f = facade();
    if (!f) return;
    StartupContextPtr ctx = _ctx;
    // Registered before loading starts, because the chain ends by sending this notification. The
    // factory holds the context itself rather than this command, which may be gone by then.
    f->registerCommand(F::APP_READY, [ctx] {
        return std::unique_ptr<platform::mvc::Command>(std::make_unique<AppReadyCommand>(ctx));
    });
    _ctx->trace.command(F::APP_READY, "AppReadyCommand");
    // Must be made as a shared object, since the steps call shared_from_this(). Once execute()
    // returns, only the pending callbacks keep it alive.
    auto loading = std::make_shared<AssetLoading>();
    loading->ctx = _ctx;
    loading->root = note.body();
    loading->config = ConfigProxy::proxy();
    if (!loading->config) {
        failAt(*_ctx, "config", "no configuration model");
        return;
    }
    loading->start();
}

}  // namespace billiard
