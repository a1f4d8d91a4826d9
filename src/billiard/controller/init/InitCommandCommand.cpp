#include "billiard/controller/init/InitCommandCommand.h"

#include <map>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/BallInPocketCommand.h"
#include "billiard/controller/game/BallMovedFinishCommand.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/controller/game/over/GameOverCommand.h"
#include "billiard/controller/game/robot/BeginHittingBallCommand.h"
#include "billiard/controller/game/robot/RobotOnlineSender.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/game/start/LocalGameCommands.h"
#include "billiard/controller/init/NotYetAvailableCommand.h"
#include "billiard/controller/init/TrickEditWiring.h"
#include "billiard/controller/lobby/CloseAllDialogAndReturnToLobby.h"
#include "billiard/controller/lobby/EnterGameByTypeCommand.h"
#include "billiard/controller/lobby/EnterOnlineRoomCommand.h"
#include "billiard/controller/lobby/EnterOnlineRoomFaultCommand.h"
#include "billiard/controller/lobby/EnterOnlineRoomTimeOutCommand.h"
#include "billiard/controller/lobby/OnlineRoomCloseAtLeaveOneCommand.h"
#include "billiard/controller/lobby/ReEnterOnlineRoomCommand.h"
#include "billiard/controller/lobby/ReEnterVfRoomCommand.h"
#include "billiard/controller/lobby/StartOnlineGameCommand.h"
#include "billiard/controller/login/CommVoFailCommand.h"
#include "billiard/controller/login/LoginVoSuccessCommand.h"
#include "billiard/controller/other/AddSyncDatasCommand.h"
#include "billiard/controller/other/BigErrorCommand.h"
#include "billiard/controller/other/CheckLvlUpAwardCommand.h"
#include "billiard/controller/other/CheckSyncReturnDatasCommand.h"
#include "billiard/controller/other/CheckUserHeartCommand.h"
#include "billiard/controller/other/CopyTextToClipboardCommand.h"
#include "billiard/controller/other/CopyTrickUrlCommand.h"
#include "billiard/controller/other/GetSelfCommand.h"
#include "billiard/controller/other/KeepAmfAliveCommand.h"
#include "billiard/controller/other/PlayerWiring.h"
#include "billiard/controller/other/ShareTrickinfoCommand.h"
#include "billiard/controller/other/ShareTxtCommand.h"
#include "billiard/controller/review/StartShareGameReviewCommand.h"
#include "billiard/controller/review/StartWatchGameReviewCommand.h"
#include "billiard/controller/shop/BeginShopBuyCommand.h"
#include "billiard/controller/shop/ShopBuyCommand.h"
#include "billiard/controller/socket/OwnAimRelay.h"
#include "billiard/controller/socket/UpdateCuePowerCommand.h"
#include "billiard/controller/socket/UpdateCueVelocityCommand.h"
#include "billiard/controller/socket/UpdateGuidePointCommand.h"
#include "billiard/controller/socket/UpdateGuidePositionCommand.h"
#include "billiard/controller/trick/BeginWatchReviewCommand.h"
#include "billiard/controller/trick/GetTrickshotBallStrCommand.h"
#include "billiard/controller/trick/GiveUpTrickGameCommand.h"
#include "billiard/controller/trick/PostUseAimInTrickGameCommand.h"
#include "billiard/controller/trick/QuitTrickshotPlayCommand.h"
#include "billiard/controller/trick/StartDelTrickByIdCommand.h"
#include "billiard/controller/trick/StartTrickshotCommand.h"
#include "billiard/controller/trick/StartTrickshotTestCommand.h"
#include "billiard/controller/trick/StartTrickshotWathcReviewCommand.h"
#include "billiard/controller/trick/WatchReviewCommand.h"
#include "billiard/controller/vsfriend/CreateVsFriendRoomCommand.h"
#include "billiard/controller/vsfriend/JoinVsFriendRoomCommand.h"
#include "billiard/controller/vsfriend/QuitVsFriendRoomCommand.h"
#include "billiard/controller/vsfriend/StartGameJoinVsFriendRoomCommand.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/mvc/Facade.h"

