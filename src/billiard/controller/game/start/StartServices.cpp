/*
 * Answers the start commands from plain data members and notes many of the requested actions as
 * text in a call list. Coins, hearts, the opponent and sync records go to the player proxy when
 * one is registered, and otherwise to the members here. The room questions all pass through
 * roomByType, so a subclass that overrides it changes the others as well.
 */
#include "billiard/controller/game/start/StartServices.h"

#include <algorithm>
#include <cstdlib>

#include "billiard/ball/BallRender.h"
#include "billiard/configs/SC.h"
#include "billiard/model/player/PlayerProxy.h"

namespace billiard {

namespace {
StartServices* installed = nullptr;
}

StartServices& StartServices::current() {
    // Made at first use and kept until the program ends, so its data and call list carry over from
    // one caller to the next.
    static StartServices standIn;
    return installed ? *installed : standIn;
}

// The pointer is not owned: the installed object must stay alive until another is installed.
// Installing null brings the built-in one back.
void StartServices::install(StartServices* services) { installed = services; }

std::optional<StartServices::Room> StartServices::roomByType(const std::string& roomType) const {
    auto it = rooms.find(roomType);
    if (it == rooms.end()) return std::nullopt;
    return it->second;
}

int StartServices::getBetByRoomType(const std::string& roomType) const {
    auto r = roomByType(roomType);
    return r ? r->bet : 0;
}

int StartServices::getMinCoinByRoomType(const std::string& roomType) const {
    auto r = roomByType(roomType);
    return r ? r->minCoin : -1;
}

bool StartServices::isLocalMulitRoom(const std::string& roomType) const {
    auto r = roomByType(roomType);
    return r && r->isLocal && r->multipleMode;
}

int StartServices::selfCoins() const {
    if (auto* player = PlayerProxy::proxy()) return player->getCoins();
    return coins;
}

int StartServices::hearts() const {
    // A registered player without a record of their own has no hearts, which stops a local replay.
    if (auto* player = PlayerProxy::proxy()) return player->self() ? player->self()->heart : 0;
    return heartCount;
}

void StartServices::useComputerAsOpponent() {
    if (auto* player = PlayerProxy::proxy()) player->setOpponent(player->computer());
    calls.push_back("opponent=computer");
}

void StartServices::addSyncDatas(const std::vector<SyncDatasVoPtr>& list) {
    std::vector<SyncDatasVoPtr> records;
    // Null records are left out because the loop further down reads each one.
    for (const auto& r : list)
        if (r) records.push_back(r);
    if (auto* player = PlayerProxy::proxy()) {
        // The player data takes a multiple-mode give-up's cost and posts the records.
        player->addSyncDatas(records);
        queued.insert(queued.end(), records.begin(), records.end());
        calls.push_back("addSyncDatas " + std::to_string(list.size()));
        return;
    }
    for (const auto& r : records) {
        // The give-up of a multiple-mode game costs its coins at once.
        if (r->dataType == SC::SYNC_TYPE_POST_GIVE_UP_LOCAL_MULTIP_GAME) {
            auto text = r->datasText();
            // In "12,1500;1,0,2" the comma is at 2 and the semicolon at 7, so the four characters
            // from 3 on give 1500 coins. A text without a cost, such as "12;1,0,2", has its
            // semicolon first and takes nothing.
            auto comma = text.find(',');
            auto semi = text.find(';');
            if (comma != std::string::npos && semi != std::string::npos && semi > comma)
                coins -= std::atoi(text.substr(comma + 1, semi - comma - 1).c_str());
        }
        queued.push_back(r);
    }
    calls.push_back("addSyncDatas " + std::to_string(list.size()));
}

double StartServices::drawTest(int radius, int renders) {
    calls.push_back("drawTest " + std::to_string(radius) + " " + std::to_string(renders));
    if (ballRender) {
        // The division is in whole numbers: 900 renders give 2, and fewer than 450 give 0.
        const double seconds = ballRender->testPerform(radius, false, renders / 450);
        ballRender->setRadius(viewBallRadius());
        return seconds;
    }
    // An empty list has to be caught here, as size() - 1 below would wrap around.
    if (drawSeconds.empty()) return 0;
    size_t i = static_cast<size_t>(drawRuns++);
    return drawSeconds[std::min(i, drawSeconds.size() - 1)];
}

void StartServices::postAns1(const std::string& id, std::function<void(std::optional<int>)> done) {
    calls.push_back("postAns1 " + id);
    // The callback runs before this method returns, so a caller must have its own state ready
    // before the call.
    if (done) done(ans1Result);
}

void StartServices::postAns2(const std::string& id, const std::string& text,
                             std::function<void(std::optional<int>)> done) {
    calls.push_back("postAns2 " + id + " " + text);
    if (done) done(ans2Result);
}

void StartServices::loadLibrary(const std::string& url, std::function<void(double, double)> progress,
                                std::function<void(bool)> done) {
    calls.push_back("loadLibrary " + url);
    // Neither callback runs in this case, so the caller needs its own time limit to get on.
    if (!libraryLoads) return;  // hangs
    if (progress) progress(50, 100);
    if (done) done(true);
}

}  // namespace billiard
