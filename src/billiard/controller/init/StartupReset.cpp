#include "billiard/controller/init/StartupReset.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/configs/TC.h"
#include "billiard/controller/game/over/GameOverServices.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/game/start/StartServices.h"
#include "billiard/controller/init/UpdateXmlCommand.h"
#include "billiard/controller/other/BigErrorCommand.h"
#include "billiard/controller/other/HostPageWiring.h"
#include "billiard/controller/other/PlayerWiring.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/view/DebugMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/CueAngleDialogMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/GameOverDialogMediator.h"
#include "billiard/view/dialog/GameOverMultipleModeMediator.h"
#include "billiard/view/dialog/GameOverTimeModeMediator.h"
#include "billiard/view/dialog/ReviewDialogs.h"
#include "billiard/view/dialog/ReviewOverDialogMediator.h"
#include "billiard/view/dialog/SharePanelDialogMediator.h"
#include "billiard/view/dialog/ShopDialogs.h"
#include "billiard/view/dialog/TaskDialogs.h"
#include "billiard/view/dialog/TrickEditAddBallsMediator.h"
#include "billiard/view/dialog/TrickEditDialogs.h"
#include "common/fui/utils/A.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/TimerUtils.h"
#include "platform/tween/Juggler.h"
#include "platform/ui/Theme.h"

namespace billiard {

void StartupReset::all() {
    VarevedGameFacade::getInstance().clear();
    RemotingClient::destroy();
    MatchServices::install(nullptr);
    StartServices::install(nullptr);
    GameOverServices::install(nullptr);
    PlayerWiring::uninstall();
    HostPageWiring::uninstall();
    SharePanelDialogMediator::resetForTests();
    UpdateXmlCommand::setEnv({});
    BigErrorCommand::resetReportCount();
    common::TimerUtils::releaseAll();
    platform::Juggler::main().removeAll();
    MainMediator::resetForTests();
    MainMediator::sceneFactories().clear();
    MainMediator::tableMediatorFactory = {};
    CueAngleDialogMediator::resetForTests();
    TrickEditAddBallsMediator::resetForTests();
    ShopDialogs::resetForTests();
    ReviewOverDialogMediator::resetForTests();
    // The game-over dialogs too: a second run in one process showed their buttons in the first
    // run's language.
    GameOverDialogMediator::resetForTests();
    GameOverTimeModeMediator::resetForTests();
    GameOverMultipleModeMediator::resetForTests();
    // The review lists are made again by the next run, in its language and on its screen.
    ReviewDialogs::resetForTests();
    TrickEditDialogs::resetForTests();
    DialogUtils::unwire(CueAngleDialogMediator::NAME);
    // The task and award dialogs are made again by the next run, on its own theme and timers.
    TaskDialogs::resetForTests();
    DebugMediator::setTraceSink(nullptr);
    CC::resetForTests();
    SC::resetForTests();
    TC::resetForTests();
    S::clearForTests();
    GameStartUtils::resetForTests();
    PoolDatas::resetForTests();
    common::GlobeConfigUtils::resetForTests();
    common::A::setAssetsResources({});
    platform::Theme::setCurrent(nullptr);
}

}  // namespace billiard
