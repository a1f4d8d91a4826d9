/*
 * Checks what the atlas loader accepts, skips and refuses. The tests write small JSON descriptions
 * into a temporary folder that already holds a real page picture, load them into a TextureAtlas
 * and look at the return value, the region count and the stored region data. A file can load while
 * some of its regions are dropped, so success and count are checked apart. The last test reads the
 * built art instead and is skipped where that art is absent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/gfx/AtlasLoader.h"
#include "platform/gfx/PixelImage.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The folder lives as long as the object: made with its page picture in the constructor, removed
// with everything in it by the destructor. The path depends on the process id alone, so two of
// these must not be alive at once in one process.
struct AtlasDir {
    fs::path dir = fs::temp_directory_path() / ("orv_atlas_" + std::to_string(::getpid()));
    AtlasDir() {
        fs::create_directories(dir);
        // An opaque white page, 8 * 4 * 4 = 128 bytes. Region bounds in the JSON are measured
        // against this 8 x 4 size.
        PixelImage page{8, 4, std::vector<uint8_t>(8 * 4 * 4, 255)};
        page.savePng((dir / "ui.png").string());
    }
    ~AtlasDir() { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a caller opens the returned path.
        std::ofstream((dir / name).string()) << text;
        return (dir / name).string();
    }
};

TEST(AtlasLoader, ReadsRegionsWithPivotAndNineSliceCentre) {
    AtlasDir d;
    // Two regions fit. "outside" ends at 6 + 4 = 10 on a page 8 wide, and "badPage" names page 3
    // where only page 0 exists.
    auto path = d.write("ui.json", R"({"format":"orvanta-atlas","pages":[{"file":"ui.png"}],"regions":[
        {"name":"btGreenNormal0000","page":0,"x":0,"y":0,"w":4,"h":4,"scale9":{"x":1,"y":1,"w":2,"h":2}},
        {"name":"imgBallTips0000","page":0,"x":4,"y":0,"w":4,"h":4,"pivotX":2,"pivotY":2},
        {"name":"outside","page":0,"x":6,"y":0,"w":4,"h":4},
        {"name":"badPage","page":3,"x":0,"y":0,"w":1,"h":1}]})");
    TextureAtlas atlas;
    std::string err;
    ASSERT_TRUE(AtlasLoader::load(path, atlas, &err));
    EXPECT_EQ(atlas.size(), 2u);
    auto t = atlas.getTexture("imgBallTips0000");
    ASSERT_TRUE(t);
    // Texture coordinates are fractions of the page: x 4 of 8 is 0.5.
    EXPECT_FLOAT_EQ(t->uvRect().x, 0.5f);
    EXPECT_TRUE(atlas.info("imgBallTips0000").hasPivot);
    EXPECT_FLOAT_EQ(atlas.info("imgBallTips0000").pivot.x, 2);
    EXPECT_TRUE(atlas.info("btGreenNormal0000").hasScale9);
    EXPECT_FLOAT_EQ(atlas.info("btGreenNormal0000").scale9.width, 2);
    EXPECT_FALSE(atlas.getTexture("outside"));
    // The message is filled although the load succeeded, so skipped regions are reported without
    // being a failure.
    EXPECT_NE(err.find("2 regions skipped"), std::string::npos);
}

TEST(AtlasLoader, RefusesBrokenFilesAndPagePathsOutsideItsFolder) {
    AtlasDir d;
    TextureAtlas atlas;
    EXPECT_FALSE(AtlasLoader::load(d.write("a.json", "{not json"), atlas));
    EXPECT_FALSE(AtlasLoader::load(d.write("b.json", R"({"format":"other"})"), atlas));
    EXPECT_FALSE(AtlasLoader::load((d.dir / "missing.json").string(), atlas));
    // "../ui.png" is read as "ui.png" beside the file: it never leaves the folder.
    fs::create_directories(d.dir / "sub");
    std::ofstream((d.dir / "sub" / "c.json").string())
        << R"({"format":"orvanta-atlas","pages":[{"file":"../ui.png"}],"regions":[]})";
    // A real ui.png does lie one level up, so a loader that followed the path as written would
    // succeed here and fail the test.
    EXPECT_FALSE(AtlasLoader::load((d.dir / "sub" / "c.json").string(), atlas));
    EXPECT_EQ(atlas.size(), 0u);
}

// Fields of the wrong type, missing keys and absurd numbers are refused or skipped, never thrown
// out of the loader or read past.
TEST(AtlasLoader, WrongTypesAndMissingKeysAreRefusedNotThrown) {
    AtlasDir d;
    struct Case {
        const char* json;
        bool loads;
        size_t regions;
    };
    // The row's position gives its file name, and the check after the loop opens case5.json, the
    // sixth row. Add new rows after it or change that name too.
    const Case cases[] = {
        {R"({"format":7,"pages":[],"regions":[]})", false, 0},
        {R"({"format":"orvanta-atlas"})", false, 0},
        {R"({"format":"orvanta-atlas","pages":{},"regions":[]})", false, 0},
        {R"({"format":"orvanta-atlas","pages":[{}],"regions":[]})", false, 0},
        {R"({"format":"orvanta-atlas","pages":[{"file":3}],"regions":[]})", false, 0},
        {R"({"format":"orvanta-atlas","pages":[{"file":"ui.png"}],"regions":[
            {"name":"a","page":"0","x":0,"y":0,"w":1,"h":1},
            {"name":"b","page":1e300,"x":0,"y":0,"w":1,"h":1},
            {"name":"c","page":0.5,"x":0,"y":0,"w":1,"h":1},
            {"name":"d","page":0,"x":"0","y":0,"w":1,"h":1},
            {"name":"e","page":0,"x":0,"y":0,"w":1,"h":1,"pivotX":1,"pivotY":"x","scale9":{"x":"1"}},
            {"page":0,"x":0,"y":0,"w":1,"h":1}, 5, null]})",
         true, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        TextureAtlas atlas;
        std::string path = d.write("case" + std::to_string(n++) + ".json", c.json);
        bool ok = false;
        // Assigned inside the macro, so a throw leaves ok false and the loop still goes on to the
        // next row.
        EXPECT_NO_THROW(ok = AtlasLoader::load(path, atlas)) << c.json;
        EXPECT_EQ(ok, c.loads) << c.json;
        EXPECT_EQ(atlas.size(), c.regions) << c.json;
    }
    // "a" takes the default page 0; "e" keeps its pivot with the unreadable half as 0.
    TextureAtlas atlas;
    ASSERT_TRUE(AtlasLoader::load((d.dir / "case5.json").string(), atlas));
    EXPECT_TRUE(atlas.getTexture("a"));
    EXPECT_TRUE(atlas.info("e").hasPivot);
    EXPECT_FLOAT_EQ(atlas.info("e").pivot.y, 0);
    EXPECT_FLOAT_EQ(atlas.info("e").scale9.x, 0);
}

TEST(AtlasLoader, LoadsTheBuiltTableArt) {
    fs::path built = fs::current_path() / "assets" / "textures" / "1x";
    if (!fs::exists(built / "table.json")) GTEST_SKIP() << "the art is not built in " << built;
    TextureAtlas atlas;
    ASSERT_TRUE(AtlasLoader::loadFolder(built.string(), atlas));
    for (const char* n : {"imgTable000", "bgGameMain", "imgBallTips0000"})
        EXPECT_TRUE(atlas.getTexture(n)) << n;
    EXPECT_FLOAT_EQ(atlas.getTexture("imgTable000")->width(), 748);
}

}  // namespace
