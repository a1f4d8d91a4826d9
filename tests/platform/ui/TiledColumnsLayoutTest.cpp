/*
 * Checks where a tiled layout that fills columns first puts its items and how large it makes the
 * group around them. Grid builds a laid-out group of equal tiles, and the tests compare positions
 * with sums of tile size, gap and padding. Later tests change an item or the group and expect the
 * places to follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/TiledColumnsLayout.h"

using namespace platform;

namespace {

class Tile : public UIControl {
  public:
    Tile(float w, float h) { setSize(w, h); }
    std::string controlClass() const override { return "Tile"; }

  protected:
    // The size asked for is taken as the actual size, so the layout measures exact numbers.
    void layoutContent() override { setActualSize(_explicitW, _explicitH); }
};

struct Grid {
    std::shared_ptr<LayoutGroup> group = std::make_shared<LayoutGroup>();
    std::shared_ptr<TiledColumnsLayout> layout = std::make_shared<TiledColumnsLayout>();
    std::vector<std::shared_ptr<Tile>> tiles;
    Grid(int count, int rows, float w = 40, float h = 20) {
        layout->requestedRowCount = rows;
        layout->horizontalGap = 6;
        layout->verticalGap = 2;
        layout->padding = 3;
        group->setLayout(layout);
        for (int i = 0; i < count; ++i) {
            tiles.push_back(std::make_shared<Tile>(w, h));
            group->addChild(tiles.back());
        }
        // Lays the group out at once, so a test can read positions straight after construction.
        group->validate();
    }
};

// The column and row expected for each tile in child order, with the group size that results.
struct Row {
    int count, rows;
    std::vector<std::pair<int, int>> cells;  // column, row of each tile
    float width, height;
};

class ColumnsFirst : public ::testing::TestWithParam<Row> {};

TEST_P(ColumnsFirst, FillsAColumnTopToBottomThenTheNext) {
    Grid g(GetParam().count, GetParam().rows);
    for (size_t i = 0; i < g.tiles.size(); ++i) {
        auto [c, r] = GetParam().cells[i];
        // A column step is 40 + gap 6 = 46 and a row step is 20 + gap 2 = 22, both starting after
        // the padding of 3.
        EXPECT_FLOAT_EQ(g.tiles[i]->x(), 3 + c * 46.f) << i;
        EXPECT_FLOAT_EQ(g.tiles[i]->y(), 3 + r * 22.f) << i;
    }
    EXPECT_FLOAT_EQ(g.group->actualWidth(), GetParam().width);
    EXPECT_FLOAT_EQ(g.group->actualHeight(), GetParam().height);
}

// The leading 6 is the padding on both sides. Two columns take 2 * 40 + 6 = 86 and three rows take
// 3 * 20 + 2 * 2 = 64. A half-filled second column does not change the height, and an empty group
// is padding only.
INSTANTIATE_TEST_SUITE_P(
    Counts, ColumnsFirst,
    ::testing::Values(
        Row{6, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, 6 + 86, 6 + 64},
        Row{8, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}, 6 + 86, 6 + 86},
        Row{4, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}}, 6 + 86, 6 + 64},  // a short list
        Row{2, 3, {{0, 0}, {0, 1}}, 6 + 40, 6 + 42},                  // fewer than a column
        Row{3, 0, {{0, 0}, {0, 1}, {0, 2}}, 6 + 40, 6 + 64},          // no count: one column
        Row{0, 3, {}, 6, 6}));

TEST(TiledColumnsLayout, TilesTakeTheLargestItemAndCentreItemsAndTheGrid) {
    Grid g(3, 2);
    g.tiles[1]->setSize(20, 10);  // smaller: centred in its 40 x 20 tile
    g.group->setSize(200, 100);   // larger than the grid: the grid is centred
    g.group->validate();
    const float gridW = 86, gridH = 42;
    // The space inside the padding is 194 x 94, so the grid starts at 3 + 54 = 57 and 3 + 26 = 29.
    const float x0 = 3 + (200 - 6 - gridW) / 2, y0 = 3 + (100 - 6 - gridH) / 2;
    EXPECT_FLOAT_EQ(g.tiles[0]->x(), x0);
    EXPECT_FLOAT_EQ(g.tiles[0]->y(), y0);
    EXPECT_FLOAT_EQ(g.tiles[1]->x(), x0 + 10);
    EXPECT_FLOAT_EQ(g.tiles[1]->y(), y0 + 22 + 5);
    EXPECT_FLOAT_EQ(g.tiles[2]->x(), x0 + 46);
    EXPECT_FLOAT_EQ(g.group->actualWidth(), 200);
}

TEST(TiledColumnsLayout, HiddenItemsTakeNoTile) {
    Grid g(6, 3);
    g.tiles[1]->setVisible(false);
    // The places are read with no validate call after this. Tiles 0, 2 and 3 now fill the first
    // column, so tile 4 heads the second.
    g.group->invalidate();
    EXPECT_FLOAT_EQ(g.tiles[2]->y(), 3 + 22);  // moved up into the hidden one's place
    EXPECT_FLOAT_EQ(g.tiles[4]->x(), 3 + 46);
    EXPECT_FLOAT_EQ(g.tiles[4]->y(), 3);
}

}  // namespace
