#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace server {

// One JSON line per remote call: when, which path (plain or secure), destination, method, the
// caller's user id and the answer's command. Argument values never go in.
class CallLog {
  public:
    CallLog() = default;
    // Appends to the file; an empty path keeps no log.
    bool open(const std::filesystem::path& file, std::string* error = nullptr);

    struct Entry {
        int64_t t = 0;
        std::string path;
        std::string dest;
        std::string method;
        std::string user;
        int32_t command = 0;
    };
    void write(const Entry& e);
    static std::string line(const Entry& e);

  private:
    std::mutex _mutex;
    std::ofstream _out;
};

}  // namespace server
