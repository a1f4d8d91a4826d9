/*
 * Checks that log lines come out with their secrets masked, whichever way they leave. A line
 * passed to ModelLog goes either to the shared CategoryLogger, which prints to stderr and keeps a
 * text copy, or to an installed sink in its place. The tests compare what arrives at these ends
 * with the line that went in. Logger and sink are process-wide state, so the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billiard/model/ModelLog.h"
#include "common/utils/CategoryLogger.h"

using billiard::ModelLog;
using common::CategoryLogger;

namespace {

// The model's lines go through the shared category logger with its default trace output
// (standard error), as in every program; stderr is captured around each write.
class ModelLogTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Run both before and after a test, because the shared logger outlives the fixture: a leftover
    // sink, registered secret or debug switch would change what the next test sees. An empty sink
    // sends lines back to the logger.
    static void reset() {
        ModelLog::setSink({});
        CategoryLogger& log = CategoryLogger::shared();
        log.setTraceSink({});
        log.clearDebugTxt();
        log.clearSecrets();
        log.setShowDebugInfo(false);
    }
    // Takes a plain function pointer, so the level functions of ModelLog can be passed by address.
    // The write must happen between the two capture calls, or its output would be missed.
    static std::string stderrOf(void (*write)(const std::string&), const std::string& line) {
        ::testing::internal::CaptureStderr();
        write(line);
        return ::testing::internal::GetCapturedStderr();
    }
};

struct SecretCase {
    const char* line;
    const char* secret;
    const char* kept;  // ordinary text of the line that must survive
};

// Each row pairs a different spelling of a secret with harmless text nearby, to show where masking
// stops. In the last row the value ends at the comma, so "retry" must still be readable.
const SecretCase kSecrets[] = {
    {"SOProxy: login answer token=abc123def456&user=7", "abc123def456", "user=7"},
    {R"(setOtherConfigsFromLoginVo {"accessToken":"EAAGm0PX4ZCps","level":3})", "EAAGm0PX4ZCps",
     "\"level\":3"},
    {"UpdateXmlCommand: GET https://cdn/x.xml?sig=1&api_key=k-99-zz", "k-99-zz", "sig=1"},
    {"headers Authorization: Bearer zzTopSecretzz ms=5", "zzTopSecretzz", "ms=5"},
    {"password = hunter2222, retry", "hunter2222", "retry"},
};

}  // namespace

TEST_F(ModelLogTest, ErrorLinesReachStderrAndTheKeptTextMasked) {
    for (const SecretCase& c : kSecrets) {
        SCOPED_TRACE(c.line);
        // The kept text accumulates, so without this a later row could pass or fail on an earlier
        // row's line.
        CategoryLogger::shared().clearDebugTxt();
        const std::string err = stderrOf(&ModelLog::error, c.line);
        const std::string& kept = CategoryLogger::shared().debugTxt();
        EXPECT_NE(err.find("ERROR :"), std::string::npos) << err;
        EXPECT_NE(err.find("<redacted>"), std::string::npos) << err;
        EXPECT_NE(err.find(c.kept), std::string::npos) << err;
        EXPECT_EQ(err.find(c.secret), std::string::npos) << err;
        EXPECT_NE(kept.find(c.kept), std::string::npos) << kept;
        EXPECT_EQ(kept.find(c.secret), std::string::npos) << kept;
    }
}

TEST_F(ModelLogTest, InfoAndTrackLinesStayQuietUnlessTheDebugSwitchIsOnAndAreMaskedThen) {
    const std::string line = "setIsLogin:true,receipt=MIIT9gYJq";
    // The quiet checks come first, while the switch is still off from reset(). An exact empty
    // string also rules out a bare level prefix.
    EXPECT_EQ(stderrOf(&ModelLog::info, line), "");
    EXPECT_EQ(stderrOf(&ModelLog::track, line), "");
    EXPECT_EQ(CategoryLogger::shared().debugTxt(), "");

    CategoryLogger::shared().setShowDebugInfo(true);
    const std::string info = stderrOf(&ModelLog::info, line);
    const std::string track = stderrOf(&ModelLog::track, line);
    EXPECT_NE(info.find("INFO :setIsLogin:true,receipt=<redacted>"), std::string::npos) << info;
    EXPECT_NE(track.find("TRACK :setIsLogin:true,receipt=<redacted>"), std::string::npos) << track;
    EXPECT_EQ(CategoryLogger::shared().debugTxt().find("MIIT9gYJq"), std::string::npos);
}

TEST_F(ModelLogTest, RegisteredSecretsAreMaskedAndAnInstalledSinkGetsMaskedLinesOnly) {
    // This value has no key such as "token=" before it in the line below, so it can be masked only
    // because it was registered.
    CategoryLogger::shared().addSecret("device-8c1f0e9a");
    std::vector<std::pair<ModelLog::Level, std::string>> got;
    ModelLog::setSink([&](ModelLog::Level l, const std::string& s) { got.emplace_back(l, s); });
    const std::string err = stderrOf(&ModelLog::error, "log-in with device-8c1f0e9a, token=abc123def456");
    EXPECT_EQ(err, "") << "a sink takes the lines instead of the logger";
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, ModelLog::Level::Error);
    EXPECT_EQ(got[0].second, "log-in with <redacted>, token=<redacted>");
    EXPECT_EQ(CategoryLogger::shared().debugTxt(), "");

    // Removing the sink leaves the registered secret in place, so the line that now reaches stderr
    // is still masked.
    ModelLog::setSink({});
    const std::string back = stderrOf(&ModelLog::error, "again device-8c1f0e9a");
    EXPECT_NE(back.find("ERROR :again <redacted> "), std::string::npos) << back;
}
