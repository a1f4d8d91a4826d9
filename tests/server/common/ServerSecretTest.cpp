/*
 * Loads a secret from a file in a scratch directory: a missing file is created and gives the same
 * key on the next load, and a file of the wrong size is an error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "server/common/ServerSecret.h"

namespace {

namespace fs = std::filesystem;

// The directory is removed but not made again, so load has to create the parents itself. The
// process id keeps parallel runs apart.
fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("orvanta-secret-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

TEST(ServerSecret, IsMadeOnceInAUserOnlyFileAndReadBackTheSame) {
    fs::path dir = scratch("made");
    fs::path file = dir / "keys" / "server.secret";
    std::string error;
    auto first = server::ServerSecret::load(file, &error);
    ASSERT_TRUE(first) << error;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::file_size(file), 32u);
    auto again = server::ServerSecret::load(file, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(*first, *again);
    fs::remove_all(dir);
}

TEST(ServerSecret, AFileOfTheWrongSizeIsRefusedAndKept) {
    fs::path dir = scratch("short");
    fs::create_directories(dir);
    fs::path file = dir / "server.secret";
    { std::ofstream(file) << "short"; }
    std::string error;
    EXPECT_FALSE(server::ServerSecret::load(file, &error));
    EXPECT_FALSE(error.empty());
    // Still the five bytes of "short": the refusal did not replace them with a new key.
    EXPECT_EQ(fs::file_size(file), 5u);
    fs::remove_all(dir);
}

}  // namespace
