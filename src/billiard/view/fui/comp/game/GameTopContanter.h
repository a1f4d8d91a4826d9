#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/game/IGameTopContanter.h"
#include "common/math/Vector2D.h"
#include "platform/core/Timers.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Touch.h"
#include "platform/draw/BitmapData.h"
#include "platform/tween/Juggler.h"

namespace platform {
class MainLoop;
class Stage;
}  // namespace platform

namespace billiard {

class AbstractGameDataProxy;
class HandComp;
class MicroVelo;
class PcMouseAndKeys;
class TableMediator;
class TableTipsComp;

// The top layer of a game scene, over the table picture and the 3D balls: it turns touches (and
// on the PC edition the mouse and keys) into the aim point, power and spin of the shot the table
// mediator aims, and commits it. It also holds the two cue sticks, the ball-in-hand marker, the
// fine-turn arrows, the table messages and the trick editor's containers.
//
// Its own units are table units x ScreenUtils::tableScale, with x and y along the table's (the
// scene's game container flips and turns it); global positions are stage pixels, y down. The
// controls never touch the physics: they send the shot's notifications or call the table.
class GameTopContanter : public platform::Sprite, public IGameTopContanter {
  public:
    static constexpr double _ORIGION_VAL_VELO_MICRT = 0.003;
    static constexpr double _PAD_HELP_CIRCLE_INNER_RADIUS = 25;
    static constexpr double _PAD_HELP_CIRCLE_OUTTER_RADIUS = 60;
    static constexpr double _PHONE_HELP_CIRCLE_INNER_RADIUS = 30;
    static constexpr double _PHONE_HELP_CIRCLE_OUTTER_RADIUS = 70;
    static constexpr double _SPIN_SCALE = 10;
    static constexpr double CTR_KEY_SCALE = 3;
    static constexpr std::int64_t _TABLE_TIPS_MIN_BETWEEN = 2600;
    static constexpr int _SECOND_TYPE_POW = 1;
    static constexpr int _SECOND_TYPE_SPIN = 2;
    static constexpr int _SECOND_TYPE_VELO = 3;
    static constexpr std::int64_t TAP_MS = 200;
    static constexpr std::int64_t RING_DELAY_MS = 200;
    static constexpr std::int64_t BAR_HIDE_DELAY_MS = 200;
    // The spin selector's full radius in its own units.
    static constexpr double SPIN_UNITS = 38;
    // The table picture's design size in table units, when the caller gives none.
    static constexpr float TABLE_PICTURE_W = 748;
    static constexpr float TABLE_PICTURE_H = 438;

    // Radians of fine turn per layer unit: 0.003 / tableScale. The cue control bars use it too.
    static double VAL_VELO_MICRT();

    // Everything the layer reaches outside itself; an empty member takes the game's own.
    struct Env {
        // Clock, timers and frames; none: MainLoop::instance().
        platform::MainLoop* loop = nullptr;
        // Sends a notification; none: the game facade.
        std::function<void(const std::string& name, std::any body)> send;
        // The table mediator whose shot is aimed; none: the facade's "TableMediator".
        std::function<TableMediator*()> table;
        // The current game; none: AbstractGameDataProxy::proxy().
        std::function<AbstractGameDataProxy*()> game;
        // Touch control in use (ConfigProxy.usetUseMobileCtr) and ring mode chosen
        // (PlayerProxy.ctrUserRing); none: the proxies, else touch control on the mobile
        // editions and direct mode.
        std::function<bool()> useMobileCtr;
        std::function<bool()> ctrUserRing;
        // The PC edition: the keys are bound in every control mode; none: CC::IS_PC_VER().
        std::function<bool()> isPcVer;
        // The stage whose key events the PC keys listen to (the main 2D list's); none: the stage
        // this layer is on when the controls are bound.
        std::function<platform::Stage*()> keyStage;
        // The two cue sticks, shown in the cue layer when they are display objects; none:
        // sticks that draw nothing.
        std::shared_ptr<ICuesView> cues;
        // The table picture's size in screen pixels; 0: its design size x tableScale.
        float tableWidth = 0, tableHeight = 0;
        // The finger ring's picture for the outer and inner radius (whole pixels); none: drawn
        // here, white at half opacity between the radii.
        std::function<platform::BitmapData(int outter, int inner)> ringPicture;
        // The trick editor's move pad, made by initTrickEditMoveSpr; none: no pad.
        std::function<platform::DisplayObjectPtr()> makeTrickMoveBallComp;
        // Error lines; none: the model's log.
        std::function<void(const std::string&)> logError;
    };

