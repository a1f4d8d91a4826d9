#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../model/player/PlayerFixture.h"
#include "billiard/VarevedGameFacade.h"
#include "platform/core/Timers.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Stage.h"
#include "platform/sdk/RecordingWebView.h"

namespace billiard::testing {

// Puts the web-view panels on a stage of its own, as the main mediator does on the native one.
class NativeStageMediator : public platform::mvc::Mediator {
  public:
    explicit NativeStageMediator(platform::Stage& stage) : Mediator("NativeStage"), _stage(stage) {}
    std::vector<std::string> listNotificationInterests() const override {
        return {VarevedGameFacade::M_SHOW_WEB_VIEW, VarevedGameFacade::M_UNSHOW_WEB_VIEW};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        auto* c = note.bodyAs<platform::DisplayContainerPtr>();
        if (!c || !*c) return;
        if (note.name() == VarevedGameFacade::M_SHOW_WEB_VIEW)
            _stage.addChild(*c);
        else
            _stage.removeChild(c->get());
    }

  private:
    platform::Stage& _stage;
};

// The facade with a recorder of what the social mediators send, the web views they make, a
// virtual clock and the log lines.
struct SocialFixture : ::testing::Test {
    using F = VarevedGameFacade;
    platform::VirtualClock clock{1000};
    platform::TimerService timers{clock};
    platform::RecordingWebViews views;
    platform::Stage stage{540, 960};
    std::shared_ptr<RecorderMediator> notes;
    std::vector<std::string> logs;

    VarevedGameFacade& facade() { return VarevedGameFacade::getInstance(); }
    void SetUp() override {
        facade().clear();
        notes = std::make_shared<RecorderMediator>(
            std::vector<std::string>{F::MOBILE_LOGIN, F::START_FACEBOOK_LOGIN_BY_WEBVIEW,
                                     F::START_FACEBOOK_INVITE_BY_WEBVIEW, F::START_FACEBOOK_LOGOUT_BY_WEBVIEW,
                                     F::FEED_CALL_BACK, F::HIDE_BANNER_AD, F::SHOW_BANNER_AD,
                                     F::M_SHOW_WEB_VIEW, F::M_UNSHOW_WEB_VIEW, F::TRACKER_PAGE,
                                     F::SHOW_TOP_TIPS, F::UPDATE_SELF_INFO, F::FEED_START_SHOW},
            "SocialRecorder");
        facade().registerMediator(std::make_shared<NativeStageMediator>(stage));
    }
    // The recorder goes last, so it hears a notification after the mediator under test.
    void listen() { facade().registerMediator(notes); }
    void TearDown() override { facade().clear(); }
    void step(int64_t ms) {
        clock.advance(ms);
        timers.runDue();
    }
    void send(const std::string& name, std::any body = {}) {
        facade().sendNotification(name, std::move(body));
    }
    // The body of the last notification of that name.
    const std::any& lastBody(const std::string& name) const {
        for (size_t i = notes->names.size(); i-- > 0;)
            if (notes->names[i] == name) return notes->bodies[i];
        throw std::runtime_error("no " + name);
    }
    // No log line holds the secret.
    void expectNotLogged(const std::string& secret) const {
        for (const auto& l : logs) EXPECT_EQ(l.find(secret), std::string::npos) << l;
    }
    std::function<void(const std::string&)> logSink() {
        return [this](const std::string& l) { logs.push_back(l); };
    }
};

}  // namespace billiard::testing
