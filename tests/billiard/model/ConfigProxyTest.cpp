/*
 * Checks how ConfigProxy turns the configuration documents into handed-over sections, single
 * values and lookup tables. Most tests give the proxy parsed XML, call initConfig or
 * initMobileConfig, and then query it; loadFixtures does this with the shared fixture files, while
 * small inline documents serve the boundary cases. The edition, operating system and timing
 * settings live outside the proxy, so tests that depend on them set or reset them before loading.
 * The remaining tests cover stored copies on disk, internet notifications and the geometry
 * objects.
 */
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/SC.h"
#include "billiard/configs/TC.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/ServerConfigProxy.h"
#include "common/utils/GlobeConfigUtils.h"

using namespace billiard;
using namespace billiard::testing_support;

namespace {

// An empty argument leaves its element out altogether, so the same helper also builds a document
// with a missing section.
std::string withLevels(const std::string& level, const std::string& heart) {
    std::string text = "<config version=\"1\">";
    if (!level.empty()) text += "<userLevel level=\"" + level + "\"/>";
    if (!heart.empty()) text += "<userHeart maxHeart=\"" + heart + "\"/>";
    return text + "</config>";
}

class ConfigProxyTest : public ::testing::Test {
  protected:
    ConfigTables tables;  // this test's settings
    void SetUp() override {
        // Only feed 7 has a name and a description here. Any other key yields no text, which is
        // how the feed test gets a caption without a value.
        proxy.setTextSource([](const std::string& name) -> std::optional<std::string> {
            if (name == "feedName7") return std::string("Seven");
            if (name == "feedDescription7") return std::string("Seven {val}");
            return std::nullopt;
        });
    }

    // All documents and the server list are attached before the two init calls, because those
    // calls read the documents and pass the sections on. A handler that should see these sections
    // is therefore registered before this helper runs.
    void loadFixtures() {
        proxy.setConfigXML(parse(readFixture("config.xml"), "config"));
        proxy.setLangXML(parse(readFixture("lang_en.xml"), "lang"));
        proxy.setMobileConfigXML(parse(readFixture("mobile_config.xml"), "config"));
        proxy.setServerConfig(&servers);
        proxy.initConfig();
        proxy.initMobileConfig();
    }

    ConfigProxy proxy;
    ServerConfigProxy servers;
};

}  // namespace

TEST_F(ConfigProxyTest, HandsSectionsOverInTheFixedOrder) {
    loadFixtures();
    // The last three sections come from the mobile file, so this list also depends on initConfig
    // running before initMobileConfig in loadFixtures.
    const std::vector<std::string> expected = {
        ConfigProxy::ROOMS_ONLINE, ConfigProxy::ROOMS_LOCAL, ConfigProxy::ROOMS_TRICK,
        ConfigProxy::ROOMS_OTHER, ConfigProxy::ROOMS_INIT_TYPE, ConfigProxy::LOCAL_GAME_LIMIT,
        ConfigProxy::LOCAL_GAME_TIPS_LEFT, ConfigProxy::NORMAL_TASKS, ConfigProxy::DAILY_TASKS,
        ConfigProxy::RANK_LIMIT, ConfigProxy::SOCKET_CONFIG, ConfigProxy::FACEBOOK_PAY,
        ConfigProxy::TIME_CONFIG, ConfigProxy::REVIEW_LOCAL, ConfigProxy::DEFAULT_CUE,
        ConfigProxy::ROBOT_CONFIG, ConfigProxy::TIME_MODE, ConfigProxy::LOBBY_SERVER,
        // mobile configuration
        ConfigProxy::ADS_CONFIG, ConfigProxy::IAP_CONFIG, ConfigProxy::OFFER_WALL};
    EXPECT_EQ(proxy.handOverLog(), expected);

    EXPECT_EQ(proxy.received(ConfigProxy::ROOMS_INIT_TYPE)->number, 2);
    EXPECT_EQ(proxy.received(ConfigProxy::RANK_LIMIT)->number, 100);
    EXPECT_EQ(proxy.received(ConfigProxy::LOCAL_GAME_LIMIT)->number, 24);
    EXPECT_EQ(proxy.received(ConfigProxy::NORMAL_TASKS)->nodes.size(), 2u);
    ASSERT_EQ(proxy.received(ConfigProxy::DEFAULT_CUE)->nodes.size(), 1u);
    EXPECT_STREQ(proxy.received(ConfigProxy::DEFAULT_CUE)->nodes[0].attribute("id").value(), "cue0");
    EXPECT_STREQ(proxy.received(ConfigProxy::SOCKET_CONFIG)->nodes[0].attribute("port").value(), "9000");
    // the timing constants took theirs
    EXPECT_EQ(TC::CHAT_SP_SHOWING_DUR(), 4);
    EXPECT_EQ(TC::CHAT_SP_HIDE_DUR(), 0.75);
    // Loading wrote the file's durations into the timing table, so it is put back to its defaults
    // once they are checked.
    tables.tc = {};
    // the server list got its section too
    EXPECT_EQ(servers.servers().size(), 2u);
}

