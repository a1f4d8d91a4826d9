#pragma once

#include <memory>

#include "billiard/view/fui/comp/game/AbstractCueCtrBar.h"
#include "platform/display/Image.h"
#include "platform/ui/Button.h"

namespace billiard {

// One of the two vertical cue control bars of the touch editions, one along each side of the
// screen: arrows to the next ball to play, the ring/direct toggle, the fine-turn strip, the
// change-cue button, the power slot (pull the cue down and let go to shoot) and the spin button.
// The scene's two bars share two flags: a power drag held on either slot excludes a drag on the
// other, and a held strip on either freezes the power of a drag in progress. While a slot holds
// its touch, the table's input layer takes a second finger on the table as spin or fine turn.
class CueCtrBarMobile : public AbstractCueCtrBar {
  public:
    // Top offsets (x the 2D scale factor) of both bars in the phone scenes.
    static constexpr double PHONE_SKIP_TOP_NORMAL = 90;
    static constexpr double PHONE_SKIP_TOP_TIME_MODE = 35;
    // Rows of the controls (x s x b), pads and phones.
    static constexpr double ROW_LEFT = 10, ROW_RIGHT = 57, ROW_MODE = 104, ROW_VELO = 151;
    static constexpr double ROW_CHANGE_CUE_PAD = 415, ROW_CHANGE_CUE_PHONE = 359;
    static constexpr double ROW_POW_PAD = 462, ROW_POW_PHONE = 406;
    static constexpr double ROW_SPIN_PAD = 633, ROW_SPIN_PHONE = 577;
    static constexpr double PHONE_VELO_SCALE = 0.7846;
    static constexpr double SPIN_BUTTON_WIDTH = 44;

    // What the scene's two bars share.
    struct SharedFlags {
        bool powTouch = false;     // either slot holds a drag
        bool inVeloTouch = false;  // either strip is held
    };

    // Bars given the same flags exclude each other's drags; none: flags of its own.
    explicit CueCtrBarMobile(std::shared_ptr<SharedFlags> shared = nullptr);
    CueCtrBarMobile(std::shared_ptr<SharedFlags> shared, Env env);

    void addEvts() override;
    void removeEvts() override;

    // True makes the bar the right-hand one (background turned half a turn, column at 7 x s);
    // false only turns the background back.
    void setRight(bool val);
    bool isRight() const { return _right; }
    // The other bar's ring/direct toggle, kept in this bar's state.
    void setOtherChangeCtrModeBt(platform::ToggleButton* value);

    bool inVeloTouch() const { return _shared->inVeloTouch; }
    void setInVeloTouch(bool value) { _shared->inVeloTouch = value; }
    const std::shared_ptr<SharedFlags>& sharedFlags() const { return _shared; }

    double barScale() const { return _b; }
    platform::Image& background() const { return *_bg; }
    platform::Button& changeCueBt() const { return *_changeCueBt; }
    platform::Button& spinBt() const { return *_spinBt; }
    platform::DisplayObject& cueMask() const { return *_cueMask; }

  private:
    bool listsBlackOnOpenTable() const override { return true; }
    void onBallAimed(int number) override;
    void placeCue(int power) override;
    void onModeToggled() override;
    void onSlotTouch(platform::TouchEvent& e);
    void onStripTouch(platform::TouchEvent& e);
    void onSpinBt();
    void placeColumn();

    std::shared_ptr<SharedFlags> _shared;
    double _b = 1;  // bar scale: 1 on pads, 1.2 on phones
    bool _right = false;
    float _slotHeight = 0;
    std::shared_ptr<platform::Image> _bg, _slotImg;
    std::shared_ptr<platform::Button> _changeCueBt, _spinBt;
    std::shared_ptr<platform::Sprite> _cueClip;
    std::shared_ptr<platform::DisplayObject> _cueMask;
    std::weak_ptr<platform::DisplayObject> _otherModeBt;
};

}  // namespace billiard
