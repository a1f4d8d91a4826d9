#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "StoreKey.h"
#include "StoreState.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace providers {

// The store's stand-in on localhost:8093, for development and tests only:
//   GET  /store/products?account=&ids=a,b   product details and the account's unconsumed purchases
//   GET  /store/buy?account=&product=&redirect_uri=   the purchase page (Buy / Cancel)
//   POST /store/buy                          the page's form; back to redirect_uri with "order" or
//                                            "error=cancelled"
//   GET  /store/orders/<id>?account=         the signed receipt of an order of that account
//   POST /store/consume (account, token)     removes a purchase from the account's queue
//   GET  /store/license                      the public key in Base64 (the development billing key)
// Receipts are {"productId", "receipt": {"data": signed record, "signature"}}.
class StoreSite {
  public:
    StoreSite(StoreState& state, const StoreKey& key);
    void install(httplib::Server& server);

    // A store account: 1 to 128 letters, digits and "._:-".
    static bool isAccount(const std::string& text);
    nlohmann::json receiptOf(const StoreState::Order& order) const;

  private:
    void products(const httplib::Request& req, httplib::Response& res);
    void buyPage(const httplib::Request& req, httplib::Response& res);
    void buyForm(const httplib::Request& req, httplib::Response& res);
    void orderRecord(const httplib::Request& req, httplib::Response& res);
    void consume(const httplib::Request& req, httplib::Response& res);

    StoreState& _state;
    const StoreKey& _key;
};

}  // namespace providers
