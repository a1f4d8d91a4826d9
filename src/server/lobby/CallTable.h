#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/lobby/Account.h"
#include "server/lobby/CallArgs.h"
#include "server/lobby/LobbyCall.h"
#include "server/lobby/LobbyContext.h"

namespace server {

// The remote methods by destination and name, each with its argument types, whether it needs a
// log-in, and its handler. The dispatcher checks all of that before a handler runs, runs it in one
// transaction with the caller's account loaded from the session, and stores the account when the
// handler changed it.
class CallTable {
  public:
    enum class Access { Open, LoggedIn };
    // The account is null for open calls.
    using Handler = std::function<LobbyAnswer(LobbyCall& call, Account* account)>;
    struct Def {
        std::vector<ArgRule> args;
        Access access = Access::LoggedIn;
        Handler run;
        size_t maxBytes = CallArgs::MAX_BYTES_DEFAULT;
    };

    explicit CallTable(LobbyContext& ctx) : _ctx(ctx) {}

    void add(const std::string& destination, const std::string& method, Def def);
    bool has(const std::string& destination, const std::string& method) const;
    size_t size() const { return _defs.size(); }
    std::vector<std::pair<std::string, std::string>> names() const;

    LobbyAnswer dispatch(LobbyCall& call);

  private:
    LobbyContext& _ctx;
    std::map<std::pair<std::string, std::string>, Def> _defs;
};

}  // namespace server
