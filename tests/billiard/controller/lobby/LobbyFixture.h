#pragma once

#include <any>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../view/dialog/DialogEnv.h"
#include "RecordingSocketProxy.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/NoteRecorder.h"
#include "billiard/controller/game/ShellMatchServices.h"
#include "billiard/controller/game/start/GameStartUtils.h"
#include "billiard/controller/init/ConfigWiring.h"
#include "billiard/controller/init/ShellStartServices.h"
#include "billiard/controller/init/StartupContext.h"
#include "billiard/controller/lobby/CloseAllDialogAndReturnToLobby.h"
#include "billiard/controller/lobby/EnterGameByTypeCommand.h"
#include "billiard/controller/lobby/EnterOnlineRoomCommand.h"
#include "billiard/controller/lobby/EnterOnlineRoomFaultCommand.h"
#include "billiard/controller/lobby/EnterOnlineRoomTimeOutCommand.h"
#include "billiard/controller/lobby/LobbyAnswers.h"
#include "billiard/controller/lobby/OnlineRoomCloseAtLeaveOneCommand.h"
#include "billiard/controller/lobby/ReEnterOnlineRoomCommand.h"
#include "billiard/controller/lobby/ReEnterVfRoomCommand.h"
#include "billiard/controller/lobby/StartOnlineGameCommand.h"
#include "billiard/controller/vsfriend/CreateVsFriendRoomCommand.h"
#include "billiard/controller/vsfriend/JoinVsFriendRoomCommand.h"
#include "billiard/controller/vsfriend/QuitVsFriendRoomCommand.h"
#include "billiard/controller/vsfriend/StartGameJoinVsFriendRoomCommand.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/game/time/TimeModeConfigProxy.h"
#include "billiard/model/game/time/TimeModeGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/ISceneMediator.h"
#include "billiard/view/fui/AbstractDialogUi.h"

namespace billiard::testing {

// The version is read through a lambda at call time, not copied here: SetUp hands these values to
// the client before it sets the version string, and a call made later still carries the new one.
inline RemotingClient::ClientValues versionOnly() {
    RemotingClient::ClientValues v;
    v.clientVersion = [] { return CC::clientFullVerStr(); };
    return v;
}

// A scene of the scene manager that only counts its entries.
class FakeScene : public ISceneMediator {
  public:
    FakeScene(std::string name, bool game) : ISceneMediator(std::move(name)), _game(game) {}
    void ready() override { ++readies; }
    void clear() override {}
    platform::DisplayContainerPtr view() const override { return nullptr; }
    bool isGameScene() const override { return _game; }
    int readies = 0;

  private:
    bool _game;
};

// A dialog that keeps what its opener handed it.
class RecordingDialog : public AbstractDialogMediator {
  public:
    // The constructor is private, so an instance can only come from here, with setUp already run
    // on it and a shared pointer owning it.
    static std::shared_ptr<RecordingDialog> make(const std::string& name) {
        std::shared_ptr<RecordingDialog> d(new RecordingDialog(name));
        d->setUp();
        return d;
    }
    // The opener's arguments, replaced as a whole by the setData hook at each opening; the entry
    // request is expected at index 0.
    std::vector<std::any> data;
    int shows = 0;
    void show() override {
        // Counts calls, so showing a dialog that is already open adds one too.
        ++shows;
        AbstractDialogMediator::show();
    }

  private:
    explicit RecordingDialog(const std::string& n) : AbstractDialogMediator(n, "", "") {
        // Set in the constructor, so the dialog has a view before make calls setUp.
        _dialogSpr = std::make_shared<AbstractDialogUi>();
    }
};

// The lobby's world on a virtual clock: the scene manager with stand-in scenes, the shipped
// configuration read by the real configuration model into the room catalogue and the other
// models, the player on in-memory stores, the scripted lobby server, the recording match
// connection, the room commands and stand-in dialogs under the names their openers use.
class LobbyFixture : public DialogEnv {
  protected:
    using F = VarevedGameFacade;
    // These serve as keys for the dialog hooks and must match the openers' spelling letter for
    // letter, odd spellings included. Tests also loop over the list to check that no other dialog
    // is open.
    static constexpr const char* DIALOGS[] = {"StartGameDialogMediator", "StartGameMultipleModeMedaitor",
                                              "ChoiceVsFriendModeDialogMediator", "StartGameTimeModeMediator",
                                              "StartGameVsFriendCreateMedaitor"};

