// The connection's life: log-in, acknowledgements, keep-alive, the waits, losses and closes and
// where each leads, reconnections, the background state and the settings.
#include <pugixml.hpp>

#include "SocketFixture.h"
#include "billiard/model/game/TopTipsVo.h"

namespace billiard::testing {
namespace {

using F = VarevedGameFacade;
using MC = MessageCode;

// Within this namespace the fixture's name hides the connection class billiard::SocketSession, so
// an unqualified SocketSession here means the fixture.
class SocketSession : public SocketFixture {};

// Follows one log-in from the connect call to its acknowledgement: the opened socket sends
// nothing, the greeting triggers the log-in, the room message ends the waiting, and the server's
// acknowledgement empties the queue.
TEST_F(SocketSession, LogsInWithTheTokenAfterTheGreetingOnly) {
    proxy->setFullname(std::string(NAME));
    proxy->connect(answer);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_CONNECTING);
    EXPECT_EQ(peer().host, "127.0.0.1");
    EXPECT_EQ(peer().port, 9500);
    EXPECT_EQ(peer().connectTimeoutMs, 10000);
    peer().accept();
    EXPECT_TRUE(peer().take().empty()) << "nothing before the greeting";
    // The greeting and frame bytes in the same read are all the greeting.
    Bytes greeting{'h', 'i', 1, 2, 3};
    auto extra = U::genMsgSigle(MC::S_KEEP_ALIVE);
    greeting.insert(greeting.end(), extra.begin(), extra.end());
    peer().data(greeting);
    auto sent = peer().take();
    // Exactly one message answers the greeting, and it is the log-in as JSON with the token, the
    // user and the match name set before connecting.
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].code, MC::R_VAILD_TOKEN);
    auto j = json::parse(std::string(sent[0].msg->begin(), sent[0].msg->end()));
    EXPECT_EQ(j["token"], TOKEN);
    EXPECT_EQ(j["userId"], "u1");
    EXPECT_EQ(j["needResp"], true);
    EXPECT_EQ(j["chatVer"], 1);
    EXPECT_EQ(j["fullname"], NAME);
    // The log-in stays queued until the server acknowledges it. The room message does not count as
    // that; the entry goes when an acknowledgement arrives whose body names the log-in's code.
    EXPECT_TRUE(proxy->ackQueued(MC::R_VAILD_TOKEN));
    // The time of the last connection stays 0 until the room message, although the socket has been
    // open since the accept.
    EXPECT_EQ(proxy->lastConnectTimer(), 0);
    // The watchdog is started by hand, so that the room message can be seen to stop it.
    proxy->startConnForceReleaseTimer();
    loop.advance(500);
    peer().frame(MC::S_ENTER_ROOM_READY, {0});
    EXPECT_EQ(proxy->lastConnectTimer(), clock->nowMs());
    EXPECT_FALSE(proxy->connForceReleaseTimerRunning());
    EXPECT_EQ(notes(F::SUCCESS_OF_ENTER_ONLINE_ROOM), 1u);
    EXPECT_EQ(codesOf(peer().take()), std::vector<int>{MC::R_MSG_REVI_RESP});
    peer().frame(MC::S_MSG_REVI_RESP, {MC::R_VAILD_TOKEN});
    EXPECT_FALSE(proxy->ackQueued(MC::R_VAILD_TOKEN));
    // The token is a credential and must not show up in any log line.
    for (const auto& line : logLines) EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
}

