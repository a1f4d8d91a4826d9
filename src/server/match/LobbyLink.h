#pragma once

#include <functional>
#include <string>

namespace server {

// The signed internal call to the lobby server (see the lobby's MatchBook): one JSON body out,
// one answer back. Status 0 means the lobby was not reached or did not answer in time.
class LobbyLink {
  public:
    virtual ~LobbyLink() = default;
    using Done = std::function<void(int status, const std::string& body)>;
    virtual void post(const std::string& jsonBody, Done done) = 0;
};

}  // namespace server
