/*
 * Follows sync records from addSyncDatas into the stored queue, out in a post, and off the queue
 * once an answer confirms them. Most tests share the fixture's player, store, scripted server,
 * clock and timers: they queue records, answer or fault a call by its index, then compare the
 * stored hashes with those in flight. A fault frees a record from the in-flight set but leaves it
 * stored, so a later carrier, either a post or getSyncDatasToPostServer, takes it again. Time-outs
 * and retries happen when a test advances the clock and then runs the due timers. The two tests of
 * the hash itself build their own PlayerProxy.
 */
#include <functional>

#include "PlayerFixture.h"

using namespace billiard;
using namespace billiard::testing;
using F = VarevedGameFacade;
using Strings = std::vector<std::string>;

using SyncQueue = PlayerFixture;

TEST_F(SyncQueue, QueuePostConfirm) {
    // The empty hash makes the player generate one, so the checks below can only test its length
    // and that the same hash is tracked as in flight.
    player->addSyncDatas({record(101, RemoteValue(), "", "200001")});
    EXPECT_EQ(player->getCoins(), 900);  // the room's bet is taken at queue time
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ(server->call(0).method, "postSyncDatas191");
    // The call's first parameter is the list of records. at(0) throws on an empty list, so a post
    // without records fails here instead of reading past the end.
    auto posted = SyncDatasVo::fromAmf(remoteListItems(server->call(0).params[0]).at(0));
    ASSERT_TRUE(posted);
    // The record was queued without data; for type 101 the wall clock time is filled in and
    // travels as an AMF date in milliseconds.
    EXPECT_EQ(posted->datas.type(), RemoteValue::Type::Date);
    EXPECT_EQ(posted->datas.asDate().ms, static_cast<double>(wall));
    EXPECT_EQ(posted->hash().size(), 32u);
    EXPECT_EQ(posted->ownerUserId, "");  // the owner never goes to the server
    EXPECT_EQ(player->postedSyncDataHashs(), Strings{posted->hash()});

    // Forget what queueing and posting announced, so that front() below is the first notification
    // caused by the answer.
    rec->names.clear();
    // 880 differs from the 900 computed locally, so the coin check below proves that the server's
    // amount replaces the local one.
    server->answer(0, syncAnswer(user("2001", 880)));
    ASSERT_FALSE(rec->names.empty());
    EXPECT_EQ(rec->names.front(), F::SYNC_DATAS_SUCCESS);  // before the new record is installed
    EXPECT_EQ(player->getCoins(), 880);
    EXPECT_TRUE(player->postedSyncDataHashs().empty());
    EXPECT_TRUE(storedHashes().empty());
    EXPECT_EQ(store->common.count("SYNC_DATAS"), 0u);  // the key is cleared, not left empty
}

TEST_F(SyncQueue, QueuePostFaultKeepsTheRecordForTheNextCarrier) {
    player->addSyncDatas({record(151, RemoteValue(std::string("200001;0,0,0")), "h151")});
    EXPECT_EQ(player->getCoins(), 1000);  // a plain give-up costs nothing locally
    // The fault ends the post but confirms nothing: the hash leaves the in-flight list while the
    // record stays in the store.
    server->fault(0, 500);
    EXPECT_EQ(rec->count(F::SYNC_DATAS_FAULT), 1u);
    EXPECT_TRUE(player->postedSyncDataHashs().empty());
    EXPECT_EQ(storedHashes(), Strings{"h151"});

    // An answer without a user record is a refusal too.
    player->addSyncDatas({});
    // An empty addSyncDatas queues nothing, yet it still starts a post for records that are stored
    // and not in flight.
    ASSERT_EQ(server->count(), 2u);
    EXPECT_EQ(postedHashes(1), Strings{"h151"});
    server->answer(1, syncAnswer(nullptr));
    EXPECT_EQ(rec->count(F::SYNC_DATAS_FAULT), 2u);
    EXPECT_EQ(rec->count(F::SYNC_DATAS_SUCCESS), 0u);
    EXPECT_EQ(storedHashes(), Strings{"h151"});

    // A time-out as well.
    player->addSyncDatas({});
    timers.runDue();
    // This post gets no answer from the script. Moving the clock by the whole time-out and running
    // the timers ends it as a fault, which frees the record like the other two failures.
    clock.advance(RemotingClient::CALL_TIME_OUT_MS);
    timers.runDue();
    EXPECT_EQ(rec->count(F::SYNC_DATAS_FAULT), 3u);
    EXPECT_TRUE(player->postedSyncDataHashs().empty());
}

