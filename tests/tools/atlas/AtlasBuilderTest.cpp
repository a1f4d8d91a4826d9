/*
 * Builds small SVG sources into atlases and library pictures in a scratch folder, then reads the
 * written JSON and PNG files back and checks them. A test lays out its sources under root/src,
 * calls buildAll with root/out as the target, and reads the result through regionFile and
 * BitmapData. Region pixels are compared with a fresh rasterizeSvg of the same source, so the
 * checks are about placement and metadata, not about how the drawing looks. The last test goes the
 * other way, with sources that must make buildAll return false with a telling error.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "atlas/AtlasBuilder.h"

using namespace atlas;
namespace fs = std::filesystem;
using platform::BitmapData;

namespace {

class AtlasBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs apart. The folder is still cleared
        // first, because a crashed run with the same id could have left sources that would join
        // the new atlas.
        root = fs::temp_directory_path() /
               ("orv_atlas_" + std::to_string(::getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "src/atlases/ui");
        fs::create_directories(root / "src/library");
    }
    void TearDown() override { fs::remove_all(root); }

    // The folder of rel must exist already: an ofstream creates none and would fail silently here.
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // buildAll reads it.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / "src" / rel) << text; }
    // The rectangle is inset by one pixel, which leaves a clear border; a 6 by 6 picture paints
    // pixels 1 to 4. Sides must be above 2 for anything to show. extra lands inside the svg tag,
    // for attributes such as data-pivot.
    static std::string rectSvg(int w, int h, const std::string& colour, const std::string& extra = "") {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\" " +
               extra + "><rect x=\"1\" y=\"1\" width=\"" + std::to_string(w - 2) + "\" height=\"" +
               std::to_string(h - 2) + "\" fill=\"" + colour + "\"/></svg>";
    }
    // If the file is missing, parse throws on the failed stream, so the test fails here and not on
    // an empty document.
    nlohmann::json regionFile(const std::string& cls, const std::string& atlas) {
        std::ifstream f(root / "out/textures" / cls / (atlas + ".json"));
        return nlohmann::json::parse(f);
    }

    fs::path root;
};

}  // namespace

TEST_F(AtlasBuilderTest, RegionsHoldTheirSourcesAtEveryScale) {
    write("atlases/ui/btLeftNormal0000.svg", rectSvg(20, 10, "#ff0000"));
    write("atlases/ui/bgTxt0000.svg",
          rectSvg(30, 16, "#00ff00", "data-scale9=\"4 5 22 6\" data-pivot=\"15 8\""));
    write("atlases/ui/imgNewTag0000.svg", rectSvg(8, 40, "#0000ff"));
    write("library/view.Thing.svg", rectSvg(6, 6, "#ffffff"));
    std::string err;
    ASSERT_TRUE(buildAll((root / "src").string(), (root / "out").string(), {}, err)) << err;

    for (auto [cls, scale] : {std::pair<std::string, int>{"1x", 1}, {"2x", 2}}) {
        nlohmann::json doc = regionFile(cls, "ui");
        EXPECT_EQ(doc["format"], "orvanta-atlas");
        EXPECT_EQ(doc["scale"].get<double>(), scale);
        ASSERT_EQ(doc["pages"].size(), 1u);
        BitmapData page = BitmapData::fromPngFile(
            (root / "out/textures" / cls / doc["pages"][0]["file"].get<std::string>()).string());
        ASSERT_FALSE(page.empty());
        EXPECT_EQ(page.width(), doc["pages"][0]["width"].get<int>());
        // Three, not four: the library picture stays out of the atlas.
        ASSERT_EQ(doc["regions"].size(), 3u);
        for (const auto& r : doc["regions"]) {
            std::string name = r["name"];
            BitmapData src;
            // Rasterised at the scale of the class, so the 20 by 10 button must take 40 by 20 in
            // 2x. The sizes are asserted before the pixels because they bound the loops.
            ASSERT_TRUE(rasterizeSvg((root / "src/atlases/ui" / (name + ".svg")).string(), scale, src, err))
                << err;
            ASSERT_EQ(r["w"].get<int>(), src.width()) << name;
            ASSERT_EQ(r["h"].get<int>(), src.height()) << name;
            int x0 = r["x"], y0 = r["y"];
            for (int y = 0; y < src.height(); ++y)
                for (int x = 0; x < src.width(); ++x)
                    ASSERT_EQ(page.getPixel32(x0 + x, y0 + y), src.getPixel32(x, y))
                        << name << " " << x << "," << y;
            // The attributes are in source units and grow with the picture: at 2x the pivot 15
            // becomes 30, the scale9 x 4 becomes 8 and its height 6 becomes 12.
            if (name == "bgTxt0000") {
                EXPECT_DOUBLE_EQ(r["pivotX"].get<double>(), 15.0 * scale);
                EXPECT_DOUBLE_EQ(r["scale9"]["x"].get<double>(), 4.0 * scale);
                EXPECT_DOUBLE_EQ(r["scale9"]["h"].get<double>(), 6.0 * scale);
            } else {
                EXPECT_FALSE(r.contains("pivotX"));
                EXPECT_FALSE(r.contains("scale9"));
            }
        }
        EXPECT_EQ(doc["regions"][0]["w"].get<int>(), 30 * scale);  // sorted by name: bgTxt0000 first
    }
    // Library pictures are written once, at their own size. Pixel (3, 3) is inside the white
    // rectangle, (0, 0) in its clear border.
    BitmapData lib = BitmapData::fromPngFile((root / "out/library/view.Thing.png").string());
    EXPECT_EQ(lib.width(), 6);
    EXPECT_EQ(lib.getPixel32(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(lib.getPixel32(0, 0), 0u);
}

TEST_F(AtlasBuilderTest, RegionBordersAreExtrudedIntoThePadding) {
    // Painted to the very edge, unlike rectSvg, so that the border pixels have a colour to
    // extrude.
    write("atlases/ui/full.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\" "
          "fill=\"#ff0000\"/></svg>");
    std::string err;
    ASSERT_TRUE(buildAll((root / "src").string(), (root / "out").string(), {}, err)) << err;
    nlohmann::json doc = regionFile("1x", "ui");
    BitmapData page = BitmapData::fromPngFile((root / "out/textures/1x/ui.png").string());
    int x = doc["regions"][0]["x"], y = doc["regions"][0]["y"];
    // The region covers x to x + 3, so x - 1 and x + 4 are the first padding pixels on either
    // side.
    EXPECT_EQ(page.getPixel32(x - 1, y - 1), 0xFFFF0000u);
    EXPECT_EQ(page.getPixel32(x + 4, y + 2), 0xFFFF0000u);
    EXPECT_EQ(page.getPixel32(x + 5, y + 2), 0u);  // the second padding pixel stays clear
}

TEST_F(AtlasBuilderTest, BadSourcesFailWithAReason) {
    struct Case {
        const char* file;
        std::string text;
        const char* want;  // part of the error
    } cases[] = {
        {"atlases/ui/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"", "broken.svg"},
        {"atlases/ui/nosize.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"100%\"/>", "nosize.svg"},
        {"atlases/ui/pivot.svg", rectSvg(4, 4, "#fff", "data-pivot=\"1\""), "data-pivot"},
        {"library/dup.svg", rectSvg(4, 4, "#fff"), "used twice"},
    };
    for (const Case& c : cases) {
        // Each case starts from empty sources; otherwise the bad file of the case before could
        // cause the failure.
        fs::remove_all(root / "src");
        fs::create_directories(root / "src/atlases/ui");
        fs::create_directories(root / "src/library");
        write(c.file, c.text);
        // The name clash needs a second file: one dup in the library and one in an atlas.
        if (std::string(c.want) == "used twice") write("atlases/ui/dup.svg", rectSvg(4, 4, "#fff"));
        std::string err;
        EXPECT_FALSE(buildAll((root / "src").string(), (root / "out").string(), {}, err)) << c.file;
        EXPECT_NE(err.find(c.want), std::string::npos) << err;
    }
}
