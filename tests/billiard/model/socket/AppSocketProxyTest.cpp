/*
 * Exercises a socket proxy that is given no way to open a connection, so what shows is its
 * settings, markers, timers and notifications. SetUp registers the proxy and a recording mediator
 * with the facade, then loads the settings from a small XML text. Time moves only through tick,
 * and each test then reads the recorder or the proxy's getters. The facade is one shared instance,
 * so it is cleared before and after every test.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/socket/SocketProxy.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Mediator.h"

using namespace billiard;

namespace {

using F = VarevedGameFacade;

// Keeps the name and body of a notification at the same index of both lists, so they must be
// cleared together when bodies are read by position. Only the three names it asks for arrive, so
// an empty list says nothing about other notifications.
class Heard : public platform::mvc::Mediator {
  public:
    Heard() : Mediator("Heard") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {F::ENTER_ONLINE_ROOM_TIME_OUT, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::RE_ENTER_ONLINE_ROOM};
    }
    void handleNotification(const platform::mvc::Notification& n) override {
        names.push_back(n.name());
        bodies.push_back(n.body());
    }
    std::vector<std::string> names;
    std::vector<std::any> bodies;
};

// The match connection before any connection is made: the markers and the watchdog of a room
// request on the test's clock.
class AppSocketProxy : public ::testing::Test {
  protected:
    void SetUp() override {
        facade().clear();
        // The third argument makes connections. Null is enough here because no test gets as far as
        // opening one.
        socket = std::make_shared<SocketProxy>(clock, timers, nullptr);
        facade().registerProxy(socket);
        heard = std::make_shared<Heard>();
        facade().registerMediator(heard);
        // activeTimeOut is left out of the XML, which lets the first test see a missing attribute
        // keep its default.
        doc.load_string(R"(<config><configs><socketConfig connForceReleaseTimeOut="13000"
            waitNextRoundAdd="2000" waitSyncTimeOut="2500"/></configs></config>)");
        socket->initConfig(ConfigXml::nodes(doc.document_element(), "configs/socketConfig"));
    }
    void TearDown() override { facade().clear(); }
    // The clock has to move before runDue, which would otherwise find nothing newly due. Two ticks
    // either side of a deadline pin it to the millisecond.
    void tick(int64_t ms) {
        clock.advance(ms);
        timers.runDue();
    }
    static VarevedGameFacade& facade() { return VarevedGameFacade::getInstance(); }

    // The clock is declared before the timer service that is built on it, and both before the
    // proxy that uses them; members are destroyed in reverse order. Starting at 1000 keeps the
    // present time distinct from a lastConnectTimer of 0.
    platform::VirtualClock clock{1000};
    platform::TimerService timers{clock};
    pugi::xml_document doc;
    std::shared_ptr<SocketProxy> socket;
    std::shared_ptr<Heard> heard;
};

}  // namespace

TEST_F(AppSocketProxy, SettingsAsConfiguredAbsentOnesKeepTheirDefaults) {
    EXPECT_EQ(socket->settings().connForceReleaseTimeOut, 13000);
    EXPECT_EQ(socket->settings().waitNextRoundAdd, 2000);
    EXPECT_EQ(socket->settings().waitSyncTimeOut, 2500);
    EXPECT_EQ(socket->settings().activeTimeOut, 30000) << "absent: a 0 ms keep-alive would never run";
    EXPECT_EQ(ISocketProxy::proxy(), socket.get());
    EXPECT_EQ(SocketProxy::proxy(), socket.get());
}

TEST_F(AppSocketProxy, NeverConnectedNothingGoesOut) {
    EXPECT_FALSE(socket->connected());
    EXPECT_FALSE(socket->enterRoomToken()) << "no token kept without a room answer";
    EXPECT_EQ(socket->lastConnectTimer(), 0);
    // A shot outside a match asks to re-enter rather than going nowhere unnoticed.
    EXPECT_FALSE(socket->sendHitBall(ServerHittingBallVo{}, true));
    // Comparing the whole list also proves that the refused shot raised this notification once and
    // none of the other two.
    EXPECT_EQ(heard->names, std::vector<std::string>{F::RE_ENTER_ONLINE_ROOM});
    heard->names.clear();
    socket->sendSyncExistRoom("3");
    // The state moves to waiting for the sync even though there is no connection to carry the
    // request.
    EXPECT_EQ(socket->state(), ISocketProxy::STATE_WAIT_SYNC);
    // Without a kept answer a reconnect goes back to the lobby.
    socket->reconnect();
    EXPECT_EQ(heard->names, std::vector<std::string>{F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY});
}

// The watchdog's report names the match, else the requested room type, else the vs-friend
// request; a disconnect stops it.
TEST_F(AppSocketProxy, WatchdogReportsWhatWasWaitedFor) {
    auto friendRequest = std::make_shared<VsFriendStartVo>();
    friendRequest->entryCode = "123456";
    struct Case {
        const char* name;
        std::optional<std::string> fullname, roomType;
        VsFriendStartVoPtr request;
        std::string body;  // text body, "vf" for the request, "" for none
    } cases[] = {
        {"match name first", std::string("1002030001"), std::string("100203"), friendRequest, "1002030001"},
        {"room type next", std::nullopt, std::string("100203"), friendRequest, "100203"},
        {"vs-friend request last", std::nullopt, std::nullopt, friendRequest, "vf"},
        {"nothing", std::nullopt, std::nullopt, nullptr, ""},
    };
    // One proxy serves every case, so all three markers are set each time, empty ones included; a
    // value left from the case before would change which one is reported.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard->names.clear();
        heard->bodies.clear();
        socket->setFullname(c.fullname);
        socket->setRoomType(c.roomType);
        socket->setVsFriendStartVo(c.request);
        socket->startConnForceReleaseTimer();
        // 12999 + 1 reaches the configured 13000 ms: silent and still running one millisecond
        // before, reported exactly on it.
        tick(12999);
        EXPECT_TRUE(heard->names.empty());
        EXPECT_TRUE(socket->connForceReleaseTimerRunning());
        tick(1);
        // Must stop the test on a mismatch, because the next line indexes the first body.
        ASSERT_EQ(heard->names, std::vector<std::string>{F::ENTER_ONLINE_ROOM_TIME_OUT});
        const auto& b = heard->bodies[0];
        if (c.body == "vf") {
            // The pointer form of any_cast gives null for another type, while the value form below
            // throws, so the type is checked first.
            ASSERT_TRUE(std::any_cast<VsFriendStartVo>(&b));
            EXPECT_EQ(std::any_cast<VsFriendStartVo>(b).entryCode, "123456");
        } else if (c.body.empty()) {
            EXPECT_FALSE(b.has_value());
        } else {
            EXPECT_EQ(std::any_cast<std::string>(b), c.body);
        }
    }
    heard->names.clear();
    socket->startConnForceReleaseTimer(true);
    tick(14999);
    EXPECT_TRUE(heard->names.empty()) << "15000 ms when started on an open connection";
    // The 10 ms after this bring the total to 15009, past the 15000 ms deadline, so the silence
    // shows that the disconnect stopped the timer.
    socket->disconnect();
    tick(10);
    EXPECT_TRUE(heard->names.empty());
    EXPECT_FALSE(socket->connForceReleaseTimerRunning());
}

TEST_F(AppSocketProxy, MatchNameAndMarkers) {
    socket->setFullname(std::string("1002030001"));
    // If the repeat counted as a change, the current name would be pushed into lastFullname and
    // the next check would find it there.
    socket->setFullname(std::string("1002030001"));
    EXPECT_FALSE(socket->lastFullname()) << "the same name again changes nothing";
    socket->setFullname(std::string("1080030002"));
    EXPECT_EQ(socket->lastFullname(), std::optional<std::string>("1002030001"));
    socket->setRoomType(std::string("100203"));
    socket->setVsFriendStartVo(std::make_shared<VsFriendStartVo>());
    socket->setCurrEnterRoomType("100203");
    // Clearing counts as a change of name too: 1080030002 moves to lastFullname and replaces
    // 1002030001.
    socket->clearSocketEnterRoomDatas();
    EXPECT_FALSE(socket->fullname());
    EXPECT_EQ(socket->lastFullname(), std::optional<std::string>("1080030002"));
    EXPECT_FALSE(socket->roomType());
    EXPECT_FALSE(socket->vsFriendStartVo());
    EXPECT_EQ(socket->currEnterRoomType(), std::optional<std::string>("100203")) << "cleared by its own call";
    socket->clearCurrEnterRoomType();
    EXPECT_FALSE(socket->currEnterRoomType());
}

TEST_F(AppSocketProxy, NextTurnWait) {
    // The wait is the turn's 30 seconds plus the configured waitNextRoundAdd: 30 * 1000 + 2000 =
    // 32000 ms. At 31999 it is still pending, and one millisecond later the kind falls back to 0.
    socket->startSyncNextRoundTimer(30);
    tick(31999);
    EXPECT_EQ(socket->messageWaitKind(), 3);
    tick(1);
    EXPECT_EQ(socket->messageWaitKind(), 0);
}
