/*
 * Turns tracker calls into lines of a log file that is limited in size. A tracker builds a JSON
 * object, stamps it and passes its text to the owner's append, which opens the file on first use,
 * rotates it if needed, writes and flushes. The trackers of one owner share its stream and byte
 * count. A file that cannot be opened or written surfaces as an exception from the send call.
 */
#include "platform/sdk/FileAnalyticsTracker.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

// Holds a plain reference to its owner, so it must not send after the owner is destroyed, even
// though callers share ownership of the tracker. Until setAppVersion is called, "app" is an empty
// text.
class FileAnalyticsTracker::FileTracker final : public AnalyticsTracker::Tracker {
  public:
    FileTracker(FileAnalyticsTracker& owner, std::string id) : _owner(owner), _id(std::move(id)) {}
    void setAppVersion(const std::string& version) override { _version = version; }
    void sendView(const std::string& name) override {
        nlohmann::ordered_json j;
        stamp(j, "view");
        j["name"] = name;
        write(j);
    }
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value) override {
        nlohmann::ordered_json j;
        stamp(j, "event");
        j["category"] = category;
        j["action"] = action;
        j["label"] = label;
        j["value"] = value;
        write(j);
    }

  private:
    // Must run before the other fields are set: ordered_json keeps insertion order, so each line
    // starts with t, tid, app and type.
    void stamp(nlohmann::ordered_json& j, const char* type) const {
        j["t"] = _owner._s.wallMs ? _owner._s.wallMs()
                                  : std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
        j["tid"] = _id;
        j["app"] = _version;
        j["type"] = type;
    }
    void write(const nlohmann::ordered_json& j) {
        // Texts from anywhere: invalid UTF-8 is replaced rather than refused.
        _owner.append(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    FileAnalyticsTracker& _owner;
    std::string _id;
    std::string _version;
};

FileAnalyticsTracker::FileAnalyticsTracker(Services services) : _s(std::move(services)) {
    // A limit of 0 would otherwise rotate before each line that finds the file non-empty.
    if (_s.maxBytes == 0) _s.maxBytes = kMaxBytes;
}

FileAnalyticsTracker::~FileAnalyticsTracker() = default;

std::shared_ptr<AnalyticsTracker::Tracker> FileAnalyticsTracker::getTracker(const std::string& trackerId) {
    return std::make_shared<FileTracker>(*this, trackerId);
}

fs::path FileAnalyticsTracker::rotatedFile() const {
    fs::path p = _s.file;
    p += ".1";
    return p;
}

void FileAnalyticsTracker::open() {
    std::error_code ec;
    if (_s.file.has_parent_path()) fs::create_directories(_s.file.parent_path(), ec);
    _out.close();
    // Closing a stream that has no file open sets its fail bit, as happens on first use.
    _out.clear();
    _out.open(_s.file, std::ios::binary | std::ios::app);
    if (!_out) throw std::runtime_error("cannot open " + _s.file.string());
    // The count starts from what is already on disk, so the limit holds across runs.
    const auto size = fs::file_size(_s.file, ec);
    _size = ec ? 0 : static_cast<uint64_t>(size);
    _opened = true;
}

void FileAnalyticsTracker::append(const std::string& line) {
    if (!_opened) open();
    const uint64_t add = line.size() + 1;
    // Counts the newline too. With a limit of 1048576 and 1048500 bytes written, a line of 75
    // bytes just fits and one of 76 rotates. An empty file takes a line of whatever length, as
    // rotating would not help.
    if (_size > 0 && _size + add > _s.maxBytes) {
        _out.close();
        std::error_code ec;
        fs::rename(_s.file, rotatedFile(), ec);
        if (ec) {
            // Without the rename the file would only grow: start it again instead.
            fs::remove(_s.file, ec);
        }
        open();
    }
    _out << line << '\n';
    _out.flush();
    if (!_out) {
        // The next append then reopens the file and reads its real size, as part of the line may
        // have been written.
        _opened = false;
        throw std::runtime_error("cannot write " + _s.file.string());
    }
    _size += add;
    if (_debug && _s.log) _s.log("analytics: " + line);
}

}  // namespace platform
