/*
 * Reads an atlas region file in two stages and cuts pictures out of its pages. read() parses the
 * JSON into a listing and sorts problems into three kinds: an error ends the reading, a fault
 * spoils one region, and a flaw is noted while reading goes on. load() accepts a listing only when
 * it has none of them. loadPages() then brings in the page pictures, which extract() needs, and
 * must run again after each successful load().
 */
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

using nlohmann::json;

// NotWhole also covers whole numbers outside the range of int.
enum class Num { Absent, NotNumber, NotWhole, Ok };

// A whole number that fits an int; fractions, 1e300 and text are told apart from it before any cast.
Num readInt(const json& o, const char* key, int& out) {
    auto it = o.find(key);
    if (it == o.end()) return Num::Absent;
    if (!it->is_number()) return Num::NotNumber;
    if (!it->is_number_integer()) return Num::NotWhole;
    // Unsigned values are capped before the cast: 18446744073709551615 would otherwise turn into
    // -1 and pass as an int. Capped, it fails the range check below.
    const int64_t n = it->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX))
                                               : it->get<int64_t>();
    if (n < INT_MIN || n > INT_MAX) return Num::NotWhole;
    out = static_cast<int>(n);
    return Num::Ok;
}

// A number, or the fallback with a flaw noted when the key is there with something else.
double readNumber(const json& o, const char* key, std::vector<std::string>& flaws, const std::string& where) {
    // A missing key is treated like one of the wrong type: a scale9 without "w" notes a flaw and
    // gets 0.
    auto it = o.find(key);
    if (it != o.end() && it->is_number()) return it->get<double>();
    flaws.push_back(where + ": " + key + " is not a number");
    return 0;
}

// The pointer leads into the JSON value, so it is valid only while that document lives and is
// unchanged.
const std::string* readText(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// A fault returns at once and leaves the fields not yet read at their defaults, while flaws go to
// the list shared by the whole file and reading continues.
AtlasListing::Entry readRegion(const json& r, size_t pageCount, std::vector<std::string>& flaws) {
    AtlasListing::Entry e;
    AtlasRegion& reg = e.region;
    const std::string* name = r.is_object() ? readText(r, "name") : nullptr;
    if (!name) {
        e.fault = "region without name";
        return e;
    }
    reg.name = *name;
    if (reg.name.empty()) flaws.push_back("region without name");
    // A missing page keeps the region's default without complaint. With two pages, only 0 and 1
    // are accepted.
    switch (readInt(r, "page", reg.page)) {
    case Num::Absent: break;
    case Num::NotNumber: flaws.push_back(reg.name + ": page is not a number"); reg.page = 0; break;
    case Num::NotWhole: e.fault = "no such page"; return e;
    case Num::Ok:
        if (reg.page < 0 || size_t(reg.page) >= pageCount) {
            e.fault = "no such page";
            return e;
        }
    }
    // Pairs each key with the member it fills; all four are required, and the first bad one is the
    // fault reported.
    for (auto [key, out] : {std::pair{"x", &reg.x}, {"y", &reg.y}, {"w", &reg.width}, {"h", &reg.height}}) {
        if (readInt(r, key, *out) != Num::Ok) {
            e.fault = std::string(key) + " is not a whole number";
            return e;
        }
    }
    // Only what can be judged without the page's size is tested here; load() compares the region
    // with its page.
    if (reg.x < 0 || reg.y < 0 || reg.width <= 0 || reg.height <= 0) {
        e.fault = "outside its page";
        return e;
    }
    // pivotX decides whether there is a pivot: a pivotY alone is ignored, while a pivotX alone
    // notes a flaw for the missing pivotY.
    if (auto it = r.find("pivotX"); it != r.end()) {
        if (it->is_number()) {
            reg.hasPivot = true;
            reg.pivotX = it->get<double>();
            reg.pivotY = readNumber(r, "pivotY", flaws, reg.name);
        } else {
            flaws.push_back(reg.name + ": pivotX is not a number");
        }
    }
    if (auto it = r.find("scale9"); it != r.end()) {
        if (it->is_object()) {
            reg.hasScale9 = true;
            reg.scale9X = readNumber(*it, "x", flaws, reg.name + " scale9");
            reg.scale9Y = readNumber(*it, "y", flaws, reg.name + " scale9");
            reg.scale9Width = readNumber(*it, "w", flaws, reg.name + " scale9");
            reg.scale9Height = readNumber(*it, "h", flaws, reg.name + " scale9");
        } else {
            flaws.push_back(reg.name + ": scale9 is not an object");
        }
    }
    return e;
}

}  // namespace

