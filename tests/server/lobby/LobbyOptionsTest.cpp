/*
 * Checks how LobbyOptions::parse turns a list of argument strings into the lobby's settings. A
 * parse result holds options, which tests as true only when the command line was accepted, error
 * with the reason for a refusal, and help for --help. The tests look at options before they
 * compare its fields and print error with a failed check. The HTTP limits are compared as one set
 * through expectLimits, against both the defaults and given values.
 */
#include <gtest/gtest.h>

#include "server/lobby/LobbyOptions.h"

namespace {

using server::LobbyOptions;

TEST(LobbyOptions, DefaultsAreTheLoopbackDevelopmentServer) {
    auto p = LobbyOptions::parse({});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->bind, "127.0.0.1");
    EXPECT_EQ(p.options->port, 8080);
    EXPECT_EQ(p.options->matchHost, "127.0.0.1");
    EXPECT_EQ(p.options->matchPort, 9500);
    // With no --secret-file, secretPath() gives a file inside server-data. The next test names a
    // file and gets that path back unchanged.
    EXPECT_EQ(p.options->secretPath(), std::filesystem::path("server-data") / "server.secret");
}

TEST(LobbyOptions, EveryOptionIsReadInBothForms) {
    // The list mixes the two forms on purpose: "--bind", "::1" takes two strings, "--port=0" takes
    // one. Port 0 is accepted here, while a match port of 0 is refused in the list of bad command
    // lines.
    auto p = LobbyOptions::parse({"--bind", "::1", "--port=0", "--data", "d", "--config=c.xml", "--match",
                                  "localhost:9600", "--secret-file", "s.key", "--dev-accounts=dev.json",
                                  "--call-log", "calls.log", "--store-license=store-license.txt",
                                  "--seed-players=40"});
    ASSERT_TRUE(p.options) << p.error;
    const auto& o = *p.options;
    EXPECT_EQ(o.bind, "::1");
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.configFile, "c.xml");
    EXPECT_EQ(o.matchHost, "localhost");
    EXPECT_EQ(o.matchPort, 9600);
    EXPECT_EQ(o.secretPath(), "s.key");
    EXPECT_EQ(o.devAccountsFile, "dev.json");
    EXPECT_EQ(o.callLogFile, "calls.log");
    EXPECT_EQ(o.seedPlayers, 40);
    EXPECT_EQ(o.storeLicenseFile, "store-license.txt");
    // The database lies under the directory from --data, while s.key above was taken as given and
    // not placed under d.
    EXPECT_EQ(o.databasePath(), std::filesystem::path("d") / "lobby.sqlite");
}

TEST(LobbyOptions, BadCommandLinesAreRefusedWithAReason) {
    // Each entry is a whole command line of its own. Numbers such as 65536, 10001 and 65 lie one
    // past the largest value allowed. "--body-budget 1K" is well formed but smaller than the
    // default largest body of 4 MiB, so it is refused for the relation between the two limits.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "80a"},
        {"--port"},
        {"--match", "9500"},
        {"--match", "h:0"},
        {"--match", ":9500"},
        {"--frobnicate"},
        {"--data", ""},
        {"--bind="},
        {"positional"},
        {"--store-license"},
        {"--seed-players", "-1"},
        {"--seed-players", "10001"},
        {"--seed-players", "many"},
        {"--seed-players="},
        {"--max-connections", "0"},
        {"--max-connections", "many"},
        {"--idle-timeout", "0"},
        {"--head-timeout", "-5"},
        {"--body-timeout", "3600001"},
        {"--max-body", "0"},
        {"--max-body", "4G"},
        {"--body-budget", "1K"},
        {"--workers", "0"},
        {"--workers", "65"},
        {"--head-timeout"},
    };
    for (const auto& args : bad) {
        auto p = LobbyOptions::parse(args);
        // front() needs a first string, so no entry in the list may be empty.
        EXPECT_FALSE(p.options) << args.front();
        EXPECT_FALSE(p.error.empty()) << args.front();
    }
}

