/*
 * Carries one newline-ended message from a starting game to the running one over a Unix socket and
 * brings back a short answer. The sending side is static and blocks: handOver connects, checks the
 * peer's user, writes, then waits. The receiving side needs listen first, which claims the path
 * and hooks poll into the loop's network phase. From then on poll accepts connections, gathers
 * bytes per peer in _peers, answers through finish and only then runs the callbacks. Both sides
 * apply the same path, user and text checks.
 */
#include "platform/device/LaunchLinkChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool fillAddress(const fs::path& path, sockaddr_un& addr, std::string* error) {
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    const std::string p = path.string();
    // On Linux sun_path holds 108 bytes, so 107 characters is the longest path that fits with its
    // closing zero. A longer one is refused rather than cut, since a cut path would name another
    // socket.
    if (p.empty() || p.size() >= sizeof(addr.sun_path)) {
        if (error) *error = "the socket path is empty or too long";
        return false;
    }
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    return true;
}

// The accept loop in poll runs until accept4 fails; on a blocking socket it would stall the frame
// once no connection is waiting.
void setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// The peer runs as this user.
bool sameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == getuid();
}

}  // namespace

// Both starts must reach the same name from the same data folder, so the path is made absolute and
// cleaned before hashing: "/a/./b" and "/a/b" give one socket.
fs::path LaunchLinkChannel::defaultPath(const fs::path& dataFolder) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a: the same name in every build
    fs::path folder = fs::absolute(dataFolder).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();  // "/a/b/" is "/a/b"
    for (unsigned char c : folder.string()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the closing zero. The fixed width keeps a deep data folder from
    // pushing the path over the limit in fillAddress.
    char digest[17];
    std::snprintf(digest, sizeof(digest), "%016llx", static_cast<unsigned long long>(h));
    const std::string name = std::string("link-") + digest + ".sock";
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && fs::path(run).is_absolute())
        return fs::path(run) / "orvanta" / name;
    return fs::path("/tmp") / ("orvanta-" + std::to_string(getuid())) / name;
}

// Makes only the last level, so the parent must exist. A folder that is already there is checked
// but not changed.
bool LaunchLinkChannel::preparePrivateFolder(const fs::path& folder, std::string* error) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = "cannot make " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder fails here even when its target
    // would pass.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = folder.string() + " is not a folder";
        return false;
    }
    if (st.st_uid != getuid()) {
        if (error) *error = folder.string() + " belongs to another user";
        return false;
    }
    // Any group or other bit refuses the folder: 0750 & 077 leaves 050, while 0700 leaves 0.
    if ((st.st_mode & 077) != 0) {
        if (error) *error = folder.string() + " is open to other users";
        return false;
    }
    return true;
}

// Bytes from 0x80 up pass, so UTF-8 text gets through. The loop variable must be unsigned: as a
// signed char such a byte would be negative and count as below 0x20.
bool LaunchLinkChannel::acceptableLink(const std::string& text) {
    if (text.empty() || text.size() > kMaxMessageBytes) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool LaunchLinkChannel::sendToRunning(const fs::path& path, const std::string& link, std::string* error,
                                      int timeoutMs) {
    // The empty link is turned away here because handOver would send it as the call to the front.
    if (!acceptableLink(link)) {
        if (error) *error = "the link is empty, too long or holds control characters";
        return false;
    }
    return handOver(path, link, error, timeoutMs) == HandOver::Taken;
}

LaunchLinkChannel::HandOver LaunchLinkChannel::handOver(const fs::path& path, const std::string& link,
                                                        std::string* error, int timeoutMs) {
    if (!link.empty() && !acceptableLink(link)) {
        if (error) *error = "the link is too long or holds control characters";
        return HandOver::Refused;
    }
    sockaddr_un addr{};
    if (!fillAddress(path, addr, error)) return HandOver::NoGame;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("no socket: ") + std::strerror(errno);
        return HandOver::NoGame;
    }
    // The reason is built before close runs, so its errno text is still that of the call that
    // failed.
    auto fail = [&](HandOver result, const std::string& why) {
        if (error) *error = why;
        close(fd);
        return result;
    };
    // Up to here a failure means NoGame. Once connected, something does listen, so later failures
    // are Refused.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
        return fail(HandOver::NoGame, std::string("no running game: ") + std::strerror(errno));
    // Checked before the first byte goes out, so another user's process does not receive the link.
    if (!sameUser(fd)) return fail(HandOver::Refused, "the listening game runs as another user");
    const std::string message = link + "\n";
    size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return fail(HandOver::Refused, std::string("sending failed: ") + std::strerror(errno));
        sent += static_cast<size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    std::string answer;
    char buf[16];
    pollfd p{fd, POLLIN, 0};
    // timeoutMs bounds each wait, not the whole exchange. After "ok\n" the loop normally ends
    // because the listener closes and recv returns 0.
    while (answer.size() < 8 && ::poll(&p, 1, timeoutMs) > 0) {
        const ssize_t n = recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) break;
        answer.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    if (answer.rfind("ok", 0) != 0) {
        if (error)
            *error =
                link.empty() ? "the running game did not answer" : "the running game did not take the link";
        return HandOver::Refused;
    }
    return HandOver::Taken;
}