namespace billiard {

using F = VarevedGameFacade;

const std::vector<std::pair<std::string, std::string>>& InitCommandCommand::pairs() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A vector of pairs keeps the written order, which a map keyed by name would lose.
    static const std::vector<std::pair<std::string, std::string>> table = {
        {F::BALL_MOVED_FINISH, "BallMovedFinishCommand"},
        {F::BALL_IN_POCKET, "BallInPocketCommand"},
        {F::INIT_8_BALL_GAME_BALLS, "Init8BallsCommand"},
        {F::ENTER_GAME_BY_TYPE, "EnterGameByTypeCommand"},
        {F::BEGIN_HITTING_BALL, "BeginHittingBallCommand"},
        {F::START_HITTING_BALL_WITH_VO, "StartHittingBallWithVoCommand"},
        {F::COMM_VO_FAIL, "CommVoFailCommand"},
        {F::GAME_OVER, "GameOverCommand"},
        {F::BIG_GAME_ERROR, "BigErrorCommand"},
        {F::BUY_SHOP_ITEM, "ShopBuyCommand"},
        {F::ENTER_ONLINE_ROOM, "EnterOnlineRoomCommand"},
        {F::TRIALPAY_WALL_COLLECT, "TrialpayCollectCommand"},
        {F::CREATE_VS_FRIEND_ROOM, "CreateVsFriendRoomCommand"},
        {F::JOIN_VS_FRIEND_ROOM, "JoinVsFriendRoomCommand"},
        {F::REPLAY_GAME, "ReplayGameCommand"},
        {F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, "CloseAllDialogAndReturnToLobby"},
        {F::START_GAME_JOIN_VS_FRIEND_ROOM, "StartGameJoinVsFriendRoomCommand"},
        {F::QUIT_VS_FRIEND_ROOM, "QuitVsFriendRoomCommand"},
        {F::START_EDIT_TRICK, "StartEditTrickCommand"},
        {F::TRICK_START_PLAY, "StartTrickshotCommand"},
        {F::LOGIN_VO_SUCCESS, "LoginVoSuccessCommand"},
        {F::TRICK_START_EDIT_TEST, "StartTrickshotTestCommand"},
        {F::TRICK_QUIT_PLAY, "QuitTrickshotPlayCommand"},
        {F::TRICK_GET_BALL_STR, "GetTrickshotBallStrCommand"},
        {F::TRICK_SHARE_INFO, "ShareTrickinfoCommand"},
        {F::TRICK_WATCH_REVIEW, "WatchReviewCommand"},
        {F::TRICK_START_WATCH_REVIEW, "StartTrickshotWathcReviewCommand"},
        {F::START_ONLINE_GAME, "StartOnlineGameCommand"},
        {F::RE_ENTER_ONLINE_ROOM, "ReEnterOnlineRoomCommand"},
        {F::UPDATE_CUE_VELOCITY_WITH_POSITION, "UpdateCueVelocityCommand"},
        {F::UPDATE_CUE_POWER_AND_VIEW, "UpdateCuePowerCommand"},
        {F::UPDATE_GUIDE_BALL_POSITION, "UpdateGuidePositionCommand"},
        {F::UPDATE_GUIDE_ANGLE, "UpdateGuidePointCommand"},
        {F::ENTER_ONLINE_ROOM_TIME_OUT, "EnterOnlineRoomTimeOutCommand"},
        {F::RE_ENTER_VF_ROOM, "ReEnterVfRoomCommand"},
        {F::RANDOM_ROLL_TABLE_BALLS, "RandomRollTableBallsCommand"},
        {F::START_SHARE_TXT, "ShareTxtCommand"},
        {F::GIVE_UP_LOCAL_GAME, "GiveUpLocalGameCommand"},
        {F::GIVE_UP_TRICK_GAME, "GiveUpTrickGameCommand"},
        {F::BEGIN_SHOP_BUY, "BeginShopBuyCommand"},
        {F::ONLINE_ROOM_CLOSE_AT_LEAVE_ONE, "OnlineRoomCloseAtLeaveOneCommand"},
        {F::HEAET_UPDATE_REMOTE_VAL, "CheckUserHeartCommand"},
        {F::CHECK_LEVEL_UP_AWARD, "CheckLvlUpAwardCommand"},
        {F::SYNC_DATAS_SUCCESS, "CheckSyncReturnDatasCommand"},
        {F::ADD_SYNC_DATAS, "AddSyncDatasCommand"},
        {F::TRICK_START_DEL_MY_BY_ID, "StartDelTrickByIdCommand"},
        {F::COPY_TEXT_TO_CLIPBOARD, "CopyTextToClipboardCommand"},
        {F::BEGIN_WATCH_TRICK_REVIEW, "BeginWatchReviewCommand"},
        {F::COPY_TRICK_URL, "CopyTrickUrlCommand"},
        {F::DUPL_IN_GAME_TRICK, "DupliInGameTrickCommand"},
        {F::POST_USE_AIM_IN_OVER, "PostUseAimInTrickGameCommand"},
        {F::START_SHOW_OPPO_COUNT_DOWN, "KeepAmfAliveCommand"},
        {F::GET_SELF, "GetSelfCommand"},
        {F::REVIEW_START_WATCH_GAME_REVIEW, "StartWatchGameReviewCommand"},
        {F::REVIEW_START_SHARE_GAME_REVIEW, "StartShareGameReviewCommand"},
        {F::ENTER_ONLINE_ROOM_FAULT, "EnterOnlineRoomFaultCommand"},
    };
    return table;
}

