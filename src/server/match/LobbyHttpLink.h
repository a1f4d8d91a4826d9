#pragma once

#include <asio.hpp>
#include <cstdint>
#include <functional>
#include <string>

#include "server/common/InternalCallSigner.h"
#include "server/match/LobbyLink.h"

namespace server {

// The lobby's internal call over HTTP/1.1 on the server's own Asio loop: one connection per call,
// signed with the shared secret, never blocking the loop. A call that gets no answer within the
// time-out reports status 0.
class LobbyHttpLink final : public LobbyLink {
  public:
    static constexpr int64_t TIMEOUT_MS = 5000;  // real time
    static constexpr size_t MAX_ANSWER_BYTES = 1 << 20;

    LobbyHttpLink(asio::io_context& io, std::string host, int port, const InternalCallSigner& signer,
                  std::function<void()> afterAnswer = {});

    void post(const std::string& jsonBody, Done done) override;

    // The status and body of an HTTP/1.1 answer; status 0 when it is not one.
    static int parseAnswer(const std::string& raw, std::string& body);

  private:
    asio::io_context& _io;
    std::string _host;
    int _port;
    const InternalCallSigner& _signer;
    std::function<void()> _afterAnswer;
};

}  // namespace server
