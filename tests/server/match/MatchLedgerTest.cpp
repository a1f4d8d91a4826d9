#include <filesystem>

#include "MatchTestSupport.h"
#include "server/match/MatchLedger.h"

namespace server::test {
namespace {

// A lobby that answers each call with the next status of its script (200 when it runs out).
struct ScriptedLobby : LobbyLink {
    std::deque<int> statuses;
    std::vector<std::string> bodies;
    void post(const std::string& body, Done done) override {
        bodies.push_back(body);
        const int status = statuses.empty() ? 200 : statuses.front();
        if (!statuses.empty()) statuses.pop_front();
        done(status, "{}");
    }
};

struct LedgerTest : ::testing::Test {
    platform::VirtualClock clock{0};
    TimerQueue timers{clock};
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("match-ledger-test-" + std::to_string(::getpid()) + ".sqlite");
    void SetUp() override { std::filesystem::remove(file); }
    void TearDown() override {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + end);
    }
    std::unique_ptr<MatchLedger> open() {
        auto l = MatchLedger::open(file, timers, nullptr);
        EXPECT_TRUE(l);
        return l;
    }
    void advance(int64_t ms) {
        for (int64_t t = 0; t < ms; t += 100) {
            clock.advance(100);
            timers.runDue();
        }
    }
};

// Calls kept while no lobby is there outlive the process and go out in their order once one is.
TEST_F(LedgerTest, CallsOutliveARestartAndGoOutInOrder) {
    {
        auto ledger = open();
        ASSERT_TRUE(ledger->post(R"({"n":1})"));
        ASSERT_TRUE(ledger->post(R"({"n":2})"));
        EXPECT_EQ(ledger->pending(), 2u);
    }
    auto ledger = open();
    EXPECT_EQ(ledger->pending(), 2u);
    ScriptedLobby lobby;
    ledger->setLobby(&lobby);
    ledger->post(R"({"n":3})");
    EXPECT_EQ(lobby.bodies, (std::vector<std::string>{R"({"n":1})", R"({"n":2})", R"({"n":3})"}));
    EXPECT_EQ(ledger->pending(), 0u);
}

// Down or failing: the same call again after growing pauses; a refusal is final and the next
// call goes; the answer reaches the one who posted.
TEST_F(LedgerTest, FailuresAreTriedAgainWithGrowingPausesAndRefusalsAreFinal) {
    auto ledger = open();
    ScriptedLobby lobby;
    lobby.statuses = {0, 503, 0, 400};
    ledger->setLobby(&lobby);
    int answered = 0;
    ledger->post(R"({"n":1})", [&](int status, const std::string&) { answered = status; });
    ledger->post(R"({"n":2})");
    EXPECT_EQ(lobby.bodies.size(), 1u);
    advance(MatchLedger::FIRST_RETRY_MS);
    EXPECT_EQ(lobby.bodies.size(), 2u);
    advance(2 * MatchLedger::FIRST_RETRY_MS - 100);
    EXPECT_EQ(lobby.bodies.size(), 2u) << "the pause doubled";
    advance(100);
    EXPECT_EQ(lobby.bodies.size(), 3u);
    advance(4 * MatchLedger::FIRST_RETRY_MS);
    EXPECT_EQ(answered, 400);
    EXPECT_EQ(lobby.bodies.back(), R"({"n":2})");
    EXPECT_EQ(ledger->pending(), 0u);
}

// Tokens and room keys are taken once, across a restart too.
TEST_F(LedgerTest, TokensAndRoomKeysAreTakenOnce) {
    {
        auto ledger = open();
        EXPECT_TRUE(ledger->useToken("aa", 5000, 1000));
        EXPECT_FALSE(ledger->useToken("aa", 5000, 1000));
        EXPECT_TRUE(ledger->openRoom("17", 1000));
        EXPECT_FALSE(ledger->openRoom("17", 1000));
    }
    auto ledger = open();
    EXPECT_FALSE(ledger->useToken("aa", 5000, 2000));
    EXPECT_FALSE(ledger->openRoom("17", 2000));
    EXPECT_TRUE(ledger->openRoom("17.2000001", 2000));
    ledger->forgetRoomsBefore(1500);
    EXPECT_TRUE(ledger->openRoom("17", 3000)) << "long forgotten";
}

}  // namespace
}  // namespace server::test
