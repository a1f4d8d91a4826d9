#pragma once

#include <optional>
#include <string>

#include "ProviderState.h"
#include "WallReporter.h"
#include "WallState.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace providers {

// The host page's payment dialog and web offer wall on the social network's stand-in
// (localhost:8091): "/canvas/pay" asks the signed-in player to buy a pack for the lobby server's
// request id and returns the payment to the game; "/canvas/trialpay" lists offers whose completion
// is reported to the lobby server for that opening of the wall; "/payments/<id>" answers the lobby
// server's signed look-up of a payment.
class CanvasPaySite {
  public:
    CanvasPaySite(ProviderState& state, WallState& walls, const WallReporter& reporter);
    void install(httplib::Server& server);

  private:
    void payPage(const httplib::Request& req, httplib::Response& res);
    void payConfirm(const httplib::Request& req, httplib::Response& res);
    void wallPage(const httplib::Request& req, httplib::Response& res, const std::string& notice);
    void wallComplete(const httplib::Request& req, httplib::Response& res);
    void lookUp(const httplib::Request& req, httplib::Response& res);
    std::optional<TestUser> payer(const httplib::Request& req) const;

    ProviderState& _state;
    WallState& _walls;
    const WallReporter& _reporter;
};

}  // namespace providers
