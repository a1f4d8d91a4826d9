/*
 * Checks how the mobile mediator turns app lifecycle events and notifications into log-ins,
 * dialogs, shares and purchase starts, and how the connection probe and the clipboard command
 * behave. Time is under the tests' control: the clock moves only when advanced and timers run when
 * asked, so waits can be checked to the millisecond. Outputs land in the fixture's fields or in a
 * recorder, in the order they were sent. A test that needs other services changes a fresh default
 * set and calls makeMobile, which swaps the mediator.
 */
#include <gtest/gtest.h>

#include "../../model/player/PlayerFixture.h"
#include "billiard/configs/S.h"
#include "billiard/controller/other/CopyTextToClipboardCommand.h"
#include "billiard/controller/other/InternetChecker.h"
#include "billiard/controller/other/MobileMediator.h"
#include "billiard/model/game/TopTipsVo.h"
#include "common/utils/MobileUtils.h"
#include "platform/device/Clipboard.h"
#include "platform/device/KeepAwake.h"
#include "platform/device/Reachability.h"

using namespace billiard;
using namespace billiard::testing;
using F = VarevedGameFacade;
using Strings = std::vector<std::string>;

namespace {

void fillTexts() {
    std::vector<std::string> t;
    for (size_t i = 0; i < S::TEXT_COUNT; ++i) t.push_back("t" + std::to_string(i));
    S::initLangCfg(t);
}

struct MobileFixture : PlayerFixture {
    platform::LifecycleEvents lifecycle;
    platform::FakeKeepAwake keepAwake;
    platform::FakeReachabilityService reach;
    std::shared_ptr<MobileMediator> mobile;
    std::shared_ptr<RecorderMediator> notes;
    std::vector<SystemInfoRequest> dialogs;
    std::vector<bool> internet;
    bool isLogin = true;
    int loginType = 0;

    // Neither platform flag is set here; with these defaults the mediator acts as on Android,
    // which the upgrade and share tests rely on.
    MobileMediator::Services services() {
        MobileMediator::Services s;
        s.lifecycle = &lifecycle;
        s.keepAwake = &keepAwake;
        s.timers = &timers;
        s.msClock = [this] { return clock.nowMs(); };
        s.setHasInternet = [this](bool v) { internet.push_back(v); };
        s.showSystemInfo = [this](const SystemInfoRequest& r) { dialogs.push_back(r); };
        s.upgradeTips = [] { return std::string("new version"); };
        s.upgradeAppStoreUrl = [] { return std::string("https://apps.example/orvanta"); };
        s.upgradeGooglePlay = [] { return std::string("https://play.example/orvanta"); };
        s.setIsLogin = [this](bool v) { isLogin = v; };
        s.setMobileLoginType = [this](int v) { loginType = v; };
        s.uuid = [] { return std::string("dev-1"); };
        s.capabilities = [] { return std::string("caps"); };
        s.clientFullVerStr = [] { return std::string("1.24.1"); };
        s.feedNameAndDescription =
            [](const std::any& b) -> std::optional<std::pair<std::string, std::string>> {
            // any_cast by pointer gives null for another type instead of throwing, so a body that
            // is not such a pair becomes nullopt.
            if (auto p = std::any_cast<std::pair<std::string, std::string>>(&b)) return *p;
            return std::nullopt;
        };
        return s;
    }
    void SetUp() override {
        PlayerFixture::SetUp();
        fillTexts();
        // The probe must be set up before a test causes a network check; it shares the timers, so
        // advance drives its time-out.
        InternetChecker::setup(&reach, &timers, [] { return std::string("http://lobby/check.html"); });
        makeMobile(services());
        notes = std::make_shared<RecorderMediator>(
            Strings{F::START_SHOW_OPPO_COUNT_DOWN, F::APP_ACTIVATE, F::MOBILE_LOGIN, F::APP_DEACTIVATE,
                    F::HIDE_BANNER_AD, F::SHOW_BANNER_AD, F::LOGOUT_SUCCESS,
                    F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::LOGIN_SUCCESS, F::START_ANDROID_SHARE,
                    F::COPY_TEXT_TO_CLIPBOARD},
            "LifecycleRecorder");
        facade().registerMediator(notes);
    }
    void makeMobile(MobileMediator::Services s) {
        // The former mediator leaves the facade before the new one registers under the same NAME,
        // so one event is not handled by both.
        if (mobile) facade().removeMediator(MobileMediator::NAME);
        mobile = std::make_shared<MobileMediator>(std::move(s));
        facade().registerMediator(mobile);
    }
    void TearDown() override {
        // InternetChecker was given pointers to reach and timers, which die with the fixture, so
        // it is reset first.
        InternetChecker::reset();
        mobile.reset();
        PlayerFixture::TearDown();
    }
    void advance(int64_t ms) {
        // The clock moves first, then due timers run; a timer due within the step therefore fires
        // at its end.
        clock.advance(ms);
        timers.runDue();
    }
};

}  // namespace

