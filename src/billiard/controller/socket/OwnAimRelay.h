#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "common/math/Vector2D.h"
#include "platform/core/Clock.h"

namespace billiard {

// The own aim of an online turn as it goes to the opponent: direction, power, spin point and the
// cue ball placed by hand, each thinned out so a dragged cue does not flood the match server. An
// update inside its window is dropped, not delayed; only a held-back power is caught up by the
// next direction. Kept for the whole run and shared by the four aim commands.
class OwnAimRelay {
  public:
    struct Sender {
        std::function<void(int hitCount, const common::Vector2D& p)> velocity;
        std::function<void(int hitCount, int power)> power;
        std::function<void(int hitCount, const common::Vector2D& p)> guidePoint;
        std::function<void(int hitCount, const common::Vector2D& p)> guidePosition;
    };

    static constexpr std::int64_t VELOCITY_GAP_MS = 800;
    static constexpr std::int64_t POWER_GAP_MS = 500;
    static constexpr std::int64_t GUIDE_POINT_GAP_MS = 800;

    OwnAimRelay(const platform::Clock& clock, Sender sender);
    // The application's: its clock and the registered match connection.
    static std::shared_ptr<OwnAimRelay> forApp(const platform::Clock& clock);

    // The aim target (the cue ball plus the aim direction).
    void velocity(const common::Vector2D& target);
    void power(int pow);
    // Sends the last notified power when it has not gone out yet.
    void checkLastPow();
    void guidePoint(const common::Vector2D& p);
    void guidePosition(const common::Vector2D& p);

  private:
    // A game model of an online room on the own turn.
    static bool ownOnlineTurn();
    static int hitCount();
    void sendPower(int pow);

    const platform::Clock& _clock;
    Sender _sender;
    std::int64_t _lastVelocityMs = 0;
    std::int64_t _lastPowerMs = 0;
    std::int64_t _lastGuidePointMs = 0;
    int _lastPow = 0;
    int _lastSentPow = 0;
};

}  // namespace billiard
