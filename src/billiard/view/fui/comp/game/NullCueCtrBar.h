#pragma once

#include <memory>
#include <string>

#include "billiard/view/fui/comp/game/ICueCtrBar.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ToggleButton.h"

namespace billiard {

// A cue control bar that draws nothing and takes no touches: it keeps what the scene told it
// (enabled, the cue, the power limit, the ring/direct toggle), so the scene works before the
// real bars are placed.
class NullCueCtrBar : public platform::LayoutGroup, public ICueCtrBar {
  public:
    NullCueCtrBar();

    void addEvts() override { _enabled = true; }
    void removeEvts() override { _enabled = false; }
    void setCueType(const std::string& pId) override { _cueType = pId; }
    void setMaxPow(double value) override { _maxPow = value; }
    platform::ToggleButton* changeCtrModeBt() const override { return _modeBt.get(); }
    platform::LayoutGroup& barView() override { return *this; }

    bool enabled() const { return _enabled; }
    const std::string& cueType() const { return _cueType; }
    double maxPow() const { return _maxPow; }

  private:
    std::shared_ptr<platform::ToggleButton> _modeBt;
    bool _enabled = false;
    std::string _cueType;
    double _maxPow = 100;
};

}  // namespace billiard
