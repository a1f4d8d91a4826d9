#pragma once

#include <memory>
#include <string>

namespace platform {

// The one-shot listener a desktop web log-in comes back to (the native-app practice of RFC 8252):
// it listens on 127.0.0.1 at a port the system picks, takes exactly one request, answers it with a
// short page and closes. The request is the browser following the provider's redirect; it counts
// only when its path is the expected one, which holds a random state value. Polled from the main
// loop; nothing blocks.
class LoopbackReturnListener {
  public:
    static constexpr size_t kMaxRequestBytes = 8192;
    // Connections held at once while waiting for the request (browsers open spare ones).
    static constexpr size_t kMaxConnections = 4;

    struct Result {
        bool ok = false;
        std::string query;  // of the returned address, as received (still encoded)
        std::string error;  // when not ok
    };

    // expectedPath: the path the return must have ("/r/<state>").
    explicit LoopbackReturnListener(std::string expectedPath);
    ~LoopbackReturnListener();
    LoopbackReturnListener(const LoopbackReturnListener&) = delete;
    LoopbackReturnListener& operator=(const LoopbackReturnListener&) = delete;

    // Starts listening; false with the reason when no port could be had.
    bool open(std::string* error = nullptr);
    bool isOpen() const;
    int port() const { return _port; }
    // http://127.0.0.1:<port><expectedPath>
    std::string address() const;

    // Accepts and reads what has arrived. Once one whole request is in: answers it, closes
    // everything and gives the result; otherwise none.
    bool poll(Result& result);
    void close();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _expectedPath;
    int _port = 0;
};

}  // namespace platform
