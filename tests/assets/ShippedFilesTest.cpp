/*
 * Checks the shipped XML files as a set: that they parse and fit the stored-copy format, that the
 * version file agrees with them, and that hosts and ids hold their neutral defaults. The tests
 * read the files afresh from xmlDir(). For the host check, eachValue walks a whole document and
 * passes attributes and texts to a callback, which cuts out the addresses and hands them to hostOf
 * and isLoopback.
 */
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace assets_test;

namespace {

const char* const kFiles[] = {"config.xml", "mobile_config.xml", "lang_en.xml", "lang_zh-CN.xml", "xml_ver.xml"};

// Host of an address such as "http://127.0.0.1:8080/x"; empty when it is not one.
std::string hostOf(const std::string& url) {
    size_t s = url.find("://");
    if (s == std::string::npos) return {};
    size_t b = s + 3;
    size_t e = url.find_first_of(":/?#", b);
    return url.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

std::string hostOfAddr(const std::string& addr) { return addr.substr(0, addr.find(':')); }

// An exact match, so an empty host or a longer name such as "localhost.test" does not pass.
bool isLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost"; }

// Visits an element's own attributes first, then its children in file order, calling itself for
// nested elements. f gets a label such as "server @addr" and the value; comments and other node
// kinds are skipped.
void eachValue(const pugi::xml_node& n, const std::function<void(const std::string&, const std::string&)>& f) {
    for (const auto& a : n.attributes()) f(std::string(n.name()) + " @" + a.name(), a.value());
    for (const auto& c : n.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            f(n.name(), c.value());
        else if (c.type() == pugi::node_element)
            eachValue(c, f);
    }
}

}  // namespace

// The stored copy of a downloaded file is one string with a 16-bit length.
TEST(ShippedFiles, EachParsesAndFitsTheStoredCopyFormat) {
    for (const char* name : kFiles) {
        SCOPED_TRACE(name);
        LoadedXml x;
        load(x, xmlDir() + name);
        EXPECT_TRUE(x.result) << x.result.description() << " at " << x.result.offset;
        // The size and the byte-order mark have to be checked on the raw bytes, since the parsed
        // document does not show them.
        std::string bytes = readFile(xmlDir() + name);
        EXPECT_GT(bytes.size(), 0u);
        EXPECT_LE(bytes.size(), 65535u);
        EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
    }
}

// The update check downloads a file whenever its version text differs from the loaded one, so
// the shipped version file must name exactly the versions of the shipped files.
TEST(ShippedFiles, VersionFileNamesTheShippedVersions) {
    LoadedXml ver;
    load(ver, xmlDir() + "xml_ver.xml");
    ASSERT_TRUE(ver.result);
    auto root = ver.doc.document_element();
    EXPECT_STREQ(root.name(), "xmlVer");
    EXPECT_STREQ(root.attribute("version").as_string(), "160324");
    struct Row {
        const char* element;
        const char* file;
        const char* version;
    };
    const Row rows[] = {{"config", "config.xml", "160324"},
                        {"lang_en", "lang_en.xml", "150411"},
                        {"lang_zh-CN", "lang_zh-CN.xml", "150411"},
                        {"mobile_config", "mobile_config.xml", "150411"}};
    // A version must agree in three places: this table, the version file and the root of the named
    // file. Raising one means changing all three.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.element);
        auto el = root.child(r.element);
        ASSERT_TRUE(el);
        EXPECT_STREQ(el.attribute("ver").as_string(), r.version);
        LoadedXml f;
        load(f, xmlDir() + r.file);
        EXPECT_STREQ(f.doc.document_element().attribute("version").as_string(), r.version);
    }
}

// Hosts and SDK ids are deployment settings: the repository ships loopback hosts and empty ids.
TEST(ShippedFiles, HostsAreLoopbackAndSdkIdsAreEmpty) {
    int urls = 0;
    for (const char* name : {"config.xml", "mobile_config.xml"}) {
        SCOPED_TRACE(name);
        LoadedXml x;
        load(x, xmlDir() + name);
        ASSERT_TRUE(x.result);
        eachValue(x.doc.document_element(), [&](const std::string& where, const std::string& v) {
            // One value may hold several addresses, such as a page with a redirect inside, so the
            // search goes on after each "://".
            for (size_t at = v.find("://"); at != std::string::npos; at = v.find("://", at + 3)) {
                std::string host = hostOf(v.substr(at == 0 ? 0 : v.find_last_of("=:?&/ ", at - 1) + 1));
                if (host.empty()) continue;  // a scheme prefix alone
                ++urls;
                EXPECT_TRUE(isLoopback(host)) << where << ": " << v;
            }
        });
    }
    // Keeps the scan from passing merely because it found next to nothing.
    EXPECT_GT(urls, 10);

    LoadedXml config;
    load(config, xmlDir() + "config.xml");
    for (const auto& s : config.doc.select_nodes("/config/lobbyServer/server")) {
        EXPECT_TRUE(isLoopback(hostOfAddr(s.node().attribute("addr").as_string())));
        EXPECT_TRUE(isLoopback(hostOfAddr(s.node().attribute("cdn").as_string())));
    }

    struct Id {
        const char* file;
        const char* path;
        const char* attr;
    };
    const Id ids[] = {
        {"config.xml", "/config/weibo", "appKey"},
        {"mobile_config.xml", "/config/configs/facebook", "appid"},
        {"mobile_config.xml", "/config/configs/amazon", "appId"},
        {"mobile_config.xml", "/config/configs/iap", "googlePlayLicense"},
        {"mobile_config.xml", "/config/configs/analytics/ios", "googleTrackerId"},
        {"mobile_config.xml", "/config/configs/analytics/android", "googleTrackerId"},
        {"mobile_config.xml", "/config/configs/offerWall/ios/tapjoy", "appid"},
        {"mobile_config.xml", "/config/configs/offerWall/ios/tapjoy", "key"},
        {"mobile_config.xml", "/config/configs/offerWall/android/tapjoy", "appid"},
        {"mobile_config.xml", "/config/configs/offerWall/android/tapjoy", "key"},
    };
    LoadedXml mobile;
    load(mobile, xmlDir() + "mobile_config.xml");
    for (const auto& id : ids) {
        auto& doc = std::string(id.file) == "config.xml" ? config.doc : mobile.doc;
        auto a = doc.select_node(id.path).node().attribute(id.attr);
        // as_string() gives "" for a missing attribute too, so presence is tested before
        // emptiness.
        ASSERT_TRUE(a) << id.path << " @" << id.attr;
        EXPECT_STREQ(a.as_string(), "") << id.path << " @" << id.attr;
    }
    for (const auto& n : mobile.doc.select_nodes("/config/configs/ads//*[@adMobPublishId]"))
        EXPECT_STREQ(n.node().attribute("adMobPublishId").as_string(), "");
    // Without its ids the offer wall must stay switched off.
    for (const auto& n : mobile.doc.select_nodes("/config/configs/offerWall/*/tapjoy"))
        EXPECT_STRNE(n.node().attribute("state").as_string(), "1");
    // The social application id inside the web-view pages is empty as well.
    std::string login = mobile.doc.select_node("/config/configs/facebookLoginUrl/loginUrl").node().text().as_string();
    // The "&" right after "client_id=" shows that the value between them is empty.
    EXPECT_NE(login.find("client_id=&"), std::string::npos) << login;
}
