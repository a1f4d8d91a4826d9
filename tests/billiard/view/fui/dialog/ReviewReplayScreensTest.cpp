// Offscreen pictures of the replay scene's controls over the table (a whole game with both seats
// and the shooter's marker; a clip with its one seat and caption; paused), of the review-over
// dialog (recorded and unshared; shared, with its link) and of the game-over dialog offering to
// watch the review just recorded, on the PC and phone screens in both languages.
#include <gtest/gtest.h>

#include "../../dialog/DropMatchDialogs.h"
#include "DialogScreensEnv.h"
#include "billiard/utils/ReviewUtils.h"
#include "billiard/view/dialog/ReviewOverDialogMediator.h"
#include "billiard/view/dialog/ReviewViewRules.h"
#include "billiard/view/fui/dialog/UdAbstractGameOver.h"
#include "billiard/view/game/WatchReviewGameMainMediator.h"
#include "platform/display/Quad.h"
#include "platform/sdk/AdvertSdk.h"
#include "platform/sdk/StageAdvertSdk.h"

using namespace billiard;
using namespace billiard::dialogscreens;
using namespace pixels;

namespace {

// The front part of a review link; the review's id is put straight after it, so for id 57 the text
// ends in "r57".
constexpr const char* LINK = "http://127.0.0.1:8080/oa.html?r";

// Describes the review being watched. Two sets of values are used below: a whole game with (1, 1,
// 101, 0) and no source, and a shared clip with (2, 2, 103, 1) cut from review 40. The id is 57 in
// both, which the link checks count on.
ReviewWatchInfo info(int32_t reviewType, uint32_t recordType, uint32_t clipType, int32_t clipId,
                     const std::string& owner, int32_t sourceId = 0) {
    ReviewWatchInfo i;
    i.id = 57;
    i.sourceId = sourceId;
    i.userId = owner;
    i.reviewType = reviewType;
    i.recordType = recordType;
    i.clipType = clipType;
    i.clipId = clipId;
    return i;
}

// Shows the replay scene and the dialogs after it without a running game. For the scene, a test
// sets watching, calls enterScene, sends the entry notifications and moves the juggler on before
// it captures. The lambdas read watching and linkPrefix on each call, so both can be changed while
// the scene stands.
class ReviewReplayScreens : public DialogScreensEnv {
  protected:
    void TearDown() override {
        // The dialog tests make no scene. Where there is one, it is cleared, taken off the facade
        // and released before the base class goes down, because it works with the base's juggler
        // and layers.
        if (scene) {
            scene->clear();
            F::getInstance().removeMediator(WatchReviewGameMainMediator::NAME);
            scene.reset();
        }
        DialogScreensEnv::TearDown();
    }

    void wireReviewOver() {
        ReviewOverDialogMediator::Services svc;
        svc.watched = [this] { return watching; };
        svc.self = [this] { return self; };
        svc.reviewOpenUrl = [] { return std::string(LINK); };
        svc.isPcVer = [] { return GetParam().pad; };
        // Native clicks belong to a real window. Offscreen, adding and removing them does nothing,
        // and the copy button is looked at but not pressed.
        svc.addNativeClick = [](const std::string&, platform::DisplayObject*, std::function<void()>) {};
        svc.removeNativeClick = [](const std::string&) {};
        ReviewOverDialogMediator::wireDialog(svc);
    }

