/*
 * Stores and loads text and binary files below a settable storage folder, on the real file system.
 * The folder is a process-wide setting, so the fixture sets it to a fresh temporary folder before
 * a test and clears it afterwards. Tests either save through the utility and look at the raw
 * bytes, or plant files and links by hand and see what the utility makes of them. Text is stored
 * behind a two-byte length, binary data exactly as given.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/utils/FileUtils.h"

using common::FileUtils;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps the tests of one run
        // apart. The folder is removed before it is made, in case an earlier process with the same
        // id left one behind.
        _root = fs::temp_directory_path() / ("orv_fileutils_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
        FileUtils::setStorageFolder(_root);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights are given back before the removal, since a folder without them could be
        // neither listed nor emptied.
        fs::permissions(_root, fs::perms::owner_all, ec);
        for (auto& e : fs::recursive_directory_iterator(_root, ec))
            fs::permissions(e.path(), fs::perms::owner_all, ec);
        fs::remove_all(_root, ec);
        // An empty path takes the setting back, so that a later test does not work in a folder
        // that is gone.
        FileUtils::setStorageFolder({});
    }
    // Reads a file without going through the utility, so that the stored form itself is checked
    // and not only that saving and loading agree.
    std::vector<uint8_t> raw(const std::string& rel) {
        std::ifstream in(_root / rel, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path _root;
};

}  // namespace

TEST_F(FileUtilsTest, TextFileIsALengthPrefixedString) {
    ASSERT_TRUE(FileUtils::saveTextFile("config_1.24.1/xml/config.xml", "h\xC3\xA9"));
    // The length counts bytes, not characters, with the high byte first: "h" takes one byte and
    // the accented letter two, so two characters are stored as 0x0003.
    EXPECT_EQ(raw("config_1.24.1/xml/config.xml"), (std::vector<uint8_t>{0x00, 0x03, 'h', 0xC3, 0xA9}));
    std::string got;
    bool failed = false;
    FileUtils::loadLocalTextFile(
        "config_1.24.1/xml/config.xml", [&](const std::string& t) { got = t; }, [&] { failed = true; });
    EXPECT_EQ(got, "h\xC3\xA9");
    EXPECT_FALSE(failed);
}

TEST_F(FileUtilsTest, TextAtTheLimitRoundTripsAndOneByteMoreIsRefusedKeepingTheOldFile) {
    std::string max(FileUtils::kMaxTextBytes, 'a');
    // A last byte unlike the others makes a text that lost or changed its end compare unequal.
    max.back() = 'z';
    ASSERT_TRUE(FileUtils::saveTextFile("t.xml", max));
    // 65535 bytes of text, the largest count two bytes can hold, plus the two bytes of the length.
    EXPECT_EQ(raw("t.xml").size(), 65537u);
    EXPECT_EQ(FileUtils::readTextFile("t.xml").value(), max);

    EXPECT_FALSE(FileUtils::saveTextFile("t.xml", std::string(65536, 'b')));
    EXPECT_EQ(FileUtils::readTextFile("t.xml").value(), max);
}

TEST_F(FileUtilsTest, BytesAfterTheStringAreIgnoredAndAShortFileFails) {
    {
        // The streams are closed at the end of this block, which flushes them before the reads
        // below.
        std::ofstream out(_root / "extra", std::ios::binary);
        // The size is given because the text starts with a zero byte, where a C string would end:
        // 2 bytes of length, 2 of text and 8 that must be ignored.
        out.write("\x00\x02hiTRAILING", 12);
        std::ofstream cut(_root / "cut", std::ios::binary);
        // The length promises 9 bytes but 2 follow. The file "one" ends even before its length is
        // complete.
        cut.write("\x00\x09hi", 4);
        std::ofstream one(_root / "one", std::ios::binary);
        one.write("\x00", 1);
    }
    EXPECT_EQ(FileUtils::readTextFile("extra").value(), "hi");
    EXPECT_FALSE(FileUtils::readTextFile("cut"));
    EXPECT_FALSE(FileUtils::readTextFile("one"));
}

TEST_F(FileUtilsTest, PathsOutsideTheStorageFolderAreRefused) {
    fs::create_directories(_root.parent_path() / "orv_outside");
    // The link itself lies inside the folder but leads out, so "link/x" looks harmless as text and
    // can be refused only by following links.
    fs::create_directory_symlink(_root.parent_path() / "orv_outside", _root / "link");
    for (const char* p : {"", "/etc/passwd", "../x", "a/../../x", ".", "link/x"}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(FileUtils::resolve(p));
        EXPECT_FALSE(FileUtils::saveTextFile(p, "x"));
        EXPECT_FALSE(FileUtils::saveBinFile(p, {1}));
        EXPECT_FALSE(FileUtils::existFile(p));
    }
    fs::remove_all(_root.parent_path() / "orv_outside");
    // A ".." is accepted as long as the path stays inside, and "a" need not exist for that.
    EXPECT_TRUE(FileUtils::resolve("a/../b"));
    EXPECT_TRUE(FileUtils::resolve("cue_pics2/cue7.png"));
}

// Every kind of path a caller or a downloaded file may name, with the links a damaged or hostile
// storage folder may hold. A path whose real place cannot be worked out is refused too.
TEST_F(FileUtilsTest, OnlyPathsWhoseRealPlaceIsInsideTheFolderResolve) {
    // Built from the test's own folder name, so it is a neighbour of that folder and is not shared
    // with other runs.
    const fs::path outside = _root.parent_path() / (_root.filename().string() + "_outside");
    fs::create_directories(outside);
    fs::create_directories(_root / "real");
    fs::create_directory_symlink(outside, _root / "out");
    // The target does not exist, so a plain existence test would report a free name, while a plain
    // write through the link would create the file outside.
    fs::create_symlink(outside / "none.xml", _root / "dangling.xml");
    fs::create_directory_symlink(outside / "nodir", _root / "danglingDir");
    // The two links point at each other, so following them never arrives anywhere and there is no
    // real place to judge.
    fs::create_symlink("loopB", _root / "loopA");
    fs::create_symlink("loopA", _root / "loopB");
    fs::create_directory_symlink(_root / "real", _root / "in");
    // A relative target is read from the folder that holds the link, so this one means the same
    // place as "in".
    fs::create_symlink("real", _root / "inRelative");

    struct Case {
        std::string path;
        bool resolves;
    } cases[] = {
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"/etc/passwd", false},
        {"//x", false},
        {"out/x.xml", false},
        {"out", false},
        {"dangling.xml", false},
        {"danglingDir/x.xml", false},
        {"loopA", false},
        {"loopA/x.xml", false},
        {"in/x.xml", true},
        {"inRelative/sub/x.xml", true},
        {"missing/parents/of/x.xml", true},
        {"real/x.xml", true},
        {"a/../real/x.xml", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto full = FileUtils::resolve(c.path);
        EXPECT_EQ(full.has_value(), c.resolves);
        // Saving has to agree with resolving for every row, so that a path refused by one cannot
        // get through the other.
        EXPECT_EQ(FileUtils::saveTextFile(c.path, "x"), c.resolves);
        if (full) {
            EXPECT_EQ(FileUtils::readTextFile(c.path).value_or(""), "x");
        }
    }
    // nothing was written through a link that leads out
    EXPECT_TRUE(fs::is_empty(outside));
    // symlink_status looks at the link and not at its target. It shows that the refused save did
    // not replace the link with a file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(_root / "dangling.xml")));
    fs::remove_all(outside);
}

TEST_F(FileUtilsTest, FailedWriteReportsAndLeavesNoTemporaryFile) {
    // a folder in the way makes the final rename fail, also for root
    fs::create_directories(_root / "cfg" / "busy.xml" / "inner");
    EXPECT_FALSE(FileUtils::saveTextFile("cfg/busy.xml", "new"));
    EXPECT_FALSE(FileUtils::saveBinFile("cfg/busy.xml", {1, 2}));
    EXPECT_TRUE(fs::is_directory(_root / "cfg" / "busy.xml" / "inner"));
    // Only the folder in the way may be left in "cfg", so a count of 2 would mean that a temporary
    // file stayed behind.
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(_root / "cfg")) ++n;
    EXPECT_EQ(n, 1u);
}

TEST_F(FileUtilsTest, LoadCallsFailureWhenMissingOrWhenTheFinishFunctionThrows) {
    int fails = 0;
    bool began = false;
    FileUtils::loadLocalTextFile(
        "missing", [&](const std::string&) { began = true; }, [&] { ++fails; });
    EXPECT_EQ(fails, 1);
    EXPECT_FALSE(began);

    ASSERT_TRUE(FileUtils::saveTextFile("bad.xml", "<not"));
    // The exception does not leave the load call but is turned into the failure call. A finish
    // function may therefore have done part of its work by the time failure is reported.
    FileUtils::loadLocalTextFile(
        "bad.xml",
        [&](const std::string&) {
            began = true;
            throw std::runtime_error("does not parse");
        },
        [&] { ++fails; });
    EXPECT_TRUE(began);
    EXPECT_EQ(fails, 2);
}

TEST_F(FileUtilsTest, BinaryFilesHoldExactlyTheirBytesAndPassFailureArguments) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0, 0xFF};
    ASSERT_TRUE(FileUtils::saveBinFile("cue_pics2/cue1.png", png));
    EXPECT_EQ(raw("cue_pics2/cue1.png"), png);
    EXPECT_TRUE(FileUtils::existFile("cue_pics2/cue1.png"));

    std::vector<uint8_t> got;
    FileUtils::loadLocalBinFile(
        "cue_pics2/cue1.png", [&](const std::vector<uint8_t>& b) { got = b; }, nullptr);
    EXPECT_EQ(got, png);

    std::vector<std::any> passed;
    // The list at the end plays no part in the loading. It is handed to the failure function in
    // the same order, which lets a shared function know which item failed.
    FileUtils::loadLocalBinFile(
        "cue_pics2/none.png", [](const std::vector<uint8_t>&) {},
        [&](const std::vector<std::any>& args) { passed = args; }, {std::string("cue9"), 3});
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(passed[0]), "cue9");
    EXPECT_EQ(std::any_cast<int>(passed[1]), 3);
}

TEST(FileUtilsFolder, EnvironmentChoosesTheFolderUnlessOneIsSet) {
    // A folder that was set wins over the environment, so it has to be cleared before the variable
    // can show.
    FileUtils::setStorageFolder({});
    ::setenv("ORVANTA_DATA_DIR", "/tmp/orv_env_dir", 1);
    EXPECT_EQ(FileUtils::storageFolder(), fs::path("/tmp/orv_env_dir"));
    FileUtils::setStorageFolder("/tmp/orv_set");
    EXPECT_EQ(FileUtils::storageFolder(), fs::path("/tmp/orv_set"));
    // Setting and variable are both taken back, or later tests would see these made-up folders.
    FileUtils::setStorageFolder({});
    ::unsetenv("ORVANTA_DATA_DIR");
}