TEST_F(ConfigProxyTest, AHandlerReceivesItsSectionWhenItIsHandedOver) {
    std::vector<std::string> seen;
    proxy.setSectionHandler(ConfigProxy::ROOMS_LOCAL, [&](const ConfigSection& s) {
        seen.push_back(std::string("local:") + s.nodes.at(0).child("room").attribute("type").value());
    });
    proxy.setSectionHandler(ConfigProxy::ROBOT_CONFIG, [&](const ConfigSection& s) {
        seen.push_back(std::string("robot:") + s.nodes.at(0).attribute("level").value());
    });
    loadFixtures();
    // Comparing the whole list proves that each handler ran exactly once and that the local rooms
    // came before the robot settings, as in the fixed order.
    EXPECT_EQ(seen, (std::vector<std::string>{"local:200001", "robot:3"}));
    // The part before the first colon becomes the REVIEW_ONLINE section, here 1,2,3,4,5, while
    // otherConfigs() keeps the full text.
    proxy.setOtherConfigsFromLoginVo("1,2,3,4,5:x:y");
    EXPECT_EQ(proxy.received(ConfigProxy::REVIEW_ONLINE)->text, "1,2,3,4,5");
    EXPECT_EQ(proxy.otherConfigs(), "1,2,3,4,5:x:y");
}

// The log-in answer's text is the server's: logged cut short, kept whole.
TEST_F(ConfigProxyTest, TheServersOtherConfigsAreLoggedCutShort) {
    std::vector<std::string> lines;
    // The sink is global and captures a local vector by reference, so it has to be removed before
    // this test returns; otherwise later log lines would write to a dead object.
    ModelLog::setSink([&](ModelLog::Level, const std::string& line) { lines.push_back(line); });
    // This is 6 characters plus 1,048,576 times z, far beyond the 512 characters the log line has
    // to stay under.
    const std::string text = "1,2,3:" + std::string(1 << 20, 'z');
    proxy.setOtherConfigsFromLoginVo(text);
    ModelLog::setSink({});
    EXPECT_EQ(proxy.otherConfigs(), text);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("setOtherConfigsFromLoginVo 1,2,3:zzz", 0), 0u);
    EXPECT_LT(lines[0].size(), 512u);
}

TEST_F(ConfigProxyTest, ReadsTheSingleValuesOfBothFiles) {
    // The edition is chosen before loading because initMobileConfig picks some entries by it.
    CC::setIsPcVer(false);
    loadFixtures();
    EXPECT_EQ(proxy.verConfig(), "170101");
    EXPECT_EQ(proxy.verLang(), "150411");
    EXPECT_EQ(proxy.verMobileCfg(), "150411");
    EXPECT_EQ(proxy.onlineUserUpdateBetween(), 60000);
    EXPECT_EQ(proxy.invitePersonAwardDiamonds(), 5);
    EXPECT_EQ(proxy.dailyAwardShowMinCoin(), 2000);
    EXPECT_EQ(proxy.errMoveCount(), 3);
    EXPECT_TRUE(proxy.showRoomByLogin());
    EXPECT_EQ(proxy.weiboWebLoginRedirectUrlPostfix(), "code=");
    EXPECT_EQ(proxy.fbImgPostfix(), "/picture");
    EXPECT_EQ(proxy.expAddFinishTrick(), 5);
    EXPECT_EQ(proxy.expMinPublishTrick(), 30);
    EXPECT_EQ(proxy.heartRecoverTime(), 600000);
    EXPECT_EQ(proxy.facebookLoginUrl(), "https://social.test/oauth?a=1&b=2");  // CDATA content
    EXPECT_EQ(proxy.fbLredirectUri(), "https://site.test/login#access_token=");
    EXPECT_EQ(proxy.upgradeMinClientVer(), 1100200000);
    EXPECT_EQ(proxy.upgradeTips(), "There has new Version, upgrade ?");
    EXPECT_EQ(proxy.facebookAppId(), "12345");
    EXPECT_EQ(proxy.rateGameStep(), 6);
    EXPECT_EQ(proxy.helpFouls(), "Fouls help");
    EXPECT_EQ(proxy.initLoadList().size(), 1u);
}