// Each of the first three rounds spoils one field and must raise both the fault note and the
// return to the lobby, without opening a socket.
TEST_F(SocketSession, AnAnswerWithoutAddressPortOrTokenFailsTheRequest) {
    for (int which = 0; which < 3; ++which) {
        // A copy is spoiled, so the shared answer stays whole for the next round.
        auto bad = std::make_shared<ServerEnterGameVo>(*answer);
        if (which == 0) bad->serverAddr.clear();
        if (which == 1) bad->serverPort = 0;
        if (which == 2) bad->token.clear();
        recorder->clear();
        proxy->connect(bad);
        EXPECT_EQ(notes(F::ENTER_ONLINE_ROOM_FAULT), 1u) << which;
        EXPECT_EQ(notes(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u) << which;
    }
    EXPECT_TRUE(peers.empty()) << "no connection is made";
    // A null answer is let pass without a connection, so callers may hand over an empty pointer.
    proxy->connect(nullptr);
    EXPECT_TRUE(peers.empty());
}

// Covers both directions: which received codes are acknowledged, and which sent messages wait for
// the server's acknowledgement.
TEST_F(SocketSession, AcknowledgesByTheListsAndQueuesWhatWaits) {
    open();
    struct Case {
        int code;
        bool acked;
    };
    // Code 99 is acknowledged as well, so staying silent is what has to be listed for a code. The
    // chat is given a readable body below, while the other codes are sent with none.
    const Case cases[] = {{MC::S_KEEP_ALIVE, false},
                          {MC::S_CHECK_CLIENT_ALIVE, true},
                          {MC::S_WAIT_BALL_MOVE_FINISH, true},
                          {MC::S_START_COUNT_DOWN_AT_OPPO, true},
                          {MC::S_REPLAY_AT_GAME_OVER, false},
                          {99, true},
                          {MC::S_SEND_CHAT, false}};
    for (const auto& c : cases) {
        peer().frame(c.code, c.code == MC::S_SEND_CHAT ? Bytes{'1', ',', '1'} : Bytes{});
        auto sent = peer().take();
        if (c.acked) {
            ASSERT_EQ(sent.size(), 1u) << c.code;
            EXPECT_EQ(sent[0].code, MC::R_MSG_REVI_RESP);
            // The acknowledgement's first byte is the code it answers, which lets the sender find
            // the entry to remove.
            EXPECT_EQ((*sent[0].msg)[0], c.code);
        } else {
            EXPECT_TRUE(sent.empty()) << c.code;
        }
    }
    // Two sends of one code keep one entry; keep-alive, acks and relays keep none.
    proxy->sendExitWaitRoom();
    proxy->sendExitWaitRoom();
    proxy->sendKeepAlive();
    proxy->sendSyncNextMsg();
    proxy->sendChat1(3);
    EXPECT_TRUE(proxy->ackQueued(MC::R_EXIT_WAIT_ROOM));
    EXPECT_FALSE(proxy->ackQueued(MC::R_KEEP_ALIVE));
    EXPECT_FALSE(proxy->ackQueued(MC::R_SYNC_NEXT_MSG));
    EXPECT_FALSE(proxy->ackQueued(MC::R_SEND_CHAT));
    EXPECT_FALSE(proxy->ackQueued(MC::R_MSG_REVI_RESP));
    // The log-in counts because nothing here has acknowledged it, and the two exits share one
    // entry.
    EXPECT_EQ(proxy->ackQueueSize(), 2u);  // the log-in and the exit
}

// The default waits are 30000 ms of silence before a keep-alive, 6000 ms for an answer to it, and
// 3000 ms before reconnecting.
TEST_F(SocketSession, KeepAliveThenLossThenReconnect) {
    open();
    loop.advance(29990);
    EXPECT_TRUE(peer().take().empty());
    // Without this message the next 29990 ms would pass the limit. With it the silence starts from
    // 0 again, and the 20 ms that follow bring it to 30010.
    peer().frame(MC::S_KEEP_ALIVE);  // any message restarts the silence
    loop.advance(29990);
    EXPECT_TRUE(peer().take().empty());
    loop.advance(20);
    EXPECT_EQ(peer().takeCodes(), std::vector<int>{MC::R_KEEP_ALIVE});
    EXPECT_TRUE(proxy->keepAliveWaitRunning());
    // No answer to the keep-alive arrives, so the client closes the connection itself and reports
    // it as a loss.
    loop.advance(6000);
    EXPECT_EQ(proxy->disconnectCode(), MC::CLIENT_CLOSE);
    EXPECT_TRUE(peer().closedByClient);
    EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 1u);
    // The note carries false here, where an automatic reconnection follows. After the close
    // notices further down, where none follows, it carries true.
    EXPECT_FALSE(*recorder->lastBody<bool>(F::SOCKET_DISCONNECT));
    EXPECT_EQ(peers.size(), 1u);
    loop.advance(3000);
    ASSERT_EQ(peers.size(), 2u) << "reconnects 3000 ms later";
    EXPECT_TRUE(proxy->reconnecting());
    peer().accept();
    EXPECT_FALSE(proxy->reconnecting());
    EXPECT_EQ(notes(F::SUCCESS_OF_ENTER_ONLINE_ROOM), 2u) << "the log-in, then the reconnection";
    proxy->setFullname(std::string(NAME));
    peer().greet();
    auto sent = peer().take();
    ASSERT_EQ(sent.size(), 1u);
    auto j = json::parse(std::string(sent[0].msg->begin(), sent[0].msg->end()));
    // No new answer was requested, so the reconnection has to log in with the token of the first
    // one.
    EXPECT_EQ(j["token"], TOKEN) << "the kept token";
    EXPECT_EQ(j["fullname"], NAME);
    EXPECT_GT(proxy->socketId(), SocketProxy::FIRST_SOCKET_ID + 1);
}

