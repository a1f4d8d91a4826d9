#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "billiard/view/Gpu2DMain.h"
#include "billiard/view/ISceneMediator.h"
#include "billiard/view/PcFpsCheck.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/TopTips.h"
#include "common/event/EventDispatcher.h"
#include "platform/ui/PopUpManager.h"

namespace billiard {

// Owns the main 2D layer: the eight fixed layers, scene switching by name, the one table
// mediator, the open-dialog registry and the top notice.
class MainMediator : public platform::mvc::Mediator, public std::enable_shared_from_this<MainMediator> {
  public:
    static constexpr const char* NAME = "MainMediator";
    static constexpr const char* LOADING = "LOADING";
    static constexpr const char* LOBBY = "LOBBY";
    static constexpr const char* GAMEMAIN_NORMAL = "GAMEMAIN_NORMAL";
    static constexpr const char* GAMEMAIN_TIME = "GAMEMAIN_TIME";
    static constexpr const char* GAMEMAIN_WATCH_REVIEW = "GAMEMAIN_WATCH_REVIEW";
    static constexpr const char* GAMEMAIN_TRICKSHOT_EDIT = "GAMEMAIN_TRICKSHOT_EDIT";
    static constexpr const char* GAMEMAIN_TRICKSHOT_PLAY = "GAMEMAIN_TRICKSHOT_PLAY";

    // Makers of the scene mediators and of the table mediator, filled by the subsystems that
    // build them; a scene without a maker cannot be entered.
    using SceneFactory = std::function<std::shared_ptr<ISceneMediator>()>;
    static std::map<std::string, SceneFactory>& sceneFactories();
    static std::function<std::shared_ptr<platform::mvc::Mediator>()> tableMediatorFactory;
    // Opens an address in the system browser or store (the platform wires it).
    static std::function<void(const std::string&)> urlOpener;
    // The runtime's own display root above the whole GPU stage (web views go there).
    static platform::DisplayContainer* nativeStage;
    // Horizontal start offset of the time, review and trick scenes.
    static std::function<float()> xStartSource;

    // Creates the layers, the pop-up manager, the top notice, the table and scene mediators;
    // becomes the static mediator.
    explicit MainMediator(std::shared_ptr<Gpu2DMain> root);
    ~MainMediator() override;

    static const std::string& currScene();
    static bool inGameScene();
    static bool inTrickScene();
    static bool inLoadingScene();
    // The scene was made and can be entered.
    bool hasScene(const std::string& name) const { return _scenes.count(name) > 0; }
    static MainMediator* mediator();

    const std::shared_ptr<platform::mvc::Mediator>& tableMediator() const { return _tableMediator; }
    bool isShowDialog() const { return _popUpWindowsCount > 0; }
    int dialogCount() const { return _popUpWindowsCount; }
    bool isDialogOpen(const std::string& name) const { return _mapPopWindowNames.count(name) > 0; }
    // The names of the open dialogs, in name order.
    std::string openDialogNames() const {
        std::string names;
        for (const auto& [name, dialog] : _mapPopWindowNames) names += (names.empty() ? "" : ", ") + name;
        return names;
    }
    const std::shared_ptr<Gpu2DMain>& view() const { return _root; }
    platform::PopUpManager& popUps() { return _popUps; }
    TopTips& topTips() { return *_topTips; }
    platform::DisplayContainer* layer(const std::string& name) const;
    static const std::vector<std::string>& layerNames();
    // The PC edition's frame-rate check, run after every scene switch and on "THROTTLE_CHANGE".
    PcFpsCheck& fpsCheck() { return *_fpsCheck; }

    void showLoginBg();
    void clearLoginBg();
    bool hasLoginBg() const { return _loginBg != nullptr; }

    // Whether an address may be opened: http(s) and the stores' own schemes only.
    static bool isOpenableUrl(const std::string& url);

    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;
    void onRegister() override;
    void onRemove() override;

  private:
    // Every main mediator starts in the loading scene.
    std::string _currScene = LOADING;
    void changeScene(const std::string& name);
    void showDialog(const AbstractDialogMediatorPtr& d);
    void unShowDialog(const AbstractDialogMediatorPtr& d);
    void unShowAllDialog();
    platform::mvc::Facade& facade();

    std::shared_ptr<Gpu2DMain> _root;
    std::map<std::string, platform::DisplayContainerPtr> _layers;
    platform::PopUpManager _popUps;
    std::shared_ptr<TopTips> _topTips;
    std::shared_ptr<platform::mvc::Mediator> _tableMediator;
    std::map<std::string, std::shared_ptr<ISceneMediator>> _scenes;
    platform::DisplayObjectPtr _loginBg;
    std::map<std::string, AbstractDialogMediatorPtr> _mapPopWindowNames;
    int _popUpWindowsCount = 0;
    common::EventDispatcher::ListenerId _collisionListener = 0;
    std::unique_ptr<PcFpsCheck> _fpsCheck;
};

}  // namespace billiard
