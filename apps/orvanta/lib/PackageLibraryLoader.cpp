/*
 * Turns a library address into a path inside the package, then reads that file through in
 * timer-driven pieces. The bytes are dropped: callers get only running byte counts and a final
 * success flag. Both outcomes arrive from the main loop's timers, and loads still pending when the
 * loader is destroyed end without calling back.
 */
#include "PackageLibraryLoader.h"

#include <fstream>
#include <vector>

#include "billiard/view/DebugMediator.h"
#include "platform/core/MainLoop.h"

namespace orvanta {

namespace fs = std::filesystem;

PackageLibraryLoader::PackageLibraryLoader(platform::MainLoop& loop, fs::path packageDir)
    : _loop(&loop), _dir(std::move(packageDir)) {}

PackageLibraryLoader::~PackageLibraryLoader() {
    *_alive = false;
}

std::optional<fs::path> PackageLibraryLoader::packagePath(const fs::path& packageDir,
                                                          const std::string& url) {
    const std::string path = url.substr(0, url.find('?'));
    if (path.empty() || path.find("://") != std::string::npos || path.find(':') != std::string::npos)
        return std::nullopt;
    fs::path rel(path);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    // Checked before normalising, which would fold "a/../b" into "b". Whole parts are compared, so
    // a name like "a..b" passes.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return packageDir / rel.lexically_normal();
}

void PackageLibraryLoader::load(const std::string& url, std::function<void(double, double)> progress,
                                std::function<void(bool)> done) {
    auto path = packagePath(_dir, url);
    std::weak_ptr<bool> alive = _alive;
    // Reports a refusal from a timer, so done does not run inside load() itself.
    auto finish = [this, alive, done](bool ok) {
        _loop->timers().setTimeout(0, [alive, done, ok] {
            if (alive.lock() && done) done(ok);
        });
    };
    if (!path) {
        billiard::DebugMediator::error("library address refused", url);
        finish(false);
        return;
    }
    auto in = std::make_shared<std::ifstream>(*path, std::ios::binary);
    std::error_code ec;
    const auto size = fs::file_size(*path, ec);
    if (!*in || ec) {
        billiard::DebugMediator::error("library not in the package", path->string());
        finish(false);
        return;
    }
    // One piece a frame until the whole file is read.
    auto loaded = std::make_shared<uint64_t>(0);
    // The function holds itself weakly, since a strong capture would be a cycle that is not freed;
    // the pending timer keeps it alive between pieces.
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, alive, in, size, loaded, progress, done,
             weak = std::weak_ptr<std::function<void()>>(step)] {
        if (!alive.lock()) return;
        std::vector<char> piece(PIECE_BYTES);
        in->read(piece.data(), static_cast<std::streamsize>(piece.size()));
        *loaded += static_cast<uint64_t>(in->gcount());
        // A short last read sets eof and fail but not bad: 600000 bytes arrive as 262144, 262144
        // and 75712.
        if (in->bad()) {
            if (done) done(false);
            return;
        }
        if (progress)
            progress(static_cast<double>(*loaded), static_cast<double>(std::max<uint64_t>(size, 1)));
        // An empty file ends here too, after one progress call of 0 out of 1.
        if (*loaded >= size || in->eof()) {
            if (done) done(true);
            return;
        }
        // 1 ms: a timer due now would run in this same frame.
        if (auto next = weak.lock()) _loop->timers().setTimeout(1, [next] { (*next)(); });
    };
    _loop->timers().setTimeout(0, [step] { (*step)(); });
}

}  // namespace orvanta
