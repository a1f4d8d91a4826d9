/*
 * Connects the configuration model to the models that use its sections. connect() gives
 * ConfigProxy one handler per section key, and each handler passes the section's nodes, number or
 * text to its target. The target models are looked up when a section arrives, so connect() may run
 * before they are registered; a section whose model is absent at that moment is not applied to it.
 * The robot tables are the exception in ownership, since they live in the handler itself.
 * roomsEnv() separately supplies the callbacks the rooms model needs from other parts.
 */
#include "billiard/controller/init/ConfigWiring.h"

#include <memory>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/TC.h"
#include "billiard/controller/game/robot/RobotConfig.h"
#include "billiard/model/AdsProxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/model/RankDatasProxy.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

namespace {

// The computer's level tables read from the configuration, installed for the match flow while
// the configuration model that read them lives.
struct RobotTables {
    // Others reach this object by its address through RobotConfig::install(), so it must stay at
    // one place while installed.
    RobotConfig config;
    ~RobotTables() {
        // Uninstalls only if these tables are still the current ones. If another set has been
        // installed since, it is left in place.
        if (&RobotConfig::current() == &config) RobotConfig::install(nullptr);
    }
};

// An empty section gives a null node, which pugixml lets callers query without a crash: lookups on
// it yield further null nodes or empty values.
pugi::xml_node firstOf(const ConfigSection& s) {
    return s.nodes.empty() ? pugi::xml_node() : s.nodes.front();
}

}  // namespace

RoomsEnv ConfigWiring::roomsEnv() {
    RoomsEnv env;
    // Counts as 0 wins when the record model is not there.
    env.localWins = [](const std::string& roomType) {
        auto* records = LocalGameRecordProxy::proxy();
        return records ? records->getLocalRoomRecrod(roomType).win : 0;
    };
    env.showUpgradeDialog = [](const std::string& text) {
        auto* config = ConfigProxy::proxy();
        std::string store;
        // The store address follows the edition: the App Store one on iOS, the Google Play one
        // elsewhere. It is read when the dialog opens, so it reflects the configuration of that
        // moment, and stays empty without a configuration model.
        if (config) store = CC::IS_IOS_VER() ? config->upgradeAppStoreUrl() : config->upgradeGooglePlay();
        // No title; both buttons close, the upgrade button also opens the store page.
        DialogUtils::showSystemInfo(text, true, true, std::string(), false, S::btClose(), S::btUpgrade(),
                                    NoteVo(VarevedGameFacade::OPEN_TO_LOCATION, store), true, true);
    };
    return env;
}

