#pragma once

#include <cstdint>

namespace server {

// The lobby's bounds on what a client may make it keep or count (orvanta-lobby options).
struct LobbyLimits {
    // A session nobody used this long is over; its calls are answered -2 and the client logs in
    // again.
    int64_t sessionIdleMs = 24LL * 60 * 60 * 1000;
    // Reports that need no log-in (postErr, postAns1, postAns2, postFeedback,
    // postBallMoveBigError1175) kept per day for one session, one device and one address.
    int32_t reportsPerDay = 100;
    // Shared reviews whose watch count one device may raise per day; each viewer counts once per
    // review in any case.
    int32_t watchesPerDay = 200;
};

}  // namespace server
