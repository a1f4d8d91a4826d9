#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/amf/Remoting.h"

namespace billiard {

// What the orvanta-sim runs read their arguments with: whole numbers, and for the runs that talk
// to a lobby server its address and the device, and the device log-in they make, as the game does.
class SimArgs {
  public:
    static constexpr const char* CLIENT_VERSION = "1.24.1";
    static constexpr const char* CAPABILITIES = "caps";

    enum class Read { NotOurs, Taken, Refused };

    // Takes `value` of `name` when it is --lobby (HOST:PORT) or --device (1 to 128 characters);
    // Refused with `error` set when the value does not read. A taken --lobby sets a port above 0.
    static Read read(const std::string& name, const std::string& value, std::string& host, int& port,
                     std::string& deviceId, std::string& error);
    // Takes `value` of `name` when it is --seed (0 or more), --level (1 to 1000) or --games (1 to
    // maxGames), as the runs that play games read them.
    static Read readPlay(const std::string& name, const std::string& value, std::uint64_t& seed, int& level,
                         int& games, int maxGames, std::string& error);
    // The first of the two that is missing, as an error; empty when both were given.
    static std::string missing(int port, const std::string& deviceId);

    // The whole of `s` as a signed decimal number.
    static bool parseInt(const std::string& s, long long& out);

    // The parameters of the device log-in ("didLogin1301") for this device.
    static std::vector<RemoteValue> loginParams(const std::string& deviceId);
    // The same log-in through the game's remoting client.
    static Remoting::Handle logIn(const std::string& deviceId, Remoting::ResultFn result,
                                  Remoting::FaultFn fault);
};

}  // namespace billiard
