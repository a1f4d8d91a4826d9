/*
 * Checks a tracker that appends each view or event to a file as one line of JSON, and another that
 * keeps its sends in memory. The file tests work in a temporary folder of their own with a
 * constant wall clock, send through a tracker obtained by id, then read the lines back and parse
 * them. Small byte limits bring on rotation after a few sends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdk/FileAnalyticsTracker.h"
#include "platform/sdk/RecordingAnalyticsTracker.h"

namespace fs = std::filesystem;
using platform::FileAnalyticsTracker;

namespace {

// Splits on newlines only; binary mode keeps other bytes as they are. The newline that ends the
// last record adds no empty entry, and a file that cannot be opened gives an empty list.
std::vector<std::string> lines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct AnalyticsFile : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of each other's
        // files. The removal below clears what an interrupted run with the same name may have
        // left.
        dir = fs::temp_directory_path() / ("orvanta-analytics-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Only names the file; the folder does not exist yet unless a test makes it, so the tracker
    // has to create it on its first write.
    FileAnalyticsTracker::Services services(uint64_t maxBytes = FileAnalyticsTracker::kMaxBytes) {
        FileAnalyticsTracker::Services s;
        s.file = dir / "analytics.jsonl";
        s.wallMs = [] { return int64_t{1700000000123}; };
        s.maxBytes = maxBytes;
        return s;
    }
};

}  // namespace

TEST_F(AnalyticsFile, ViewsAndEventsAreJsonLinesWithTheTrackerAndVersion) {
    FileAnalyticsTracker files(services());
    auto t = files.getTracker("UA-test-1");
    t->setAppVersion("1.24.1");
    t->sendView("LobbyMediator");
    t->sendEvent("ANDROID_PHONE", "enterRoom", "200001", 100);
    // 0xFF cannot occur in UTF-8, and the JSON library by default throws when it writes such a
    // string, so the tracker has to replace the byte.
    t->sendEvent("ANDROID_PHONE", "xmlErr", "bad \"quote\" \xff", 0);
    const auto got = lines(dir / "analytics.jsonl");
    ASSERT_EQ(got.size(), 3u);
    auto view = nlohmann::json::parse(got[0]);
    EXPECT_EQ(view["type"], "view");
    EXPECT_EQ(view["name"], "LobbyMediator");
    EXPECT_EQ(view["tid"], "UA-test-1");
    EXPECT_EQ(view["app"], "1.24.1");
    EXPECT_EQ(view["t"], 1700000000123);
    auto event = nlohmann::json::parse(got[1]);
    EXPECT_EQ(event["type"], "event");
    EXPECT_EQ(event["category"], "ANDROID_PHONE");
    EXPECT_EQ(event["action"], "enterRoom");
    EXPECT_EQ(event["label"], "200001");
    EXPECT_EQ(event["value"], 100);
    auto odd = nlohmann::json::parse(got[2]);  // quotes escaped, a bad byte replaced: still one line
    // Compares only the 12 characters before the bad byte: "bad " is 4, the quoted word 7, the
    // space 1.
    EXPECT_EQ(odd["label"].get<std::string>().substr(0, 12), "bad \"quote\" ");
}

TEST_F(AnalyticsFile, TheFileRotatesOnceWhenALineWouldPassTheLimit) {
    FileAnalyticsTracker files(services(1000));
    auto t = files.getTracker("UA-1");
    const std::string label(80, 'x');
    int sent = 0;
    // file_size would throw for a file that is not there yet.
    auto sizeOf = [&](const fs::path& p) { return fs::exists(p) ? fs::file_size(p) : 0; };
    while (!fs::exists(files.rotatedFile())) {
        t->sendEvent("ANDROID_PAD", "gameOver", label, sent++);
        ASSERT_LE(sizeOf(files.file()), 1000u);
        ASSERT_LT(sent, 100);
    }
    const auto first = lines(files.rotatedFile());
    const auto current = lines(files.file());
    ASSERT_EQ(current.size(), 1u) << "the line that did not fit starts the new file";
    EXPECT_EQ(nlohmann::json::parse(current[0])["value"], sent - 1);
    EXPECT_EQ(first.size() + current.size(), static_cast<size_t>(sent));

    // A second rotation replaces the older file: never more than two files.
    const int before = sent;
    // before - 1 is the line that started the current file. Once it heads the rotated file, that
    // file has been rotated in its turn.
    while (nlohmann::json::parse(lines(files.rotatedFile()).front())["value"] != before - 1) {
        t->sendEvent("ANDROID_PAD", "gameOver", label, sent++);
        ASSERT_LT(sent, 200);
    }
    int count = 0;
    for (const auto& e : fs::directory_iterator(dir)) count += e.is_regular_file();
    EXPECT_EQ(count, 2);
    EXPECT_LE(sizeOf(files.rotatedFile()), 1000u);
}

TEST_F(AnalyticsFile, AnExistingFileIsContinuedAndCountsTowardTheLimit) {
    fs::create_directories(dir);
    { std::ofstream(dir / "analytics.jsonl") << std::string(950, 'o') << "\n"; }
    FileAnalyticsTracker files(services(1000));
    // The old line takes 951 bytes with its newline. The 60 letters of the name alone would bring
    // that to 1011, past 1000, so the first send must already rotate.
    files.getTracker("UA-1")->sendView(std::string(60, 'v'));
    EXPECT_TRUE(fs::exists(files.rotatedFile()));
    EXPECT_EQ(lines(files.rotatedFile()).front(), std::string(950, 'o'));
    EXPECT_EQ(lines(files.file()).size(), 1u);
}

TEST_F(AnalyticsFile, AFolderThatCannotBeWrittenThrowsForTheCallerToCatch) {
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file, not a folder";
    FileAnalyticsTracker::Services s = services();
    // The parent of this path is a regular file, so neither the folder nor the log can be created.
    s.file = dir / "blocker" / "analytics.jsonl";
    FileAnalyticsTracker files(std::move(s));
    EXPECT_THROW(files.getTracker("UA-1")->sendView("LobbyMediator"), std::exception);
}

TEST(RecordingAnalyticsTracker, RecordsAndFailsOnRequest) {
    platform::RecordingAnalyticsTracker rec;
    auto t = rec.getTracker("UA-2");
    t->sendView("LobbyMediator");
    rec.failSends = true;
    EXPECT_THROW(t->sendEvent("IOS_PAD", "rate", "1", 2), std::exception);
    // The send that threw leaves no entry behind.
    EXPECT_EQ(rec.sends(), std::vector<std::string>{"view LobbyMediator"});
}
