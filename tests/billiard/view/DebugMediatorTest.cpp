/*
 * Checks the static debug log: which categories are printed, how a line is put together, where it
 * goes and what is blanked out of it. The log's state outlives a single test, so the fixture
 * installs a trace sink and a fixed clock before each test and takes them out afterwards. A
 * printed line can reach three places, which the tests read separately: the trace sink, the kept
 * text and the text of a registered panel. A panel also gets lines that the other two leave out
 * while the debug switch is off.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/utils/DebugMediator.h"
#include "platform/mvc/Facade.h"

using billiard::DebugMediator;

namespace {

class DebugMediatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Pins the zone to UTC so the clock text in a line can't depend on the machine; tzset()
        // makes the C library take up the new TZ value.
        setenv("TZ", "UTC", 1);
        tzset();
        // The sink captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        DebugMediator::setTraceSink([this](const std::string& l) { trace.push_back(l); });
        // 2024-05-01 09:05:07.123 UTC
        DebugMediator::setTimeSource([] { return int64_t{1714554307123}; });
        DebugMediator::clearDebugTxt();
        DebugMediator::clearSecrets();
        DebugMediator::setShowDebugInfo(false);
    }
    void TearDown() override {
        DebugMediator::setTraceSink({});
        DebugMediator::setTimeSource({});
        DebugMediator::clearDebugTxt();
        DebugMediator::clearSecrets();
        DebugMediator::setShowDebugInfo(false);
    }
    std::vector<std::string> trace;
};

}  // namespace

TEST_F(DebugMediatorTest, OnlyErrorLinesReachTraceAndKeptText) {
    DebugMediator::info("a", 1, nullptr);
    DebugMediator::message("m");
    DebugMediator::amf("call");
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(DebugMediator::debugTxt(), "");

    DebugMediator::error("a", 1, nullptr);
    ASSERT_EQ(trace.size(), 1u);
    // The trace puts "DebugM " in front where the kept text puts a newline. The fixed time appears
    // twice, as hours, minutes and seconds and then as minutes, seconds and milliseconds. One
    // space follows each argument, including the last.
    EXPECT_EQ(trace[0], "DebugM 09:05:07 : 05:07.123 : ERROR :a 1 null ");
    EXPECT_EQ(DebugMediator::debugTxt(), "\n09:05:07 : 05:07.123 : ERROR :a 1 null ");
    DebugMediator::clearDebugTxt();
    EXPECT_EQ(DebugMediator::debugTxt(), "");
}

TEST_F(DebugMediatorTest, PrefixesAndArgumentTexts) {
    struct Case {
        std::string line, expected;
    };
    // The prefix is used exactly as given: "AMF : " with 12.5 and true gives "AMF : 12.5 true ".
    // An empty optional reads as null, just like a null pointer, and a prefix without arguments
    // gets no trailing space.
    const Case cases[] = {
        {DebugMediator::buildLine("INFO :", "a", 1, nullptr), "INFO :a 1 null "},
        {DebugMediator::buildLine("AMF : ", 12.5, true), "AMF : 12.5 true "},
        {DebugMediator::buildLine("IAP :", std::optional<int>()), "IAP :null "},
        {DebugMediator::buildLine("loginLog :"), "loginLog :"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST_F(DebugMediatorTest, DebugSwitchLetsEveryCategoryThroughButSilentOnesStaySilent) {
    DebugMediator::setShowDebugInfo(true);
    DebugMediator::info("x");
    DebugMediator::reviewRecord("r");
    // These three print nothing even with the switch on, which leaves two trace lines from five
    // calls.
    DebugMediator::temp("never");
    DebugMediator::temp2("never");
    DebugMediator::debugCueView("never");
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_NE(trace[0].find("INFO :x "), std::string::npos);
    EXPECT_NE(trace[1].find("REVIEW_RECORD :r "), std::string::npos);
    EXPECT_EQ(DebugMediator::debugTxt().find("never"), std::string::npos);
}

TEST_F(DebugMediatorTest, TrackAppendsACallStack) {
    DebugMediator::setShowDebugInfo(true);
    DebugMediator::track("t");
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_NE(trace[0].find("TRACK :t \n"), std::string::npos);
}

TEST_F(DebugMediatorTest, PanelGetsEveryPrintedLineWhenRegistered) {
    EXPECT_EQ(DebugMediator::mediator(), nullptr);
    platform::mvc::Facade facade;
    auto panel = std::make_shared<DebugMediator>();
    facade.registerMediator(panel);
    EXPECT_EQ(DebugMediator::mediator(), panel.get());
    DebugMediator::info("shown");
    DebugMediator::temp("dropped");
    // The info line reaches the panel although the switch is off. Panel lines drop the 09:05:07
    // part and end in a newline instead of starting with one.
    EXPECT_EQ(panel->panelText(), "05:07.123 : INFO :shown \n");
    facade.removeMediator(DebugMediator::NAME);
    EXPECT_EQ(DebugMediator::mediator(), nullptr);
}

TEST_F(DebugMediatorTest, APanelDroppedWithoutRemovalIsNoLongerWrittenTo) {
    auto panel = std::make_unique<DebugMediator>();
    // Calling onRegister() directly leaves the unique_ptr as the sole owner, so reset() destroys a
    // panel that was never unregistered. mediator() must then be null, or the next line would go
    // to freed memory.
    panel->onRegister();
    EXPECT_EQ(DebugMediator::mediator(), panel.get());
    panel.reset();
    EXPECT_EQ(DebugMediator::mediator(), nullptr);
    DebugMediator::info("after");  // must not reach the dropped panel's text
    DebugMediator::error("still traced");
    ASSERT_EQ(trace.size(), 1u);
}

TEST_F(DebugMediatorTest, CredentialsAreRedacted) {
    DebugMediator::addSecret("EAAGm0PX4ZCpsBA");
    // The first value is hidden by its Secret wrapper, the last because it was registered with
    // addSecret(). The later lines use neither, so their values have to be recognised from the
    // text around them.
    DebugMediator::error("login", DebugMediator::Secret{"s3cr3t-token"}, "with", "EAAGm0PX4ZCpsBA");
    DebugMediator::error("url", "https://h/x?access_token=abc123&user=7");
    DebugMediator::error(R"({"receipt":"MIIT9gYJ","productId":"d1","apiKey": "k-99"})");
    DebugMediator::error("headers", "Authorization: Bearer zzTopSecretzz;", "ms=5");
    ASSERT_EQ(trace.size(), 4u);
    for (const std::string& l : trace) {
        for (const char* secret :
             {"s3cr3t-token", "EAAGm0PX4ZCpsBA", "abc123", "MIIT9gYJ", "k-99", "zzTopSecretzz"})
            EXPECT_EQ(l.find(secret), std::string::npos) << l;
    }
    // Redaction must stop where the value stops: at the & in the URL, at the closing quote in the
    // JSON and before the next argument after the header.
    EXPECT_NE(trace[1].find("user=7"), std::string::npos);
    EXPECT_NE(trace[2].find("\"productId\":\"d1\""), std::string::npos);
    EXPECT_NE(trace[3].find("ms=5"), std::string::npos);
    EXPECT_EQ(DebugMediator::debugTxt().find("abc123"), std::string::npos);
}

TEST_F(DebugMediatorTest, KeptTextIsBoundedAndKeepsTheNewestLines) {
    const std::string big(1000, 'x');
    // The loop number tags each line, so "ERROR :0 " can match the first line alone; 10 or 100
    // start with another digit.
    for (int i = 0; i < 400; ++i) DebugMediator::error(i, big);
    EXPECT_LE(DebugMediator::debugTxt().size(), DebugMediator::kMaxDebugTxt);
    EXPECT_NE(DebugMediator::debugTxt().find("ERROR :399 "), std::string::npos);
    EXPECT_EQ(DebugMediator::debugTxt().find("ERROR :0 "), std::string::npos);
    EXPECT_EQ(trace.size(), 400u);  // error lines still all reach the trace
}
