#pragma once

#include <string>
#include <vector>

namespace atlas {

struct PackItem {
    int width = 0;
    int height = 0;
};

struct Placement {
    int page = 0;
    int x = 0;  // top-left of the picture itself, padding excluded
    int y = 0;
};

struct PageSize {
    int width = 0;
    int height = 0;
};

struct PackResult {
    bool ok = false;
    std::string error;
    std::vector<Placement> placements;  // one per item, in the items' order
    std::vector<PageSize> pages;
};

// Packs pictures into as few pages of at most maxSize x maxSize as it can (skyline, bottom-left
// first, tallest pictures first). Every picture keeps `padding` free pixels on each side inside
// its cell, so bilinear sampling at its border never reads a neighbour. Page sides are powers of
// two, the smallest that hold what the page carries. Deterministic for equal input.
PackResult pack(const std::vector<PackItem>& items, int maxSize, int padding);

}  // namespace atlas
