#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/view/fui/ArrowButton.h"
#include "billiard/view/fui/comp/game/ICueCtrBar.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Touch.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ToggleButton.h"

namespace billiard {

// What the mobile and the PC cue control bars share: the power drag and its release, the
// fine-turn strip, the ball list behind the two arrows, the ring/direct toggle and the cue
// picture in the power slot. A bar never touches the shot record: it sends the shot's
// notifications, which the table mediator handles.
//
// The drag's start and the strip's last position are kept apart, so using the strip during a
// held drag never moves the point the drag's power is measured from.
class AbstractCueCtrBar : public platform::LayoutGroup, public ICueCtrBar {
  public:
    using CueSprite = std::shared_ptr<platform::Sprite>;
    // Fine turn of the strip: radians per screen pixel (CueAim::updateCueVelo's zoom 1).
    static constexpr double STRIP_RAD_PER_PIXEL = 0.001;

    struct Env {
        // Where notifications go; none: the game's facade.
        std::function<void(const std::string& name, std::any body)> notify;
        // Counts a control operation of the running game; none: the current game's counter.
        std::function<void(int index)> addOperVal;
        // Tells the table's input layer which touch holds a power slot (-1: none); none: the
        // table mediator's input layer (GameTopContanter::setCueCtrBarFirstTouchId).
        std::function<void(int touchId)> setCueCtrBarFirstTouchId;
        // Cue pictures: a new sprite for a cue id, and its release; none: the packaged pictures
        // (CueSiteComp::packagedCueSprite).
        std::function<CueSprite(const std::string& pId)> getCueSprite;
        std::function<void(const CueSprite&)> releaseCueSprite;
        // Turns the aim by diff x 0.001 rad (CueAim::updateCueVelo); none: that function.
        std::function<void(double diff)> updateCueVelo;
        // The stored ring/direct choice; none: PlayerProxy.
        std::function<bool()> ctrUserRing;
        std::function<void(bool)> setCtrUserRing;
        // The PC edition's stored touch-controls choice; none: ConfigProxy.
        std::function<bool()> usetUseMobileCtr;
        std::function<void(bool)> setUsetUseMobileCtr;
        // Dialog openers; none: DialogUtils.
        std::function<void()> showCueAngleDialog;
        std::function<void()> showCueoiceDialog;
    };

    ~AbstractCueCtrBar() override;

    // ICueCtrBar
    void setMaxPow(double value) override { _maxPow = value; }
    platform::ToggleButton* changeCtrModeBt() const override { return _modeBt.get(); }
    platform::LayoutGroup& barView() override { return *this; }
    void setCueType(const std::string& pId) override;

    // State, for the scene and tests.
    bool enabled() const { return _enabled; }
    int power() const { return _power; }
    double maxPow() const { return _maxPow; }
    int dragTouchId() const { return _dragId; }
    bool pressed() const { return _pressed; }
    const std::vector<BallPtr>& ballList() const { return _ballList; }
    int ballIndex() const { return _ballIndex; }
    const std::string& cueType() const { return _cueType; }
    const CueSprite& cueSprite() const { return _cueSpr; }

    // The controls.
    ArrowButton& leftArrow() const { return *_leftBt; }
    ArrowButton& rightArrow() const { return *_rightBt; }
    platform::DisplayObject& veloStrip() const { return *_strip; }
    platform::DisplayContainer& powSlot() const { return *_slot; }
    platform::DisplayContainer& cueHolder() const { return *_holder; }

  protected:
    explicit AbstractCueCtrBar(Env env);

    // What the editions differ in.
    virtual bool listsBlackOnOpenTable() const = 0;
    virtual void onBallAimed(int number) { (void)number; }
    // Where a power p puts the cue picture in the slot (the slot's own units).
    virtual void placeCue(int power) = 0;

    // The arrows, the toggle, the strip, the slot and the holder are made by the editions.
    std::shared_ptr<ArrowButton> _leftBt, _rightBt;
    std::shared_ptr<platform::ToggleButton> _modeBt;
    std::shared_ptr<platform::DisplayObject> _strip;
    std::shared_ptr<platform::DisplayContainer> _slot, _holder;

    // Power of a drag whose touch stands `travel` screen pixels past the start: 0 at or before
    // the start, else travel / s capped at the limit and cut to an integer.
    int powerFor(double travel) const;
    // A move of the drag's touch: the power follows, the cue picture moves and the power is sent.
    void dragTo(double travel);
    // The end of the drag's touch; a release with power shoots, a cancelled end never does.
    void endDrag(bool cancelled);
    void startDrag(int touchId, double at);
    // The strip's touch: it began, moved to, or ended at a screen coordinate.
    bool stripBegan(int touchId, double at);
    bool stripMoved(int touchId, double at);
    bool stripEnded(int touchId);
    // An arrow press: step +1 (right) or -1 (left) through the ball list.
    void turnToBall(int step);
    // Builds the ball list of the turn (no-op when it holds balls).
    void buildBallList();
    // The common parts of addEvts and removeEvts: the arrows' listeners, the toggle set from the
    // stored choice; and on disabling the turn's state forgotten, the cue back to the start.
    void enableCommon();
    void disableCommon();
    // The toggle was tapped: the choice is stored.
    virtual void onModeToggled();

    void send(const std::string& name, std::any body = {});
    void count(int index);
    void reportFirstTouch(int touchId);
    bool ringChoice();
    // A touch the bar may use: finite, and within the stage when the bar is on one.
    bool usable(const platform::Touch& t);

    Env _env;
    double _s = 1;  // the 2D scale factor
    bool _enabled = false;
    int _power = 0;
    double _maxPow = 100;
    int _dragId = -1;
    bool _pressed = false;
    double _dragStart = 0;
    int _stripId = -1;
    double _stripLast = 0;
    std::vector<BallPtr> _ballList;
    int _ballIndex = -1;
    std::string _cueType;
    CueSprite _cueSpr;
    // Listeners that live from addEvts to removeEvts.
    std::vector<std::pair<platform::DisplayObject*, platform::DisplayObject::ListenerId>> _turnListeners;
    void listenForTurn(platform::DisplayObject& target, const std::string& type,
                       platform::DisplayObject::Listener fn);
};

}  // namespace billiard
