/*
 * Runs the mobile and desktop entry objects through start-up on virtual time and checks what they
 * leave behind: version flags, screen class, orientation, banner notifications, back-key handling,
 * error reports and the facade's stage. The tests build a fresh environment, create an entry
 * object with a chosen window size, advance past its start delay and then inspect shared state or
 * a log. Logs that must hear start-up itself are registered before time moves. The environment
 * resets the global state between cases, so they do not depend on each other's order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "EntryEnv.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "billiard/controller/init/MobileAndroid.h"
#include "billiard/controller/init/PcMain.h"
#include "billiard/view/dialog/BackKeyEvent.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Stage.h"

using namespace billiard;
using platform::StageOrientation;
using F = VarevedGameFacade;

namespace {

// The version flags are checked before time moves, the screen class only after the delay. 1024 by
// 768 is exactly 4:3, hence the pad type.
TEST(MobileAndroid, SetsTheAndroidFlagsAtOnceAndClassifiesAfterItsDelay) {
    const struct {
        bool device;
        int64_t delay;
    } cases[] = {{true, MobileAndroid::DEVICE_DELAY_MS}, {false, MobileAndroid::DESKTOP_DELAY_MS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device ? "device" : "desktop");
        EntryEnv env;
        auto entry = std::make_shared<MobileAndroid>(env.ctx, env.platform(1024, 768, c.device));
        EXPECT_EQ(SC::CLIENT_OS_VERSION().value_or(""), "1");
        EXPECT_TRUE(CC::IS_ANDROID_VER());
        EXPECT_FALSE(CC::IS_PC_VER());
        // Moves the clock directly and runs single frames to pin the boundary to one millisecond:
        // with the device's 100 ms, nothing has started at 99 and it has at 100.
        env.clock->advance(c.delay - 1);
        env.loop.runFrame();
        EXPECT_FALSE(entry->started());
        env.clock->advance(1);
        env.loop.runFrame();
        EXPECT_TRUE(entry->started());
        EXPECT_EQ(common::ScreenUtils::screenType(), "pad_4_3");
        EXPECT_TRUE(common::GlobeConfigUtils::isPad());
        EXPECT_EQ(env.orientation.hasChangingHandler(), c.device)
            << "the desktop has no orientation handling";
    }
}

// A refused turn returns false and leaves the stage alone. An accepted one first puts the stage on
// the right, and only the later check brings it in line with the device.
TEST(MobileAndroid, PadsTurnOnlyToEitherSideAndTheStageFollowsTheDevice) {
    EntryEnv env;
    auto entry = std::make_shared<MobileAndroid>(env.ctx, env.platform(1024, 768, true));
    env.advance(MobileAndroid::DEVICE_DELAY_MS);
    ASSERT_TRUE(env.orientation.hasChangingHandler());
    EXPECT_TRUE(env.orientation.landscape);
    EXPECT_TRUE(env.orientation.autoOrients);
    EXPECT_EQ(env.orientation.stage, StageOrientation::RotatedRight) << "the first fix, from the default";

    EXPECT_FALSE(env.orientation.announceTurn(StageOrientation::Default));
    EXPECT_FALSE(env.orientation.announceTurn(StageOrientation::UpsideDown));
    EXPECT_EQ(env.orientation.stage, StageOrientation::RotatedRight);

    // Set before the turn is announced, because the later check compares the stage with this
    // value.
    env.orientation.device = StageOrientation::RotatedLeft;
    EXPECT_TRUE(env.orientation.announceTurn(StageOrientation::RotatedLeft));
    EXPECT_EQ(env.orientation.stage, StageOrientation::RotatedRight) << "left becomes right at once";
    env.advance(MobileAndroid::ORIENTATION_CHECK_MS);
    EXPECT_EQ(env.orientation.stage, StageOrientation::RotatedLeft) << "the check follows the device";
}

// Every fix used to start one more repeating check that was never stopped.
TEST(MobileAndroid, ManyOrientationFixesKeepOneCheck) {
    EntryEnv env;
    auto entry = std::make_shared<MobileAndroid>(env.ctx, env.platform(1024, 768, true));
    env.advance(MobileAndroid::DEVICE_DELAY_MS);
    for (int i = 0; i < 5; ++i) entry->orientationFix(StageOrientation::RotatedLeft);
    EXPECT_TRUE(entry->orientationCheckRunning());
    // Drops the writes made by the fixes themselves, so that only those of the repeating check are
    // counted.
    env.orientation.stageSets.clear();
    env.orientation.device = StageOrientation::RotatedRight;
    env.advance(MobileAndroid::ORIENTATION_CHECK_MS);
    EXPECT_EQ(env.orientation.stageSets.size(), 1u) << "one check, one correction";
    env.orientation.stageSets.clear();
    // Three more periods pass with the device unchanged, which shows that the check writes only
    // when there is something to correct.
    env.advance(3 * MobileAndroid::ORIENTATION_CHECK_MS);
    EXPECT_TRUE(env.orientation.stageSets.empty()) << "the device did not move again";
}

TEST(MobileAndroid, EachFixHidesTheBannerAndAFixWithinTheDelayPostponesItsReturn) {
    EntryEnv env;
    auto log =
        std::make_shared<NoteLog>(std::vector<std::string>{F::HIDE_BANNER_AD, F::SHOW_BANNER_AD}, *env.clock);
    // Registered before the entry object starts, or the first hide would be missed.
    F::getInstance().registerMediator(log);
    auto entry = std::make_shared<MobileAndroid>(env.ctx, env.platform(1024, 768, true));
    env.advance(MobileAndroid::DEVICE_DELAY_MS);  // the first fix at 100 ms
    const int64_t first = env.clock->nowMs();
    env.advance(1000);
    entry->orientationFix(StageOrientation::RotatedRight);
    const int64_t second = env.clock->nowMs();
    // Long enough for the postponed show and the hide 100 ms after it. The two hides in front come
    // from the two fixes; a single show proves that the second fix replaced the first one's
    // pending return instead of adding another.
    env.advance(2000);
    // The loading screen, still up, hides the banner again 100 ms after it shows.
    std::vector<std::string> want = {F::HIDE_BANNER_AD, F::HIDE_BANNER_AD, F::SHOW_BANNER_AD,
                                     F::HIDE_BANNER_AD};
    EXPECT_EQ(log->names(), want);
    ASSERT_EQ(log->heard.size(), 4u);
    EXPECT_NEAR(static_cast<double>(log->heard[3].ms - log->heard[2].ms), 100, 16);
    EXPECT_EQ(log->heard[0].ms, first);
    EXPECT_EQ(log->heard[1].ms, second);
    EXPECT_GE(log->heard[2].ms, second + MobileAndroid::BANNER_SHOW_DELAY_MS);
    // The show can only happen on a frame, so it may come up to one 16 ms step after the delay has
    // run out; 20 leaves room for that.
    EXPECT_LT(log->heard[2].ms, second + MobileAndroid::BANNER_SHOW_DELAY_MS + 20);
}

// The orientation object is supplied here, so the untouched flags come from the phone
// classification and not from a missing device.
TEST(MobileAndroid, PhonesStayUprightWithNoOrientationHandler) {
    EntryEnv env;
    auto entry = std::make_shared<MobileAndroid>(env.ctx, env.platform(540, 960, true));
    env.advance(MobileAndroid::DEVICE_DELAY_MS);
    EXPECT_FALSE(common::GlobeConfigUtils::isPad());
    EXPECT_FALSE(env.orientation.hasChangingHandler());
    EXPECT_FALSE(env.orientation.autoOrients);
    EXPECT_FALSE(env.orientation.landscape);
    EXPECT_FALSE(entry->orientationCheckRunning());
}

TEST(AppEntry, TheBackKeyIsOfferedAndLeavesWhenNobodyTakesIt) {
    EntryEnv env;
    auto entry = std::make_shared<MobileAndroid>(env.ctx, env.platform(540, 960, false));
    EXPECT_FALSE(entry->onKeyDown(AppEntry::BACK_KEY)) << "keys before start-up are not listened to";
    EXPECT_EQ(env.left, 0);
    env.advance(MobileAndroid::DESKTOP_DELAY_MS);
    auto log = std::make_shared<NoteLog>(std::vector<std::string>{F::KEY_DOWN_ANDROID_BACK}, *env.clock);
    F::getInstance().registerMediator(log);
    EXPECT_FALSE(entry->onKeyDown(27));
    EXPECT_TRUE(log->heard.empty()) << "other keys send nothing";
    EXPECT_FALSE(entry->onKeyDown(AppEntry::BACK_KEY));
    EXPECT_EQ(log->names(), std::vector<std::string>{F::KEY_DOWN_ANDROID_BACK});
    EXPECT_EQ(env.left, 1) << "nobody took it: the platform's default leaves";
    // The event travels as a shared pointer in the note's body, so preventing the default here is
    // visible to the sender once the notification returns. The key then counts as handled and the
    // leave counter stays at 1.
    log->onNote = [](const platform::mvc::Notification& n) {
        if (auto* ev = n.bodyAs<BackKeyEventPtr>()) (*ev)->preventDefault();
    };
    EXPECT_TRUE(entry->onKeyDown(AppEntry::BACK_KEY));
    EXPECT_EQ(env.left, 1) << "a dialog or scene that takes it keeps the program";
}

// Twelve errors are raised: one before the client exists and eleven from loop timers, numbered 2
// to 12. With a limit of 11, the early one and numbers 2 to 11 are posted and number 12 is
// dropped.
TEST(AppEntry, ElevenUncaughtErrorsAreReportedMaskedAndLaterOnesAreNot) {
    EntryEnv env;
    auto transport = std::make_shared<ScriptedRemotingTransport>();
    auto entry = std::make_shared<MobileAndroid>(env.ctx, env.platform(540, 960, false));
    // Errors before the remote-call client exists are kept for it.
    entry->onUncaughtError(std::make_exception_ptr(std::runtime_error("early token=abcdef123456")));
    env.advance(1000);
    EXPECT_EQ(transport->count(), 0u);
    EXPECT_EQ(entry->keptErrors(), 1u);
    RemotingClient::destroy();
    RemotingClient::create("http://lobby.invalid/a", "https://lobby.invalid/a", transport, env.loop.timers());
    env.advance(600);
    EXPECT_EQ(entry->postedErrors(), 1);
    // Errors escaping a callback of the loop go the same way.
    for (int i = 2; i <= 12; ++i)
        env.loop.timers().setTimeout(0, [i] { throw std::runtime_error("error " + std::to_string(i)); });
    // One frame has to run all eleven timers, so an exception from one callback must not keep the
    // others from running.
    env.loop.runFrame();
    EXPECT_EQ(entry->postedErrors(), AppEntry::MAX_ERROR_REPORTS);
    env.advance(100);
    std::vector<std::string> texts;
    // The count is read again on each pass because answering a call can let the client send its
    // next one.
    for (size_t i = 0; i < transport->count(); ++i) {
        const auto& call = transport->call(i);
        if (call.method != "postErr") continue;
        ASSERT_EQ(call.params.size(), 7u);
        EXPECT_EQ(call.destination, "loginRemoting");
        texts.push_back(call.params[0].asString());
        if (transport->pendingIndex() >= 0) transport->answerPending(RemoteValue(1));
    }
    // The client sends one call at a time: answer them all, then look again.
    for (int guard = 0; guard < 20 && transport->pendingIndex() >= 0; ++guard) {
        // The guard ends the loop after 20 rounds, so a client that keeps sending fails the count
        // below instead of hanging the test.
        transport->answerPending(RemoteValue(1));
        env.loop.runFrame();
    }
    // The first pass may have ended before the queue was empty, so the texts are gathered again
    // from the full list of calls.
    texts.clear();
    for (size_t i = 0; i < transport->count(); ++i)
        if (transport->call(i).method == "postErr") texts.push_back(transport->call(i).params[0].asString());
    ASSERT_EQ(texts.size(), 11u) << "the 11th is posted, the 12th not";
    // The secret value must be gone while its key stays, so a report still shows what was masked.
    EXPECT_EQ(texts.front().find("abcdef123456"), std::string::npos) << texts.front();
    EXPECT_NE(texts.front().find("token="), std::string::npos);
    EXPECT_EQ(texts.back(), "error 11");
}

// The area is as wide as 4:3 allows for the height, but no wider than the window, and is centred.
// For 1280 by 720 that is 720 * 4 / 3 = 960, leaving (1280 - 960) / 2 = 160 on the left. For 800
// by 900 it would be 1200, so the width stays 800 and the offset 0.
TEST(PcMain, ClassifiesTheWindowsCentred43AreaAsAPad) {
    const struct {
        double w, h, x, areaW;
    } cases[] = {{1280, 720, 160, 960}, {1920, 1080, 240, 1440}, {1024, 768, 0, 1024}, {800, 900, 0, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.w)) + "x" + std::to_string(static_cast<int>(c.h)));
        EntryEnv env;
        auto entry = std::make_shared<PcMain>(env.ctx, env.platform(c.w, c.h, false));
        EXPECT_TRUE(CC::IS_PC_VER());
        env.advance(PcMain::INIT_DELAY_MS);
        EXPECT_EQ(common::ScreenUtils::screenType(), "pad_4_3");
        EXPECT_DOUBLE_EQ(common::ScreenUtils::realScreenWidth(), c.areaW);
        EXPECT_FLOAT_EQ(entry->x(), static_cast<float>(c.x));
        EXPECT_DOUBLE_EQ(CC::STAGE_WIDTH(), c.areaW);
    }
}

}  // namespace

namespace {

TEST(AppEntry, TheFacadesStageIsEmptyWhileStartUpRunsAndTheNativeStageAfter) {
    EntryEnv env;
    platform::Stage native(540, 960);
    auto entry = std::make_shared<MobileAndroid>(env.ctx, env.platform(540, 960, false));
    // Puts the entry object on a real stage, which is the one the facade must hand out afterwards.
    native.addChild(entry);
    auto log = std::make_shared<NoteLog>(std::vector<std::string>{F::STARTUP}, *env.clock);
    bool heard = false, emptyInside = false;
    log->onNote = [&](const platform::mvc::Notification&) {
        heard = true;
        // Sampled inside the notification, since the stage is already filled in by the time the
        // advance returns.
        emptyInside = !F::getInstance().stage().has_value();
    };
    F::getInstance().registerMediator(log);
    env.advance(MobileAndroid::DESKTOP_DELAY_MS);
    // Checked first, because without a notification the next flag would be false for the wrong
    // reason.
    ASSERT_TRUE(heard);
    EXPECT_TRUE(emptyInside);
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing, so the assertion below can report it.
    auto* s = std::any_cast<platform::Stage*>(&F::getInstance().stage());
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, &native);
}

}  // namespace