// Three ways of losing an open connection give different codes but the same course: one note at
// once, then a reconnection after 3000 ms.
TEST_F(SocketSession, LossesRouteByHowTheConnectionEnded) {
    struct Case {
        const char* what;
        std::function<void(ScriptedPeer&)> end;
        int code;
    };
    const Case cases[] = {
        {"closed by the server without a notice", [](ScriptedPeer& p) { p.closeByServer(); },
         MC::CLIENT_CLOSE},
        {"an I/O error on the open connection", [](ScriptedPeer& p) { p.ioError(); }, MC::IO_ERROR},
        {"a security error", [](ScriptedPeer& p) { p.securityError(); }, MC::SECURITY_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder->clear();
        // Each case loses a connection once, and losses add up over the cases. Without this reset
        // the third case would give up instead of reconnecting.
        proxy->clearReconnCount();
        open();
        // Counted after open(), so that the difference below is the automatic reconnection alone.
        const size_t before = peers.size();
        c.end(peer());
        // Reported at once, not after the keep-alive's 36 s.
        EXPECT_EQ(proxy->disconnectCode(), c.code);
        EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 1u);
        loop.advance(3000);
        EXPECT_EQ(peers.size(), before + 1) << "an automatic reconnection";
        // Ends the reconnection still in progress, so its timers do not run on into the next case.
        proxy->disconnect();
    }
}

// The three losses are of different kinds, yet they share one count. Accepting a connection does
// not reset it, so two reconnections are made and the third loss ends at the lobby.
TEST_F(SocketSession, ThreeLossesInARowGiveUp) {
    open();
    peer().ioError();
    loop.advance(3000);
    peer().accept();
    peer().securityError();
    loop.advance(3000);
    peer().accept();
    peer().closeByServer();
    EXPECT_EQ(peers.size(), 3u);
    // Longer than the 3000 ms delay, so a third reconnection would have shown up by now.
    loop.advance(5000);
    EXPECT_EQ(peers.size(), 3u) << "no third reconnection";
    ASSERT_TRUE(recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS));
    EXPECT_EQ(recorder->lastBody<TopTipsVo>(F::SHOW_TOP_TIPS)->tipsTxt, "serverFailTips");
    EXPECT_EQ(notes(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
    // A start message between losses resets the count.
    proxy->clearReconnCount();
    EXPECT_EQ(proxy->reconnectCount(), 0);
}

// A reconnection that is refused raises nothing at first. It is the connect time-out that reports
// it, so one failed attempt counts as one loss and not as two.
TEST_F(SocketSession, AReconnectionThatNeverReportsCountsAsAnIoError) {
    open();
    peer().closeByServer();
    loop.advance(3000);
    ASSERT_EQ(peers.size(), 2u);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_CONNECTING);
    peer().ioError();  // refused while connecting: left to the time-out
    // The one note is from the loss before; the refusal has added none.
    EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 1u);
    // 9990 and 10 make up the connect time-out of 10000 ms, and the attempt counts as running
    // until the last of them.
    loop.advance(9990);
    EXPECT_TRUE(proxy->reconnecting());
    loop.advance(10);
    EXPECT_EQ(proxy->disconnectCode(), MC::IO_ERROR);
    EXPECT_FALSE(proxy->reconnecting());
    EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 2u);
    loop.advance(3000);
    EXPECT_EQ(peers.size(), 3u) << "the second reconnection";
}

