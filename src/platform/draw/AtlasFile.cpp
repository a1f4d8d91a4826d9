#include "platform/draw/AtlasFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

// A whole number that fits an int; anything else (fractions, 1e300, text) refuses the file.
int intAt(const nlohmann::json& j, const char* key) {
    const nlohmann::json& v = j.at(key);
    if (!v.is_number_integer()) throw std::runtime_error(std::string(key) + " is not a whole number");
    const int64_t n = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                             : v.get<int64_t>();
    if (n < INT_MIN || n > INT_MAX) throw std::runtime_error(std::string(key) + " is out of range");
    return static_cast<int>(n);
}

}  // namespace

bool AtlasFile::load(const std::string& jsonPath) {
    std::ifstream f(jsonPath);
    if (!f) {
        std::cerr << "[draw] no atlas region file " << jsonPath << "\n";
        return false;
    }
    AtlasFile next;
    try {
        nlohmann::json doc = nlohmann::json::parse(f);
        if (doc.value("format", "") != "orvanta-atlas") throw std::runtime_error("not an atlas region file");
        next.atlas = doc.at("atlas").get<std::string>();
        next.scaleClass = doc.value("scaleClass", "1x");
        next.scale = doc.value("scale", 1.0);
        if (!(next.scale > 0)) throw std::runtime_error("bad scale");
        for (const auto& p : doc.at("pages")) {
            AtlasPage page;
            page.file = p.at("file").get<std::string>();
            page.width = intAt(p, "width");
            page.height = intAt(p, "height");
            // Page files live beside the region file; no paths out of it.
            if (page.file.empty() || page.file.find('/') != std::string::npos ||
                page.file.find('\\') != std::string::npos || page.file == "..")
                throw std::runtime_error("bad page file name");
            if (page.width <= 0 || page.height <= 0) throw std::runtime_error("bad page size");
            next.pages.push_back(std::move(page));
        }
        for (const auto& r : doc.at("regions")) {
            AtlasRegion reg;
            reg.name = r.at("name").get<std::string>();
            reg.page = r.contains("page") ? intAt(r, "page") : 0;
            reg.x = intAt(r, "x");
            reg.y = intAt(r, "y");
            reg.width = intAt(r, "w");
            reg.height = intAt(r, "h");
            if (reg.name.empty()) throw std::runtime_error("region without name");
            if (reg.page < 0 || size_t(reg.page) >= next.pages.size()) throw std::runtime_error(reg.name + ": no such page");
            const AtlasPage& pg = next.pages[size_t(reg.page)];
            if (reg.x < 0 || reg.y < 0 || reg.width <= 0 || reg.height <= 0 || reg.width > pg.width - reg.x ||
                reg.height > pg.height - reg.y)
                throw std::runtime_error(reg.name + ": outside its page");
            if (r.contains("pivotX")) {
                reg.hasPivot = true;
                reg.pivotX = r.at("pivotX").get<double>();
                reg.pivotY = r.at("pivotY").get<double>();
            }
            if (r.contains("scale9")) {
                const auto& s = r.at("scale9");
                reg.hasScale9 = true;
                reg.scale9X = s.at("x").get<double>();
                reg.scale9Y = s.at("y").get<double>();
                reg.scale9Width = s.at("w").get<double>();
                reg.scale9Height = s.at("h").get<double>();
            }
            next.regions.push_back(std::move(reg));
        }
    } catch (const std::exception& e) {
        std::cerr << "[draw] atlas region file " << jsonPath << " refused: " << e.what() << "\n";
        return false;
    }
    next._folder = std::filesystem::path(jsonPath).parent_path().string();
    *this = std::move(next);
    return true;
}

bool AtlasFile::loadPages() {
    for (AtlasPage& p : pages) {
        std::string path = (std::filesystem::path(_folder) / p.file).string();
        BitmapData b;
        if (!b.loadPng(path)) return false;
        if (b.width() != p.width || b.height() != p.height) {
            std::cerr << "[draw] atlas page " << path << " is " << b.width() << "x" << b.height() << ", listed as "
                      << p.width << "x" << p.height << "\n";
            return false;
        }
        p.bitmap = std::move(b);
    }
    return true;
}

const AtlasRegion* AtlasFile::find(const std::string& name) const {
    for (const AtlasRegion& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

BitmapData AtlasFile::extract(const std::string& name) const {
    const AtlasRegion* r = find(name);
    if (!r || pages[size_t(r->page)].bitmap.empty()) return {};
    BitmapData out(r->width, r->height);
    out.copyPixels(pages[size_t(r->page)].bitmap, {r->x, r->y, r->width, r->height}, 0, 0);
    return out;
}

}  // namespace platform