TEST_F(SyncQueue, CarryingCallsTakeDisjointRecordsAndAFailureReleasesOnlyItsOwn) {
    // A goes out at once and B sits in a second post that waits for the first to end. Both count
    // as in flight from here on, which is why the log-in below gets no list.
    player->addSyncDatas({record(151, RemoteValue(std::string("a;0,0,0")), "A")});
    player->addSyncDatas({record(151, RemoteValue(std::string("b;0,0,0")), "B")});
    std::vector<std::string> loginIds;
    auto loginList = player->getSyncDatasToPostServer(loginIds);
    EXPECT_FALSE(loginList.has_value());  // everything is in flight already
    EXPECT_EQ(postedHashes(0), Strings{"A"});
    server->fault(0);  // the first post fails; the second starts now
    ASSERT_EQ(server->count(), 2u);
    EXPECT_EQ(postedHashes(1), Strings{"B"});

    // Whoever takes records this way must give the ids back, to updateSelfAndClearPostedSyncDatas
    // on success or to postSyncFaild on failure. Until then they count as in flight and other
    // carriers skip them.
    loginList = player->getSyncDatasToPostServer(loginIds);  // a log-in after the failure
    ASSERT_TRUE(loginList.has_value());
    ASSERT_EQ(loginList->size(), 1u);
    EXPECT_EQ(loginIds, Strings{"A"});

    // The answer confirms only the hashes of its own post. A is held by the log-in, so it stays
    // both stored and in flight.
    server->answer(1, syncAnswer(user("2001")));
    EXPECT_EQ(storedHashes(), Strings{"A"});
    EXPECT_EQ(player->postedSyncDataHashs(), Strings{"A"});
    // Giving the ids back after a failure frees A for the next carrier without removing it from
    // the store.
    player->postSyncFaild(loginIds);
    EXPECT_TRUE(player->postedSyncDataHashs().empty());
    EXPECT_EQ(storedHashes(), Strings{"A"});
}

TEST_F(SyncQueue, DuplicateHashAddsNothingAndIsPostedOnce) {
    store->commonWrites = 0;
    std::vector<std::string> hold;
    player->addSyncDatas(
        {record(151, RemoteValue(std::string("first")), "H"), record(151, RemoteValue(), "K")});
    server->fault(0);
    player->getSyncDatasToPostServer(hold);  // keep them in flight
    player->postSyncFaild(hold);
    // The first H clashes with the stored one and so does the second. Neither is added, the data
    // stored first is kept, and the call still posts the two records that wait.
    player->addSyncDatas(
        {record(151, RemoteValue(std::string("second")), "H"), record(151, RemoteValue(), "H")});
    EXPECT_EQ(storedHashes(), (Strings{"H", "K"}));
    EXPECT_EQ(player->storedSyncDatas()[0]->datasText(), "first");
    ASSERT_EQ(server->count(), 2u);
    EXPECT_EQ(postedHashes(1), (Strings{"H", "K"}));
}

TEST_F(SyncQueue, LocalEffectsAtQueueTime) {
    // getCoins is the change the record itself carries, and coins is what the player must hold
    // afterwards, starting from 1000.
    struct Case {
        int32_t type;
        std::string datas;
        int32_t getCoins;
        int32_t coins;
    };
    // Worked from 1000 coins: the forfeit of 600 leaves 400, and a 231 record with getCoins -250
    // leaves 750, with 40 leaves 1040. A give-up of type 151 takes nothing, even with a room in
    // its data.
    const std::vector<Case> cases = {
        {152, "200001,600;1,0,0", 0, 400},  // the forfeit between the first "," and ";"
        {151, "200001;1,0,0", 0, 1000},
        {231, "", -250, 750},
        {231, "", 40, 1040},
        {152, "200001;600", 0, 1000},  // no forfeit field: nothing taken, logged
        {101, "", 0, 1000},            // a room without a bet
    };
    for (const Case& c : cases) {
        // Start each row from 1000 again; otherwise the effects of the earlier rows would add up.
        player->setSelfCoins(1000);
        auto r = record(c.type, c.datas.empty() ? RemoteValue() : RemoteValue(c.datas));
        r->getCoins = c.getCoins;
        // This room has no bet, so the 101 row shows the coins untouched, unlike room 200001,
        // which takes 100.
        r->roomType = "100001";
        player->addSyncDatas({r});
        EXPECT_EQ(player->getCoins(), c.coins) << c.type << " " << c.datas;
    }
    // 50 coins less a forfeit of 600 would be -550, so the balance has to stop at 0.
    player->setSelfCoins(50);
    player->addSyncDatas({record(152, RemoteValue(std::string("x,600;0,0,0")))});
    EXPECT_EQ(player->getCoins(), 0);  // coins never go below 0
}