// Nobody has been in a room yet, so the failure ends in an enter time-out that names the room
// type. The watchdog fires at 14990 + 10 = 15000 ms.
TEST_F(SocketSession, AFirstConnectionThatNeverOpensEndsWithTheWatchdog) {
    proxy->setRoomType(std::string("102001"));
    proxy->startConnForceReleaseTimer();
    proxy->connect(answer);
    peer().ioError();
    EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 0u) << "the error while connecting waits for the watchdog";
    loop.advance(14990);
    EXPECT_EQ(notes(F::ENTER_ONLINE_ROOM_TIME_OUT), 0u);
    loop.advance(10);
    ASSERT_EQ(notes(F::ENTER_ONLINE_ROOM_TIME_OUT), 1u);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::ENTER_ONLINE_ROOM_TIME_OUT), "102001");
}

// The same watchdog takes another way when the connection is open: it closes it and asks to
// re-enter the match by its name, instead of reporting a time-out for the room type.
TEST_F(SocketSession, WatchdogOverAnOpenConnectionReEnters) {
    open();
    proxy->setFullname(std::string(NAME));
    proxy->startConnForceReleaseTimer(true);
    loop.advance(14990);
    EXPECT_EQ(notes(F::RE_ENTER_ONLINE_ROOM), 0u);
    loop.advance(10);
    ASSERT_EQ(notes(F::RE_ENTER_ONLINE_ROOM), 1u);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::RE_ENTER_ONLINE_ROOM), NAME);
    EXPECT_EQ(reEnterReason, "onConnForceTimerComplete");
    EXPECT_FALSE(reEnterDialog);
    EXPECT_FALSE(proxy->connected());
    const auto* err = recorder->lastBody<MoveErrorVo>(F::BIG_GAME_ERROR);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->type, 1000);
    // The watchdog has closed the connection before the re-entry is asked for.
    EXPECT_EQ(*err->data, "onConnForceTimerComplete|102001ABCD|true|1#false");
}

// Close notices: what is cleared at once, and where the player goes when the socket then closes.
TEST_F(SocketSession, CloseNoticesRouteByTheirCode) {
    struct Case {
        int frameCode;
        int errCode;  // for 255
        bool tokenCleared, nameForgotten, lobby, reEntry, reported;
    };
    // The rows fall into groups. -1 and -3 clear nothing and lead nowhere; -7 and -21 to -27 clear
    // the token but keep the name, which the re-entry needs; -29 to -55 lead to the lobby. Of
    // these -31 forgets nothing, and -37 and -55 clear the token along with the name. The codes 63
    // to 71 are neither reported nor routed, and 65 and 67 forget the name.
    const Case cases[] = {
        {255, -1, false, false, false, false, true}, {255, -3, false, false, false, false, true},
        {255, -7, true, false, false, true, true},   {255, -21, true, false, false, true, true},
        {255, -23, true, false, false, true, true},  {255, -25, true, false, false, true, true},
        {255, -27, true, false, false, true, true},  {255, -29, false, true, true, false, true},
        {255, -31, false, false, true, false, true}, {255, -33, false, true, true, false, true},
        {255, -35, false, true, true, false, true},  {255, -37, true, true, true, false, true},
        {255, -39, false, true, true, false, true},  {255, -41, false, true, true, false, true},
        {255, -43, false, true, true, false, true},  {255, -45, false, true, true, false, true},
        {255, -47, false, true, true, false, true},  {255, -49, false, true, true, false, true},
        {255, -51, false, true, true, false, true},  {255, -53, false, true, true, false, true},
        {255, -55, true, true, true, false, true},   {63, 0, false, false, false, false, false},
        {65, 0, false, true, false, false, false},   {67, 0, false, true, false, false, false},
        {71, 0, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.frameCode) + " errCode " + std::to_string(c.errCode));
        recorder->clear();
        open();
        // Set after open(), so that there is a name which the notice can keep or forget.
        proxy->setFullname(std::string(NAME));
        if (c.frameCode == 255)
            peer().frameText(255, json{{"errCode", c.errCode}}.dump());
        else
            peer().frame(c.frameCode);
        EXPECT_TRUE(peer().take().empty()) << "close notices are not acknowledged";
        // Checked before the socket closes, because the clearing belongs to the arrival of the
        // notice.
        EXPECT_EQ(!proxy->enterRoomToken().has_value(), c.tokenCleared);
        EXPECT_EQ(!proxy->fullname().has_value(), c.nameForgotten);
        EXPECT_EQ(notes(F::BIG_GAME_ERROR), c.reported ? 1u : 0u);
        const size_t connections = peers.size();
        peer().closeByServer();
        // The notice's code must survive the close; otherwise this would read as a plain loss and
        // start a reconnection.
        EXPECT_EQ(proxy->disconnectCode(), c.frameCode == 255 ? c.errCode : c.frameCode);
        EXPECT_EQ(notes(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), c.lobby ? 1u : 0u);
        EXPECT_EQ(notes(F::RE_ENTER_ONLINE_ROOM), c.reEntry ? 1u : 0u);
        EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 1u);
        EXPECT_TRUE(*recorder->lastBody<bool>(F::SOCKET_DISCONNECT));
        // More than the 3000 ms delay, so a reconnection would have been made by now.
        loop.advance(4000);
        EXPECT_EQ(peers.size(), connections) << "no automatic reconnection";
        // Some notices clear the token, and a connect without a token fails, so the next case
        // needs it back. The count is reset for the same reason.
        answer->token = TOKEN;
        proxy->clearReconnCount();
    }
}