    // The scene's view over the table, with its mediator heard as the watching command talks to it.
    void enterScene() {
        // The order of adding decides what lies on top: the backdrop first, then the scene's view,
        // then the phone's banner.
        backdrop(true);
        AbstractGameMainMediator::Services base;
        // A replay scene must do without a table and a game here, so both services give null.
        base.table = [] { return nullptr; };
        base.game = [] { return nullptr; };
        // The scene shares the fixture's juggler, so its animations move when a test calls
        // juggler.advance and stand still otherwise.
        base.juggler = &juggler;
        base.mute = [] { return false; };
        base.ctrUserRing = [] { return false; };
        base.logError = [this](const std::string& l) { traces.push_back(l); };
        WatchReviewGameMainMediator::Services own;
        own.watched = [this] { return watching; };
        own.self = [this] { return self; };
        // Gives the member and not the constant, so the long-link test can change the address in
        // the middle of a scene.
        own.reviewOpenUrl = [this] { return linkPrefix; };
        own.addNativeClick = [](const std::string&, platform::DisplayObject*, std::function<void()>) {};
        own.removeNativeClick = [](const std::string&) {};
        UiWatchReview::Env view;
        view.base.angle.juggler = &juggler;
        scene =
            std::make_shared<WatchReviewGameMainMediator>(std::move(view), std::move(base), std::move(own));
        main->layer("_layerLobby")->addChild(scene->view());  // over the backdrop
        if (!GetParam().pad) {
            // The phone's advert banner, drawn over the scene as the adverts lie over the game.
            const Box b = bannerBox();
            auto banner =
                std::make_shared<platform::Quad>(static_cast<float>(b.w()), static_cast<float>(b.h()));
            banner->setPosition(static_cast<float>(b.x0), static_cast<float>(b.y0));
            main->layer("_layerLobby")->addChild(banner);
        }
        // Registered before ready() and before the notifications of entry(), because a mediator
        // hears what is sent after its registration and not what went before.
        F::getInstance().registerMediator(scene);
        scene->ready();
    }
    // Where the adverts lay the phone's standard banner: at the bottom centre, in the pixels of a
    // screen 360 dp across.
    Box bannerBox() const {
        // Pixels for one dp: a window 1080 pixels wide gives k = 3. The window's height is turned
        // into dp with the same k for bannerSizeDp, and the banner's size back into pixels below.
        const float k = static_cast<float>(windowW) / 360.f;
        const auto [wDp, hDp] =
            platform::StageAdvertSdk::bannerSizeDp(platform::AdvertSdk::SIZE_BANNER, 360.f, windowH / k);
        const int w = static_cast<int>(wDp * k), h = static_cast<int>(hDp * k);
        // Centred across and flush with the bottom edge. For instance, a banner 960 pixels wide in
        // a window of 1080 runs from 60 to 1020.
        return {(windowW - w) / 2, windowH - h, (windowW + w) / 2, windowH};
    }
    // Sends what the scene hears at the start of a replay: seats, caption, strokes left and, last
    // of all, the start itself. The payloads travel as std::any, which gives a value back only
    // under its exact type, so the title stays a std::string and the count an int.
    void entry(const UserInfoVoPtr& one, const UserInfoVoPtr& two, const std::string& title, int shots) {
        auto& f = F::getInstance();
        f.sendNotification(F::INIT_SEAT_1_DATA, one);
        // A clip has one seat. Its second seat is sent as an any with nothing in it, not as an any
        // that holds a null pointer, because has_value() tells the two apart.
        f.sendNotification(F::INIT_SEAT_2_DATA, two ? std::any(two) : std::any());
        f.sendNotification(F::SHOW_REVIEW_TITLE, title);
        f.sendNotification(F::UPDATE_REVIEW_LEFT_SHOTS, shots);
        f.sendNotification(F::START_PLAY_GAME);
    }
    // Every placed part of the view inside the game area; the button rows clear of one another.
    void expectSceneLaidOut(const platform::PixelImage& img) {
        UiWatchReview& v = scene->uiWatchReview();
        const int areaW = static_cast<int>(common::ScreenUtils::realScreenWidth());
        std::vector<std::pair<std::string, Box>> shown;
        // Walks the view's own table of parts and looks up the object for each name. A name
        // without a line in the list below leaves o null and is passed over, so a part added to
        // the table needs its line here to be checked.
        for (const auto& p : UiWatchReview::placements()) {
            if (!v.placed(p.part)) continue;
            platform::DisplayObject* o = nullptr;
            const std::string part = p.part;
            if (part == "pauseBt") o = v.pauseBt();
            if (part == "replayeBt") o = v.replayeBt();
            if (part == "shareBt") o = v.shareBt();
            if (part == "toLobbyBt") o = v.toLobbyBt();
            if (part == "myReviewsBt") o = v.myReviewsBt();
            if (part == "copyBt") o = v.copyBt();
            if (part == "gotoBt") o = v.gotoBt();
            if (part == "watchOrigionBt") o = v.watchOrigionBt();
            if (part == "leftShotsLab") o = v.leftShotsBox();
            if (!o || !o->visible()) continue;
            const Box b = box(*o);
            // The edges may be off by one pixel, since scaled positions are rounded to whole
            // pixels. Across, the limits are those of the game area, which starts at areaX; down,
            // they are those of the window.
            EXPECT_GE(b.x0, areaX - 1) << part;
            EXPECT_LE(b.x1, areaX + areaW + 1) << part;
            EXPECT_GE(b.y0, -1) << part;
            EXPECT_LE(b.y1, windowH + 1) << part;
            if (!GetParam().pad) {
                // Nothing under the phone's banner: the read-back text below also fails if it is.
                const Box ad = bannerBox();
                EXPECT_LE(b.y1, ad.y0 + 1) << part << " lies under the advert banner";
            }
            expectText(img, o, 15, part.c_str());
            if (auto* bt = dynamic_cast<platform::Button*>(o)) {
                // Compares the width of the label's text with that of its button, as a label could
                // run over the edge and still leave enough ink for the check above.
                EXPECT_LE(bt->labelField().textWidth(), bt->width() + 1) << part << "'s label runs out of it";
            }
            // The slot's two buttons lie on one another by design.
            if (part != "watchOrigionBt") shown.emplace_back(part, b);
        }
        // Compares each pair of boxes once.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Box& a = shown[i].second;
                const Box& b = shown[j].second;
                // Two boxes are clear of one another when they are apart on at least one axis,
                // with one pixel of overlap let through. With a.x1 = 100, b.x0 = 99 still passes
                // and 98 does not.
                const bool apart =
                    a.x1 <= b.x0 + 1 || b.x1 <= a.x0 + 1 || a.y1 <= b.y0 + 1 || b.y1 <= a.y0 + 1;
                EXPECT_TRUE(apart) << shown[i].first << " / " << shown[j].first;
            }
        expectText(img, v.leftShotsLab(), 15, "strokes left");
        // The link is looked for on the PC screen alone.
        if (GetParam().pad) expectLinkInItsBox(img);
    }
    // The link's text drawn inside its own box: nothing of it in the gap before the copy button.
    void expectLinkInItsBox(const platform::PixelImage& img) {
        UiWatchReview& v = scene->uiWatchReview();
        const Box link = box(*v.urlLab()), copy = box(*v.copyBt());
        // Fatal, since the strip measured below lies between the two boxes and has no meaning once
        // they overlap.
        ASSERT_LT(link.x1, copy.x0) << "the link's box runs under the copy button";
        EXPECT_GT(inkPixels(img, link), 40) << "the link";
        // Looks at the gap between link and button, one pixel in from both: with the link ending
        // at 200 and the button starting at 210 it runs from 201 to 209. Two inked pixels are let
        // through for soft edges.
        EXPECT_LE(inkPixels(img, Box{link.x1 + 1, link.y0, copy.x0 - 1, link.y1}), 2)
            << "the link's text runs past its box: " << v.urlLab()->text();
    }

