/*
 * Checks which notifications become calls on the web page that hosts the game, and which are
 * refused or answered with a tip. A test picks the player and login state with become(), sends a
 * notification, then reads the recorded page calls, the log or the notes caught by a probe. The
 * account type, the login and the edition decide the route. Feeds are tested in both directions:
 * the post going out to the page, and its result coming back to end the feed and, on success, to
 * queue a sync record.
 */
#include <gtest/gtest.h>

#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/PostFeedVo.h"
#include "billiard/model/data/client/HostPageCallVo.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/player/PlayerStore.h"
#include "billiard/utils/ExternalUtils.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "dialog/DialogEnv.h"
#include "platform/sdk/RecordingHostPage.h"

using namespace billiard;
using F = VarevedGameFacade;
using json = nlohmann::json;

namespace {

// The main mediator of the PC edition with a recorded page and a player of the given id.
class Routes : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        // ExternalUtils is given the address of a fixture member, so TearDown must reset it before
        // the fixture goes away.
        ExternalUtils::setHostPage(&page);
        facade().registerProxy(config);
        facade().registerProxy(player);
    }
    void TearDown() override {
        ExternalUtils::reset();
        DialogEnv::TearDown();
    }
    // Makes a new player with this id the current one. In these tests an id starting with 1 is a
    // Facebook account, 2 a guest and 4 a Weibo account.
    void become(const std::string& userId, bool loggedIn) {
        auto me = std::make_shared<UserInfoVo>();
        me->userId = userId;
        me->username = "me";
        player->setSelf(me);
        config->setIsLogin(loggedIn);
    }
    platform::RecordingHostPage page;
    std::shared_ptr<ConfigProxy> config = std::make_shared<ConfigProxy>();
    std::shared_ptr<PlayerProxy> player =
        std::make_shared<PlayerProxy>(std::make_shared<MemoryPlayerStore>());
};

TEST_F(Routes, CallHostPageRunsABridgeOperationByNameAndRefusesOthers) {
    // The record names a bridge operation, not the page function it ends in: facebookJSLogin
    // arrives at the page as fbLogin.
    send(F::CALL_HOST_PAGE, HostPageCallVo("facebookJSLogin"));
    send(F::CALL_HOST_PAGE, HostPageCallVo("openStartGameInviteDialog", std::vector<std::string>{"vf-3"}));
    EXPECT_EQ(page.functionNames(), (std::vector<std::string>{"fbLogin", "sendStartGameInvite"}));
    page.clear();
    // Three refusals: a name with a stray character at its end, a page function's name, which is
    // not an operation name, and a bare string in place of the record. Names must match exactly,
    // and none of these may reach the page.
    send(F::CALL_HOST_PAGE, HostPageCallVo("gotoFacebook\x01"));
    send(F::CALL_HOST_PAGE, HostPageCallVo("fbLogin"));
    send(F::CALL_HOST_PAGE, std::string("facebookJSLogin"));  // not the record
    EXPECT_TRUE(page.calls().empty());
    EXPECT_TRUE(logged("CALL_HOST_PAGE names no bridge operation: \"fbLogin\""));
    EXPECT_TRUE(logged("CALL_HOST_PAGE without a HostPageCallVo"));
}

TEST_F(Routes, InvitesGoThroughThePageForALoggedInFacebookPlayerOnly) {
    auto tips = probe({F::SHOW_TOP_TIPS});
    // On the PC edition each case ends in either page calls or tips, never both. The phone edition
    // gives neither, even for a logged-in Facebook player.
    const struct {
        const char* name;
        std::string userId;
        bool loggedIn;
        bool pc;
        bool toPage;
        bool tip;
    } cases[] = {
        {"Facebook, logged in", "1000017", true, true, true, false},
        {"Facebook, not logged in", "1000017", false, true, false, true},
        {"guest", "2000017", true, true, false, true},
        {"Weibo", "4000017", true, true, false, true},
        {"phone edition", "1000017", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        become(c.userId, c.loggedIn);
        CC::setIsPcVer(c.pc);
        page.clear();
        tips->seen.clear();
        // Two notifications are sent per case, so a case yields two page calls, two tips or
        // nothing.
        send(F::START_INVITE_FRIEND);
        send(F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK, std::string("vf-8"));
        const std::vector<std::string> expected =
            c.toPage ? std::vector<std::string>{"sendInvite", "sendStartGameInvite"}
                     : std::vector<std::string>{};
        EXPECT_EQ(page.functionNames(), expected);
        EXPECT_EQ(tips->seen.size(), c.tip ? 2u : 0u);
        if (c.tip) {
            // The pointer form of any_cast gives null for a wrong type instead of throwing, so the
            // assertion can report it.
            auto* t = std::any_cast<TopTipsVo>(&tips->bodies[0]);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->tipsTxt, S::topTipsSendInviteNeedFacebook());
        }
    }
    // The edition flag is shared by the whole program, so it is set back after the phone case.
    CC::setIsPcVer(true);
}

