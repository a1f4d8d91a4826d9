#pragma once

#include <memory>
#include <string>

#include "billiard/amf/RemotingClient.h"
#include "billiard/controller/other/BigErrorCommand.h"
#include "billiard/controller/other/MobileMediator.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/ReviewSaveProxy.h"
#include "billiard/model/TaskProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/data/server/OpenAppParamsVo.h"
#include "billiard/model/player/PlayerEnv.h"
#include "billiard/model/player/PlayerStore.h"
#include "platform/device/Reachability.h"
#include "platform/mvc/Facade.h"

namespace billiard {

// Binds the player data, the lifecycle mediator, the error report and the remote-call client to
// the game's registered models (ConfigProxy, SOProxy, AimToolsProxy, the running game), the
// language texts and the logger. Entries whose owners come with later parts of the game (tasks,
// cues, tricks, rooms, reviews, dialogs, analytics) stay unset until those owners exist.
class PlayerWiring {
  public:
    // "SHOW_TOP_TIPS" with a notice of the text.
    static void showTopTips(const std::string& text);

    static PlayerEnv gameEnv();
    // The trick list model's lobby calls, player data, store and clock, with the game's record
    // readers.
    static TrickListProxy::Env trickListEnv();
    // The task chains on the common store, the player record and the running game.
    static TaskEnv taskEnv(platform::TimerService* timers);
    // The cue inventory's store (the player's own), money, sync queue, running game and the
    // server's cue records; the timers and the match connection are the caller's to add.
    static CueDatasProxy::Env cueEnv();
    // The review recorder's store, opponent, match connection, table and sync queue.
    static ReviewSaveProxy::Env reviewSaveEnv();
    // The player's stores on SOProxy's database (in memory when the file could not be opened);
    // null without SOProxy.
    static std::shared_ptr<PlayerStore> gameStore();
    static RemotingClient::Hooks remotingHooks();
    // The device id, client version, capabilities, OS code and device type some calls fill in.
    static RemotingClient::ClientValues remotingValues(const std::string& capabilities);
    static MobileMediator::Services mobileServices(platform::LifecycleEvents* lifecycle,
                                                   platform::KeepAwake* keepAwake);
    static BigErrorCommand::Services bigErrorServices();
    // The configuration's local-games limit and notice threshold go to the player data, and
    // SOProxy's per-user operations follow the player's user id.
    static void connectConfig(class PlayerProxy& player);
    // The probe asks the monitor address of the server in use.
    static void installProbe(platform::ReachabilityService* service);
    // MobileUtils.processOpenParams parses the stored launch link with the configured domains.
    static void installOpenParams();
    // The link that would open the game read as that parser reads it, with no token held or
    // fetched (a link arriving while the game runs is checked with it); requestType -1 when it is
    // none of the game's links.
    static OpenAppParamsVo readLink(const std::string& link, const std::string& reason);
    // Takes back what the install operations put into MobileUtils and the checker.
    static void uninstall();
    // The commands of the player data, the error report and the clipboard, by notification name.
    static void registerCommands(platform::mvc::Facade& facade);
};

}  // namespace billiard
