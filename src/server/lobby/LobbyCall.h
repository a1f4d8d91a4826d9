#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/amf/AmfValue.h"

namespace server {

// One remote call as the lobby works on it.
struct LobbyCall {
    std::string destination;
    std::string method;
    std::vector<platform::AmfValue> args;
    bool secure = false;    // came over the secure path
    std::string sessionId;  // the cookie's, empty without one
    std::string remoteAddr;
    // Filled while the call runs.
    std::string userId;        // from the session only
    std::string deviceId;      // the device of the session's log-in
    std::string newSessionId;  // a log-in made a session: the answer sets the cookie
    bool saveAccount = false;  // the handler changed the account
};

// What a call answers: an envelope with its command and payload, or an error message of the
// remoting layer (unknown destination or method).
struct LobbyAnswer {
    static constexpr int32_t SUCCESS = 0, FAULT = -1, NO_SESSION = -2, DUPLICATE_LOGIN = -3;

    bool isError = false;
    int32_t command = SUCCESS;
    platform::AmfValue message;
    std::string errorCode;
    std::string errorText;

    static LobbyAnswer ok(platform::AmfValue m) { return {false, SUCCESS, std::move(m), {}, {}}; }
    static LobbyAnswer fail(int32_t command) { return {false, command, {}, {}, {}}; }
    static LobbyAnswer error(std::string code, std::string text) {
        return {true, FAULT, {}, std::move(code), std::move(text)};
    }
};

}  // namespace server
