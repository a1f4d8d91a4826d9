// What a hostile or broken match server may send: nothing of it crashes, throws or takes effect
// beyond the one message, and what is logged of it is short and printable.
#include "SocketFixture.h"

namespace billiard::testing {
namespace {

using F = VarevedGameFacade;
using MC = MessageCode;

class SocketBadInput : public SocketFixture {};

TEST_F(SocketBadInput, TheGreetingIsLoggedShortAndPrintable) {
    proxy->connect(answer);
    peer().accept();
    Bytes greeting(1000, 'g');
    greeting[3] = 0x07;
    greeting[4] = 0xFF;
    peer().data(greeting);
    bool seen = false;
    for (const auto& line : logLines) {
        const auto at = line.find("greeting ");
        if (at == std::string::npos) continue;
        seen = true;
        const std::string shown = line.substr(at + 9);
        EXPECT_LE(shown.size(), SocketClient::GREETING_LOG_CHARS);
        for (char c : shown) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(static_cast<unsigned char>(c));
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(peer().takeCodes(), std::vector<int>{MC::R_VAILD_TOKEN}) << "the log-in still goes out";
}

// S 5 names the vs-friend match: six digits, then up to 26 printable characters.
TEST_F(SocketBadInput, AVsFriendMatchNameMustBeOne) {
    struct Case {
        std::string name;
        bool taken;
    } cases[] = {
        {"108003ABCD", true},
        {"108003" + std::string(26, 'x'), true},
        {"108003" + std::string(27, 'x'), false},
        {"10800", false},
        {"1080a3ABCD", false},
        {"108003AB D", false},
        {std::string("108003AB\nD"), false},
        {"", false},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proxy->setFullname(std::nullopt);
        const auto before = notes(F::SUCCESS_OF_ENTER_ONLINE_ROOM);
        peer().frameText(MC::S_VF_ROOM_READY_INVITE, c.name);
        EXPECT_EQ(notes(F::SUCCESS_OF_ENTER_ONLINE_ROOM), before + (c.taken ? 1 : 0));
        EXPECT_EQ(proxy->fullname().has_value(), c.taken);
    }
}

// Bodies too short or unreadable for their code: each frame is dropped alone, the connection and
// the running turn stay as they were.
TEST_F(SocketBadInput, UnreadableBodiesDropOnlyTheirFrame) {
    struct Case {
        const char* what;
        int code;
        Bytes body;
    } cases[] = {
        {"log-in answer without the hit count", MC::S_ENTER_ROOM_READY, {}},
        {"resend request without its hit count", MC::S_NEED_RE_SEND_DATA, {MC::R_HITTING_BALL}},
        {"next turn not JSON", MC::S_NEXT_ROUND, {'{', 'x'}},
        {"next turn lacking its clock", MC::S_NEXT_ROUND,
         Bytes{'{', '"', 'u', 'i', 'd', '"', ':', '"', 'u', '2', '"', '}'}},
        {"shot cut short", MC::S_HITTING_BALL, Bytes(20, 1)},
        {"result not JSON", MC::S_GAME_OVER, {'[', '1'}},
        {"start half without its marker", MC::S_START_GAME, {7, 1, 2}},
        {"snapshot half cut", MC::S_RETURN_ENTER_EXIST_GAME, {255, 0}},
        {"aim tool of an unknown type", MC::S_USE_AIM_TOOLS,
         Bytes{'{', '"', 'u', 's', 'e', 'r', 'I', 'd', '"', ':', '"', 'u',
               '2', '"', ',', '"', 't', 'y', 'p', 'e', '"', ':', '3', '}'}},
        {"aim tool not JSON", MC::S_USE_AIM_TOOLS, {'u', '2'}},
        {"cue change without a record", MC::S_CHANGE_CUE, {'x'}},
        {"shot-clock change of text", MC::S_CHANGE_OVER_TIME, {'a', ',', 'b'}},
    };
    beginMatch("u2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer().frame(c.code, c.body);
        EXPECT_TRUE(proxy->connected());
        EXPECT_EQ(proxy->state(), SocketProxy::STATE_WAIT_HIT_BALL);
        EXPECT_EQ(game->getTotalHittingBallCount(), 1);
    }
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 0u);
    EXPECT_EQ(notes(F::GAME_OVER), 0u);
    EXPECT_EQ(notes(F::SOCKET_DISCONNECT), 0u);
    // The opponent's shot still plays afterwards.
    sendShot(1);
    EXPECT_EQ(notes(F::START_HITTING_BALL_WITH_VO), 1u);
}

}  // namespace
}  // namespace billiard::testing
