/*
 * Fills a texture atlas from a region file and its page pictures. load first turns each listed
 * page into a texture source, in listing order, and only then adds regions, which refer to their
 * page by index into that list; a page that fails therefore leaves the atlas as it was. loadFolder
 * runs load over the JSON files of a folder, and loadPicture makes a texture from a single
 * picture.
 */
#include "platform/gfx/AtlasLoader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/draw/AtlasFile.h"
#include "platform/gfx/PictureDecodes.h"
#include "platform/gfx/PixelImage.h"

namespace platform {

namespace fs = std::filesystem;

bool AtlasLoader::load(const std::string& jsonPath, TextureAtlas& atlas, std::string* error,
                       PictureDecodes* pictures) {
    auto fail = [&](const std::string& why) {
        if (error) *error = jsonPath + ": " + why;
        std::fprintf(stderr, "[gfx] atlas %s: %s\n", jsonPath.c_str(), why.c_str());
        return false;
    };
    // The draw reader does the reading; here a flaw is read as its default and a faulty region
    // is skipped, so one bad entry does not blank a whole screen.
    const AtlasListing listing = AtlasFile::read(jsonPath);
    if (!listing.error.empty()) return fail(listing.error);
    std::vector<std::shared_ptr<TextureSource>> sources;
    const fs::path dir = fs::path(jsonPath).parent_path();
    for (const AtlasPage& p : listing.pages) {
        // The reader has cut the page name to a file beside the region file.
        const std::string path = (dir / p.file).string();
        PixelImage img = pictures ? pictures->take(path) : PixelImage::loadPng(path);
        if (img.empty()) return fail("cannot read page " + p.file);
        auto src = std::move(img).toTextureSource();
        src->debugName = p.file;
        sources.push_back(src);
    }
    int skipped = 0;
    for (const AtlasListing::Entry& e : listing.regions) {
        // An entry with a fault is rejected before its page index is used to look up a source.
        const AtlasRegion& r = e.region;
        // Sizes of the pictures as read, not as listed: those are what the texture holds.
        const bool fits =
            e.fault.empty() && r.fitsIn(sources[size_t(r.page)]->width(), sources[size_t(r.page)]->height());
        if (!fits) {
            if (!r.name.empty())
                std::fprintf(stderr, "[gfx] atlas %s: region %s skipped: %s\n", jsonPath.c_str(),
                             r.name.c_str(), e.fault.empty() ? "outside its page" : e.fault.c_str());
            // Unnamed regions are counted here without a log line.
            ++skipped;
            continue;
        }
        atlas.addRegion(r.name, sources[size_t(r.page)],
                        {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                         static_cast<float>(r.height)});
        TextureAtlas::RegionInfo info;
        // Limits values to a million either way before narrowing, so 3e7 becomes 1e6.
        auto f = [](double v) { return static_cast<float>(std::clamp(v, -1e6, 1e6)); };
        if (r.hasPivot) {
            info.hasPivot = true;
            info.pivot = {f(r.pivotX), f(r.pivotY)};
        }
        if (r.hasScale9) {
            info.hasScale9 = true;
            info.scale9 = {f(r.scale9X), f(r.scale9Y), f(r.scale9Width), f(r.scale9Height)};
        }
        atlas.setInfo(r.name, info);
    }
    // The call still succeeds, so a filled error with a true result means a partly loaded atlas.
    if (skipped && error) *error = jsonPath + ": " + std::to_string(skipped) + " regions skipped";
    return true;
}

bool AtlasLoader::loadFolder(const std::string& dir, TextureAtlas& atlas, std::string* error,
                             PictureDecodes* pictures) {
    // With ec, a folder that cannot be opened gives an empty loop instead of an exception.
    std::error_code ec;
    bool any = false;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory order is unspecified; sorting adds the atlases in the same order on each run.
    std::sort(files.begin(), files.end());
    // load stands left of ||, so later files are still loaded after one has succeeded.
    for (const auto& f : files) any = load(f.string(), atlas, error, pictures) || any;
    // A reason already left by load is kept.
    if (!any && error && error->empty()) *error = dir + ": no atlas found";
    return any;
}

TexturePtr AtlasLoader::loadPicture(const std::string& pngPath, PictureDecodes* pictures) {
    PixelImage img = pictures ? pictures->take(pngPath) : PixelImage::loadPng(pngPath);
    if (img.empty()) return nullptr;
    auto src = std::move(img).toTextureSource();
    src->debugName = fs::path(pngPath).filename().string();
    return std::make_shared<Texture>(src);
}

}  // namespace platform
