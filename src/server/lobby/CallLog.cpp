/*
 * Keeps an append-only log with one JSON object per line, where the file stream is guarded by the
 * mutex and formatting works only on the entry passed in.
 */
#include "server/lobby/CallLog.h"

#include <nlohmann/json.hpp>

#include "platform/amf/Amf3Codec.h"

namespace server {

bool CallLog::open(const std::filesystem::path& file, std::string* error) {
    std::lock_guard lock(_mutex);
    // Closing first means a second call switches files, and an empty path ends logging: write then
    // finds no open stream and returns.
    _out.close();
    if (file.empty()) return true;
    std::error_code ec;
    // A failure here is not reported by itself; the open below then fails and gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    _out.open(file, std::ios::app | std::ios::binary);
    if (!_out) {
        if (error) *error = "cannot open the call log " + file.string();
        return false;
    }
    return true;
}

std::string CallLog::line(const Entry& e) {
    // Names come from the request: cut and cleaned before they are written.
    nlohmann::json j = {{"t", e.t},
                        {"path", platform::printableName(e.path)},
                        {"dest", platform::printableName(e.dest)},
                        {"method", platform::printableName(e.method)},
                        {"user", e.user},
                        {"command", e.command}};
    // With the replace handler, invalid UTF-8 becomes a replacement character instead of making
    // dump throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void CallLog::write(const Entry& e) {
    std::lock_guard lock(_mutex);
    if (!_out.is_open()) return;
    _out << line(e) << '\n';
    _out.flush();
}

}  // namespace server
