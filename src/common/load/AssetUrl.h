#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace common {

// What an address given to the asset loader may name. Libraries and pictures of the package are
// package-relative paths ("libs/main.lib", "library/x.png"); a cache query after "?" or "#" is not
// part of the path. Pictures may also come from the web (http and https). Everything else is
// refused: absolute paths, "..", other schemes, libraries from anywhere but the package.
class AssetUrl {
  public:
    enum class Kind { Library, PackagePicture, WebPicture };
    struct Target {
        Kind kind;
        std::string path;  // package-relative without the query, or the whole web address
    };
    static constexpr size_t kMaxLength = 2048;

    // The target, or none with the reason in `error`.
    static std::optional<Target> classify(const std::string& url, std::string& error);

    // A path inside the package: not empty, relative, no scheme, no "." or ".." segment, no
    // backslash or control character.
    static bool checkPackagePath(const std::string& path, std::string& error);
    // The text before the first "?" or "#".
    static std::string withoutQuery(const std::string& url);
    // "name:" at the start, name being a letter then letters, digits, "+", "-" or "." (a
    // drive letter such as "C:" counts too).
    static bool hasScheme(const std::string& url);

    // The file a checked relative path names under `root`, or none when it lies outside the root
    // once links are followed.
    static std::optional<std::filesystem::path> resolveInPackage(const std::filesystem::path& root,
                                                                 const std::string& relPath,
                                                                 std::string& error);
};

}  // namespace common