TEST_F(MobileFixture, ActivationAfterLongAbsenceLogsInAgain) {
    struct Case {
        int64_t away;
        Strings expected;
    };
    // The limit is 900000 ms, or 15 minutes, and must be exceeded: 900001 logs in again, exactly
    // 900000 does not.
    const std::vector<Case> cases = {
        {900001, {F::START_SHOW_OPPO_COUNT_DOWN, F::APP_ACTIVATE, F::MOBILE_LOGIN}},
        {900000, {F::START_SHOW_OPPO_COUNT_DOWN, F::APP_ACTIVATE}},
        {1000, {F::START_SHOW_OPPO_COUNT_DOWN, F::APP_ACTIVATE}},
    };
    for (const Case& c : cases) {
        lifecycle.emit(platform::LifecycleEvent::Deactivate);
        EXPECT_TRUE(mobile->isDeActived());
        notes->names.clear();
        // Only the clock moves here, so pending timers do not fire during the absence.
        clock.advance(c.away);
        lifecycle.emit(platform::LifecycleEvent::Activate);
        EXPECT_EQ(notes->names, c.expected) << c.away;
        EXPECT_FALSE(MobileMediator::medaitor()->isDeActived());
    }
}

TEST_F(MobileFixture, ActivationLongAfterReadyWithoutDeactivationLogsIn) {
    // With no deactivation to count from, the time since the mediator started counts: 1200000 ms
    // against the 900000 limit.
    clock.advance(20 * 60 * 1000);
    lifecycle.emit(platform::LifecycleEvent::Activate);
    EXPECT_EQ(notes->count(F::MOBILE_LOGIN), 1u);
    lifecycle.emit(platform::LifecycleEvent::Activate);  // an activation does not move the mark
    EXPECT_EQ(notes->count(F::MOBILE_LOGIN), 2u);
    lifecycle.emit(platform::LifecycleEvent::UserIdle);  // ignored
}

TEST_F(MobileFixture, DeactivationSavesTheDebugTextAfterTelling) {
    Strings order;
    auto s = services();
    s.saveDebugTxt = [&] { order.push_back("saveDebugTxt"); };
    makeMobile(s);
    auto before = notes->names.size();
    lifecycle.emit(platform::LifecycleEvent::Deactivate);
    ASSERT_EQ(notes->names.size(), before + 1);
    EXPECT_EQ(notes->names.back(), F::APP_DEACTIVATE);
    EXPECT_EQ(order, Strings{"saveDebugTxt"});
}

TEST_F(MobileFixture, NetworkChangesAreDebouncedIntoOneProbe) {
    for (int i = 0; i < 3; ++i) {
        lifecycle.emit(platform::LifecycleEvent::NetworkChange);
        advance(4000);
    }
    // 8 s after the first change, 4 s after the third: nothing yet.
    EXPECT_EQ(notes->count(F::HIDE_BANNER_AD), 0u);
    EXPECT_EQ(reach.count(), 0u);
    // The third change has already waited 4000 ms; 5999 more make 9999, and the last one completes
    // the 10000 ms. A new change restarts this wait, so the three lead to one probe.
    advance(5999);
    EXPECT_EQ(reach.count(), 0u);
    advance(1);
    // The banner is hidden and shown again once for the settled change, before the probe has an
    // answer.
    EXPECT_EQ(notes->names, (Strings{F::HIDE_BANNER_AD, F::SHOW_BANNER_AD}));
    ASSERT_EQ(reach.count(), 1u);
    EXPECT_EQ(reach.probe(0).url, "http://lobby/check.html");
    reach.report(0, true);
    EXPECT_EQ(internet, std::vector<bool>{true});
}

