#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>

#include "billiard/view/fui/comp/common/RateStarComp.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// Five stars showing a rating from 0 to 5 in half stars, optionally followed by the number of
// ratings; when enabled, a tapped star sets a whole-star rating and dispatches "change" with it.
class RateStarGroupComp : public platform::LayoutGroup {
  public:
    static constexpr int STARS = 5;
    static constexpr int MAX_COUNT_SHOWN = 999;

    explicit RateStarGroupComp(bool withRateCount, nlohmann::json* layout = nullptr, double scale = 1);

    // Only 0 <= value <= 5 is taken; the count label changes when rateCount >= 0.
    void setRateVal(double value, int rateCount = -1);
    void setRateEnable(bool enabled);
    unsigned rateVal() const { return _rateVal; }
    bool isRateEnable() const { return _enabled; }
    void setGap(float gap);
    // The state (0 empty, 1 half, 2 full) each star shows for a value; empty for a refused value.
    static std::array<int, STARS> starStates(double value);

    RateStarComp* star(int index) const { return _stars[static_cast<size_t>(index)].get(); }
    platform::Label* countLab() const { return _countLab.get(); }

  private:
    void onStarTapped(int value);

    std::array<std::shared_ptr<RateStarComp>, STARS> _stars;
    std::shared_ptr<platform::Label> _countLab;
    unsigned _rateVal = 0;
    bool _enabled = false;
};

}  // namespace billiard
