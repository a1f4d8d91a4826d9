#pragma once

#include <filesystem>
#include <future>
#include <map>
#include <string>

#include "platform/gfx/PixelImage.h"

namespace platform {

// PNG pictures decoded on worker threads before they are wanted, so that start-up's frames do
// not wait for the decoder. Used from one thread; the decodes themselves run beside it.
class PictureDecodes {
  public:
    PictureDecodes() = default;
    PictureDecodes(const PictureDecodes&) = delete;
    PictureDecodes& operator=(const PictureDecodes&) = delete;
    ~PictureDecodes();  // waits for the decodes still running

    // Starts decoding the picture (once a path).
    void prefetch(const std::string& pngPath);
    // Every "*.png" directly in the folder; none when there is no such folder.
    void prefetchFolder(const std::filesystem::path& dir);
    // The picture as PixelImage::loadPng reads it: the prefetched decode, waited for if still
    // running, else decoded now. A prefetched picture is handed out once.
    PixelImage take(const std::string& pngPath);
    size_t pending() const { return _decodes.size(); }
    // Drops the decodes nobody took.
    void clear();

  private:
    static std::string key(const std::string& pngPath);
    std::map<std::string, std::future<PixelImage>> _decodes;
};

}  // namespace platform
