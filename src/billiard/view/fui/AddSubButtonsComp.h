/*
 * Keeps a whole number with its limits and shows it between two buttons. Taps are held to the
 * limits and send CHANGE; values set from code are neither limited nor announced.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "billiard/view/fui/UserValComp.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// A red "-" button, a count and a "+" button stepping a whole number within limits.
class AddSubButtonsComp : public platform::LayoutGroup {
  public:
    explicit AddSubButtonsComp(nlohmann::json* props = nullptr, double scale = 1, double gap = 20,
                               const std::string& labelStyle = "LABEL_REGULAR_CENTER");
    void setCurrVal(int v);
    // Changing a limit leaves the current value alone: with 10 shown and a new maximum of 8, plus
    // is refused and minus goes to 9.
    void setMinCount(int v) { _min = v; }
    void setMaxCount(int v) { _max = v; }
    int currVal() const { return _val; }
    int maxCount() const { return _max; }
    platform::Button* subBt() const { return _sub.get(); }
    platform::Button* addBt() const { return _add.get(); }
    platform::Label* countLab() const { return _count->label(); }

  private:
    void step(int d);
    int _val = 0, _min = 1, _max = 15;
    std::shared_ptr<platform::Button> _sub, _add;
    std::unique_ptr<WithBgLabel> _count;
};

}  // namespace billiard
