#pragma once

#include <string>

#include "ProviderState.h"
#include "platform/core/WebAddress.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace providers {

// The log-in and consent page of a network. The person at the browser picks a test user (unless
// one is signed in there already) and allows or denies the app; the answer goes back to the
// app's return address: a token, or a code for a code flow, or the network's error. A person
// signed in who has consented already goes straight back.
class AuthorizeDialog {
  public:
    struct Flow {
        Network network = Network::Social;
        std::string title;                   // the page's heading
        std::string consentPath;             // where the form goes
        bool tokenFlow = true;               // else a code flow
        bool withOpenId = false;             // the QQ answer names the open id beside the token
        platform::WebAddress::Pairs denied;  // the network's answer to a refusal
    };

    AuthorizeDialog(ProviderState& state, Flow flow) : _state(state), _flow(std::move(flow)) {}

    void get(const httplib::Request& req, httplib::Response& res);
    void post(const httplib::Request& req, httplib::Response& res);
    const Flow& flow() const { return _flow; }

  private:
    void grant(httplib::Response& res, const TestUser& user, const std::string& appId,
               const std::string& redirect, const std::string& state, bool inFragment);
    std::string kind() const;

    ProviderState& _state;
    Flow _flow;
};

}  // namespace providers