TEST_F(MobileFixture, KeepAwakeEndsThirtySecondsAfterTheLastFalse) {
    facade().sendNotification(F::KEEP_DEVICE_WAKE_UP, true);
    EXPECT_TRUE(keepAwake.awake);
    facade().sendNotification(F::KEEP_DEVICE_WAKE_UP, false);
    advance(29999);
    EXPECT_TRUE(keepAwake.awake);
    facade().sendNotification(F::KEEP_DEVICE_WAKE_UP, true);  // within the 30 s: stays awake
    // Twice the delay passes, which shows that the true cancelled the pending release rather than
    // postponing it.
    advance(60000);
    EXPECT_TRUE(keepAwake.awake);
    facade().sendNotification(F::KEEP_DEVICE_WAKE_UP);  // no body counts as false
    advance(29999);
    EXPECT_TRUE(keepAwake.awake);
    advance(1);
    EXPECT_FALSE(keepAwake.awake);
}

TEST_F(MobileFixture, ProbeAnswersOnceAndLater) {
    struct Case {
        int report;  // -1 none, 0 unavailable, 1 available
        bool expected;
    };
    // Without a report the time-out answers false; a report of 1 is the one way to true here.
    for (const Case& c : std::vector<Case>{{-1, false}, {0, false}, {1, true}}) {
        std::vector<bool> got;
        size_t idx = reach.count();
        InternetChecker::checkInternet([&](bool v) { got.push_back(v); });
        EXPECT_TRUE(got.empty());  // never during the call
        if (c.report >= 0) reach.report(idx, c.report == 1);
        advance(5000);
        reach.report(idx, true);  // a late report changes nothing
        EXPECT_EQ(got, std::vector<bool>{c.expected}) << c.report;
        EXPECT_TRUE(reach.probe(idx).stopped);
    }
    EXPECT_EQ(InternetChecker::liveProbes(), 0u);
}

TEST_F(MobileFixture, OverlappingProbesKeepTheirOwnMonitorAndTimer) {
    std::vector<std::string> got;
    InternetChecker::checkInternet([&](bool v) { got.push_back(std::string("a") + (v ? "1" : "0")); }, 5000);
    advance(3000);
    InternetChecker::checkInternet([&](bool v) { got.push_back(std::string("b") + (v ? "1" : "0")); }, 5000);
    // a began at 0 and ends at 5000 ms; b began at 3000 and would end at 8000, so it is still open
    // when its own monitor, index 1, reports.
    advance(2000);  // a times out
    reach.report(1, true);
    EXPECT_EQ(got, (Strings{"a0", "b1"}));
}

TEST_F(MobileFixture, MobileUtilsAsksTheInstalledProbeAndOfflineWithoutOne) {
    std::vector<bool> got;
    size_t idx = reach.count();
    common::MobileUtils::checkInternet([&](bool v) { got.push_back(v); });
    reach.report(idx, true);
    EXPECT_EQ(got, std::vector<bool>{true});
    // The reset also takes the probe away from MobileUtils, which then answers false within the
    // call: no timer is run here.
    InternetChecker::reset();
    common::MobileUtils::checkInternet([&](bool v) { got.push_back(v); });
    EXPECT_EQ(got, (std::vector<bool>{true, false}));
}

TEST_F(MobileFixture, ProbeWithoutAServiceAnswersFalseAtTheTimeOut) {
    InternetChecker::reset();
    // With a null service nothing can report, so the 100 ms timer has to give the answer.
    InternetChecker::setup(nullptr, &timers, nullptr);
    std::vector<bool> got;
    InternetChecker::checkInternet([&](bool v) { got.push_back(v); }, 100);
    advance(100);
    EXPECT_EQ(got, std::vector<bool>{false});
}

