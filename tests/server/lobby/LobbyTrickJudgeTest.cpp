// The lobby counts a trick finish and publishes a trick only when its judge finds the record's
// shots solve the trick.
#include <gtest/gtest.h>

#include <mutex>

#include "LobbyTestSupport.h"
#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace {

using lobbytest::list;
using lobbytest::syncRecord;
using lobbytest::TestDevice;
using lobbytest::TestLobby;
using lobbytest::write;
using platform::AmfValue;

// Answers as told and remembers what it was asked (the server calls it on its own thread).
struct FakeJudge : server::TrickSolutionJudge {
    // Stores the question before answering, so refused tricks can be inspected as well. The lock
    // covers both the list and the answer, since the test changes the answer between requests.
    bool solves(const Trick& trick, const std::string& shotsStr) override {
        std::lock_guard lock(m);
        asked.push_back({trick, shotsStr});
        return answer;
    }
    std::mutex m;
    bool answer = false;
    std::vector<std::pair<Trick, std::string>> asked;
};

struct JudgeFixture : ::testing::Test {
    void SetUp() override {
        // Must come before start(), which hands the judge to the server.
        lobby.trickJudge = judge;
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        device = std::make_unique<TestDevice>(lobby.port, "device-judge");
        ASSERT_EQ(device->login().command, 0);
        // A complete trick that both tests publish; the judge alone decides whether it is
        // accepted, since the fake never looks at the shots.
        trick.trickType = 2;
        trick.trickTitle = "t";
        trick.shotLimit = 2;
        trick.options = R"({"gb":1,"st":1,"sio":0,"pio":0,"ynm":0})";
        trick.ballsStr = "0,1;1,1;" + std::string(64, '0');
        trick.reviewType = 2;
        trick.shotsStr = "0;50;" + std::string(128, '0');
    }
    billiard::ReturnSyncDataVo post(std::vector<AmfValue> records) {
        auto a = device->call("otherRomting", "postSyncDatas191", {list(std::move(records))}, false);
        EXPECT_EQ(a.command, 0);
        return billiard::ReturnSyncDataVo::fromAmf(a.message);
    }
    // Finds the lobby's answer to a record by its type. A missing answer gives an empty value,
    // which is not the number 0 that stands for a refusal, so the two cannot be confused.
    static AmfValue answerOf(const billiard::ReturnSyncDataVo& r, int32_t type) {
        for (const auto& s : r.syncDatas)
            if (s && s->dataType == type) return s->datas;
        return AmfValue();
    }
    std::shared_ptr<FakeJudge> judge = std::make_shared<FakeJudge>();
    TestLobby lobby;
    std::unique_ptr<TestDevice> device;
    billiard::TrickServerDetailVo trick;
};

TEST_F(JudgeFixture, APublicationNeedsShotsThatSolveTheTrick) {
    // The fake's answer is false by default, so this first publication is refused with 0.
    auto refused = post({syncRecord(503, write(trick), "publish-1")});
    EXPECT_EQ(answerOf(refused, 503), AmfValue(int32_t(0)));
    {
        // The lock is confined to this block. If it were still held during the next post, the
        // server would wait for it inside solves() while the test waited for the server, until the
        // client's ten-second read timeout.
        std::lock_guard lock(judge->m);
        ASSERT_EQ(judge->asked.size(), 1u);
        EXPECT_EQ(judge->asked[0].first.trickType, 2);
        EXPECT_EQ(judge->asked[0].first.shotLimit, 2);
        EXPECT_EQ(judge->asked[0].first.options, trick.options);
        EXPECT_EQ(judge->asked[0].first.ballsStr, trick.ballsStr);
        EXPECT_EQ(judge->asked[0].second, trick.shotsStr);
        judge->answer = true;
    }
    // The same trick under a new hash; with "publish-1" the lobby would see a record it has
    // already handled.
    auto published = post({syncRecord(503, write(trick), "publish-2")});
    EXPECT_GT(answerOf(published, 503).toNumber(), 0);
}

TEST_F(JudgeFixture, AFinishCountsOnlyWithSolvingShots) {
    judge->answer = true;
    auto saved = post({syncRecord(503, write(trick), "publish")});
    const int32_t id = static_cast<int32_t>(answerOf(saved, 503).toNumber());
    ASSERT_GT(id, 0);
    auto self = [&] { return device->call("otherRomting", "getSelf").as<billiard::UserInfoVo>(); };
    // Taken after the publication, so only the finishes below can change the comparison.
    const int32_t exp0 = self()->exp;

    // Layout and shot limit are deliberately left unset here. When the judge is later shown to
    // have received them, they can only have come from the stored trick.
    billiard::TrickServerDetailVo finish;
    finish.id = id;
    finish.trickType = 2;
    finish.shotsStr = "0;60;" + std::string(128, '1');
    judge->answer = false;
    post({syncRecord(504, write(finish), "finish-1")});
    EXPECT_EQ(self()->exp, exp0);
    {
        std::lock_guard lock(judge->m);
        ASSERT_FALSE(judge->asked.empty());
        // The stored trick is judged, not what the record claims about it.
        EXPECT_EQ(judge->asked.back().first.ballsStr, trick.ballsStr);
        EXPECT_EQ(judge->asked.back().first.shotLimit, 2);
        EXPECT_EQ(judge->asked.back().second, finish.shotsStr);
        judge->answer = true;
    }
    // Same shots as "finish-1" under a new hash; only the judge's answer has changed, so the gain
    // in experience depends on it alone.
    post({syncRecord(504, write(finish), "finish-2")});
    EXPECT_GT(self()->exp, exp0);
    // Reads the published trick back as a row of fields. Two finishes were posted, but the refused
    // one is not counted, so the field checked below is 1 and not 2.
    auto row = billiard::remoteListItems(
        device->call("trickshotRemoting", "getTrickServerInfoById1109", {AmfValue(id)}).message);
    ASSERT_EQ(row.size(), 14u);
    EXPECT_EQ(row[4], AmfValue(int32_t(1)));  // the finish count
}

}  // namespace
