/*
 * Runs the phone edition's first log-in against a ScriptedRemotingTransport, so the test itself
 * plays the lobby server. A loop advances the game in small steps, waits for the log-in call to be
 * pending and answers it as the table row says. The outcome is then read from the start-up trace
 * and the two proxies. However the log-in ends, the start-up has to reach the lobby.
 */
#include <gtest/gtest.h>

#include "AppTestEnv.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/configs/CC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/MainMediator.h"
#include "platform/amf/AmfValue.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Matches the name alone, anywhere in the trace; a note's detail and its place in the order do not
// count.
bool heard(const StartupTrace& t, const std::string& name) {
    for (const auto& n : t.notes())
        if (n.name == name) return true;
    return false;
}

// The first log-in by device identity on a lobby server that answers as this table says.
TEST(StartupLogin, TheFirstLogInAndItsLoadingPercentages) {
    enum class Answer { User, NoUser, Fault, Silent, Offline };
    const struct {
        const char* name;
        Answer answer;
        std::vector<uint32_t> tail;  // the loading screen's last values
        bool loggedIn;
    } cases[] = {
        {"a user", Answer::User, {90, 95, 97}, true},
        {"no account", Answer::NoUser, {90, 95}, false},
        {"a fault", Answer::Fault, {90, 96}, false},
        {"no answer in 10 s", Answer::Silent, {90, 94}, false},
        {"no connection", Answer::Offline, {90}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto transport = std::make_shared<ScriptedRemotingTransport>();
        // Declared before the run that is given its address, so it is destroyed after the run.
        AnsweringReachability offline(false);
        AppRun run(std::string("login-") + c.name);
        run.options.remotingTransport = transport;
        run.options.edition = orvanta::Edition::Phone;
        run.options.launchArgs = {"http://127.0.0.1:8080/ad.html?trickshot=77"};
        if (c.answer == Answer::Offline) run.options.reachability = &offline;
        ASSERT_TRUE(run.start()) << run.why;
        EXPECT_TRUE(CC::MOBILE_OPEN_PARAMS()) << "the command-line link is the invocation";
        bool answered = false;
        // At most 4000 steps of 16 ms, which is 64 s of game time and leaves room for the 10 s of
        // the silent case.
        for (int i = 0; i < 4000 && !run.app->interactive(); ++i) {
            run.app->advance(16);
            if (answered || transport->pendingIndex() < 0) continue;
            const auto& call = transport->call(static_cast<size_t>(transport->pendingIndex()));
            if (call.method != "didLogin1301") continue;
            // Set for the silent row too, which has no branch below: its call stays pending and
            // the game's own time limit has to end the wait.
            answered = true;
            ASSERT_EQ(call.params.size(), 6u);
            EXPECT_EQ(call.params[0].asString(), ConfigProxy::proxy()->uuid());
            EXPECT_EQ(call.params[2].asString(), CC::clientFullVerStr());
            EXPECT_FALSE(CC::MOBILE_OPEN_PARAMS()) << "the link is read and cleared";
            if (c.answer == Answer::User) {
                UserInfoVo u;
                u.userId = "22900";
                u.username = "guest";
                u.coin = 1234;
                u.aimTools = {1, 1, 1};
                auto answer = platform::makeAmfObject("zdv.billards.vo.LoginVo");
                answer->set("userinfoVo", u.toAmf());
                transport->answerPending(RemoteValue(answer));
            } else if (c.answer == Answer::NoUser) {
                // An answer of the right type but without userinfoVo stands for no account.
                transport->answerPending(RemoteValue(platform::makeAmfObject("zdv.billards.vo.LoginVo")));
            } else if (c.answer == Answer::Fault) {
                transport->faultPending(500);
            }
        }
        ASSERT_TRUE(run.app->interactive()) << "every outcome leaves the loading screen";
        const auto& shown = run.app->trace().shownPercents();
        ASSERT_GE(shown.size(), c.tail.size());
        // Only the end of the course is compared: for a tail of {90, 95, 97} the range starts
        // three before the end, which the size check above keeps inside the vector.
        EXPECT_EQ(std::vector<uint32_t>(shown.end() - static_cast<long>(c.tail.size()), shown.end()), c.tail);
        EXPECT_EQ(ConfigProxy::proxy()->isLogin(), c.loggedIn);
        EXPECT_EQ(heard(run.app->trace(), F::LOGIN_VO_SUCCESS), c.loggedIn);
        // The loop does not stop at a match, so the last such note is the one kept.
        const StartupTrace::Note* check = nullptr;
        for (const auto& n : run.app->trace().notes())
            if (n.name == F::CHECK_LOCAL_GAME_DATA) check = &n;
        ASSERT_TRUE(check) << "the local game or the lobby comes next";
        // A success hands on the linked trick; a failure sends none.
        EXPECT_EQ(check->detail, c.loggedIn ? "77" : "");
        EXPECT_EQ(run.app->trace().firstScene(), "LOBBY");
        if (c.loggedIn) {
            EXPECT_EQ(PlayerProxy::proxy()->self()->userId, "22900");
            EXPECT_EQ(PlayerProxy::proxy()->getCoins(), 1234);
        }
    }
}

}  // namespace