TEST_F(MobileFixture, UpgradePrompt) {
    // A body of 1 gives the tipsVerToLow text, 0 the text from upgradeTips.
    facade().sendNotification(F::SHOW_UPGRADE_DIALOG, 1);
    facade().sendNotification(F::SHOW_UPGRADE_DIALOG, 0);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].text, S::tipsVerToLow());
    EXPECT_EQ(dialogs[1].text, "new version");
    EXPECT_EQ(dialogs[1].okLabel, S::btUpgrade());
    EXPECT_EQ(dialogs[1].exitLabel, S::btClose());
    EXPECT_EQ(dialogs[1].okNote, F::OPEN_TO_LOCATION);
    EXPECT_EQ(dialogs[1].okNoteBody, "https://play.example/orvanta");
    auto s = services();
    s.isIos = true;
    s.isAndroid = false;
    makeMobile(s);
    facade().sendNotification(F::SHOW_UPGRADE_DIALOG, 0);
    EXPECT_EQ(dialogs.back().okNoteBody, "https://apps.example/orvanta");
}

TEST_F(MobileFixture, PurchaseStartNeedsATextAndAService) {
    Strings started;
    // The flag is read through the reference at the time of a request, so the same mediator sees
    // it switch from absent to present.
    bool service = false;
    auto s = services();
    s.hasIapService = [&] { return service; };
    s.startIapPurchase = [&](const std::string& id) { started.push_back(id); };
    makeMobile(s);
    facade().sendNotification(F::START_IAP_PURCHASE, std::string("d100"));
    service = true;
    facade().sendNotification(F::START_IAP_PURCHASE, 5);
    facade().sendNotification(F::START_IAP_PURCHASE, std::string("d200"));
    // d100 came without a service and 5 is no text, so d200 alone is started.
    EXPECT_EQ(started, Strings{"d200"});
}

TEST_F(MobileFixture, APurchaseWithNoServiceEndsAtOnce) {
    auto ends =
        std::make_shared<RecorderMediator>(Strings{F::IAP_PURCHASE_FINISH, F::SHOW_TOP_TIPS}, "IapEnds");
    facade().registerMediator(ends);
    auto s = services();
    s.hasIapService = [] { return false; };
    makeMobile(s);
    facade().sendNotification(F::START_IAP_PURCHASE, 5);
    EXPECT_TRUE(ends->names.empty()) << "not a purchase request";
    facade().sendNotification(F::START_IAP_PURCHASE, std::string("d100"));
    // The purchase still gets its finish, so a listener waiting for the end is not left hanging;
    // the tip comes first.
    EXPECT_EQ(ends->names, (Strings{F::SHOW_TOP_TIPS, F::IAP_PURCHASE_FINISH}));
    EXPECT_EQ(std::any_cast<TopTipsVo>(ends->bodies[0]).tipsTxt, S::serverFailTips());
}

TEST_F(MobileFixture, LogOutSendsTheDeviceAndReturnsToTheLobbyAsGuest) {
    player->setSelf(user("100321"));
    // Buddies are set so that the test can see the log-out clear them.
    player->setBuddys({{"100a", {}}});
    notes->names.clear();
    facade().sendNotification(F::MOBILE_LOGOUT);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].wait);
    EXPECT_FALSE(dialogs[0].closable);
    EXPECT_EQ(dialogs[0].text, S::tipslogout());
    EXPECT_FALSE(isLogin);
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ(server->call(0).method, "fbUserLogout");
    EXPECT_EQ(server->call(0).destination, "loginRemoting");
    ASSERT_EQ(server->call(0).params.size(), 3u);
    EXPECT_EQ(remoteValueText(server->call(0).params[0]), "dev-1");
    EXPECT_EQ(remoteValueText(server->call(0).params[1]), "caps");
    EXPECT_EQ(remoteValueText(server->call(0).params[2]), "1.24.1");
    EXPECT_EQ(notes->names, Strings{F::LOGOUT_SUCCESS});  // before the answer

    // The answer is built by hand as a record with a user inside; userinfoVo is the part that
    // decides between success and the failure path.
    auto answer = platform::makeAmfObject("zdv.billards.vo.LoginVo");
    answer->set("userinfoVo", user("2777")->toAmf());
    server->answer(0, RemoteValue(answer));
    // After the answer the lobby return precedes LOGIN_SUCCESS, so the request to close the
    // dialogs goes out before listeners learn of the new user.
    EXPECT_EQ(notes->names,
              (Strings{F::LOGOUT_SUCCESS, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::LOGIN_SUCCESS}));
    EXPECT_TRUE(isLogin);
    EXPECT_EQ(loginType, 3);
    EXPECT_EQ(player->self()->userId, "2777");
    EXPECT_FALSE(player->getBuddys().has_value());
}