TEST_F(SyncQueue, CompletedTaskIsPaidOnceWhenQueued) {
    auto task = platform::makeAmfObject("zdv.billards.vo.TaskInfoVo");
    task->set("id", 7);
    task->set("targetVal", 3);
    task->set("completeVal", 3);
    auto r = record(301, RemoteValue(task), "T");
    // completeVal has reached targetVal, so queueing pays the task. It also replaces the task
    // object in the record by the short text "7,3".
    player->addSyncDatas({r});
    EXPECT_EQ(normalPaid, 1);
    EXPECT_EQ(player->storedSyncDatas()[0]->datasText(), "7,3");
    server->fault(0);
    // The payment belongs to queueing, not to posting: sending the stored record a second time
    // must not pay again.
    player->addSyncDatas({});  // posted again
    EXPECT_EQ(server->count(), 2u);
    EXPECT_EQ(normalPaid, 1);

    auto daily = platform::makeAmfObject();
    daily->set("id", 2);
    daily->set("targetVal", 5);
    daily->set("completeVal", 1);
    // Progress is 1 of 5, and the text below starts "2,1": the second field is completeVal, not
    // targetVal. The first task could not show this, as both its values were 3.
    auto d = record(302, RemoteValue(daily), "D");
    player->addSyncDatas({d});
    EXPECT_EQ(d->datasText(), "2,1,1700000000");

    // A bare task id carries neither progress nor target: nothing is paid and it is logged.
    errors.clear();
    player->addSyncDatas({record(301, RemoteValue(7), "N")});
    EXPECT_EQ(normalPaid, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SYNC 301 without a task record"), std::string::npos);
}

TEST_F(SyncQueue, Returned141SetsTheLocalGamesOfToday) {
    struct Case {
        std::string datas;
        int32_t limit;
        int32_t left;
    };
    // The data reads as games played, then the limit. "3,24" leaves 24 - 3 = 21 and "20,30" leaves
    // 30 - 20 = 10. A limit of 0 is not taken over: "3,0" keeps 24 and again leaves 21.
    for (const Case& c : std::vector<Case>{{"3,24", 24, 21}, {"3,0", 24, 21}, {"20,30", 30, 10}}) {
        std::vector<std::string> ids;
        // No player record and no ids to confirm: only the handling of the returned record is at
        // work.
        player->updateSelfAndClearPostedSyncDatas(nullptr, {record(141, RemoteValue(c.datas), "s")}, ids);
        EXPECT_EQ(player->localGameLimit(), c.limit) << c.datas;
        EXPECT_EQ(player->getLeftLocalTimes(), c.left) << c.datas;
    }
    std::vector<std::string> ids;
    player->updateSelfAndClearPostedSyncDatas(nullptr, {record(141, RemoteValue(std::string("oops")), "s")},
                                              ids);
    EXPECT_EQ(player->getLeftLocalTimes(), 10);  // unreadable: unchanged, logged
    EXPECT_FALSE(errors.empty());
}

// Records come from the store and the server: an unreadable one is quoted in its error line cut
// short, whatever its size.
TEST_F(SyncQueue, UnreadableRecordsAreQuotedCutShortInTheLog) {
    // One mebibyte of digits. With no "," before the ";" it has no forfeit field, and with no ","
    // at all it cannot be split into played and limit.
    const std::string huge(1 << 20, '7');
    // 20000 strings of 50 characters, so a list is tested as well as one long string: quoted
    // whole, it would also come to about a million characters.
    std::vector<RemoteValue> many(20000, RemoteValue(huge.substr(0, 50)));
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* line;
    } cases[] = {
        {"forfeit", [&] { player->addSyncDatas({record(152, RemoteValue("200001;" + huge))}); },
         "SYNC 152 without a readable forfeit"},
        {"task", [&] { player->addSyncDatas({record(301, makeRemoteList(many))}); },
         "SYNC 301 without a task record"},
        {"games of today",
         [&] {
             std::vector<std::string> ids;
             player->updateSelfAndClearPostedSyncDatas(nullptr, {record(141, RemoteValue(huge), "s")}, ids);
         },
         "SYNC 141 cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        c.run();
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        // The failure message is cut to 80 characters in case the line is huge.
        EXPECT_EQ(errors[0].rfind(c.line, 0), 0u) << errors[0].substr(0, 80);
        EXPECT_LT(errors[0].size(), 512u);
    }
}

TEST_F(SyncQueue, LocalGamesNoticeOncePer30SecondsAndNotInTheFirst30) {
    // The calls below leave 4, 3, 0 and 1 games, each under this mark of 5, so only the time and
    // the zero decide whether a notice appears.
    player->setLocalGameTipsLeft(5);
    std::vector<std::string> ids;
    auto set141 = [&](const std::string& d) {
        player->updateSelfAndClearPostedSyncDatas(nullptr, {record(141, RemoteValue(d), "s")}, ids);
    };
    set141("20,24");
    EXPECT_TRUE(tips.empty());  // clock at 1000 ms: too early in the run
    clock.set(40000);
    set141("20,24");
    // Same moment as the notice before it, so the 3 games left here are not announced.
    set141("21,24");
    EXPECT_EQ(tips, Strings{"4 games left"});
    // 30001 ms after the notice at 40000, just past the 30 seconds.
    clock.set(70001);
    set141("24,24");  // none left: no notice
    // The notice still comes right after the call with none left, so a suppressed notice does not
    // restart the 30 seconds.
    set141("23,24");
    EXPECT_EQ(tips, (Strings{"4 games left", "1 games left"}));
}

TEST_F(SyncQueue, RecordsWaitForTheAccountThatQueuedThem) {
    player->setSelf(user("100777"));  // a Facebook account
    player->addSyncDatas({record(151, RemoteValue(), "FB")});
    // The fault frees FB. Were it still in flight, its absence from the next post would prove
    // nothing about accounts.
    server->fault(0);
    player->setSelf(user("2009"));  // log-out: the device's guest account
    player->addSyncDatas({record(151, RemoteValue(), "GUEST")});
    ASSERT_EQ(server->count(), 2u);
    EXPECT_EQ(postedHashes(1), Strings{"GUEST"});
    server->answer(1, syncAnswer(user("2009")));
    EXPECT_EQ(storedHashes(), Strings{"FB"});
    std::vector<std::string> ids;
    // FB is stored and free, but it belongs to 100777 while 2009 is logged in, so there is nothing
    // to carry.
    EXPECT_FALSE(player->getSyncDatasToPostServer(ids).has_value());

    player->setSelf(user("100777"));  // the Facebook account logs in again
    auto list = player->getSyncDatasToPostServer(ids);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(ids, Strings{"FB"});
}

TEST_F(SyncQueue, FirstRunGuestRecordsGoWithTheFirstLogIn) {
    // The id the device generated for itself equals the one that owns the queued record. That
    // marks the record as the device's own, so it may go with account 2555 although the ids
    // differ.
    player->env().generatedLocalUserId = [] { return std::string("2001"); };
    player->addSyncDatas({record(151, RemoteValue(), "OFFLINE")});
    server->fault(0);
    player->setSelf(user("2555"));  // the server's account for this device
    std::vector<std::string> ids;
    ASSERT_TRUE(player->getSyncDatasToPostServer(ids).has_value());
    EXPECT_EQ(ids, Strings{"OFFLINE"});
}

TEST_F(SyncQueue, ForeignElementInTheStoredQueueIsDroppedAlone) {
    SyncDatasVo a, b;
    a.setHash("a");
    b.setHash("b");
    // The queue is changed directly in the store, behind the player. The next carrying call sees
    // the change because it reads the store.
    store->common["SYNC_DATAS"] =
        makeRemoteList({a.toAmf(true), RemoteValue(std::string("junk")), b.toAmf(true)});
    std::vector<std::string> ids;
    auto list = player->getSyncDatasToPostServer(ids);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(ids, (Strings{"a", "b"}));
    EXPECT_EQ(storedHashes(), (Strings{"a", "b"}));
    EXPECT_EQ(remoteListItems(store->common["SYNC_DATAS"]).size(), 2u);  // rewritten without it
    EXPECT_FALSE(errors.empty());

    store->common["SYNC_DATAS"] = RemoteValue(42);  // not even a list
    EXPECT_FALSE(player->getSyncDatasToPostServer(ids).has_value());
    // With nothing in it to save, the key is removed rather than rewritten as an empty list.
    EXPECT_EQ(store->common.count("SYNC_DATAS"), 0u);
}

TEST_F(SyncQueue, LogInConfirmationGetsTheReturnedRecordHandling) {
    player->addSyncDatas({record(501, RemoteValue(), "TRICK")});
    server->fault(0);
    std::vector<std::string> ids;
    auto list = player->getSyncDatasToPostServer(ids);
    RemoteValue wire = PlayerProxy::syncDatasToRemote(list);
    EXPECT_EQ(remoteListItems(wire).size(), 1u);
    // No list becomes an AMF null, not an empty list.
    EXPECT_TRUE(PlayerProxy::syncDatasToRemote(std::nullopt).isNull());

    rec->names.clear();
    rec->bodies.clear();
    auto reply = record(501, RemoteValue(1234), "TRICK");
    // A log-in confirms through this call with the ids it carried. That clears the record from the
    // store, announces the reply, and empties ids so that they cannot be used twice.
    player->updateSelfAndClearPostedSyncDatas(user("2001"), {reply}, ids);
    EXPECT_EQ(rec->count(F::SYNC_DATAS_SUCCESS), 1u);  // the trick editor learns its new id
    // any_cast on a pointer gives null for another type instead of throwing, so the check below
    // reports a wrong body type.
    const auto* body = std::any_cast<std::vector<SyncDatasVoPtr>>(&rec->bodies[0]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->at(0)->datasText(), "1234");
    EXPECT_TRUE(storedHashes().empty());
    EXPECT_TRUE(ids.empty());
}

// The returned records are handled before the answer's player record is installed: they name
// the account they came for, which a first log-in has not set yet.
TEST_F(SyncQueue, ReturnedRecordsNameTheAccountOfTheirAnswer) {
    std::vector<std::string> ids;
    rec->names.clear();
    rec->bodies.clear();
    // Nothing was queued and ids is empty: a returned record is announced even when it confirms
    // nothing of ours.
    player->updateSelfAndClearPostedSyncDatas(user("2001"), {record(521, RemoteValue(5), "A")}, ids);
    ASSERT_EQ(rec->count(F::SYNC_DATAS_SUCCESS), 1u);
    auto* body = std::any_cast<std::vector<SyncDatasVoPtr>>(&rec->bodies[0]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->at(0)->ownerUserId, "2001");

    // The same check by way of a real post, since an answer to a post must name the account just
    // as a log-in does.
    player->addSyncDatas({record(101, RemoteValue(), "", "200001")});
    ASSERT_EQ(server->count(), 1u);
    rec->names.clear();
    rec->bodies.clear();
    server->answer(0, syncAnswer(user("2001", 880), {record(521, RemoteValue(6), "B")}));
    ASSERT_FALSE(rec->names.empty());
    EXPECT_EQ(rec->names.front(), F::SYNC_DATAS_SUCCESS);
    body = std::any_cast<std::vector<SyncDatasVoPtr>>(&rec->bodies[0]);
    ASSERT_TRUE(body);
    ASSERT_EQ(body->size(), 1u);
    EXPECT_EQ(body->at(0)->ownerUserId, "2001");
}

TEST_F(SyncQueue, CueRecordsGoWithEveryCarrierUntilAnAnswerListsThem) {
    // Cue records stay in a list of their own, outside the stored queue. An empty addSyncDatas is
    // enough to send them.
    cueRecords.push_back(record(602, RemoteValue(std::string("cue5,3")), "CUE"));
    player->addSyncDatas({});
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ(postedHashes(0), Strings{"CUE"});
    // A successful answer ends the flight of CUE, so it can be sent again, but only an answer that
    // returns a record with its hash takes it off the cue list.
    server->answer(0, syncAnswer(user("2001")));  // confirmed, but not listed
    EXPECT_EQ(cueRecords.size(), 1u);
    player->addSyncDatas({});
    ASSERT_EQ(server->count(), 2u);
    EXPECT_EQ(postedHashes(1), Strings{"CUE"});
    server->answer(1, syncAnswer(user("2001"), {record(602, RemoteValue(), "CUE")}));
    EXPECT_TRUE(cueRecords.empty());
    player->addSyncDatas({});
    EXPECT_EQ(server->count(), 2u);  // nothing left to post
    std::vector<std::string> ids;
    EXPECT_FALSE(player->getSyncDatasToPostServer(ids, false).has_value());
}

TEST_F(SyncQueue, NothingQueuedIsLostWhenTheProcessDies) {
    player->addSyncDatas({record(151, RemoteValue(), "X"), record(231, RemoteValue(), "Y")});
    EXPECT_EQ(player->postedSyncDataHashs().size(), 2u);  // in flight when the process ends
    // Drop the proxy, the player and the client, and with them the in-flight list, which is not
    // stored. Only the stores remain, so the new player finds both records free to post.
    facade().removeProxy(PlayerProxy::NAME);
    player.reset();
    RemotingClient::destroy();
    server = std::make_shared<ScriptedRemotingTransport>();
    RemotingClient::create("http://lobby/amf", "https://lobby/amf", server, timers);

    makePlayer();  // the next start, same stores
    std::vector<std::string> ids;
    auto list = player->getSyncDatasToPostServer(ids);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(ids, (Strings{"X", "Y"}));
}

TEST(AddSyncDatasHash, GivenFromNameTypeWallClockAndRandom) {
    // The hash of a record without one: MD5 of user name, type code, wall clock and random.
    VarevedGameFacade::getInstance().clear();
    platform::VirtualClock clock;
    platform::TimerService timers(clock);
    auto store = std::make_shared<MemoryPlayerStore>();
    PlayerEnv e;
    // The two clocks give different values, 5 and 1000, so the expected hash shows which of them
    // is used.
    e.msClock = [] { return 5; };
    e.wallClock = [] { return 1000; };
    e.random = [] { return 0.25; };
    e.timers = &timers;
    e.localUserId = [] { return std::string("2001"); };
    e.localUsername = [] { return std::string("Ann"); };
    PlayerProxy p(store, e);
    p.initLocalSelf();
    auto r = std::make_shared<SyncDatasVo>();
    r->dataType = 151;
    // The record must get its hash and owner even when there is no client to post it.
    RemotingClient::destroy();
    p.addSyncDatas({r});
    // The parts are joined without separators: "Ann", "151", "1000" and "0.25".
    EXPECT_EQ(r->hash(), Md5::hex("Ann15110000.25"));
    EXPECT_EQ(r->ownerUserId, "2001");
}

TEST(SyncDatasVoInitHash, TakesTheOwnNameAndForgetsAPlayerDataThatIsGone) {
    VarevedGameFacade::getInstance().clear();
    platform::VirtualClock clock;
    platform::TimerService timers(clock);
    auto store = std::make_shared<MemoryPlayerStore>();
    // Declared outside the block so that its hash can still be read after the proxy is destroyed
    // at the closing brace.
    SyncDatasVo before;
    {
        PlayerEnv e;
        e.timers = &timers;
        e.localUserId = [] { return std::string("2001"); };
        e.localUsername = [] { return std::string("Ann"); };
        PlayerProxy p(store, e);
        p.initLocalSelf();
        before.initHash();
    }
    // With the player data gone the name is empty, never read from a dead object.
    SyncDatasVo after;
    after.initHash();
    EXPECT_EQ(before.hash().size(), 32u);
    EXPECT_EQ(after.hash().size(), 32u);
    EXPECT_NE(before.hash(), after.hash());
}

TEST_F(SyncQueue, AQueueTheStoreRefusedIsWrittenAgainUntilItLands) {
    store->commonWritesFail = true;
    player->addSyncDatas({record(152, RemoteValue(std::string("200001,600;0,0,0")), "F")});
    EXPECT_EQ(player->getCoins(), 400);  // the forfeit is taken, so the record must not be lost
    EXPECT_TRUE(player->syncQueueUnsaved());
    EXPECT_EQ(storedHashes(), Strings{"F"});  // still readable in this run
    // A retry that fails must arm the next one. Three rounds show that the player does not give up
    // after the first.
    for (int i = 0; i < 3; ++i) {
        const int before = store->commonWrites;
        clock.advance(PlayerProxy::USER_STORE_RETRY_MS);
        timers.runDue();
        EXPECT_GT(store->commonWrites, before);  // tried again
    }
    store->commonWritesFail = false;
    clock.advance(PlayerProxy::USER_STORE_RETRY_MS);
    timers.runDue();
    EXPECT_FALSE(player->syncQueueUnsaved());
    // Once the write has landed no retry may remain: ten more intervals must pass without a single
    // write to the common store.
    const int settled = store->commonWrites;
    clock.advance(10 * PlayerProxy::USER_STORE_RETRY_MS);
    timers.runDue();
    EXPECT_EQ(store->commonWrites, settled);  // nothing more to do
    EXPECT_EQ(storedHashes(), Strings{"F"});
}
