/*
 * Starts the game in-process in its different editions and checks what startup settles: the screen
 * class, the version text, the stored device id, the back key and the startup report. Each test
 * builds an AppRun, sets its options before start(), which passes them to the app, and then runs
 * to the first interactive frame before reading anything. Most values come from static calls that
 * reflect the running app, so one run ends before the next begins.
 */
#include <gtest/gtest.h>

#include "AppTestEnv.h"
#include "billiard/configs/CC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/SOProxy.h"
#include "billiard/view/MainMediator.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/sdl/KeyCodes.h"

using namespace billiard;
using orvanta::Edition;

namespace {

TEST(Editions, EachSizeIsClassifiedAtDpi160) {
    // The screen type follows the ratio of the long side to the short one: 1024/768 is 4:3,
    // 1280/800 is 16:10, and the upright 540 by 960 phone gives 960/540, which is 16:9.
    const struct {
        Edition edition;
        int w, h;
        const char* postfix;
        const char* screenType;
        bool globePad, screenPad;
        int deviceType;
    } cases[] = {
        {Edition::Pad, 1024, 768, "Pad1024", "pad_4_3", true, true, 21},
        {Edition::Pad, 1280, 800, "Pad1280", "pad_16_10", true, true, 21},
        {Edition::Phone, 540, 960, "Phone540", "phone_16_9", false, false, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Each case has its own data folder, so nothing stored by one size reaches the next.
        AppRun run(std::string("edition-") + c.postfix);
        run.options.edition = c.edition;
        run.options.width = c.w;
        run.options.height = c.h;
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(run.app->runUntilInteractive());
        // A missing postfix becomes an empty text, which matches no row and fails the check
        // instead of throwing.
        EXPECT_EQ(common::GlobeConfigUtils::classPostfix().value_or(""), c.postfix);
        EXPECT_EQ(common::ScreenUtils::screenType(), c.screenType);
        EXPECT_EQ(common::GlobeConfigUtils::isPad(), c.globePad);
        EXPECT_EQ(common::ScreenUtils::isPad(), c.screenPad);
        EXPECT_EQ(CC::clientDeviceType(), c.deviceType);
        EXPECT_TRUE(CC::IS_ANDROID_VER());
        // The report has to agree with the static calls above, since both describe the same start.
        auto report = run.app->report();
        EXPECT_EQ(report["screenType"], c.screenType);
        EXPECT_EQ(report["globePad"], c.globePad);
        EXPECT_EQ(report["window"]["w"], c.w);
        EXPECT_EQ(report["window"]["h"], c.h);
        if (c.edition == Edition::Phone) {
            EXPECT_EQ(CC::clientFullVerStr(), "1.24.1_1.22.3_160324.150411:en.150411_1");
        }
    }
}

TEST(Editions, ThePcEditionIsA43PadInTheWindowsMiddle) {
    AppRun run("edition-pc");
    ASSERT_TRUE(run.start()) << run.why;
    ASSERT_TRUE(run.app->runUntilInteractive());
    EXPECT_TRUE(CC::IS_PC_VER());
    EXPECT_EQ(common::ScreenUtils::screenType(), "pad_4_3");
    // The 4:3 area takes the full height of the 1280 by 720 window: 720 * 4 / 3 = 960 wide. The
    // rest is split evenly, (1280 - 960) / 2 = 160, which is the view's x below.
    EXPECT_DOUBLE_EQ(common::ScreenUtils::realScreenWidth(), 960);
    ASSERT_TRUE(MainMediator::mediator());
    EXPECT_FLOAT_EQ(MainMediator::mediator()->view()->x(), 160) << "the views lie in the centred 4:3 area";
    EXPECT_EQ(CC::clientFullVerStr(), "1.24.1_.0.3_160324.150411:en.160423_1");
}

TEST(DeviceIdentity, ASimulatorIsNamedByItsDeviceTypeAndAStoredIdIsKept) {
    AppRun run("identity");
    run.options.edition = Edition::Phone;
    ASSERT_TRUE(run.start()) << run.why;  // no machine id file: the identity service says "simulator"
    ASSERT_TRUE(run.app->runUntilInteractive());
    // The id is the device type, 22 for the phone as in the size table, joined by an underscore to
    // the service's answer.
    EXPECT_EQ(ConfigProxy::proxy()->uuid(), "22_simulator");
    run.stop();

    // Passing false keeps the data folder, so this run finds the id that the first one stored. A
    // fresh folder would make it ask the service again.
    AppRun again("identity", false);
    again.options.edition = Edition::Phone;
    // Written before start(), so a machine id is available from the beginning of this run and only
    // the stored id can explain the unchanged result.
    std::ofstream(again.options.machineIdFile) << "4f2c1d0e9b8a77665544332211ffeedd\n";
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(again.app->runUntilInteractive());
    EXPECT_EQ(ConfigProxy::proxy()->uuid(), "22_simulator")
        << "the stored id stays; the service is not asked";
    // A stored id that is not a short text is replaced at the next start.
    SOProxy::proxy()->setConfigToSO(SOProxy::UUID, std::string(500, 'x'));
    // The overlong id is stored while the app is alive, and the app ends here before another one
    // opens the same folder.
    again.stop();
    AppRun third("identity", false);
    third.options.edition = Edition::Phone;
    third.options.machineIdFile = again.options.machineIdFile;
    ASSERT_TRUE(third.start());
    ASSERT_TRUE(third.app->runUntilInteractive());
    const std::string id = ConfigProxy::proxy()->uuid();
    // A length of 36 rules out both the 500-character text and the 12 characters of
    // "22_simulator", so a new id was made.
    EXPECT_EQ(id.size(), 36u) << id;
    // Searching for the first eight characters also catches an id that embeds only the beginning
    // of the machine id.
    EXPECT_EQ(id.find("4f2c1d0e"), std::string::npos) << "the machine id itself never shows";
}

// Esc closes the PC edition. On the mobile editions it is the back key: in the match the scene
// takes it and asks whether to give up, the open question takes the next one and closes; a back
// key that nobody takes (the lobby has no use for it) closes the program.
TEST(Editions, EscapeIsTheMobileBackKeyAndNobodyTakingItClosesTheProgram) {
    for (Edition e : {Edition::Pc, Edition::Pad, Edition::Phone}) {
        SCOPED_TRACE(orvanta::editionInfo(e).name);
        AppRun run(std::string("back-") + orvanta::editionInfo(e).name);
        run.options.edition = e;
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(run.app->runUntilInteractive());
        ASSERT_TRUE(enterLocalRoom(run));
        ASSERT_EQ(billiard::MainMediator::currScene(), billiard::MainMediator::GAMEMAIN_NORMAL);
        // An ordinary key comes first, to show that it is Escape that closes the program and not
        // just any key.
        run.app->keyDown('A');
        EXPECT_FALSE(run.app->quitting());
        // The PC edition skips this block and gets its single Escape while still in the match. The
        // others get there with their third, in the lobby.
        if (e != Edition::Pc) {
            auto* main = billiard::MainMediator::mediator();
            // No dialog may be left from entering the room, or the first Escape would go to that
            // one and not to the match. No frames run between the keys, so each takes effect
            // within its keyDown call.
            EXPECT_FALSE(main->isShowDialog()) << main->openDialogNames();
            run.app->keyDown(platform::KeyCodes::ESCAPE);
            EXPECT_FALSE(run.app->quitting()) << "the match asks";
            EXPECT_TRUE(main->isDialogOpen("SystemInfoDialogMedaitor")) << main->openDialogNames();
            run.app->keyDown(platform::KeyCodes::ESCAPE);
            EXPECT_FALSE(run.app->quitting()) << "the question closes";
            EXPECT_FALSE(main->isShowDialog());
            // The lobby takes no back key.
            billiard::VarevedGameFacade::getInstance().sendNotification(
                billiard::VarevedGameFacade::CHANGE_SCENE, std::string(billiard::MainMediator::LOBBY));
        }
        run.app->keyDown(platform::KeyCodes::ESCAPE);
        EXPECT_TRUE(run.app->quitting());
    }
}

TEST(StartupReport, NamesEveryFieldTheFirstInteractiveFrameKnows) {
    AppRun run("report");
    // A system locale name is given on purpose: it has to come out as "zh-CN", which also forms
    // the name of the language file looked up in configSources.
    run.options.systemLanguage = "zh_CN.UTF-8";
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.app->runUntilInteractive());
    auto r = run.app->report();
    std::vector<std::string> keys;
    for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
    // The comparison includes the order, which is not alphabetical, so the report has to keep its
    // fields as they were inserted. Adding, removing or moving a field means changing this list
    // too.
    EXPECT_EQ(keys, (std::vector<std::string>{"edition", "window", "screenType", "globePad", "screenPad",
                                              "lang", "clientVersion", "firstStart", "configSources",
                                              "percents", "proxies", "commands", "firstScene", "readyMs",
                                              "firstSceneMs", "interactiveMs", "errors"}));
    EXPECT_EQ(r["edition"], "pc");
    EXPECT_EQ(r["lang"], "zh-CN");
    EXPECT_EQ(r["configSources"]["lang_zh-CN.xml"], "package");
    EXPECT_EQ(r["firstScene"], "LOBBY");
    // An exact count, so registering one more proxy or one fewer at startup fails here until the
    // number is updated.
    EXPECT_EQ(r["proxies"].size(), 26u);
    EXPECT_EQ(r["commands"][0]["notification"], "ball_moved_finish");
    const int64_t ready = r["readyMs"], scene = r["firstSceneMs"], interactive = r["interactiveMs"];
    EXPECT_LT(ready, scene);
    // A lower bound, because the screen can only go on a frame at or after the delay: a first
    // scene at 1200 ms allows 1700 ms or anything later.
    EXPECT_GE(interactive, scene + 500) << "the loading screen goes 500 ms after the first scene";
}

}  // namespace
