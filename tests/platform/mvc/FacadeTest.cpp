/*
 * Checks how a Facade delivers notifications to commands and mediators, how its registries answer
 * by name, and how long it keeps objects. Scripted mediators and small commands write a line per
 * event to a log owned by the fixture, and the delivery tests compare that log with an expected
 * sequence, so a missing, extra or misplaced call fails. Registering a ScriptMediator writes a
 * line too, which is why tests clear the log between setup and the send under test. The last parts
 * check typed notification bodies and kept objects without the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/mvc/Facade.h"

using namespace platform::mvc;

namespace {

// Points at the running fixture's log and is null outside a FacadeTest, where logLine then does
// nothing. The commands are created by the facade without arguments, so they reach the log through
// this global.
std::vector<std::string>* gLog = nullptr;

void logLine(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

// A mediator whose handler is a test-supplied function.
class ScriptMediator : public Mediator {
  public:
    // onNote may be left out; the empty function is tested before each call, and the mediator then
    // only logs.
    ScriptMediator(std::string name, std::vector<std::string> interests,
                   std::function<void(ScriptMediator&, const Notification&)> onNote = {})
        : Mediator(std::move(name)), _interests(std::move(interests)), _onNote(std::move(onNote)) {}
    std::vector<std::string> listNotificationInterests() const override { return _interests; }
    void handleNotification(const Notification& note) override {
        // Logged before the scripted handler runs, so whatever the handler causes comes after this
        // line in the log.
        logLine(getMediatorName() + ":" + note.name());
        if (_onNote) _onNote(*this, note);
    }
    void onRegister() override { logLine(getMediatorName() + ":registered"); }
    void onRemove() override { logLine(getMediatorName() + ":removed"); }

  private:
    std::vector<std::string> _interests;
    std::function<void(ScriptMediator&, const Notification&)> _onNote;
};

int gCommandObjects = 0;

class CountingCommand : public SimpleCommand {
  public:
    // Numbers the objects from 1 in order of construction, so the log tells a fresh command object
    // from a reused one.
    CountingCommand() { _id = ++gCommandObjects; }
    void execute(const Notification& note) override {
        logLine("cmd" + std::to_string(_id) + ":" + note.name());
    }

  private:
    int _id;
};

class NestingCommand : public SimpleCommand {
  public:
    void execute(const Notification& note) override {
        logLine("nest:begin");
        // The send sits between two log lines, so whatever it triggers must appear between them if
        // delivery is synchronous.
        sendNotification("INNER", note.body());
        logLine("nest:end");
    }
};

class SubA : public SimpleCommand {
  public:
    // Logs -1 when the notification carries no int, so a lost body shows up in the log instead of
    // passing unnoticed.
    void execute(const Notification& note) override { logLine("A:" + std::to_string(note.bodyOr<int>(-1))); }
};
class SubB : public SimpleCommand {
  public:
    void execute(const Notification& note) override { logLine("B:" + std::to_string(note.bodyOr<int>(-1))); }
};
class Macro : public MacroCommand {
  protected:
    // SubA is added twice on purpose: the same class may appear more than once, and each entry
    // runs in its own place.
    void initializeMacroCommand() override {
        addSubCommand<SubA>();
        addSubCommand<SubB>();
        addSubCommand<SubA>();
    }
};

class ThrowingCommand : public SimpleCommand {
  public:
    void execute(const Notification&) override { throw std::runtime_error("boom"); }
};

class NamedProxy : public Proxy {
  public:
    using Proxy::Proxy;
    int value = 0;
};

class FacadeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gLog = &log;
        // The counter is global, so it is reset for each test; otherwise the expected cmd1 would
        // depend on which tests ran earlier.
        gCommandObjects = 0;
    }
    void TearDown() override {
        // The facade is emptied while the log is still attached, and the pointer is dropped before
        // the fixture's vector is destroyed.
        facade.clear();
        gLog = nullptr;
    }
    std::vector<std::string> log;
    Facade facade;
};

}  // namespace

TEST_F(FacadeTest, CommandRunsBeforeMediatorsRegisteredLaterAndMediatorsInRegistrationOrder) {
    facade.registerMediator(std::make_shared<ScriptMediator>("M2", std::vector<std::string>{"N"}));
    facade.registerCommand<CountingCommand>("N");
    facade.registerMediator(std::make_shared<ScriptMediator>("M1", std::vector<std::string>{"N"}));
    log.clear();
    facade.sendNotification("N");
    // Commands and mediators share one order per notification name. The command was registered
    // between M2 and M1, so it runs between them.
    EXPECT_EQ(log, (std::vector<std::string>{"M2:N", "cmd1:N", "M1:N"}));
}

TEST_F(FacadeTest, EachSendMakesANewCommandObject) {
    facade.registerCommand<CountingCommand>("N");
    facade.sendNotification("N");
    facade.sendNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"cmd1:N", "cmd2:N"}));
}

TEST_F(FacadeTest, ReRegisteringACommandSwapsClassButKeepsItsPlace) {
    facade.registerCommand<CountingCommand>("N");
    facade.registerMediator(std::make_shared<ScriptMediator>("M", std::vector<std::string>{"N"}));
    facade.registerCommand<SubA>("N");
    log.clear();
    facade.sendNotification("N", 7);
    EXPECT_EQ(log, (std::vector<std::string>{"A:7", "M:N"}));
    // One observer for the command and one for the mediator: the second registerCommand replaced
    // the class without adding a third.
    EXPECT_EQ(facade.observerCount("N"), 2u);
}

TEST_F(FacadeTest, MacroRunsSubCommandsInOrderWithTheSameNotification) {
    facade.registerCommand<Macro>("GO");
    facade.sendNotification("GO", 3);
    EXPECT_EQ(log, (std::vector<std::string>{"A:3", "B:3", "A:3"}));
}

TEST_F(FacadeTest, NestedSendIsDeliveredCompletelyBeforeTheHandlerContinues) {
    facade.registerCommand<NestingCommand>("OUTER");
    facade.registerMediator(std::make_shared<ScriptMediator>("Inner", std::vector<std::string>{"INNER"}));
    facade.registerMediator(std::make_shared<ScriptMediator>("Outer", std::vector<std::string>{"OUTER"}));
    log.clear();
    facade.sendNotification("OUTER", 1);
    // The outer delivery reaches the command first. Its INNER send runs the Inner mediator to the
    // end, then the command finishes, and only then does the Outer mediator get its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"nest:begin", "Inner:INNER", "nest:end", "Outer:OUTER"}));
}

TEST_F(FacadeTest, MediatorHearsOnlyItsInterests) {
    facade.registerMediator(std::make_shared<ScriptMediator>("M", std::vector<std::string>{"A", "A"}));
    log.clear();
    facade.sendNotification("B");
    facade.sendNotification("A");
    EXPECT_EQ(log, (std::vector<std::string>{"M:A"}));  // listed twice, heard once
}

TEST_F(FacadeTest, MediatorAddedDuringDeliveryHearsOnlyLaterSends) {
    facade.registerMediator(std::make_shared<ScriptMediator>(
        "Opener", std::vector<std::string>{"N"}, [this](ScriptMediator&, const Notification&) {
            if (!facade.hasMediator("Late"))
                facade.registerMediator(
                    std::make_shared<ScriptMediator>("Late", std::vector<std::string>{"N"}));
        }));
    log.clear();
    facade.sendNotification("N");
    // Late is registered while N is being delivered, so its registration is logged but there is no
    // Late:N line until the next send.
    EXPECT_EQ(log, (std::vector<std::string>{"Opener:N", "Late:registered"}));
    log.clear();
    facade.sendNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"Opener:N", "Late:N"}));
}

TEST_F(FacadeTest, MediatorRemovedDuringDeliveryIsSkippedAndSurvivesItsOwnRemoval) {
    // Watches the closer without owning it. The block below ends the test's own shared reference,
    // so afterwards only the facade side can keep the mediator alive.
    std::weak_ptr<Mediator> selfRemoverRef;
    {
        auto closer = std::make_shared<ScriptMediator>(
            "Closer", std::vector<std::string>{"N"}, [this](ScriptMediator& self, const Notification&) {
                facade.removeMediator("Dialog");
                facade.removeMediator(self.getMediatorName());  // closes itself mid-handler
                // self is used after its registration is gone, so the delivery has to hold a
                // reference until the handler returns. Without it, this call and the running
                // lambda itself would belong to a destroyed object.
                logLine("after-self-remove:" + self.getMediatorName());
            });
        selfRemoverRef = closer;
        facade.registerMediator(closer);
    }
    facade.registerMediator(std::make_shared<ScriptMediator>("Dialog", std::vector<std::string>{"N"}));
    log.clear();
    facade.sendNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"Closer:N", "Dialog:removed", "Closer:removed",
                                             "after-self-remove:Closer"}));
    // The reference held during delivery must be let go as well: once the send returns, nothing
    // owns the closer any more.
    EXPECT_TRUE(selfRemoverRef.expired());
    EXPECT_EQ(facade.observerCount("N"), 0u);
}

TEST_F(FacadeTest, CommandRemovedDuringDeliveryDoesNotRun) {
    // Registered before the command, so its handler runs first and removes the command before that
    // command's turn in the same delivery.
    facade.registerMediator(std::make_shared<ScriptMediator>(
        "Remover", std::vector<std::string>{"N"},
        [this](ScriptMediator&, const Notification&) { facade.removeCommand("N"); }));
    facade.registerCommand<CountingCommand>("N");
    log.clear();
    facade.sendNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"Remover:N"}));
    EXPECT_FALSE(facade.hasCommand("N"));
}

TEST_F(FacadeTest, SendBeforeRegistrationIsLost) {
    facade.sendNotification("OPEN");
    facade.registerCommand<CountingCommand>("OPEN");
    // Registering doesn't replay the earlier OPEN, and the zero count below shows that a command
    // object isn't built at registration but only when a notification is sent.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(gCommandObjects, 0);
}

TEST_F(FacadeTest, ErrorsOfHandlersReachTheSender) {
    facade.registerCommand<ThrowingCommand>("BAD");
    // The exception passes through sendNotification to the caller; it is neither swallowed nor
    // turned into another type.
    EXPECT_THROW(facade.sendNotification("BAD"), std::runtime_error);
}

TEST_F(FacadeTest, RegistriesByName) {
    auto p = std::make_shared<NamedProxy>("P");
    facade.registerProxy(p);
    EXPECT_EQ(facade.retrieveProxy("P"), p);
    EXPECT_EQ(facade.retrieveProxyAs<NamedProxy>("P"), p);
    EXPECT_EQ(p->facade(), &facade);
    // Looking up an unknown name gives null rather than throwing. Removing returns the object that
    // was registered, and null when the name is already free.
    EXPECT_EQ(facade.retrieveProxy("missing"), nullptr);
    EXPECT_EQ(facade.retrieveMediator("missing"), nullptr);
    EXPECT_EQ(facade.removeProxy("P"), p);
    EXPECT_FALSE(facade.hasProxy("P"));
    EXPECT_EQ(facade.removeProxy("P"), nullptr);

    auto m1 = std::make_shared<ScriptMediator>("M", std::vector<std::string>{"N"});
    auto m2 = std::make_shared<ScriptMediator>("M", std::vector<std::string>{"N"});
    facade.registerMediator(m1);
    facade.registerMediator(m2);  // same name: ignored
    EXPECT_EQ(facade.retrieveMediator("M"), m1);
    // The ignored m2 must not leave an observer behind either, or N would reach a mediator that
    // can't be found by name.
    EXPECT_EQ(facade.observerCount("N"), 1u);
    EXPECT_EQ(facade.removeMediator("M"), m1);
    EXPECT_EQ(facade.removeMediator("M"), nullptr);
}

TEST_F(FacadeTest, MediatorsSendThroughTheirFacade) {
    facade.registerMediator(std::make_shared<ScriptMediator>(
        "Relay", std::vector<std::string>{"PING"},
        [](ScriptMediator& self, const Notification& n) { self.sendNotification("PONG", n.body()); }));
    facade.registerMediator(std::make_shared<ScriptMediator>(
        "Sink", std::vector<std::string>{"PONG"},
        [](ScriptMediator&, const Notification& n) { logLine("body:" + *n.bodyAs<std::string>()); }));
    log.clear();
    // The sink dereferences bodyAs<std::string>() without a null check, so the body has to be a
    // real std::string.
    facade.sendNotification("PING", std::string("x"));
    EXPECT_EQ(log, (std::vector<std::string>{"Relay:PING", "Sink:PONG", "body:x"}));
}

TEST(NotificationTest, CheckedBodyCast) {
    Notification none("A");
    EXPECT_FALSE(none.hasBody());
    EXPECT_EQ(none.bodyAs<int>(), nullptr);
    EXPECT_EQ(none.bodyOr<int>(5), 5);

    Notification withInt("A", 42);
    // ASSERT rather than EXPECT, since the next line dereferences the pointer and must not run
    // when it is null.
    ASSERT_NE(withInt.bodyAs<int>(), nullptr);
    EXPECT_EQ(*withInt.bodyAs<int>(), 42);
    EXPECT_EQ(withInt.bodyAs<unsigned>(), nullptr);  // no silent conversion
    EXPECT_EQ(withInt.bodyAs<std::string>(), nullptr);

    // A "record or null" body: a typed null pointer is a body, distinct from none.
    Notification nullRecord("A", std::shared_ptr<int>());
    // Two levels of null are told apart here: bodyAs returns a non-null pointer to the stored
    // shared_ptr, and that shared_ptr is itself empty.
    EXPECT_TRUE(nullRecord.hasBody());
    ASSERT_NE(nullRecord.bodyAs<std::shared_ptr<int>>(), nullptr);
    EXPECT_EQ(*nullRecord.bodyAs<std::shared_ptr<int>>(), nullptr);
}

TEST_F(FacadeTest, RemovalInsideANestedSendIsSeenByTheOuterDelivery) {
    facade.registerMediator(std::make_shared<ScriptMediator>(
        "A", std::vector<std::string>{"OUTER"},
        [this](ScriptMediator&, const Notification&) { facade.sendNotification("INNER"); }));
    facade.registerMediator(std::make_shared<ScriptMediator>(
        "C", std::vector<std::string>{"INNER"},
        [this](ScriptMediator&, const Notification&) { facade.removeMediator("B"); }));
    facade.registerMediator(std::make_shared<ScriptMediator>("B", std::vector<std::string>{"OUTER"}));
    log.clear();
    facade.sendNotification("OUTER");
    // A's handler sends INNER while OUTER is still being delivered, and C then removes B. B was
    // present when OUTER started, yet it gets no B:OUTER line, so the outer delivery checks each
    // observer again before calling it.
    EXPECT_EQ(log, (std::vector<std::string>{"A:OUTER", "C:INNER", "B:removed"}));
}

// Kept objects live as long as the facade's registrations: a key holds one object of one type,
// a second keep replaces it, forget and clear drop it (destroying it once, with the facade usable
// from its destructor).
TEST(FacadeKeptTest, KeptObjectsGoWithForgetAndClear) {
    // Reports its own destruction through the callback. make_shared builds it in place, so no
    // temporary copy adds a second report and each name is logged once per object.
    struct Tracked {
        explicit Tracked(std::function<void()> onGone) : gone(std::move(onGone)) {}
        ~Tracked() { gone(); }
        std::function<void()> gone;
    };
    Facade facade;
    // Declared after the facade and therefore destroyed before it. Tracked objects write here from
    // their destructors, so none may remain in the facade at the end of the test; the clear()
    // below sees to that.
    std::vector<std::string> gone;
    auto tracked = [&](const std::string& name) {
        return std::make_shared<Tracked>([&gone, &facade, name] {
            gone.push_back(name);
            facade.kept<Tracked>("a");  // the facade answers from a destructor
        });
    };

    EXPECT_EQ(facade.kept<Tracked>("a"), nullptr);
    facade.keep("a", tracked("first"));
    ASSERT_NE(facade.kept<Tracked>("a"), nullptr);
    EXPECT_EQ(facade.kept<int>("a"), nullptr);  // another type reads as none

    // The facade is the only owner of the first object, so replacing it destroys it at once,
    // before the next check.
    facade.keep("a", tracked("second"));
    EXPECT_EQ(gone, std::vector<std::string>{"first"});
    facade.forget("a");
    EXPECT_EQ(gone, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(facade.kept<Tracked>("a"), nullptr);
    facade.forget("a");  // nothing kept: nothing happens

    facade.keep("a", tracked("third"));
    // keptPart creates an empty vector on first use and returns it by reference. The next call
    // finds the 7, so it reaches the same object and not a new one.
    facade.keptPart<std::vector<int>>("list").push_back(7);
    EXPECT_EQ(facade.keptPart<std::vector<int>>("list"), std::vector<int>{7});
    facade.clear();
    EXPECT_EQ(gone.back(), "third");
    EXPECT_EQ(facade.kept<Tracked>("a"), nullptr);
    // After clear() the same key yields a newly made, empty vector, so the 7 went with the old
    // one.
    EXPECT_TRUE(facade.keptPart<std::vector<int>>("list").empty());
}
