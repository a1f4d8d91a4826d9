/*
 * Assigns each picture a page and a position, using a skyline that records how far down every
 * column of a page is already filled. pack() checks the sizes, sorts the pictures and then opens
 * page after page until none are left. For each page it tries small sizes first through fill(),
 * which feeds the pictures to a new Skyline, and falls back to a page of the maximum size that
 * takes what it can. Positions go into placements by item index, so the sorting never shows in the
 * result.
 */
#include "atlas/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace atlas {

namespace {

// One step of the skyline: in the columns from x up to x + width, everything above y is taken,
// with y growing downwards.
struct Segment {
    int x, y, width;
};

// A skyline over one page of fixed size.
class Skyline {
public:
    Skyline(int w, int h) : _w(w), _h(h), _segs{{0, 0, w}} {}

    // Tries the left end of each segment and takes the spot where the cell's lower edge ends
    // highest on the page, the leftmost one on a tie. The outputs are set only on success.
    bool place(int w, int h, int& outX, int& outY) {
        int bestI = -1, bestTop = 0, bestX = 0, bestY = 0;
        for (size_t i = 0; i < _segs.size(); ++i) {
            int x = _segs[i].x;
            // Segments are ordered by x, so once one start is too far right the later ones are
            // too.
            if (x + w > _w) break;
            int y = 0, covered = 0;
            for (size_t j = i; j < _segs.size() && covered < w; ++j) {
                // The cell must clear the deepest segment it spans. On segments {0, 10, 4} and {4,
                // 6, 6}, a cell 6 wide starts at y = 10 from x = 0 but at y = 6 from x = 4, so x =
                // 4 wins.
                y = std::max(y, _segs[j].y);
                covered = _segs[j].x + _segs[j].width - x;
            }
            if (y + h > _h) continue;
            if (bestI < 0 || y + h < bestTop || (y + h == bestTop && x < bestX)) {
                bestI = int(i);
                bestTop = y + h;
                bestX = x;
                bestY = y;
            }
        }
        if (bestI < 0) return false;
        insert(size_t(bestI), bestX, bestY + h, w);
        outX = bestX;
        outY = bestY;
        return true;
    }

private:
    // Keeps the segments ordered by x, without gaps or overlaps, across the whole page width;
    // place() depends on this. Free space left under the new cell's top edge is given up, as only
    // the new lower edge is remembered.
    void insert(size_t i, int x, int top, int w) {
        _segs.insert(_segs.begin() + long(i), {x, top, w});
        // Cut the segments the new one shadows.
        for (size_t j = i + 1; j < _segs.size();) {
            int end = x + w;
            Segment& s = _segs[j];
            if (s.x >= end) break;
            // A new segment at x = 0 with width 7 over segments of width 4 and 6 removes the first
            // and trims the second to x = 7, width 3.
            int cut = end - s.x;
            if (cut >= s.width) {
                _segs.erase(_segs.begin() + long(j));
                continue;
            }
            s.x += cut;
            s.width -= cut;
            break;
        }
        // Merge neighbours at equal height.
        for (size_t j = 0; j + 1 < _segs.size();) {
            // After a merge j stays put, because the widened segment may match its next neighbour
            // as well.
            if (_segs[j].y == _segs[j + 1].y) {
                _segs[j].width += _segs[j + 1].width;
                _segs.erase(_segs.begin() + long(j + 1));
            } else {
                ++j;
            }
        }
    }

    int _w, _h;
    std::vector<Segment> _segs;
};

// An exact power is returned as it is: 64 stays 64, while 65 gives 128.
int pow2AtLeast(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Places as many of `order` as fit on a w x h page, in order; returns what was placed.
std::vector<size_t> fill(const std::vector<PackItem>& items, const std::vector<size_t>& order, int w, int h,
                         int padding, std::vector<Placement>& out, int page) {
    Skyline sky(w, h);
    std::vector<size_t> placed;
    for (size_t idx : order) {
        int x, y;
        // A picture that does not fit is skipped, not the end of the page, so smaller ones later
        // in the order can still use the gaps.
        if (sky.place(items[idx].width + 2 * padding, items[idx].height + 2 * padding, x, y)) {
            // The cell includes the padding on both sides: a cell at (0, 0) with padding 2 puts
            // the picture at (2, 2).
            out[idx] = {page, x + padding, y + padding};
            placed.push_back(idx);
        }
    }
    return placed;
}

}  // namespace

PackResult pack(const std::vector<PackItem>& items, int maxSize, int padding) {
    PackResult r;
    r.placements.resize(items.size());
    padding = std::max(0, padding);
    for (const PackItem& it : items) {
        if (it.width <= 0 || it.height <= 0) {
            r.error = "picture without size";
            return r;
        }
        // This check also guarantees that the page loop ends: every picture fits on an empty full
        // page, so each round places at least one.
        if (it.width + 2 * padding > maxSize || it.height + 2 * padding > maxSize) {
            r.error = "picture " + std::to_string(it.width) + "x" + std::to_string(it.height) +
                      " does not fit a page of " + std::to_string(maxSize);
            return r;
        }
    }
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal sizes keep their input order, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].height != items[b].height) return items[a].height > items[b].height;
        return items[a].width > items[b].width;
    });

    while (!order.empty()) {
        int page = int(r.pages.size());
        // Smallest power-of-two page holding everything left; failing that, a full page.
        long area = 0;
        int minW = 1, minH = 1;
        for (size_t i : order) {
            // The total cell area is a lower bound that rules out hopeless pages before any trial.
            // Two 60x60 pictures with padding 2 need 2 * 64 * 64 = 8192, so 64x64 is left out and
            // 128x64 is tried first. The product is taken as long to give it more room where long
            // is wider than int.
            area += long(items[i].width + 2 * padding) * (items[i].height + 2 * padding);
            minW = std::max(minW, items[i].width + 2 * padding);
            minH = std::max(minH, items[i].height + 2 * padding);
        }
        bool done = false;
        std::vector<PageSize> candidates;
        for (int w = pow2AtLeast(minW); w <= maxSize; w <<= 1)
            for (int h = pow2AtLeast(minH); h <= maxSize; h <<= 1)
                if (long(w) * h >= area) candidates.push_back({w, h});
        std::stable_sort(candidates.begin(), candidates.end(), [](const PageSize& a, const PageSize& b) {
            long aa = long(a.width) * a.height, bb = long(b.width) * b.height;
            if (aa != bb) return aa < bb;
            return a.width > b.width;  // wide pages first at equal area
        });
        for (const PageSize& c : candidates) {
            // Works on a copy, since fill() also records positions when only some of the pictures
            // fit, and a failed trial must leave no trace.
            std::vector<Placement> trial = r.placements;
            auto placed = fill(items, order, c.width, c.height, padding, trial, page);
            if (placed.size() == order.size()) {
                r.placements = std::move(trial);
                r.pages.push_back(c);
                order.clear();
                done = true;
                break;
            }
        }
        if (done) break;
        // Here a partial result is wanted, so the positions go straight into the final list.
        auto placed = fill(items, order, maxSize, maxSize, padding, r.placements, page);
        r.pages.push_back({maxSize, maxSize});
        std::vector<size_t> rest;
        for (size_t i : order)
            if (std::find(placed.begin(), placed.end(), i) == placed.end()) rest.push_back(i);
        // The remaining pictures keep their sorted order, so the next page again starts with the
        // tallest.
        order = std::move(rest);
    }
    r.ok = true;
    return r;
}

}  // namespace atlas
