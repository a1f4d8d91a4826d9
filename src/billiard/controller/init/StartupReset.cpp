#include "billiard/controller/init/StartupReset.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/controller/game/over/GameOverServices.h"
#include "billiard/controller/game/start/StartServices.h"
#include "billiard/controller/init/UpdateXmlCommand.h"
#include "billiard/controller/other/BigErrorCommand.h"
#include "billiard/controller/other/HostPageWiring.h"
#include "billiard/controller/other/PlayerWiring.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/MainMediator.h"
#include "common/fui/utils/A.h"
#include "common/utils/TimerUtils.h"
#include "platform/tween/Juggler.h"
#include "platform/ui/Theme.h"

namespace billiard {

void StartupReset::all() {
    // The kept dialogs, their wiring and the game's table go with the facade: the next run makes
    // them again in its language, on its screen, theme and timers.
    VarevedGameFacade::getInstance().clear();
    RemotingClient::destroy();
    MatchServices::install(nullptr);
    StartServices::install(nullptr);
    GameOverServices::install(nullptr);
    PlayerWiring::uninstall();
    HostPageWiring::uninstall();
    UpdateXmlCommand::setEnv({});
    BigErrorCommand::resetReportCount();
    common::TimerUtils::releaseAll();
    platform::Juggler::main().removeAll();
    MainMediator::sceneFactories().clear();
    MainMediator::tableMediatorFactory = {};
    DebugMediator::setTraceSink(nullptr);
    common::A::setAssetsResources({});
    platform::Theme::setCurrent(nullptr);
}

}  // namespace billiard
