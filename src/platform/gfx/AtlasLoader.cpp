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

namespace {

// Readers that never throw and never touch a missing key: a region file is outside data.
double number(const nlohmann::json& o, const char* key, double fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<double>() : fallback;
}

const std::string* text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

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
    const std::string* format = text(doc, "format");
    if (!format || *format != "orvanta-atlas") return fail("not an atlas region file");
    auto pagesIt = doc.find("pages"), regionsIt = doc.find("regions");
    if (pagesIt == doc.end() || regionsIt == doc.end() || !pagesIt->is_array() || !regionsIt->is_array())
        return fail("no pages or regions");
    const nlohmann::json& pages = *pagesIt;
    const nlohmann::json& regions = *regionsIt;
    std::vector<std::shared_ptr<TextureSource>> sources;
    fs::path dir = fs::path(jsonPath).parent_path();
    for (const auto& p : pages) {
        const std::string* named = p.is_object() ? text(p, "file") : nullptr;
        if (!named) return fail("bad page entry");
        // A page names a file beside the region file, never a path elsewhere.
        std::string file = fs::path(*named).filename().string();
        PixelImage img = PixelImage::loadPng((dir / file).string());
        if (img.empty()) return fail("cannot read page " + file);
        auto src = img.toTextureSource();
        src->debugName = file;
        sources.push_back(src);
    }
    int skipped = 0;
    for (const auto& r : regions) {
        const std::string* named = r.is_object() ? text(r, "name") : nullptr;
        if (!named) {
            ++skipped;
            continue;
        }
        const std::string name = *named;
        // The page index stays a double until it is known to be one of the pages.
        const double pageNo = number(r, "page", 0);
        double x = number(r, "x", -1), y = number(r, "y", -1), w = number(r, "w", 0), h = number(r, "h", 0);
        const bool onPage = pageNo >= 0 && pageNo < static_cast<double>(sources.size()) &&
                            pageNo == static_cast<double>(static_cast<size_t>(pageNo));
        const size_t page = onPage ? static_cast<size_t>(pageNo) : 0;
        if (!onPage || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > sources[page]->width() ||
            y + h > sources[page]->height()) {
            std::fprintf(stderr, "[gfx] atlas %s: region %s lies outside its page\n", jsonPath.c_str(),
                         name.c_str());
            ++skipped;
            continue;
        }
        atlas.addRegion(
            name, sources[page],
            {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
        TextureAtlas::RegionInfo info;
        auto f = [](double v) { return static_cast<float>(std::clamp(v, -1e6, 1e6)); };
        if (auto it = r.find("pivotX"); it != r.end() && it->is_number()) {
            info.hasPivot = true;
            info.pivot = {f(number(r, "pivotX", 0)), f(number(r, "pivotY", 0))};
        }
        if (auto it = r.find("scale9"); it != r.end() && it->is_object()) {
            const auto& s = *it;
            info.hasScale9 = true;
            info.scale9 = {f(number(s, "x", 0)), f(number(s, "y", 0)), f(number(s, "w", 0)),
                           f(number(s, "h", 0))};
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