// Gathers the shared objects first, then the factories that copy them, then registers. The lambdas
// here capture what they need by value and none captures this command, so they keep working after
// it is gone.
void InitCommandCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    platform::mvc::Facade* f = facade();
    // Without a facade nothing at all is set up, including the static services at the end.
    if (!f) return;
    using platform::mvc::commandFactory;
    NotYetAvailable* notYet = _ctx->notYet.get();
    // The own aim's send times live for the run, shared by its four commands.
    auto aim = OwnAimRelay::forApp(_ctx->loop ? _ctx->loop->clock() : platform::MainLoop::instance().clock());
    // The parameter serves only to tell the compiler which T to build: callers pass a null pointer
    // cast to the command's type, and its value is not read. A command used with this helper needs
    // a constructor that accepts the relay.
    auto aimCommand = [aim]<class T>(T*) -> platform::mvc::CommandFactory {
        // Each call makes a new command around the same relay, so anything that must last from one
        // aim message to the next belongs in the relay and not in the command.
        return [aim] { return std::unique_ptr<platform::mvc::Command>(std::make_unique<T>(aim)); };
    };
    // The trick commands share the game's services, made once for the run.
    auto trick = TrickCommandServices::game();
    // Same pattern for nine trick commands. StartDelTrickByIdCommand is not one of them and is
    // made without services, and the two editing commands take their factories from
    // TrickEditWiring.
    auto trickCommand = [trick]<class T>(T*) -> platform::mvc::CommandFactory {
        return [trick] { return std::unique_ptr<platform::mvc::Command>(std::make_unique<T>(trick)); };
    };
    // The review commands' wait message and error trace are the game's dialogs and debug log; the
    // commands themselves know no view, so the sim runs them too.
    auto review = ReviewCommandServices::game();
    // The three hooks are filled in before reviewCommand copies the handle and before any factory
    // is registered, so a review command made from here finds them set. The wait text is fetched
    // each time the message is shown, not once at registration.
    review->showWait = [] {
        DialogUtils::showSystemInfo(S::sysinfoWait(), false, false, std::nullopt, true);
    };
    // Takes no argument, so it closes the system message without naming which one; the review
    // commands must pair it with showWait themselves.
    review->hideWait = [] { DialogUtils::unShowSystemInfo(); };
    review->logError = [](const std::string& line) { DebugMediator::error(line); };
    // Used for the two game review commands only; the trick review commands take the trick
    // services instead, despite the similar names.
    auto reviewCommand = [review]<class T>(T*) -> platform::mvc::CommandFactory {
        return [review] { return std::unique_ptr<platform::mvc::Command>(std::make_unique<T>(review)); };
    };
    const std::map<std::string, platform::mvc::CommandFactory> built = {
        {"BallMovedFinishCommand", commandFactory<BallMovedFinishCommand>()},
        {"BallInPocketCommand", commandFactory<BallInPocketCommand>()},
        {"Init8BallsCommand", commandFactory<Init8BallsCommand>()},
        {"BeginHittingBallCommand", commandFactory<BeginHittingBallCommand>()},
        {"StartHittingBallWithVoCommand", commandFactory<StartHittingBallWithVoCommand>()},
        {"GameOverCommand", commandFactory<GameOverCommand>()},
        {"BigErrorCommand", commandFactory<BigErrorCommand>()},
        {"ReplayGameCommand", commandFactory<ReplayGameCommand>()},
        {"LoginVoSuccessCommand",
         [notYet] {
             // Has its own lambda because this command takes the notYet pointer in its
             // constructor, and commandFactory is given no arguments to pass on.
             return std::unique_ptr<platform::mvc::Command>(std::make_unique<LoginVoSuccessCommand>(notYet));
         }},
        {"CommVoFailCommand", commandFactory<CommVoFailCommand>()},
        {"RandomRollTableBallsCommand", commandFactory<RandomRollTableBallsCommand>()},
        {"GiveUpLocalGameCommand", commandFactory<GiveUpLocalGameCommand>()},
        {"CheckUserHeartCommand", commandFactory<CheckUserHeartCommand>()},
        {"CheckSyncReturnDatasCommand", commandFactory<CheckSyncReturnDatasCommand>()},
        {"AddSyncDatasCommand", commandFactory<AddSyncDatasCommand>()},
        {"CopyTextToClipboardCommand", commandFactory<CopyTextToClipboardCommand>()},
        {"ShareTrickinfoCommand", commandFactory<ShareTrickinfoCommand>()},
        {"CopyTrickUrlCommand", commandFactory<CopyTrickUrlCommand>()},
        {"ShareTxtCommand", commandFactory<ShareTxtCommand>()},
        {"GetSelfCommand", commandFactory<GetSelfCommand>()},
        {"CheckLvlUpAwardCommand", commandFactory<CheckLvlUpAwardCommand>()},
        {"EnterGameByTypeCommand", commandFactory<EnterGameByTypeCommand>()},
        {"EnterOnlineRoomCommand", commandFactory<EnterOnlineRoomCommand>()},
        {"StartOnlineGameCommand", commandFactory<StartOnlineGameCommand>()},
        {"EnterOnlineRoomTimeOutCommand", commandFactory<EnterOnlineRoomTimeOutCommand>()},
        {"EnterOnlineRoomFaultCommand", commandFactory<EnterOnlineRoomFaultCommand>()},
        {"ReEnterOnlineRoomCommand", commandFactory<ReEnterOnlineRoomCommand>()},
        {"ReEnterVfRoomCommand", commandFactory<ReEnterVfRoomCommand>()},
        {"OnlineRoomCloseAtLeaveOneCommand", commandFactory<OnlineRoomCloseAtLeaveOneCommand>()},
        {"CloseAllDialogAndReturnToLobby", commandFactory<CloseAllDialogAndReturnToLobby>()},
        {"CreateVsFriendRoomCommand", commandFactory<CreateVsFriendRoomCommand>()},
        {"JoinVsFriendRoomCommand", commandFactory<JoinVsFriendRoomCommand>()},
        {"StartGameJoinVsFriendRoomCommand", commandFactory<StartGameJoinVsFriendRoomCommand>()},
        {"QuitVsFriendRoomCommand", commandFactory<QuitVsFriendRoomCommand>()},
        {"KeepAmfAliveCommand", commandFactory<KeepAmfAliveCommand>()},
        {"BeginShopBuyCommand", commandFactory<BeginShopBuyCommand>()},
        {"ShopBuyCommand", commandFactory<ShopBuyCommand>()},
        {"StartWatchGameReviewCommand", reviewCommand(static_cast<StartWatchGameReviewCommand*>(nullptr))},
        {"StartShareGameReviewCommand", reviewCommand(static_cast<StartShareGameReviewCommand*>(nullptr))},
        {"StartDelTrickByIdCommand", commandFactory<StartDelTrickByIdCommand>()},
        {"UpdateCueVelocityCommand", aimCommand(static_cast<UpdateCueVelocityCommand*>(nullptr))},
        {"UpdateCuePowerCommand", aimCommand(static_cast<UpdateCuePowerCommand*>(nullptr))},
        {"UpdateGuidePointCommand", aimCommand(static_cast<UpdateGuidePointCommand*>(nullptr))},
        {"UpdateGuidePositionCommand", aimCommand(static_cast<UpdateGuidePositionCommand*>(nullptr))},
        {"StartEditTrickCommand", TrickEditWiring::startEditTrick()},
        {"DupliInGameTrickCommand", TrickEditWiring::dupliInGameTrick()},
        {"StartTrickshotCommand", trickCommand(static_cast<StartTrickshotCommand*>(nullptr))},
        {"StartTrickshotTestCommand", trickCommand(static_cast<StartTrickshotTestCommand*>(nullptr))},
        {"QuitTrickshotPlayCommand", trickCommand(static_cast<QuitTrickshotPlayCommand*>(nullptr))},
        {"GiveUpTrickGameCommand", trickCommand(static_cast<GiveUpTrickGameCommand*>(nullptr))},
        {"PostUseAimInTrickGameCommand", trickCommand(static_cast<PostUseAimInTrickGameCommand*>(nullptr))},
        {"GetTrickshotBallStrCommand", trickCommand(static_cast<GetTrickshotBallStrCommand*>(nullptr))},
        {"BeginWatchReviewCommand", trickCommand(static_cast<BeginWatchReviewCommand*>(nullptr))},
        {"WatchReviewCommand", trickCommand(static_cast<WatchReviewCommand*>(nullptr))},
        {"StartTrickshotWathcReviewCommand",
         trickCommand(static_cast<StartTrickshotWathcReviewCommand*>(nullptr))},
    };
    // Walks the ordered table and not the map, so that both the registrations and the trace lines
    // follow the order of pairs().
    for (const auto& [name, cls] : pairs()) {
        auto it = built.find(cls);
        f->registerCommand(
            name, it != built.end() ? it->second : NotYetAvailableCommand::factory(cls, _ctx->notYet));
        _ctx->trace.command(name, cls);
    }
    // The computer's online messages stop when its turn ends.
    if (!f->hasMediator(RobotSendGuardMediator::NAME))
        f->registerMediator(std::make_shared<RobotSendGuardMediator>());
    // Runs after the loop and the guard mediator, so the commands are already registered on the
    // facade when the hooks are installed.
    GameStartUtils::installHooks(*f);
    // The factories for this command and the clipboard one pass no arguments, so their services
    // are set on the class instead and serve every instance made later. Both calls belong to this
    // method, so that a notification sent after it returns finds them ready.
    BigErrorCommand::setup(PlayerWiring::bigErrorServices());
    // Hands over the context's clipboard together with the function that shows tips at the top of
    // the screen.
    CopyTextToClipboardCommand::setup(_ctx->clipboard, PlayerWiring::showTopTips);
}

}  // namespace billiard
