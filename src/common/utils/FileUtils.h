#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace common {

// Files under the application storage folder. Every path is relative to that folder; a path that
// is absolute or climbs out of it is refused. Writes go to a temporary file that is renamed over
// the old one, so a failed write leaves the earlier file whole.
class FileUtils {
  public:
    // Largest text a text file can hold: its length is one 16-bit count.
    static constexpr size_t kMaxTextBytes = 65535;

    // The storage folder: the one set here, else $ORVANTA_DATA_DIR, else $XDG_DATA_HOME/orvanta,
    // else ~/.local/share/orvanta.
    static void setStorageFolder(std::filesystem::path folder);
    static std::filesystem::path storageFolder();

    // The full path of a relative name, or none when it is refused.
    static std::optional<std::filesystem::path> resolve(const std::string& path);

    // A 16-bit big-endian byte count and the UTF-8 bytes. False (and logged) when the text is too
    // long, the path is refused or writing fails.
    static bool saveTextFile(const std::string& path, const std::string& text);
    // onFinish(text) when the file reads whole; otherwise, or when onFinish throws, onFail().
    static void loadLocalTextFile(const std::string& path,
                                  const std::function<void(const std::string&)>& onFinish,
                                  const std::function<void()>& onFail);
    static bool existFile(const std::string& path);
    static bool saveBinFile(const std::string& path, const std::vector<uint8_t>& bytes);
    static void loadLocalBinFile(const std::string& path,
                                 const std::function<void(const std::vector<uint8_t>&)>& onFinish,
                                 const std::function<void(const std::vector<std::any>&)>& onFail,
                                 const std::vector<std::any>& failArgs = {});

    // Synchronous reads for callers that do not need the callback form.
    // None when the file is absent or cannot be taken; for a file that is there but cannot be
    // taken (cut short, unreadable) the reason goes to problem.
    static std::optional<std::string> readTextFile(const std::string& path, std::string* problem = nullptr);
    static std::optional<std::vector<uint8_t>> readBinFile(const std::string& path);

  private:
    static bool writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
};

}  // namespace common
