#include "platform/gfx/AtlasLoader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/gfx/PixelImage.h"

namespace platform {

namespace fs = std::filesystem;

bool AtlasLoader::load(const std::string& jsonPath, TextureAtlas& atlas, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = jsonPath + ": " + why;
        std::fprintf(stderr, "[gfx] atlas %s: %s\n", jsonPath.c_str(), why.c_str());
        return false;
    };
    std::ifstream in(jsonPath);
    if (!in) return fail("cannot open");
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not JSON");
    if (doc.value("format", "") != "orvanta-atlas") return fail("not an atlas region file");
    const auto& pages = doc["pages"];
    const auto& regions = doc["regions"];
    if (!pages.is_array() || !regions.is_array()) return fail("no pages or regions");
    std::vector<std::shared_ptr<TextureSource>> sources;
    fs::path dir = fs::path(jsonPath).parent_path();
    for (const auto& p : pages) {
        if (!p.is_object() || !p["file"].is_string()) return fail("bad page entry");
        // A page names a file beside the region file, never a path elsewhere.
        std::string file = fs::path(p["file"].get<std::string>()).filename().string();
        PixelImage img = PixelImage::loadPng((dir / file).string());
        if (img.empty()) return fail("cannot read page " + file);
        auto src = img.toTextureSource();
        src->debugName = file;
        sources.push_back(src);
    }
    int skipped = 0;
    for (const auto& r : regions) {
        if (!r.is_object() || !r["name"].is_string()) {
            ++skipped;
            continue;
        }
        std::string name = r["name"].get<std::string>();
        int page = r.value("page", 0);
        double x = r.value("x", -1.0), y = r.value("y", -1.0), w = r.value("w", 0.0), h = r.value("h", 0.0);
        if (page < 0 || page >= static_cast<int>(sources.size()) || x < 0 || y < 0 || w <= 0 || h <= 0 ||
            x + w > sources[static_cast<size_t>(page)]->width() ||
            y + h > sources[static_cast<size_t>(page)]->height()) {
            std::fprintf(stderr, "[gfx] atlas %s: region %s lies outside its page\n", jsonPath.c_str(),
                         name.c_str());
            ++skipped;
            continue;
        }
        atlas.addRegion(
            name, sources[static_cast<size_t>(page)],
            {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
        TextureAtlas::RegionInfo info;
        if (r.contains("pivotX") && r["pivotX"].is_number()) {
            info.hasPivot = true;
            info.pivot = {r.value("pivotX", 0.f), r.value("pivotY", 0.f)};
        }
        if (r.contains("scale9") && r["scale9"].is_object()) {
            const auto& s = r["scale9"];
            info.hasScale9 = true;
            info.scale9 = {s.value("x", 0.f), s.value("y", 0.f), s.value("w", 0.f), s.value("h", 0.f)};
        }
        atlas.setInfo(name, info);
    }
    if (skipped && error) *error = jsonPath + ": " + std::to_string(skipped) + " regions skipped";
    return true;
}

bool AtlasLoader::loadFolder(const std::string& dir, TextureAtlas& atlas, std::string* error) {
    std::error_code ec;
    bool any = false;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) any = load(f.string(), atlas, error) || any;
    if (!any && error && error->empty()) *error = dir + ": no atlas found";
    return any;
}

TexturePtr AtlasLoader::loadPicture(const std::string& pngPath) {
    PixelImage img = PixelImage::loadPng(pngPath);
    if (img.empty()) return nullptr;
    auto src = img.toTextureSource();
    src->debugName = fs::path(pngPath).filename().string();
    return std::make_shared<Texture>(src);
}

}  // namespace platform
