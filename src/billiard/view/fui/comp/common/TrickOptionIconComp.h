#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// One active extra rule of a trick as a yellow capital letter on a round badge, optionally with
// the rule's explanation beside it. A code it does not know shows neither letter nor text.
class TrickOptionIconComp : public platform::LayoutGroup {
  public:
    static constexpr const char* BG_TEXTURE = "imgTrickOptionTypeBg0000";

    TrickOptionIconComp(double scaleVal, bool withInfoLab);

    // The letter and explanation of a rule code ("st2", "sio", "pio", "ynm", "st3").
    void setData(const std::string& code);
    // The letter of a rule code, empty for an unknown one.
    static std::string letterOf(const std::string& code);
    // The explanation of a rule code (the failure its breaking causes), empty for an unknown one.
    static std::string infoOf(const std::string& code);
    // The letter's point size before the theme's scaling: the whole part of 15 times the scale.
    static int letterDesignSize(double scaleVal) { return static_cast<int>(15 * scaleVal); }

    platform::Label* letterLab() const { return _letter.get(); }
    platform::Label* infoLab() const { return _info.get(); }
    const std::string& code() const { return _code; }

  private:
    std::shared_ptr<platform::Label> _letter;
    std::shared_ptr<platform::Label> _info;
    std::string _code;
};

}  // namespace billiard
