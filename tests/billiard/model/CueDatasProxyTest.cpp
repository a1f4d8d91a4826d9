/*
 * Tests the player's cue inventory: what the server text grants, how strokes use up charges, when
 * an empty cue is repaired or replaced, and which records wait to be reported. The fixture
 * replaces the outside world with plain members, so the proxy reads and writes store, the two
 * purses and the fetch lists through its Env callbacks. A test feeds in a server text, acts on
 * cues, and then looks at the pending records, the purses or the notifications in Recorder. Time
 * moves only when a test advances the virtual clock and runs the due timers.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/CueDatasProxy.h"
#include "platform/core/Clock.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Facade.h"

namespace billiard {
namespace {

using F = VarevedGameFacade;

// Bodies are sorted by their type, not by the notification name: a string counts as a selected cue
// id and a list of records as the owned list. A notification with any other body leaves only its
// name.
class Recorder : public platform::mvc::Mediator {
  public:
    Recorder() : Mediator("Recorder") {}
    std::vector<std::string> listNotificationInterests() const override {
        return {F::UPDATE_SELF_CUB, F::CUE_GET_OWN_SHOPE_VO_SUCCESS, F::UPDATE_CUE_VELOCITY_WITH_POSITION};
    }
    void handleNotification(const platform::mvc::Notification& note) override {
        names.push_back(note.name());
        if (const auto* id = note.bodyAs<std::string>()) selections.push_back(*id);
        if (const auto* list = note.bodyAs<std::vector<CueShopItemVoPtr>>()) {
            std::vector<std::string> ids;
            for (const auto& r : *list) ids.push_back(r->productId);
            owned.push_back(ids);
        }
    }
    std::vector<std::string> names;
    std::vector<std::string> selections;
    std::vector<std::vector<std::string>> owned;
};

// In the repair tests fixType 1 is paid in diamonds and 2 in coins, fixVal is the price, and
// charge is the number of strokes the cue has after the repair.
CueShopItemVoPtr cue(const std::string& id, bool canFix, int fixType, int fixVal, int charge) {
    auto r = std::make_shared<CueShopItemVo>();
    r->type = 7;
    r->productId = id;
    r->value = 1;
    r->canFix = canFix;
    r->fixType = fixType;
    r->fixVal = fixVal;
    r->charge = charge;
    r->power = 4;
    r->spin = 3;
    return r;
}

// Joins the record type and its content into one comparable line, such as 602:cueA,1 for one
// stroke with cueA.
std::string text(const SyncDatasVoPtr& s) {
    return std::to_string(s->dataType) + ":" + s->datasText();
}

class CueDatasProxyTest : public ::testing::Test {
  protected:
    void SetUp() override { make(); }

    // Builds a new proxy over the same members. Calling it again in the middle of a test acts as a
    // restart: what the old proxy held in memory is gone, while store, purses, posts and fetches
    // stay. Tests that need a blank start clear store first.
    void make() {
        CueDatasProxy::Env e;
        // An unknown key gives an empty value, which is what a first start without saved data
        // looks like.
        e.getUserConfig = [this](const std::string& k) {
            auto it = store.find(k);
            return it == store.end() ? RemoteValue() : it->second;
        };
        e.setUserConfig = [this](const std::string& k, const RemoteValue& v) { store[k] = v; };
        e.timers = &timers;
        e.diamonds = [this] { return diamonds; };
        e.coins = [this] { return coins; };
        e.changeDiamonds = [this](int32_t v) { diamonds += v; };
        e.changeSelfCoin = [this](int32_t v) { coins += v; };
        e.addSyncDatas = [this](std::vector<SyncDatasVoPtr> l) { posts.push_back(std::move(l)); };
        e.postNow = [this] { ++postNows; };
        e.ownStrokeRunning = [this] { return ownStroke; };
        e.onlineNormalGame = [this] { return online; };
        e.sendChangeCue = [this](const std::string& id) { sent.push_back(id); };
        // The request is only noted and its callbacks are kept, so a test decides when and how the
        // server answers by calling pendingDone or pendingFailed. A second fetch overwrites the
        // callbacks of the first.
        e.fetchCues = [this](const std::vector<std::string>& ids, auto done, auto failed) {
            fetches.push_back(ids);
            pendingDone = done;
            pendingFailed = failed;
        };
        e.logError = [this](const std::string& l) { errors.push_back(l); };
        // The previous proxy and recorder are unregistered before the new pair goes in, so a
        // restart does not leave two of them listening.
        facade.clear();
        recorder = std::make_shared<Recorder>();
        cues = std::make_shared<CueDatasProxy>(std::move(e));
        facade.registerProxy(cues);
        facade.registerMediator(recorder);
    }

    std::vector<std::string> pendingTexts() {
        std::vector<std::string> out;
        // The tests that look for stroke counts ask with true instead.
        for (const auto& s : cues->getSyncDatas(false)) out.push_back(text(s));
        return out;
    }

    // The clock and the timer service stand before the facade and the proxy, so they are created
    // earlier and destroyed later than the objects that point to them.
    platform::VirtualClock clock;
    platform::TimerService timers{clock};
    platform::mvc::Facade facade;
    std::map<std::string, RemoteValue> store;
    int32_t diamonds = 0, coins = 0;
    bool ownStroke = false, online = false;
    int postNows = 0;
    std::vector<std::vector<SyncDatasVoPtr>> posts;
    std::vector<std::string> sent, errors;
    std::vector<std::vector<std::string>> fetches;
    std::function<void(std::vector<CueShopItemVoPtr>)> pendingDone;
    std::function<void()> pendingFailed;
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<CueDatasProxy> cues;
};

TEST_F(CueDatasProxyTest, ServerTextRebuildsTheInventory) {
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, int> used;  // strokes not yet reported
        std::string cue;
        // A value of -1 stands for a cue without any known charge count, as opposed to 0 for an
        // empty one.
        int left;
        bool autoFix;
        std::vector<std::string> owned;
    };
    // The first row gives 80 charges, less 5 from the text and 3 unreported strokes, so 72 remain.
    // In the fifth row only 20 and the final 30 count for cueA, and 20 less 30 stops at 0. The
    // repair row gives cueB 40 charges but does not make it owned. The default cue is put in front
    // unless the text lists it, in which case it keeps its listed place, as the last row shows.
    const Case cases[] = {
        {"uses on top of unreported strokes",
         "1,cueA,80;2,cueA,5",
         {{"cueA", 3}},
         "cueA",
         72,
         true,
         {"cue0", "cueA"}},
        {"flag 1 switches repair off", "1,cueA,10,1", {}, "cueA", 10, false, {"cue0", "cueA"}},
        {"no flag switches it on", "5,cueA,1;1,cueA,10", {}, "cueA", 10, true, {"cue0", "cueA"}},
        {"empty text", "", {{"cueA", 3}}, "cueA", -1, true, {"cue0"}},
        {"unknown codes and bad entries skipped",
         "9,cueA,1;1,cueA,20;2,cueB,4;2,cueA,x;1,a/b,3;2,cueA,30",
         {},
         "cueA",
         0,
         true,
         {"cue0", "cueA"}},
        {"repairs set charges without owning",
         "3,cueB,40;4,cueC,50;1,cueA,1",
         {},
         "cueB",
         40,
         true,
         {"cue0", "cueA"}},
        {"server lists the default cue", "1,cueA,2;1,cue0,0", {}, "cue0", 0, true, {"cueA", "cue0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.clear();
        make();
        // Unreported strokes are stored as a dynamic object with one member for each cue id. It
        // has to be in store before updateCueDatas runs, since that call subtracts them.
        auto used = platform::makeAmfObject();
        used->dynamic = true;
        for (const auto& [id, n] : c.used) used->dynamicMembers.emplace_back(id, RemoteValue(n));
        store["CUE_USED"] = RemoteValue(used);
        cues->updateCueDatas(c.text);
        EXPECT_EQ(cues->getCueLeftCount(c.cue), c.left);
        EXPECT_EQ(cues->getCueAutoFix(c.cue), c.autoFix);
        EXPECT_EQ(cues->ownedIds(), c.owned);
        // No row contains an entry with code 6, the one that selects a cue, so the default cue
        // stays selected throughout.
        EXPECT_EQ(cues->selectedId(), "cue0");
    }
}

TEST_F(CueDatasProxyTest, StoredInventorySurvivesARestartAndLoadsOffline) {
    cues->updateCueDatas("1,cueA,9,1;1,cueB,4;6,cueB");
    cues->useCurrCue();
    EXPECT_EQ(cues->getCueLeftCount("cueB"), 3);
    make();
    // Earlier requests are dropped from the list, so the check below proves that loading from the
    // store asks the server for nothing.
    fetches.clear();
    cues->initFromLocal();
    EXPECT_EQ(cues->selectedId(), "cueB");
    EXPECT_EQ(cues->getCueLeftCount("cueB"), 3);  // the stored charges already hold the stroke
    EXPECT_EQ(cues->getCueLeftCount("cueA"), 9);
    EXPECT_FALSE(cues->getCueAutoFix("cueA"));
    // Loaded from the store, the default cue comes last, whereas a server text that omits it puts
    // it first. Code that relies on the order has to allow for both.
    EXPECT_EQ(cues->ownedIds(), (std::vector<std::string>{"cueA", "cueB", "cue0"}));
    EXPECT_TRUE(fetches.empty());
    // the stroke is still unreported
    auto list = cues->getSyncDatas(true);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(text(list.back()), "602:cueB,1");
}

TEST_F(CueDatasProxyTest, StrokesWithTheDefaultCueSpendNothing) {
    cues->updateCueDatas("1,cueA,9");
    // The records already waiting are taken as the baseline, so the test shows that the stroke
    // adds none, whether or not strokes are collected.
    auto before = pendingTexts();
    cues->useCurrCue();
    EXPECT_EQ(pendingTexts(), before);
    EXPECT_TRUE(cues->getSyncDatas(true).size() == before.size());
    EXPECT_EQ(cues->getCueLeftCount("cueA"), 9);
}

TEST_F(CueDatasProxyTest, EmptyingStrokeRepairsWhenAllowedAndAffordable) {
    cues->updateCueDatas("1,cueA,1;6,cueA");
    cues->setCueShopItmeVos({cue("cueA", true, 1, 50, 100)});
    // The price is 50, so 60 diamonds leave 10 and the cue goes from its last charge to 100.
    diamonds = 60;
    const auto before = pendingTexts();
    cues->useCurrCue();
    EXPECT_EQ(diamonds, 10);
    EXPECT_EQ(cues->getCueLeftCount("cueA"), 100);
    ASSERT_EQ(posts.size(), 1u);
    std::vector<std::string> posted;
    for (const auto& s : posts[0]) posted.push_back(text(s));
    // The stroke has to come before the repair in the same post, because the repair answers the
    // charge that this stroke used up.
    std::vector<std::string> expected = before;
    expected.push_back("602:cueA,1");
    expected.push_back("603:cueA");
    EXPECT_EQ(posted, expected);
    timers.runDue();
    // Two seconds are twice the fall-back delay, so a cue still selected afterwards shows that no
    // fall-back was left waiting.
    clock.advance(2000);
    timers.runDue();
    EXPECT_EQ(cues->selectedId(), "cueA");
}

TEST_F(CueDatasProxyTest, EmptyingStrokeWithoutRepairFallsBackAfterOneSecond) {
    struct Case {
        const char* name;
        std::string text;
        CueShopItemVoPtr record;
        int diamonds, coins;
    };
    // Each row breaks one condition for a repair. The two purse rows hold 49 against a price of
    // 50, one short, while the other purse has plenty and must not be used instead. A null record
    // stands for a cue whose price is not known yet.
    const Case cases[] = {
        {"repair off", "1,cueA,1,1;6,cueA", cue("cueA", true, 1, 50, 100), 100, 100},
        {"too few diamonds", "1,cueA,1;6,cueA", cue("cueA", true, 1, 50, 100), 49, 100},
        {"too few coins", "1,cueA,1;6,cueA", cue("cueA", true, 2, 50, 100), 100, 49},
        {"cannot be repaired", "1,cueA,1;6,cueA", cue("cueA", false, 1, 50, 100), 100, 100},
        {"record unknown", "1,cueA,1;6,cueA", nullptr, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.clear();
        make();
        cues->updateCueDatas(c.text);
        if (c.record) cues->setCueShopItmeVos({c.record});
        diamonds = c.diamonds;
        coins = c.coins;
        ownStroke = true;  // the fall-back is forced: a stroke in progress cannot refuse it
        cues->useCurrCue();
        EXPECT_EQ(cues->getCueLeftCount("cueA"), 0);
        EXPECT_EQ(diamonds, c.diamonds);
        EXPECT_EQ(coins, c.coins);
        // posts is not cleared between rows, so this also holds for the rows before.
        EXPECT_TRUE(posts.empty());
        // At 999 milliseconds the empty cue is still selected; one more makes the full second and
        // the default cue takes over.
        clock.advance(999);
        timers.runDue();
        EXPECT_EQ(cues->selectedId(), "cueA");
        clock.advance(1);
        timers.runDue();
        EXPECT_EQ(cues->selectedId(), "cue0");
        auto pending = pendingTexts();
        ASSERT_FALSE(pending.empty());
        EXPECT_EQ(pending.back(), "606:cue0");
        // make() does not reset this flag, so it is cleared here to let the next row select its
        // cue without a stroke in progress.
        ownStroke = false;
    }
}

TEST_F(CueDatasProxyTest, ChangeCueSelectsOnlyOwnedCuesWithCharges) {
    cues->updateCueDatas("1,cueA,5;1,cueB,0");
    struct Case {
        const char* id;
        const char* selected;
    };
    // The rows run on one proxy, so each starts from the selection the last one left. Asking for
    // an unowned or an empty cue does not keep the current one but goes to the default cue, which
    // is why cueA is chosen again in between.
    const Case cases[] = {
        {"cueA", "cueA"}, {"cueX", "cue0"}, {"cueA", "cueA"}, {"cueB", "cue0"}, {"cue0", "cue0"}};
    for (const auto& c : cases) {
        cues->changeCue(c.id);
        EXPECT_EQ(cues->selectedId(), c.selected) << c.id;
        EXPECT_EQ(store["CUE_SELECTED"].asString(), c.selected);
    }
    // cueA, cueX (to cue0), cueA again, cueB (owned, empty): four changes; cue0 over cue0 is none
    std::vector<std::string> expected = {"606:cueA", "606:cue0", "606:cueA", "606:cue0"};
    EXPECT_EQ(pendingTexts(), expected);
    EXPECT_EQ(recorder->selections, (std::vector<std::string>{"cueA", "cue0", "cueA", "cue0"}));
}

TEST_F(CueDatasProxyTest, ChangeCueDuringOwnStrokeIsRefusedUnlessForced) {
    cues->updateCueDatas("1,cueA,5");
    ownStroke = true;
    // The refusal is silent: the selection simply stays, so a caller that needs to know has to
    // read selectedId() afterwards.
    cues->changeCue("cueA");
    EXPECT_EQ(cues->selectedId(), "cue0");
    cues->changeCue("cueA", true);
    EXPECT_EQ(cues->selectedId(), "cueA");
}

TEST_F(CueDatasProxyTest, OnlineChangePostsAtOnceAndTellsTheOpponent) {
    cues->updateCueDatas("1,cueA,5");
    online = true;
    // Outside an online game a change only waits as a pending record. Here it is also posted
    // without delay and its id goes to the other player, once each.
    cues->changeCue("cueA");
    EXPECT_EQ(postNows, 1);
    EXPECT_EQ(sent, (std::vector<std::string>{"cueA"}));
}

TEST_F(CueDatasProxyTest, ServerSelectionIsCheckedAndReportedBack) {
    cues->updateCueDatas("1,cueA,5;6,cueA");
    EXPECT_EQ(cues->selectedId(), "cueA");
    // Even a choice that came from the server is reported back once it has passed the ownership
    // and charge check.
    EXPECT_EQ(pendingTexts(), (std::vector<std::string>{"606:cueA"}));
    EXPECT_EQ(recorder->selections, (std::vector<std::string>{"cueA"}));
    // the server choosing an empty cue falls back to the default one
    cues->updateCueDatas("1,cueA,5;1,cueB,0;6,cueB");
    EXPECT_EQ(cues->selectedId(), "cue0");
    EXPECT_EQ(pendingTexts().back(), "606:cue0");
    // the server choosing the default cue is only stored
    cues->updateCueDatas("1,cueA,5;6,cueA");
    // The count is taken just before the default cue is chosen, so the comparison shows that this
    // choice adds no record.
    const auto n = pendingTexts().size();
    cues->updateCueDatas("1,cueA,5;6,cue0");
    EXPECT_EQ(cues->selectedId(), "cue0");
    EXPECT_EQ(pendingTexts().size(), n);
    EXPECT_EQ(store["CUE_SELECTED"].asString(), "cue0");
}

TEST_F(CueDatasProxyTest, AutoRepairChoicesReportOnlyRealChanges) {
    cues->updateCueDatas("1,cueA,5;1,cueB,5,1");
    // A choice is held apart from the stored state until saveSetAutoFixVals() runs:
    // wantedAutoFix() shows the choice, getCueAutoFix() the stored state. Switching cueA off and
    // on again ends where it began, so only cueB is reported.
    cues->setTmpAutoFix("cueA", false);
    cues->setTmpAutoFix("cueA", true);  // back to the stored state: no change
    cues->setTmpAutoFix("cueB", true);
    EXPECT_FALSE(cues->getCueAutoFix("cueB"));
    EXPECT_TRUE(cues->wantedAutoFix("cueB"));
    EXPECT_TRUE(cues->wantedAutoFix("cueA"));
    cues->saveSetAutoFixVals();
    // The last number is a switch-off flag, as in the server text, so 0 means that repair is now
    // on.
    EXPECT_EQ(pendingTexts(), (std::vector<std::string>{"605:cueB,0"}));
    EXPECT_TRUE(cues->getCueAutoFix("cueB"));
    cues->saveSetAutoFixVals();  // nothing pending any more
    EXPECT_EQ(pendingTexts().size(), 1u);
}

TEST_F(CueDatasProxyTest, PendingRecordsStayUntilTheServerReturnsTheirHash) {
    cues->updateCueDatas("1,cueA,5");
    cues->changeCue("cueA");
    cues->useCurrCue();
    auto first = cues->getSyncDatas(true);
    // One record is the selection and the other the stroke, both still unconfirmed.
    ASSERT_EQ(first.size(), 2u);
    make();  // a restart
    auto again = cues->getSyncDatas(true);
    ASSERT_EQ(again.size(), 2u);
    // Equal hashes after a restart show that the records are kept with their hash and not made
    // anew. Without that, a confirmation arriving after the restart would match nothing.
    EXPECT_EQ(again[0]->hash(), first[0]->hash());
    EXPECT_EQ(again[1]->hash(), first[1]->hash());
    // This record borrows a real hash but has a type outside the cue records, so it must not clear
    // anything: type and hash both count.
    auto other = std::make_shared<SyncDatasVo>();
    other->dataType = 101;
    other->setHash(first[0]->hash());
    cues->clearSyncDatas({other});  // not a cue record
    EXPECT_EQ(cues->getSyncDatas(false).size(), 2u);
    // The second record is confirmed before the first and goes alone, so confirmations may arrive
    // in any order.
    cues->clearSyncDatas({first[1]});
    auto left = cues->getSyncDatas(false);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->hash(), first[0]->hash());
}

TEST_F(CueDatasProxyTest, CatalogueDropsEmptyCuesThatCannotBeRepaired) {
    // The selection is stored before the text arrives, so the text's own choice of cueA changes
    // nothing and its empty charge goes unnoticed until the catalogue comes in.
    store["CUE_SELECTED"] = RemoteValue(std::string("cueA"));
    cues->updateCueDatas("1,cueA,0;1,cueB,0;1,cueC,3;6,cueA");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(cues->selectedId(), "cueA");  // unchanged by the text, so not checked
    // All three outcomes are covered: cueA is empty and beyond repair, so it is dropped; cueB is
    // empty but can be repaired and stays; cueC cannot be repaired but still has 3 charges and
    // stays. Losing the selected cueA also forces the change to the default cue.
    cues->setCueShopItmeVos(
        {cue("cueA", false, 0, 0, 10), cue("cueB", true, 1, 5, 10), cue("cueC", false, 0, 0, 10)});
    EXPECT_EQ(cues->ownedIds(), (std::vector<std::string>{"cue0", "cueB", "cueC"}));
    EXPECT_EQ(cues->getCueLeftCount("cueA"), -1);
    EXPECT_EQ(cues->selectedId(), "cue0");
    EXPECT_EQ(pendingTexts().back(), "606:cue0");
    ASSERT_FALSE(recorder->owned.empty());
    EXPECT_EQ(recorder->owned.back(), (std::vector<std::string>{"cue0", "cueB", "cueC"}));
}

TEST_F(CueDatasProxyTest, OwnedRecordsAreFetchedOnceAndAnsweredEvenWhenTheFetchFails) {
    cues->updateCueDatas("1,cueA,5;1,cueB,5");
    ASSERT_EQ(fetches.size(), 1u);
    // The default cue is not requested, since its record is already known to the proxy.
    EXPECT_EQ(fetches[0], (std::vector<std::string>{"cueA", "cueB"}));
    cues->getOwnCueShopItemVos();  // waits for the fetch under way
    EXPECT_EQ(fetches.size(), 1u);
    EXPECT_TRUE(recorder->owned.empty());
    // the answer leaves cueB out: the owned list is answered without it, not asked again
    pendingDone({cue("cueA", true, 1, 5, 10)});
    ASSERT_EQ(recorder->owned.size(), 1u);
    EXPECT_EQ(recorder->owned[0], (std::vector<std::string>{"cue0", "cueA"}));
    EXPECT_EQ(fetches.size(), 1u);
    // a later request asks again for what is missing; a failed fetch answers with what is known
    cues->getOwnCueShopItemVos();
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[1], (std::vector<std::string>{"cueB"}));
    // A failure is answered like a success, so a screen waiting for the owned list is not left
    // without one.
    pendingFailed();
    ASSERT_EQ(recorder->owned.size(), 2u);
    EXPECT_EQ(recorder->owned[1], (std::vector<std::string>{"cue0", "cueA"}));
}

TEST_F(CueDatasProxyTest, NoFetchWhenNothingIsMissing) {
    cues->updateCueDatas("");
    EXPECT_TRUE(fetches.empty());
    // With every record known, the list is sent during this call and no callback has to be played.
    cues->getOwnCueShopItemVos();
    ASSERT_EQ(recorder->owned.size(), 1u);
    EXPECT_EQ(recorder->owned[0], (std::vector<std::string>{"cue0"}));
}

TEST_F(CueDatasProxyTest, OpponentCueTextsAreKeptApartAndChecked) {
    cues->updateCueDatas("");
    cues->setCueShopItmeVos({cue("cue1002", true, 1, 50, 100)});
    struct Case {
        const char* text;
        bool ok;
    };
    // A text needs exactly twelve fields with a plain id and valid numbers that are not below zero
    // in the second place. The cue0 row is accepted although that is also the player's default
    // cue, which is why the two stores have to be separate.
    const Case cases[] = {
        {"cue1002,10,0,300,200,1,1,40,5,6,7,120", true},  {"cue0,0,0,900,900,0,0,0,10,10,10,0", true},
        {"cue1003,10,0,300,200,1,1,40,5,6,7", false},      // eleven fields
        {"cue1003,10,0,300,200,1,1,40,5,6,7,1,2", false},  // thirteen
        {"cue1003,-1,0,300,200,1,1,40,5,6,7,120", false}, {"cue1003,x,0,300,200,1,1,40,5,6,7,120", false},
        {"../x,10,0,300,200,1,1,40,5,6,7,120", false},
    };
    for (const auto& c : cases) EXPECT_EQ(cues->addCueShopItemVoAtSocket(c.text), c.ok) << c.text;
    // the own records stay as they were
    EXPECT_EQ(cues->getCueShopItemVo("cue1002")->fixVal, 50);
    EXPECT_EQ(cues->getCueShopItemVo("cue0")->glen, cues->defaultCue().gLen);
    // Counting from one, field 4 is the length of 300, field 11 the power of 7 and field 12 the
    // charge of 120.
    auto opp = cues->getSocketCueShopItemVo("cue1002");
    ASSERT_TRUE(opp);
    EXPECT_EQ(opp->glen, 300);
    EXPECT_EQ(opp->power, 7);
    EXPECT_EQ(opp->charge, 120);
    EXPECT_TRUE(opp->canFix);
    // The refused texts for this id left no partly filled record behind.
    EXPECT_FALSE(cues->getSocketCueShopItemVo("cue1003"));
}

TEST_F(CueDatasProxyTest, DefaultCueFromTheServer) {
    // The first field is not read as a number. The second and third become gLen 11 and tLen 12,
    // and the last one becomes the power of 5.
    cues->updateDefaultCueFromServer("x,11,12,3,4,5");
    EXPECT_EQ(cues->defaultCue().gLen, 11);
    EXPECT_EQ(cues->defaultCue().power, 5);
    EXPECT_EQ(cues->defaultMaxPow(), 125u);
    // One unreadable field in the middle rejects the whole text, so the valid 1 and 2 before it
    // are not taken either. This keeps the values of one cue from being mixed with those of
    // another.
    cues->updateDefaultCueFromServer("x,1,2,y,4,5");  // refused whole
    EXPECT_EQ(cues->defaultCue().gLen, 11);
    cues->updateDefaultCueFromServer("");
    EXPECT_EQ(cues->defaultCue().tLen, 12);
}

TEST(CueIds, OnlyPlainIdsNameFiles) {
    struct Case {
        const char* id;
        bool ok;
    };
    // Letters, digits and the underscore are accepted, up to 32 characters: the last two rows have
    // 32 and 33. Dots, slashes and blanks are refused, so an id cannot lead out of its folder or
    // bring its own file extension.
    const Case cases[] = {{"cue0", true},
                          {"Cue_1002", true},
                          {"", false},
                          {"../etc", false},
                          {"a b", false},
                          {"cue.png", false},
                          {"abcdefghijabcdefghijabcdefghij12", true},
                          {"abcdefghijabcdefghijabcdefghij123", false}};
    for (const auto& c : cases) EXPECT_EQ(CueDatasProxy::isPlainCueId(c.id), c.ok) << c.id;
}

}  // namespace
}  // namespace billiard