TEST_F(ConfigProxyTest, EditionChoosesTheUpgradeRateAnalyticsAndOfferWallEntries) {
    struct Row {
        const char* name;
        bool pc;
        std::string os;
        int32_t upgrade;
        std::optional<std::string> rate;
        std::string tracker;
        std::string offerWall;
    };
    // The pc row mixes the others: it takes the same upgrade version as ios, the tracker and offer
    // wall of android, and has no rate address at all. The choices are therefore independent of
    // each other and cannot be folded into one platform switch.
    std::vector<Row> rows = {
        {"pc", true, "", 1100500002, std::nullopt, "UA-AND", "ow-and"},
        {"android", false, "1", 1100500001, "https://rate.test/android", "UA-AND", "ow-and"},
        {"ios", false, "2", 1100500002, "https://rate.test/ios", "UA-IOS", "ow-ios"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Both tables are reset before the row's values are set, so nothing carries over from the
        // row before. The pc row leaves the operating system at its default.
        tables.cc = {};
        CC::setIsPcVer(r.pc);
        tables.sc = {};
        if (!r.os.empty()) SC::setCLIENT_OS_VERSION(r.os);
        // A new proxy for each row keeps sections received in an earlier pass out of the checks.
        ConfigProxy p;
        p.setMobileConfigXML(parse(readFixture("mobile_config.xml"), "config"));
        p.initMobileConfig();
        EXPECT_EQ(p.upgradeCurrClientVer(), r.upgrade);
        EXPECT_EQ(p.rateUrl(), r.rate);
        EXPECT_EQ(p.gaTrackerId().value_or(""), r.tracker);
        EXPECT_STREQ(p.received(ConfigProxy::OFFER_WALL)->nodes.at(0).attribute("id").value(),
                     r.offerWall.c_str());
    }
}

TEST_F(ConfigProxyTest, LevelTableQueries) {
    proxy.setConfigXML(parse(withLevels("0,10,30", ""), "config"));
    proxy.initConfig();
    struct Case {
        int32_t exp, level;
    };
    // Levels count from 1 and a threshold belongs to the level it opens. With 0,10,30 an
    // experience of 29 has passed 0 and 10 and gives level 2, while 30 gives level 3. Values below
    // the first threshold stay at level 1, and values beyond the last stay at the top level.
    for (auto c : std::vector<Case>{{0, 1}, {9, 1}, {10, 2}, {29, 2}, {30, 3}, {1000, 3}, {-5, 1}}) {
        EXPECT_EQ(proxy.getUserLevelByExp(c.exp), c.level) << c.exp;
    }
    EXPECT_EQ(proxy.getUserExpByLevel(1), 0);
    EXPECT_EQ(proxy.getUserExpByLevel(3), 30);
    // Level 4 lies past the three entries, so the last threshold is returned instead of an error.
    EXPECT_EQ(proxy.getUserExpByLevel(4), 30);
    EXPECT_EQ(proxy.getMaxUserLevel(), 3);
}

TEST_F(ConfigProxyTest, HeartTableQueries) {
    struct Case {
        const char* table;
        int32_t exp, hearts;
    };
    // Each pair is hearts, then the experience they need. In 5,0;10,100 an experience of 50
    // reaches only the first pair and gives 5, while 100 reaches both and gives 10. With -1 no
    // pair applies, and the answer is 0. A table therefore has to be listed in rising order to
    // yield the larger number.
    for (auto c : std::vector<Case>{{"5,0;10,100", 50, 5},
                                    {"5,0;10,100", 100, 10},
                                    {"5,0;10,100", -1, 0},
                                    {"10,100;5,0", 500, 5},  // the last pair in file order that applies
                                    {"", 1000, 0}}) {
        SCOPED_TRACE(c.table);
        ConfigProxy p;
        p.setConfigXML(parse(withLevels("0", c.table), "config"));
        p.initConfig();
        EXPECT_EQ(p.getMaxHeartByExt(c.exp), c.hearts);
    }
}

TEST_F(ConfigProxyTest, MissingSectionsReadAsEmptyZeroOrFalse) {
    proxy.setConfigXML(parse("<config/>", "config"));
    proxy.setMobileConfigXML(parse("<config/>", "config"));
    proxy.initConfig();
    proxy.initMobileConfig();
    EXPECT_EQ(proxy.verConfig(), "");
    EXPECT_EQ(proxy.getMaxUserLevel(), 1);  // one entry 0
    EXPECT_EQ(proxy.getUserLevelByExp(0), 1);
    EXPECT_EQ(proxy.getMaxHeartByExt(100), 0);
    EXPECT_EQ(proxy.errMoveCount(), 0);
    EXPECT_FALSE(proxy.showRoomByLogin());
    EXPECT_EQ(proxy.feedCount(), 0u);
    // A missing section is still handed over with an empty node list, so received() can be
    // dereferenced here.
    EXPECT_TRUE(proxy.received(ConfigProxy::ROOMS_ONLINE)->nodes.empty());
    EXPECT_FALSE(proxy.getMultipleConfigByRoomType("200001"));
}

TEST_F(ConfigProxyTest, FeedsAreSharedRecordsTakenByPosition) {
    loadFixtures();
    auto f1 = proxy.getFeedConfigById(1);
    ASSERT_TRUE(f1);
    EXPECT_EQ(f1->id, "7");  // position 1, whatever its id says
    EXPECT_EQ(f1->addDiamonds, 2);
    EXPECT_EQ(f1->nameOrigion.value(), "Seven");
    EXPECT_EQ(f1->descriptionOrigion.value(), "Seven {val}");
    EXPECT_FALSE(f1->caption.has_value());                  // no such text
    EXPECT_EQ(proxy.getFeedConfigById(2)->addDiamonds, 0);  // not a number
    // The proxy hands out the record itself, not a copy, so a change made by one user is seen by
    // every later lookup of that position.
    f1->name = "set by a sender";
    EXPECT_EQ(proxy.getFeedConfigById(1)->name, "set by a sender");
    // Positions start at 1 and the fixture has two feeds, so 0 and 3 both fall outside and give a
    // null pointer.
    EXPECT_FALSE(proxy.getFeedConfigById(0));
    EXPECT_FALSE(proxy.getFeedConfigById(3));
}

// A room type that occurs more than once in the file is not merged; an unlisted type gives no
// entry, so callers have to test the result.
TEST_F(ConfigProxyTest, MultipleModeTableKeepsTheLastEntryOfARoomType) {
    loadFixtures();
    auto m = proxy.getMultipleConfigByRoomType("200001");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->combo[0], 11);
    EXPECT_EQ(m->combo[6], 0);
    EXPECT_EQ(m->foulAdd, 8);
    EXPECT_EQ(m->foulMax, 9);
    auto m2 = proxy.getMultipleConfigByRoomType("200002");
    ASSERT_TRUE(m2);
    EXPECT_EQ(m2->combo[0], 9);
    EXPECT_FALSE(proxy.getMultipleConfigByRoomType("999"));
}