AtlasListing AtlasFile::read(const std::string& jsonPath) {
    AtlasListing out;
    std::ifstream f(jsonPath);
    if (!f) {
        out.error = "cannot open";
        return out;
    }
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    const json doc = json::parse(f, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        out.error = "not JSON";
        return out;
    }
    const std::string* format = readText(doc, "format");
    if (!format || *format != "orvanta-atlas") {
        out.error = "not an atlas region file";
        return out;
    }
    auto pagesIt = doc.find("pages"), regionsIt = doc.find("regions");
    if (pagesIt == doc.end() || regionsIt == doc.end() || !pagesIt->is_array() || !regionsIt->is_array()) {
        out.error = "no pages or regions";
        return out;
    }
    if (const std::string* atlas = readText(doc, "atlas"))
        out.atlas = *atlas;
    else
        out.flaws.push_back("no atlas name");
    if (doc.contains("scaleClass")) {
        if (const std::string* sc = readText(doc, "scaleClass"))
            out.scaleClass = *sc;
        else
            out.flaws.push_back("scaleClass is not text");
    }
    if (doc.contains("scale")) {
        // Anything but a number comes back as 0, so it notes a second flaw below and leaves the
        // scale at its default.
        const double scale = readNumber(doc, "scale", out.flaws, "file");
        if (scale > 0)
            out.scale = scale;
        else
            out.flaws.push_back("bad scale");
    }
    for (const json& p : *pagesIt) {
        const std::string* named = p.is_object() ? readText(p, "file") : nullptr;
        if (!named) {
            out.error = "bad page entry";
            return out;
        }
        AtlasPage page;
        // Page files live beside the region file; a path out of it is noted and cut to its last part.
        page.file = std::filesystem::path(*named).filename().string();
        // Tested on the name as written, because filename() splits at a backslash only on Windows
        // and returns ".." unchanged.
        if (named->empty() || named->find('/') != std::string::npos || named->find('\\') != std::string::npos ||
            *named == "..")
            out.flaws.push_back("bad page file name");
        if (readInt(p, "width", page.width) != Num::Ok || readInt(p, "height", page.height) != Num::Ok ||
            page.width <= 0 || page.height <= 0) {
            out.flaws.push_back("bad page size");
            // The page stays in the list with no size, since regions refer to pages by index and
            // dropping it would shift the later ones.
            page.width = page.height = 0;
        }
        out.pages.push_back(std::move(page));
    }
    // Runs after all pages are read, because each region's page index is checked against their
    // final count.
    for (const json& r : *regionsIt) out.regions.push_back(readRegion(r, out.pages.size(), out.flaws));
    return out;
}

bool AtlasFile::load(const std::string& jsonPath) {
    auto refuse = [&](const std::string& why) {
        std::cerr << "[draw] atlas region file " << jsonPath << " refused: " << why << "\n";
        return false;
    };
    AtlasListing listing = read(jsonPath);
    if (!listing.error.empty()) return refuse(listing.error);
    if (!listing.flaws.empty()) return refuse(listing.flaws.front());
    // Everything is gathered in a separate object, so a refused file leaves the current contents
    // as they were.
    AtlasFile next;
    for (AtlasListing::Entry& e : listing.regions) {
        const std::string who = e.region.name.empty() ? "" : e.region.name + ": ";
        if (!e.fault.empty()) return refuse(who + e.fault);
        const AtlasPage& pg = listing.pages[size_t(e.region.page)];
        // Uses the listed page size, as no picture has been read yet; loadPages() later holds the
        // pictures to that size.
        if (!e.region.fitsIn(pg.width, pg.height)) return refuse(who + "outside its page");
        next.regions.push_back(std::move(e.region));
    }
    next.atlas = std::move(listing.atlas);
    next.scaleClass = std::move(listing.scaleClass);
    next.scale = listing.scale;
    next.pages = std::move(listing.pages);
    next._folder = std::filesystem::path(jsonPath).parent_path().string();
    *this = std::move(next);
    return true;
}

// Stops at the first page that fails; pages before it keep the bitmaps they were given.
bool AtlasFile::loadPages() {
    for (AtlasPage& p : pages) {
        std::string path = (std::filesystem::path(_folder) / p.file).string();
        BitmapData b;
        if (!b.loadPng(path)) return false;
        // Regions were checked against the listed size, so a picture of another size could leave
        // them misplaced or outside it.
        if (b.width() != p.width || b.height() != p.height) {
            std::cerr << "[draw] atlas page " << path << " is " << b.width() << "x" << b.height() << ", listed as "
                      << p.width << "x" << p.height << "\n";
            return false;
        }
        p.bitmap = std::move(b);
    }
    return true;
}

// Searches in file order, so the first of several regions with the same name wins.
const AtlasRegion* AtlasFile::find(const std::string& name) const {
    for (const AtlasRegion& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

// Returns a new bitmap of the region's size, or an empty one when the name is unknown or its page
// has no picture loaded.
BitmapData AtlasFile::extract(const std::string& name) const {
    const AtlasRegion* r = find(name);
    if (!r || pages[size_t(r->page)].bitmap.empty()) return {};
    BitmapData out(r->width, r->height);
    out.copyPixels(pages[size_t(r->page)].bitmap, {r->x, r->y, r->width, r->height}, 0, 0);
    return out;
}

}  // namespace platform
