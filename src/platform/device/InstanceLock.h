#pragma once

#include <filesystem>
#include <string>

namespace platform {

// One game a data folder: an exclusive lock (flock) on a file beside the link socket, held for the
// life of the game. The system drops it when the process ends in any way, so a game that was
// killed leaves nothing that keeps the next start out. The holder writes its process id into the
// file for the messages of a second start.
class InstanceLock {
  public:
    explicit InstanceLock(std::filesystem::path path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this start now holds the lock; false when another process holds it (`busy`) or
    // the file cannot be made (the reason in error).
    bool acquire(std::string* error = nullptr);
    bool held() const { return _fd >= 0; }
    bool busy() const { return _busy; }
    // The process id the holder wrote, 0 when unknown.
    long holder() const;
    const std::filesystem::path& path() const { return _path; }

  private:
    std::filesystem::path _path;
    int _fd = -1;
    bool _busy = false;
};

}  // namespace platform
