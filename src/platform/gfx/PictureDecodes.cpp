/*
 * Runs PNG decodes on their own threads and keeps their futures in a map under the normalised
 * path. An entry stays until take hands it out or clear waits for it and drops it. A picture with
 * no entry is decoded on the calling thread.
 */
#include "platform/gfx/PictureDecodes.h"

#include <system_error>

namespace platform {

namespace fs = std::filesystem;

PictureDecodes::~PictureDecodes() {
    clear();
}

std::string PictureDecodes::key(const std::string& pngPath) {
    return fs::path(pngPath).lexically_normal().string();
}

void PictureDecodes::prefetch(const std::string& pngPath) {
    const std::string k = key(pngPath);
    // A path already taken has left the map, so prefetching it again starts a new decode.
    if (_decodes.count(k)) return;
    try {
        _decodes.emplace(k, std::async(std::launch::async, [k] { return PixelImage::loadPng(k); }));
    } catch (const std::system_error&) {
        // No thread to be had: the picture is decoded when it is taken.
    }
}

void PictureDecodes::prefetchFolder(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".png" && it->is_regular_file(ec)) prefetch(it->path().string());
}

PixelImage PictureDecodes::take(const std::string& pngPath) {
    auto it = _decodes.find(key(pngPath));
    if (it == _decodes.end()) return PixelImage::loadPng(pngPath);
    std::future<PixelImage> f = std::move(it->second);
    // Erased before get, so the entry is gone even when get rethrows the decode's exception.
    _decodes.erase(it);
    return f.get();
}

void PictureDecodes::clear() {
    for (auto& [path, f] : _decodes)
        if (f.valid()) f.wait();
    _decodes.clear();
}

}  // namespace platform
