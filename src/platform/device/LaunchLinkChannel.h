#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/MainLoop.h"

namespace platform {

// Hands a link that opens the game to the copy already running: the running game listens on a
// Unix domain socket in the user's runtime folder (a folder of the user's own, mode 0700; the
// socket mode 0600; peers of another user are refused), and a second start given a link sends
// it there and ends. One message a connection: the link and a line break, at most
// kMaxMessageBytes; the listener answers "ok" when it took the link. An empty line asks the game
// to come to the front (a second start without a link). Oversized, unfinished or unprintable
// messages are logged and dropped. Polled from the main loop, never blocking it.
class LaunchLinkChannel {
  public:
    static constexpr size_t kMaxMessageBytes = 4096;
    static constexpr int64_t kReadTimeoutMs = 2000;
    static constexpr size_t kMaxPending = 8;
    using OnLink = std::function<void(const std::string& link)>;
    using LogSink = std::function<void(const std::string& line)>;
    using OnActivate = std::function<void()>;

    // $XDG_RUNTIME_DIR/orvanta/link-<digest>.sock, else /tmp/orvanta-<uid>/link-<digest>.sock; the
    // digest of the data folder keeps installations with their own data folders apart.
    static std::filesystem::path defaultPath(const std::filesystem::path& dataFolder);
    // The folder of path made (or found) private to this user; false, with the reason, when it
    // is another user's or open to others.
    static bool preparePrivateFolder(const std::filesystem::path& folder, std::string* error);
    // Whether a message is a link the channel passes on: printable, no line breaks, not empty,
    // at most kMaxMessageBytes.
    static bool acceptableLink(const std::string& text);

    // The second start: true when a running game answered that it took the link.
    static bool sendToRunning(const std::filesystem::path& path, const std::string& link, std::string* error,
                              int timeoutMs = 2000);
    enum class HandOver {
        NoGame,   // nobody listens there (no socket, or one a killed game left)
        Taken,    // the running game took the link, or the call to the front
        Refused,  // a game listens but did not take it
    };
    // The second start: the link to the running game, or with an empty link the request to come
    // to the front.
    static HandOver handOver(const std::filesystem::path& path, const std::string& link, std::string* error,
                             int timeoutMs = 2000);

    LaunchLinkChannel(MainLoop& loop, std::filesystem::path path, OnLink onLink, LogSink log = nullptr);
    ~LaunchLinkChannel();
    LaunchLinkChannel(const LaunchLinkChannel&) = delete;
    LaunchLinkChannel& operator=(const LaunchLinkChannel&) = delete;

    // Starts listening; false (with the reason) when another game listens there already or the
    // socket cannot be made. A socket left by a game that ended is replaced.
    bool listen(std::string* error);
    bool listening() const { return _fd >= 0; }
    // What a second start without a link asks for: the window to the front.
    void setOnActivate(OnActivate onActivate) { _onActivate = std::move(onActivate); }
    const std::filesystem::path& path() const { return _path; }

  private:
    struct Peer {
        int fd = -1;
        std::string data;
        int64_t deadlineMs = 0;
    };
    void poll();
    void finish(Peer& p, bool ok);
    void log(const std::string& line) const;

    MainLoop& _loop;
    std::filesystem::path _path;
    OnLink _onLink;
    LogSink _log;
    OnActivate _onActivate;
    int _fd = -1;
    MainLoop::HookId _hook = 0;
    std::vector<Peer> _peers;
};

}  // namespace platform