    void SetUp() override {
        for (const char* n :
             {MainMediator::LOBBY, MainMediator::GAMEMAIN_NORMAL, MainMediator::GAMEMAIN_TIME}) {
            // Compares the text, not the pointers; the lobby alone is not a game scene.
            const bool game = std::string(n) != MainMediator::LOBBY;
            MainMediator::sceneFactories()[n] = [n, game]() -> std::shared_ptr<ISceneMediator> {
                return std::make_shared<FakeScene>(std::string("Scene_") + n, game);
            };
        }
        // Commands first, as start-up registers them: a notification runs its command before the
        // mediators that hear it.
        registerCommands();
        DialogEnv::SetUp();
        CC::setIsPcVer(false);
        RemotingClient::destroy();
        // The client gets the scripted transport and the loop's timers, so its calls reach no
        // network and its timeouts follow the virtual clock.
        RemotingClient::create("http://lobby/amf", "https://lobby/amf", server, loop->timers())
            .setClientValues(versionOnly());
        CC::setClientVerStr("ver1");

        // The proxies are registered before the configuration is read further down, since
        // initConfig needs the models in place to receive what it reads.
        config = std::make_shared<ConfigProxy>();
        facade().registerProxy(config);
        rooms = std::make_shared<RoomsConfigProxy>(ConfigWiring::roomsEnv());
        facade().registerProxy(rooms);
        socket = std::make_shared<RecordingSocketProxy>(loop->timers());
        facade().registerProxy(socket);
        player = std::make_shared<PlayerProxy>(store, playerEnv());
        facade().registerProxy(player);
        player->initLocalSelf();
        player->initLocalComputer();
        normal = std::make_shared<NormalGameDataProxy>();
        facade().registerProxy(normal);
        timeConfig = std::make_shared<TimeModeConfigProxy>();
        facade().registerProxy(timeConfig);
        // Takes a plain pointer, so timeConfig has to exist first and outlive this model; the
        // order of the members below sees to that for the fixture's own references.
        timeGame = std::make_shared<TimeModeGameDataProxy>(timeConfig.get());
        facade().registerProxy(timeGame);
        for (auto p : std::vector<std::shared_ptr<platform::mvc::Proxy>>{
                 std::make_shared<LocalGameRecordProxy>(), std::make_shared<AimToolsProxy>(),
                 std::make_shared<TableProxy>()})
            facade().registerProxy(p);

        // Connected before initConfig, because a model wired up afterwards would miss the values
        // handed out during the read.
        ConfigWiring::connect(*config);
        std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/config.xml");
        std::stringstream text;
        text << in.rdbuf();
        auto doc = std::make_shared<pugi::xml_document>();
        // A failed parse ends SetUp here and the test body is skipped, but TearDown still runs, so
        // it has to cope with a set-up that is half done.
        ASSERT_TRUE(ConfigProxy::parseConfigText(text.str(), "config", *doc));
        config->setConfigXML(doc);
        config->initConfig();

        // The services are handed over as plain pointers to fixture members; TearDown replaces
        // them with null before those members are destroyed.
        MatchServices::install(&match);
        StartServices::install(&start);
        send(F::CHANGE_SCENE, std::string(MainMediator::LOBBY));
        for (const char* d : DIALOGS) wireDialog(d);
        // The recorder joins last, so the notes sent while the world is built, such as the change
        // to the lobby scene, are not in its log.
        listen();
    }

    void TearDown() override {
        // Game data is cleared first, while the services and the proxies are still in place.
        AbstractGameDataProxy::clearGameData();
        StartServices::install(nullptr);
        MatchServices::install(nullptr);
        RemotingClient::destroy();
        // The version and the minimum coins are static and would otherwise carry over into the
        // next test.
        CC::setClientVerStr("");
        CC::setMIN_COIN(0);
        DialogEnv::TearDown();
    }

