#pragma once

#include <cstdint>
#include <memory>

#include "platform/net/TcpConnection.h"

namespace platform {

class MainLoop;
class TimerService;

// Makes TCP connections on standalone Asio and runs their ready work when polled, on the calling
// thread: poll() never waits for the network. Connect time-outs run on the given timers, so a
// virtual or scaled clock decides them.
class TcpConnectionService {
  public:
    explicit TcpConnectionService(TimerService& timers);
    ~TcpConnectionService();
    TcpConnectionService(const TcpConnectionService&) = delete;
    TcpConnectionService& operator=(const TcpConnectionService&) = delete;

    std::unique_ptr<TcpConnection> create();
    // Runs every handler that is ready; returns how many ran.
    std::size_t poll();

    // Polls in the loop's network phase until detached or destroyed.
    void attach(MainLoop& loop);
    void detach();

    struct Impl;

  private:
    std::shared_ptr<Impl> _impl;
    MainLoop* _loop = nullptr;
    std::uint64_t _hook = 0;
};

}  // namespace platform