TEST_F(MobileFixture, LogOutWithoutAUserRecordOrWithAFaultTakesTheFailurePath) {
    // The three variants are an answer without userinfoVo, a fault, and a null answer passed with
    // -1; none of them may send LOGIN_SUCCESS.
    for (int variant = 0; variant < 3; ++variant) {
        player->setSelf(user("100321"));
        player->setBuddys({{"100a", {}}});
        notes->names.clear();
        facade().sendNotification(F::MOBILE_LOGOUT);
        // The call just made is the last one, as each pass adds to the same server.
        size_t i = server->count() - 1;
        if (variant == 0) server->answer(i, RemoteValue(platform::makeAmfObject("zdv.billards.vo.LoginVo")));
        if (variant == 1) server->fault(i, 502);
        if (variant == 2) server->answer(i, RemoteValue(), -1);
        EXPECT_EQ(notes->names, (Strings{F::LOGOUT_SUCCESS, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY}))
            << variant;
        EXPECT_EQ(player->self()->userId, "2001") << variant;  // the local record again
        EXPECT_FALSE(player->getBuddys().has_value());
        EXPECT_FALSE(isLogin);
    }
}

TEST_F(MobileFixture, ShareFallbackForGuests) {
    // any_cast needs the exact stored type, so both halves are built as std::string; plain
    // literals would give a pair of pointers, which feedNameAndDescription rejects.
    auto feed = std::make_pair(std::string("Win!"), std::string("I won 500 coins"));
    facade().sendNotification(F::FEED_START_SHOW, feed);
    EXPECT_EQ(notes->names, Strings{F::START_ANDROID_SHARE});

    auto s = services();
    s.isAndroid = false;
    s.isIos = true;
    makeMobile(s);
    notes->names.clear();
    // names and bodies are cleared together, otherwise bodies[0] would belong to an earlier
    // notification.
    notes->bodies.clear();
    facade().sendNotification(F::FEED_START_SHOW, feed);
    ASSERT_EQ(notes->names, Strings{F::COPY_TEXT_TO_CLIPBOARD});
    EXPECT_EQ(std::any_cast<std::string>(notes->bodies[0]), "Win! I won 500 coins");

    player->setSelf(user("400999"));  // a social player: the social code posts it
    notes->names.clear();
    facade().sendNotification(F::FEED_START_SHOW, feed);
    EXPECT_TRUE(notes->names.empty());
}

TEST_F(MobileFixture, ClipboardCopyConfirmsOnlyAcceptedTexts) {
    platform::FakeClipboard clip;
    CopyTextToClipboardCommand::setup(&clip, [this](const std::string& t) { tips.push_back(t); });
    facade().registerCommand<CopyTextToClipboardCommand>(F::COPY_TEXT_TO_CLIPBOARD);
    facade().sendNotification(F::COPY_TEXT_TO_CLIPBOARD, 42);
    // A body that is not text is turned away before the clipboard is even cleared.
    EXPECT_EQ(clip.clears, 0);
    facade().sendNotification(F::COPY_TEXT_TO_CLIPBOARD, std::string("v123456"));
    EXPECT_EQ(clip.text(), "v123456");
    EXPECT_EQ(tips, Strings{S::topTipsClipBoardOK()});
    clip.refuse = true;
    facade().sendNotification(F::COPY_TEXT_TO_CLIPBOARD, std::string("again"));
    // The refused copy adds no second confirmation.
    EXPECT_EQ(tips.size(), 1u);
    // clip is local to this test, so the command must let go of its address before the test
    // returns.
    CopyTextToClipboardCommand::setup(nullptr, nullptr);
}
