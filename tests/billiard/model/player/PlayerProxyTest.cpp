/*
 * Checks the player model through its public calls: a test sets a user record, triggers an action,
 * then reads getters, stores, logged errors and recorded notifications. The model holds two copies
 * of the player's record, a working copy from self() and one from serverSelf(), and many
 * expectations depend on which of them a write reaches. Time passes and answers arrive only when
 * the test says so, which makes each intermediate state visible. Callbacks assigned through
 * player->env() apply to that test's player alone.
 */
#include "PlayerFixture.h"

using namespace billiard;
using namespace billiard::testing;
using F = VarevedGameFacade;
using Strings = std::vector<std::string>;

using PlayerData = PlayerFixture;

TEST_F(PlayerData, LocalSelfComesFromTheLocalValues) {
    auto self = player->self();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->userId, "2001");
    EXPECT_EQ(self->username, "Single Player");
    EXPECT_EQ(self->userSource, 2);
    EXPECT_EQ(self->coin, 1000);
    EXPECT_EQ(self->aimTools, (std::vector<int32_t>{1, 2, 3}));
    // Compares pointers: with one shared object, a direct write to self() would also change the
    // server copy.
    EXPECT_NE(player->self(), player->serverSelf());  // two copies
}

TEST_F(PlayerData, SetSelfWithoutARecordIsALoggedNoOp) {
    auto before = player->self();
    player->setSelf(nullptr);
    EXPECT_EQ(player->self(), before);
    EXPECT_FALSE(errors.empty());
}

