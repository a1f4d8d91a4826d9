/*
 * Shared helpers for the model tests: they find and read fixture files, parse config text, and
 * give a test its own data folder. TempData also points the global storage folder into that
 * directory while it lives, so two of them alive at once would compete for that setting.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "billiard/model/ConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "common/utils/FileUtils.h"
#include "platform/store/StoreDatabase.h"

namespace billiard::testing_support {

// The environment variable wins over the source tree, and "storage" is appended in both cases.
inline std::filesystem::path fixtures() {
    const char* f = std::getenv("ORVANTA_FIXTURES");
    return std::filesystem::path(f ? f : ORVANTA_SOURCE_DIR "/tests/fixtures") / "storage";
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string readFixture(const std::string& name) {
    std::ifstream in(fixtures() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A parse failure is recorded as a test failure, but the document is still returned, so callers
// never get a null pointer.
inline std::shared_ptr<pugi::xml_document> parse(const std::string& text, const char* root) {
    auto doc = std::make_shared<pugi::xml_document>();
    std::string err;
    EXPECT_TRUE(ConfigProxy::parseConfigText(text, root, *doc, &err)) << err;
    return doc;
}

// A fresh data folder with the stores and the storage files of one test.
class TempData {
  public:
    // Must be built inside a running test, since the folder name uses the current test's info. The
    // process id keeps parallel runs apart.
    explicit TempData(const std::string& suffix = "") {
        dir = std::filesystem::temp_directory_path() /
              ("orv_model_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        common::FileUtils::setStorageFolder(dir / "files");
    }
    ~TempData() {
        common::FileUtils::setStorageFolder({});
        std::filesystem::remove_all(dir);
    }
    platform::StoreOptions options() const {
        platform::StoreOptions o;
        o.dataDir = dir;
        platform::StoreKey k{};
        // The same key bytes on each call, so options taken twice from one TempData agree.
        k.fill(3);
        o.keySource = std::make_shared<platform::FixedKeySource>(k);
        return o;
    }
    std::filesystem::path dir;
};

}  // namespace billiard::testing_support