// -21 normally leads to a re-entry, but that needs a match name. The name set before serves as a
// fallback, so both have to be emptied before the lobby is the way left.
TEST_F(SocketSession, ANewTokenWithoutAnyMatchNameGoesToTheLobby) {
    open();
    proxy->setFullname(std::nullopt);
    proxy->setFullname(std::nullopt);  // no previous name either
    peer().frameText(255, json{{"errCode", -21}}.dump());
    peer().closeByServer();
    EXPECT_EQ(notes(F::RE_ENTER_ONLINE_ROOM), 0u);
    EXPECT_EQ(notes(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 1u);
}

TEST_F(SocketSession, ANewTokenReEntryNeverCarriesTheToken) {
    open();
    proxy->setFullname(std::string(NAME));
    peer().frameText(255, json{{"errCode", -23}}.dump());
    peer().closeByServer();
    ASSERT_EQ(notes(F::RE_ENTER_ONLINE_ROOM), 1u);
    // The reason holds the notice's code and the match name, then null, since the notice has
    // cleared the token by then.
    EXPECT_EQ(reEnterReason, "sendNoteSocketDisconnect : -23 , 102001ABCD,null");
    for (const auto& e : recorder->entries()) {
        // The pointer form of any_cast gives null for a body of another type, so the loop can run
        // over all recorded notes and look into the error reports alone.
        if (const auto* err = std::any_cast<MoveErrorVo>(&e.body)) {
            EXPECT_EQ(err->data.value_or("").find(TOKEN), std::string::npos);
        }
    }
}

// An empty body, a text that is not JSON and a code that is not a number all end as the same code,
// SERVER_SIDE_DICONNECT, so a garbled notice still counts as a close by the server.
TEST_F(SocketSession, AnUnreadableCloseNoticeIsMinus20) {
    open();
    for (const char* body : {"", "not json", "{\"errCode\":\"x\"}"}) {
        recorder->clear();
        peer().frameText(255, body);
        const auto* err = recorder->lastBody<MoveErrorVo>(F::BIG_GAME_ERROR);
        ASSERT_TRUE(err) << body;
        EXPECT_EQ(err->type, MC::SERVER_SIDE_DICONNECT);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // data begins with "null,".
        EXPECT_EQ(err->data->rfind("null,", 0), 0u) << *err->data;
    }
    peer().closeByServer();
    EXPECT_EQ(proxy->disconnectCode(), MC::SERVER_SIDE_DICONNECT);
    EXPECT_EQ(notes(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 0u);
    EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 1u);
}

// In the sync wait the connection goes on acknowledging while the game is left alone, and the
// state before it is remembered.
TEST_F(SocketSession, InTheBackgroundOnlySnapshotsLogInAndResultsGetThrough) {
    beginMatch("u2");
    proxy->setStateToWaitSync();
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIT_SYNC);
    EXPECT_EQ(proxy->lastState(), SocketProxy::STATE_WAIT_HIT_BALL);
    recorder->clear();
    sendShot(1);
    peer().frameText(MC::S_SEND_CHAT, "1,2");
    sendNext("u1", 2);
    auto sent = peer().take();
    // Three messages came in, but chats are not acknowledged, so two answers are right.
    ASSERT_EQ(sent.size(), 2u) << "the shot and the turn are acknowledged";
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 0u);
    EXPECT_EQ(notes(F::NEXT_ROUND), 0u);
    EXPECT_EQ(notes(F::SHOW_OPPO_CHAT), 0u);
    // A ball rest in state 6 sends nothing and leaves 4 as the state to return to.
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    EXPECT_TRUE(peer().take().empty());
    EXPECT_EQ(proxy->lastState(), SocketProxy::STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND);
    // The result is taken at once.
    GameOverVo over;
    over.gameOverType = 1;
    over.winPlayerId = "u2";
    over.hitBallCount = 1;
    peer().frameText(MC::S_GAME_OVER, U::genGameOverJson(over, false).dump());
    // The ball rest above has already been noted, so nothing holds the result back, and it ends
    // the sync wait as well.
    EXPECT_EQ(notes(F::GAME_OVER), 1u);
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_GAME_OVER);
}

