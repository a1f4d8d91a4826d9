/*
 * Sets up the undrawn bar with its own mode toggle and touches off.
 */
#include "billiard/view/fui/comp/game/NullCueCtrBar.h"

namespace billiard {

NullCueCtrBar::NullCueCtrBar() : _modeBt(std::make_shared<platform::ToggleButton>()) {
    setName("nullCueCtrBar");
    setTouchable(false);
}

}  // namespace billiard
