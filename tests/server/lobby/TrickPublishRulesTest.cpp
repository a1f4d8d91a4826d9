// Publishing, publishing an in-game trick and deleting on the trick store: the state a publication
// gets, and every change refused for a trick that is not the caller's.
#include <gtest/gtest.h>

#include "LobbyTestSupport.h"
#include "server/lobby/TrickStore.h"

using server::TrickDraft;
using server::TrickStore;

namespace {

const std::string kBalls = "0,1;1,1;" + std::string(64, '0');
const std::string kShots = "0;50;" + std::string(128, '0');

// Gives every test its own in-memory database with an empty store on top, so ids and states from
// one test cannot reach another.
class TrickRules : public ::testing::Test {
  protected:
    void SetUp() override {
        db = server::LobbyDatabase::open(":memory:");
        ASSERT_TRUE(db);
        store = std::make_unique<TrickStore>(*db, clock);
    }
    // Builds a draft that the store accepts for publication. With the default id of -1 it
    // describes a new trick; with a stored id it addresses that existing row.
    static TrickDraft draft(int32_t id = -1) {
        TrickDraft d;
        d.id = id;
        d.trickType = 3;
        d.trickTitle = "t";
        d.shotLimit = 2;
        d.reviewType = 3;
        d.options = R"({"gb":1,"st":1,"pio":1,"sio":0,"ynm":0})";
        d.ballsStr = kBalls;
        d.shotsStr = kShots;
        return d;
    }
    // Reads the state back from the store rather than trusting a call's return value. A missing
    // row gives -1 instead of dereferencing an empty optional.
    int32_t stateOf(int32_t id) {
        auto row = store->find(id);
        return row ? row->state : -1;
    }
    // The store is built on the clock and the database, so it is declared after them: members are
    // destroyed in reverse order, and the store goes first.
    platform::VirtualClock clock{lobbytest::kStartMs};
    std::unique_ptr<server::LobbyDatabase> db;
    std::unique_ptr<TrickStore> store;
};

TEST_F(TrickRules, APublicationIsListedAtOnceOrHeldForAnEditorWhenTheServerPrePublishes) {
    struct Case {
        bool prePublish;
        bool storedFirst;
        int32_t state;
    };
    // Crosses the server setting with whether the trick was saved beforehand. The state must
    // follow the setting alone.
    for (const Case c :
         {Case{false, false, TrickStore::STATE_PUBLISHED}, Case{false, true, TrickStore::STATE_PUBLISHED},
          Case{true, false, TrickStore::STATE_PRE_PUBLISHED},
          Case{true, true, TrickStore::STATE_PRE_PUBLISHED}}) {
        // All four cases share one store, so the setting is written on each pass rather than left
        // over from the case before.
        store->setPrePublish(c.prePublish);
        int32_t stored = c.storedFirst ? store->add("7", draft()) : -1;
        int32_t id = store->publish("7", draft(stored));
        ASSERT_GT(id, 0);
        // Publishing a saved trick changes that row and keeps its id. In the other two cases a new
        // id is assigned, and being positive is all that is asked of it.
        if (c.storedFirst) {
            EXPECT_EQ(id, stored);
        }
        EXPECT_EQ(stateOf(id), c.state) << c.prePublish << c.storedFirst;
        auto row = store->find(id);
        EXPECT_EQ(row->reviewType, 3);
        EXPECT_EQ(row->shotsStr, kShots);
        EXPECT_EQ(row->ballsStr, kBalls);
    }
}

TEST_F(TrickRules, EveryChangeToAnotherPlayersTrickIsRefused) {
    const int32_t own = store->add("7", draft());
    ASSERT_GT(own, 0);
    const int32_t inGame = store->addInGame("7", draft());
    ASSERT_GT(inGame, 0);

    // Player 8 tries each change on tricks of player 7. Update and publish report a refusal as id
    // 0, the other two as false.
    EXPECT_EQ(store->update("8", draft(own)), 0);
    EXPECT_EQ(store->publish("8", draft(own)), 0);
    EXPECT_FALSE(store->publishInGame("8", inGame, 2));
    EXPECT_FALSE(store->remove("8", own));
    // A refusal must also leave no trace, so both states are read back and compared with what they
    // were on creation.
    EXPECT_EQ(stateOf(own), TrickStore::STATE_EDIT);
    EXPECT_EQ(stateOf(inGame), TrickStore::STATE_IN_GAME);

    // The author may.
    EXPECT_TRUE(store->publishInGame("7", inGame, 2));
    EXPECT_EQ(stateOf(inGame), TrickStore::STATE_IN_GAME_PRE_PUBLISHED);
    // The same draft that was refused for player 8 passes for its author and returns the existing
    // id. After the removal the store no longer finds the row.
    EXPECT_EQ(store->publish("7", draft(own)), own);
    EXPECT_TRUE(store->remove("7", own));
    EXPECT_FALSE(store->find(own).has_value());
}

TEST_F(TrickRules, InGamePublicationsNeedAnInGameTrickAndAPriceTierOfOneToFour) {
    const int32_t own = store->add("7", draft());
    const int32_t inGame = store->addInGame("7", draft());
    EXPECT_FALSE(store->publishInGame("7", own, 2));  // not an in-game trick
    // Tiers 0 and 5 lie just outside the accepted range of 1 to 4. The trick and the caller are
    // right in both calls, so the tier alone causes the refusal.
    EXPECT_FALSE(store->publishInGame("7", inGame, 0));
    EXPECT_FALSE(store->publishInGame("7", inGame, 5));
    // No trick has this id, which is refused the same way as a wrong tier.
    EXPECT_FALSE(store->publishInGame("7", 9999, 2));
    EXPECT_EQ(stateOf(inGame), TrickStore::STATE_IN_GAME);
}

TEST_F(TrickRules, APublicationWithoutTheSolvingShotsIsRefused) {
    TrickDraft d = draft();
    // An empty text and one that cannot be parsed are both refused with id 0; the rest of the
    // draft is valid.
    d.shotsStr = "";
    EXPECT_EQ(store->publish("7", d), 0);
    d.shotsStr = "not shots";
    EXPECT_EQ(store->publish("7", d), 0);
}

}  // namespace
