#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/AnalyticsTracker.h"

namespace platform {

// The desktop's analytics service: every view and event is one JSON line appended to a file
// ("analytics.jsonl" in the data folder). When a line would take the file past maxBytes, the file
// becomes "<name>.1" (replacing an older one) and a new file starts.
class FileAnalyticsTracker final : public AnalyticsTracker {
  public:
    static constexpr uint64_t kMaxBytes = 1024 * 1024;

    struct Services {
        std::filesystem::path file;
        std::function<int64_t()> wallMs;  // milliseconds since the epoch, for the lines' "t"
        std::function<void(const std::string&)> log;
        uint64_t maxBytes = kMaxBytes;
    };

    explicit FileAnalyticsTracker(Services services);
    ~FileAnalyticsTracker() override;

    bool isSupported() const override { return true; }
    void setDebug(bool debug) override { _debug = debug; }
    std::shared_ptr<Tracker> getTracker(const std::string& trackerId) override;

    // Appends one line (without its newline), rotating first when needed; throws on a failed write.
    void append(const std::string& line);
    const std::filesystem::path& file() const { return _s.file; }
    std::filesystem::path rotatedFile() const;

  private:
    class FileTracker;
    void open();

    Services _s;
    bool _debug = false;
    std::ofstream _out;
    uint64_t _size = 0;
    bool _opened = false;
};

}  // namespace platform
