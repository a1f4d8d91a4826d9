/*
 * Looks up a remote method, settles who is calling and runs its handler. Dispatch goes from table
 * to session, then access, then argument check, and only then opens the transaction in which the
 * account is loaded, the handler run and the account saved. Handlers steer it through the call
 * object, whose saveAccount flag asks for the save.
 */
#include "server/lobby/CallTable.h"

#include "platform/amf/Amf3Codec.h"

namespace server {

// Adding the same destination and method again replaces the earlier definition.
void CallTable::add(const std::string& destination, const std::string& method, Def def) {
    _defs[{destination, method}] = std::move(def);
}

bool CallTable::has(const std::string& destination, const std::string& method) const {
    return _defs.count({destination, method}) != 0;
}

std::vector<std::pair<std::string, std::string>> CallTable::names() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [k, v] : _defs) out.push_back(k);
    return out;
}

LobbyAnswer CallTable::dispatch(LobbyCall& call) {
    const std::string name =
        platform::printableName(call.destination) + "." + platform::printableName(call.method);
    auto it = _defs.find({call.destination, call.method});
    if (it == _defs.end()) {
        _ctx.error("unknown remote method " + name);
        return LobbyAnswer::error("Server.ResourceUnavailable", "No such method: " + name);
    }
    const Def& def = it->second;
    // The session decides who calls; nothing in the arguments does.
    SessionStore::Session session = _ctx.sessions.find(call.sessionId);
    // Open methods get the user and device ids too when the session is active, though their
    // handler still receives a null account.
    if (session.state == SessionStore::State::Active) {
        call.userId = session.userId;
        call.deviceId = session.deviceId;
        _ctx.sessions.touch(call.sessionId);
    }
    // A superseded session gets its own answer, so the client can tell a log-in elsewhere from a
    // missing session.
    if (def.access == Access::LoggedIn) {
        if (session.state == SessionStore::State::Superseded)
            return LobbyAnswer::fail(LobbyAnswer::DUPLICATE_LOGIN);
        if (session.state != SessionStore::State::Active) return LobbyAnswer::fail(LobbyAnswer::NO_SESSION);
    }
    if (std::string wrong = CallArgs::check(call.args, def.args, def.maxBytes); !wrong.empty()) {
        _ctx.error("wrong arguments for " + name + ": " + wrong);
        return LobbyAnswer::fail(LobbyAnswer::FAULT);
    }
    LobbyAnswer answer = LobbyAnswer::fail(LobbyAnswer::FAULT);
    bool ok = _ctx.db.transaction([&] {
        std::optional<Account> account;
        if (def.access == Access::LoggedIn) {
            account = _ctx.accounts.load(call.userId);
            // The session names an account that cannot be loaded, so the caller is answered as if
            // not logged in. Nothing has changed yet, hence true.
            if (!account) {
                answer = LobbyAnswer::fail(LobbyAnswer::NO_SESSION);
                return true;
            }
        }
        try {
            // An exception must not pass out of the transaction body; it is caught here and turned
            // into false, which ends in the FAULT answer below.
            answer = def.run(call, account ? &*account : nullptr);
        } catch (const std::exception& e) {
            _ctx.error(name + " failed: " + platform::printableName(e.what(), 200));
            answer = LobbyAnswer::fail(LobbyAnswer::FAULT);
            return false;
        }
        if (account && call.saveAccount && !_ctx.accounts.save(*account)) return false;
        return true;
    });
    if (!ok) {
        _ctx.error(name + ": the change was not stored");
        // The handler may have set a new session id before the storing failed, and it must not go
        // out with the FAULT answer.
        call.newSessionId.clear();
        return LobbyAnswer::fail(LobbyAnswer::FAULT);
    }
    return answer;
}

}  // namespace server