TEST_F(Routes, TheFriendListIsAskedForAFacebookAccountOnTheDesktop) {
    // This guest is logged in, like the Facebook player below, so the account type alone is what
    // stops the request.
    become("2000017", true);
    send(F::GET_FACEBOOK_FRIENDS);
    EXPECT_TRUE(page.calls().empty());
    become("1000017", true);
    send(F::GET_FACEBOOK_FRIENDS);
    EXPECT_EQ(page.functionNames(), std::vector<std::string>{"getFriends"});
}

TEST_F(Routes, AFeedStartIsPostedThroughThePageWithoutItsActions) {
    auto feed = std::make_shared<PostFeedVo>();
    feed->id = "2";
    feed->name = "I won";
    feed->link = "http://127.0.0.1:8080/ad.html";
    feed->description = "a game";
    feed->picUrl = "http://127.0.0.1:8080/feed2.png";
    feed->caption = "cap";
    feed->actions = "[{}]";
    send(F::FEED_START_SHOW, feed);
    ASSERT_EQ(page.calls().size(), 1u);
    EXPECT_EQ(page.calls()[0].function, "postFeed");
    // The page receives its values by position: id, name, link, description, picture, caption. The
    // actions set above must not show up among them.
    EXPECT_EQ(page.calls()[0].args, json::array({"2", "I won", "http://127.0.0.1:8080/ad.html", "a game",
                                                 "http://127.0.0.1:8080/feed2.png", "cap"}));
    feed->caption.reset();  // feed 4 has none
    // The body is the record itself this time, where the first call sent a shared pointer; both
    // forms are accepted.
    send(F::FEED_START_SHOW, *feed);
    // A missing caption is sent as an empty string, so the argument keeps its place in the list.
    EXPECT_EQ(page.calls()[1].args[5], "");
    CC::setIsPcVer(false);
    send(F::FEED_START_SHOW, feed);
    EXPECT_EQ(page.calls().size(), 2u) << "the mobile editions post through their integrations";
    CC::setIsPcVer(true);
}

TEST_F(Routes, AFinishedPostQueuesItsSyncRecordAndAFailedOneOnlyEnds) {
    become("1000017", true);
    auto finish = probe({F::FEED_FINISH_SHOW});
    ServerFeedVo vo;
    vo.id = "3";
    vo.postId = "1000017_99";
    send(F::FEED_CALL_BACK, vo);
    auto queued = player->storedSyncDatas();
    // A successful post queues one record that carries the post id as its text and already has its
    // hash.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->dataType, 403);
    EXPECT_EQ(queued[0]->datasText(), "1000017_99");
    EXPECT_TRUE(queued[0]->hasHash());
    // Two failures follow: a callback without a body, and one with the id "x". The second still
    // holds the earlier postId, so having a postId is not enough to queue a record.
    send(F::FEED_CALL_BACK);
    vo.id = "x";
    send(F::FEED_CALL_BACK, vo);
    EXPECT_EQ(player->storedSyncDatas().size(), 1u);
    ASSERT_EQ(finish->bodies.size(), 3u);
    // Each of the three callbacks ends its feed once, with 1 for the success and 0 for the
    // failures, so a listener hears the end in both cases.
    EXPECT_EQ(std::any_cast<int>(finish->bodies[0]), 1);
    EXPECT_EQ(std::any_cast<int>(finish->bodies[1]), 0);
    EXPECT_EQ(std::any_cast<int>(finish->bodies[2]), 0);
}

TEST_F(Routes, ThePcLogInPromptAsksThePage) {
    // The fixture runs as the PC edition, where this prompt turns into a login check on the page.
    send(F::SHOW_MOBILE_LOGIN_DIALOG, 1);
    EXPECT_EQ(page.functionNames(), std::vector<std::string>{"checkLoginState"});
}

}  // namespace
