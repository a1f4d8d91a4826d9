// What the lobby does with HTTP requests outside the remote calls, and with bodies that are no
// remoting packet.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LobbyTestSupport.h"

namespace {

using lobbytest::TestDevice;
using lobbytest::TestLobby;
using platform::AmfValue;

struct HttpFixture : ::testing::Test {
    // A fatal failure in SetUp makes gtest skip the test's body, so the tests below can rely on a
    // running server and a valid port.
    void SetUp() override { ASSERT_TRUE(lobby.start()) << lobby.startError; }
    // Each call makes a new client. The read timeout of ten seconds lets a server that hangs fail
    // the test instead of blocking it.
    httplib::Client client() {
        httplib::Client c("127.0.0.1", lobby.port);
        c.set_read_timeout(10, 0);
        return c;
    }
    TestLobby lobby;
};

TEST_F(HttpFixture, TheProbePageAndTheConfigurationFilesAreServed) {
    auto http = client();
    auto check = http.Get("/check.html");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->status, 200);
    for (const char* name :
         {"config.xml", "lang_en.xml", "lang_zh-CN.xml", "mobile_config.xml", "xml_ver.xml"}) {
        auto r = http.Get((std::string("/mc/config_1.24.1/xml/") + name).c_str());
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->status, 200) << name;
        // Opened as binary so that the bytes compared with the answer are the file's own, with no
        // line endings translated.
        std::ifstream in(std::filesystem::path(ORVANTA_SOURCE_DIR) / "assets/xml" / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(r->body, ss.str()) << name;
    }
    // Climbing out of the directory, plainly or escaped, names that are not offered and names with
    // a suffix must look the same as a missing page. The remote call and internal paths are here
    // because a GET on them is not answered as a POST is.
    for (const char* path : {"/mc/config_1.24.1/xml/../../README.md", "/mc/config_1.24.1/xml/%2e%2e/x.xml",
                             "/mc/config_1.24.1/xml/other.xml", "/mc/config_1.24.1/xml/config.xml.bak",
                             "/Pool/mb/amf", "/internal/match", "/"}) {
        auto r = http.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
    }
}

TEST_F(HttpFixture, CuePicturesAreServedByPlainIdOnly) {
    auto http = client();
    for (const char* id : {"cue1", "cue2", "cue3"}) {
        auto r = http.Get((std::string("/cues2/") + id + ".png").c_str());
        ASSERT_TRUE(r) << id;
        EXPECT_EQ(r->status, 200) << id;
        EXPECT_EQ(r->get_header_value("Content-Type"), "image/png");
        // Must be fatal, because taking a substring from position 1 of an empty body would throw.
        ASSERT_GT(r->body.size(), 8u);
        // A PNG file starts with one byte that is not text, followed by these three letters.
        EXPECT_EQ(r->body.substr(1, 3), "PNG");
    }
    // The second path would lead back to a picture that exists and is refused all the same.
    // "view.BallShadow" has a dot inside its name, and the last path lacks the ending.
    for (const char* path : {"/cues2/nope.png", "/cues2/../cues2/cue1.png", "/cues2/%2e%2e/config.png",
                             "/cues2/cue1.png.bak", "/cues2/view.BallShadow.png", "/cues2/cue1"}) {
        auto r = http.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
    }
}