LaunchLinkChannel::LaunchLinkChannel(MainLoop& loop, fs::path path, OnLink onLink, LogSink log)
    : _loop(loop), _path(std::move(path)), _onLink(std::move(onLink)), _log(std::move(log)) {}

LaunchLinkChannel::~LaunchLinkChannel() {
    // The hook captures this, so it has to go before the members it uses.
    if (_hook) _loop.removeHook(_hook);
    for (auto& p : _peers)
        if (p.fd >= 0) close(p.fd);
    // Only a channel that is listening removes the file; one whose listen failed must not delete
    // the socket of the game that holds the path.
    if (_fd >= 0) {
        close(_fd);
        unlink(_path.c_str());
    }
}

void LaunchLinkChannel::log(const std::string& line) const {
    if (_log) {
        _log("[link channel] " + line);
    } else {
        std::fprintf(stderr, "[link channel] %s\n", line.c_str());
    }
}

bool LaunchLinkChannel::listen(std::string* error) {
    if (_fd >= 0) return true;
    if (!preparePrivateFolder(_path.parent_path(), error)) return false;
    sockaddr_un addr{};
    if (!fillAddress(_path, addr, error)) return false;
    // Another game listening keeps the socket; one that ended left only the file.
    struct stat st {};
    if (lstat(_path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            if (error) *error = _path.string() + " is not a socket";
            return false;
        }
        // Connecting is the test for a live owner: a socket file left by an ended process refuses
        // the connection. The probe closes without sending anything.
        const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool live = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        if (probe >= 0) close(probe);
        if (live) {
            if (error) *error = "another game listens there";
            return false;
        }
        unlink(_path.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    // bind creates the file with 0777 & ~0177 = 0600, so it is never open to others, even before
    // chmod. The mask belongs to the whole process and is put back at once.
    const mode_t old = umask(0177);
    const int bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    umask(old);
    if (bound != 0 || chmod(_path.c_str(), 0600) != 0 || ::listen(fd, 4) != 0) {
        if (error) *error = std::string("cannot listen: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    setNonBlocking(fd);
    _fd = fd;
    _hook = _loop.addHook(FramePhase::Network, [this] { poll(); });
    return true;
}

// Answers and closes in one step; fd -1 marks the peer for the erase in poll and makes a second
// call do nothing.
void LaunchLinkChannel::finish(Peer& p, bool ok) {
    if (p.fd < 0) return;
    const char* answer = ok ? "ok\n" : "no\n";
    (void)send(p.fd, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(p.fd);
    p.fd = -1;
}

void LaunchLinkChannel::poll() {
    if (_fd < 0) return;
    const int64_t now = _loop.nowMs();
    for (;;) {
        const int c = accept4(_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) break;
        if (!sameUser(c)) {
            log("a connection from another user is refused");
            close(c);
            continue;
        }
        // Peers finish only after this loop, so with none waiting, the ninth connection of one
        // frame is closed without an answer.
        if (_peers.size() >= kMaxPending) {
            log("too many links at once; one is dropped");
            close(c);
            continue;
        }
        _peers.push_back(Peer{c, {}, now + kReadTimeoutMs});
    }
    std::vector<std::string> links;
    bool activate = false;
    for (auto& p : _peers) {
        char buf[1024];
        bool ended = false;
        for (;;) {
            const ssize_t n = recv(p.fd, buf, sizeof(buf), 0);
            if (n > 0) {
                p.data.append(buf, static_cast<size_t>(n));
                if (p.data.size() > kMaxMessageBytes + 1) break;
                continue;
            }
            if (n == 0) ended = true;
            break;
        }
        const size_t nl = p.data.find('\n');
        // A full link of 4096 bytes plus its line break is 4097 and passes; 4097 bytes without a
        // break are already too long.
        if (p.data.size() > kMaxMessageBytes + 1 ||
            (nl == std::string::npos && p.data.size() > kMaxMessageBytes)) {
            log("a link over " + std::to_string(kMaxMessageBytes) + " bytes is ignored");
            finish(p, false);
            continue;
        }
        if (nl == 0 && p.data.size() == 1) {
            finish(p, true);
            activate = true;
            continue;
        }
        if (nl != std::string::npos) {
            std::string link = p.data.substr(0, nl);
            // The line break must be the last byte, so "a\nb" is refused, and so is a break
            // followed by more text.
            if (nl + 1 != p.data.size() || !acceptableLink(link)) {
                log("a malformed link message is ignored");
                finish(p, false);
                continue;
            }
            finish(p, true);
            links.push_back(std::move(link));
            continue;
        }
        // A peer accepted at 10000 ms with no complete message is dropped at the first poll after
        // 12000 ms.
        if (ended || now > p.deadlineMs) {
            log(ended ? "an unfinished link message is ignored" : "a link message timed out");
            finish(p, false);
        }
    }
    // Finished peers leave before the callbacks run, so a callback never sees them in _peers. The
    // "ok" went out earlier and says nothing about what the callback did.
    std::erase_if(_peers, [](const Peer& p) { return p.fd < 0; });
    if (activate && _onActivate) _onActivate();
    for (const auto& link : links)
        if (_onLink) _onLink(link);
}

}  // namespace platform