    // The review both mediators ask for. It is empty until a test sets it, which has to happen
    // before the scene or the dialog is opened.
    std::optional<ReviewWatchInfo> watching;
    std::string linkPrefix = LINK;
    std::shared_ptr<WatchReviewGameMainMediator> scene;
};

TEST_P(ReviewReplayScreens, ReplayOfAWholeGameWithBothSeatsAndTheMarker) {
    watching = info(1, 1, 101, 0, self->userId);
    enterScene();
    entry(self, user("200456", "Bob", -1), "", 31);
    // With 0 as the shooter it is the marker qiao1 that has to appear.
    F::getInstance().sendNotification(F::BEGIN_HITTING_BALL, 0);
    // Runs the opening animations on. Without it the picture would show the parts as they stand at
    // the start of their movement.
    juggler.advance(600);
    const platform::PixelImage img = capture("review_scene_whole_game");
    ASSERT_FALSE(img.empty());
    UiWatchReview& v = scene->uiWatchReview();
    EXPECT_GT(colourCount(img, box(*v.self())), 40u) << "own panel";
    EXPECT_GT(colourCount(img, box(*v.oppo())), 40u) << "opponent's panel";
    EXPECT_TRUE(v.qiao1()->isShown());
    EXPECT_GT(colourCount(img, box(*v.qiao1())), 8u) << "the marker";
    expectText(img, v.vsLab(), 10, "vs");
    if (GetParam().pad) {
        expectText(img, v.self()->usernameLab(), 20, "own name");
        expectText(img, v.oppoNameLab(), 20, "opponent's name");
        expectText(img, v.urlLab(), 40, "link hint");
    }
    expectSceneLaidOut(img);
}