TEST_F(HttpFixture, BodiesThatAreNoRemotingPacketAreRefused) {
    TestDevice d(lobby.port, "bad-bodies");
    platform::AmfRemotingMessage m;
    m.destination = "otherRomting";
    m.operation = "getSelf";
    // The damaged bodies are cut from a correctly encoded call, so each one differs from a good
    // packet in one respect.
    auto good = platform::AmfPacketRemoting::request(m, "/1").encode();
    std::string goodText(good.begin(), good.end());
    platform::AmfPacket two = platform::AmfPacketRemoting::request(m, "/1");
    // Repeating the message gives a well-formed packet with two calls, which is refused as well: a
    // packet must carry one.
    two.messages.push_back(two.messages.front());
    auto twoBytes = two.encode();
    struct Case {
        const char* what;
        std::string body;
    };
    // The replaced version is built with an explicit length of 2, because its first byte is zero
    // and would otherwise end the string at once.
    const Case cases[] = {
        {"empty", ""},
        {"not AMF", "hello, server"},
        {"cut in half", goodText.substr(0, goodText.size() / 2)},
        {"cut by one", goodText.substr(0, goodText.size() - 1)},
        {"another version", std::string("\x00\x07", 2) + goodText.substr(2)},
        {"two calls", std::string(twoBytes.begin(), twoBytes.end())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.post(server::LobbyServer::SECURE_PATH, c.body).status, 400) << c.what;
    // The unchanged call is accepted, so the refusals above come from the damage. No log-in is
    // needed for this: the HTTP status is about the packet, and a missing session is reported
    // inside the answer.
    EXPECT_EQ(d.post(server::LobbyServer::PLAIN_PATH, goodText).status, 200);
    EXPECT_TRUE(lobby.logged("remoting packet on /Pool/mb/amfsecure was refused"));
}

TEST_F(HttpFixture, AnOversizedBodyIsRefusedUnread) {
    TestDevice d(lobby.port, "big");
    // One byte past the limit is the smallest body that has to be refused.
    EXPECT_EQ(
        d.post(server::LobbyServer::SECURE_PATH, std::string(server::LobbyServer::MAX_PACKET_BYTES + 1, 'x'))
            .status,
        413);
    EXPECT_EQ(d.login().command, 0);  // and the server goes on
}

TEST_F(HttpFixture, TheSessionCookieIsHttpOnlyAndTheCallLogHoldsNoValues) {
    TestDevice d(lobby.port, "device-that-must-not-be-logged");
    // The log-in is sent with a plain HTTP client so that the test can read the Set-Cookie header
    // itself.
    httplib::Client http("127.0.0.1", lobby.port);
    platform::AmfRemotingMessage m;
    m.destination = "loginRemoting";
    m.operation = "didLogin1301";
    m.body = {AmfValue(d.deviceId), AmfValue("caps"), AmfValue("v"), AmfValue(), AmfValue(), AmfValue(false)};
    auto bytes = platform::AmfPacketRemoting::request(m, "/1").encode();
    auto r = http.Post(server::LobbyServer::SECURE_PATH, std::string(bytes.begin(), bytes.end()),
                       "application/x-amf");
    ASSERT_TRUE(r);
    const std::string cookie = r->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    // The session is the 32 characters after the first '='; the attributes that follow are left
    // out.
    const std::string session = cookie.substr(cookie.find('=') + 1, 32);
    // From here the device's calls run in the session that was opened by hand.
    d.cookie = session;
    EXPECT_EQ(d.call("otherRomting", "getSelf", {}, /*secure=*/false).command, 0);
    EXPECT_EQ(d.call("gameRemoting", "enterRoomByType1701", {AmfValue("100203"), AmfValue("v")}).command, 0);

    std::stringstream lines(lobby.callLog());
    std::vector<nlohmann::json> entries;
    // The call log holds one JSON object a line. A line that does not parse throws and so fails
    // the test.
    for (std::string line; std::getline(lines, line);) entries.push_back(nlohmann::json::parse(line));
    // The log-in and the two calls after it make three entries, in the order they were sent; the
    // checks by index depend on that.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["path"], "/Pool/mb/amfsecure");
    EXPECT_EQ(entries[0]["method"], "didLogin1301");
    EXPECT_EQ(entries[1]["path"], "/Pool/mb/amf");
    EXPECT_EQ(entries[1]["dest"], "otherRomting");
    EXPECT_EQ(entries[1]["command"], 0);
    EXPECT_EQ(entries[2]["user"].get<std::string>().front(), '2');
    for (const auto& e : entries)
        for (const char* key : {"t", "path", "dest", "method", "user", "command"})
            EXPECT_TRUE(e.contains(key)) << key;
    // Three kinds of value are looked for: the device id, the session and the room type passed as
    // an argument. Finding one anywhere in the log is a failure.
    const std::string all = lobby.callLog();
    EXPECT_EQ(all.find(d.deviceId), std::string::npos);
    EXPECT_EQ(all.find(session), std::string::npos);
    EXPECT_EQ(all.find("100203"), std::string::npos);
    for (const auto& line : lobby.logs()) EXPECT_EQ(line.find(session), std::string::npos);
}

TEST_F(HttpFixture, ServersInOneProcessKeepTheirOwnState) {
    // Both servers run at the same time in this process, so state shared between them would let
    // the session of one be found by the other.
    TestLobby other("other");
    ASSERT_TRUE(other.start()) << other.startError;
    TestDevice a(lobby.port, "same-device"), b(other.port, "same-device");
    ASSERT_EQ(a.login().command, 0);
    ASSERT_EQ(b.login().command, 0);
    b.cookie = a.cookie;  // a session of one server means nothing to the other
    // The answer is -2, as for a made-up session, although the same device id is logged in on this
    // server too.
    EXPECT_EQ(b.call("otherRomting", "getSelf").command, -2);
}

}  // namespace
