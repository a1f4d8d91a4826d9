/*
 * Decides which addresses the loader may open and turns package paths into real files. classify()
 * sorts an address into a web picture, a package library or a package picture, and
 * checkPackagePath() holds the text rules for package paths. resolveInPackage() repeats those
 * rules and then compares resolved paths on disk, because a link can lead out of the folder even
 * when the text looks harmless.
 */
#include "common/load/AssetUrl.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/core/AsciiText.h"

namespace common {

namespace {}  // namespace

// With neither mark present find_first_of gives npos, and substr then returns the whole address.
// "libs/main.lib?v=2" becomes "libs/main.lib".
std::string AssetUrl::withoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

// A colon after a slash does not count: in "a/b:c" the "/" before the colon fails the character
// test.
bool AssetUrl::hasScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool AssetUrl::checkPackagePath(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty path";
        return false;
    }
    if (path.size() > kMaxLength) {
        error = "path longer than " + std::to_string(kMaxLength) + " bytes";
        return false;
    }
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f) {
            error = "control character in path";
            return false;
        }
        if (c == '\\') {
            error = "backslash in path";
            return false;
        }
    }
    if (path[0] == '/') {
        error = "absolute path";
        return false;
    }
    if (hasScheme(path)) {
        error = "path with a scheme";
        return false;
    }
    size_t start = 0;
    // The bound is <= so that a trailing slash is seen: for "a/" the second round starts at 2, the
    // path's size, finds an empty segment and refuses the path.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string seg = path.substr(start, end - start);
        if (seg == "..") {
            error = "path climbs with \"..\"";
            return false;
        }
        if (seg == "." || seg.empty()) {
            error = "empty or \".\" path segment";
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<AssetUrl::Target> AssetUrl::classify(const std::string& url, std::string& error) {
    if (url.size() > kMaxLength) {
        error = "address longer than " + std::to_string(kMaxLength) + " bytes";
        return std::nullopt;
    }
    if (hasScheme(url)) {
        // Lower case serves the comparisons alone; the returned target keeps the original
        // spelling.
        std::string l = platform::asciiLower(url);
        bool web = l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
        if (!web) {
            error = "scheme not allowed";
            return std::nullopt;
        }
        for (unsigned char c : url) {
            if (c <= 0x20 || c == 0x7f) {
                error = "control character or space in address";
                return std::nullopt;
            }
        }
        // The query is cut off first, so "x.lib?a.png" still counts as a library.
        if (platform::asciiLower(withoutQuery(url)).ends_with(".lib")) {
            error = "asset libraries load from the package only";
            return std::nullopt;
        }
        return Target{Kind::WebPicture, url};
    }
    std::string path = withoutQuery(url);
    if (!checkPackagePath(path, error)) return std::nullopt;
    std::string l = platform::asciiLower(path);
    if (l.ends_with(".lib")) return Target{Kind::Library, path};
    if (l.ends_with(".png")) return Target{Kind::PackagePicture, path};
    error = "not an asset library or a picture";
    return std::nullopt;
}

std::optional<std::filesystem::path> AssetUrl::resolveInPackage(const std::filesystem::path& root,
                                                                const std::string& relPath,
                                                                std::string& error) {
    if (!checkPackagePath(relPath, error)) return std::nullopt;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
    if (ec || base.empty()) {
        error = "package folder unavailable";
        return std::nullopt;
    }
    // weakly_canonical accepts a path whose last parts do not exist, so a result here does not
    // prove that the file is there.
    std::filesystem::path full = std::filesystem::weakly_canonical(base / relPath, ec);
    if (ec) {
        error = "cannot resolve path";
        return std::nullopt;
    }
    // Both sides are resolved, so a first element of ".." means the file lies outside base. An
    // empty result means no relative path exists between the two.
    std::filesystem::path rel = full.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") {
        error = "path leads outside the package";
        return std::nullopt;
    }
    // checkPackagePath() already refuses "." as text, so this catches a link that leads back to
    // the root.
    if (rel == ".") {
        error = "path names the package folder itself";
        return std::nullopt;
    }
    return full;
}

}  // namespace common
