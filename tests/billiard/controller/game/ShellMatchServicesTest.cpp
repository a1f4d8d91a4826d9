#include <gtest/gtest.h>

#include "billiard/configs/S.h"
#include "billiard/controller/game/ShellMatchServices.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/game/AimToolsProxy.h"

using namespace billiard;

TEST(ShellMatchServices, StoredValuesConvertBothWays) {
    nlohmann::json saved = {
        {"passTime", 42000},      {"nextRound", {{"currUser", "1"}, {"freeBall", true}}},
        {"hitBallData", nullptr}, {"fouls", {{"self", {1, 32}}, {"1", nlohmann::json::array()}}},
        {"big", 5000000000LL},    {"x", 162.125}};
    auto amf = ShellMatchServices::fromJson(saved);
    ASSERT_EQ(amf.type(), platform::AmfValue::Type::Object);
    EXPECT_EQ(amf.asObject()->get("passTime")->asInt(), 42000);
    EXPECT_EQ(amf.asObject()->get("big")->asDouble(), 5000000000.0);
    auto back = ShellMatchServices::toJson(amf);
    EXPECT_EQ(back["passTime"], 42000);
    EXPECT_EQ(back["nextRound"]["currUser"], "1");
    EXPECT_TRUE(back["hitBallData"].is_null());
    EXPECT_EQ(back["fouls"]["self"], nlohmann::json({1, 32}));
    EXPECT_EQ(back["x"], 162.125);

    auto vec = std::make_shared<platform::AmfVectorInt>();
    vec->items = {3, 4};
    EXPECT_EQ(ShellMatchServices::toJson(platform::AmfValue(vec)), nlohmann::json({3, 4}));
    EXPECT_EQ(ShellMatchServices::toJson(platform::AmfValue(platform::AmfDate{1234})), 1234.0);
}

TEST(ShellMatchServices, FallsBackWithoutTheShellModels) {
    ShellMatchServices svc;
    svc.echoErrors = false;
    EXPECT_EQ(svc.selfUserId(), "self");
    svc.setConfigToSO("k", 5);
    EXPECT_EQ(*svc.getConfigFromSO("k"), 5);
    EXPECT_TRUE(svc.isGameOver());
    EXPECT_EQ(svc.text("roundEndStart"), "Start game!");
}

TEST(ShellMatchServices, TextsComeFromTheLanguageFile) {
    std::vector<std::string> texts(S::TEXT_COUNT);
    for (size_t i = 0; i < S::TEXT_COUNT; ++i)
        if (S::nameAt(i) == "roundEndFoulTxt") texts[i] = "Faute";
    S::initLangCfg(texts);
    ShellMatchServices svc;
    EXPECT_EQ(svc.text("roundEndFoulTxt"), "Faute");
    EXPECT_EQ(svc.text("roundEndChangeTxt"), "Change of stroke");  // not filled: the built-in text
    S::initLangCfg(std::vector<std::string>(S::TEXT_COUNT));
}

TEST(ShellMatchServices, UsesTheCommonStoreAndTheRunFlag) {
    SOProxy so(std::shared_ptr<platform::StoreDatabase>{});  // values kept for this run only
    ConfigProxy cfg;
    ShellMatchServices svc;
    svc.echoErrors = false;
    MatchServices::install(&svc);
    AimToolsProxy tools;
    tools.initAimTools("3,2,1");
    EXPECT_EQ(tools.getLocalAimTools(), (std::vector<int>{3, 2, 1}));
    auto stored = so.getConfigFromSO("_CN_AIM_TOOLS");
    ASSERT_EQ(stored.type(), platform::AmfValue::Type::Array);
    EXPECT_EQ(stored.asArray()->dense.size(), 3u);
    EXPECT_EQ(tools.getLocalAimTools(), (std::vector<int>{3, 2, 1}));
    cfg.setIsGameOver(false);
    EXPECT_FALSE(svc.isGameOver());
    svc.setIsGameOver(true);
    EXPECT_TRUE(cfg.isGameOver());
    EXPECT_FALSE(svc.getLocalGameData());
    MatchServices::install(nullptr);
}
