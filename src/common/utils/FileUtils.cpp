/*
 * Reads and writes files by names relative to one storage folder. Each access first goes through
 * resolve, which turns the name into a full path or refuses it. Both save methods end in
 * writeAtomically, and the text form puts a two-byte length in front that readTextFile checks
 * against the file's size. The callback loaders wrap the synchronous reads and turn a missing
 * result, or an exception from onFinish, into a call of onFail. The folder set by setStorageFolder
 * is shared by the whole process and is looked up again on each call, so it should be set before
 * the first access.
 */
#include "common/utils/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>

#include "platform/core/LogText.h"

namespace common {

namespace fs = std::filesystem;

namespace {

fs::path& folderOverride() {
    static fs::path p;
    return p;
}

void trace(const std::string& what) {
    std::cerr << "[FileUtils] " << what << std::endl;
}

}  // namespace

void FileUtils::setStorageFolder(fs::path folder) {
    folderOverride() = std::move(folder);
}

// A variable that is set but empty counts as unset. With none usable, the folder is relative to
// the working directory.
fs::path FileUtils::storageFolder() {
    if (!folderOverride().empty()) return folderOverride();
    if (const char* d = std::getenv("ORVANTA_DATA_DIR"); d && *d) return fs::path(d);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "orvanta";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "orvanta";
    return fs::path(".orvanta");
}

std::optional<fs::path> FileUtils::resolve(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    fs::path rel(path);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    // Normalising folds inner ".." parts, so only the first part needs checking: "a/../b" becomes
    // "b", while "a/../../b" becomes "../b" and is refused. A name such as "a/.." folds to "." and
    // names the folder itself, which is refused too.
    fs::path norm = rel.lexically_normal();
    if (norm.empty() || norm == ".") return std::nullopt;
    auto first = *norm.begin();
    if (first == "..") return std::nullopt;
    fs::path root = storageFolder();
    fs::path full = root / norm;
    // Where the real path cannot be worked out (a link loop, a dangling link, a folder that
    // cannot be read), nobody can tell whether it stays inside: refuse it.
    std::error_code ec;
    // The root is resolved as well because it may itself be reached through a link; comparing a
    // resolved path with an unresolved root would refuse valid names.
    fs::path canonRoot = fs::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    fs::path canonFull = fs::weakly_canonical(full, ec);
    if (ec) return std::nullopt;
    // a link inside the folder must not lead out of it either
    auto r = canonFull.lexically_relative(canonRoot);
    if (r.empty() || *r.begin() == "..") return std::nullopt;
    // weakly_canonical stops at the first part that does not exist; a dangling link there would
    // still be followed by a write
    fs::path cur = root;
    for (const auto& part : norm) {
        cur /= part;
        fs::file_status st = fs::symlink_status(cur, ec);
        // Tested before ec, since a missing part may also be reported as an error. Nothing below a
        // missing part can exist, so the walk ends here and new files remain possible.
        if (st.type() == fs::file_type::not_found) break;
        if (ec) return std::nullopt;
        if (fs::is_symlink(st)) {
            (void)fs::canonical(cur, ec);
            if (ec) return std::nullopt;
        }
    }
    return full;
}

// Fills a temporary file beside the target and renames it over the target only once everything has
// succeeded. Lying in the same folder keeps both names on one file system, which rename needs.
bool FileUtils::writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    auto full = resolve(path);
    if (!full) {
        trace("refused path outside the storage folder: " + platform::LogText::cut(path));
        return false;
    }
    std::error_code ec;
    fs::create_directories(full->parent_path(), ec);
    if (ec) {
        trace("cannot create folder for " + platform::LogText::cut(path) + ": " + ec.message());
        return false;
    }
    std::random_device rd;
    fs::path tmp = *full;
    // The random suffix makes it unlikely that two writers of the same path share a temporary
    // file.
    tmp += ".tmp" + std::to_string(rd());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        trace("cannot write " + platform::LogText::cut(path) + ": " + std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so done advances by what was taken and the loop
        // sends the rest; an interrupted call is simply repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += size_t(n);
    }
    // The data is flushed before the rename, so that the final name does not come to point at
    // content still waiting to be written.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Kept before close, which may overwrite the errno of a failed write or fsync.
    int err = errno;
    if (::close(fd) != 0) ok = false;
    if (ok) {
        fs::rename(tmp, *full, ec);
        if (ec) {
            ok = false;
            err = ec.value();
        }
    }
    if (!ok) {
        fs::remove(tmp, ec);
        trace("cannot write " + platform::LogText::cut(path) + ": " + std::strerror(err));
    }
    return ok;
}

