/*
 * Checks that an atlas listing in JSON is read, refused or matched to its page pictures as it
 * should be. Each fixture test gets its own folder with a real 8 x 4 ui.png, and writeJson puts a
 * ui.json beside it with the regions and pages under test. The strict path runs in order: load()
 * takes the listing, loadPages() opens the pictures, and extract() then cuts out pixels. The
 * lenient read() instead reports problems entry by entry.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/draw/AtlasFile.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class AtlasFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("orv_atlasfile_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        BitmapData page(8, 4);
        // The green block covers columns 2 to 4 and rows 1 to 2, exactly the region
        // btLeftNormal0000 below. An extract shifted by one pixel would pick up transparent pixels
        // and fail.
        page.fillRect({2, 1, 3, 2}, 0xFF00FF00);
        page.savePng((dir / "ui.png").string());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Both arguments are pasted in as raw JSON, so a test can pass wrong types or missing fields.
    // The default page entry agrees with the picture made in SetUp.
    std::string writeJson(const std::string& regions,
                          const std::string& pages = R"([{"file":"ui.png","width":8,"height":4}])") {
        std::string path = (dir / "ui.json").string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path)
            << R"({"format":"orvanta-atlas","version":1,"atlas":"ui","scaleClass":"2x","scale":2,"pages":)"
            << pages << R"(,"regions":)" << regions << "}";
        return path;
    }

    fs::path dir;
};

}  // namespace

TEST_F(AtlasFileTest, ReadsRegionsAndTheirPixels) {
    AtlasFile a;
    ASSERT_TRUE(a.load(writeJson(
        R"([{"name":"btLeftNormal0000","page":0,"x":2,"y":1,"w":3,"h":2,"pivotX":1.5,"pivotY":1,
             "scale9":{"x":1,"y":0.5,"w":1,"h":1}}, {"name":"dot","page":0,"x":0,"y":0,"w":1,"h":1}])")));
    EXPECT_EQ(a.atlas, "ui");
    EXPECT_EQ(a.scaleClass, "2x");
    EXPECT_DOUBLE_EQ(a.scale, 2);
    const AtlasRegion* r = a.find("btLeftNormal0000");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->hasPivot);
    EXPECT_DOUBLE_EQ(r->pivotX, 1.5);
    EXPECT_TRUE(r->hasScale9);
    EXPECT_DOUBLE_EQ(r->scale9Y, 0.5);
    EXPECT_FALSE(a.find("dot")->hasPivot);
    EXPECT_EQ(a.find("nothing"), nullptr);
    ASSERT_TRUE(a.loadPages());
    BitmapData px = a.extract("btLeftNormal0000");
    EXPECT_EQ(px.width(), 3);
    for (uint32_t v : px.getVector(px.rect())) EXPECT_EQ(v, 0xFF00FF00u);
    EXPECT_TRUE(a.extract("nothing").empty());
}

TEST_F(AtlasFileTest, RefusesBrokenFilesAndKeepsWhatItHad) {
    // Each row holds one defect. In the first, x 6 plus w 3 gives 9 on a page 8 wide. In the last,
    // each number fits an int but x + w is 4294967294, which wraps to -2 in 32 bits and would pass
    // a plain comparison with the width.
    struct Case {
        const char* why;
        std::string regions, pages;
    } cases[] = {
        {"outside its page", R"([{"name":"a","x":6,"y":0,"w":3,"h":1}])",
         R"([{"file":"ui.png","width":8,"height":4}])"},
        {"no such page", R"([{"name":"a","page":1,"x":0,"y":0,"w":1,"h":1}])",
         R"([{"file":"ui.png","width":8,"height":4}])"},
        {"negative", R"([{"name":"a","x":-1,"y":0,"w":1,"h":1}])",
         R"([{"file":"ui.png","width":8,"height":4}])"},
        {"path out of the folder", "[]", R"([{"file":"../ui.png","width":8,"height":4}])"},
        {"missing field", R"([{"name":"a","x":0,"y":0,"w":1}])",
         R"([{"file":"ui.png","width":8,"height":4}])"},
        {"wrong type", R"([{"name":"a","x":"0","y":0,"w":1,"h":1}])",
         R"([{"file":"ui.png","width":8,"height":4}])"},
        // Numbers no int holds: refused before any cast or sum could misbehave.
        {"fraction", R"([{"name":"a","x":0.5,"y":0,"w":1,"h":1}])",
         R"([{"file":"ui.png","width":8,"height":4}])"},
        {"huge float", R"([{"name":"a","x":1e300,"y":0,"w":1,"h":1}])",
         R"([{"file":"ui.png","width":8,"height":4}])"},
        {"huge page size", "[]", R"([{"file":"ui.png","width":99999999999,"height":4}])"},
        {"unsigned beyond int64", "[]", R"([{"file":"ui.png","width":18446744073709551615,"height":4}])"},
        {"sum past INT_MAX", R"([{"name":"a","x":2147483647,"y":0,"w":2147483647,"h":1}])",
         R"([{"file":"ui.png","width":2147483647,"height":4}])"},
    };
    AtlasFile a;
    // This good listing leaves out "page", which is allowed, so the rows above without it fail for
    // their stated reason. Finding "keep" after each refusal shows that a failed load does not
    // replace the earlier content.
    ASSERT_TRUE(a.load(writeJson(R"([{"name":"keep","x":0,"y":0,"w":1,"h":1}])")));
    for (const Case& c : cases) {
        EXPECT_FALSE(a.load(writeJson(c.regions, c.pages))) << c.why;
        EXPECT_NE(a.find("keep"), nullptr) << c.why;
    }
    std::ofstream((dir / "bad.json").string()) << "{ not json";
    EXPECT_FALSE(a.load((dir / "bad.json").string()));
    EXPECT_FALSE(a.load((dir / "absent.json").string()));
}

TEST_F(AtlasFileTest, PageOfAnotherSizeThanListedIsRefused) {
    AtlasFile a;
    // The listing is consistent in itself, so load() accepts it. The mismatch, 16 listed against 8
    // real, shows up once the picture is opened.
    ASSERT_TRUE(a.load(writeJson("[]", R"([{"file":"ui.png","width":16,"height":4}])")));
    EXPECT_FALSE(a.loadPages());
}

TEST(AtlasFileScale, ClassFollowsTheContentScale) {
    EXPECT_EQ(AtlasFile::scaleClassFor(1), "1x");
    EXPECT_EQ(AtlasFile::scaleClassFor(1.28), "1x");
    EXPECT_EQ(AtlasFile::scaleClassFor(2), "2x");
    EXPECT_EQ(AtlasFile::scaleClassFor(2.56), "2x");
}

// The GPU loader keeps what read() marks usable, so flaws (read as defaults) and faults (region
// unusable) must be told apart; the strict load refuses on either.
TEST_F(AtlasFileTest, ReadTellsFlawsFromFaultyRegions) {
    AtlasListing l = AtlasFile::read(writeJson(
        R"([{"name":"ok","x":0,"y":0,"w":1,"h":1},
            {"name":"pageText","page":"0","x":0,"y":0,"w":1,"h":1},
            {"name":"halfPivot","x":0,"y":0,"w":1,"h":1,"pivotX":1,"pivotY":"x"},
            {"name":"fraction","x":0.5,"y":0,"w":1,"h":1},
            {"name":"farPage","page":1e300,"x":0,"y":0,"w":1,"h":1},
            {"x":0,"y":0,"w":1,"h":1}, 5])",
        R"([{"file":"../ui.png"}])"));
    EXPECT_TRUE(l.error.empty()) << l.error;
    ASSERT_EQ(l.pages.size(), 1u);
    // The folder part of "../ui.png" is dropped and noted as a flaw, where the strict load refuses
    // the same path.
    EXPECT_EQ(l.pages[0].file, "ui.png");
    EXPECT_EQ(l.pages[0].width, 0);
    EXPECT_FALSE(l.flaws.empty());
    // Unusable entries keep their slot, even the bare 5, so indexes here match positions in the
    // JSON array.
    ASSERT_EQ(l.regions.size(), 7u);
    const bool faulty[] = {false, false, false, true, true, true, true};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(!l.regions[i].fault.empty(), faulty[i]) << i;
    EXPECT_EQ(l.regions[1].region.page, 0);
    // A pivotY of the wrong type falls back to 0 without cancelling the pivot.
    EXPECT_TRUE(l.regions[2].region.hasPivot);
    EXPECT_DOUBLE_EQ(l.regions[2].region.pivotY, 0);

    EXPECT_EQ(AtlasFile::read((dir / "absent.json").string()).error, "cannot open");
    AtlasFile a;
    // The same text page number that read() tolerates as a flaw is enough to make load() fail.
    EXPECT_FALSE(a.load(writeJson(R"([{"name":"a","page":"0","x":0,"y":0,"w":1,"h":1}])")));
}
