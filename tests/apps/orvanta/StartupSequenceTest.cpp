/*
 * Drives whole start-ups of the game and checks their course through the StartupTrace:
 * percentages, file sources, registered commands, notes and the failing step. The good runs go on
 * to the lobby or a saved local game, and a second AppRun of the same name shows what the first
 * left in the data folder. The failing runs work on a PackageCopy that is damaged before the
 * start, or on a replaced gpu stage, and must stay on the loading screen. Proxies, scene and
 * storage folder are reached through static calls, so the runs in a test follow one another and
 * the order of start, stop and restart matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AppTestEnv.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/controller/init/InitAssetsCommand.h"
#include "billiard/controller/init/InitCommandCommand.h"
#include "billiard/controller/init/InitModelCommand.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/data/server/NextRoundVo.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/view/MainMediator.h"
#include "common/utils/FileUtils.h"
#include "common/sound/SoundUtils.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// The loading screen's course on a start that reaches the log-in: 3, 6, 9 for the files, the
// library's share up to 66, the atlases' up to 71, 90 at ready, 96 for the failed log-in call;
// each shown value above the one before.
void expectLoadingCourse(const std::vector<uint32_t>& shown) {
    // Three file values and the final two are the least a full course has; the indexing below
    // relies on that.
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(std::vector<uint32_t>(shown.begin(), shown.begin() + 3), (std::vector<uint32_t>{3, 6, 9}));
    EXPECT_EQ(shown[shown.size() - 2], 90u);
    EXPECT_EQ(shown.back(), 96u);
    // The values between the first three and the last two. With eight values these are indexes 3,
    // 4 and 5, while 6 and 7 hold 90 and 96.
    for (size_t i = 3; i + 2 < shown.size(); ++i) EXPECT_LE(shown[i], 71u) << "at " << i;
    // Sorted and without equal neighbours together mean strictly rising.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "never the same value twice";
}

// Gives the first note of that name, or null. The pointer leads into the trace, so it must not be
// used once the run is gone.
const StartupTrace::Note* findNote(const StartupTrace& t, const std::string& name) {
    for (const auto& n : t.notes())
        if (n.name == name) return &n;
    return nullptr;
}

TEST(Startup, FirstStartStoresTheCopiesAndTheSecondStartReadsThem) {
    AppRun run("first-second");
    ASSERT_TRUE(run.start()) << run.why;
    // False for a failed start and for one that ran out of time alike, so the message tells the
    // two apart.
    ASSERT_TRUE(run.app->runUntilInteractive())
        << (run.app->failed() ? *run.app->trace().failure() : "timed out");
    const StartupTrace& t = run.app->trace();
    expectLoadingCourse(t.shownPercents());
    for (const char* file : {"config.xml", "lang_en.xml", "mobile_config.xml"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::exists(run.stored(file)));
        // Read back through FileUtils, so the text is compared and not the form it has on disk.
        auto stored = common::FileUtils::readTextFile(std::string("config_1.24.1/xml/") + file);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, readAll(builtPackage() / "config_1.24.1" / "xml" / file));
    }
    EXPECT_EQ(t.configSources(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"config.xml", "package"}, {"lang_en.xml", "package"}, {"mobile_config.xml", "package"}}));
    EXPECT_EQ(t.proxies(), InitModelCommand::proxyOrder());
    const auto& pairs = InitCommandCommand::pairs();
    // The 56 pairs come first, then APP_READY at index 56, then the rest from 57 on. A pair added
    // to the list moves all of these, so the numbers here have to move with it.
    ASSERT_GE(t.commands().size(), pairs.size() + 1);
    const std::vector<std::pair<std::string, std::string>> first56(t.commands().begin(),
                                                                   t.commands().begin() + 56);
    EXPECT_EQ(first56, pairs);
    EXPECT_EQ(t.commands()[56], (std::pair<std::string, std::string>{F::APP_READY, "AppReadyCommand"}));
    std::vector<std::string> ready;
    for (size_t i = 57; i < t.commands().size(); ++i) ready.push_back(t.commands()[i].first);
    EXPECT_EQ(ready, (std::vector<std::string>{F::UPDATE_XML, F::CHECK_LOCAL_GAME_DATA, F::MOBILE_LOGIN,
                                               F::OPEN_APP_BY_OTHER_APP, F::START_ANDROID_SHARE,
                                               F::GET_OFFERWALL_AWARD, F::TRIALPAY_WALL_COLLECT}));
    const auto* login = findNote(t, F::MOBILE_LOGIN);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->detail, "type 3");
    EXPECT_TRUE(findNote(t, F::CHECK_LOCAL_GAME_DATA)) << "the failed first log-in leaves the loading screen";
    EXPECT_EQ(t.firstScene(), "LOBBY");
    EXPECT_TRUE(ConfigProxy::proxy()->isNewApp());
    ASSERT_TRUE(common::SoundUtils::current());
    EXPECT_EQ(common::SoundUtils::current()->size(), 7u) << "the game sounds of the loaded library";
    EXPECT_FALSE(common::SoundUtils::current()->mute());
    // The lobby waits for a room; its first computer room's tile starts a local game.
    run.app->advance(100);
    EXPECT_EQ(MainMediator::currScene(), "LOBBY");
    ASSERT_TRUE(enterLocalRoom(run));
    EXPECT_EQ(MainMediator::currScene(), "GAMEMAIN_NORMAL");
    // The update check goes out 10000 ms after the ready command, whatever the log-in does.
    run.app->advance(10000 - (run.clock->nowMs() - *t.at("ready")) + 32);
    // The advance above covers what is left of the 10000 ms and two more steps of 16 ms: with 3500
    // ms gone since ready it is 6500 + 32 = 6532. The note must then lie within one step of the
    // due time.
    const auto* update = findNote(t, F::UPDATE_XML);
    ASSERT_TRUE(update);
    EXPECT_NEAR(static_cast<double>(update->ms - *t.at("ready")), 10000, 16);

    run.stop();
    // The same name with false keeps the first run's data folder, so its stored copies are found.
    // The first run has to be stopped before this one starts.
    AppRun second("first-second", false);
    ASSERT_TRUE(second.start()) << second.why;
    ASSERT_TRUE(second.app->runUntilInteractive());
    const StartupTrace& t2 = second.app->trace();
    EXPECT_EQ(t2.configSources(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"config.xml", "stored"}, {"lang_en.xml", "stored"}, {"mobile_config.xml", "stored"}}));
    EXPECT_FALSE(ConfigProxy::proxy()->isNewApp());
    expectLoadingCourse(t2.shownPercents());
    // The only error lines are the lobby calls' faults, with no lobby server to answer: the
    // log-in's, the player's trick state's, and the keep-alive's once the computer's turn has
    // started.
    for (const auto& e : t2.errors())
        EXPECT_TRUE(e.find("didLogin1301") != std::string::npos ||
                    e.find("MobileLoginCommand") != std::string::npos ||
                    e.find("SelfCoin") != std::string::npos ||
                    e.find("getMyTrickInfoStr1109") != std::string::npos ||
                    e.find("the trick state failed") != std::string::npos)
            << e;
}

// A local game saved in one run is resumed by the next start instead of the lobby.
TEST(Startup, ASavedLocalGameIsResumedAtTheNextStart) {
    AppRun run("resume");
    ASSERT_TRUE(run.start()) << run.why;
    ASSERT_TRUE(run.app->runUntilInteractive());
    ASSERT_TRUE(enterLocalRoom(run));
    ASSERT_EQ(MainMediator::currScene(), "GAMEMAIN_NORMAL");
    NextRoundVo next;
    next.nextRoundUserId = "0";
    // The ball data goes in before the local game is saved. The check that follows makes sure
    // there is something to resume, so a failure after the restart points at the resuming and not
    // at the saving.
    MatchServices::current().saveBallDatas(next);
    MatchServices::current().saveLocalGame();
    ASSERT_TRUE(MatchServices::current().getLocalGameData());
    run.stop();

    AppRun again("resume", false);
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(again.app->runUntilInteractive());
    EXPECT_EQ(again.app->trace().firstScene(), "GAMEMAIN_NORMAL") << "straight back into the game";
    EXPECT_EQ(MainMediator::currScene(), "GAMEMAIN_NORMAL");
}

// A stored copy that cannot be taken in gives way to the packaged file, which is stored again.
TEST(Startup, AStoredConfigurationThatCannotBeReadIsRewrittenFromThePackage) {
    // The second text is well-formed XML, so a check that it parses would not be enough to refuse
    // it. The third is the packaged file's own first 200 characters, a beginning that looks right.
    const std::pair<const char*, std::string> corrupt[] = {
        {"not XML", "this is <not xml"},
        {"wrong root", "<?xml version=\"1.0\"?><lang version=\"1\"/>"},
        {"truncated", readAll(builtPackage() / "config_1.24.1" / "xml" / "config.xml").substr(0, 200)},
        {"empty", ""}};
    for (const auto& [name, text] : corrupt) {
        SCOPED_TRACE(name);
        AppRun run(std::string("corrupt-") + name);
        // The run's data folder, where the stored copy must lie.
        common::FileUtils::setStorageFolder(run.options.dataDir);
        ASSERT_TRUE(common::FileUtils::saveTextFile("config_1.24.1/xml/config.xml", text));
        // Cleared again, so that the folder in use from here on is the one the start sets itself;
        // the read at the end goes through it too.
        common::FileUtils::setStorageFolder({});
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(run.app->runUntilInteractive());
        EXPECT_EQ(run.app->trace().configSources().front(),
                  (std::pair<std::string, std::string>{"config.xml", "package"}));
        EXPECT_EQ(*common::FileUtils::readTextFile("config_1.24.1/xml/config.xml"),
                  readAll(builtPackage() / "config_1.24.1" / "xml" / "config.xml"));
    }
}

TEST(Startup, InitialLibraryListsOfTwoNoneOrAMissingLibrary) {
    // The list may name two libraries or none. An entry that is missing, points outside the
    // package or is not a library ends the start at the library step, with the failure text in the
    // loaded language because the texts come in earlier.
    const struct {
        const char* name;
        std::string items;
        bool starts;
    } cases[] = {
        {"two", "<item type=\"lib\" src=\"libs/main.lib\"/><item type=\"lib\" src=\"libs/second.lib\"/>",
         true},
        {"none", "", true},
        {"missing", "<item type=\"lib\" src=\"libs/gone.lib\"/>", false},
        {"outside", "<item type=\"lib\" src=\"../../secret.lib\"/>", false},
        {"not a library", "<item type=\"lib\" src=\"config_1.24.1/xml/config.xml\"/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageCopy pkg(std::string("libs-") + c.name);
        pkg.setInitLoadList(c.items);
        // A second library: the same pictures and sounds under a second manifest.
        fs::copy_file(pkg.dir / "libs" / "main.lib", pkg.dir / "libs" / "second.lib");
        AppRun run(std::string("libs-") + c.name);
        run.options.packageDir = pkg.dir;
        ASSERT_TRUE(run.start()) << run.why;
        EXPECT_EQ(run.app->runUntilInteractive(), c.starts);
        // The reported values keep repeats, which the shown ones do not: with two libraries 66 is
        // reported at least twice, though the loading screen never shows a value twice running.
        // Hence the counts are taken here.
        const auto& reported = run.app->trace().reportedPercents();
        if (!c.starts) {
            EXPECT_EQ(run.app->trace().failure(), "library");
            ASSERT_TRUE(run.loading());
            EXPECT_EQ(run.loading()->failureText(), S::loadFailTips());
            EXPECT_FALSE(S::loadFailTips().empty()) << "the texts were in";
            EXPECT_EQ(std::count(reported.begin(), reported.end(), 90u), 0);
            continue;
        }
        EXPECT_EQ(std::count(reported.begin(), reported.end(), 90u), 1);
        if (std::string(c.name) == "two") {
            // Each library reports its own progress up to its end.
            EXPECT_GE(std::count(reported.begin(), reported.end(), 66u), 2);
        }
    }
}

// A gpu stage that never comes up.
class SilentStage final : public GpuStageOwner {
  public:
    // With no root to hand out, the stage never counts as ready.
    std::shared_ptr<Gpu2DMain> gpu2dMainRoot() const override { return nullptr; }
};

TEST(Startup, EachFailureStopsOnTheLoadingScreenWithItsMessage) {
    const std::string en = "Load the game fails, please refresh and try again";
    // The message tells how far the start got. While config.xml or the language file is still to
    // be taken in, only the built-in text is there; from mobile_config.xml on, the text comes from
    // the language file, and the last case shows that it follows the system language.
    const struct {
        const char* name;
        const char* step;
        std::string message;
        // Runs after the package folder is set and before the start, so it can remove files as
        // well as replace start options.
        std::function<void(PackageCopy&, AppRun&)> arrange;
    } cases[] = {
        {"no packaged config", "config config.xml", InitAssetsCommand::BUILT_IN_FAIL_TEXT,
         [](PackageCopy& p, AppRun&) { fs::remove(p.xml("config.xml")); }},
        {"language not XML", "config lang_en.xml", InitAssetsCommand::BUILT_IN_FAIL_TEXT,
         [](PackageCopy& p, AppRun&) { p.write(p.xml("lang_en.xml"), "\x01 not <xml"); }},
        {"mobile config wrong root", "config mobile_config.xml", en,
         [](PackageCopy& p, AppRun&) {
             p.write(p.xml("mobile_config.xml"), "<?xml version=\"1.0\"?><lang/>");
         }},
        {"library missing", "library", en,
         [](PackageCopy& p, AppRun&) { fs::remove(p.dir / "libs" / "main.lib"); }},
        {"gpu stage never ready", "gpu stage", en,
         [](PackageCopy&, AppRun& r) {
             // Nothing is ever reported from here, so the start-up has to give up waiting by
             // itself.
             r.options.gpuStage = [](GpuStageRequest) { return std::make_shared<SilentStage>(); };
         }},
        {"gpu stage failed", "gpu stage", "游戏加载失败，请刷新页面重试",
         [](PackageCopy&, AppRun& r) {
             r.options.systemLanguage = "zh_CN.UTF-8";
             // The failure is reported inside the factory, before the stage is returned, so the
             // start-up has to take one that early.
             r.options.gpuStage = [](GpuStageRequest req) {
                 req.onFailure("no context");
                 return std::make_shared<SilentStage>();
             };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageCopy pkg(std::string("fail-") + c.name);
        AppRun run(std::string("fail-") + c.name);
        run.options.packageDir = pkg.dir;
        c.arrange(pkg, run);
        ASSERT_TRUE(run.start()) << run.why;
        EXPECT_FALSE(run.app->runUntilInteractive(40000));
        // A time-out would also have made runUntilInteractive false; the recorded step proves that
        // the start-up itself failed, and where.
        EXPECT_EQ(run.app->trace().failure(), c.step);
        ASSERT_TRUE(run.loading());
        EXPECT_EQ(run.loading()->failureText(), c.message);
        EXPECT_FALSE(run.app->trace().errors().empty()) << "the step is logged at error level";
        EXPECT_EQ(MainMediator::currScene(), "LOADING");
    }
}

}  // namespace
