/*
 * Sends the notes that create, join and quit a room shared by two friends and checks what reaches
 * the lobby server, the socket, the purse and the dialogs. A request travels as a VsFriendStartVo;
 * its remote call is found by method name and then answered or faulted by hand, so the tests can
 * change the world between request and answer. The socket holds the pending request, and an answer
 * that finds it gone must not open a connection. The recorder counts notes since its last clear,
 * so it is cleared just before the step being measured.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.h"

using namespace billiard;
using billiard::testing::LobbyFixture;

namespace {

class VsFriendRoom : public LobbyFixture {
  protected:
    // The base world has to stand before login() and setPurse() can act on it. The purse is set
    // last, so the paid tests start from exactly 50 diamonds.
    void SetUp() override {
        LobbyFixture::SetUp();
        login();
        setPurse(5000, 5, 50);
    }
    // Both fields matter: the flag asks for a paid room and the amount is the price. With 50
    // diamonds in the purse, paid(20) leaves 30.
    static VsFriendStartVo paid(int diamonds) {
        VsFriendStartVo vo;
        vo.useDiamonds = true;
        vo.payDiamonds = diamonds;
        return vo;
    }
    static VsFriendStartVo code(const std::string& c) {
        VsFriendStartVo vo;
        vo.entryCode = c;
        return vo;
    }
    void create(const VsFriendStartVo& vo) { send(F::CREATE_VS_FRIEND_ROOM, vo); }
    void join(const VsFriendStartVo& vo) { send(F::JOIN_VS_FRIEND_ROOM, vo); }
    // Gives the index of the latest call of this method, so a test that creates twice gets the
    // second one. With no such call it records a failure and returns 0, which may be the index of
    // an unrelated call; the test goes on, and its later failures then mean little.
    size_t pending(const std::string& method) {
        auto c = callsOf(method);
        EXPECT_FALSE(c.empty()) << method;
        return c.empty() ? 0 : c.back();
    }
    std::shared_ptr<SystemInfoDialogMedaitor> info() { return SystemInfoDialogMedaitor::mediator(); }
};

}  // namespace

TEST_F(VsFriendRoom, CreateConnectsWithTheAnswer) {
    create(VsFriendStartVo{});
    // The whole list is compared, so any further socket action before the answer would fail here,
    // a connect or disconnect included.
    EXPECT_EQ(socket->calls, std::vector<std::string>{"startConnForceReleaseTimer false"});
    ASSERT_TRUE(socket->vsFriendStartVo());
    // The pending creation is the very request that was sent. Its identity decides later whether
    // an answer still belongs to it.
    EXPECT_EQ(socket->createVfRoomVo(), socket->vsFriendStartVo());
    const size_t i = pending("createVsFriendRoom1701");
    EXPECT_EQ(server->call(i).destination, "gameRemoting");
    ASSERT_EQ(server->call(i).params.size(), 2u);
    EXPECT_EQ(remoteValueText(server->call(i).params[0]), "false");
    EXPECT_EQ(remoteValueText(server->call(i).params[1]), "ver1");
    server->answer(i, roomAnswer("10.0.0.3", "123456"));
    ASSERT_EQ(socket->connects.size(), 1u);
    EXPECT_EQ(socket->connects[0]->entryCode, "123456");
    EXPECT_EQ(player->getDiamonds(), 50) << "a free room";
}

// A paid room costs its diamonds when its connection opens, and only then.
TEST_F(VsFriendRoom, PaidCreation) {
    create(paid(20));
    EXPECT_EQ(remoteValueText(server->call(pending("createVsFriendRoom1701")).params[0]), "true");
    // The hook reads the purse in the middle of the connect. 50 - 20 = 30 shows that the charge is
    // made by then; a connect that never happens leaves -1 and fails the check.
    int diamondsAtConnect = -1;
    socket->onConnect = [&] { diamondsAtConnect = player->getDiamonds(); };
    server->answer(pending("createVsFriendRoom1701"), roomAnswer("10.0.0.3", "123456"));
    EXPECT_EQ(diamondsAtConnect, 30);

    // Too few diamonds: nothing goes to the lobby server, the notice, and back to the lobby.
    player->setDiamonds(19);
    recorder->clear();
    // The first creation is still in the list of calls, so the refusal is shown by an unchanged
    // count and not by an empty list.
    const size_t calls = callsOf("createVsFriendRoom1701").size();
    create(paid(20));
    EXPECT_EQ(callsOf("createVsFriendRoom1701").size(), calls);
    EXPECT_EQ(countOf(F::QUIT_VS_FRIEND_ROOM), 1u);
    EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
    ASSERT_TRUE(lastTips());
    EXPECT_EQ(lastTips()->tipsTxt, S::outOfDiamonds());
    EXPECT_EQ(player->getDiamonds(), 19);
}

TEST_F(VsFriendRoom, PaidAnswerNoLongerPendingTakesNoDiamondsAndAsksForTheRecord) {
    create(paid(20));
    const size_t i = pending("createVsFriendRoom1701");
    // Going back to the lobby while the call is open drops the pending creation, so the answer
    // below finds another state than the one it was asked in.
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    recorder->clear();
    server->answer(i, roomAnswer("10.0.0.3", "123456"));
    EXPECT_TRUE(socket->connects.empty());
    EXPECT_EQ(player->getDiamonds(), 50);
    EXPECT_EQ(countOf(F::GET_SELF), 1u) << "the server's own record tells what it charged";
    EXPECT_TRUE(logged("CreateVsFriendRoomCommand onCreateResult SocketProxy.proxy.createVfRoomVo != _vo"));
    // A free one just opens nothing.
    create(VsFriendStartVo{});
    // The first creation's call is still listed, so the index has to be looked up again; pending()
    // then gives the newer call.
    const size_t j = pending("createVsFriendRoom1701");
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    recorder->clear();
    server->answer(j, roomAnswer("10.0.0.3", "123456"));
    EXPECT_EQ(countOf(F::GET_SELF), 0u);
    EXPECT_TRUE(socket->connects.empty());
}

TEST_F(VsFriendRoom, CreateAnswers) {
    // Only an empty address together with a "count,price" text of two usable numbers is the offer
    // to pay. A row without the offer must end in exactly one failure note; the offer row must
    // have none, since the player still has a choice.
    struct Case {
        const char* name;
        std::string addr, code;
        bool offer;
    } cases[] = {
        {"out of free creations", "", "3,20", true},
        {"comma first", "", ",20", false},
        {"price of 0", "", "3,0", false},
        {"count not a number", "", "a,20", false},
        {"price not a number", "", "3,20x", false},
        {"no comma, no server", "", "123456", false},
        {"code of five digits", "10.0.0.3", "12345", false},
        {"code with a letter", "10.0.0.3", "12345a", false},
        {"limit text beside a server", "10.0.0.3", "3,20", false},
        {"no code", "10.0.0.3", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->clear();
        create(VsFriendStartVo{});
        server->answer(pending("createVsFriendRoom1701"), roomAnswer(c.addr, c.code));
        EXPECT_TRUE(socket->connects.empty());
        EXPECT_EQ(countOf(F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM), c.offer ? 0u : 1u);
        // Read before the dialogs are closed below. Without that closing, the dialog of the first
        // row would still be up and count as an offer in the next one.
        const bool offered = info() && info()->isShow();
        EXPECT_EQ(offered, c.offer);
        send(F::UNSHOW_ALL_DIALOG);
    }
    // Answers that are no room at all: nothing, a plain text and an object without the expected
    // fields. Each must end in one failure note.
    for (RemoteValue v :
         {RemoteValue(), RemoteValue(std::string("x")), RemoteValue(platform::makeAmfObject())}) {
        recorder->clear();
        create(VsFriendStartVo{});
        server->answer(pending("createVsFriendRoom1701"), v);
        EXPECT_EQ(countOf(F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM), 1u);
    }
}

TEST_F(VsFriendRoom, OutOfCreationsOffer) {
    create(VsFriendStartVo{});
    server->answer(pending("createVsFriendRoom1701"), roomAnswer("", "3,20"));
    ASSERT_TRUE(info() && info()->isShow());
    EXPECT_NE(info()->shownText().find('3'), std::string::npos);
    EXPECT_NE(info()->shownText().find("20"), std::string::npos);
    recorder->clear();
    // OK sends the creation again as a paid one, with the price taken from the answer: "3,20"
    // gives payDiamonds 20. The purse of 50 covers it, so a second remote call goes out with
    // "true" as its first argument.
    info()->view()->okBt()->trigger();
    ASSERT_TRUE(recorder->lastBody<VsFriendStartVo>(F::CREATE_VS_FRIEND_ROOM));
    EXPECT_TRUE(recorder->lastBody<VsFriendStartVo>(F::CREATE_VS_FRIEND_ROOM)->useDiamonds);
    EXPECT_EQ(recorder->lastBody<VsFriendStartVo>(F::CREATE_VS_FRIEND_ROOM)->payDiamonds, 20);
    EXPECT_EQ(remoteValueText(server->call(pending("createVsFriendRoom1701")).params[0]), "true");
    // The parser alone: the part before the comma is the count, the part after it the price.
    EXPECT_EQ(CreateVsFriendRoomCommand::outOfCreations("3,20"), std::make_optional(std::make_pair(3, 20)));
}

TEST_F(VsFriendRoom, FaultsOfCreateAndJoin) {
    // The sign of code picks the way to fail: below zero the server answers with that result code,
    // otherwise the transport faults with that status. One field can hold both because the two
    // ranges do not meet.
    struct Case {
        const char* name;
        bool create;
        int code;  // negative: a result code; else a transport status
        size_t fails;
    } cases[] = {
        {"create, log-in lost", true, -2, 0}, {"create, other code", true, -5, 1},
        {"create, transport", true, 500, 1},  {"join, log-in lost", false, -2, 1},
        {"join, transport", false, 500, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->clear();
        if (c.create)
            create(VsFriendStartVo{});
        else
            join(code("123456"));
        const size_t i = pending(c.create ? "createVsFriendRoom1701" : "joinVsFriendRoom1701");
        if (c.code < 0)
            server->answer(i, RemoteValue(), c.code);
        else
            server->fault(i, c.code);
        // Code -2 is the one result that the two requests treat differently: a creation announces
        // no failure of its own, while a join announces one.
        EXPECT_EQ(countOf(c.create ? F::FAIL_OF_CREATE_VS_FRIEND_ONLINE_ROOM
                                   : F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM),
                  c.fails);
    }
}

TEST_F(VsFriendRoom, ReplayOnTheOpenConnectionAfterAVsFriendGame) {
    for (bool creator : {true, false}) {
        SCOPED_TRACE(creator ? "creator" : "joiner");
        // An open socket alone is not enough for a replay; the match name decides. This one begins
        // with 108003, the room type that the join test finds in its dialog request.
        socket->open = true;
        socket->setFullname(std::string("1080030001"));
        socket->calls.clear();
        // Earlier rounds may have left calls behind, so the count before the request is what "no
        // remote call" is measured against.
        const size_t calls = server->count();
        if (creator)
            create(VsFriendStartVo{});
        else
            join(VsFriendStartVo{});  // the replay needs no code
        EXPECT_EQ(socket->calls.back(), "sendGameOverReply 1");
        EXPECT_EQ(server->count(), calls) << "no remote call";
    }
    // Open for another match: dropped before asking.
    socket->open = true;
    // The name now begins with 100203, so the open connection belongs to another kind of match and
    // cannot carry the replay. The join has to take the normal way through the lobby server.
    socket->setFullname(std::string("1002030001"));
    socket->calls.clear();
    join(code("123456"));
    // Exactly one entry: the old connection is dropped, and the watchdog has not started, because
    // a join starts it only with the answer.
    EXPECT_EQ(socket->calls, std::vector<std::string>{"disconnect"});
    EXPECT_EQ(server->call(pending("joinVsFriendRoom1701")).params[0].asString(), "123456");
}

TEST_F(VsFriendRoom, JoinStartsTheGameDialogAndConnects) {
    join(code("123456"));
    // This is where joining differs from creating, which starts the watchdog as soon as the
    // request is sent.
    EXPECT_TRUE(socket->calls.empty()) << "the watchdog waits for the answer";
    ASSERT_TRUE(socket->joinVfRoomVo());
    EXPECT_EQ(socket->joinVfRoomVo()->entryCode, "123456");
    server->answer(pending("joinVsFriendRoom1701"), roomAnswer("10.0.0.4", "123456"));
    // Only the first entry is checked: the watchdog must be running before anything else is done
    // with the socket, so that a connection that hangs is still caught.
    EXPECT_EQ(socket->calls.front(), "startConnForceReleaseTimer false");
    EXPECT_EQ(countOf(F::START_GAME_JOIN_VS_FRIEND_ROOM), 1u);
    EXPECT_EQ(countOf(F::UNSHOW_ALL_DIALOG), 1u);
    const auto* shown = dialogRequest("StartGameDialogMediator");
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isLocalGame);
    EXPECT_EQ(shown->gameType, 10);
    EXPECT_EQ(shown->roomType, 108003u);
    EXPECT_EQ(shown->betCoin, 25);
    // The code has done its work once the server has named the room, so the dialog request does
    // not carry it on. The connect below uses the address from the answer.
    EXPECT_TRUE(shown->entryCode.empty());
    ASSERT_EQ(socket->connects.size(), 1u);
    EXPECT_EQ(socket->connects[0]->serverAddr, "10.0.0.4");
}

TEST_F(VsFriendRoom, JoinFailuresAndLateAnswers) {
    // Only six digits go to the lobby server.
    for (const char* bad : {"", "12345", "1234567", "12a456"}) {
        SCOPED_TRACE(bad);
        recorder->clear();
        const size_t calls = callsOf("joinVsFriendRoom1701").size();
        join(code(bad));
        EXPECT_EQ(callsOf("joinVsFriendRoom1701").size(), calls);
        EXPECT_EQ(countOf(F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM), 1u);
    }
    // No answer, a room with an empty address and a bare number. None names a server to connect
    // to, so no game may start.
    for (RemoteValue v : {RemoteValue(), roomAnswer(""), RemoteValue(7)}) {
        recorder->clear();
        join(code("123456"));
        server->answer(pending("joinVsFriendRoom1701"), v);
        EXPECT_EQ(countOf(F::FAIL_OF_JOIN_VS_FRIEND_ONLINE_ROOM), 1u);
        EXPECT_EQ(countOf(F::START_GAME_JOIN_VS_FRIEND_ROOM), 0u);
    }
    // Back in the lobby before the answer: neither a game nor the watchdog.
    join(code("123456"));
    const size_t i = pending("joinVsFriendRoom1701");
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    // Cleared after the return to the lobby, so the empty list at the end speaks only of what the
    // late answer did.
    socket->calls.clear();
    recorder->clear();
    server->answer(i, roomAnswer("10.0.0.4"));
    EXPECT_EQ(countOf(F::START_GAME_JOIN_VS_FRIEND_ROOM), 0u);
    EXPECT_FALSE(socket->connForceReleaseTimerRunning());
    EXPECT_TRUE(socket->calls.empty());
}

TEST_F(VsFriendRoom, StartGameJoinWithoutABodyDoesNothing) {
    // The body carries the room to join. Without one the command must stop before it closes the
    // open dialogs, or the player would lose them for nothing.
    send(F::START_GAME_JOIN_VS_FRIEND_ROOM);
    EXPECT_EQ(countOf(F::UNSHOW_ALL_DIALOG), 0u);
    EXPECT_FALSE(dialog("StartGameDialogMediator"));
    EXPECT_TRUE(socket->connects.empty());
}

TEST_F(VsFriendRoom, Quit) {
    struct Case {
        bool open;
        bool tips;
        const char* call;
    } cases[] = {{true, true, "sendExitWaitRoom"}, {false, false, "disconnect"}};
    // An open connection is left by telling the match server; a closed one cannot carry that
    // message, so the socket is just disconnected. Both ways end in the lobby.
    for (const auto& c : cases) {
        socket->open = c.open;
        socket->calls.clear();
        recorder->clear();
        send(F::QUIT_VS_FRIEND_ROOM, c.tips ? std::any(TopTipsVo("Gone")) : std::any());
        EXPECT_EQ(socket->calls.front(), c.call);
        EXPECT_EQ(countOf(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
        const auto* body = recorder->lastBody<TopTipsVo>(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        // The notice travels as the body of the return note, and a quit without one must not make
        // up an empty body. The tips note follows the same condition.
        EXPECT_EQ(body != nullptr, c.tips);
        EXPECT_EQ(countOf(F::SHOW_TOP_TIPS) > 0, c.tips);
    }
}

// The watchdog of a vs-friend request with neither a match name nor a room type reports the
// request, and the retry opens the play-with-friend dialog with it.
TEST_F(VsFriendRoom, TimeOutRetryReopensThePlayWithFriendDialog) {
    create(VsFriendStartVo{});
    // No answer is given, so 13010 ms of test time run past the watchdog's limit while the
    // creation is still pending.
    advance(13010);
    auto msg = info();
    ASSERT_TRUE(msg && msg->isShow());
    EXPECT_EQ(msg->shownText(), S::topTipsReEnterOnlineTimeOut());
    msg->view()->okBt()->trigger();
    auto d = dialog("ChoiceVsFriendModeDialogMediator");
    ASSERT_TRUE(d && d->isShow());
    ASSERT_EQ(d->data.size(), 1u);
    ASSERT_TRUE(std::any_cast<VsFriendStartVo>(&d->data[0]));
    // The dialog gets the request that timed out, so a free creation is still free when the player
    // tries again.
    EXPECT_FALSE(std::any_cast<VsFriendStartVo>(&d->data[0])->useDiamonds);
}
