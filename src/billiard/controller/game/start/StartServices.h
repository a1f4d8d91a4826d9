#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/data/server/SyncDatasVo.h"

namespace billiard {

class BallRender;

// What the start, resume, replay and give-up steps need of the room catalogue, the player
// record, the scenes and dialogs, the match connection, the device and the lobby server. This
// base is the stand-in: plain data members and a call list; the real subsystems install a
// subclass. While a PlayerProxy is registered, coins, hearts, the opponent and the sync queue are
// the player data's own.
class StartServices {
public:
    struct Room {
        int bet = 0;
        int minCoin = -1;
        bool isLocal = true;        // a computer room
        bool multipleMode = false;  // has a multiple-mode configuration
    };

    virtual ~StartServices() = default;
    static StartServices& current();
    static void install(StartServices* services);

    // Room catalogue (online rooms first, then computer rooms).
    virtual std::optional<Room> roomByType(const std::string& roomType) const;
    virtual int getBetByRoomType(const std::string& roomType) const;
    // -1 for a room missing from the catalogue: everybody may enter it.
    virtual int getMinCoinByRoomType(const std::string& roomType) const;
    virtual bool isLocalMulitRoom(const std::string& roomType) const;

    // Player record.
    virtual int selfCoins() const;
    virtual int hearts() const;
    virtual void addSyncDatas(const std::vector<SyncDatasVoPtr>& list);
    virtual void useComputerAsOpponent();

    // Scenes and dialogs.
    virtual std::string currentScene() const { return scene; }
    virtual void closeMessageDialog() { calls.push_back("closeMessageDialog"); }
    virtual void showPlayTrick(int trickId) { calls.push_back("showPlayTrick " + std::to_string(trickId)); }
    virtual void showTimeModeStartDialog() { calls.push_back("showTimeModeStartDialog"); }
    // The active start-game dialog's mediator name when one is shown, else empty.
    virtual std::string activeStartDialog() const { return startDialog; }
    virtual bool messageDialogShown() const { return messageDialog; }
    virtual void startReviewRecording() { calls.push_back("startReviewRecording"); }

    // Match connection.
    virtual bool socketConnected() const { return connected; }
    virtual int socketLastCloseCode() const { return lastCloseCode; }
    virtual void socketDisconnect() { calls.push_back("socketDisconnect"); }
    virtual bool isVfCreater() const { return vfCreater; }

    // The configuration model's ball and table settings into the physics registry.
    virtual void applyTableSettings() { calls.push_back("applyTableSettings"); }

    // Device.
    virtual std::string osText() const { return os; }
    virtual int viewBallRadius() const { return 12; }
    virtual void setBallScale(double scale) { calls.push_back("setBallScale " + std::to_string(scale)); }
    // Draws the 8-ball `renders` times; the seconds it took. With `ballRender` set the drawings
    // are real (its speed test, the radius set back to the view radius afterwards); otherwise the
    // stand-in answers from drawSeconds.
    virtual double drawTest(int radius, int renders);
    virtual std::string screenLabel() const { return "1024_768_96-" + os; }
    virtual std::string newUuid() { return "uuid-" + std::to_string(++uuidCount); }

    // Lobby server: the two steps of the device report. `done` gets the result code, or
    // nothing when the call failed; it may be called later, or never.
    virtual void postAns1(const std::string& id, std::function<void(std::optional<int>)> done);
    virtual void postAns2(const std::string& id, const std::string& text, std::function<void(std::optional<int>)> done);

    // Asset loader: loads one library; `progress(loaded, total)` while it loads, `done(ok)` at
    // the end (possibly never, when a load hangs).
    virtual void loadLibrary(const std::string& url, std::function<void(double, double)> progress,
                             std::function<void(bool)> done);

    // --- stand-in data ---
    std::map<std::string, Room> rooms;
    int coins = 100000;
    int heartCount = 5;
    std::string scene = "LOBBY";
    std::string startDialog;
    bool messageDialog = false;
    bool connected = true;
    int lastCloseCode = 0;
    bool vfCreater = false;
    std::string os = "Linux";
    std::vector<double> drawSeconds{0.5};  // one per test run, the last repeats
    BallRender* ballRender = nullptr;      // not owned
    int drawRuns = 0;
    int uuidCount = 0;
    std::optional<int> ans1Result = 1, ans2Result = 1;
    bool libraryLoads = true;
    std::vector<SyncDatasVoPtr> queued;
    std::vector<std::string> calls;
};

}  // namespace billiard
