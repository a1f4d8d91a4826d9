#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "billiard/model/data/client/TrickRules.h"

using namespace billiard;

namespace {

// The rule flags in one string, so a table row reads at a glance: F free placement, K kitchen
// lock, T numbered first, Y yellow first, S shoot in order, P pot in order, N yellow not moved.
std::string flags(const TrickRules& r) {
    std::string s;
    if (r.freePlacement) s += 'F';
    if (r.kitchenLock) s += 'K';
    if (r.numberedFirst) s += 'T';
    if (r.yellowFirst) s += 'Y';
    if (r.shootInOrder) s += 'S';
    if (r.potInOrder) s += 'P';
    if (r.yellowNotMoved) s += 'N';
    return s;
}

}  // namespace

TEST(TrickRules, PlayReadsEveryOptionForm) {
    struct Case {
        const char* options;
        bool readable, legacy;
        const char* flags;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {R"({"gb":1,"st":1,"sio":0,"pio":0,"ynm":0})", true, false, "F", {}},
        {R"({"gb":2,"st":2,"sio":0,"pio":0,"ynm":0})", true, false, "T", {"st2"}},
        {R"({"gb":3,"st":1,"sio":0,"pio":1,"ynm":1})", true, false, "FKPN", {"pio", "ynm"}},
        {R"({"gb":2,"st":3,"sio":1,"pio":1,"ynm":1})", true, false, "YSPN", {"st3", "sio", "pio", "ynm"}},
        // Legacy: only the placement counts, other keys are ignored and no code is shown.
        {R"({"lockGuideball":false,"st":2})", true, true, "F", {}},
        {R"({"lockGuideball":true})", true, true, "", {}},
        {R"({"lockGuideball":true,"gb":1,"sio":1})", true, true, "", {}},
        // Without "gb" the cue ball is fixed; keys of another kind read as absent.
        {R"({"st":1,"sio":1})", true, false, "S", {"sio"}},
        {R"({"gb":"1","st":2.5,"pio":true})", true, false, "", {}},
        {"{}", true, false, "", {}},
        // Not a JSON object: every rule off, the cue ball fixed.
        {"", false, false, "", {}},
        {"gb=1", false, false, "", {}},
        {R"({"gb":1)", false, false, "", {}},
        {"[1,2]", false, false, "", {}},
        {"7", false, false, "", {}},
    };
    for (const auto& c : cases) {
        const TrickRules r = TrickRules::forPlay(c.options);
        EXPECT_EQ(r.readable, c.readable) << c.options;
        EXPECT_EQ(r.legacy, c.legacy) << c.options;
        EXPECT_EQ(flags(r), c.flags) << c.options;
        EXPECT_EQ(r.error.empty(), c.readable) << c.options;
        EXPECT_EQ(TrickRules::ruleCodes(c.options), c.codes) << c.options;
    }
}

TEST(TrickRules, LegacyLayoutsAreRenumberedExceptTheOneBallType) {
    const TrickRules legacy = TrickRules::forPlay(R"({"lockGuideball":true})");
    const TrickRules current = TrickRules::forPlay(R"({"gb":2})");
    EXPECT_FALSE(legacy.renumbers(1));
    EXPECT_TRUE(legacy.renumbers(2));
    EXPECT_TRUE(legacy.renumbers(3));
    for (int type : {1, 2, 3}) EXPECT_FALSE(current.renumbers(type)) << type;
}

TEST(TrickRules, RuleCodesSayWhyTheyAreMissing) {
    std::string error;
    EXPECT_TRUE(TrickRules::ruleCodes("not json", &error).empty());
    EXPECT_NE(error.find("not JSON"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(TrickRules::ruleCodesOf(nlohmann::json::parse(R"({"st":3,"ynm":1})")),
              (std::vector<std::string>{"st3", "ynm"}));
    EXPECT_TRUE(TrickRules::ruleCodesOf(nlohmann::json::array()).empty());
}
