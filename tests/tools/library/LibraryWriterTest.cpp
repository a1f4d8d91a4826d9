/*
 * Runs buildLibrary on a small package in a scratch folder and reads the manifest back with
 * LibraryManifest, the loading side's own parser, so writer and reader are tested against each
 * other. The fixture puts the input files in place before each test, including two that must be
 * left out. One test checks the entries, the copied sounds and a repeated build; the other adds a
 * bad input at a time and looks for the reason in the error text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/load/LibraryManifest.h"
#include "library/LibraryWriter.h"

namespace fs = std::filesystem;

namespace {

class LibraryWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Counts the set-ups in this process; together with the process id it gives each test a
        // folder of its own.
        static int n = 0;
        root = fs::temp_directory_path() /
               ("orvanta-lib-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        fs::remove_all(root);
        put("pkg/library/view.BallShadow.png", "png-bytes-1");
        put("pkg/library/view.BallNumber.png", "png-bytes-22");
        // Neither this picture, which lacks the view. prefix, nor readme.txt below may appear in
        // the manifest.
        put("pkg/library/loadingPad.png", "not a library class");
        put("sounds/HitCueBall.wav", "wav-bytes-333");
        put("sounds/OpTurn.wav", "wav-4444");
        put("sounds/readme.txt", "ignored");
    }
    void TearDown() override { fs::remove_all(root); }
    void put(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, not as an error.
    std::string read(const std::string& rel) {
        std::ifstream in(root / rel, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The manifest path is relative to the package folder: the result lands in pkg/libs/main.lib.
    bool build(std::string& error) {
        return library::buildLibrary((root / "pkg").string(), (root / "sounds").string(), "libs/main.lib", {},
                                     error);
    }
    fs::path root;
};

TEST_F(LibraryWriterTest, TheManifestListsTheViewPicturesAndTheCopiedSoundsWithTheirSizes) {
    std::string error;
    ASSERT_TRUE(build(error)) << error;
    EXPECT_EQ(read("pkg/sounds/OpTurn.wav"), "wav-4444");
    common::LibraryManifest m;
    ASSERT_TRUE(common::LibraryManifest::parse(read("pkg/libs/main.lib"), m, error)) << error;
    ASSERT_EQ(m.entries().size(), 4u);
    struct Want {
        const char* name;
        common::AssetClass::Kind kind;
        const char* file;
        uint64_t bytes;
    };
    // In name order, so sounds come before views whatever order the folder is read in. The sizes
    // are the lengths of the texts from SetUp: "wav-4444" has 8 bytes.
    const Want want[] = {
        {"sound.HitCueBall", common::AssetClass::Kind::Sound, "sounds/HitCueBall.wav", 13},
        {"sound.OpTurn", common::AssetClass::Kind::Sound, "sounds/OpTurn.wav", 8},
        {"view.BallNumber", common::AssetClass::Kind::Picture, "library/view.BallNumber.png", 12},
        {"view.BallShadow", common::AssetClass::Kind::Picture, "library/view.BallShadow.png", 11},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m.entries()[i].name, want[i].name);
        EXPECT_EQ(m.entries()[i].kind, want[i].kind);
        EXPECT_EQ(m.entries()[i].file, want[i].file);
        EXPECT_EQ(m.entries()[i].bytes, want[i].bytes);
    }
    // The second build runs over the output of the first, so files already in place must not add
    // entries or change a byte.
    const std::string first = read("pkg/libs/main.lib");
    ASSERT_TRUE(build(error)) << error;
    EXPECT_EQ(read("pkg/libs/main.lib"), first) << "the same files give the same manifest";
    EXPECT_FALSE(fs::exists(root / "pkg/libs/main.lib.tmp"));
}

TEST_F(LibraryWriterTest, NamesThatCannotBeClassesAndMissingFoldersStopTheBuild) {
    std::string error;
    put("sounds/bad name.wav", "x");
    EXPECT_FALSE(build(error));
    EXPECT_NE(error.find("bad name.wav"), std::string::npos) << error;
    // Removed so that the next failure can only come from the empty sound.
    fs::remove(root / "sounds/bad name.wav");
    put("sounds/Empty.wav", "");
    EXPECT_FALSE(build(error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
    // Empty.wav is still there, yet the error must name the missing picture folder.
    EXPECT_FALSE(library::buildLibrary((root / "nowhere").string(), (root / "sounds").string(),
                                       "libs/main.lib", {}, error));
    EXPECT_NE(error.find("no picture folder"), std::string::npos) << error;
}

}  // namespace
