#include <gtest/gtest.h>

#include "platform/core/WebAddress.h"

using platform::WebAddress;

namespace {

TEST(WebAddress, TakesAbsoluteAddressesApart) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* query;
        const char* fragment;
    };
    const Case cases[] = {
        {"http://localhost:8091/dialog/oauth?display=touch&client_id=", "http", "localhost", 8091,
         "/dialog/oauth", "display=touch&client_id=", ""},
        {"HTTPS://Example.COM", "https", "example.com", 443, "/", "", ""},
        {"http://127.0.0.1:8080/Pool/login.jsp#access_token=abc&x=1", "http", "127.0.0.1", 8080,
         "/Pool/login.jsp", "", "access_token=abc&x=1"},
        {"http://[::1]:9/a?b#c", "http", "[::1]", 9, "/a", "b", "c"},
        {"orvanta://brower?vsfriend=123456", "orvanta", "brower", 0, "/", "vsfriend=123456", ""},
    };
    for (const auto& c : cases) {
        auto a = WebAddress::parse(c.text);
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->scheme, c.scheme) << c.text;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
        EXPECT_EQ(a->path, c.path) << c.text;
        EXPECT_EQ(a->query, c.query) << c.text;
        EXPECT_EQ(a->fragment, c.fragment) << c.text;
    }
    EXPECT_EQ(WebAddress::parse("http://127.0.0.1:8080/Pool/login.jsp#access_token=abc")->toString(),
              "http://127.0.0.1:8080/Pool/login.jsp#access_token=abc");
}

TEST(WebAddress, RefusesWhatIsNoAbsoluteAddress) {
    for (const char* text :
         {"", "/relative/path", "localhost:8091", "http://", "http:///path", "http://host:99999/",
          "http://host:12a/", "http://a b/", "http://host/\npath", "http://127.0.0.1:8080@evil.example/",
          "http://user:pw@host/", "://host/", "1http://h/", "http://[::1/"})
        EXPECT_FALSE(WebAddress::parse(text)) << text;
}

// Secrets travel only over https or to this machine; credentials in the authority cannot
// disguise another host as a loopback one.
TEST(WebAddress, SecretsOnlyOverHttpsOrToThisMachine) {
    struct Case {
        const char* text;
        bool web, secret;
    };
    const Case cases[] = {
        {"https://graph.example.com/me", true, true},
        {"http://localhost:8091/me", true, true},
        {"http://127.0.0.1:8080/Pool/logout.jsp", true, true},
        {"http://127.1.2.3/x", true, true},
        {"http://[::1]:8092/x", true, true},
        {"http://example.com/me", true, false},
        {"http://127.0.0.1.evil.example/x", true, false},
        {"http://localhost.evil.example/x", true, false},
        {"http://127.0.0.256/x", true, false},
        {"http://127.0.0.1:8080@evil.example/x", false, false},
        {"ftp://localhost/x", false, false},
        {"javascript:alert(1)", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebAddress::isWeb(c.text), c.web) << c.text;
        EXPECT_EQ(WebAddress::mayCarrySecret(c.text), c.secret) << c.text;
    }
}

TEST(WebAddress, LogFormDropsQueryAndFragment) {
    EXPECT_EQ(WebAddress::forLog("http://localhost:8091/logout.php?next=x&access_token=SECRET"),
              "http://localhost:8091/logout.php");
    EXPECT_EQ(WebAddress::forLog("http://127.0.0.1:80/Pool/login.jsp#access_token=SECRET"),
              "http://127.0.0.1/Pool/login.jsp");
    EXPECT_EQ(WebAddress::forLog("not an address ?access_token=SECRET"), "(not a web address)");
}

TEST(WebAddress, ResolvesRedirectLocations) {
    const std::string base = "http://localhost:8091/dialog/oauth?x=1";
    struct Case {
        const char* location;
        const char* resolved;  // null: refused
    };
    const Case cases[] = {
        {"http://127.0.0.1:5/r/abc?code=1", "http://127.0.0.1:5/r/abc?code=1"},
        {"/dialog/other?y=2", "http://localhost:8091/dialog/other?y=2"},
        {"consent", "http://localhost:8091/dialog/consent"},
        {"?z=3", "http://localhost:8091/dialog/oauth?z=3"},
        {"//other.example/p", "http://other.example/p"},
        {"ftp://localhost/file", nullptr},
        {"javascript:alert(1)", nullptr},
        {"orvanta://brower?x", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto r = WebAddress::resolve(base, c.location);
        if (c.resolved) {
            ASSERT_TRUE(r) << c.location;
            EXPECT_EQ(*r, c.resolved) << c.location;
        } else {
            EXPECT_FALSE(r) << c.location;
        }
    }
}

TEST(WebAddress, QueriesRoundTripThroughEncoding) {
    const WebAddress::Pairs pairs = {
        {"title", "Invite a friend to play Orvanta together"},
        {"message", "a&b=c#d"},
        {"to[0]", "100000000000002"},
        {"name", "\xE7\x8E\x8B\xE7\xBE\x8E"},
    };
    const std::string q = WebAddress::buildQuery(pairs);
    EXPECT_EQ(q.find(' '), std::string::npos);
    EXPECT_EQ(q.find('#'), std::string::npos);
    EXPECT_EQ(WebAddress::parseQuery(q), pairs);
    EXPECT_EQ(WebAddress::decode("a+b%20c%zz%4"), "a b c%zz%4");
    EXPECT_EQ(WebAddress::decode("a+b", false), "a+b");
    const auto parsed = WebAddress::parseQuery("request=12&to%5B0%5D=1&to[1]=2&&=x&flag");
    ASSERT_EQ(parsed.size(), 4u);
    EXPECT_EQ(parsed[1], (std::pair<std::string, std::string>("to[0]", "1")));
    EXPECT_EQ(parsed[3], (std::pair<std::string, std::string>("flag", "")));
    EXPECT_EQ(WebAddress::value(parsed, "request"), "12");
    EXPECT_FALSE(WebAddress::value(parsed, "missing"));
}

}  // namespace
