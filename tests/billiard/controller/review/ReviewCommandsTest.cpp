/*
 * Runs the watch and share commands for game reviews directly, with each outside service replaced
 * by a lambda that records into or answers from the fixture. A request text such as "57" or
 * "57,10300103" names a review and optionally a clip; the command looks in the cache, then asks
 * the server, and its effects are read from the recorded messages, shares and games. The lambdas
 * call back at once, so results can be checked on the line after watch or share. The last test
 * also reads a shared clip back and plays it through the collision engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "billiard/GameTable.h"
#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/S.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/review/StartShareGameReviewCommand.h"
#include "billiard/controller/review/StartWatchGameReviewCommand.h"
#include "billiard/model/AndroidShareVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewUtils.h"
#include "platform/mvc/Notification.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// The share id is appended straight to this text, so id 88 gives a link that ends in "?r88".
constexpr const char* LINK = "http://127.0.0.1:8080/oa.html?r";

BallSimpleDataVo ball(int number, double x, double y) {
    BallSimpleDataVo b;
    b.number = number;
    b.renderType = 1;
    b.state = 1;
    b.positionX = x;
    b.positionY = y;
    return b;
}

// who is 0 for the owner of the review and 1 for the opponent. The velocity is a unit vector,
// since cos and sin of one angle give length 1, and the strength sits apart in power. The guide
// position equals the place of ball 0 in recorded().
HittingBallVo stroke(int who, unsigned number, double angle) {
    HittingBallVo h;
    h.plyaerId = who;
    h.power = 40;
    h.hitBallCount = number;
    h.velocity = {std::cos(angle), std::sin(angle)};
    h.guideBallPosition = {162, 189};
    return h;
}

// A message as it was sent. The body keeps its exact type, which has to be named again to read it.
struct Sent {
    std::string name;
    std::any body;
};

// The two commands over recorded services: a cache, a scripted lobby server, the sent messages.
class ReviewCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drops the table held under this key in the facade singleton, so that nothing from an
        // earlier test remains in it. The simulation in the last test runs on the table configured
        // here.
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>());
        std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_en.xml");
        std::stringstream ss;
        ss << in.rdbuf();
        LangCfgLoader::initLangCfg(ss.str());
        me = std::make_shared<UserInfoVo>();
        // The same id as the owner in recorded(), so those reviews count as the player's own.
        me->userId = "u7";
        // The lambdas capture the fixture and read its fields when they are called. A test can
        // therefore change shareAnswer, modelReady, social or edition after SetUp and the next
        // command sees the new value.
        svc = std::make_shared<ReviewCommandServices>();
        svc->cachedDetail = [this](uint32_t id) -> std::shared_ptr<GameReviewFullVo> {
            auto it = cache.find(id);
            return it == cache.end() ? nullptr : it->second;
        };
        svc->cacheDetail = [this](const std::shared_ptr<GameReviewFullVo>& d) { cache[d->id] = d; };
        // Calls done before it returns. It hands out a copy, so whatever the command unpacks into
        // its review leaves the entry in server as the test wrote it; an unknown id yields null,
        // which also stands for a failed call.
        svc->fetchDetail = [this](uint32_t id, std::function<void(std::shared_ptr<GameReviewFullVo>)> done) {
            fetches.push_back(id);
            auto it = server.find(id);
            done(it == server.end() ? nullptr : std::make_shared<GameReviewFullVo>(*it->second));
        };
        // The request is noted before the answer is given, so a share that fails still appears in
        // shares.
        svc->addShare = [this](uint32_t source, const std::string& game, const std::string& summary,
                               std::function<void(std::optional<uint32_t>)> done) {
            shares.push_back({source, game, summary});
            done(shareAnswer);
        };
        // The game is recorded even when modelReady is false, which is why a test that refuses the
        // model clears games afterwards.
        svc->initWatchGame = [this](const EnterGameVo& vo) {
            games.push_back(vo);
            return modelReady;
        };
        svc->markRecordShared = [this](uint32_t id) { markedShared.push_back(id); };
        svc->hasShared = [this](uint32_t id) { return sharedIds.count(id) > 0; };
        svc->addShared = [this](const std::shared_ptr<GameReviewMySharedVo>& e) { added.push_back(e); };
        svc->showWait = [this] { ++waits; };
        svc->hideWait = [this] { ++waitsClosed; };
        svc->send = [this](const std::string& name, std::any body) {
            sent.push_back({name, std::move(body)});
        };
        svc->self = [this] { return me; };
        svc->isSocialUser = [this] { return social; };
        svc->edition = [this] { return edition; };
        svc->reviewOpenUrl = [] { return std::string(LINK); };
        // Gives a fresh feed with nothing but its id set, so the name and links checked later must
        // have been filled in by the command.
        svc->feedConfig = [](int32_t id) {
            auto f = std::make_shared<PostFeedVo>();
            f->id = std::to_string(id);
            return f;
        };
        svc->now = [] { return 1.7e12; };
        svc->logError = [this](const std::string& l) { errors.push_back(l); };
    }
    void TearDown() override { billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY); }

    // A recorded whole game of owner u7 against u9: three shots, an opponent run of 4 (shots 1-2)
    // and an own one-shot clip of 2 at shot 3.
    static std::shared_ptr<GameReviewFullVo> recorded(uint32_t id, const std::string& combos = "1#2#1#4#4",
                                                      const std::string& oneShots = "3#0#2#2") {
        // Only the plain fields and the two texts are set. The clips and layouts come into being
        // when ReviewUtils::genReviewDetail reads those texts.
        auto d = std::make_shared<GameReviewFullVo>();
        d->id = id;
        d->userId = "u7";
        d->username = "Owner";
        d->imgUrl = "http://img/7";
        d->oppoId = "u9";
        d->oppoUsername = "Rival";
        d->oppoImgUrl = "http://img/9";
        d->reviewType = 1;
        std::vector<BallSimpleDataVo> balls = {ball(1, 455, 189), ball(2, 476, 177), ball(8, 497, 189),
                                               ball(0, 162, 189)};
        // Three parts joined by colons: the start layout, the strokes, and the pocket entries,
        // which are separated by semicolons. A shared clip is stored in the same shape.
        d->gameDatas =
            GameUtils::getBallsStr(balls) + ":" +
            GameUtils::getHittingBallStr({stroke(1, 1, 0), stroke(1, 2, 0.1), stroke(0, 3, -0.1)}) +
            ":1,2,1,1;2,3,2,1";
        // The parameters are written in the opposite order to their declaration, one-shot clips
        // before combos. The defaults give "3:1:1:0:3#0#2#2:1#2#1#4#4".
        d->specDatas = "3:1:1:0:" + oneShots + ":" + combos;
        return d;
    }
    // A review that was itself made by sharing: type 2, with sourceId pointing at the recorded
    // match. Passing another owner than u7 makes it someone else's review.
    static std::shared_ptr<GameReviewFullVo> sharedCopy(uint32_t id, uint32_t source,
                                                        const std::string& owner) {
        auto d = recorded(id);
        d->reviewType = 2;
        d->sourceId = static_cast<int32_t>(source);
        d->userId = owner;
        return d;
    }
    // Executes the command without the facade, so no registration is needed and its only contact
    // with the outside is through svc, apart from the game table and other static state.
    void run(platform::mvc::SimpleCommand&& c, std::any body) {
        c.execute(platform::mvc::Notification("n", body));
    }
    void watch(const std::string& body) { run(StartWatchGameReviewCommand(svc), body); }
    void share(const std::string& body) { run(StartShareGameReviewCommand(svc), body); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(s.name);
        return out;
    }
    // Searches from the end, so the latest message of that name counts. The result is null when
    // none was sent or when its body is not exactly T: an int does not read as uint32_t. The
    // pointer aims into sent and is no longer valid once sent is cleared or grows.
    template <class T>
    const T* body(const std::string& name) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->name == name) return std::any_cast<T>(&it->body);
        return nullptr;
    }

    struct Share {
        uint32_t source;
        std::string game, summary;
    };
    ReviewCommandServicesPtr svc;
    UserInfoVoPtr me;
    std::map<uint32_t, std::shared_ptr<GameReviewFullVo>> cache, server;
    std::vector<uint32_t> fetches, markedShared;
    std::vector<Share> shares;
    // The id given to a new share; an empty value plays a failed share.
    std::optional<uint32_t> shareAnswer = 88;
    std::vector<EnterGameVo> games;
    std::set<uint32_t> sharedIds;
    std::vector<std::shared_ptr<GameReviewMySharedVo>> added;
    int waits = 0, waitsClosed = 0;
    std::vector<Sent> sent;
    bool social = false, modelReady = true;
    ReviewCommandServices::Edition edition = ReviewCommandServices::Edition::Pc;
    std::vector<std::string> errors;
};

TEST_F(ReviewCommandsTest, WatchingAWholeGameOpensTheSceneWithBothSeats) {
    server[57] = recorded(57);
    watch("57");
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(fetches, std::vector<uint32_t>{57});
    ASSERT_EQ(games.size(), 1u);
    EXPECT_TRUE(games[0].isLocalGame);
    EXPECT_TRUE(games[0].isFromData);
    EXPECT_EQ(games[0].gameType, 30);
    EXPECT_EQ(games[0].roomType, 300101u);
    // The play data has to sit in the any as a ReviewPlayVoPtr; with another type this cast
    // throws.
    auto play = std::any_cast<ReviewPlayVoPtr>(games[0].data);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->clipVo.type, ReviewClipVo::TYPE_WHOLE);
    // The whole sequence is compared, order included: the scene change goes first, the seats and
    // balls follow, and the wake-up request closes the list.
    EXPECT_EQ(names(), (std::vector<std::string>{
                           F::CHANGE_SCENE, F::INIT_SEAT_1_DATA, F::INIT_SEAT_2_DATA, F::SHOW_REVIEW_TITLE,
                           F::UPDATE_REVIEW_LEFT_SHOTS, F::UPDATE_SELF_CUB, F::INIT_8_BALL_GAME_BALLS,
                           F::START_PLAY_GAME, F::UNSHOW_ALL_DIALOG, F::KEEP_DEVICE_WAKE_UP}));
    EXPECT_EQ(*body<std::string>(F::CHANGE_SCENE), "GAMEMAIN_WATCH_REVIEW");
    auto one = *body<UserInfoVoPtr>(F::INIT_SEAT_1_DATA);
    auto two = *body<UserInfoVoPtr>(F::INIT_SEAT_2_DATA);
    EXPECT_EQ(one->userId, "u7");
    EXPECT_EQ(one->imgUrl, "http://img/7");
    EXPECT_EQ(one->exp, -1);
    EXPECT_EQ(two->userId, "u9");
    EXPECT_EQ(two->username, "Rival");
    EXPECT_EQ(two->exp, -1);
    EXPECT_EQ(*body<std::string>(F::SHOW_REVIEW_TITLE), "");
    // One per stroke in the record, three for the whole game. The clip of two shots in the next
    // test gives 2.
    EXPECT_EQ(*body<int>(F::UPDATE_REVIEW_LEFT_SHOTS), 3);
    EXPECT_EQ(*body<std::string>(F::UPDATE_SELF_CUB), "cue1003");
    EXPECT_EQ(body<std::vector<BallSimpleDataVo>>(F::INIT_8_BALL_GAME_BALLS)->size(), 4u);
    EXPECT_TRUE(*body<bool>(F::KEEP_DEVICE_WAKE_UP));

    // Cached now: the next watch makes no call.
    sent.clear();
    watch("57");
    // The count stays at one because the first watch put the review into the cache, while a second
    // game is still opened.
    EXPECT_EQ(fetches.size(), 1u);
    EXPECT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].data.type(), typeid(ReviewPlayVoPtr));
}

TEST_F(ReviewCommandsTest, WatchingAClipShowsItsCaptionAndOnlyItsShooter) {
    cache[57] = recorded(57);
    // Unpacked by the test as well, because it reads clipsMap below and recorded() fills only the
    // texts.
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*cache[57]));
    watch("57,10300103");  // the opponent's run of shots 1 and 2
    EXPECT_TRUE(fetches.empty());
    const auto& clip = cache[57]->clipsMap.at("10300103");
    EXPECT_EQ(*body<std::string>(F::SHOW_REVIEW_TITLE), ReviewUtils::genClipStr(clip, false));
    // The first seat shows whoever plays the clip, here the opponent, and not the owner of the
    // review.
    EXPECT_EQ((*body<UserInfoVoPtr>(F::INIT_SEAT_1_DATA))->userId, "u9");
    // body<T>() returns null both for a message that was not sent and for one with an empty body.
    // This loop tells them apart: the seat message must be there, but carry nothing.
    const std::any* two = nullptr;
    for (const auto& s : sent)
        if (s.name == F::INIT_SEAT_2_DATA) two = &s.body;
    ASSERT_TRUE(two);
    EXPECT_FALSE(two->has_value()) << "no second seat";
    EXPECT_EQ(*body<int>(F::UPDATE_REVIEW_LEFT_SHOTS), 2);

    // A clip id the review lacks plays the whole review.
    sent.clear();
    watch("57,10300199");
    EXPECT_EQ(*body<std::string>(F::SHOW_REVIEW_TITLE), "");
    EXPECT_EQ(*body<int>(F::UPDATE_REVIEW_LEFT_SHOTS), 3);
}

TEST_F(ReviewCommandsTest, BadRequestsDoNothingAndMissingReviewsReturnToTheLobby) {
    // None of these is a positive decimal id with an optional clip after a comma: "57;1" has the
    // wrong separator and "1e9" is not made of digits alone.
    for (const char* bad : {"", "abc", "0", "-5", "57;1", "1e9"}) {
        watch(bad);
        share(bad);
    }
    EXPECT_TRUE(sent.empty()) << "a forged link must not end what runs";
    EXPECT_EQ(waits, 0);
    // Six texts through two commands, with one logged error each. The zero waits above show that
    // they are turned away before the wait message opens.
    EXPECT_EQ(errors.size(), 12u);

    // Not on the server (an empty answer, a failed or timed-out call: the service says none).
    watch("58");
    EXPECT_EQ(names(), std::vector<std::string>{F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
    sent.clear();
    share("58");
    EXPECT_EQ(names(), std::vector<std::string>{F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
    EXPECT_TRUE(games.empty());
    // A review that could not be had leaves no entry, so a later request can ask the server again.
    EXPECT_TRUE(cache.empty());

    // A replay model that cannot take the record: back to the lobby, no scene.
    server[59] = recorded(59);
    modelReady = false;
    sent.clear();
    watch("59");
    EXPECT_EQ(names(), std::vector<std::string>{F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
    modelReady = true;
    games.clear();

    // A detail whose texts do not read still opens, with what was read.
    auto broken = recorded(60);
    // Only the game text is spoilt; the summary text stays readable.
    broken->gameDatas = "garbage";
    server[60] = broken;
    sent.clear();
    watch("60");
    EXPECT_EQ(games.size(), 1u);
    // The wake-up request is the last message of a normal opening, so seeing it means the sequence
    // ran to its end.
    EXPECT_EQ(names().back(), F::KEEP_DEVICE_WAKE_UP);
}

TEST_F(ReviewCommandsTest, SharingTheWholeRecordedGamePostsItsOwnTexts) {
    server[57] = recorded(57);
    share("57");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].source, 57u);
    // A whole recorded game is shared with the stored texts unchanged, not with texts written anew
    // from the unpacked data.
    EXPECT_EQ(shares[0].game, *server[57]->gameDatas);
    EXPECT_EQ(shares[0].summary, *server[57]->specDatas);
    EXPECT_EQ(*body<uint32_t>(F::REVIEW_UPDATE_SHARED_ID), 88u);
    EXPECT_EQ(markedShared, std::vector<uint32_t>{57});
    ASSERT_EQ(added.size(), 1u) << "own review: into the shared list";
    EXPECT_EQ(added[0]->id, 88u);
    EXPECT_EQ(added[0]->sourceId, 57u);
    EXPECT_EQ(added[0]->recordType, 1u);
    EXPECT_EQ(added[0]->oppoUsername, "Rival");
    // A PC guest gets the copy notice; the wait message closes.
    EXPECT_EQ(body<TopTipsVo>(F::SHOW_TOP_TIPS)->tipsTxt, S::topTipsCopyReviewUrl());
    // The default settings of the fixture, a PC edition without a social login, lead to this
    // branch.
    EXPECT_EQ(waitsClosed, 1);

    // The same share id again is not added twice.
    sharedIds.insert(88);
    share("57");
    EXPECT_EQ(added.size(), 1u);
}

TEST_F(ReviewCommandsTest, ASharedWholeReviewKeepsItsLinkAndItsClipsStemFromTheMatch) {
    cache[70] = sharedCopy(70, 57, "u7");
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*cache[70]));
    // Already a share, so its own id 70 is published and addShare is not called.
    share("70");
    EXPECT_TRUE(shares.empty()) << "no new share";
    EXPECT_EQ(*body<uint32_t>(F::REVIEW_UPDATE_SHARED_ID), 70u);

    share("70,10200102");
    // A clip does need a new share. Its source is 57, the match behind review 70, so a share of a
    // share still points at the recorded game.
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].source, 57u) << "from the recorded match";
    // The clip's own texts: its start layout, its shot, its pocket entries; its summary.
    const auto& clip = cache[70]->clipsMap.at("10200102");
    EXPECT_EQ(shares[0].summary, "1:2:0:0:102:" + clip.toString());
    // Builds the expected clip with the same helper that prepares a replay. The clip id is a
    // number here but a text key in clipsMap.
    auto play = ReviewUtils::getReviewPlayVo(cache[70], false, 10200102);
    EXPECT_EQ(shares[0].game, GameUtils::getBallsStr(play->ballDatas) + ":" +
                                  GameUtils::getHittingBallStr(play->hitVos) + ":" +
                                  ReviewUtils::genInPocketBallsStr(cache[70]->inPocketDatasMap, clip));
    EXPECT_EQ(added.back()->recordType, 2u);

    // A failed share returns to the lobby.
    shareAnswer.reset();
    // With no id returned, nothing is published: the return to the lobby is the only message.
    sent.clear();
    share("70,10300103");
    EXPECT_EQ(names(), std::vector<std::string>{F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
}

TEST_F(ReviewCommandsTest, ShareTextNamesTheBestClip) {
    // Builds a clip with equal total and valid counts. A combo gets one shot per potted ball, a
    // one-shot clip has a single hit whatever its count.
    auto clip = [](uint32_t role, uint32_t potted, uint32_t type = ReviewClipVo::TYPE_COMBO) {
        ReviewClipVo c;
        c.type = type;
        c.userId = role;
        c.totalCombo = potted;
        c.vaildCombo = potted;
        c.hitCount = type == ReviewClipVo::TYPE_COMBO ? potted : 1;
        return c;
    };
    struct Case {
        const char* what;
        std::vector<ReviewClipVo> clips;
        int chosen;  // index, -1 none
    };
    // The first clip is taken, then only a clip of the player's side can replace it. After an
    // opponent's 4 an own 2 is too small but an own 4 is enough; after an own 2 an opponent's 5
    // changes nothing, while an own 3 wins.
    const std::vector<Case> cases = {
        {"none", {}, -1},
        {"opponent's 4 first, own 2 later", {clip(1, 4), clip(0, 2, ReviewClipVo::TYPE_ONE_SHOT)}, 0},
        {"an own 4 later replaces it", {clip(1, 4), clip(0, 2), clip(0, 4)}, 2},
        {"an opponent's bigger run later does not", {clip(0, 2), clip(1, 5)}, 0},
        {"own bigger later", {clip(0, 2), clip(0, 3)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chosen = StartShareGameReviewCommand::chooseClip(c.clips);
        // An index of -1 stands for no choice. Being an ASSERT, it ends the test before a mismatch
        // could turn -1 into an index.
        ASSERT_EQ(chosen.has_value(), c.chosen >= 0);
        if (chosen) {
            EXPECT_EQ(*chosen, c.clips[static_cast<size_t>(c.chosen)]);
        }
    }
    const auto opp = clip(1, 4);
    // The last argument tells whether the review is the player's own: true gives the wording for
    // "I" or the opponent, false the neutral one for a player. Without clips the text falls back
    // to the total of shots, here 31.
    EXPECT_EQ(StartShareGameReviewCommand::shareText(1, 31, {opp}, true),
              S::strOppoGot() + ReviewUtils::genClipStr(opp, false));
    EXPECT_EQ(StartShareGameReviewCommand::shareText(1, 31, {clip(0, 2)}, true),
              S::strIGot() + ReviewUtils::genClipStr(clip(0, 2), false));
    EXPECT_EQ(StartShareGameReviewCommand::shareText(1, 31, {opp}, false),
              S::strPlayer() + S::strGot() + ReviewUtils::genClipStr(opp, false));
    EXPECT_EQ(StartShareGameReviewCommand::shareText(1, 31, {}, true), S::strTotalShots() + " 31");
    EXPECT_EQ(StartShareGameReviewCommand::shareText(2, 2, {opp}, true),
              S::strOppoGot() + ReviewUtils::genClipStr(opp, false));
}

TEST_F(ReviewCommandsTest, PublishedByTheWayThePlayerCanShare) {
    server[57] = recorded(57);
    const std::string link = std::string(LINK) + "88";
    // A guest on Android: the share sheet.
    edition = ReviewCommandServices::Edition::Android;
    share("57");
    const auto* sheet = body<AndroidShareVo>(F::START_ANDROID_SHARE);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, S::feedName6());
    // rfind with start 0 can match only at the beginning, so this checks a prefix: the feed name
    // followed by a comma.
    EXPECT_EQ(sheet->message.rfind(S::feedName6() + ",", 0), 0u);
    EXPECT_EQ(sheet->message.substr(sheet->message.size() - link.size()), link);
    EXPECT_FALSE(body<TopTipsVo>(F::SHOW_TOP_TIPS));

    // The same guest on iOS: only the copy notice.
    sent.clear();
    edition = ReviewCommandServices::Edition::Ios;
    share("57");
    EXPECT_TRUE(body<TopTipsVo>(F::SHOW_TOP_TIPS));
    EXPECT_FALSE(body<AndroidShareVo>(F::START_ANDROID_SHARE));

    // A social player: feed 6 with the link.
    sent.clear();
    // The edition is still iOS here, so being a social player decides before the edition does.
    social = true;
    share("57");
    const auto* feed = body<std::shared_ptr<PostFeedVo>>(F::FEED_START_SHOW);
    ASSERT_TRUE(feed && *feed);
    EXPECT_EQ((*feed)->name, S::feedName6());
    EXPECT_EQ((*feed)->link, link);
    EXPECT_EQ((*feed)->wblink, link);
    // The placeholder must have been replaced by the clip text. Of the two recorded clips, the
    // opponent's run of 4 is named because the own clip of 2 does not reach it.
    EXPECT_EQ((*feed)->description.find("{val1}"), std::string::npos);
    EXPECT_NE((*feed)->description.find(S::strOppoGot()), std::string::npos) << "the opponent's run of 4";
}

TEST_F(ReviewCommandsTest, SomeoneElsesReviewIsSharedButNotListed) {
    // The owner is u9 while the player is u7. That keeps the new share out of the player's list,
    // though its id is still published.
    server[71] = sharedCopy(71, 57, "u9");
    share("71,10300103");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(*body<uint32_t>(F::REVIEW_UPDATE_SHARED_ID), 88u);
}

// A recorded online match (from the review fixtures) whose shot 35 sent the cue ball down: the
// clip that starts on shot 36 begins with the cue ball in hand. Its share is read without the
// match before it, so the stored layout holds the cue ball where the first stroke is played from;
// a clip whose rest kept the cue ball stores the rest as it is.
TEST_F(ReviewCommandsTest, AClipSharedWithTheCueBallInHandStoresACompleteLayout) {
    std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/tests/fixtures/review/cue_down_input.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Cuts one text value out of the JSON by plain search. The offset is the name's length plus 5,
    // for the two quotes around the name, the colon, the space and the opening quote. It needs
    // exactly that spacing and a value without quotes inside.
    auto field = [&](const std::string& name) {
        const size_t k = text.find("\"" + name + "\": \"");
        const size_t a = k + name.size() + 5;
        return text.substr(a, text.find('"', a) - a);
    };
    // Takes the names and ids from recorded() and replaces both texts by those of the fixture.
    auto review = recorded(9);
    review->gameDatas = field("gameDatas");
    review->specDatas = field("specDatas");
    ASSERT_TRUE(ReviewUtils::genReviewDetail(*review));
    server[9] = review;

    struct Case {
        int clipId;
        bool cueInHand;
    };
    for (const Case c : {Case{10300106, true}, Case{10300103, false}}) {
        SCOPED_TRACE(c.clipId);
        shares.clear();
        share("9," + std::to_string(c.clipId));
        ASSERT_EQ(shares.size(), 1u);
        // Reads the copy that the share command fetched and cached. The second pass finds that
        // same review in the cache.
        const auto play = ReviewUtils::getReviewPlayVo(cache.at(9), false, c.clipId);
        ASSERT_TRUE(play && !play->hitVos.empty());
        // Confirms that the fixture really gives the situation the row claims: the rest before the
        // clip lacks ball 0 exactly when the cue ball is in hand.
        const bool restHasCue = std::any_of(play->ballDatas.begin(), play->ballDatas.end(),
                                            [](const BallSimpleDataVo& b) { return b.number == 0; });
        EXPECT_EQ(restHasCue, !c.cueInHand);

        // The stored texts, read back as the reader reads a shared clip.
        auto stored = std::make_shared<GameReviewFullVo>();
        stored->id = 88;
        stored->gameDatas = shares[0].game;
        stored->specDatas = shares[0].summary;
        ASSERT_TRUE(ReviewUtils::genReviewDetail(*stored));
        EXPECT_EQ(stored->recordType, 2u);
        const auto& layout = stored->ballInitData;
        // Exactly one cue ball in either case: a missing one must be added, and one already at
        // rest must not be doubled.
        ASSERT_EQ(std::count_if(layout.begin(), layout.end(),
                                [](const BallSimpleDataVo& b) { return b.number == 0; }),
                  1);
        if (c.cueInHand) {
            // The added cue ball comes last, after the unchanged rest. Its position is the guide
            // position of the clip's first stroke, the point from which that stroke is played.
            ASSERT_EQ(layout.size(), play->ballDatas.size() + 1);
            EXPECT_EQ(GameUtils::getBallsStr({layout.begin(), layout.end() - 1}),
                      GameUtils::getBallsStr(play->ballDatas));
            EXPECT_EQ(layout.back().number, 0);
            EXPECT_EQ(layout.back().state, BallData::nSTATE_IN_PLAY);
            EXPECT_EQ(layout.back().positionX, play->hitVos.front().guideBallPosition.x);
            EXPECT_EQ(layout.back().positionY, play->hitVos.front().guideBallPosition.y);
        } else {
            EXPECT_EQ(GameUtils::getBallsStr(layout), GameUtils::getBallsStr(play->ballDatas));
        }
        EXPECT_EQ(GameUtils::getHittingBallStr(stored->hitVoInitData),
                  GameUtils::getHittingBallStr(play->hitVos));
        // Plays the stored strokes from the stored layout with nothing of the earlier match. A
        // layout the engine cannot play ends with ok false, and its error text goes into the
        // failure message.
        const SimRunResult run =
            SimCollisionEngine::run(billiard::gameTable(), layout, stored->hitVoInitData);
        EXPECT_TRUE(run.ok) << run.error;
    }
}

}  // namespace