bool FileUtils::saveTextFile(const std::string& path, const std::string& text) {
    if (text.size() > kMaxTextBytes) {
        trace("text of " + std::to_string(text.size()) + " bytes is too long for " +
              platform::LogText::cut(path));
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() + 2);
    // High byte first: a text of 300 bytes starts with 1 and 44, as 1 * 256 + 44 = 300.
    bytes.push_back(uint8_t(text.size() >> 8));
    bytes.push_back(uint8_t(text.size() & 0xFF));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return writeAtomically(path, bytes);
}

bool FileUtils::saveBinFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeAtomically(path, bytes);
}

std::optional<std::vector<uint8_t>> FileUtils::readBinFile(const std::string& path) {
    auto full = resolve(path);
    if (!full) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*full, ec)) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> FileUtils::readTextFile(const std::string& path, std::string* problem) {
    auto bytes = readBinFile(path);
    if (!bytes) {
        // An absent file or a refused path leaves problem untouched, so a caller can tell "not
        // there" from "there but unreadable".
        if (problem && existFile(path)) *problem = "cannot be read";
        return std::nullopt;
    }
    size_t n = bytes->size() < 2 ? 0 : (size_t((*bytes)[0]) << 8) | (*bytes)[1];
    // The size is checked for two bytes first because size() - 2 is unsigned and would wrap
    // around. Bytes beyond the counted length are accepted and ignored.
    if (bytes->size() < 2 || bytes->size() - 2 < n) {
        if (problem)
            *problem = "is cut short (" + std::to_string(bytes->size()) + " bytes, " + std::to_string(n + 2) +
                       " expected)";
        return std::nullopt;
    }
    return std::string(bytes->begin() + 2, bytes->begin() + 2 + std::ptrdiff_t(n));
}

void FileUtils::loadLocalTextFile(const std::string& path,
                                  const std::function<void(const std::string&)>& onFinish,
                                  const std::function<void()>& onFail) {
    auto text = readTextFile(path);
    if (!text) {
        if (onFail) onFail();
        return;
    }
    try {
        // onFail can follow an onFinish that has already done part of its work, so callers must
        // cope with both being called. An exception from onFail itself reaches the caller.
        if (onFinish) onFinish(*text);
    } catch (...) {
        if (onFail) onFail();
    }
}

// True for a folder as well, whereas readBinFile takes regular files only.
bool FileUtils::existFile(const std::string& path) {
    auto full = resolve(path);
    std::error_code ec;
    return full && fs::exists(*full, ec);
}

void FileUtils::loadLocalBinFile(const std::string& path,
                                 const std::function<void(const std::vector<uint8_t>&)>& onFinish,
                                 const std::function<void(const std::vector<std::any>&)>& onFail,
                                 const std::vector<std::any>& failArgs) {
    auto bytes = readBinFile(path);
    if (!bytes) {
        if (onFail) onFail(failArgs);
        return;
    }
    try {
        if (onFinish) onFinish(*bytes);
    } catch (const std::exception& e) {
        trace("loadLocalBinFile " + platform::LogText::cut(path) + ": " + platform::LogText::cut(e.what()));
        if (onFail) onFail(failArgs);
    } catch (...) {
        trace("loadLocalBinFile " + platform::LogText::cut(path) + ": unknown error");
        if (onFail) onFail(failArgs);
    }
}

}  // namespace common
