#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/game/DialogGameOverVo.h"
#include "billiard/view/ISceneMediator.h"
#include "common/math/Vector2D.h"
#include "platform/display/DisplayObject.h"
#include "platform/gfx/PixelImage.h"
#include "platform/tween/Juggler.h"

namespace billiard {

class AbstractGameDataProxy;
class AbstractUiGame;
class ICueCtrBar;
class TableMediator;

// Base of every game scene's mediator (the normal match, the time mode, trick play and editing,
// review replays). It works the shared widgets of its view: the cue control bars, the spin
// selector and the power gauge, the aim-tool buttons, the option buttons and the return button
// of the game-over table view. It hears the shared names below and its subclass's own; a
// subclass handles a notification after the base.
class AbstractGameMainMediator : public ISceneMediator {
  public:
    static constexpr double CUE_CTR_FADE_SEC = 0.8;
    // Hidden cue controls stay faintly visible on the PC edition.
    static constexpr float CUE_CTR_HIDDEN_ALPHA_PC = 0.8f;

    // The 41 shared names, in order.
    static const std::vector<std::string>& sharedNotes();

    // What the scene reaches outside its view; an empty member takes the game's own.
    struct Services {
        std::function<AbstractGameDataProxy*()> game;
        std::function<TableMediator*()> table;
        std::function<void(const std::string& name, std::any body)> send;
        // The stored settings: mute (ConfigProxy), ring control chosen (PlayerProxy).
        std::function<bool()> mute;
        std::function<void()> changeMute;
        std::function<bool()> ctrUserRing;
        // The PC edition; none: CC::IS_PC_VER().
        std::function<bool()> isPcVer;
        // A dialog is open (MainMediator).
        std::function<bool()> isShowDialog;
        // Room-type tests of the room catalogue.
        std::function<bool(const std::string& roomType)> isTrickRoom;
        std::function<bool(const std::string& roomType)> isLocalMulitRoom;
        // The back buffer of the next frame, before it is presented, cut to the usable screen.
        std::function<void(std::function<void(std::shared_ptr<platform::PixelImage>)> done)> readBackBuffer;
        // Dialog openers (DialogUtils).
        std::function<void(std::shared_ptr<platform::PixelImage>)> showFeedbackDialog;
        std::function<void(const DialogGameOverVo&)> showGameOverDialog;
        std::function<void()> showHelpDialog;
        std::function<void(bool ownStrokeRunning)> showCueoiceDialog;
        // The give-up confirmation with its text.
        std::function<void(const std::string& text)> showGiveUpDialog;
        // The cue controls' fade; none: the 2D animation clock.
        platform::Juggler* juggler = nullptr;
        std::function<void(const std::string&)> logError;
    };

    // The names are the subclass's own interests, heard after the shared ones.
    AbstractGameMainMediator(std::string name, std::shared_ptr<AbstractUiGame> view,
                             std::vector<std::string> addNotes, Services services);
    ~AbstractGameMainMediator() override;

    // ISceneMediator.
    void ready() override;
    void clear() override;
    platform::DisplayContainerPtr view() const override;
    bool isGameScene() const override { return true; }

    std::vector<std::string> listNotificationInterests() const override { return _listNotes; }
    void handleNotification(const platform::mvc::Notification& note) override;

    AbstractUiGame& abstractUiGame() const { return *_abstractUiGame; }
    // Shown: opaque and touchable; hidden: 0.8 on the PC edition, 0 elsewhere, and no touches.
    // A fade takes 0.8 s; the controls stop taking touches at the end of a hiding fade.
    void showCueCtrView(bool show, bool immediate = false);
    void setChangeCueBtVisible(bool visible);
    void addEvtGameLayerTouchBegin(std::function<void()> fn) { (void)fn; }
    void removeEvtGameLayerTouchBegin(std::function<void()> fn) { (void)fn; }

    const std::optional<common::Vector2D>& rememberedSpinPoint() const { return _spinPoint; }
    const std::optional<DialogGameOverVo>& gameOverRecord() const { return _gameOverVo; }

  protected:
    void setAimToolsEnable(bool enable);
    void setAimToolsVisible(bool visible);
    // The exit button and the back key.
    virtual void onExitBtClick();

    AbstractGameDataProxy* game() const;
    TableMediator* table() const;
    void send(const std::string& name, std::any body = {});
    bool isPcVer() const;
    void logError(const std::string& line) const;

    Services _svc;
    std::shared_ptr<AbstractUiGame> _abstractUiGame;

  private:
    void bindView();
    void onAngleUpdated();
    void showTableAtGameOverDialog();
    void onReturnBtClick();
    void clearTableAtGameOverDialog();
    void onMuteBtClick();
    void onFeedBackBtClick();
    void onHelpBtClick();
    void onCueChoiceBtClick();
    void onAddHitBallEvent();
    void onRemoveHitBallEvent();
    void onBackKey(const platform::mvc::Notification& note);
    void forEachCueBar(const std::function<void(ICueCtrBar&)>& fn) const;
    platform::Juggler& juggler() const;

    std::vector<std::string> _listNotes;
    std::optional<common::Vector2D> _spinPoint;
    std::optional<DialogGameOverVo> _gameOverVo;
    platform::TweenPtr _cueCtrFade;
    std::vector<std::pair<platform::DisplayObject*, platform::DisplayObject::ListenerId>> _listeners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
