/*
 * Checks the settings that ConfigProxy keeps on the device through SOProxy: identity, currencies,
 * flags, a saved local game and the counter behind rating requests. The clock and the uuid source
 * are replaced, so times and ids are predictable. A later run of the program is imitated by a
 * second ConfigProxy over the same store, which keeps what was stored but none of the first
 * proxy's in-memory state. Many tests also read the store directly, to tell a stored value from a
 * computed default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModelTestSupport.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/SOProxy.h"

using namespace billiard;
using namespace billiard::testing_support;
using platform::AmfValue;

namespace {

class LocalSettingsTest : public ::testing::Test {
  protected:
    ConfigTables tables;  // this test's settings
    // The proxy gets the store as a raw pointer, so the store is made first. The clock lambda
    // reads the member at each call, which lets a test move time by changing it; the ids count up
    // from uuid-1.
    void SetUp() override {
        so = std::make_unique<SOProxy>(data.options());
        cfg = std::make_unique<ConfigProxy>();
        cfg->setStore(so.get());
        cfg->setClock([this] { return clock; });
        cfg->setUuidSource([this] { return "uuid-" + std::to_string(++uuids); });
    }
    // Feeds the step in as mobile configuration XML. Setting the XML is followed by
    // initMobileConfig, which puts it into effect.
    void gameStep(int step) {
        cfg->setMobileConfigXML(
            parse("<config><configs><rate gameStep=\"" + std::to_string(step) + "\"/></configs></config>",
                  "config"));
        cfg->initMobileConfig();
    }
    double rateStored() { return so->getConfigFromSO(SOProxy::RATE_DATA).toNumber(); }

    // Members are destroyed in reverse order, so the proxy goes before the store it points to, and
    // the store before its data directory.
    TempData data;
    std::unique_ptr<SOProxy> so;
    std::unique_ptr<ConfigProxy> cfg;
    double clock = 1.7e12;
    int uuids = 0;
};

}  // namespace

TEST_F(LocalSettingsTest, DeviceIdentityAndLocalIdsAreMadeOnceAndKept) {
    // Merely looking for a stored id must not create one; the call to uuid below does that, once.
    EXPECT_FALSE(cfg->getUuidFromSO());
    std::string id = cfg->uuid();
    EXPECT_EQ(cfg->uuid(), id);
    EXPECT_EQ(uuids, 1);
    CC::setClientDeviceType(22);
    EXPECT_EQ(cfg->localUserId(), "222" + id);
    EXPECT_EQ(so->getConfigFromSO(SOProxy::LOCAL_USER_ID), AmfValue("222" + id));
    cfg->saveLocalUserId(std::string("100777"));
    EXPECT_EQ(cfg->localUserId(), "100777");
    // Saving no value removes the override, and the id derived from the device uuid applies again.
    cfg->saveLocalUserId(std::nullopt);
    EXPECT_EQ(cfg->localUserId(), "222" + id);
    cfg->setUuid("device-X");
    EXPECT_EQ(cfg->getUuidFromSO().value(), "device-X");
}

// Uses a proxy without a replaced uuid source, so the built-in generator runs. A version 4 UUID
// has 36 characters, hyphens at 8, 13, 18 and 23, and the version digit 4 at index 14.
TEST_F(LocalSettingsTest, RandomUuidsHaveTheStandardShape) {
    ConfigProxy plain;
    plain.setStore(so.get());
    std::string id = plain.uuid();
    ASSERT_EQ(id.size(), 36u);
    for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[i], '-');
    EXPECT_EQ(id[14], '4');
}

TEST_F(LocalSettingsTest, CurrenciesAndFlags) {
    EXPECT_EQ(cfg->localDiamonds(), 0);
    // Diamonds are raised to 0 before they are stored, while golden coins, just below, may stay
    // negative.
    cfg->saveLocalDiamonds(-5);
    EXPECT_EQ(so->getConfigFromSO(SOProxy::DIAMONDS), AmfValue(int32_t(0)));
    cfg->saveLocalGoldenCoin(-5);
    EXPECT_EQ(cfg->localGoldenCoin(), -5);
    cfg->saveLocalHeart(4);
    EXPECT_EQ(cfg->localHeart(), 4);
    // a value of another type reads as absent
    so->setConfigToSO(SOProxy::DIAMONDS, std::string("12"));
    EXPECT_EQ(cfg->localDiamonds(), 0);

    // Here -1 means never stored, which keeps it apart from a stored 0.
    EXPECT_EQ(cfg->mobileConfigUpdated(), -1);
    cfg->setMobileConfigUpdated(123);
    EXPECT_EQ(cfg->mobileConfigUpdated(), 123);
    EXPECT_EQ(cfg->mobileLoginType(), 0);
    cfg->setMobileLoginType(4);
    EXPECT_EQ(cfg->mobileLoginType(), 4);
    EXPECT_FALSE(cfg->getChioceLoginType());
    cfg->saveChioceLoginType(true);
    EXPECT_TRUE(cfg->getChioceLoginType());
    EXPECT_FALSE(cfg->isMerge());
    cfg->setMerged();
    EXPECT_TRUE(cfg->isMerge());
}

// The return value is the new state. Starting unmuted, two calls give true and then false, and the
// sink receives the same sequence.
TEST_F(LocalSettingsTest, ChangeMuteFlipsStoresAndApplies) {
    std::vector<bool> applied;
    cfg->setMuteSink([&](bool m) { applied.push_back(m); });
    EXPECT_TRUE(cfg->changeMute());
    EXPECT_FALSE(cfg->changeMute());
    EXPECT_EQ(applied, (std::vector<bool>{true, false}));
    EXPECT_EQ(so->getConfigFromSO(SOProxy::MUTE), AmfValue(false));
}

TEST_F(LocalSettingsTest, MobileControlsOnlyChangeOnThePcEdition) {
    auto& facade = VarevedGameFacade::getInstance();
    // The facade is a single shared instance, so it is emptied here and again at the end. The
    // final clear also drops the listener while the local vector it writes to still exists.
    facade.clear();
    struct Listener : platform::mvc::Mediator {
        std::vector<std::string>* out;
        explicit Listener(std::vector<std::string>* o) : Mediator("l"), out(o) {}
        std::vector<std::string> listNotificationInterests() const override {
            return {VarevedGameFacade::SET_CUE_CTR_VIEW_STATE, VarevedGameFacade::CHANGE_MOBILE_CTR_MODE};
        }
        void handleNotification(const platform::mvc::Notification& n) override { out->push_back(n.name()); }
    };
    std::vector<std::string> sent;
    // The empty deleter lets the facade hold the proxy without owning it; the fixture's unique_ptr
    // remains the sole owner and no double delete can occur.
    auto shared = std::shared_ptr<ConfigProxy>(cfg.get(), [](ConfigProxy*) {});
    facade.registerProxy(shared);
    facade.registerMediator(std::make_shared<Listener>(&sent));

    SC::setCLIENT_OS_VERSION(std::string("1"));
    EXPECT_TRUE(cfg->usetUseMobileCtr());
    cfg->setUsetUseMobileCtr(false);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(so->getConfigFromSO(SOProxy::MOBILE_CTR).isNull());

    CC::setIsPcVer(true);
    EXPECT_FALSE(cfg->usetUseMobileCtr());
    // Setting the value that already applies sends nothing; only the change to true below sends
    // the two notes, in this order.
    cfg->setUsetUseMobileCtr(false);
    EXPECT_TRUE(sent.empty());
    cfg->setUsetUseMobileCtr(true);
    EXPECT_EQ(sent, (std::vector<std::string>{"SET_CUE_CTR_VIEW_STATE", "CHANGE_MOBILE_CTR_MODE"}));
    EXPECT_TRUE(cfg->usetUseMobileCtr());
    facade.clear();
}

// The first call of a day returns false and leaves the mark that makes the next one true. Adding
// 86400000 ms, which is 24 hours, brings the false back.
TEST_F(LocalSettingsTest, UpgradeOfferAtMostOncePerDay) {
    EXPECT_FALSE(cfg->upgrageChecked());
    EXPECT_TRUE(cfg->upgrageChecked());
    clock += 86400000;
    EXPECT_FALSE(cfg->upgrageChecked());
}

TEST_F(LocalSettingsTest, VersionCheckMarksNewInstallationsAndNewVersions) {
    cfg->checkCurrVerIsUpdate();
    EXPECT_TRUE(cfg->isNewApp());
    EXPECT_FALSE(cfg->isNewVer());
    ConfigProxy again;
    again.setStore(so.get());
    again.checkCurrVerIsUpdate();
    EXPECT_FALSE(again.isNewApp());
    EXPECT_FALSE(again.isNewVer());
    // Plants another version than the running one, so the check reports an update and then
    // overwrites the entry with the running version.
    so->setConfigToSO(SOProxy::CURR_VER, std::string("1.23.0"));
    ConfigProxy updated;
    updated.setStore(so.get());
    updated.checkCurrVerIsUpdate();
    EXPECT_TRUE(updated.isNewVer());
    EXPECT_EQ(so->getConfigFromSO(SOProxy::CURR_VER), AmfValue(std::string("1.24.1")));
}

TEST_F(LocalSettingsTest, SavedLocalGameHoldsTheTurnAndExpiresAfterFortyEightHours) {
    cfg->saveBallDatas({"1", true}, {{1, 0, 10.5, -3}, {1, 8, 0, 0}});
    ConfigProxy::GameState g;
    g.selfUserId = "2220";
    g.opponentUserId = "1";
    g.fouls0 = platform::makeAmfArray({int32_t(1)});
    g.fouls1 = platform::makeAmfArray();
    g.robot = 3;
    g.roomType = 200001;
    g.hitCount0 = 4;
    g.hitCount1 = 5;
    g.hitCountAll = 9;
    g.passTime = 60000;
    g.useAimTools = {1, 0, 2};
    // The returned hash comes from the replaced uuid source; uuid-1 shows that it was the first id
    // requested in this test.
    std::string hash = cfg->saveLocalGame(g);
    EXPECT_EQ(hash, "uuid-1");

    // a later run reads it back
    SOProxy so2(data.options());
    ConfigProxy later;
    later.setStore(&so2);
    // 48 x 3600 x 1000 = 172800000 ms. The limit itself still counts as valid; one millisecond
    // more, tried at the end, removes the record from the store as well.
    later.setClock([this] { return clock + 172800000; });  // exactly 48 h: still there
    auto rec = later.getLocalGameData();
    ASSERT_TRUE(rec);
    const auto& o = *rec->asObject();
    EXPECT_EQ(o.get("hash")->asString(), hash);
    EXPECT_EQ(o.get("nextRound")->asObject()->get("currUser")->asString(), "1");
    EXPECT_TRUE(o.get("hitBallData")->isNull());
    ASSERT_EQ(o.get("balls")->asArray()->dense.size(), 2u);
    EXPECT_EQ(o.get("balls")->asArray()->dense[0].asObject()->get("x")->asDouble(), 10.5);
    EXPECT_EQ(o.get("fouls")->asObject()->get("2220")->asArray()->dense.size(), 1u);
    EXPECT_EQ(o.get("hitCounts")->asObject()->get("2")->asInt(), 9);
    EXPECT_EQ(o.get("useAimTools")->asArray()->dense[2].asInt(), 2);
    // An unset closeDatas is left out of the record altogether, whereas the missing shot above is
    // present with a null value.
    EXPECT_EQ(o.get("closeDatas"), nullptr);

    later.setClock([this] { return clock + 172800001; });
    EXPECT_FALSE(later.getLocalGameData());
    EXPECT_TRUE(so2.getConfigFromSO(SOProxy::LOCAL_GAME_DATA).isNull());
}

TEST_F(LocalSettingsTest, ASavedGameWithADamagedDateIsRemoved) {
    struct Case {
        const char* name;
        AmfValue date;
    };
    // The non-finite dates matter because a plain age comparison would miss some: any comparison
    // with NaN is false, and a date of plus infinity gives an age that never exceeds the limit.
    for (const Case& c : {Case{"no date", AmfValue()}, Case{"text", AmfValue("yesterday")},
                          Case{"NaN", AmfValue(std::nan(""))},
                          Case{"infinite", AmfValue(std::numeric_limits<double>::infinity())},
                          Case{"minus infinite", AmfValue(-std::numeric_limits<double>::infinity())}}) {
        SCOPED_TRACE(c.name);
        auto rec = platform::makeAmfObject();
        rec->set("hash", std::string("h"));
        rec->set("date", c.date);
        ASSERT_TRUE(so->setConfigToSO(SOProxy::LOCAL_GAME_DATA, AmfValue(rec)));
        EXPECT_FALSE(cfg->getLocalGameData());
        EXPECT_TRUE(so->getConfigFromSO(SOProxy::LOCAL_GAME_DATA).isNull());
    }
}

TEST_F(LocalSettingsTest, AShotReplacesTheNextTurnButKeepsTheBalls) {
    cfg->saveBallDatas({"0", false}, {{1, 0, 1, 2}});
    // Saving a shot clears the pending turn set by saveBallDatas but not its ball positions, so
    // the record holds either a next round or a shot.
    cfg->saveHitBallVo({1, 0.1, 0.2, 3, 4, 0.5, -0.5, 80});
    ConfigProxy::GameState g;
    g.closeDatas = std::array<int32_t, 2>{0, 1};
    cfg->saveLocalGame(g);
    auto rec = cfg->getLocalGameData();
    ASSERT_TRUE(rec);
    const auto& o = *rec->asObject();
    EXPECT_TRUE(o.get("nextRound")->isNull());
    const auto& shot = *o.get("hitBallData")->asObject();
    EXPECT_EQ(shot.get("playerId")->asInt(), 1);
    EXPECT_EQ(shot.get("gbpsy")->asDouble(), 4);
    EXPECT_EQ(shot.get("pow")->asInt(), 80);
    EXPECT_EQ(o.get("balls")->asArray()->dense.size(), 1u);
    EXPECT_EQ(o.get("closeDatas")->asArray()->dense[1].asInt(), 1);
    cfg->clearLocalGameData();
    EXPECT_FALSE(cfg->getLocalGameData());
}

// The stored number packs two counters: hundreds of millions hold the request count, starting at
// 1, and the millions below hold the wins. With a step of 6, the sixth win turns 105000000 into
// 206000000: six wins, count 2.
TEST_F(LocalSettingsTest, RateCounterComesDueEveryGameStepWinsOncePerRun) {
    gameStep(6);
    for (int win = 1; win <= 5; ++win) {
        EXPECT_FALSE(cfg->isRateAtGameOverAndWin()) << win;
        EXPECT_EQ(rateStored(), 100000000 + win * 1000000) << win;
    }
    EXPECT_TRUE(cfg->isRateAtGameOverAndWin());
    EXPECT_EQ(rateStored(), 206000000);
    // Win 12 is due by the step and raises the count to 3, yet returns false because this run has
    // already asked once.
    for (int win = 7; win <= 12; ++win) EXPECT_FALSE(cfg->isRateAtGameOverAndWin()) << win;
    EXPECT_EQ(rateStored(), 312000000);
    EXPECT_EQ(cfg->getRateTimes(), 3);

    // the next run may ask again
    ConfigProxy next;
    next.setStore(so.get());
    next.setMobileConfigXML(parse("<config><configs><rate gameStep=\"6\"/></configs></config>", "config"));
    next.initMobileConfig();
    for (int win = 13; win <= 17; ++win) EXPECT_FALSE(next.isRateAtGameOverAndWin());
    EXPECT_TRUE(next.isRateAtGameOverAndWin());
    EXPECT_EQ(rateStored(), 418000000);
}

TEST_F(LocalSettingsTest, RateCounterNeverMarkStopsAllRequests) {
    // With a step of 1 every win would be due, so the twenty refusals below can only come from the
    // never mark, stored as -1.
    gameStep(1);
    EXPECT_EQ(cfg->getRateTimes(), 0);
    cfg->naverRate();
    EXPECT_EQ(cfg->getRateTimes(), 0);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(cfg->isRateAtGameOverAndWin());
    EXPECT_EQ(rateStored(), -1);
}

TEST_F(LocalSettingsTest, RateCounterFieldsSaturateInsteadOfOverflowing) {
    gameStep(3);
    struct Case {
        int32_t stored;
        double after;
        bool due;
    };
    // Wins stop at 99 and the count at 9, so neither field spills into the next. For example,
    // 195000000 becomes 296000000: win 96 is a multiple of 3 and the count goes from 1 to 2. The
    // lower digits 1234 pass through untouched.
    for (auto c : std::vector<Case>{{999000000, 999000000, false},  // 99 wins: nothing more is counted
                                    {998001234, 999001234, true},  // 99 is a multiple of 3; the count stays 9
                                    {195000000, 296000000, true},
                                    {0, 101000000, false},  // neither positive nor the never mark
                                    {-7, 101000000, false}}) {
        SCOPED_TRACE(c.stored);
        // Each case needs its own proxy, as the limit of one request per run would otherwise hide
        // a later due result.
        ConfigProxy p;
        p.setStore(so.get());
        p.setMobileConfigXML(parse("<config><configs><rate gameStep=\"3\"/></configs></config>", "config"));
        p.initMobileConfig();
        so->setConfigToSO(SOProxy::RATE_DATA, c.stored);
        EXPECT_EQ(p.isRateAtGameOverAndWin(), c.due);
        EXPECT_EQ(rateStored(), c.after);
    }
}

// A step of 0 must not be used as a divisor. The ten wins are still counted, giving 110000000,
// while the request count stays at 1.
TEST_F(LocalSettingsTest, RateCounterWithoutAGameStepNeverComesDue) {
    gameStep(0);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(cfg->isRateAtGameOverAndWin());
    EXPECT_EQ(rateStored(), 110000000);
}
