#include "platform/device/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/device/LaunchLinkChannel.h"

namespace platform {

InstanceLock::InstanceLock(std::filesystem::path path) : _path(std::move(path)) {}

InstanceLock::~InstanceLock() {
    // The file stays: removing it would let a start that opened it a moment ago lock a file no
    // later start sees.
    if (_fd >= 0) close(_fd);
}

bool InstanceLock::acquire(std::string* error) {
    if (_fd >= 0) return true;
    _busy = false;
    if (!LaunchLinkChannel::preparePrivateFolder(_path.parent_path(), error)) return false;
    const int fd = open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open " + _path.string() + ": " + std::strerror(errno);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        close(fd);
        _busy = e == EWOULDBLOCK;
        if (error) *error = _busy ? "another game runs on this data folder" : std::string(std::strerror(e));
        return false;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // The id only serves messages: the lock holds whether or not it is written.
    const bool written =
        ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    (void)written;
    _fd = fd;
    return true;
}

long InstanceLock::holder() const {
    std::ifstream in(_path);
    long pid = 0;
    if (!(in >> pid) || pid <= 0) return 0;
    return pid;
}

}  // namespace platform
