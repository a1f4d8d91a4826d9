#pragma once

#include <string>

namespace platform {
class LayoutGroup;
class ToggleButton;
}  // namespace platform

namespace billiard {

// A cue control bar as the game scene works it: two side bars on the touch editions, one bottom
// bar on the PC edition. The scene base enables a bar for the local shooter's turn, gives it the
// turn's power limit and the selected cue, and sets its ring/direct toggle from the stored choice.
class ICueCtrBar {
  public:
    virtual ~ICueCtrBar() = default;

    // Enables the bar for the turn; enabling an enabled bar changes nothing.
    virtual void addEvts() = 0;
    // Disables the bar and forgets the turn's state (power, drag, ball list).
    virtual void removeEvts() = 0;
    // Shows the picture of the cue `pId` in the power slot.
    virtual void setCueType(const std::string& pId) = 0;
    // The power limit of a drag; 100 until set.
    virtual void setMaxPow(double value) = 0;
    // The ring/direct toggle (selected: ring).
    virtual platform::ToggleButton* changeCtrModeBt() const = 0;
    // The bar itself, for the scene to place.
    virtual platform::LayoutGroup& barView() = 0;
};

}  // namespace billiard
