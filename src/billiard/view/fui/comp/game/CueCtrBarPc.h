#pragma once

#include <memory>
#include <optional>

#include "billiard/view/fui/comp/game/AbstractCueCtrBar.h"
#include "common/math/Vector2D.h"
#include "platform/display/Image.h"
#include "platform/display/NineSliceImage.h"
#include "platform/display/Quad.h"

namespace billiard {

// The PC edition's cue control bar along the bottom of the screen: the touch-controls toggle,
// the fine-turn strip, the two arrows, the power slot (drag the cue to the right and let go to
// shoot) and the ring/direct toggle. A transparent blocker over the controls right of the
// touch-controls toggle catches every touch while the touch controls are off. During a drag of
// the slot a second touch sets spin (upper half of the screen) or fine-turns (lower half), and
// moves with Ctrl held set spin from where the first of them was.
class CueCtrBarPc : public AbstractCueCtrBar {
  public:
    static constexpr double BG_HEIGHT = 54;
    static constexpr double BUTTON_TOP = 9;
    static constexpr double BUTTON_SCALE = 1;
    static constexpr double SLOT_X = 434, SLOT_LENGTH = 256, SLOT_THICKNESS = 42;
    // The ring/direct toggle starts past the slot's end: over it, it took the right end of the
    // drag that shoots.
    static constexpr double MODE_BT_X = SLOT_X + SLOT_LENGTH + 4, MODE_BT_WIDTH = 42;
    // The clear shield over every control right of the touch-controls toggle, the ring/direct
    // toggle included, while the touch controls are off.
    static constexpr double BLOCKER_X = 58, BLOCKER_WIDTH = MODE_BT_X + MODE_BT_WIDTH + 3 - BLOCKER_X;
    static constexpr uint32_t KEY_CONTROL = 17;
    // Divisors of a spin move: the second touch's, and the Ctrl drag's.
    static constexpr double SECOND_SPIN_SCALE = 5;
    static constexpr double CTR_KEY_SCALE = 3;

    enum class SecondKind { Spin, Velo };

    CueCtrBarPc();
    explicit CueCtrBarPc(Env env);
    ~CueCtrBarPc() override;

    void addEvts() override;
    void removeEvts() override;
    // Nothing when the cue is shown already.
    void setCueType(const std::string& pId) override;

    platform::ToggleButton& mobileCtrBt() const { return *_mobileCtrBt; }
    platform::Quad& blocker() const { return *_blocker; }
    platform::Image& background() const { return *_bg; }
    platform::DisplayObject& cueMask() const { return *_cueMask; }
    const common::Vector2D& spinOffset() const { return _spinOffset; }
    int secondTouchId() const { return _secondId; }
    SecondKind secondKind() const { return _secondKind; }
    bool ctrlDown() const { return _ctrlDown; }
    const std::optional<common::Vector2D>& ctrlReference() const { return _ctrlRef; }

  private:
    bool listsBlackOnOpenTable() const override { return false; }
    void placeCue(int power) override;
    void onMobileCtrToggled();
    void onSlotTouch(platform::TouchEvent& e);
    void onStageTouch(platform::TouchEvent& e);
    void onStripTouch(platform::TouchEvent& e);
    void onKey(uint32_t keyCode, bool down);
    // Steps 3 to 5 of a touch seen while the drag is held.
    void handleTouch(const platform::Touch& t);
    void ctrlSpin(const platform::Touch& t);
    void secondTouchMoved(const platform::Touch& t);
    void turnAim(double angle);
    void watchStage(bool on);
    // Lets go of the stage's touch and key listeners.
    void releaseStage(bool stageAlive);
    void listenKeys(bool on);
    void finishDrag(bool cancelled);

    std::shared_ptr<platform::Image> _bg;
    std::shared_ptr<platform::ToggleButton> _mobileCtrBt;
    std::shared_ptr<platform::NineSliceImage> _slotImg;
    std::shared_ptr<platform::Sprite> _cueClip;
    std::shared_ptr<platform::Quad> _cueMask, _blocker;

    common::Vector2D _spinOffset;
    int _secondId = -1;
    SecondKind _secondKind = SecondKind::Spin;
    bool _revX = false, _revY = false;
    common::Vector2D _secondLast;
    bool _ctrlDown = false;
    std::optional<common::Vector2D> _ctrlRef;

    platform::DisplayObject* _watched = nullptr;  // the stage watched during a drag
    platform::DisplayObject::ListenerId _watchId = 0;
    platform::DisplayObject* _keyStage = nullptr;
    platform::DisplayObject::ListenerId _keyDownId = 0, _keyUpId = 0;
};

}  // namespace billiard
