/*
 * Tests three commands run by facade notifications: one routes a share by account and platform,
 * one hands text or a picture to the share sheet, and one acts on a link that opened the app.
 * Commands are registered through factories that fill an Env with test doubles, so a test sets
 * fields, triggers the command and reads the recorder, the sheet or the scripted server. A link
 * enters through CC, whose notifier passes the change to the facade. The server's answer is then
 * given by hand with answerPending or faultPending.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../../model/player/PlayerFixture.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/controller/lobby/LobbyAnswers.h"
#include "billiard/controller/other/AndroidShareCommand.h"
#include "billiard/controller/other/OpenAppByOtherAppCommand.h"
#include "billiard/controller/other/ShareTxtCommand.h"
#include "billiard/model/AndroidShareVo.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/server/OpenAppParamsVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/game/TopTipsVo.h"
#include "platform/core/MainLoop.h"
#include "platform/gfx/PixelImage.h"
#include "platform/sdk/ShareSheet.h"

using namespace billiard;
using namespace billiard::testing;
using F = VarevedGameFacade;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Each field has its own text, so a test can tell which ones end up in a share; link and wblink
// differ for the same reason.
std::shared_ptr<PostFeedVo> feed() {
    auto f = std::make_shared<PostFeedVo>();
    f->id = "2";
    f->name = "I won";
    f->description = "a great game";
    f->link = "http://127.0.0.1:8080/ad.html";
    f->wblink = "http://127.0.0.1:8080/wb.html";
    return f;
}

struct Commands : PlayerFixture {
    std::shared_ptr<RecorderMediator> notes;
    void SetUp() override {
        PlayerFixture::SetUp();
        // Records just the names listed here. A new outcome has to be added to the list before a
        // test can assert that it was, or was not, sent.
        notes = std::make_shared<RecorderMediator>(
            Strings{F::FEED_START_SHOW, F::START_ANDROID_SHARE, F::START_IOS_SHARE, F::MOBILE_LOGIN,
                    F::SHOW_TOP_TIPS, F::START_GAME_JOIN_VS_FRIEND_ROOM, F::REVIEW_START_WATCH_GAME_REVIEW,
                    F::SHOW_DIALOG, F::UNSHOW_DIALOG},
            "Notes");
        facade().registerMediator(notes);
    }
    void TearDown() override {
        // The launch parameters live in CC, outside the fixture, so a leftover link would
        // otherwise still be there for the next test.
        CC::clearMOBILE_OPEN_PARAMS();
        PlayerFixture::TearDown();
    }
};

TEST_F(Commands, ASharesRoadDependsOnTheAccountAndThePlatform) {
    using P = ShareTxtCommand::Platform;
    // The account decides first: with feedAccount true, Android and the PC both lead to the feed.
    // The platform matters once it is false, and on the PC nothing is left to share with.
    const struct {
        const char* name;
        bool feedAccount;
        P platform;
        const char* note;  // none: nothing shared
    } cases[] = {
        {"Facebook or Weibo on Android", true, P::Android, F::FEED_START_SHOW},
        {"Facebook or Weibo on the PC", true, P::Pc, F::FEED_START_SHOW},
        {"QQ or guest on Android", false, P::Android, F::START_ANDROID_SHARE},
        {"QQ or guest on iOS", false, P::Ios, F::START_IOS_SHARE},
        {"guest on the PC", false, P::Pc, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder serves all rows, so the previous row's names have to go first.
        notes->names.clear();
        // Registered anew for each row. The lambdas refer to c, which is valid because the command
        // runs within the same turn of the loop.
        facade().registerCommand(F::START_SHARE_TXT, [&c] {
            ShareTxtCommand::Env env;
            env.feedAccount = [&c] { return c.feedAccount; };
            env.platform = [&c] { return c.platform; };
            return std::unique_ptr<platform::mvc::Command>(std::make_unique<ShareTxtCommand>(env));
        });
        facade().sendNotification(F::START_SHARE_TXT, feed());
        facade().sendNotification(F::START_SHARE_TXT);  // no body: nothing
        // The whole list is compared, so a name sent for the request without a body would fail the
        // row as well.
        EXPECT_EQ(notes->names, c.note ? Strings{c.note} : Strings{});
    }
}

TEST_F(Commands, TheDefaultAccountTestReadsThePlayer) {
    facade().registerCommand(F::START_SHARE_TXT, [] {
        // feedAccount is left unset, so the command falls back on its own test of the current
        // player. The platform is fixed, which leaves the user id as the only thing that differs
        // between rows.
        ShareTxtCommand::Env env;
        env.platform = [] { return ShareTxtCommand::Platform::Android; };
        return std::unique_ptr<platform::mvc::Command>(std::make_unique<ShareTxtCommand>(env));
    });
    // Ids starting with 1 or 4 lead to the feed, those starting with 5 or 2 to the Android share.
    for (const auto& [id, note] :
         std::vector<std::pair<std::string, const char*>>{{"1000042", F::FEED_START_SHOW},
                                                          {"4000042", F::FEED_START_SHOW},
                                                          {"5000042", F::START_ANDROID_SHARE},
                                                          {"2000042", F::START_ANDROID_SHARE}}) {
        SCOPED_TRACE(id);
        player->setSelf(user(id));
        notes->names.clear();
        // The record is sent by value here and as a shared_ptr in the test above; the command has
        // to accept both forms.
        facade().sendNotification(F::START_SHARE_TXT, *feed());
        EXPECT_EQ(notes->names, Strings{note});
    }
}

// Runs AndroidShareCommand against a sheet that records requests and counts releases. The
// documents path is worked out when the fixture is constructed, which happens inside the running
// test, so current_test_info is already available.
struct ShareSheetCommand : Commands {
    platform::RecordingShareSheet sheet;
    fs::path documents = ownFolder() / "documents";
    // A folder of this test's own: ctest runs the tests of this fixture side by side, and one of
    // them puts a file where another's documents folder would be.
    static fs::path ownFolder() {
        const char* d = std::getenv("ORVANTA_DATA_DIR");
        // An unset and an empty variable are treated alike: both fall back to the temporary
        // folder.
        const fs::path root = d && *d ? fs::path(d) : fs::temp_directory_path();
        return root / ("share-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void SetUp() override {
        Commands::SetUp();
        // Removes the test's whole folder, so documents does not exist at the start and the
        // command has to create it before it can write a picture.
        fs::remove_all(documents.parent_path());
        facade().registerCommand(F::START_ANDROID_SHARE, [this] {
            AndroidShareCommand::Env env;
            env.sheet = &sheet;
            env.documents = [this] { return documents; };
            return std::unique_ptr<platform::mvc::Command>(std::make_unique<AndroidShareCommand>(env));
        });
    }
    void TearDown() override {
        // The error_code form keeps a failed clean-up from throwing out of TearDown before the
        // base class has had its turn.
        std::error_code ec;
        fs::remove_all(documents.parent_path(), ec);
        Commands::TearDown();
    }
    // Makes an opaque picture of one colour. All bytes start at 255, then every fourth one from
    // index 0 is set to red: 64 by 32 gives 8192 bytes, each pixel being (red, 255, 255, 255). A
    // size of 0 by 0 leaves the buffer empty.
    static std::shared_ptr<platform::PixelImage> picture(int w, int h, uint8_t red) {
        auto p = std::make_shared<platform::PixelImage>();
        p->width = w;
        p->height = h;
        p->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        for (size_t i = 0; i < p->rgba.size(); i += 4) p->rgba[i] = red;
        return p;
    }
};

TEST_F(ShareSheetCommand, TextSharesAndTheReleaseAfterEveryRequest) {
    facade().sendNotification(F::START_ANDROID_SHARE, feed());
    facade().sendNotification(F::START_ANDROID_SHARE,
                              AndroidShareVo{"Challenge", "Join my room 123456", nullptr});
    // From here on the requests are refused: an empty title, an empty message, and a body of a
    // type that is no request. Two of five reach the sheet, yet all five are followed by a
    // release.
    facade().sendNotification(F::START_ANDROID_SHARE, AndroidShareVo{"", "no title", nullptr});
    facade().sendNotification(F::START_ANDROID_SHARE, AndroidShareVo{"no message", "", nullptr});
    facade().sendNotification(F::START_ANDROID_SHARE, std::string("not a request"));
    ASSERT_EQ(sheet.requests.size(), 2u);
    EXPECT_EQ(sheet.requests[0].title, "I won");
    // The message is name, description and link joined by single spaces; wblink plays no part in
    // it.
    EXPECT_EQ(sheet.requests[0].message, "I won a great game http://127.0.0.1:8080/ad.html");
    EXPECT_EQ(sheet.requests[0].pictureFile, "");
    EXPECT_EQ(sheet.requests[1].title, "Challenge");
    EXPECT_EQ(sheet.requests[1].message, "Join my room 123456");
    EXPECT_EQ(sheet.releases, 5) << "released after every request, shared or not";
}

TEST_F(ShareSheetCommand, APictureGoesAsOneJpegFileThatTheNextReplaces) {
    facade().sendNotification(F::START_ANDROID_SHARE, AndroidShareVo{"t", "m", picture(64, 32, 10)});
    ASSERT_EQ(sheet.requests.size(), 1u);
    // The name is fixed, so the path is the same for each share and a new picture overwrites the
    // last one.
    const fs::path file = documents / AndroidShareCommand::PICTURE_FILE;
    EXPECT_EQ(sheet.requests[0].pictureFile, file.string());
    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file, std::ios::binary);
    unsigned char head[3] = {};
    in.read(reinterpret_cast<char*>(head), 3);
    // FF D8 is the start-of-image marker that opens a JPEG file.
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[1], 0xD8) << "a JPEG";
    const auto firstSize = fs::file_size(file);
    // Much larger than the first, 300 by 200 against 64 by 32, so that a rewritten file shows up
    // as a changed size.
    facade().sendNotification(F::START_ANDROID_SHARE, AndroidShareVo{"t2", "m2", picture(300, 200, 200)});
    ASSERT_EQ(sheet.requests.size(), 2u);
    EXPECT_EQ(sheet.requests[1].pictureFile, file.string());
    EXPECT_NE(fs::file_size(file), firstSize) << "only the second picture is left";
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(documents)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(sheet.releases, 2);
}

TEST_F(ShareSheetCommand, APictureThatCannotBeWrittenSharesNothingAndStillReleases) {
    // Just the parent is created. The plain file then put at the documents path makes it
    // impossible to create a folder there.
    fs::create_directories(documents.parent_path());
    { std::ofstream blocker(documents); }  // a file where the folder should be
    facade().sendNotification(F::START_ANDROID_SHARE, AndroidShareVo{"t", "m", picture(8, 8, 1)});
    // A picture without pixels ends the same way: no request, but a release.
    facade().sendNotification(F::START_ANDROID_SHARE, AndroidShareVo{"t", "m", picture(0, 0, 1)});
    EXPECT_TRUE(sheet.requests.empty());
    EXPECT_EQ(sheet.releases, 2);
    fs::remove(documents);
}

// A launch while the game runs, against the scripted lobby server.
struct Launch : Commands {
    // The command reads these flags through lambdas in its Env, so a test may change them at any
    // point before it opens a link.
    bool inGame = false;
    bool busy = false;
    bool loggedIn = true;
    bool facebook = false;
    void SetUp() override {
        Commands::SetUp();
        // The loop must exist before a command is made, because the factory takes the address of
        // its timers. Its clock is virtual, so waits cost no real time.
        loop = std::make_unique<platform::MainLoop>(vclock);
        platform::MainLoop::setInstance(loop.get());
        facade().registerCommand(F::OPEN_APP_BY_OTHER_APP, [this] {
            OpenAppByOtherAppCommand::Env env;
            env.timers = &loop->timers();
            env.socialBusy = [this] { return busy; };
            env.loggedIn = [this] { return loggedIn; };
            env.facebookAccount = [this] { return facebook; };
            env.inGame = [this] { return inGame; };
            env.showWaitMessage = [this] { ++waits; };
            env.closeWaitMessage = [this] { ++closes; };
            env.openTrick = [this](int id) { tricks.push_back(id); };
            env.parse = [](std::function<void()> k) { return OpenParamsUtils_parse(std::move(k)); };
            return std::unique_ptr<platform::mvc::Command>(std::make_unique<OpenAppByOtherAppCommand>(env));
        });
        // This connects the two halves: CC reports a changed launch parameter by name, and the
        // facade runs the command registered under that name.
        CC::setNotifier([this](const std::string& n) { facade().sendNotification(n); });
    }
    void TearDown() override {
        // The notifier captures this fixture and the instance pointer refers to its loop, so both
        // are reset before either is destroyed.
        CC::setNotifier(nullptr);
        platform::MainLoop::setInstance(nullptr);
        Commands::TearDown();
    }
    // The link as the running game is handed it.
    void open(const std::string& link) {
        // The reason goes first, so that it is in place when the parameters arrive and the link is
        // parsed.
        CC::setMOBILE_OPEN_REASON(std::string("invoke"));
        CC::setMOBILE_OPEN_PARAMS(std::vector<std::string>{link});
    }
    static ProcessOpenParamsVo OpenParamsUtils_parse(std::function<void()>);
    // A complete room answer, encoded as the AMF value that the scripted server hands back.
    static RemoteValue room() {
        ServerEnterGameVo vo;
        vo.userId = "2001";
        vo.serverAddr = "127.0.0.1";
        vo.serverPort = 9500;
        vo.entryCode = "123456";
        vo.token = "t";
        return LobbyAnswers::toAmf(vo);
    }
    int waits = 0, closes = 0;
    std::vector<int> tricks;
    std::shared_ptr<platform::VirtualClock> vclock = std::make_shared<platform::VirtualClock>(0);
    std::unique_ptr<platform::MainLoop> loop;
};

// The game's own links: the site's /ad.html page on 127.0.0.1.
ProcessOpenParamsVo Launch::OpenParamsUtils_parse(std::function<void()>) {
    // Works from CC's current parameters and finishes at once, so the callback is ignored. Without
    // parameters the result holds no record, which tells the command that there is nothing to do.
    ProcessOpenParamsVo r;
    const auto& args = CC::MOBILE_OPEN_PARAMS();
    if (!args || args->empty()) return r;
    auto vo = std::make_shared<OpenAppParamsVo>();
    vo->url = (*args)[0];
    vo->reason = CC::MOBILE_OPEN_REASON().value_or("");
    const std::string& u = vo->url;
    // Returns everything behind "key=" to the end of the link, so it suits links with a single
    // parameter: "?vsfriend=123456" gives "123456".
    auto after = [&](const std::string& key) -> std::optional<std::string> {
        auto p = u.find(key + "=");
        if (p == std::string::npos) return std::nullopt;
        return u.substr(p + key.size() + 1);
    };
    // rfind from position 0 is a prefix test. A link to another site keeps just its url and
    // reason.
    if (u.rfind("http://127.0.0.1:8080/ad.html?", 0) == 0) {
        vo->requestType = 2;
        // A room code needs exactly six characters. "12345" falls through to the other keys,
        // matches none and leaves requestIds unset.
        if (auto v = after("vsfriend"); v && v->size() == 6) {
            vo->requestIds = std::vector<std::string>{*v};
        } else if (auto t = after("trickshot")) {
            vo->trickId = *t;
        } else if (auto rv = after("review")) {
            vo->reviewId = *rv;
        }
    }
    // Set even when the link names nothing known, which is why such links are still posted to the
    // server.
    r.openAppParamsVo = vo;
    return r;
}

TEST_F(Launch, AFriendRoomLinkJoinsTheRoomTheServerNames) {
    open("http://127.0.0.1:8080/ad.html?vsfriend=123456");
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ(server->last().method, "postRequestIds");
    // The first parameter is the parsed link, read back from its AMF form; the second is the
    // in-game flag.
    auto posted = RegServerClass::read<OpenAppParamsVo>(server->last().params[0]);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->requestIds, std::optional<Strings>(Strings{"123456"}));
    EXPECT_FALSE(server->last().params[1].asBool()) << "not in a game";
    EXPECT_EQ(waits, 1) << "the wait message";
    EXPECT_FALSE(CC::MOBILE_OPEN_PARAMS()) << "the launch is forgotten";
    server->answerPending(room());
    EXPECT_EQ(notes->count(F::START_GAME_JOIN_VS_FRIEND_ROOM), 1u);
    // A room does not close the wait message: closes is still 0 after the join has started and
    // 6000 ms of virtual time have passed.
    loop->advance(6000);
    EXPECT_EQ(closes, 0) << "the timer was stopped by the answer";
}

TEST_F(Launch, AFriendRoomLinkDuringAMatchAsksToFinishFirst) {
    inGame = true;
    open("http://127.0.0.1:8080/ad.html?vsfriend=654321");
    ASSERT_EQ(server->count(), 1u);
    EXPECT_TRUE(server->last().params[1].asBool()) << "the in-game flag";
    EXPECT_EQ(waits, 0) << "no wait message in a game";
    server->answerPending(room());
    // The link is posted during a match too; the difference lies in how the answer is used. The
    // room arrives, but a tip replaces the join.
    EXPECT_EQ(notes->count(F::START_GAME_JOIN_VS_FRIEND_ROOM), 0u);
    ASSERT_EQ(notes->count(F::SHOW_TOP_TIPS), 1u);
    EXPECT_EQ(std::any_cast<TopTipsVo>(notes->bodies.back()).tipsTxt, S::joinGaemNeedFinishGame());
}

TEST_F(Launch, NoRoomAFaultOrTheTimerCloseTheWaitMessage) {
    open("http://127.0.0.1:8080/ad.html?vsfriend=111111");
    // An empty answer means that there is no room to join.
    server->answerPending(RemoteValue());
    EXPECT_EQ(closes, 1);
    open("http://127.0.0.1:8080/ad.html?vsfriend=222222");
    server->faultPending(500);
    EXPECT_EQ(closes, 2);
    open("http://127.0.0.1:8080/ad.html?vsfriend=333333");
    // Goes 20 ms past the limit, so the timer has surely run while the request is still
    // unanswered.
    loop->advance(OpenAppByOtherAppCommand::WAIT_MESSAGE_MS + 20);
    EXPECT_EQ(closes, 3);
    EXPECT_EQ(waits, 3);
    // The timer closes the message but leaves the request pending, so this answer still has its
    // effect.
    server->answerPending(room());
    EXPECT_EQ(notes->count(F::START_GAME_JOIN_VS_FRIEND_ROOM), 1u) << "a late room still starts the join";
}

TEST_F(Launch, OtherLinksPostTheInvocationAndOpenWhatTheyName) {
    // Each row gives the link, the in-game flag, the one notification expected, if any, and the
    // ids passed to openTrick. The in-game trick row expects no id, so nothing opens behind the
    // tip.
    const struct {
        const char* name;
        std::string link;
        bool inGame;
        const char* note;  // none: nothing opens
        std::vector<int> tricks;
    } cases[] = {
        {"a review", "http://127.0.0.1:8080/ad.html?review=77", false, F::REVIEW_START_WATCH_GAME_REVIEW, {}},
        {"a review in a game", "http://127.0.0.1:8080/ad.html?review=77", true, F::SHOW_TOP_TIPS, {}},
        {"a trick", "http://127.0.0.1:8080/ad.html?trickshot=9", false, nullptr, {9}},
        {"a trick in a game", "http://127.0.0.1:8080/ad.html?trickshot=9", true, F::SHOW_TOP_TIPS, {}},
        // Ids that are no trick id open the detail with id 0, which shows the wrong-id notice.
        {"trick 0", "http://127.0.0.1:8080/ad.html?trickshot=0", false, nullptr, {0}},
        {"a word as trick id", "http://127.0.0.1:8080/ad.html?trickshot=nine", false, nullptr, {0}},
        {"a negative trick id", "http://127.0.0.1:8080/ad.html?trickshot=-4", false, nullptr, {0}},
        {"a trick id past the ints",
         "http://127.0.0.1:8080/ad.html?trickshot=99999999999",
         false,
         nullptr,
         {0}},
        {"a five-digit code", "http://127.0.0.1:8080/ad.html?vsfriend=12345", false, nullptr, {}},
        {"another site", "http://elsewhere.example/ad.html?vsfriend=123456", false, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        inGame = c.inGame;
        tricks.clear();
        notes->names.clear();
        // Cleared along with the names, because bodies[0] below has to belong to this row.
        notes->bodies.clear();
        // Taken before the link is opened, so each row must add exactly one call to those of the
        // rows before it.
        const size_t calls = server->count();
        open(c.link);
        ASSERT_EQ(server->count(), calls + 1);
        EXPECT_EQ(server->last().method, "postInvoke");
        server->answerPending(RemoteValue());  // its answer is not used; the queue moves on
        EXPECT_EQ(notes->names, c.note ? Strings{c.note} : Strings{});
        // Compared through std::string, since == on two char pointers would compare addresses and
        // not text.
        if (c.note && c.note == std::string(F::SHOW_TOP_TIPS)) {
            EXPECT_EQ(std::any_cast<TopTipsVo>(notes->bodies[0]).tipsTxt, S::topTipsExistCurrentGame());
        }
        EXPECT_EQ(tricks, c.tricks);
    }
}

TEST_F(Launch, ALinkWhileASocialLogInOrShareRunsIsDropped) {
    busy = true;
    open("http://127.0.0.1:8080/ad.html?vsfriend=123456");
    EXPECT_EQ(server->count(), 0u);
    // The link is not kept for later: once the social call is over, nothing is left to act on.
    EXPECT_FALSE(CC::MOBILE_OPEN_PARAMS()) << "dropped";
    // Switched off so that the empty list alone can explain why no call follows.
    busy = false;
    CC::clearMOBILE_OPEN_PARAMS();
    CC::setMOBILE_OPEN_REASON(std::string("invoke"));
    // The list is present but empty, a different case from cleared parameters; the parser returns
    // no record for either.
    CC::setMOBILE_OPEN_PARAMS(std::vector<std::string>{});  // nothing to act on
    EXPECT_EQ(server->count(), 0u);
}

}  // namespace