TEST_F(ConfigProxyTest, TextsAsIntegers) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Surrounding blanks are accepted and a fraction is cut off, so 1.9 gives 1. Text with
    // anything left over, such as 1x, counts as no number and gives 0. Values too large for 32
    // bits wrap: 4294967297 is 2 to the power of 32 plus 1 and becomes 1.
    for (auto c : std::vector<Case>{{"12", 12},
                                    {" 7 ", 7},
                                    {"-3", -3},
                                    {"1.9", 1},
                                    {"", 0},
                                    {"abc", 0},
                                    {"1x", 0},
                                    {"4294967297", 1}}) {
        EXPECT_EQ(ConfigXml::toInt(c.text), c.value) << c.text;
    }
}

TEST_F(ConfigProxyTest, RunFlagsAndInternetNotifications) {
    VarevedGameFacade& facade = VarevedGameFacade::getInstance();
    // The facade is one shared instance, so it is cleared first to drop what other tests
    // registered. It is cleared again at the end because the listener keeps a pointer to the local
    // vector.
    facade.clear();
    std::vector<std::string> sent;
    struct Listener : platform::mvc::Mediator {
        std::vector<std::string>* out;
        explicit Listener(std::vector<std::string>* o) : Mediator("listener"), out(o) {}
        std::vector<std::string> listNotificationInterests() const override {
            return {VarevedGameFacade::MOBILE_LOGIN, VarevedGameFacade::NETWORK_CHANGE,
                    VarevedGameFacade::SHOW_BANNER_AD, VarevedGameFacade::HAVE_INTERNET};
        }
        void handleNotification(const platform::mvc::Notification& n) override { out->push_back(n.name()); }
    };
    auto p = std::make_shared<ConfigProxy>();
    facade.registerProxy(p);
    facade.registerMediator(std::make_shared<Listener>(&sent));
    EXPECT_TRUE(p->isGameOver());
    EXPECT_FALSE(p->hasInternet());

    // With true as the second argument only HAVE_INTERNET is sent. With false, the network change
    // and the banner request are sent in both calls below, and the login and HAVE_INTERNET are
    // added when the first argument is true. The listener records names in arrival order, so the
    // comparisons pin the sequence too.
    p->setHasInternet(true, true);
    EXPECT_EQ(sent, (std::vector<std::string>{"HAVE_INTERNET"}));
    sent.clear();
    p->setHasInternet(false, false);
    EXPECT_EQ(sent, (std::vector<std::string>{"NETWORK_CHANGE", "SHOW_BANNER_AD"}));
    sent.clear();
    p->setHasInternet(true, false);
    EXPECT_EQ(sent, (std::vector<std::string>{"MOBILE_LOGIN", "NETWORK_CHANGE", "SHOW_BANNER_AD",
                                              "HAVE_INTERNET"}));
    facade.clear();
}

