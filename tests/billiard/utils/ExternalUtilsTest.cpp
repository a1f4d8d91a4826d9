#include <gtest/gtest.h>

#include <stdexcept>

#include "billiard/utils/ExternalUtils.h"
#include "platform/sdk/RecordingHostPage.h"

using billiard::ExternalUtils;

namespace {

struct PageGuard {
    explicit PageGuard(platform::HostPage* p) { ExternalUtils::setHostPage(p); }
    ~PageGuard() { ExternalUtils::setHostPage(nullptr); }
};

TEST(ExternalUtils, FallBackCallsReachThePageWithoutArguments) {
    platform::RecordingHostPage page;
    PageGuard guard(&page);
    ExternalUtils::backToV1CauseError();
    ExternalUtils::backToV1CauseSoftware();
    EXPECT_EQ(page.functionNames(),
              (std::vector<std::string>{"backToV1CauseError", "backToV1CauseSoftware"}));
    for (const auto& c : page.calls()) EXPECT_EQ(c.args, nlohmann::json::array()) << c.function;
}

TEST(ExternalUtils, WithoutAPageNothingHappens) {
    PageGuard guard(nullptr);
    EXPECT_EQ(ExternalUtils::hostPage(), nullptr);
    ExternalUtils::backToV1CauseError();
    ExternalUtils::backToV1CauseSoftware();
}

TEST(ExternalUtils, AFailingPageIsLoggedNotThrown) {
    struct Broken final : platform::HostPage {
        nlohmann::json call(const std::string&, const nlohmann::json&) override {
            throw std::runtime_error("page gone");
        }
        void addCallback(const std::string&, Callback) override {}
    } page;
    PageGuard guard(&page);
    EXPECT_NO_THROW(ExternalUtils::backToV1CauseError());
}

}  // namespace
