// Atlas region files come with downloaded asset packs. Whatever one holds, the CPU reader and the
// GPU loader must refuse it or load regions that lie inside their page, never crash or hang. The
// file is written into a scratch folder that holds one real 64x32 page, "ui.png".
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/display/TextureAtlas.h"
#include "platform/draw/AtlasFile.h"
#include "platform/draw/BitmapData.h"
#include "platform/gfx/AtlasLoader.h"

namespace {

namespace fs = std::filesystem;

// Made once and never destroyed, so the clean-up at exit can still name it.
const std::string& scratch() {
    static const std::string* dir = [] {
        auto* d = new std::string(
            (fs::temp_directory_path() / ("orvanta_fuzz_atlas_" + std::to_string(getpid()))).string());
        fs::create_directories(*d);
        platform::BitmapData page(64, 32, 0xFF336699);
        page.savePng(*d + "/ui.png");
        // the readers' refusals are the expected outcome here
        std::cerr.setstate(std::ios::failbit);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratch(), ec);
        });
        return d;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = scratch() + "/atlas.json";
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    platform::AtlasListing listing = platform::AtlasFile::read(path);
    (void)listing;

    platform::AtlasFile file;
    if (file.load(path)) {
        for (const platform::AtlasRegion& r : file.regions) {
            const platform::AtlasPage& page = file.pages.at(size_t(r.page));
            if (!r.fitsIn(page.width, page.height)) std::abort();  // load() promised this
        }
        if (file.loadPages() && !file.regions.empty()) (void)file.extract(file.regions.front().name);
    }

    platform::TextureAtlas atlas;
    std::string error;
    platform::AtlasLoader::load(path, atlas, &error);
    return 0;
}
