// The lobby program's choice of credential checker from its command line.
#include <gtest/gtest.h>

#include "ProviderCheckOptions.h"
#include "server/lobby/LobbyOptions.h"

namespace {

using lobbyapp::ProviderCheckOptions;
using Args = std::vector<std::string>;

TEST(ProviderCheckOptions, TakesItsOptionsAndLeavesTheRestInOrder) {
    // Mixes both spellings, "--name value" and "--name=value", for its own options and for the
    // others, with its own placed between theirs.
    auto t = ProviderCheckOptions::take({"--port", "0", "--providers",
                                         "http://127.0.0.1:8091,http://localhost:8092", "--data=d",
                                         "--weibo-app=wb", "--call-log", "calls.log"});
    ASSERT_TRUE(t.options) << t.error;
    EXPECT_TRUE(t.options->enabled());
    // Taking --providers removes two items, the name and its value, while --weibo-app=wb is a
    // single item. What is left must keep its order, because a value belongs to the name just
    // before it.
    EXPECT_EQ(t.rest, (Args{"--port", "0", "--data=d", "--call-log", "calls.log"}));
    const auto s = t.options->settings();
    EXPECT_EQ(s.socialBase, "http://127.0.0.1:8091");
    EXPECT_EQ(s.weiboBase, "http://localhost:8092");
    EXPECT_EQ(s.weiboAppKey, "wb");
    EXPECT_TRUE(t.options->makeVerifier());
    // The rest has to be a complete command line for the lobby's own parser, which runs after this
    // one.
    ASSERT_TRUE(server::LobbyOptions::parse(t.rest).options);
}

// Options are present even when none were given, since an absent result means an error. enabled()
// is what tells the two apart, and without it no verifier is made.
TEST(ProviderCheckOptions, WithoutThemTheDevelopmentAccountsStay) {
    const Args args{"--dev-accounts", "accounts.json", "--port", "0"};
    auto t = ProviderCheckOptions::take(args);
    ASSERT_TRUE(t.options) << t.error;
    EXPECT_FALSE(t.options->enabled());
    EXPECT_FALSE(t.options->makeVerifier());
    EXPECT_EQ(t.rest, args);
}

TEST(ProviderCheckOptions, AnotherOptionsValueThatLooksLikeOneOfThemStaysThatValue) {
    // Read in pairs: --data has the value "--providers", --call-log has the value "--weibo-app",
    // and --help stands alone. A plain search for the name would take "--providers" together with
    // "--call-log" as its value and leave --data followed by "--weibo-app".
    const Args args{"--data", "--providers", "--call-log", "--weibo-app", "--help"};
    auto t = ProviderCheckOptions::take(args);
    ASSERT_TRUE(t.options) << t.error;
    EXPECT_FALSE(t.options->enabled());
    EXPECT_EQ(t.rest, args);
    auto parsed = server::LobbyOptions::parse(t.rest);
    EXPECT_TRUE(parsed.help);
}

TEST(ProviderCheckOptions, ProviderAddressesCarryCredentialsOnlyOverHttpsOrToThisMachine) {
    struct Case {
        const char* address;
        bool ok;
    };
    for (const Case& c : std::initializer_list<Case>{{"http://127.0.0.1:8091", true},
                                                     {"http://127.0.0.1:8091/", true},
                                                     {"http://localhost:8092", true},
                                                     {"http://127.5.6.7", true},
                                                     {"http://[::1]:8091", true},
                                                     {"https://graph.example.com", true},
                                                     {"https://api.example.com:8443", true},
                                                     {"http://example.com:8091", false},
                                                     {"http://10.0.0.2:8091", false},
                                                     {"http://127.0.0.1.example.com", false},
                                                     {"http://user@127.0.0.1:8091", false},
                                                     {"http://127.0.0.1:8091/graph", false},
                                                     {"http://127.0.0.1:8091?x=1", false},
                                                     {"http://127.0.0.1:8091#x", false},
                                                     {"ftp://127.0.0.1:8091", false},
                                                     {"127.0.0.1:8091", false},
                                                     {"", false}})
        EXPECT_EQ(ProviderCheckOptions::isProviderBase(c.address), c.ok) << c.address;
}

TEST(ProviderCheckOptions, BadValuesAreRefusedWithTheOptionNamed) {
    struct Case {
        Args args;
        const char* named;
    };
    // A comma at either end leaves one address empty, and three addresses are as wrong as one. An
    // address that is not allowed is refused in either place. The app key may not be empty, hold a
    // space or be 65 characters long. --dev-accounts clashes with --providers whichever comes
    // first and in both spellings.
    const std::vector<Case> cases = {
        {{"--providers"}, "--providers"},
        {{"--providers", ""}, "--providers"},
        {{"--providers", "http://127.0.0.1:8091"}, "--providers"},
        {{"--providers", "http://127.0.0.1:8091,"}, "--providers"},
        {{"--providers", ",http://127.0.0.1:8092"}, "--providers"},
        {{"--providers", "http://127.0.0.1:8091,http://127.0.0.1:8092,http://127.0.0.1:8093"}, "--providers"},
        {{"--providers", "http://example.com:8091,http://127.0.0.1:8092"}, "--providers"},
        {{"--providers=http://127.0.0.1:8091,http://example.com:8092"}, "--providers"},
        {{"--providers", "http://127.0.0.1:8091,http://127.0.0.1:8092", "--weibo-app", "a b"}, "--weibo-app"},
        {{"--providers", "http://127.0.0.1:8091,http://127.0.0.1:8092", "--weibo-app="}, "--weibo-app"},
        {{"--providers", "http://127.0.0.1:8091,http://127.0.0.1:8092", "--weibo-app", std::string(65, 'k')},
         "--weibo-app"},
        {{"--weibo-app", "wb"}, "--providers"},
        {{"--providers", "http://127.0.0.1:8091,http://127.0.0.1:8092", "--dev-accounts", "a.json"},
         "--dev-accounts"},
        {{"--dev-accounts=a.json", "--providers", "http://127.0.0.1:8091,http://127.0.0.1:8092"},
         "--dev-accounts"},
    };
    for (const auto& c : cases) {
        auto t = ProviderCheckOptions::take(c.args);
        EXPECT_FALSE(t.options) << c.args.front();
        EXPECT_NE(t.error.find(c.named), std::string::npos) << t.error;
        // The program prints this text after its own name as one line, so a line break inside
        // would split the message.
        EXPECT_EQ(t.error.find('\n'), std::string::npos) << t.error;
    }
}

TEST(ProviderCheckOptions, UsageAddsBothOptionsBeforeHelp) {
    // The lobby's own usage text goes in and comes back with the two options added, so options of
    // the lobby appear without being repeated here.
    const std::string usage = ProviderCheckOptions::usage(server::LobbyOptions::usage());
    // The two leading spaces find the line that describes --help, and not a mention of it
    // elsewhere in the text.
    const auto providers = usage.find("--providers"), weibo = usage.find("--weibo-app"),
               help = usage.find("  --help");
    ASSERT_NE(providers, std::string::npos);
    ASSERT_NE(weibo, std::string::npos);
    ASSERT_NE(help, std::string::npos);
    EXPECT_LT(providers, help);
    EXPECT_LT(weibo, help);
    // An option of the lobby's own text must still be there after the insertion.
    EXPECT_NE(usage.find("--dev-accounts"), std::string::npos);
}

}  // namespace
