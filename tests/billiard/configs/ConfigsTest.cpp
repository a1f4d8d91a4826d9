/*
 * Checks the static configuration classes: store switches, chat bubble times, version numbers,
 * stage size, language texts and tips. The settings are read from whichever ConfigTables object is
 * current, so the fixture holds one and a test begins with the start values. Some results depend
 * on values set earlier, so order counts: the OS code goes in before the edition flags are read,
 * the pad flag before the stage size, and the open reason before the open arguments. The notifier
 * and the tip store are put back by the tests that use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "billiard/LangCfgLoader.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/configs/TC.h"
#include "billiard/configs/TipsCfg.h"

using billiard::CC;
using billiard::S;
using billiard::SC;
using billiard::TC;

namespace {

// Reads the whole file in binary mode, so its bytes, line ends included, arrive unchanged. The
// folder comes from ORVANTA_FIXTURES, or else is tests/fixtures relative to the working directory.
// A file that can't be opened gives an empty string and no error here, so the failure shows in the
// caller's expectations.
std::string readFixture(const std::string& name) {
    const char* dir = std::getenv("ORVANTA_FIXTURES");
    std::ifstream in(std::string(dir ? dir : "tests/fixtures") + "/shell/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ConfigsTest : public ::testing::Test {
  protected:
    billiard::ConfigTables tables;  // this test's texts and settings
};

}  // namespace

// --- SC ---

// Each context's tables start from the start values and are read while they live; when the
// newer ones go, the older ones are read again, whatever order they go in.
TEST_F(ConfigsTest, TablesMadeLaterAreReadWhileTheyLive) {
    CC::setLANG("zh-CN");
    S::initLangCfg({"Pool"});
    {
        auto second = std::make_unique<billiard::ConfigTables>();
        EXPECT_EQ(CC::LANG(), "en");
        EXPECT_EQ(S::storedCount(), 0u);
        auto third = std::make_unique<billiard::ConfigTables>();
        // Written to the third tables, the newest at this point. The 0.5 read at the end shows
        // that the fixture's own tables did not take the 2.
        TC::setCHAT_SP_HIDE_DUR(2);
        second.reset();  // not the newest: the newest stays read
        EXPECT_EQ(TC::CHAT_SP_HIDE_DUR(), 2);
        EXPECT_EQ(&billiard::ConfigTables::current(), third.get());
    }
    EXPECT_EQ(&billiard::ConfigTables::current(), &tables);
    EXPECT_EQ(CC::LANG(), "zh-CN");
    EXPECT_EQ(S::gameName(), "Pool");
    EXPECT_EQ(TC::CHAT_SP_HIDE_DUR(), 0.5);
}

TEST_F(ConfigsTest, StoreTypeSupportByEditionAndStore) {
    // Before the OS code is set neither edition flag holds, so everything is supported.
    EXPECT_TRUE(SC::supportLogin());
    EXPECT_TRUE(SC::supportAdmob());

    struct Case {
        const char* os;
        const char* store;
        bool login, admob, tapjoy, diamonds;
    };
    // The store type counts only together with the OS code: store 12 is refused all four features
    // under OS 1 and allowed them under OS 2. Store 16 under OS 1 splits the switches, with login
    // and AdMob on but Tapjoy and diamonds off.
    const Case cases[] = {
        {"1", "1", true, true, true, true},      {"1", "2", true, true, true, true},
        {"1", "12", false, false, false, false}, {"1", "16", true, true, false, false},
        {"2", "12", true, true, true, true},     {"2", "17", true, true, true, true},
    };
    for (const Case& c : cases) {
        SC::setCLIENT_OS_VERSION(std::string(c.os));
        SCOPED_TRACE(std::string(c.os) + "/" + c.store);
        EXPECT_EQ(SC::supportLoginFor(c.store), c.login);
        EXPECT_EQ(SC::supportAdmobFor(c.store), c.admob);
        EXPECT_EQ(SC::supportTapjoyFor(c.store), c.tapjoy);
        EXPECT_EQ(SC::canBuyDiamondFor(c.store), c.diamonds);
    }
    // The loop ends with OS 2, so the code goes back to 1 before the forms without an argument are
    // checked, which use the build's own store type.
    SC::setCLIENT_OS_VERSION(std::string("1"));
    EXPECT_TRUE(SC::supportLogin());  // this build's store type is "1"
    EXPECT_TRUE(SC::supportAdmob());
}

TEST_F(ConfigsTest, SwitchesStartValues) {
    EXPECT_FALSE(SC::CLIENT_OS_VERSION().has_value());
    EXPECT_TRUE(SC::showAd());
    EXPECT_FALSE(SC::inThrottle());
    EXPECT_TRUE(SC::FACEBOOK_APP_ID().empty());  // a deployment value, not built in
}

// --- TC ---

TEST_F(ConfigsTest, ChatBubbleTimesFromConfiguration) {
    EXPECT_DOUBLE_EQ(TC::CHAT_SP_SHOW_DUR(), 0.3);
    EXPECT_DOUBLE_EQ(TC::CHAT_SP_SHOWING_DUR(), 5);
    EXPECT_DOUBLE_EQ(TC::CHAT_SP_HIDE_DUR(), 0.5);

    TC::setTimeConfig("0.3", "5", "0.5");  // the shipped values
    EXPECT_DOUBLE_EQ(TC::CHAT_SP_SHOWING_DUR(), 5);

    TC::setTimeConfig(" 2.5 ", "abc", "");  // blanks allowed, non-number NaN, absent 0
    EXPECT_DOUBLE_EQ(TC::CHAT_SP_SHOW_DUR(), 2.5);
    EXPECT_TRUE(std::isnan(TC::CHAT_SP_SHOWING_DUR()));
    EXPECT_EQ(TC::CHAT_SP_HIDE_DUR(), 0);

    TC::setTimeConfig("", "", "");  // no timeConfig element at all
    EXPECT_EQ(TC::CHAT_SP_SHOW_DUR(), 0);
    EXPECT_EQ(TC::CHAT_SP_SHOWING_DUR(), 0);
}

// The whole text has to be a number once outer blanks are gone. Blanks alone count as 0, while a
// trailing letter or an inner blank gives NaN instead of the number read so far, so 1.5s is not
// 1.5.
TEST_F(ConfigsTest, TextToNumberEdges) {
    EXPECT_EQ(TC::textToNumber("  "), 0);
    EXPECT_EQ(TC::textToNumber("+4"), 4);
    EXPECT_EQ(TC::textToNumber("-1.5"), -1.5);
    EXPECT_TRUE(std::isnan(TC::textToNumber("1.5s")));
    EXPECT_TRUE(std::isnan(TC::textToNumber("1 2")));
}

// --- CC ---

TEST_F(ConfigsTest, EditionFlagsFollowOsCode) {
    EXPECT_FALSE(CC::IS_ANDROID_VER());
    EXPECT_FALSE(CC::IS_IOS_VER());
    SC::setCLIENT_OS_VERSION(std::string("1"));
    CC::setIsPcVer(false);
    EXPECT_TRUE(CC::IS_ANDROID_VER());
    EXPECT_TRUE(CC::IS_MOBILE_VER());
    EXPECT_FALSE(CC::IS_IOS_VER());
    EXPECT_FALSE(CC::IS_PC_VER());
    SC::setCLIENT_OS_VERSION(std::string("2"));
    EXPECT_TRUE(CC::IS_IOS_VER());
    // The OS code is still 2 here, so it is the PC flag alone that turns the mobile flag off.
    CC::setIsPcVer(true);
    EXPECT_FALSE(CC::IS_MOBILE_VER());
}

// The parts weigh 1000000000, 10000000 and 100000, so 1.24.1 is 1000000000 + 240000000 + 100000 =
// 1240100000. A part that is absent or not a number counts as 0. The wire value is the low 32 bits
// read as signed: 2147500000 - 4294967296 = -2147467296. In the saturating rows a part is held to
// 1000000000 in either direction before it is weighted.
TEST_F(ConfigsTest, VersionNumbersDoNotWrap) {
    struct Case {
        const char* text;
        int64_t number;
        int32_t wire;
    };
    const Case cases[] = {
        {"1.24.1", 1240100000LL, 1240100000},
        {"1.10.2", 1100200000LL, 1100200000},
        {"2.0", 2000000000LL, 2000000000},
        {"2.14.74", 2147400000LL, 2147400000},
        // From here a 32-bit int wraps negative; the 64-bit number keeps ordering.
        {"2.14.75", 2147500000LL, static_cast<int32_t>(-2147467296LL)},
        {"3.0.0", 3000000000LL, static_cast<int32_t>(3000000000LL - 4294967296LL)},
        {"1", 1000000000LL, 1000000000},
        {"", 0, 0},
        {"1.x.3", 1000300000LL, 1000300000},
        // Absurd parts saturate instead of overflowing 64 bits (caught by -fsanitize=undefined).
        {"99999999999999999999.0.0", 1000000000000000000LL, static_cast<int32_t>(-1486618624)},
        {"-99999999999999999999.99999999999999999999.99999999999999999999",
         -1000000000000000000LL + 10000000000000000LL + 100000000000000LL, -656982016},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CC::versionNumber(c.text), c.number);
        EXPECT_EQ(CC::versionWireValue(c.number), c.wire);
    }
    // Compared as wire values, this pair would come out the other way round, since 2.14.75 is
    // already negative there.
    EXPECT_GT(CC::versionNumber("2.14.75"), CC::versionNumber("2.14.74"));
    EXPECT_GT(CC::versionNumber("3.0.0"), CC::versionNumber("1.24.1"));
    CC::setClientVerInt(CC::versionNumber(SC::VERSION_STR));
    EXPECT_EQ(CC::clientVerInt(), 1240100000LL);
    EXPECT_EQ(CC::clientVerIntWire(), 1240100000);
}

// The text is the version, then the first three arguments joined by dots, then the next two, then
// a colon, the language and the seventh argument. The Android case passes true at the end and gets
// the _1 trailer; the iOS case passes false and has none.
TEST_F(ConfigsTest, FullVersionTexts) {
    // An English Android phone with the shipped files.
    EXPECT_EQ(CC::composeFullVerStr("1", "22", 3, "160324", "150411", "en", "150411", true),
              "1.24.1_1.22.3_160324.150411:en.150411_1");
    // iOS pad: no trailer.
    EXPECT_EQ(CC::composeFullVerStr("2", "11", 3, "160324", "150411", "zh-CN", "150411", false),
              "1.24.1_2.11.3_160324.150411:zh-CN.150411");
    // PC: user type in the middle, the build tag last.
    EXPECT_EQ(CC::composeFullVerStr("0", "0", 3, "160324", "150411", "en", SC::PC_BUILD_VER, false),
              "1.24.1_0.0.3_160324.150411:en.160423_1");
}

TEST_F(ConfigsTest, StageSizeByPadRuleWhateverTheArgumentOrder) {
    EXPECT_TRUE(std::isnan(CC::STAGE_WIDTH()));
    CC::setStageIsPad(false);
    // Without the pad flag the smaller number becomes the width, and fractions are dropped: 1920.7
    // by 1080.2 gives width 1080 and height 1920.
    CC::resetStageSize(1920.7, 1080.2);
    EXPECT_EQ(CC::STAGE_WIDTH(), 1080);
    EXPECT_EQ(CC::STAGE_HEIGHT(), 1920);
    CC::resetStageSize(1080, 1920);
    EXPECT_EQ(CC::STAGE_WIDTH(), 1080);
    // With the pad flag the larger number becomes the width. The flag goes in before the size it
    // should apply to.
    CC::setStageIsPad(true);
    CC::resetStageSize(1536, 2048);
    EXPECT_EQ(CC::STAGE_WIDTH(), 2048);
    EXPECT_EQ(CC::STAGE_HEIGHT(), 1536);
}

TEST_F(ConfigsTest, LaunchLinkSendsOnlyWithArgumentsAndReason) {
    std::vector<std::string> sent;
    // The callback holds a reference to the local list, so the empty notifier at the end has to
    // replace it before the list goes out of scope.
    CC::setNotifier([&](const std::string& n) { sent.push_back(n); });
    CC::setMOBILE_OPEN_PARAMS(std::vector<std::string>{});  // empty: stored, nothing sent
    EXPECT_TRUE(CC::MOBILE_OPEN_PARAMS().has_value());
    CC::setMOBILE_OPEN_PARAMS(std::vector<std::string>{"orvanta://brower?x=1"});  // no reason
    EXPECT_TRUE(sent.empty());
    // The reason goes in first, because it is the arguments' setter that sends. The single entry
    // expected below also shows that setting the reason sends nothing by itself.
    CC::setMOBILE_OPEN_REASON(std::string("invoke"));
    CC::setMOBILE_OPEN_PARAMS(std::vector<std::string>{"orvanta://brower?x=1", "act"});
    EXPECT_EQ(sent, std::vector<std::string>{"OPEN_APP_BY_OTHER_APP"});
    CC::clearMOBILE_OPEN_PARAMS();
    EXPECT_FALSE(CC::MOBILE_OPEN_PARAMS().has_value());
    EXPECT_FALSE(CC::MOBILE_OPEN_REASON().has_value());
    CC::setNotifier({});
}

TEST_F(ConfigsTest, ShopItemNamesBuiltOnceFromTexts) {
    std::vector<std::string> texts(S::TEXT_COUNT);
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = "t" + std::to_string(i);
    S::initLangCfg(texts);
    CC::initSHOP_ITEM_NAMES();
    const auto& names = CC::SHOP_ITEM_NAMES();
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[0], "t131");    // shopDiamond
    EXPECT_EQ(names[5], "t136");    // shopBAimTool
    EXPECT_EQ(names[6], names[7]);  // cue and cue repair share one name
    EXPECT_EQ(names[6], "t419");
    EXPECT_EQ(names[8], "t437");  // heartName
    texts[131] = "changed";
    S::initLangCfg(texts);
    // A second call keeps the list built first, so a text loaded afterwards does not reach the
    // shop names.
    CC::initSHOP_ITEM_NAMES();
    EXPECT_EQ(CC::SHOP_ITEM_NAMES()[0], "t131");
}

TEST_F(ConfigsTest, PcLoadParamCarriesTheLocalDay) {
    // The day is taken in local time, so the zone is fixed, and tzset makes the C library read it.
    // The two stamps are one second apart, across midnight at the end of a leap February.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(CC::PC_LOAD_PARAM_AT(1709251199), "?1.24.1_160423_1_24-02-29");  // 23:59:59
    EXPECT_EQ(CC::PC_LOAD_PARAM_AT(1709251200), "?1.24.1_160423_1_24-03-01");
}

TEST_F(ConfigsTest, StartValues) {
    EXPECT_EQ(CC::LANG(), "en");
    EXPECT_EQ(CC::INIT_DIAMONDS(), 100);
    EXPECT_EQ(CC::INIT_GOLDEN_COIN(), 50);
    EXPECT_EQ(CC::MIN_COIN(), 25);
    EXPECT_TRUE(std::isnan(CC::FACEBOOK_EXCHANGE()));
    EXPECT_STREQ(CC::CONFIG_XML_PREFIX_PATH, "config_1.24.1/xml/");
    EXPECT_FALSE(CC::SHOW_DEBUG_INFO);
}

// --- S ---

TEST_F(ConfigsTest, TextsArePositionalWhateverVarSays) {
    ASSERT_TRUE(billiard::LangCfgLoader::initLangCfg(readFixture("lang_short.xml")));
    EXPECT_EQ(S::gameName(), "游戏名");  // var says btOk; position 0 is gameName
    EXPECT_EQ(S::btOk(), "");            // position 48 was not filled
    EXPECT_EQ(S::foul32(), "Foul thirty-two");
    EXPECT_EQ(S::foul128(), "");  // no val at position 9
    EXPECT_EQ(S::foul256(), "Foul & time");
    // Every <strings> under the root counts, in document order; others do not.
    EXPECT_EQ(S::dailyAwardTitle(), "Awards");
    EXPECT_EQ(S::storedCount(), 12u);
}

TEST_F(ConfigsTest, MalformedLanguageFileLeavesTextsAlone) {
    S::initLangCfg({"kept"});
    // The tags are left open, so the parse fails. Position 0 still reads as kept and not x, so
    // nothing is stored from a broken file.
    EXPECT_FALSE(billiard::LangCfgLoader::initLangCfg("<lang><strings><string val='x'></lang>"));
    EXPECT_EQ(S::gameName(), "kept");
}

TEST_F(ConfigsTest, ExtraTextsAreKeptAndTheStoreIsNotCleared) {
    // Longer than the named getters reach: position 511 can be read with at, but nameAt has no
    // name for it.
    std::vector<std::string> texts(512);
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = "v" + std::to_string(i);
    S::initLangCfg(texts);
    EXPECT_EQ(S::storedCount(), 512u);
    EXPECT_EQ(S::topTipsExistCurrentGame(), "v508");
    EXPECT_EQ(S::topTipsStoreInMemory(), "v509");
    EXPECT_EQ(S::topTipsResultPending(), "v510");
    EXPECT_EQ(S::at(511), "v511");
    EXPECT_EQ(S::nameAt(511), "");

    S::initLangCfg({"a", "b"});  // overwrites 0 and 1 only
    EXPECT_EQ(S::gameName(), "a");
    EXPECT_EQ(S::gameover2(), "v2");
}

TEST_F(ConfigsTest, GetByNameOfComposedFamilies) {
    std::vector<std::string> texts(S::TEXT_COUNT);
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = "v" + std::to_string(i);
    S::initLangCfg(texts);
    struct Case {
        const char* name;
        std::optional<std::string> text;
    };
    // The number in a name is not a plain offset, and the families have gaps: rankName108 exists,
    // rankName103 does not. A name without a text of its own gives an empty optional, which
    // differs from a text that is present but blank.
    const Case cases[] = {
        {"chatTxt12", "v407"},
        {"chatTxt13", std::nullopt},
        {"feedCaption4", std::nullopt},
        {"feedCaption6", "v496"},
        {"rankName103", std::nullopt},
        {"rankName108", "v347"},
        {"tsRankName99", "v388"},
        {"tsGomeOver18", "v390"},
        {"taskDetail15", "v465"},
        {"taskDetail16", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S::getByName(c.name), c.text);
    }
}

TEST_F(ConfigsTest, EveryGetterNameIsDistinctAndPositional) {
    std::set<std::string> names;
    for (size_t i = 0; i < S::TEXT_COUNT; ++i) names.insert(std::string(S::nameAt(i)));
    EXPECT_EQ(names.size(), S::TEXT_COUNT);
    EXPECT_EQ(S::nameAt(0), "gameName");
    EXPECT_EQ(S::nameAt(165), "highScoerTxt");
    EXPECT_EQ(S::nameAt(354), "sysInfoGiveUpMutltiGame");
    EXPECT_EQ(S::nameAt(508), "topTipsExistCurrentGame");
}

TEST_F(ConfigsTest, MarksFilledByEachTextsRule) {
    std::vector<std::string> texts(S::TEXT_COUNT);
    texts[171] = "{val5} then {val5}{br}{val6}";            // timeModeRule2: all
    texts[154] = "{val} or {val}";                          // tipsOnline: first only
    texts[196] = "{val1}/{val1} {val12}/{val12} {br}{br}";  // multipleAddRule: mixed
    texts[130] = "US{val} for {val2}";                      // buyConfirmInfo
    S::initLangCfg(texts);
    EXPECT_EQ(S::fill("timeModeRule2", {{"{val5}", "3"}, {"{br}", "\n"}}), "3 then 3\n{val6}");
    EXPECT_EQ(S::fill("tipsOnline", {{"{val}", "Rooms"}}), "Rooms or {val}");
    // The rule belongs to the mark, not to the text as a whole: {val1} is replaced once, {val12}
    // throughout. The closing brace keeps {val1} from matching inside {val12}, and {br} stays
    // because the call gives no value for it.
    EXPECT_EQ(S::fill("multipleAddRule", {{"{val1}", "2"}, {"{val12}", "5"}}), "2/{val1} 5/5 {br}{br}");
    EXPECT_EQ(S::fill("buyConfirmInfo", {{"{val}", "$4.99"}, {"{val2}", "100 Diamonds"}}),
              "US$4.99 for 100 Diamonds");
    EXPECT_EQ(S::fill("noSuchText", {{"{val}", "x"}}), "");
    EXPECT_EQ(S::lineBreaks("a{br}b{n}c"), "a\nb\nc");
    EXPECT_TRUE(S::replacesAll("taskDetail15", "{val}"));
    EXPECT_FALSE(S::replacesAll("prePublishRule", "{val1}"));
    EXPECT_TRUE(S::replacesAll("prePublishRule", "{n}"));
}

TEST_F(ConfigsTest, TipStoreIsEmptyUnlessLoaded) {
    // Cleared at both ends, so tips from another test can't get in and these can't leak out.
    billiard::TipsCfg::clear();
    EXPECT_EQ(billiard::TipsCfg::getTipByType(billiard::TipsCfg::LOAD_TIPS), "");
    EXPECT_EQ(billiard::TipsCfg::getTipByTypeCount("3"), 0);
    billiard::TipsCfg::initTips({{"a", "2"}, {"b", "2"}});
    // With a fixed 1 the random pick among the two tips is the second, which makes the
    // out-of-range case below predictable.
    billiard::TipsCfg::setRandomSource([] { return 1u; });
    EXPECT_EQ(billiard::TipsCfg::getTipByType("2", 0), "a");
    EXPECT_EQ(billiard::TipsCfg::getTipByType("2", 5), "b");  // out of range: random pick
    EXPECT_EQ(billiard::TipsCfg::getTipByTypeCount("2"), 2);
    billiard::TipsCfg::setRandomSource({});
    billiard::TipsCfg::clear();
}
