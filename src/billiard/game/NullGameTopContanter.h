#pragma once

#include <string>
#include <vector>

#include "billiard/ball/TableWorld.h"
#include "billiard/game/IGameTopContanter.h"
#include "billiard/game/NullCuesView.h"

namespace billiard {

// The input layer of a table without a screen: no touches, only what the table told it, and the
// two cue sticks with their timing.
class NullGameTopContanter : public IGameTopContanter {
  public:
    NullGameTopContanter(platform::TimerService& timers, NullCueSiteComp::Notify notify)
        : _cues(timers, std::move(notify)) {}

    void addEvts() override {
        bound = true;
        ++binds;
    }
    void removeEvts() override { bound = false; }
    void showHand(bool isSelf) override {
        handShown = true;
        handSelf = isSelf;
    }
    void unShowHand() override { handShown = false; }
    void addHandEvt() override { handDrag = true; }
    void removeHandEvt() override { handDrag = false; }
    void updateHandCompPosition() override;
    void setGuideBallHandSpPosition(double x, double y) override { handPosition = {x, y}; }
    void setVeloMicroVisible(bool val, bool imm = false) override {
        (void)imm;
        veloMicroVisible = val;
    }
    void showVeloMicro() override { veloMicroVisible = true; }
    void hideVeloMicro() override { veloMicroVisible = false; }
    void setVeloMicroPosition() override {}
    void setVeloMicroAngle() override {}
    void showTableTips(const std::string& tips) override { tableTips.push_back(tips); }
    ICuesView& cueView() override { return _cues; }

    NullCuesView& cues() { return _cues; }
    // The table whose cue ball the hand follows; without one, the application's table.
    void setWorld(const TableWorld* world) { _world = world; }

    bool bound = false;
    int binds = 0;
    bool handShown = false;
    bool handSelf = false;
    bool handDrag = false;
    common::Vector2D handPosition;
    bool veloMicroVisible = false;
    std::vector<std::string> tableTips;

  private:
    NullCuesView _cues;
    const TableWorld* _world = nullptr;
};

}  // namespace billiard