    GameTopContanter();
    explicit GameTopContanter(Env env);
    ~GameTopContanter() override;
    GameTopContanter(const GameTopContanter&) = delete;
    GameTopContanter& operator=(const GameTopContanter&) = delete;

    // IGameTopContanter.
    void addEvts() override;
    void removeEvts() override;
    void showHand(bool isSelf) override;
    void unShowHand() override;
    void addHandEvt() override;
    void removeHandEvt() override;
    void updateHandCompPosition() override;
    void setGuideBallHandSpPosition(double x, double y) override;
    void setVeloMicroVisible(bool val, bool imm = false) override;
    void showVeloMicro() override;
    void hideVeloMicro() override;
    void setVeloMicroPosition() override;
    void setVeloMicroAngle() override;
    void showTableTips(const std::string& tips) override;
    ICuesView& cueView() override { return *_cues; }

    // The cue control bars report the id of the touch that holds their power slot, -1 when it
    // ends. While it is set, touches that reach the table go to processCueCtrBarSecondTouch.
    void setCueCtrBarFirstTouchId(int value);
    int cueCtrBarFirstTouchId() const { return _cueCtrBarFirstTouchId; }
    // The finger beside a held bar: spin in the upper half of the screen, fine turn in the lower;
    // it never shoots. The table handlers route to it; a bar may also hand it a touch event.
    void processCueCtrBarSecondTouch(const platform::TouchEvent& e);

    // The button flag: a gesture holds the table.
    bool mouseButtonDown() const { return _mouseButtonDown; }
    bool bound() const { return _bound; }
    bool ringMode() const { return _mode == Mode::Ring; }
    bool mouseMode() const { return _mode == Mode::Mouse; }
    const std::shared_ptr<platform::Sprite>& touchLayer() const { return _touchLayer; }
    const std::shared_ptr<platform::Quad>& touchRect() const { return _touchRect; }
    const std::shared_ptr<platform::Sprite>& cueLayer() const { return _cueLayer; }
    const std::shared_ptr<platform::Image>& ringAim() const { return _ringAim; }
    const std::shared_ptr<HandComp>& handComp() const { return _handComp; }
    const std::shared_ptr<MicroVelo>& microVelo() const { return _microVelo; }
    const std::shared_ptr<TableTipsComp>& tableTips() const { return _tableTips; }
    double ringInner() const { return _ringInner; }
    double ringOutter() const { return _ringOutter; }

    // Trick editor.
    void initTrickEditMoveSpr();
    void showTrickEditMoveSpr();
    void hideTrickEditMoveSpr();
    void addTrickVrBall(const platform::DisplayObjectPtr& vrBall);
    const std::shared_ptr<platform::Sprite>& trickEditCont() const { return _trickEditCont; }
    const platform::DisplayObjectPtr& trickMoveBallComp() const { return _trickMoveBallComp; }

  private:
    friend class PcMouseAndKeys;
    enum class Mode { None, Ring, Direct, Mouse };

    // Outside world.
    platform::MainLoop& loop() const;
    std::int64_t nowMs() const;
    platform::TimerService& timers() const;
    void send(const std::string& name, std::any body = {});
    TableMediator* table() const;
    AbstractGameDataProxy* game() const;
    void addOperVal(int index);
    int maxPow() const;
    void logError(const std::string& line) const;
    double tableScale() const;

