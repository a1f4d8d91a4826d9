#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../LobbyRooms.h"
#include "../CompEnv.h"
#include "billiard/utils/DebugMediator.h"
#include "platform/display/Stage.h"

// A screen with the shipped layouts and art, recording services, and a stage to touch.
struct LobbyEnv {
    explicit LobbyEnv(CompEnv::Screen screen = CompEnv::PC_1280x720, const std::string& lang = "en")
        : env(screen, lang) {
        billiard::DebugMediator::clearDebugTxt();
        services = calls.services();
    }
    ~LobbyEnv() { billiard::DebugMediator::clearDebugTxt(); }

    CompEnv env;
    LobbyCalls calls;
    std::shared_ptr<billiard::LobbyServices> services;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 1280);

    // A tap that begins at one point of the stage and ends at another.
    void touch(platform::Point2D from, platform::Point2D to) {
        stage->touchBegan(1, from.x, from.y);
        stage->touchEnded(1, to.x, to.y);
    }
    static platform::Point2D centre(const platform::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    static std::string errors() { return billiard::DebugMediator::debugTxt(); }
};
