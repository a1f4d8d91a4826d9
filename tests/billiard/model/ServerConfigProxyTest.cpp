/*
 * Checks how the lobby server entry is chosen, kept between starts and joined into URLs. The
 * fixture feeds a proxy with the lobbyServer nodes of config.xml, a language that a test may
 * change, and a sink that collects end point changes. The entry is not fixed by initConfig: a test
 * can set the language after the fixture is built and still see it take effect on the first
 * question. The stored entry outlives a proxy, so building a second proxy over the same SOProxy
 * plays a restart.
 */
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/SOProxy.h"
#include "billiard/model/ServerConfigProxy.h"

using namespace billiard;
using namespace billiard::testing_support;

namespace {

class ServerConfigProxyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        doc = parse(readFixture("config.xml"), "config");
        so = std::make_unique<SOProxy>(data.options());
        fresh();
    }
    // Replaces the proxy but keeps so, so the new one reads whatever the former one stored.
    // endPoints is not cleared here and goes on collecting across proxies.
    void fresh() {
        servers = std::make_unique<ServerConfigProxy>();
        servers->setStore(so.get());
        servers->setLangSource([this] { return lang; });
        servers->setEndPointSink(
            [this](const std::string& a, const std::string& b) { endPoints.emplace_back(a, b); });
        servers->initConfig(ConfigXml::nodes(doc->document_element(), "lobbyServer"));
    }
    // Reads the entry back from the shared object, not from the proxy, so a test sees what the
    // next start would find.
    ServerInfo stored() {
        ServerInfo s;
        ServerInfo::fromAmf(so->getConfigFromSO(SOProxy::SERVER_DOMAIN), s);
        return s;
    }

    // Members are destroyed in reverse order: the proxy goes before the SOProxy whose raw pointer
    // it was given, and that goes before the TempData whose options it was built with.
    TempData data;
    std::shared_ptr<pugi::xml_document> doc;
    std::unique_ptr<SOProxy> so;
    std::unique_ptr<ServerConfigProxy> servers;
    std::string lang = "en";
    std::vector<std::pair<std::string, std::string>> endPoints;
};

}  // namespace

TEST_F(ServerConfigProxyTest, FirstUseTakesTheLanguageEntryAndStoresIt) {
    lang = "zh-CN";
    EXPECT_EQ(servers->serverDomain(), "lobby-cn.test");
    EXPECT_EQ(stored().serverAddr, "lobby-cn.test");
    // a later start with another language keeps the stored entry
    lang = "en";
    fresh();
    EXPECT_EQ(servers->serverDomain(), "lobby-cn.test");
    EXPECT_EQ(servers->contentHost(), "cdn-cn.test");
}

TEST_F(ServerConfigProxyTest, ALanguageWithoutAnEntryGetsTheFirst) {
    lang = "fr";
    EXPECT_EQ(servers->serverDomain(), "lobby-en.test");
    // The stored language is that of the entry taken, en, not the fr that was asked for.
    EXPECT_EQ(stored().lang, "en");
}

// Prefix, host and path are joined as they are, so each slash must come from the configuration.
// The last four URLs are on the content host, the others on the lobby host.
TEST_F(ServerConfigProxyTest, UrlsAreJoinedWithoutSeparators) {
    EXPECT_EQ(servers->getRemotingSeverUrl(), "http://lobby-en.test/Pool/mb/amf");
    EXPECT_EQ(servers->getSecureRemotingSeverUrl(), "https://lobby-en.test/Pool/mb/amfsecure");
    EXPECT_EQ(servers->getMonitorUrl(), "http://lobby-en.test/check.html");
    EXPECT_EQ(servers->getCuePicSeverUrl(), "http://lobby-en.test/cues2/");
    EXPECT_EQ(servers->getServerUrl(), "http://lobby-en.test");
    EXPECT_EQ(servers->getTrickshotOpenUrl(), "http://cdn.test/oa.html?t");
    EXPECT_EQ(servers->getReviewtOpenUrl(), "http://cdn.test/oa.html?r");
    EXPECT_EQ(servers->getVsFriendOpenUrl(), "http://cdn.test/oa.html?v");
    EXPECT_EQ(servers->getMobileConfigUrl(), "http://cdn.test/mc/");
    EXPECT_EQ(servers->keepAmfTimer(), 1200000);
    EXPECT_FALSE(servers->showOnlineUsers());
}

TEST_F(ServerConfigProxyTest, SwitchingToAConfiguredHostMovesBothEndPointsAndIsStored) {
    EXPECT_TRUE(servers->setServerDomain("lobby-cn.test"));
    EXPECT_EQ(servers->contentHost(), "cdn-cn.test");
    EXPECT_EQ(stored().serverAddr, "lobby-cn.test");
    // One switch reports once, with the plain and the secure URL as a pair.
    ASSERT_EQ(endPoints.size(), 1u);
    EXPECT_EQ(endPoints[0].first, "http://lobby-cn.test/Pool/mb/amf");
    EXPECT_EQ(endPoints[0].second, "https://lobby-cn.test/Pool/mb/amfsecure");
    EXPECT_TRUE(servers->setServerByLang("en"));
    EXPECT_EQ(servers->serverDomain(), "lobby-en.test");
}

TEST_F(ServerConfigProxyTest, AHostThatIsNotConfiguredIsRefused) {
    // Asking first makes the proxy choose and store the default entry, which the refusal below
    // must leave alone.
    EXPECT_EQ(servers->serverDomain(), "lobby-en.test");
    EXPECT_FALSE(servers->setServerDomain("attacker.example"));
    EXPECT_EQ(servers->serverDomain(), "lobby-en.test");
    EXPECT_TRUE(endPoints.empty());
    EXPECT_EQ(stored().serverAddr, "lobby-en.test");
}

TEST_F(ServerConfigProxyTest, AStoredEntryNoLongerConfiguredIsReplaced) {
    // Written straight into the store, as a host that has since left the configuration. The proxy
    // then chooses again by language and overwrites it.
    so->setConfigToSO(SOProxy::SERVER_DOMAIN, ServerInfo{"old.example", "en", "oldcdn.example"}.toAmf());
    lang = "zh-CN";
    fresh();
    EXPECT_EQ(servers->serverDomain(), "lobby-cn.test");
    EXPECT_EQ(stored().serverAddr, "lobby-cn.test");
}

TEST_F(ServerConfigProxyTest, AnEmptyListBuildsNoHost) {
    auto empty = parse("<config><lobbyServer serverPrefix=\"http://\"/></config>", "config");
    // A second initConfig replaces the list read in SetUp, so there is no entry left to choose, by
    // default or by language.
    servers->initConfig(ConfigXml::nodes(empty->document_element(), "lobbyServer"));
    EXPECT_EQ(servers->serverDomain(), "");
    EXPECT_FALSE(servers->setServerByLang("en"));
}