    void registerCommands() {
        auto& f = facade();
        f.registerCommand<EnterGameByTypeCommand>(F::ENTER_GAME_BY_TYPE);
        f.registerCommand<EnterOnlineRoomCommand>(F::ENTER_ONLINE_ROOM);
        f.registerCommand<EnterOnlineRoomFaultCommand>(F::ENTER_ONLINE_ROOM_FAULT);
        f.registerCommand<StartOnlineGameCommand>(F::START_ONLINE_GAME);
        f.registerCommand<EnterOnlineRoomTimeOutCommand>(F::ENTER_ONLINE_ROOM_TIME_OUT);
        f.registerCommand<ReEnterOnlineRoomCommand>(F::RE_ENTER_ONLINE_ROOM);
        f.registerCommand<ReEnterVfRoomCommand>(F::RE_ENTER_VF_ROOM);
        f.registerCommand<OnlineRoomCloseAtLeaveOneCommand>(F::ONLINE_ROOM_CLOSE_AT_LEAVE_ONE);
        f.registerCommand<CloseAllDialogAndReturnToLobby>(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        f.registerCommand<CreateVsFriendRoomCommand>(F::CREATE_VS_FRIEND_ROOM);
        f.registerCommand<JoinVsFriendRoomCommand>(F::JOIN_VS_FRIEND_ROOM);
        f.registerCommand<StartGameJoinVsFriendRoomCommand>(F::START_GAME_JOIN_VS_FRIEND_ROOM);
        f.registerCommand<QuitVsFriendRoomCommand>(F::QUIT_VS_FRIEND_ROOM);
        GameStartUtils::installHooks(f);
    }

    // Puts a recording dialog behind the name an opener uses. The hooks capture the fixture and
    // look the dialog up by class name at each call, so opener and test see the same object.
    void wireDialog(const std::string& cls) {
        DialogUtils::DialogHook h;
        h.instance = [this, cls]() -> std::shared_ptr<AbstractDialogMediator> {
            // A reference into the map: filling the empty slot stores the dialog for later
            // openings, which then reuse it.
            auto& slot = dialogs[cls];
            if (!slot) slot = RecordingDialog::make(cls);
            return slot;
        };
        // Yields null until the dialog has been opened once. The lookup may leave an empty entry
        // behind, which the instance hook still fills.
        h.existing = [this, cls]() -> std::shared_ptr<AbstractDialogMediator> { return dialogs[cls]; };
        // The cast relies on the instance hook having made the mediator as a RecordingDialog.
        h.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& a) {
            static_cast<RecordingDialog&>(d).data = a;
        };
        DialogUtils::wire(cls, h);
    }

    void listen() {
        std::vector<std::string> names;
        // Two identifiers may share one notification value; each value is listed once, so the
        // recorder does not declare the same interest twice.
        for (const auto& [id, value] : F::allNotifications())
            if (std::find(names.begin(), names.end(), value) == names.end()) names.push_back(value);
        recorder = std::make_shared<NoteRecorder>(names);
        facade().registerMediator(recorder);
    }

    // Gives the player model fixed, repeatable surroundings: a virtual millisecond clock, a
    // constant wall time and constant starting values for a local user. Two of the functions
    // capture the fixture, so the model must not call them after it is gone.
    PlayerEnv playerEnv() {
        PlayerEnv e;
        e.msClock = [this] { return clock->nowMs(); };
        e.wallClock = [] { return int64_t(1700000000000); };
        // Rises by a fixed step instead of being random: the first calls give about 0.501, 0.502
        // and 0.503.
        e.random = [this] { return rnd += 0.001; };
        e.timers = &loop->timers();
        // A text without an entry comes back as its own name.
        e.text = [](const std::string& n) { return S::getByName(n).value_or(n); };
        // The player's own notices are dropped here, so lastTips reports just those sent as
        // notifications.
        e.showTopTips = [](const std::string&) {};
        e.localUserId = [] { return std::string("2001"); };
        e.localUsername = [] { return std::string("Single Player"); };
        e.localGoldenCoin = [] { return 1000; };
        e.localDiamonds = [] { return 10; };
        e.localHeart = [] { return 5; };
        e.getLocalAimTools = [] { return std::vector<int32_t>{0, 0, 0}; };
        e.heartRecoverTime = [] { return 600000; };
        e.maxHeartByExp = [](int32_t) { return 5; };
        // Looks the catalogue up at call time and answers -1 when none is registered.
        e.betByRoomType = [](const std::string& room) {
            auto* r = RoomsConfigProxy::proxy();
            return r ? r->getBetByRoomType(room) : -1;
        };
        return e;
    }

