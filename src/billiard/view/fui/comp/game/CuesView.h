#pragma once

#include <map>
#include <memory>
#include <string>

#include "billiard/game/ICuesView.h"
#include "billiard/view/fui/comp/game/CueSiteComp.h"
#include "platform/display/DisplayContainer.h"

namespace billiard {

// The two cue sticks of a game scene in one container: seat 1 for role 0 (the local player) and
// seat 2 for role 1, each resting at its place beside the table for the device class. Seat 2
// starts on top; every move to the table swaps the two.
class CuesView : public platform::Sprite, public ICuesView {
  public:
    // Rest places in table units and radians.
    struct RestPlace {
        double x, y, rotation;
    };
    struct RestPlaces {
        RestPlace seat1, seat2;
    };
    // Keyed "pad" and "phone".
    static const std::map<std::string, RestPlaces>& _CUE_INIT_POSITION();
    static const RestPlaces& restPlaces(bool isPad);

    explicit CuesView(CueSiteComp::Env env = {});
    ~CuesView() override;

    void resetCues() override;
    void clearCues() override;
    ICueSiteComp& getCurrCueComp(bool isSelf) override { return isSelf ? *_seat1 : *_seat2; }
    ICueSiteComp& seat1CueView() override { return *_seat1; }
    ICueSiteComp& seat2CueView() override { return *_seat2; }

    CueSiteComp& seat1() { return *_seat1; }
    CueSiteComp& seat2() { return *_seat2; }

  private:
    std::shared_ptr<CueSiteComp> _seat1;
    std::shared_ptr<CueSiteComp> _seat2;
};

}  // namespace billiard