TEST_P(ReviewReplayScreens, ReplayOfAClipWithOneSeatAndItsCaption) {
    // The source id 40 makes this a clip cut from a whole game, which is what the button for
    // watching the original is there for.
    watching = info(2, 2, 103, 1, self->userId, 40);
    enterScene();
    // A run of four combos, three of them valid. The caption is built by the same genClipStr the
    // program has, so this checks that it is drawn, not how it is worded.
    ReviewClipVo run;
    run.type = ReviewClipVo::TYPE_COMBO;
    run.totalCombo = 4;
    run.vaildCombo = 3;
    run.hitCount = 3;
    entry(self, nullptr, ReviewUtils::genClipStr(run, false), 3);
    juggler.advance(600);
    const platform::PixelImage img = capture("review_scene_clip");
    ASSERT_FALSE(img.empty());
    UiWatchReview& v = scene->uiWatchReview();
    // With no second player, both the opponent's panel and the "vs" between the seats must go.
    EXPECT_FALSE(v.oppo()->visible());
    EXPECT_FALSE(v.vsLab()->visible());
    expectText(img, v.titleLab(), 40, "caption");
    EXPECT_TRUE(v.watchOrigionBt()->visible());
    if (GetParam().pad) {
        EXPECT_EQ(v.urlLab()->text(), std::string(LINK) + "57");
    }
    expectSceneLaidOut(img);
}

TEST_P(ReviewReplayScreens, ReplayPaused) {
    watching = info(1, 1, 101, 0, self->userId);
    enterScene();
    entry(self, user("200456", "Bob", -1), "", 9);
    // Paused before the juggler moves on, so the captured picture is that of a scene already at
    // rest, with the pause button now offering to resume.
    scene->onPause();
    juggler.advance(600);
    const platform::PixelImage img = capture("review_scene_paused");
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(scene->uiWatchReview().pauseBt()->label(), S::resumeBt());
    // The 9 is the count sent by entry(), and a pause must leave it as it was.
    EXPECT_EQ(scene->uiWatchReview().leftShotsLab()->text(), ReviewViewRules::leftShotsText(9));
    expectSceneLaidOut(img);
}

TEST_P(ReviewReplayScreens, LongLinksStayInTheirBox) {
    // A long server address and the largest ids: shown when the replay starts, then after a share.
    linkPrefix = "https://reviews.orvanta-pool.example.com:8443/pool/share/oa.html?r";
    watching = info(2, 2, 103, 1, self->userId, 40);
    // The largest 32-bit id has ten digits and so makes the longest link an id can give.
    watching->id = 4294967295u;
    enterScene();
    entry(self, nullptr, "", 3);
    juggler.advance(600);
    UiWatchReview& v = scene->uiWatchReview();
    // The label keeps the whole link as its text. A long one is fitted by drawing it smaller and
    // not by cutting it, which is why the last check of this test looks at scaleX.
    EXPECT_EQ(v.urlLab()->text(), linkPrefix + "4294967295");
    const platform::PixelImage img = capture("review_scene_long_link");
    ASSERT_FALSE(img.empty());
    expectSceneLaidOut(img);

    // The id after sharing replaces the one in the link. The u suffix matters: the payload must
    // stay an unsigned int for the receiver to get it back out of the std::any.
    F::getInstance().sendNotification(F::REVIEW_UPDATE_SHARED_ID, 4000000000u);
    EXPECT_EQ(v.urlLab()->text(), linkPrefix + "4000000000");
    const platform::PixelImage shared = capture("review_scene_long_link_shared");
    ASSERT_FALSE(shared.empty());
    if (GetParam().pad) expectLinkInItsBox(shared);

    // A short one again is drawn at full size.
    linkPrefix = "http://a.b/?r";
    F::getInstance().sendNotification(F::REVIEW_UPDATE_SHARED_ID, 7u);
    // A scale left over from the long link would keep the short one small, so it must be back at
    // exactly 1.
    EXPECT_FLOAT_EQ(v.urlLab()->scaleX(), 1.f);
}

