/*
 * Exercises SOProxy, a key-value store kept in an SQLite file, by writing values in one run and
 * reading them back in a later one. A run is one SOProxy object: most tests close the first in an
 * inner block, then build a second over the same TempData directory, so what the second reads came
 * from disk. Failures are forced through a query-only database, a renamed table or a damaged file,
 * and LogCapture collects the error lines these cause. Values live in a common store or in one
 * store per user id, and several tests check that neither leaks into the other.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ModelTestSupport.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/ServerInfo.h"
#include "billiard/model/data/server/SyncDatasVo.h"

using namespace billiard;
using namespace billiard::testing_support;
using platform::AmfValue;

namespace {

// Collects Error-level log lines for as long as it lives. The sink holds a pointer to this object,
// so the destructor must replace it with an empty one. Declare it before the SOProxy under test:
// it then catches errors logged during construction and is destroyed after that proxy.
struct LogCapture {
    LogCapture() {
        ModelLog::setSink([this](ModelLog::Level l, const std::string& s) {
            if (l == ModelLog::Level::Error) errors.push_back(s);
        });
    }
    ~LogCapture() { ModelLog::setSink({}); }
    std::vector<std::string> errors;
};

}  // namespace

// These strings are the names under which values already lie in players' stores. Changing one,
// even to correct its spelling, would leave the old value unread under its former name, so the odd
// spellings are fixed here.
TEST(SOProxy, KeysAreThePersistedNames) {
    EXPECT_STREQ(SOProxy::COMMON_STORE, "pool_config");
    EXPECT_STREQ(SOProxy::CHIOCE_LOGIN_TYPE, "_CN_CHIOCE_LOGIN_TYPE");
    EXPECT_STREQ(SOProxy::LASE_SHOW_UPAGRDE, "_CN_LASE_SHOW_UPAGRDE");
    EXPECT_STREQ(SOProxy::SERVER_DOMAIN, "serverDomainV2");
    EXPECT_STREQ(SOProxy::UUID, "cn_deviceId");
    EXPECT_STREQ(SOProxy::OLD_LOCAL_COIN, "localCoin");
}

TEST(SOProxy, NoValueAndTypedRecordsAcrossRuns) {
    TempData data;
    {
        SOProxy so(data.options());
        // proxy() gives the live instance while one exists and goes back to null once that
        // instance is destroyed, which is checked after the block.
        EXPECT_EQ(SOProxy::proxy(), &so);
        EXPECT_TRUE(so.getConfigFromSO("never").isNull());
        ASSERT_TRUE(
            so.setConfigToSO(SOProxy::SERVER_DOMAIN, ServerInfo{"lobby.test", "en", "cdn.test"}.toAmf()));
        ASSERT_TRUE(so.setConfigToSO(SOProxy::WEIBO_UID, std::string("u")));
        // Writing a null value counts as a successful write and removes the earlier one: "u" is
        // gone at once here, and still absent in the second run.
        ASSERT_TRUE(so.setConfigToSO(SOProxy::WEIBO_UID, AmfValue()));
        EXPECT_TRUE(so.getConfigFromSO(SOProxy::WEIBO_UID).isNull());
    }
    EXPECT_EQ(SOProxy::proxy(), nullptr);
    SOProxy so(data.options());
    AmfValue v = so.getConfigFromSO(SOProxy::SERVER_DOMAIN);
    // ASSERT rather than EXPECT, because the next line dereferences asObject(), which needs the
    // value to be an object.
    ASSERT_EQ(v.type(), AmfValue::Type::Object);
    EXPECT_EQ(v.asObject()->className, ServerInfo::ALIAS);
    ServerInfo info;
    ASSERT_TRUE(ServerInfo::fromAmf(v, info));
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside would otherwise split this into more macro arguments.
    EXPECT_EQ(info, (ServerInfo{"lobby.test", "en", "cdn.test"}));
    EXPECT_TRUE(so.getConfigFromSO(SOProxy::WEIBO_UID).isNull());
}

TEST(SOProxy, AQueueOfSyncRecordsComesBackTypedInALaterRun) {
    TempData data;
    {
        SOProxy so(data.options());
        SyncDatasVo a;
        a.dataType = 231;
        a.getCoins = -50;
        a.roomType = "200001";
        a.setHash("h1");
        a.datas = std::string("1,2;3");
        SyncDatasVo b;
        b.dataType = 101;
        b.setHash("h2");
        // The whole queue is stored as one array under one key, so the order of its records is
        // part of the value: "h1" must come back at index 0 and "h2" at index 1.
        ASSERT_TRUE(
            so.setConfigToSO(SOProxy::SYNC_DATAS, platform::makeAmfArray({a.toAmf(true), b.toAmf(true)})));
    }
    SOProxy so(data.options());
    AmfValue list = so.getConfigFromSO(SOProxy::SYNC_DATAS);
    ASSERT_EQ(list.type(), AmfValue::Type::Array);
    // Stops the test before dense[0] and dense[1] are indexed in an array that is too short.
    ASSERT_EQ(list.asArray()->dense.size(), 2u);
    auto a = SyncDatasVo::fromAmf(list.asArray()->dense[0]);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->dataType, 231);
    EXPECT_EQ(a->getCoins, -50);
    EXPECT_EQ(a->hash(), "h1");
    EXPECT_EQ(a->datasText(), "1,2;3");
    EXPECT_EQ(SyncDatasVo::fromAmf(list.asArray()->dense[1])->hash(), "h2");
}

TEST(SOProxy, AFailedWriteIsLoggedReportedAndRetriedAtTheNextWrite) {
    TempData data;
    LogCapture log;
    {
        SOProxy so(data.options());
        // Makes the database refuse writes while reads still work, so a write fails without the
        // file being damaged.
        so.database()->setQueryOnly(true);
        EXPECT_FALSE(so.setConfigToSO(SOProxy::DIAMONDS, int32_t(77)));
        ASSERT_EQ(log.errors.size(), 1u);
        // rfind with position 0 can match only at the start, so a result of 0 means the line
        // begins with this text.
        EXPECT_EQ(log.errors[0].rfind("setConfigToSO", 0), 0u);
        // The failed write returned false, yet the value stays readable in this run: 77 is held in
        // memory until it can be written.
        EXPECT_EQ(so.getConfigFromSO(SOProxy::DIAMONDS), AmfValue(int32_t(77)));
        so.database()->setQueryOnly(false);
        // Writing a different key also carries the pending 77 to disk. The second run proves it,
        // since DIAMONDS is not set again after the failure.
        EXPECT_TRUE(so.setConfigToSO(SOProxy::MUTE, true));
    }
    SOProxy so(data.options());
    EXPECT_EQ(so.getConfigFromSO(SOProxy::DIAMONDS), AmfValue(int32_t(77)));
}

TEST(SOProxy, CredentialKeysAreProtected) {
    TempData data;
    {
        SOProxy so(data.options());
        ASSERT_TRUE(so.setConfigToSO(SOProxy::FACEBOOK_ACCESS_TOKEN, std::string("TOKEN_fb_123456")));
        ASSERT_TRUE(so.setConfigToSO(SOProxy::QQ_OPEN_KEY, std::string("TOKEN_qq_123456")));
    }
    // Reads the database file as raw bytes, after the proxy that wrote it has closed. The two
    // tokens must not appear there as plain text, while the last check shows that the proxy still
    // returns the original string.
    std::ifstream in(data.dir / "stores.sqlite", std::ios::binary);
    std::string disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(disk.find("TOKEN_fb"), std::string::npos);
    EXPECT_EQ(disk.find("TOKEN_qq"), std::string::npos);
    SOProxy so(data.options());
    EXPECT_EQ(so.getConfigFromSO(SOProxy::FACEBOOK_ACCESS_TOKEN).asString(), "TOKEN_fb_123456");
}

TEST(SOProxy, PerUserStoresAreSeparateAndAnIdlessWriteGoesToTheCommonStore) {
    TempData data;
    SOProxy so(data.options());
    std::string user = "100123";
    // The source captures the string by reference and is asked again on later calls, so assigning
    // to user is enough to switch accounts.
    so.setCurrentUserIdSource([&] { return user; });
    ASSERT_TRUE(so.setUserConfigToSO(SOProxy::CUE_SELECTED, std::string("cue7")));
    user = "400999";
    EXPECT_TRUE(so.getUserConfigFromSO(SOProxy::CUE_SELECTED).isNull());
    // getUserConfig names its user explicitly and ignores the current one, so the value of 100123
    // is reachable while 400999 is current.
    EXPECT_EQ(so.getUserConfig("100123", SOProxy::CUE_SELECTED), AmfValue(std::string("cue7")));
    EXPECT_TRUE(so.getConfigFromSO(SOProxy::CUE_SELECTED).isNull());

    // no current user: a write goes to the common store, a read answers none
    user.clear();
    ASSERT_TRUE(so.setUserConfigToSO(SOProxy::CTR_USE_RING, true));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::CTR_USE_RING), AmfValue(true));
    EXPECT_TRUE(so.getUserConfigFromSO(SOProxy::CTR_USE_RING).isNull());
}

// One account's values never reach the common store, where the next player would read them.
TEST(SOProxy, AFailedUserWriteStaysWithItsUserAndIsWrittenByALaterWrite) {
    TempData data;
    LogCapture log;
    {
        SOProxy so(data.options());
        so.setCurrentUserIdSource([] { return std::string("100123"); });
        // Puts "cue1" on disk first, so the failed "cue2" competes with an older stored value. The
        // read below must prefer the pending one.
        ASSERT_TRUE(so.setUserConfigToSO(SOProxy::CUE_SELECTED, std::string("cue1")));
        so.database()->setQueryOnly(true);
        EXPECT_FALSE(so.setUserConfigToSO(SOProxy::CUE_SELECTED, std::string("cue2")));
        ASSERT_FALSE(log.errors.empty());
        EXPECT_EQ(log.errors.back().rfind("setConfigToSO", 0), 0u);
        EXPECT_EQ(so.getUserConfigFromSO(SOProxy::CUE_SELECTED), AmfValue(std::string("cue2")));
        EXPECT_TRUE(so.getConfigFromSO(SOProxy::CUE_SELECTED).isNull());
        EXPECT_TRUE(so.getUserConfig("400999", SOProxy::CUE_SELECTED).isNull());
        // A retry while the database still refuses writes reports false and must not drop the
        // pending value, which is needed further down.
        EXPECT_FALSE(so.retryPendingWrites());

        // a write of another store brings it home
        so.database()->setQueryOnly(false);
        ASSERT_TRUE(so.setConfigToSO(SOProxy::MUTE, true));
    }
    SOProxy so(data.options());
    EXPECT_EQ(so.getUserConfig("100123", SOProxy::CUE_SELECTED), AmfValue(std::string("cue2")));
    EXPECT_TRUE(so.getConfigFromSO(SOProxy::CUE_SELECTED).isNull());
}

TEST(SOProxy, AUserStoreThatCannotBeReadDoesNotAnswerFromTheCommonStore) {
    TempData data;
    {
        SOProxy so(data.options());
        ASSERT_TRUE(so.setUserConfig("100123", SOProxy::CUE_SELECTED, std::string("mine")));
    }
    LogCapture log;
    SOProxy so(data.options());
    // a guest's value in the installation's store
    ASSERT_TRUE(so.setConfigToSO(SOProxy::CUE_SELECTED, std::string("guest")));
    // A second, raw connection to the same file renames the table under the open proxy, so its
    // next read from the database fails instead of finding no row.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(so.database()->path().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE kv RENAME TO kv_away", nullptr, nullptr, nullptr), SQLITE_OK);
    // The guest's value exists under the same key, so falling back to the common store would
    // return "guest" here. A failed read has to answer null.
    EXPECT_TRUE(so.getUserConfig("100123", SOProxy::CUE_SELECTED).isNull());
    bool reported = false;
    // Searches all the captured lines instead of expecting one at a fixed index, so other errors
    // may be logged as well.
    for (const auto& e : log.errors) reported |= e.rfind("getUserConfigFromSO Error 1", 0) == 0;
    EXPECT_TRUE(reported);

    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE kv_away RENAME TO kv", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // The failed read was not remembered as "no value": once the table is back, the same proxy
    // object finds "mine".
    EXPECT_EQ(so.getUserConfig("100123", SOProxy::CUE_SELECTED), AmfValue(std::string("mine")));
}

TEST(SOProxy, UserValuesWithoutAStoreStayWithTheirUser) {
    LogCapture log;
    SOProxy memoryOnly(std::shared_ptr<platform::StoreDatabase>{});
    TempData data;
    SOProxy withDb(data.options());
    struct Case {
        SOProxy* so;
        const char* user;
        bool stored;  // the run's store in memory takes it; the common store's name does not
    };
    // In the second case the user id equals the common store's name, so a store for that user
    // would be the common store itself. The write is refused with false, but the value is still
    // held for that user and stays out of the common store.
    for (const Case& c : {Case{&memoryOnly, "100123", true}, Case{&withDb, SOProxy::COMMON_STORE, false}}) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(c.so->setUserConfig(c.user, SOProxy::CUE_SELECTED, std::string("cue9")), c.stored);
        EXPECT_EQ(c.so->getUserConfig(c.user, SOProxy::CUE_SELECTED), AmfValue(std::string("cue9")));
        EXPECT_TRUE(c.so->getUserConfig("400999", SOProxy::CUE_SELECTED).isNull());
        EXPECT_TRUE(c.so->getConfigFromSO(SOProxy::CUE_SELECTED).isNull());
        // Clearing follows the same rule as setting: the return value tells whether a store took
        // the write, and the value is gone for the user in both cases.
        EXPECT_EQ(c.so->setUserConfig(c.user, SOProxy::CUE_SELECTED, AmfValue()), c.stored);
        EXPECT_TRUE(c.so->getUserConfig(c.user, SOProxy::CUE_SELECTED).isNull());
    }
    EXPECT_FALSE(log.errors.empty());
}

TEST(SOProxy, WithoutADatabaseValuesLastTheRunInAStoreInMemory) {
    LogCapture log;
    // A null database pointer is a valid choice, not a failure: openFailure() stays empty and
    // nothing is logged, unlike the damaged file in the next test.
    SOProxy so(std::shared_ptr<platform::StoreDatabase>{});
    EXPECT_FALSE(so.persistent());
    EXPECT_TRUE(so.openFailure().empty());
    EXPECT_TRUE(so.setConfigToSO(SOProxy::MUTE, true));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::MUTE), AmfValue(true));
    EXPECT_TRUE(log.errors.empty()) << "the caller chose it";
}

TEST(SOProxy, ADamagedDatabaseFileIsLeftAloneAndTheRunGoesOnFromMemory) {
    TempData data;
    {
        std::ofstream out(data.dir / "stores.sqlite", std::ios::binary);
        // 4096 bytes of 'Z' do not form an SQLite header, so opening the file as a database fails.
        out << std::string(4096, 'Z');
    }
    LogCapture log;
    SOProxy so(data.options());
    EXPECT_FALSE(so.persistent());
    EXPECT_FALSE(so.openFailure().empty());
    // one line for the run, and then every write succeeds from memory, the user stores' too
    EXPECT_TRUE(so.setConfigToSO(SOProxy::MUTE, true));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::MUTE), AmfValue(true));
    EXPECT_TRUE(so.setUserConfig("100123", SOProxy::CUE_SELECTED, std::string("cue2")));
    EXPECT_EQ(so.getUserConfig("100123", SOProxy::CUE_SELECTED), AmfValue(std::string("cue2")));
    // Exactly one error after two writes and two reads shows that the failure is reported once,
    // not per call. It also guards the index on the next line.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("cannot open the local store"), std::string::npos) << log.errors[0];
    std::ifstream in(data.dir / "stores.sqlite", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(4096, 'Z'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.dir), {}), 1) << "no journal made";
}

TEST(SOProxy, StoreDefaultsAreWrittenOnceAndApplyAStoredMute) {
    TempData data;
    SOProxy so(data.options());
    std::vector<bool> muted;
    // As the checks below show, the first field decides whether MOBILE_CTR gets a default, the
    // numbers fill diamonds, golden coins and hearts, and the callback receives a stored mute.
    SOProxy::Defaults d{true, 100, 50, 5, [&](bool m) { muted.push_back(m); }};
    so.initSO(d);
    EXPECT_EQ(so.getConfigFromSO(SOProxy::MUTE), AmfValue(false));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::MOBILE_CTR), AmfValue(false));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::DIAMONDS), AmfValue(int32_t(100)));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::LOCAL_GOLDEN_COIN), AmfValue(int32_t(50)));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::LOCAL_HEART), AmfValue(int32_t(5)));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::LOCAL_ROOM_RECORDS).type(), AmfValue::Type::Object);
    // The first initSO() stores mute as false without calling the callback.
    EXPECT_TRUE(muted.empty());

    so.setConfigToSO(SOProxy::MUTE, true);
    so.setConfigToSO(SOProxy::DIAMONDS, int32_t(3));
    // Running it again must keep what is stored: DIAMONDS stays 3 instead of returning to 100, and
    // the stored mute of true reaches the callback once.
    so.initSO(d);
    EXPECT_EQ(muted, std::vector<bool>{true});
    EXPECT_EQ(so.getConfigFromSO(SOProxy::MUTE), AmfValue(true));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::DIAMONDS), AmfValue(int32_t(3)));

    TempData mobile("_mobile");
    SOProxy so2(mobile.options());
    // With the first field false, MOBILE_CTR is left unset rather than stored as false. A second
    // TempData is used because the first store already holds that key.
    so2.initSO(SOProxy::Defaults{false, 1, 1, 1, {}});
    EXPECT_TRUE(so2.getConfigFromSO(SOProxy::MOBILE_CTR).isNull());
}

TEST(SOProxy, NoDefaultsOverValuesThatCouldNotBeRead) {
    TempData data;
    {
        SOProxy so(data.options());
        ASSERT_TRUE(so.setConfigToSO(SOProxy::DIAMONDS, int32_t(999)));
    }
    LogCapture log;
    {
        // Opened apart from the proxy so that the table can be renamed before the proxy exists.
        // Its very first read then fails.
        auto db = platform::StoreDatabase::open(data.options());
        ASSERT_TRUE(db);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db->path().c_str(), &raw), SQLITE_OK);
        auto exec = [&](const char* sql) { return sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); };
        ASSERT_EQ(exec("ALTER TABLE kv RENAME TO kv_away"), SQLITE_OK);
        SOProxy so(db);
        // A failed read must not be taken for a missing value, or the default of 100 would replace
        // the stored 999.
        so.initSO(SOProxy::Defaults{false, 100, 50, 5, {}});
        EXPECT_FALSE(log.errors.empty());
        ASSERT_EQ(exec("ALTER TABLE kv_away RENAME TO kv"), SQLITE_OK);
        sqlite3_close(raw);
        EXPECT_EQ(so.getConfigFromSO(SOProxy::DIAMONDS), AmfValue(int32_t(999)));
    }
    SOProxy so(data.options());
    // Checks in a later run that no default was left pending and written once the table was back.
    EXPECT_EQ(so.getConfigFromSO(SOProxy::DIAMONDS), AmfValue(int32_t(999)));
}

TEST(SOProxy, DebugTextIsKeptOnlyWhileTheSwitchIsOn) {
    TempData data;
    SOProxy so(data.options());
    so.setDebugTextSource([] { return std::string("line;"); });
    // The switch is still off, so this call keeps nothing. The later "line;line;" comes from the
    // two calls made after it is turned on.
    so.saveDebugTxt();
    EXPECT_TRUE(so.getConfigFromSO(SOProxy::SAVE_DEBUG_INFO).isNull());
    so.setDebugSwitch(true);
    so.saveDebugTxt();
    so.saveDebugTxt();
    EXPECT_EQ(so.getConfigFromSO(SOProxy::SAVE_DEBUG_INFO), AmfValue(std::string("line;line;")));
    so.clearDebugTxt();
    EXPECT_TRUE(so.getConfigFromSO(SOProxy::SAVE_DEBUG_INFO).isNull());

    // bounded, newest text kept
    int n = 0;
    // Each call returns a block of 300000 copies of the next letter, so the letters at both ends
    // of the kept text show which blocks survived.
    so.setDebugTextSource([&] { return std::string(300000, char('a' + n++)); });
    for (int i = 0; i < 5; ++i) so.saveDebugTxt();
    std::string kept = so.getConfigFromSO(SOProxy::SAVE_DEBUG_INFO).asString();
    // Five blocks make 1500000 characters against a limit of 1048576. Blocks c, d and e fill
    // 900000, which leaves room for the last 148576 of b, so the text starts with 'b' and ends
    // with 'e'.
    EXPECT_EQ(kept.size(), size_t(1) << 20);
    EXPECT_EQ(kept.back(), 'e');
    EXPECT_EQ(kept.front(), 'b');
}

TEST(SOProxy, StoreDefaultsComeFromTheEditionTheRoomsAndTheHeartTable) {
    TempData data;
    ConfigTables tables;
    CC::setIsPcVer(true);
    CC::setINIT_DIAMONDS(12);
    CC::setINIT_GOLDEN_COIN(34);
    ConfigProxy config;
    // The maxHeart text holds pairs split by semicolons. The default for hearts is the first
    // number of the first pair, 5.
    config.setConfigXML(parse("<config><userHeart maxHeart=\"5,0;6,30\"/></config>", "config"));
    config.initConfig();
    SOProxy so(data.options());
    // Without an argument, initSO() gathers the defaults itself from CC and the loaded
    // configuration, so both must be set up before this call.
    so.initSO();
    EXPECT_EQ(so.getConfigFromSO(SOProxy::DIAMONDS), AmfValue(int32_t(12)));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::LOCAL_GOLDEN_COIN), AmfValue(int32_t(34)));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::LOCAL_HEART), AmfValue(int32_t(5)));
    EXPECT_EQ(so.getConfigFromSO(SOProxy::MOBILE_CTR), AmfValue(false));
}
