/*
 * Drives the handling of a log-in answer and of session failure codes by sending LOGIN_VO_SUCCESS
 * or COMM_VO_FAIL and then looking at what the fixture holds: recorded notifications, remote
 * calls, stored state and the message on screen. A test first prepares the edition, scene or saved
 * game, since the outcome depends on them. Remote calls are answered by hand through the fixture's
 * server object, so the test decides whether a merge succeeds, is refused or fails. Tests that
 * loop over rows rebuild the fixture for each row, and whatever a row needs has to be set after
 * that rebuild.
 */
#include <gtest/gtest.h>

#include "LoginFixture.h"
#include "billiard/model/game/AbstractGameDataProxy.h"

using namespace billiard;
using namespace billiard::testing;

namespace {

// A game model whose room the test sets.
class PlayedGame : public NormalGameDataProxy {
  public:
    void enter(const EnterGameVo& g) { setCurrEnterGameVo(g); }
};

class Session : public LoginFixture {
  protected:
    // enterGame() hands over a bare pointer to the game this fixture owns, so the pointer is
    // cleared before the fixture goes; otherwise a later test could reach a destroyed object.
    // Looping tests also call this by hand, so it has to work when no game was entered.
    void TearDown() override {
        AbstractGameDataProxy::clearCurrProxy();
        LoginFixture::TearDown();
    }
    // Made with the fixture object, not in SetUp(), so the rows of a looping test share one game
    // and enterGame() has to set its room anew each time.
    std::shared_ptr<PlayedGame> game = std::make_shared<PlayedGame>();
    // Fills in the user alone; a test adds the request, links or records it is about. The id
    // decides the kind of player: the tests here treat "3001" as a guest and "1003001" as a
    // Facebook player.
    std::shared_ptr<LoginVo> answer(const std::string& id = "3001") {
        auto vo = std::make_shared<LoginVo>();
        vo->userinfoVo = user(id);
        return vo;
    }
    // Only the notifications the apply order sends, in order.
    std::vector<std::string> applied() const {
        // Names outside this list are dropped, so unrelated traffic cannot upset an exact
        // comparison. The reverse also holds: a notification newly added to the apply order goes
        // unnoticed until it is listed here.
        static const std::vector<std::string> kept = {
            F::LOGIN_SUCCESS,        F::START_GAME_JOIN_VS_FRIEND_ROOM,
            F::RE_ENTER_ONLINE_ROOM, F::UNSHOW_ALL_DIALOG,
            F::ENTER_GAME_BY_TYPE,   F::REVIEW_START_WATCH_GAME_REVIEW,
            F::CHANGE_SCENE,         F::CHECK_LOCAL_GAME_DATA,
            F::GET_FACEBOOK_FRIENDS};
        std::vector<std::string> out;
        for (const auto& e : recorder->entries())
            if (std::find(kept.begin(), kept.end(), e.name) != kept.end()) out.push_back(e.name);
        return out;
    }
    // Puts the player in the game scene, in a local or an online game. The game is made current
    // before the scene changes, and the record is cleared last so that later counts leave out the
    // scene change itself.
    void enterGame(bool local) {
        EnterGameVo g;
        g.isLocalGame = local;
        game->enter(g);
        AbstractGameDataProxy::setCurrProxy(game.get());
        send(F::CHANGE_SCENE, std::string(MainMediator::GAMEMAIN_NORMAL));
        recorder->clear();
    }
    // Stores a saved local game whose list gives the used count per aim tool, by position: {1, 0,
    // 0} means one of the first tool and none of the others. It is dated by the real clock, in
    // milliseconds.
    void saveLocalGame(const std::vector<int32_t>& used) {
        auto o = platform::makeAmfObject();
        o->set("date", RemoteValue(double(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count())));
        std::vector<RemoteValue> items;
        for (int32_t u : used) items.push_back(RemoteValue(u));
        o->set("useAimTools", makeRemoteList(items));
        so->setConfigToSO(SOProxy::LOCAL_GAME_DATA, RemoteValue(o));
    }
};

}  // namespace

