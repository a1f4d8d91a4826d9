#pragma once

#include <set>
#include <string>

#include "WallReporter.h"
#include "WallState.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace providers {

// The mobile offer wall's stand-in (localhost:8094): the SDK's connection ("/sdk/connect", the key
// in the body) and content requests ("/sdk/content"), and the wall page the SDK opens in the
// browser ("/wall"), whose offers report their completion to the lobby server, signed, once per
// player and offer. The page's close link goes back to the SDK's loopback return address.
class OfferWallSite {
  public:
    static constexpr const char* PLACEMENTS[] = {"lobbyOfferWall", "shopOfferWall"};

    // keys: the SDK keys accepted; empty: any key of the service's form (60 letters, digits and
    // one dash).
    OfferWallSite(WallState& state, const WallReporter& reporter, std::set<std::string> keys);
    void install(httplib::Server& server);
    // A key of the service's form.
    static bool wellFormedKey(const std::string& key);
    static bool knownPlacement(const std::string& name);

  private:
    void connect(const httplib::Request& req, httplib::Response& res);
    void content(const httplib::Request& req, httplib::Response& res);
    void wall(const httplib::Request& req, httplib::Response& res, const std::string& notice);
    void complete(const httplib::Request& req, httplib::Response& res);

    WallState& _state;
    const WallReporter& _reporter;
    std::set<std::string> _keys;
};

}  // namespace providers
