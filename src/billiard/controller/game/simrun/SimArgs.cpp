/*
 * Reads the arguments the simulated runs share and makes their device log-in. read and readPlay
 * each take one name and value pair and answer NotOurs for a name they do not know, so a caller
 * can offer the same pair to one after the other. Both rely on parseInt for whole numbers and
 * write an output only once the value has passed its checks. After the last pair, missing tells
 * whether the lobby address and the device were given.
 */
#include "billiard/controller/game/simrun/SimArgs.h"

#include <charconv>
#include <system_error>
#include <utility>

namespace billiard {

SimArgs::Read SimArgs::read(const std::string& name, const std::string& value, std::string& host, int& port,
                            std::string& deviceId, std::string& error) {
    if (name == "--lobby") {
        long long n = 0;
        // The last colon splits the value, so the host part may hold colons itself. A value such
        // as ":80" is refused because its host would be empty.
        const auto colon = value.rfind(':');
        if (colon == std::string::npos || colon == 0 || !parseInt(value.substr(colon + 1), n) || n < 1 ||
            n > 65535) {
            error = "--lobby needs HOST:PORT";
            return Read::Refused;
        }
        host = value.substr(0, colon);
        port = static_cast<int>(n);
        return Read::Taken;
    }
    if (name == "--device") {
        if (value.empty() || value.size() > 128) {
            error = "--device needs an id of 1 to 128 characters";
            return Read::Refused;
        }
        deviceId = value;
        return Read::Taken;
    }
    return Read::NotOurs;
}

SimArgs::Read SimArgs::readPlay(const std::string& name, const std::string& value, std::uint64_t& seed,
                                int& level, int& games, int maxGames, std::string& error) {
    // The number goes through a local first, since parseInt can write to its output even when it
    // returns false.
    long long n = 0;
    if (name == "--seed") {
        if (!parseInt(value, n) || n < 0) {
            error = "--seed needs a whole number of 0 or more";
            return Read::Refused;
        }
        seed = static_cast<std::uint64_t>(n);
    } else if (name == "--level") {
        if (!parseInt(value, n) || n < 1 || n > 1000) {
            error = "--level needs a whole number from 1 to 1000";
            return Read::Refused;
        }
        level = static_cast<int>(n);
    } else if (name == "--games") {
        if (!parseInt(value, n) || n < 1 || n > maxGames) {
            error = "--games needs a whole number from 1 to " + std::to_string(maxGames);
            return Read::Refused;
        }
        games = static_cast<int>(n);
    } else {
        return Read::NotOurs;
    }
    return Read::Taken;
}

std::string SimArgs::missing(int port, const std::string& deviceId) {
    // Port 0 can stand for "not given" because read accepts only 1 to 65535; the caller has to
    // start its port at 0.
    if (port <= 0) return "--lobby is required";
    if (deviceId.empty()) return "--device is required";
    return std::string();
}

// from_chars takes no leading space or plus sign, and the end check refuses trailing text: "12x"
// stores 12 in `out` yet returns false. A number too large for long long fails through `ec`.
bool SimArgs::parseInt(const std::string& s, long long& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// Keep the values and their order the same as in logIn, which passes the same six to the remoting
// client.
std::vector<RemoteValue> SimArgs::loginParams(const std::string& deviceId) {
    return {RemoteValue(deviceId), RemoteValue(CAPABILITIES), RemoteValue(CLIENT_VERSION), RemoteValue(),
            RemoteValue(),         RemoteValue(false)};
}

Remoting::Handle SimArgs::logIn(const std::string& deviceId, Remoting::ResultFn result,
                                Remoting::FaultFn fault) {
    return Remoting::didLogin1301(deviceId, CAPABILITIES, CLIENT_VERSION, RemoteValue(), RemoteValue(), false,
                                  std::move(result), std::move(fault));
}

}  // namespace billiard
