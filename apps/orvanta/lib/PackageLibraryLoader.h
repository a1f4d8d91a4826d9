#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class MainLoop;
}

namespace orvanta {

// Reads an asset library of the package a piece per frame, so the loading bar moves while it
// loads. The address is relative to the package; the cache query ("?...") is not part of it, and
// an absolute path, "..", or a scheme is refused. A missing or unreadable file fails.
class PackageLibraryLoader {
  public:
    static constexpr size_t PIECE_BYTES = 256 * 1024;
    PackageLibraryLoader(platform::MainLoop& loop, std::filesystem::path packageDir);
    ~PackageLibraryLoader();
    void load(const std::string& url, std::function<void(double loaded, double total)> progress,
              std::function<void(bool ok)> done);
    // The package path of an address, or none when it is refused.
    static std::optional<std::filesystem::path> packagePath(const std::filesystem::path& packageDir,
                                                            const std::string& url);

  private:
    platform::MainLoop* _loop;
    std::filesystem::path _dir;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace orvanta
