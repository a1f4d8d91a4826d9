/*
 * Sets up a whole match in one process, so that tests can run it without a device, a server or
 * real time. SetUp points the global main loop, services and table at this fixture's objects and
 * registers the proxies, and TearDown releases them again. A test calls listen() once its own
 * commands are registered, then start(), and moves time with loop.advance(). The recorder is null
 * until listen() has run.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/game/NoteRecorder.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/game/LocalGameRecordProxy.h"
#include "billiard/model/game/MatchSchedule.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/ShotFacts.h"
#include "billiard/model/game/TableProxy.h"
#include "common/math/Math2.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"

namespace billiard::testing {

// A virtual clock with its main loop, the game facade emptied, the stand-in services, the four
// match proxies registered and a recorder that hears every notification the match sends.
class MatchTestEnv : public ::testing::Test {
  protected:
    using F = VarevedGameFacade;

    static constexpr std::uint32_t LOCAL_ROOM = 101001;   // local game against the computer
    static constexpr std::uint32_t FRIEND_ROOM = 109901;  // local game between two friends
    static constexpr std::uint32_t ONLINE_ROOM = 102001;
    static constexpr std::uint32_t MULTIPLE_ROOM = 101501;  // local multiple-mode room

    void SetUp() override {
        platform::MainLoop::setInstance(&loop);
        facade().clear();
        svc.echoErrors = false;
        svc.gameOverFlag = false;
        // Each room gets the same limits, so tests that compare rooms differ only in the kind of
        // room.
        for (auto room : {LOCAL_ROOM, FRIEND_ROOM, ONLINE_ROOM, MULTIPLE_ROOM})
            svc.rooms[std::to_string(room)] = {2, 1, 3, 2};
        svc.cues["cue0"] = {0, 0, 0, 0};
        MultipleModeVo m;
        m.roomType = std::to_string(MULTIPLE_ROOM);
        m.combo = {2, 3, 4, 5, 6, 7, 8};
        m.onShot = {1, 2, 3, 4};
        // Foul steps run 0, 2, 4 and then stop at 5 instead of reaching 6.
        m.foulAdd = 2;
        m.foulMax = 5;
        svc.multipleConfigs[m.roomType] = m;
        MatchServices::install(&svc);
        ShotFacts::install(nullptr);
        ShotFacts::current().clearShot();
        // The table is shared by the whole process. Forgetting it first keeps balls and pooled
        // objects of an earlier test out of this one; the configs are set afterwards, on the new
        // table.
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>());
        game = std::make_shared<NormalGameDataProxy>();
        tools = std::make_shared<AimToolsProxy>();
        table = std::make_shared<TableProxy>();
        records = std::make_shared<LocalGameRecordProxy>();
        facade().registerProxy(game);
        facade().registerProxy(tools);
        facade().registerProxy(table);
        facade().registerProxy(records);
    }

    // The services and the loop are members of this fixture, so the global pointers to them must
    // be reset before it is destroyed. The pending steps are cancelled while the loop is still
    // installed.
    void TearDown() override {
        AbstractGameDataProxy::clearGameData();
        MatchSchedule::cancelAll();
        facade().clear();
        ShotFacts::install(nullptr);
        MatchServices::install(nullptr);
        common::Math2::setRandomSource(nullptr);
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        platform::MainLoop::setInstance(nullptr);
    }

    // Call after the commands are registered, so that they run first.
    void listen() {
        std::vector<std::string> names;
        // Several ids can share one value; listing it once keeps the recorder's list free of
        // repeats.
        for (const auto& [id, value] : F::allNotifications())
            if (std::find(names.begin(), names.end(), value) == names.end()) names.push_back(value);
        recorder = std::make_shared<NoteRecorder>(names);
        facade().registerMediator(recorder);
    }

    static VarevedGameFacade& facade() { return VarevedGameFacade::getInstance(); }

    void start(std::uint32_t room, bool local = true, int bet = 100) {
        game->initGame(EnterGameVo::forRoom(room, local, bet));
    }

    BallPtr ball(int number, double x = 300, double y = 200, int state = BallData::nSTATE_IN_PLAY) {
        // Balls come from a pool and may carry values from earlier use, so position and state are
        // both set again.
        auto b = billiard::gameTable().getBallData(number, 12, BallData::RENDER_TYPE_NORMAL);
        b->setPosition(x, y);
        b->setState(state);
        return b;
    }

    // Has to be declared before the loop: members are built in order of declaration, and the loop
    // takes this clock.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    platform::MainLoop loop{clock};
    MatchServices svc;
    std::shared_ptr<NormalGameDataProxy> game;
    std::shared_ptr<AimToolsProxy> tools;
    std::shared_ptr<TableProxy> table;
    std::shared_ptr<LocalGameRecordProxy> records;
    std::shared_ptr<NoteRecorder> recorder;
};

}  // namespace billiard::testing