// Handlers are stored per section key and run later, when the configuration model delivers the
// section. Except for the robot tables they capture nothing, so they hold no model alive.
void ConfigWiring::connect(ConfigProxy& config) {
    using C = ConfigProxy;
    config.setSectionHandler(C::ROOMS_ONLINE, [](const ConfigSection& s) {
        if (auto* r = RoomsConfigProxy::proxy()) r->initOnlineRooms(s.nodes);
    });
    config.setSectionHandler(C::ROOMS_LOCAL, [](const ConfigSection& s) {
        auto* r = RoomsConfigProxy::proxy();
        if (!r) return;
        r->initLocalRooms(s.nodes);
        // The aim tools are taken from the rooms model, so the local rooms are read first. Without
        // a rooms model the handler has already returned and the aim tools stay untouched.
        if (auto* a = AimToolsProxy::proxy()) a->initAimTools(r->initAimTools());
    });
    config.setSectionHandler(C::ROOMS_TRICK, [](const ConfigSection& s) {
        if (auto* r = RoomsConfigProxy::proxy()) r->initTrickShotRooms(s.nodes);
    });
    config.setSectionHandler(C::ROOMS_OTHER, [](const ConfigSection& s) {
        if (auto* r = RoomsConfigProxy::proxy()) r->initOtherRooms(s.nodes);
    });
    config.setSectionHandler(C::ROOMS_INIT_TYPE, [](const ConfigSection& s) {
        if (auto* r = RoomsConfigProxy::proxy()) r->setInitRoomType(s.number);
    });
    // The handler owns the tables, so they live as long as the configuration model.
    auto tables = std::make_shared<RobotTables>();
    // The tables are read and installed even when the rooms model is absent. A second delivery of
    // the section overwrites the same object, so the installed address stays the same.
    config.setSectionHandler(C::ROBOT_CONFIG, [tables](const ConfigSection& s) {
        if (auto* r = RoomsConfigProxy::proxy()) r->initRobotConfig(s.nodes);
        std::vector<std::string> warnings;
        tables->config = RobotConfig::fromXml(firstOf(s), &warnings);
        // Problems found while reading are logged one by one and do not stop the tables from being
        // installed.
        for (const auto& w : warnings) DebugMediator::error("robotCofing", w);
        RobotConfig::install(&tables->config);
    });
    config.setSectionHandler(C::RANK_LIMIT, [](const ConfigSection& s) {
        if (auto* r = RankDatasProxy::proxy()) {
            // The whole section is kept under its key before its number is applied.
            r->sections().keep(C::RANK_LIMIT, s);
            r->setMAX_RANK_LIMIT(s.number);
        }
    });
    config.setSectionHandler(C::TIME_CONFIG, [](const ConfigSection& s) {
        // The three durations are handed on as text; an empty section is passed through as a null
        // node.
        pugi::xml_node n = firstOf(s);
        TC::setTimeConfig(ConfigXml::text(n, "", "chatSpShowDur"), ConfigXml::text(n, "", "chatSpShowingDur"),
                          ConfigXml::text(n, "", "chatSpHideDur"));
    });
    config.setSectionHandler(C::TIME_MODE, [](const ConfigSection& s) {
        if (auto* t = TimeModeConfigProxy::proxy()) t->init(firstOf(s));
    });
    config.setSectionHandler(C::DEFAULT_CUE, [](const ConfigSection& s) {
        if (auto* c = CueDatasProxy::proxy()) {
            c->sections().keep(C::DEFAULT_CUE, s);
            c->setDefaultCueVo(s.nodes);
        }
    });
    config.setSectionHandler(C::NORMAL_TASKS, [](const ConfigSection& s) {
        if (auto* t = TaskProxy::proxy()) t->initNormalTaskInfos(s.nodes);
    });
    config.setSectionHandler(C::DAILY_TASKS, [](const ConfigSection& s) {
        if (auto* t = TaskProxy::proxy()) t->initDailyTaskInfos(s.nodes);
    });
    config.setSectionHandler(C::SOCKET_CONFIG, [](const ConfigSection& s) {
        if (auto* p = SocketProxy::proxy()) p->initConfig(s.nodes);
    });
    config.setSectionHandler(C::FACEBOOK_PAY, [](const ConfigSection& s) {
        if (auto* p = ShopDatasProxy::proxy()) p->initFacebookPay(s);
    });
    config.setSectionHandler(C::IAP_CONFIG, [](const ConfigSection& s) {
        if (auto* p = ShopDatasProxy::proxy()) p->initIAP(s);
    });
    config.setSectionHandler(C::REVIEW_LOCAL, [](const ConfigSection& s) {
        if (auto* r = ReviewMyRecordProxy::proxy()) {
            r->sections().keep(C::REVIEW_LOCAL, s);
            r->setConfigFromLocalXml(firstOf(s));
        }
    });
    config.setSectionHandler(C::REVIEW_ONLINE, [](const ConfigSection& s) {
        if (auto* r = ReviewMyRecordProxy::proxy()) {
            r->sections().keep(C::REVIEW_ONLINE, s);
            // The online review settings come from the section's text, while the local ones above
            // come from its first node.
            r->setConfigFromOnline(s.text);
        }
    });
    config.setSectionHandler(C::ADS_CONFIG, [](const ConfigSection& s) {
        if (auto* a = AdsProxy::proxy()) a->initAdsConfig(s.nodes);
    });
    config.setSectionHandler(C::OFFER_WALL, [](const ConfigSection& s) {
        if (auto* w = OfferWallProxy::proxy()) {
            w->sections().keep(C::OFFER_WALL, s);
            // With no nodes the model is still initialised, with a null node, so an empty section
            // reaches it too.
            w->init(s.nodes.empty() ? pugi::xml_node() : s.nodes.front());
        }
    });
}

}  // namespace billiard