TEST_P(ReviewReplayScreens, ReviewOverUnshared) {
    backdrop(true);
    wireReviewOver();
    // Set after the wiring but before the dialog opens, which works because the service reads the
    // member when it is asked.
    watching = info(1, 1, 101, 0, self->userId);
    DialogUtils::showReviewOver();
    auto d = ReviewOverDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_review_over_unshared");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->overView()));
    UdReviewPlayOver& v = *d->overView();
    expectText(img, v.urlInfoLab(), 40, "info");
    expectText(img, v.urlLab(), 40, "hint");
    // The button to go to the link is on show here and the one for the whole game is not; for the
    // shared clip in the next test it is the other way round.
    for (auto* b : {v.copyBt(), v.shareBt(), v.replayeBt(), v.toLobbyBt(), v.myReviewsBt(), v.gotoBt()})
        expectText(img, b, 15, "button");
    EXPECT_FALSE(v.watchOrigionBt()->visible());
}

TEST_P(ReviewReplayScreens, ReviewOverSharedWithLink) {
    backdrop(true);
    wireReviewOver();
    watching = info(2, 2, 103, 1, self->userId, 40);
    DialogUtils::showReviewOver();
    auto d = ReviewOverDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_review_over_shared");
    ASSERT_FALSE(img.empty());
    expectDialogInWindow(img, box(*d->overView()));
    UdReviewPlayOver& v = *d->overView();
    // Being shared, the review shows its real link, the prefix followed by id 57, where the
    // unshared one shows a hint.
    EXPECT_EQ(v.urlLab()->text(), std::string(LINK) + "57");
    expectText(img, v.urlLab(), 60, "link");
    expectText(img, v.watchOrigionBt(), 15, "watch whole game");
    EXPECT_FALSE(v.gotoBt()->visible());
}

TEST_P(ReviewReplayScreens, GameOverOffersToWatchTheReview) {
    backdrop(true);
    // The match dialogs are dropped before they are wired again, so that the game-over dialog is
    // built with the services changed below.
    dropMatchDialogs();
    auto s = services();
    // A saved review's id is what brings up the watch button. The rest of the services stay as the
    // base class gives them.
    s->reviewSavedId = [] { return 57u; };
    MatchDialogs::wire(s);
    DialogGameOverVo vo;
    GameOverVo over;
    over.isLocal = false;
    over.winPlayerId = self->userId;
    over.winCoin = 100;
    over.gameOverType = 1;
    vo.gameOverVo = over;
    vo.enterGameVo = EnterGameVo::forRoom(102001, false, 100);
    DialogUtils::showGameOverDialog(vo, false, false);
    auto d = GameOverDialogMediator::mediator();
    ASSERT_TRUE(d && d->isShow());
    const platform::PixelImage img = capture("dialog_game_over_watch_review");
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(d->view()->watchReviewBt()->visible());
    const Box b = box(*d->view()->watchReviewBt());
    // Measured against the whole window, from 0 to windowW, and not against the game area as the
    // scene's parts are.
    EXPECT_GE(b.x0, 0);
    EXPECT_LE(b.x1, windowW);
    expectText(img, d->view()->watchReviewBt(), 20, "watch review");
}

INSTANTIATE_TEST_SUITE_P(Shots, ReviewReplayScreens,
                         ::testing::Values(Shot{true, "en"}, Shot{false, "en"}, Shot{true, "zh-CN"},
                                           Shot{false, "zh-CN"}),
                         [](const ::testing::TestParamInfo<Shot>& i) {
                             // Names such as "pc_en" and "phone_zh". Any language other than "en"
                             // is called "zh", and GoogleTest needs each name to be unique, so a
                             // third language needs a name of its own here.
                             return std::string(i.param.pad ? "pc" : "phone") + "_" +
                                    (std::string(i.param.lang) == "en" ? "en" : "zh");
                         });

}  // namespace
