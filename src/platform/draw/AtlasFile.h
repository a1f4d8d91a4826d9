#pragma once

#include <string>
#include <vector>

#include "platform/draw/BitmapData.h"

namespace platform {

// One region of an atlas page, in pixels of that page. Divide by the file's scale for design
// units (a 2x atlas holds pictures at twice their design size).
struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool hasPivot = false;
    double pivotX = 0, pivotY = 0;
    bool hasScale9 = false;
    double scale9X = 0, scale9Y = 0, scale9Width = 0, scale9Height = 0;  // stretching centre

    // Inside a page of that size; no sum that could overflow.
    bool fitsIn(int pageWidth, int pageHeight) const {
        return x >= 0 && y >= 0 && width > 0 && height > 0 && width <= pageWidth - x && height <= pageHeight - y;
    }
};

struct AtlasPage {
    std::string file;  // next to the region file
    int width = 0, height = 0;
    BitmapData bitmap;  // filled by loadPages()
};

// A region file as read, before anyone refuses anything. `error`: the file is unusable as a whole.
// `flaws`: fields missing or of the wrong type, read as their defaults. A region whose `fault` is
// set cannot be used at all (no name, unreadable or impossible numbers, no such page). AtlasFile
// refuses the file for any of these; the GPU loader skips the faulty regions and goes on.
struct AtlasListing {
    struct Entry {
        AtlasRegion region;
        std::string fault;
    };
    std::string error;
    std::vector<std::string> flaws;
    std::string atlas;
    std::string scaleClass = "1x";
    double scale = 1;
    std::vector<AtlasPage> pages;  // sizes as listed (0 when unreadable), no bitmaps
    std::vector<Entry> regions;
};

// Reader of the region files the art tool writes (<atlas>.json beside <atlas>.png). A file that
// does not parse, or names a region outside its page, is refused as a whole with a logged reason.
class AtlasFile {
public:
    static AtlasListing read(const std::string& jsonPath);

    bool load(const std::string& jsonPath);
    // Reads every page picture; false when one is missing or has another size than listed.
    bool loadPages();

    const AtlasRegion* find(const std::string& name) const;
    // The region's pixels on their own (pages must be loaded); empty when unknown.
    BitmapData extract(const std::string& name) const;

    // Scale class of atlases to use for a screen whose 2D content is scaled by `contentScale`.
    static std::string scaleClassFor(double contentScale) { return contentScale > 1.5 ? "2x" : "1x"; }

    std::string atlas;
    std::string scaleClass;
    double scale = 1;
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

private:
    std::string _folder;
};

}  // namespace platform
