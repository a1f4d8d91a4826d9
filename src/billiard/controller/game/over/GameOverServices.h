#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "billiard/controller/game/over/DialogGameOverVo.h"
#include "billiard/controller/game/over/TaskInfoVo.h"
#include "billiard/model/data/server/SyncDatasVo.h"

namespace billiard {

// What the game over needs of the player record, task chains, room catalogue, rating counter and
// dialogs. This base is the stand-in: plain data members and a call list; the real subsystems
// install a subclass. While a PlayerProxy is registered, the player record and the sync queue
// are the player data's own (the call list and `queued` still record what went there).
class GameOverServices {
public:
    enum class TaskEvent { VsFriend, Local8Ball, TimeMode };

    virtual ~GameOverServices() = default;
    static GameOverServices& current();
    // nullptr restores the built-in stand-in.
    static void install(GameOverServices* services);

    // Player record.
    virtual int selfCoins() const;
    virtual void setSelfCoins(int value);
    virtual void setDiamonds(int value);
    virtual void setAimTools(const std::vector<int>& tools);
    virtual void addExp(int value);
    // The sync queue: applies each record's local effect (231 adds its coins) and posts them.
    virtual void addSyncDatas(const std::vector<SyncDatasVoPtr>& list);
    // Asks the lobby server for a fresh own user record (the booked truth).
    virtual void requestUserRecord();
    // The own user name that sync-record hashes start with; empty before the player data exists.
    virtual std::string selfUsername() const;

    // Task chains: the processors return the task they changed, or none.
    virtual TaskInfoVoPtr processNormalTask(TaskEvent event, int value);
    virtual TaskInfoVoPtr processDailyTask(TaskEvent event, int value);
    virtual TaskInfoVoPtr getCurrTaskByType(int type) const;
    virtual void payAndStartNextTask(int type, bool pay);
    virtual void updateCurrCompleteVal(int type, int value);

    // Room catalogue: the bet, or nothing for an unknown room.
    virtual std::optional<int> getBetByRoomType(const std::string& roomType) const;
    // Advances the win counter; true when a rating should be asked for now.
    virtual bool isRateAtGameOverAndWin();

    virtual void showGameOverDialog(const DialogGameOverVo& vo);
    virtual void showRateDialog();

    // Hash inputs: the wall clock and a random number (tools fix them for reproducible output).
    virtual std::int64_t wallMs() const;
    virtual double randomUnit() const;

    // --- stand-in data ---
    std::string username;
    int coins = 100000;
    int diamonds = 0;
    int exp = 0;
    std::vector<int> aimTools{0, 0, 0};
    std::map<std::string, int> bets;
    TaskInfoVoPtr normalTask, dailyTask;            // what the processors return
    TaskInfoVoPtr currNormalTask, currDailyTask;    // the chains' current tasks
    int rateAfterWins = -1;                         // -1: never ask
    int wins = 0;
    std::optional<std::int64_t> fixedWallMs;
    std::vector<SyncDatasVoPtr> queued;
    std::vector<DialogGameOverVo> dialogs;
    std::vector<std::string> calls;
    bool failApplying = false;  // makes the result application throw half-way (tests)
};

}  // namespace billiard
