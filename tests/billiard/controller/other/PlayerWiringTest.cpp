/*
 * Calls the hooks and service bundles that PlayerWiring hands out and looks at what reaches the
 * facade, the token proxy or the shared store. The facade is a process-wide singleton, so a test
 * that registers a mediator or commands on it clears it before and after. Two tests just keep a
 * model object alive in scope: the wiring gets no reference to it and has to find it by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "../../model/player/PlayerFixture.h"
#include "billiard/controller/other/PlayerWiring.h"
#include "billiard/model/AccessTokenProxy.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/game/TopTipsVo.h"

using namespace billiard;
using namespace billiard::testing;
using F = VarevedGameFacade;

TEST(PlayerWiring, NoticesAndSessionFailuresGoThroughTheFacade) {
    auto& facade = VarevedGameFacade::getInstance();
    facade.clear();
    // One recorder listens for both names, so its vectors keep sending order: the tip at index 0,
    // the session failure at index 1.
    auto rec =
        std::make_shared<RecorderMediator>(std::vector<std::string>{F::SHOW_TOP_TIPS, F::COMM_VO_FAIL});
    facade.registerMediator(rec);
    PlayerWiring::showTopTips("copied");
    PlayerWiring::remotingHooks().commVoFail(-2);
    ASSERT_EQ(rec->names.size(), 2u);
    EXPECT_EQ(std::any_cast<TopTipsVo>(rec->bodies[0]).tipsTxt, "copied");
    EXPECT_EQ(std::any_cast<int32_t>(rec->bodies[1]), -2);
    facade.clear();
}

TEST(PlayerWiring, WithoutTheModelsEverythingAnswersEmpty) {
    PlayerEnv e = PlayerWiring::gameEnv();
    // The zero and empty answers are expected while no ConfigProxy is present; the guard keeps the
    // test independent of one already living in this process.
    if (!ConfigProxy::proxy()) {
        EXPECT_EQ(e.heartRecoverTime(), 0);
        EXPECT_EQ(e.localUserId(), "");
        EXPECT_EQ(e.generatedLocalUserId(), "");
    }
    EXPECT_FALSE(e.localGameAimTools().has_value());
    EXPECT_FALSE(e.getOperVal(12).has_value());
    auto err = PlayerWiring::bigErrorServices();
    EXPECT_FALSE(err.hasGame());
    ASSERT_TRUE(err.saveErrorData);  // the report carries the game's rounds when there is a game
    // The hook is set even without a game; it is its result that comes back empty.
    EXPECT_FALSE(err.saveErrorData(3).has_value());
}

TEST(PlayerWiring, ShareTextComesFromTheFeedRecord) {
    auto s = PlayerWiring::mobileServices(nullptr, nullptr);
    auto feed = std::make_shared<PostFeedVo>();
    feed->name = "Win!";
    feed->description = "500 coins";
    // The record travels as a shared_ptr inside the std::any. A body of another type, such as the
    // 5 below, gives an empty result, not an exception.
    auto nd = s.feedNameAndDescription(std::any(feed));
    ASSERT_TRUE(nd);
    EXPECT_EQ(nd->first + " " + nd->second, "Win! 500 coins");
    EXPECT_FALSE(s.feedNameAndDescription(std::any(5)).has_value());
}

TEST(PlayerWiring, LogOutClearsEveryNetworksCredential) {
    AccessTokenProxy tokens;  // memory only: no store needed to see the keys go
    tokens.setFacebookAccessToken("fb-token");
    tokens.setWeibokAccessToken("wb-token", "2001");
    tokens.setWeiboCode("wb-code");
    tokens.setQqMobileKey("qq-id", "qq-key", 1.0);
    auto s = PlayerWiring::mobileServices(nullptr, nullptr);
    ASSERT_TRUE(s.clearSocialTokens);
    s.clearSocialTokens();
    EXPECT_FALSE(tokens.hasSocialCredential());
    // Joining the six strings lets one comparison catch a leftover in any of them.
    EXPECT_EQ(tokens.facebookAccessToken() + tokens.weibokAccessToken() + tokens.weibokUid() +
                  tokens.weiboCode() + tokens.qqOpenId() + tokens.qqOpenKey(),
              "");
}

TEST(PlayerWiring, PlayerStoresShareSOProxysDatabase) {
    auto dir =
        std::filesystem::temp_directory_path() / ("orvanta-wiring-" + std::to_string(std::random_device{}()));
    {
        // The inner block ends before remove_all, so the proxy and the local store handle are gone
        // when the folder is deleted.
        platform::StoreOptions o;
        o.dataDir = dir;
        o.keySource = std::make_shared<platform::FixedKeySource>(platform::StoreKey{});
        SOProxy so(o);
        auto store = PlayerWiring::gameStore();
        ASSERT_TRUE(store);
        // Written through the wiring's store and read back through SOProxy: the one item is found
        // if both reach the same database.
        EXPECT_TRUE(store->setConfig("SYNC_DATAS", makeRemoteList({RemoteValue(1)})));
        EXPECT_EQ(remoteListItems(so.getConfigFromSO("SYNC_DATAS")).size(), 1u);  // one common store
    }
    std::filesystem::remove_all(dir);
}

TEST(PlayerWiring, CommandsAreRegisteredUnderTheirNotifications) {
    auto& facade = VarevedGameFacade::getInstance();
    facade.clear();
    PlayerWiring::registerCommands(facade);
    for (const char* n : {F::HEAET_UPDATE_REMOTE_VAL, F::GET_SELF, F::ADD_SYNC_DATAS, F::SYNC_DATAS_SUCCESS,
                          F::BIG_GAME_ERROR, F::COPY_TEXT_TO_CLIPBOARD}) {
        EXPECT_TRUE(facade.hasCommand(n)) << n;
    }
    facade.clear();
}
