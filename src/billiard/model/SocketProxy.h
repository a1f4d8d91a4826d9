#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billiard/model/KeptSections.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The online match connection. The match socket is not built yet: the proxy keeps the connection
// timings of the configuration, is never connected and sends nothing.
class SocketProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "SocketProxy";
    SocketProxy();
    ~SocketProxy() override;
    // The one registered (the last one made and still alive), or null.
    static SocketProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }
    bool connected() const { return false; }
    // A shot for the match server; nothing goes out without a connection.
    bool sendHitBall() { return false; }
    // The name of the previous match; none before any online match.
    static const std::optional<std::string>& lastFullname();

  private:
    KeptSections _sections;
};

}  // namespace billiard