TEST_F(PlayerData, SetSelfOrderAndTaskCatchUp) {
    std::vector<std::pair<int32_t, int32_t>> shown;
    player->env().showTaskInfoOnTopTips = [&](int32_t n, int32_t d) { shown.emplace_back(n, d); };
    std::string savedName, savedId;
    player->env().saveLocalUsername = [&](const std::string& s) { savedName = s; };
    player->env().saveLocalUserId = [&](const std::string& s) { savedId = s; };
    // These remembered ids have to be in place before setSelf, which compares them with the ids in
    // the new record.
    player->updateNormalTaskInfo(4, 1);
    player->updateDailyTaskInfo(9, 0);

    auto u = user("100555", 321);
    u->normalTaskId = 5;  // moved on by one: the old task is shown as finished
    u->dailyTaskId = 11;  // by two: nothing shown
    // Removes whatever the two task updates announced, so the list checked below belongs to
    // setSelf alone.
    rec->names.clear();
    player->setSelf(u);
    EXPECT_EQ(shown, (std::vector<std::pair<int32_t, int32_t>>{{4, -1}}));
    EXPECT_EQ(savedName, "u100555");
    EXPECT_EQ(savedId, "100555");
    // Comparing the whole list fixes the order too: the single values are announced first and the
    // general UPDATE_SELF_INFO last.
    EXPECT_EQ(rec->names, (Strings{F::UPDATE_SELF_DIAMONDS, F::UPDATE_AIM_TOOLS_VIEW, F::UPDATE_SELF_COIN,
                                   F::UPDATE_SELF_INFO}));
    EXPECT_EQ(player->getCoins(), 321);
    EXPECT_TRUE(player->isFacebookUser());

    player->setSelf(user("100555"));  // same ids: no tip
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(PlayerData, AimToolsUsedInTheRunningGameAreTakenFromAServerRecord) {
    // The record says {3, 3, 3} and the running game has used {1, 0, 2}, which leaves {2, 3, 1}.
    // Without the subtraction, a record arriving in mid-game would give the used tools back.
    player->env().localGameAimTools = [] { return std::optional<std::array<int32_t, 3>>({1, 0, 2}); };
    auto u = user("2001");
    u->aimTools = {3, 3, 3};
    player->setSelf(u);
    EXPECT_EQ(player->getAimTools(), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(PlayerData, SettersWriteBothCopiesDirectWritesLastUntilARefresh) {
    player->setSelf(user("2001", 100));
    // 100 + 50 = 150 goes into both copies and so outlives the refresh below. The 999 diamonds are
    // only in the working copy and fall back to 0.
    player->changeSelfCoin(50);
    player->self()->diamond = 999;           // another part writing the working copy directly
    player->setHeartDatas(4, std::nullopt);  // refreshes the working copy
    EXPECT_EQ(player->getCoins(), 150);
    EXPECT_EQ(player->getDiamonds(), 0);
    rec->names.clear();
    // A change of zero sends no notification.
    player->changeDiamonds(0);
    EXPECT_TRUE(rec->names.empty());
    player->changeDiamonds(5);
    EXPECT_EQ(player->getDiamonds(), 5);
    // Negative totals are stored as 0.
    player->setSelfCoins(-3);
    EXPECT_EQ(player->getCoins(), 0);
}

TEST_F(PlayerData, OpponentCoinsAndOtherIds) {
    auto opp = user("777", 10);
    player->setOpponent(opp);
    // The new amount shows up in opp itself, so the player keeps the record it was given and not a
    // copy. The unknown id on the next line changes nothing and notifies nobody.
    player->setUserGoldenCoin("777", 40);
    player->setUserGoldenCoin("nobody", 1);
    EXPECT_EQ(opp->coin, 40);
    EXPECT_EQ(rec->count(F::UPDATE_OPPONENT_COIN), 1u);
    EXPECT_EQ(rec->count(F::UPDATE_OPPONENT_INFO), 1u);
}

TEST_F(PlayerData, AccountTypeByPrefix) {
    struct Case {
        std::string id;
        std::string type;
        bool social;
    };
    // The first three characters decide: 100, 400 or 500 mean a social account. Ids shorter than
    // that, even "10" or an empty one, must be handled and count as guests.
    for (const Case& c : std::vector<Case>{{"100123", "userTypeFacebook", true},
                                           {"400123", "userTypeWeibo", true},
                                           {"500123", "userTypeQQ", true},
                                           {"2001", "userTypeGuest", false},
                                           {"1", "userTypeGuest", false},
                                           {"10", "userTypeGuest", false},
                                           {"", "userTypeGuest", false}}) {
        EXPECT_EQ(PlayerProxy::userTypeTextName(c.id), c.type) << c.id;
        // Written straight into the working copy, which is the one the account checks read.
        player->self()->userId = c.id;
        EXPECT_EQ(player->isSocialUser(), c.social) << c.id;
        EXPECT_EQ(player->isGusetUser(), !c.social) << c.id;
    }
}

TEST_F(PlayerData, HeartsBehindTheServerAskAtOnceAndRestartTheCountdown) {
    auto u = user("2001");
    u->heart = 2;
    // The recovery began 700000 ms ago and takes 600000, so a heart is already due. The player
    // therefore asks the server at once and starts a full countdown again.
    u->recoverHeartAt = static_cast<double>(wall - 700000);  // older than the recovery time
    player->setSelf(u);
    EXPECT_EQ(rec->count(F::HEAET_UPDATE_REMOTE_VAL), 1u);
    EXPECT_EQ(player->getHeartRecoverLeftTime(), 600000);
    EXPECT_TRUE(player->heartTimerRunning());

    // The timer adds a heart even when the server cannot be reached, and it survives the refresh.
    clock.advance(600000);
    // The wall clock has to follow by the same amount, as advancing the timer clock does not move
    // it.
    wall += 600000;
    timers.runDue();
    // 2 + 1 = 3, although the server has given no answer; the second request goes out along with
    // it.
    EXPECT_EQ(player->self()->heart, 3);
    EXPECT_EQ(rec->count(F::HEAET_UPDATE_REMOTE_VAL), 2u);
}

TEST_F(PlayerData, HeartCountdownFromTheRecoveryStartAndStopsAtTheMaximum) {
    auto u = user("2001");
    u->heart = 4;  // no recovery start: counted from now
    player->setSelf(u);
    EXPECT_EQ(rec->count(F::HEAET_UPDATE_REMOTE_VAL), 0u);
    EXPECT_EQ(player->getHeartRecoverLeftTime(), 600000);
    clock.advance(1000);
    // 600000 - 1000. Only the timer clock moved, so the time left is measured on it and not on the
    // wall clock.
    EXPECT_EQ(player->getHeartRecoverLeftTime(), 599000);
    player->setSelf(user("2001"));  // 5 = the maximum
    EXPECT_FALSE(player->heartTimerRunning());
    EXPECT_TRUE(player->isMaxHeart());

    // 5 - 7 would be -2; the result stops at 0 and an error is logged.
    player->subHeartAtLocal(7, "game start");
    EXPECT_EQ(player->self()->heart, 0);  // never below 0, logged
    EXPECT_FALSE(errors.empty());
}

TEST_F(PlayerData, ComputerDetailsAnswerWithoutACall) {
    player->initLocalComputer();
    EXPECT_EQ(player->computer()->userId, "1");
    player->getUserDetail("1");
    EXPECT_EQ(rec->count(F::GET_USER_DETAIL_SUCCESS), 1u);
    EXPECT_EQ(server->count(), 0u);

    player->getUserDetail("100200");
    ASSERT_EQ(server->count(), 1u);
    EXPECT_EQ(server->call(0).method, "getUserDetailVo");
    // An empty result counts as a failure, just like a fault from the server.
    server->answer(0, RemoteValue());  // empty result
    EXPECT_EQ(rec->count(F::GET_USER_DETAIL_FAILT), 1u);
    player->getUserDetail("100200");
    auto detail = platform::makeAmfObject("zdv.billards.vo.UserDetailVo");
    detail->set("userId", std::string("100200"));
    detail->set("winCount", 12);
    // Both lists are emptied so that index 0 means the same notification in each. The failure
    // count at the end therefore covers only the later fault, not the empty result above.
    rec->bodies.clear();
    rec->names.clear();
    server->answer(1, RemoteValue(detail));
    ASSERT_EQ(rec->names, Strings{F::GET_USER_DETAIL_SUCCESS});
    // The cast needs exactly this shared_ptr type in the notification body and throws for any
    // other.
    EXPECT_EQ(std::any_cast<std::shared_ptr<UserDetailVo>>(rec->bodies[0])->winCount, 12);
    player->getUserDetail("100200");
    server->fault(2, 500);
    EXPECT_EQ(rec->count(F::GET_USER_DETAIL_FAILT), 1u);
}

TEST_F(PlayerData, UserStoreFailureNeverFallsBackToTheCommonStore) {
    player->setSelf(user("100900"));
    store->brokenUsers.insert("100900");
    // Setting the user may already have written to the common store, so counting starts here.
    store->commonWrites = 0;
    EXPECT_FALSE(player->setUserConfigToSO("CUE_SELECTED", RemoteValue(std::string("cue7"))));
    EXPECT_EQ(store->commonWrites, 0);
    EXPECT_EQ(store->common.count("CUE_SELECTED"), 0u);
    EXPECT_FALSE(errors.empty());
    // The game still sees its own write, and it reaches the store once it can be written.
    EXPECT_EQ(remoteValueText(player->getUserConfigFromSO("CUE_SELECTED")), "cue7");
    EXPECT_EQ(player->pendingUserWrites(), 1u);
    store->brokenUsers.clear();
    // Failed writes wait in a queue that a timer tries again after this interval, with no further
    // call from the game.
    clock.advance(PlayerProxy::USER_STORE_RETRY_MS);
    timers.runDue();
    EXPECT_EQ(player->pendingUserWrites(), 0u);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((remoteValueText(store->users[{"100900", "CUE_SELECTED"}])), "cue7");
}

TEST_F(PlayerData, UserStoreWriteOutlivesALongOutage) {
    player->setSelf(user("100901"));
    store->brokenUsers.insert("100901");
    EXPECT_FALSE(player->setUserConfigToSO("CTR_USE_RING", RemoteValue(true)));
    // Nothing else touches the store; the retries alone must get the value written.
    for (int i = 0; i < 5; ++i) {
        clock.advance(PlayerProxy::USER_STORE_RETRY_MS);
        timers.runDue();
    }
    EXPECT_EQ(player->pendingUserWrites(), 1u);
    store->brokenUsers.clear();
    clock.advance(PlayerProxy::USER_STORE_RETRY_MS);
    timers.runDue();
    EXPECT_EQ(player->pendingUserWrites(), 0u);
    EXPECT_EQ((remoteValueText(store->users[{"100901", "CTR_USE_RING"}])), "true");
    EXPECT_EQ(store->common.count("CTR_USE_RING"), 0u);
}

TEST_F(PlayerData, UserStoreWithoutAnOwnRecord) {
    // No initLocalSelf call here, so this proxy has no user id. Only in that state do settings go
    // to the common store.
    PlayerProxy bare(store, env());
    EXPECT_TRUE(bare.getUserConfigFromSO("CTR_USE_RING").isNone());
    EXPECT_TRUE(bare.setUserConfigToSO("CTR_USE_RING", RemoteValue(true)));
    EXPECT_EQ(store->common.count("CTR_USE_RING"), 1u);
}

TEST_F(PlayerData, RingChoiceIsStoredPerUserAndCountedInTheGame) {
    // The counter grows with each recorded choice and its parity tells which one: even for false,
    // odd for true. It rises by one, and by one more if the parity is then wrong.
    std::optional<int32_t> counter = 4;
    player->env().getOperVal = [&](int32_t) { return counter; };
    player->env().setOperVal = [&](int32_t, int32_t v) { counter = v; };
    EXPECT_FALSE(player->ctrUserRing());  // first read records false: 5 is odd, becomes 6
    EXPECT_EQ(counter, 6);
    player->setCtrUserRing(true);
    // 6 + 1 = 7 is already odd, so no second step is needed.
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(rec->count(F::CHANGE_MOBILE_CTR_MODE), 1u);
    player->setCtrUserRing(true);  // unchanged: nothing
    EXPECT_EQ(rec->count(F::CHANGE_MOBILE_CTR_MODE), 1u);
    EXPECT_TRUE((store->users[{"2001", "CTR_USE_RING"}].asBool()));
    // Without a counter the choice is still accepted, but no counter may be created for it.
    counter.reset();  // no game running
    player->setCtrUserRing(false);
    EXPECT_FALSE(counter.has_value());
}

TEST_F(PlayerData, LeaderboardValuesKeepTheBest) {
    // Posts the 1000 coins of the local user. The later 10 is lower, so it is neither stored nor
    // announced.
    player->postLBTotalCoins();
    player->setSelfCoins(10);
    player->postLBTotalCoins();
    EXPECT_EQ(rec->count(F::GC_SUBMIT_SCORE_TOTAL_COINS), 1u);
    // Win coins add up, 30 + 12 = 42, unlike total coins, which keep the highest value.
    player->postLBWinCoins(30);
    player->postLBWinCoins(12);
    const RemoteValue& lb = store->common["GC_LEADERBOARD"];
    EXPECT_EQ(remoteValueText(*remoteMember(lb, "top_win_coins")), "42");
    EXPECT_EQ(remoteValueText(*remoteMember(lb, "top_coins")), "1000");
}

TEST_F(PlayerData, DailyAwardCountdown) {
    clock.set(5000);
    // 7200000 - 3600500 leaves 3599500 ms, cut down to 3599 whole seconds. getThisTime is the
    // timer clock at the moment of the call.
    player->setDailyAwardInfo(0, 3600500, 7200000);  // 3600.5 s of 7200 s gone
    ASSERT_TRUE(player->dailyAwardVo());
    EXPECT_EQ(player->dailyAwardVo()->betweenTime, 3599);
    EXPECT_EQ(player->dailyAwardVo()->getThisTime, 5000);
    // One millisecond past the end gives 0 instead of a negative time.
    player->setDailyAwardInfo(0, 7200001, 7200000);
    EXPECT_EQ(player->dailyAwardVo()->betweenTime, 0);
    player->clearDailyAwardVo();
    EXPECT_FALSE(player->dailyAwardVo());
}

TEST_F(PlayerData, BuddiesAndAdminRoles) {
    // No value means that no list has been set, which is different from an empty list; clearBuddys
    // returns to this state.
    EXPECT_FALSE(player->getBuddyIds().has_value());
    player->setBuddys({{"100a", {}}, {"100b", {}}});
    EXPECT_EQ(player->getBuddyIds(), (std::optional<Strings>(Strings{"100a", "100b"})));
    player->clearBuddys();
    EXPECT_FALSE(player->getBuddys().has_value());
    int cleared = 0;
    player->env().clearPrePublish = [&] { ++cleared; };
    player->setAdminRole({"x"});
    EXPECT_FALSE(player->isTrickEditor());
    player->setAdminRole({"x", "trickEditor"});
    EXPECT_TRUE(player->isTrickEditor());
    // Two role lists were set, but the callback ran for only one of them.
    EXPECT_EQ(cleared, 1);
}

TEST_F(PlayerData, MissingRecoveryTimeNeverSpinsTheHeartTimer) {
    // With a recovery time of 0 each countdown would be over as soon as it began, so the timer
    // must stay off even though hearts are missing. An error is logged instead.
    player->env().heartRecoverTime = [] { return 0; };
    auto u = user("2001");
    u->heart = 1;
    player->setSelf(u);
    EXPECT_FALSE(player->heartTimerRunning());
    EXPECT_EQ(rec->count(F::HEAET_UPDATE_REMOTE_VAL), 0u);
    EXPECT_FALSE(errors.empty());
}

TEST_F(PlayerData, MergeOfferForSocialAccountsNotYetMerged) {
    std::vector<std::string> shown;
    bool merged = false;
    player->env().isMerge = [&] { return merged; };
    player->env().mergeLimit = [] { return 3; };
    player->env().showMergeDialog = [&](const std::string& type) { shown.push_back(type); };

    player->checkMerge(true);  // a guest: no call
    EXPECT_EQ(server->count(), 0u);

    player->setSelf(user("100123"));
    struct Case {
        // The expected numbers are running totals after each case, not what the case itself adds.
        bool showDialog;
        RemoteValue answer;
        size_t dialogs;
        size_t notes;
    };
    // The limit is 3. An answer of 0 opens the dialog, and 2 without a dialog sends
    // CAN_MERGE_USER. 3 reaches the limit, and like -1 and the text it adds nothing.
    const std::vector<Case> cases = {{true, RemoteValue(0), 1, 0},
                                     {false, RemoteValue(2), 1, 1},
                                     {true, RemoteValue(3), 1, 1},
                                     {true, RemoteValue(-1), 1, 1},
                                     {true, RemoteValue(std::string("x")), 1, 1}};
    auto canMerge = std::make_shared<RecorderMediator>(Strings{F::CAN_MERGE_USER}, "MergeRecorder");
    facade().registerMediator(canMerge);
    for (size_t i = 0; i < cases.size(); ++i) {
        player->checkMerge(cases[i].showDialog);
        // Answers each call before the next case starts, so the totals include it.
        server->answerPending(cases[i].answer);
        EXPECT_EQ(shown.size(), cases[i].dialogs) << i;
        EXPECT_EQ(canMerge->names.size(), cases[i].notes) << i;
    }
    EXPECT_EQ(shown[0], "userTypeFacebook");
    // Once merged, the account is not asked about again, so the number of server calls stays the
    // same.
    merged = true;
    size_t calls = server->count();
    player->checkMerge(true);
    EXPECT_EQ(server->count(), calls);
}