    // Touch routing.
    void onTableTouch(platform::TouchEvent& e);
    void onCueTouch(platform::TouchEvent& e);
    void route(platform::TouchEvent& e, const platform::DisplayObject* on, bool cueHandler);
    bool acceptable(const platform::Touch& t) const;
    common::Vector2D layerPoint(const platform::Touch& t) const;
    void startRingGesture(const platform::Touch& t);
    void startDirectGesture(const platform::Touch& t, bool isCueTouch);
    void gestureTouch(const platform::Touch& t, bool direct);
    void ringMove(const common::Vector2D& p);
    void ringRelease(const common::Vector2D& p);
    void directMove(const common::Vector2D& p);
    void endVelo(const common::Vector2D& p);
    void secondFingerBegan(const platform::Touch& t, bool direct);
    void secondFingerEnded(bool cancelled);
    // Ends the gesture without acting on it: a finger cancelled, or the last finger of a gesture
    // whose first finger had already lifted.
    void closeGesture();
    void dropPower();
    void sendSpinOffset(const common::Vector2D& offset);
    void aimAtLayerPoint(const common::Vector2D& p);
    // Turns the aim by `val` radians while the button flag is set.
    void setVeloMicro(double val);
    // Turns the aim by `val` radians.
    void turnAim(double val);
    void cancelRingTimer();
    void cancelBarHideTimer();
    void bindStick();
    void unbindStick();

    // Ball in hand.
    void onHandTouch(platform::TouchEvent& e);
    void finishHandDrag();

    Env _env;
    std::shared_ptr<ICuesView> _cues;
    std::shared_ptr<platform::Juggler> _juggler = std::make_shared<platform::Juggler>();
    std::unique_ptr<PcMouseAndKeys> _pc;

    std::shared_ptr<platform::Sprite> _ringLayer, _touchLayer, _cueLayer, _operLayer;
    std::shared_ptr<platform::Image> _ringAim;
    std::shared_ptr<platform::Quad> _touchRect;
    std::shared_ptr<platform::Sprite> _trickEditCont;
    platform::DisplayObjectPtr _trickMoveBallComp;
    std::shared_ptr<MicroVelo> _microVelo;
    std::shared_ptr<HandComp> _handComp;
    std::shared_ptr<TableTipsComp> _tableTips;
    double _ringInner = 0, _ringOutter = 0;
    float _tableWidth = 0, _tableHeight = 0;

    // Binding.
    bool _bound = false;
    Mode _mode = Mode::None;
    platform::DisplayObject::ListenerId _tableListener = 0;
    platform::DisplayObject::ListenerId _cueListener = 0;
    std::weak_ptr<platform::DisplayObject> _boundStick;
    platform::DisplayObject::ListenerId _handListener = 0;

    // Gesture state.
    int _firstToucdhId = -1;
    int _secondToucdhId = -1;
    int _secondType = 0;
    int _cueCtrBarFirstTouchId = -1;
    int _cueCtrBarSecondTouchId = -1;
    bool _mouseButtonDown = false;
    std::int64_t _directDownTime = 0;
    common::Vector2D _downPos;
    common::Vector2D _firstLastPos;  // the first finger's last accepted point (layer)
    common::Vector2D _secondPos;
    common::Vector2D _spinPoint;
    int _pow = 0;
    bool _isCueTouch = false;
    bool _secondDirect = false;  // the second finger follows the direct rules (power or spin)
    bool _firstLifted = false;   // the first finger is up while the second is still down
    bool _revX = false, _revY = false;
    platform::TimerId _delayShowRingAimRingStr = 0;
    platform::TimerId _directHideCtrDelayTimer = 0;

    // Ball-in-hand drag.
    int _handTouchId = -1;
    common::Vector2D _handGrab;
    bool _handMoved = false;

    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