TEST(LobbyOptions, HelpNamesEveryOption) {
    EXPECT_TRUE(LobbyOptions::parse({"--help"}).help);
    const std::string usage = LobbyOptions::usage();
    for (const char* o : {"--bind", "--port", "--data", "--config", "--match", "--secret-file",
                          "--dev-accounts", "--call-log", "--seed-players", "--cue-pictures",
                          "--store-license", "--wall-secret-file", "--trick-pre-publish", "--help"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
    // The phrase is searched word for word, so rewording the usage text breaks this check.
    EXPECT_NE(usage.find("development and tests only"), std::string::npos);
}

}  // namespace

namespace {

TEST(LobbyOptions, TheTrickPrePublishSwitchIsOffUnlessGivenAndTakesNoValue) {
    EXPECT_FALSE(LobbyOptions::parse({}).options->trickPrePublish);
    auto on = LobbyOptions::parse({"--port", "0", "--trick-pre-publish"});
    ASSERT_TRUE(on.options) << on.error;
    EXPECT_TRUE(on.options->trickPrePublish);
    EXPECT_EQ(on.options->port, 0);
    // A value after the switch is refused, not ignored.
    auto bad = LobbyOptions::parse({"--trick-pre-publish=1"});
    EXPECT_FALSE(bad.options);
    EXPECT_FALSE(bad.error.empty());
}

}  // namespace

namespace {

// Compares field by field, so a failure shows which limit differs. ASSERT_TRUE leaves only this
// helper; the calling test goes on.
void expectLimits(const LobbyOptions::Parsed& p, const server::HttpServer::Limits& want) {
    ASSERT_TRUE(p.options) << p.error;
    const auto& l = p.options->http;
    EXPECT_EQ(l.maxConnections, want.maxConnections);
    EXPECT_EQ(l.idle, want.idle);
    EXPECT_EQ(l.head, want.head);
    EXPECT_EQ(l.body, want.body);
    EXPECT_EQ(l.maxBodyBytes, want.maxBodyBytes);
    EXPECT_EQ(l.bodyBudgetBytes, want.bodyBudgetBytes);
    EXPECT_EQ(l.workers, want.workers);
}

TEST(LobbyOptions, TheHttpLimitsAreReadWithSoundDefaults) {
    using std::chrono::milliseconds;
    server::HttpServer::Limits defaults;
    defaults.maxConnections = 4096;
    defaults.idle = milliseconds(5000);
    defaults.head = milliseconds(5000);
    defaults.body = milliseconds(30000);
    // 4u << 20 is 4 * 1048576 = 4194304 bytes, so the default budget of 32u << 20 holds eight
    // bodies of the largest size.
    defaults.maxBodyBytes = 4u << 20;
    defaults.bodyBudgetBytes = 32u << 20;
    defaults.workers = 1;
    expectLimits(LobbyOptions::parse({}), defaults);

    // The braces fill the fields in declaration order: connections, idle, head, body. Reordering
    // Limits would silently swap the timeouts.
    server::HttpServer::Limits given{200, milliseconds(1500), milliseconds(800), milliseconds(9000)};
    given.maxBodyBytes = 512 * 1024;
    given.bodyBudgetBytes = 8u << 20;
    given.workers = 2;
    expectLimits(LobbyOptions::parse({"--max-connections", "200", "--idle-timeout=1500", "--head-timeout",
                                      "800", "--body-timeout", "9000", "--max-body", "512K",
                                      "--body-budget=8M", "--workers", "2"}),
                 given);
    // A size without a suffix counts bytes, while 512K above means 512 * 1024 = 524288.
    EXPECT_EQ(LobbyOptions::parse({"--max-body", "1000"}).options->http.maxBodyBytes, 1000u);

    // The budget holds at least one body of the largest size.
    EXPECT_NE(LobbyOptions::parse({"--body-budget", "1K"}).error.find("--max-body"), std::string::npos);
    const std::string usage = LobbyOptions::usage();
    for (const char* o : {"--max-connections", "--idle-timeout", "--head-timeout", "--body-timeout",
                          "--max-body", "--body-budget", "--workers"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
}

}  // namespace