TEST_F(ConfigProxyTest, StoredCopyIsReadFirstElsePackagedFileWhichIsThenStored) {
    TempData data;
    auto package = fixtures();
    std::string from;
    // Nothing is stored yet, so the packaged file is read and the last argument reports that
    // source. The same call writes the copy that the next check finds on disk.
    auto doc = ConfigProxy::loadConfigFile("config.xml", "config", package, &from);
    ASSERT_TRUE(doc);
    EXPECT_EQ(from, "package");
    EXPECT_TRUE(common::FileUtils::existFile("config_1.24.1/xml/config.xml"));

    // The marker version differs from the packaged 170101, so the content itself shows which of
    // the two files was read.
    ASSERT_TRUE(
        common::FileUtils::saveTextFile("config_1.24.1/xml/config.xml", "<config version=\"stored\"/>"));
    doc = ConfigProxy::loadConfigFile("config.xml", "config", package, &from);
    EXPECT_EQ(from, "stored");
    EXPECT_STREQ(doc->document_element().attribute("version").value(), "stored");

    // a stored copy that does not parse, or has another root, falls back to the package
    for (const char* bad : {"<config", "<lang version=\"1\"/>"}) {
        // The bad text is written anew in each pass, so that every load starts from an unusable
        // copy. The first text is broken XML; the second parses but has a root other than config.
        ASSERT_TRUE(common::FileUtils::saveTextFile("config_1.24.1/xml/config.xml", bad));
        doc = ConfigProxy::loadConfigFile("config.xml", "config", package, &from);
        ASSERT_TRUE(doc);
        EXPECT_EQ(from, "package");
        EXPECT_STREQ(doc->document_element().attribute("version").value(), "170101");
    }
    // With neither a stored nor a packaged file the result is null.
    EXPECT_FALSE(ConfigProxy::loadConfigFile("none.xml", "config", package, &from));
}

TEST_F(ConfigProxyTest, TableAndBallGeometryAreMadeOnceAndSetTheViewRadius) {
    // The radius starts at 99 so that the value checked below can only come from creating the ball
    // configuration.
    common::GlobeConfigUtils::setViewBallRadius(99);
    auto b = proxy.ball01Config();
    // The second call must return the same object, so users share one geometry and may compare or
    // keep the pointer.
    EXPECT_EQ(proxy.ball01Config(), b);
    EXPECT_EQ(b->VIEW_BALL_RADIUS, b->RADIUS);
    EXPECT_EQ(common::GlobeConfigUtils::viewBallRadius(), int(b->RADIUS));
    EXPECT_EQ(proxy.table01Config(), proxy.table01Config());
}