    // ---- helpers
    void setPurse(int coins, int hearts, int diamonds = 10) {
        player->setSelfCoins(coins);
        player->setHeartDatas(hearts, std::nullopt);
        player->setDiamonds(diamonds);
        // Setting the values may send notes of its own. Clearing afterwards lets a test count from
        // zero, so call this before the action under test, never between the action and its
        // checks.
        recorder->clear();
    }
    void login(bool value = true) { config->setIsLogin(value); }
    RoomVoPtr room(const std::string& type) { return rooms->getRoomVoByRoomType(type); }
    std::shared_ptr<RecordingDialog> dialog(const std::string& cls) { return dialogs[cls]; }
    // A dialog that was never opened has no object and counts as not shown.
    bool dialogShown(const std::string& cls) { return dialogs[cls] && dialogs[cls]->isShow(); }
    // The request the dialog got last.
    const EnterGameVo* dialogRequest(const std::string& cls) {
        auto d = dialogs[cls];
        // Null when the dialog was never opened, got no arguments or got something else first. The
        // pointer leads into the dialog's data and goes stale when the next opening replaces it.
        return d && !d->data.empty() ? std::any_cast<EnterGameVo>(&d->data[0]) : nullptr;
    }
    std::vector<int> queuedTypes() {
        std::vector<int> out;
        for (const auto& r : player->storedSyncDatas()) out.push_back(r->dataType);
        return out;
    }
    // The remote calls of one method, in order (the sync queue posts its own beside them).
    std::vector<size_t> callsOf(const std::string& method) const {
        std::vector<size_t> out;
        // The results are positions among all calls on the server, so they can be passed straight
        // to server->call.
        for (size_t i = 0; i < server->count(); ++i)
            if (server->call(i).method == method) out.push_back(i);
        return out;
    }
    // Encodes the answer with the same converter the tests read back through. An empty address
    // also gives port 0, any other address port 9000.
    static RemoteValue roomAnswer(const std::string& addr, const std::string& code = "",
                                  const std::string& token = "tok") {
        ServerEnterGameVo vo;
        vo.serverAddr = addr;
        vo.serverPort = addr.empty() ? 0 : 9000;
        vo.entryCode = code;
        vo.token = token;
        vo.vfRequestId = "req1";
        return LobbyAnswers::toAmf(vo);
    }
    std::vector<std::string> namesSince(size_t from = 0) const {
        std::vector<std::string> out;
        const auto& e = recorder->entries();
        // A start at or past the end of the log gives an empty list.
        for (size_t i = from; i < e.size(); ++i) out.push_back(e[i].name);
        return out;
    }
    size_t countOf(const std::string& n) const { return recorder->count(n); }
    const TopTipsVo* lastTips() const { return recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS); }

    std::shared_ptr<ScriptedRemotingTransport> server = std::make_shared<ScriptedRemotingTransport>();
    std::shared_ptr<MemoryPlayerStore> store = std::make_shared<MemoryPlayerStore>();
    std::shared_ptr<ConfigProxy> config;
    std::shared_ptr<RoomsConfigProxy> rooms;
    std::shared_ptr<RecordingSocketProxy> socket;
    std::shared_ptr<PlayerProxy> player;
    std::shared_ptr<NormalGameDataProxy> normal;
    std::shared_ptr<TimeModeConfigProxy> timeConfig;
    std::shared_ptr<TimeModeGameDataProxy> timeGame;
    ShellMatchServices match;
    // Declared before the start services, which keep its address, so it is built before them and
    // destroyed after them.
    StartupContext ctx;
    ShellStartServices start{&ctx};
    // Keyed by class name; an empty pointer means the dialog was asked about but not opened.
    std::map<std::string, std::shared_ptr<RecordingDialog>> dialogs;
    std::shared_ptr<NoteRecorder> recorder;
    double rnd = 0.5;
};

}  // namespace billiard::testing