// The apply order's notifications per edition, scene, request and launch link.
TEST_F(Session, TheApplyOrderPerEditionSceneAndRequest) {
    struct Case {
        const char* name;
        bool pc;
        bool loading;
        bool request;
        uint32_t reviewId;
        int32_t trickId;
        std::vector<std::string> expected;
    };
    // The columns after the name are pc, loading, request, review id and trick id. The review row
    // carries both ids, 12 and 7, and expects no local game check: a review link takes its place.
    const Case cases[] = {
        {"phone, no request, lobby", false, false, false, 0, 0, {F::LOGIN_SUCCESS}},
        {"phone, no request, loading", false, true, false, 0, 0, {F::LOGIN_SUCCESS}},
        {"phone, start-up",
         false,
         true,
         true,
         0,
         7,
         {F::LOGIN_SUCCESS, F::UNSHOW_ALL_DIALOG, F::CHECK_LOCAL_GAME_DATA}},
        {"phone, start-up with a review link",
         false,
         true,
         true,
         12,
         7,
         {F::LOGIN_SUCCESS, F::UNSHOW_ALL_DIALOG, F::REVIEW_START_WATCH_GAME_REVIEW}},
        {"phone, request in the lobby", false, false, true, 0, 0, {F::LOGIN_SUCCESS, F::UNSHOW_ALL_DIALOG}},
        {"pc, no request, loading",
         true,
         true,
         false,
         0,
         0,
         {F::LOGIN_SUCCESS, F::UNSHOW_ALL_DIALOG, F::CHANGE_SCENE}},
        {"pc, lobby", true, false, false, 0, 0, {F::LOGIN_SUCCESS, F::UNSHOW_ALL_DIALOG}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp() once, so each row first undoes the previous
        // state and then builds its own. The last row's state is left for the framework's own
        // TearDown().
        TearDown();
        SetUp();
        CC::setIsPcVer(c.pc);
        if (c.loading) mainAtLoading();
        auto vo = answer();
        if (c.request) vo->clientLoginVo = ClinetLoginVo(3);
        vo->reviewId = c.reviewId;
        vo->trickinfoId = c.trickId;
        send(F::LOGIN_VO_SUCCESS, vo);
        EXPECT_EQ(applied(), c.expected);
        // The id is a number in the answer but travels on as text, so 12 has to arrive as "12".
        if (c.reviewId) {
            const auto* id = recorder->lastBody<std::string>(F::REVIEW_START_WATCH_GAME_REVIEW);
            ASSERT_NE(id, nullptr);
            EXPECT_EQ(*id, "12");
        }
        // This picks out the one row that expects the local game check, and shows that the check
        // carries the answer's trick id.
        if (!c.pc && c.loading && c.request && !c.reviewId) {
            const auto* trick = recorder->lastBody<int>(F::CHECK_LOCAL_GAME_DATA);
            ASSERT_NE(trick, nullptr);
            EXPECT_EQ(*trick, 7);
        }
        EXPECT_TRUE(config->isLogin());
        EXPECT_EQ(player->self()->userId, "3001");
    }
}

TEST_F(Session, ARequestedRoomIsEnteredAfter200ms) {
    auto vo = answer();
    auto room = rooms->getRoomVoByRoomType("100203");
    vo->clientLoginVo = ClinetLoginVo(3, room);
    send(F::LOGIN_VO_SUCCESS, vo);
    // Nothing may be entered in the same step as the log-in; the entry waits on a timer, which the
    // 10 ms beyond the delay lets run out.
    EXPECT_EQ(countOf(F::ENTER_GAME_BY_TYPE), 0u);
    advance(LoginVoSuccessCommand::ENTER_ROOM_DELAY_MS + 10);
    const auto* entered = recorder->lastBody<RoomVoPtr>(F::ENTER_GAME_BY_TYPE);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(*entered, room);
}

TEST_F(Session, PcLogInDropsTheCanvasLogInCommand) {
    CC::setIsPcVer(true);
    // Registered here first, so that its absence afterwards proves the log-in removed it. The
    // check goes by notification name, so which command stands there makes no difference.
    facade().registerCommand<CommVoFailCommand>(F::CANVAS_WEB_LOGIN);
    send(F::LOGIN_VO_SUCCESS, answer());
    EXPECT_FALSE(facade().hasCommand(F::CANVAS_WEB_LOGIN));
}

// A saved local game's used aim tools come off the server's counts, but not a second time while
// that game is being played (taking the player's record already took them off).
TEST_F(Session, SavedGameAimToolsComeOffOnce) {
    struct Case {
        const char* name;
        bool playing;
        std::vector<int32_t> expected;
    };
    // Both rows end at {2, 3, 3}, which is the server's {3, 3, 3} less {1, 0, 0}. Were the tools
    // taken off twice in the second row, the first count would be 1.
    for (const Case& c : {Case{"at start-up", false, {2, 3, 3}}, Case{"while playing", true, {2, 3, 3}}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        saveLocalGame({1, 0, 0});
        if (c.playing) {
            enterGame(true);
            // What the running game has used, matching the saved record, so that both possible
            // deductions are for the same tool.
            runningGameTools = std::array<int32_t, 3>{1, 0, 0};
        }
        send(F::LOGIN_VO_SUCCESS, answer());
        auto tools = player->getAimTools();
        // Three counts are compared. A shorter list would be padded with zeros and so fail against
        // the expected values.
        tools.resize(3);
        EXPECT_EQ(tools, c.expected);
    }
}

TEST_F(Session, ASocialLogInOnAPhoneOffersTheMergeOnce) {
    send(F::LOGIN_VO_SUCCESS, answer("1003001"));
    auto checks = callsOf("canMerge");
    ASSERT_EQ(checks.size(), 1u);
    // The answer is the number of merges already made. 0 is below the limit and brings the offer;
    // the next test answers with the limit itself and gets none.
    server->answer(checks[0], RemoteValue(0));
    ASSERT_TRUE(messageShown(replaceFirst(S::tipsMerge(), "{val}", S::userTypeFacebook())));
    message()->onOkClick();
    // the waiting message, then the call
    EXPECT_TRUE(messageShown(S::tipsMerging()));
    auto merges = callsOf("mergeUser");
    ASSERT_EQ(merges.size(), 1u);
    // The merged user goes back in its wire form, so the reply is decoded on the way in just as a
    // real one would be.
    server->answer(merges[0], user("1003001")->toAmf());
    const std::string limit = std::to_string(rooms->mergeLimit());
    EXPECT_TRUE(messageShown(S::tipMergeSuccess() + replaceFirst(S::tipMergeLimit(), "{val}", limit)));
    EXPECT_TRUE(config->isMerge());

    // merged: no further offer
    send(F::LOGIN_VO_SUCCESS, answer("1003001"));
    // The count covers the whole test, so still 1 means that the second log-in did not even ask
    // the server.
    EXPECT_EQ(callsOf("canMerge").size(), 1u);
}

TEST_F(Session, NoMergeOfferForAGuestOrAtTheLimit) {
    // A guest causes no call at all, which is why the single check found further down must belong
    // to the social player.
    send(F::LOGIN_VO_SUCCESS, answer("3001"));
    EXPECT_TRUE(callsOf("canMerge").empty());
    send(F::LOGIN_VO_SUCCESS, answer("4003001"));
    auto checks = callsOf("canMerge");
    ASSERT_EQ(checks.size(), 1u);
    server->answer(checks[0], RemoteValue(rooms->mergeLimit()));
    EXPECT_FALSE(message() && message()->isShow());
}

TEST_F(Session, AFailedMergeStoresNothing) {
    for (int how : {0, 1}) {
        SCOPED_TRACE(how == 0 ? "null answer" : "fault");
        TearDown();
        SetUp();
        // Calls are counted from here, and older ones are cut off the list below, so that
        // merges[0] is this round's call even if the server object still holds earlier ones.
        const size_t earlier = callsOf("mergeUser").size();
        send(F::START_MERGE_USER);  // not registered yet: the offer registers it
        EXPECT_EQ(callsOf("mergeUser").size(), earlier);
        // Raises the offer directly, without the canMerge call that a log-in would make first.
        MergeUserCommand::offer(S::userTypeWeibo());
        message()->onOkClick();
        auto merges = callsOf("mergeUser");
        ASSERT_EQ(merges.size(), earlier + 1);
        merges.erase(merges.begin(), merges.begin() + long(earlier));
        const std::string before = player->self()->userId;
        if (how == 0)
            server->answer(merges[0], RemoteValue());
        else
            server->fault(merges[0]);
        const std::string limit = std::to_string(rooms->mergeLimit());
        EXPECT_TRUE(messageShown(S::tipMergeFail() + replaceFirst(S::tipMergeLimit(), "{val}", limit)));
        EXPECT_FALSE(config->isMerge());
        EXPECT_EQ(player->self()->userId, before);
    }
}

// -2 and -3 per edition and where the player is.
TEST_F(Session, LostAndDuplicateSessionsPerEditionAndScene) {
    enum Where { Lobby, Online, Local };
    struct Case {
        const char* name;
        int code;
        bool pc;
        Where where;
        bool disconnect;
        bool gameOver;
        bool logsInAgain;
        const char* dialog;  // the message shown, by text name; null for none
    };
    // The columns after the place are disconnect, game over, a new log-in and the dialog. A phone
    // that loses its session (-2) logs in again without a dialog, and only when online does it
    // also disconnect and end the game. A duplicate log-in (-3) ends the game in every row, yet a
    // phone in a local game is shown nothing.
    const Case cases[] = {
        {"-3 pc lobby", -3, true, Lobby, false, true, false, "duplLogin"},
        {"-3 pc online", -3, true, Online, true, true, false, "duplLogin"},
        {"-3 phone online", -3, false, Online, true, true, false, "duplLoginMobile"},
        {"-3 phone lobby", -3, false, Lobby, false, true, false, "duplLoginMobile"},
        {"-3 phone local game", -3, false, Local, false, true, false, nullptr},
        {"-2 pc lobby", -2, true, Lobby, true, true, false, "missSession"},
        {"-2 phone online", -2, false, Online, true, true, true, nullptr},
        {"-2 phone lobby", -2, false, Lobby, false, false, true, nullptr},
        {"-2 phone local game", -2, false, Local, false, false, true, nullptr},
        {"-1 phone online", -1, false, Online, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CC::setIsPcVer(c.pc);
        if (c.where != Lobby) enterGame(c.where == Local);
        // Set by hand so that the check below can tell a flag that was cleared from one that was
        // never set.
        config->setIsLogin(true);
        auto disconnectsNow = [this] {
            return size_t(std::count(socket->calls.begin(), socket->calls.end(), "disconnect"));
        };
        // Taken after the game is entered, so the differences below hold just what the failure
        // code caused.
        const size_t disconnects = disconnectsNow();
        const size_t calls = loginCalls().size();
        send(F::COMM_VO_FAIL, c.code);
        EXPECT_EQ(disconnectsNow() - disconnects, c.disconnect ? 1u : 0u);
        EXPECT_EQ(countOf(F::GAME_OVER), c.gameOver ? 1u : 0u);
        EXPECT_EQ(countOf(F::UNSHOW_ALL_DIALOG), c.gameOver ? 1u : 0u);
        EXPECT_EQ(loginCalls().size() - calls, c.logsInAgain ? 1u : 0u);
        // The flag survives -1, and -2 on the PC edition; -3 clears it on both editions, and so
        // does -2 on a phone, where a new log-in follows.
        EXPECT_EQ(config->isLogin(), c.code == -1 || (c.code == -2 && c.pc));
        if (c.dialog) {
            // A text name that does not exist turns into "?", so a misspelt row fails the check
            // here instead of throwing.
            EXPECT_TRUE(messageShown(S::getByName(c.dialog).value_or("?")));
        } else {
            EXPECT_FALSE(message() && message()->isShow());
        }
    }
}

// The PC edition's notices of an ended session are no dead end: OK and the close box both go on,
// to the lobby unless a local game is under way.
TEST_F(Session, ThePcSessionNoticesCloseByOkOrTheirCloseBox) {
    struct Case {
        const char* name;
        int code;
        bool local;
        bool byOk;
        const char* text;
    } cases[] = {
        {"-3 lobby ok", -3, false, true, "duplLogin"},
        {"-3 lobby close box", -3, false, false, "duplLogin"},
        {"-3 local game ok", -3, true, true, "duplLogin"},
        {"-2 lobby close box", -2, false, false, "missSession"},
        {"-2 local game close box", -2, true, false, "missSession"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CC::setIsPcVer(true);
        if (c.local) enterGame(true);
        config->setIsLogin(true);
        send(F::COMM_VO_FAIL, c.code);
        ASSERT_TRUE(messageShown(S::getByName(c.text).value_or("?")));
        UdSystemInfo* v = message()->view();
        EXPECT_TRUE(v->okBt()->visible());
        EXPECT_EQ(v->okBt()->label(), S::btOk());
        EXPECT_TRUE(v->exitBt()->visible()) << "the close box";
        // The failure itself has sent notifications by now; clearing them leaves those of the
        // closing alone.
        recorder->clear();
        if (c.byOk) {
            message()->onOkClick();
        } else {
            message()->closeBy("exitBt");
        }
        EXPECT_FALSE(message()->isShow());
        EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), c.local ? 0u : 1u);
    }
}

TEST_F(Session, ThePhoneDuplicateDialogBackLogsInAgainContinueGoesToTheLobby) {
    CC::setIsPcVer(false);
    send(F::COMM_VO_FAIL, -3);
    ASSERT_TRUE(messageShown(S::duplLoginMobile()));
    // OK starts a new log-in, while the close box further down leads to the lobby. OK also closes
    // the dialog, so -3 is sent again to bring it back.
    message()->onOkClick();
    EXPECT_EQ(loginCalls().size(), 1u);
    send(F::COMM_VO_FAIL, -3);
    // The -3 has already sent UNSHOW_ALL_DIALOG once; without this the count below would be 2
    // instead of 1.
    recorder->clear();
    message()->closeBy("exitBt");
    EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
    EXPECT_EQ(countOf(F::UNSHOW_ALL_DIALOG), 1u);
}

// The whole order for a Facebook player at start-up on a phone: the returned records' owners hear
// of them first, then "LOGIN_SUCCESS", the scene choice, the merge check and the friend list.
TEST_F(Session, TheFifteenStepsInOrder) {
    mainAtLoading();
    // Has to be in place before the answer is sent, as it notes the listed notifications in the
    // order they arrive.
    auto watch = probe({F::SYNC_DATAS_SUCCESS, F::LOGIN_SUCCESS, F::UNSHOW_ALL_DIALOG,
                        F::CHECK_LOCAL_GAME_DATA, F::GET_FACEBOOK_FRIENDS});
    auto vo = answer("1003001");
    vo->clientLoginVo = ClinetLoginVo(1);
    // Entries are parted by "#" and begin with the room type, so "100203,9,9,2,2" is what gives
    // room 100203 the guideLength of 9 checked below.
    vo->roomConfigs = "100203,9,9,2,2#100101,8,8,1,1#0,6,7,5,5";
    vo->supportOnlineRooms = true;
    vo->useHttpsAll = true;
    auto returned = std::make_shared<SyncDatasVo>();
    returned->dataType = 401;
    returned->setHash("back");
    vo->syncDatas = {returned};
    const size_t callsBefore = server->count();
    send(F::LOGIN_VO_SUCCESS, vo);
    EXPECT_EQ(watch->seen,
              (std::vector<std::string>{F::SYNC_DATAS_SUCCESS, F::LOGIN_SUCCESS, F::UNSHOW_ALL_DIALOG,
                                        F::CHECK_LOCAL_GAME_DATA, F::GET_FACEBOOK_FRIENDS}));
    EXPECT_TRUE(config->isLogin());
    EXPECT_EQ(room("100203")->guideLength, 9);
    EXPECT_TRUE(rooms->isSupportOnlineRoom());
    EXPECT_TRUE(RemotingClient::useHttpsAll());
    EXPECT_EQ(player->self()->userId, "1003001");
    // the merge check is the one call the order makes
    ASSERT_EQ(server->count(), callsBefore + 1);
    EXPECT_EQ(server->last().method, "canMerge");
}