// A result that arrives during a shot is held until the balls rest. If the connection is lost in
// between, the match is already decided, so no disconnect note is raised, and the rest then shows
// the result without a connection.
TEST_F(SocketSession, ALossWithAServerResultWaitingSendsNoDisconnect) {
    beginMatch("u1");
    ASSERT_TRUE(proxy->sendHitBall(shotVo(1), true));
    GameOverVo over;
    over.gameOverType = 2;
    over.winPlayerId = "u2";
    over.hitBallCount = 1;
    peer().frameText(MC::S_GAME_OVER, U::genGameOverJson(over, false).dump());
    EXPECT_TRUE(proxy->hasServerGameOver()) << "the balls still move";
    peer().closeByServer();
    EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 0u);
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    EXPECT_EQ(notes(F::GAME_OVER), 1u);
}

TEST_F(SocketSession, SettingsKeepTheirDefaultsWhenMissingOrBad) {
    pugi::xml_document doc;
    doc.load_string(R"(<socketConfig connectTimeOut="8000" reconnDelayTime="0" connForceReleaseTimeOut="13000"
        activeTimeOut="-5" feedBackActiveTimeOut="abc" waitHitBallTimeOut="2000.5" waitSyncTimeOut="2500"
        chatMinDur="99999999999" sendMsgMinBetween="300"/>)");
    proxy->initConfig({doc.child("socketConfig")});
    const auto& s = proxy->settings();
    EXPECT_EQ(s.connectTimeOut, 8000);
    EXPECT_EQ(s.reconnDelayTime, 3000);
    EXPECT_EQ(s.connForceReleaseTimeOut, 13000);
    EXPECT_EQ(s.activeTimeOut, 30000);
    EXPECT_EQ(s.feedBackActiveTimeOut, 6000);
    EXPECT_EQ(s.waitHitBallTimeOut, 5000);
    EXPECT_EQ(s.waitBallMoveFinishTimeOut, 7000) << "absent";
    EXPECT_EQ(s.waitSyncTimeOut, 2500);
    EXPECT_EQ(s.chatMinDur, 5000);
    // An empty list brings back the defaults: the 8000 read before returns to 10000, so values
    // from an earlier call do not linger.
    proxy->initConfig({});
    EXPECT_EQ(proxy->settings().connectTimeOut, 10000);
    // The shipped file.
    pugi::xml_document shipped;
    // Read from the source tree, so a change to the shipped file can fail this test. It replaces
    // the defaults of 15000 for the watchdog and 5000 for the hit wait.
    ASSERT_TRUE(shipped.load_file((std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/config.xml").c_str()));
    auto node = shipped.select_node("//socketConfig").node();
    ASSERT_TRUE(node);
    proxy->initConfig({node});
    EXPECT_EQ(proxy->settings().connForceReleaseTimeOut, 13000);
    EXPECT_EQ(proxy->settings().waitHitBallTimeOut, 2000);
    EXPECT_EQ(proxy->settings().reconnCount, 5);
}

// A close asked for by the client is no loss: it stops the timers, and no note or reconnection
// follows.
TEST_F(SocketSession, OwnCloseStopsEverythingAndRaisesNothing) {
    beginMatch("u1");
    proxy->startConnForceReleaseTimer();
    proxy->disconnect();
    EXPECT_FALSE(proxy->connected());
    EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL) << "the state is kept";
    // A minute is longer than the watchdog's 15 s and the keep-alive's 30 s and 6 s together, so a
    // timer left running would have fired.
    loop.advance(60000);
    EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 0u);
    EXPECT_EQ(notes(F::ENTER_ONLINE_ROOM_TIME_OUT), 0u);
    EXPECT_EQ(peers.size(), 1u);
    // Sending on a closed connection keeps nothing.
    proxy->sendExitWaitRoom();
    EXPECT_FALSE(proxy->ackQueued(MC::R_EXIT_WAIT_ROOM));
}

// The limit keeps a stream of broken bytes from flooding the error report. It covers different
// faults together: the second one starts with another byte and is still held back.
TEST_F(SocketSession, FramingFaultsAreReportedOncePer15Seconds) {
    loop.advance(20000);  // the first report of a run needs 15 s of run time
    open();
    peer().data(Bytes{62, 0, 3});
    ASSERT_EQ(notes(F::BIG_GAME_ERROR), 1u);
    EXPECT_EQ(recorder->lastBody<MoveErrorVo>(F::BIG_GAME_ERROR)->type, 2102);
    // A framing fault is reported, but the player stays in the game.
    EXPECT_FALSE(recorder->lastBody<MoveErrorVo>(F::BIG_GAME_ERROR)->exitGame);
    peer().data(Bytes{22, 0, 3});
    EXPECT_EQ(notes(F::BIG_GAME_ERROR), 1u);
    loop.advance(15001);
    peer().data(Bytes{22, 0, 3});
    EXPECT_EQ(notes(F::BIG_GAME_ERROR), 2u);
    // A new connection has its own limit.
    proxy->disconnect();
    open();
    peer().data(Bytes{22, 0, 3});
    // No time has passed since the second report, so the third is allowed by the new connection
    // and not by the clock.
    EXPECT_EQ(notes(F::BIG_GAME_ERROR), 3u);
}

// Both frames come in one read, so an error in the first must not end the loop that works through
// the rest of the buffer.
TEST_F(SocketSession, AFailingHandlerDropsOnlyItsOwnFrame) {
    loop.advance(6000);  // past the first chat window of the run
    beginMatch("u2");
    // A shot cut short, then a whole chat, in one read: the shot is refused, the chat is shown.
    Bytes read = U::genMsgByteArray(MC::S_HITTING_BALL, Bytes(20, 1));
    auto chat = U::genMsgStr(MC::S_SEND_CHAT, std::string("1,4"));
    read.insert(read.end(), chat.begin(), chat.end());
    peer().data(read);
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 0u);
    EXPECT_EQ(notes(F::SHOW_OPPO_CHAT), 1u);
    // The short shot asked for again.
    std::vector<int> codes;
    for (const auto& f : peer().take()) codes.push_back(f.code);
    // Acknowledgements can be among the answers too, so the request is searched for instead of
    // expected at a fixed place.
    EXPECT_NE(std::find(codes.begin(), codes.end(), MC::R_NEED_RE_SEND_DATA), codes.end());
}

}  // namespace
}  // namespace billiard::testing
