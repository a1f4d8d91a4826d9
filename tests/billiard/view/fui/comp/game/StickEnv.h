/*
 * Builds the environment a cue-stick test runs in, with every callback bound to the struct itself.
 * What the env() lambdas record lands in sent and errors, and they read the ball fields at call
 * time, so a test can change the ball after the stick is built. One loop drives both the timers
 * and the frame clock through run(). The env holds pointers into this struct and lambdas that
 * capture it, so the struct must stay in place and outlive whatever uses them.
 */
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billiard/view/fui/comp/game/CueSiteComp.h"
#include "billiard/view/fui/comp/game/CuesView.h"
#include "common/utils/ScreenUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/display/FrameClock.h"

// A drawn cue stick on a virtual clock: the display list's frames advance with the main loop's,
// notifications are kept with their times, the cue ball is wherever the test puts it.
struct StickEnv {
    struct Sent {
        std::string name;
        std::any body;
        std::int64_t atMs;
    };

    // Declared before loop because members initialise in declaration order and loop takes this
    // clock.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    platform::MainLoop loop{clock};
    platform::FrameClock frames;
    std::vector<Sent> sent;
    std::vector<std::string> errors;
    common::Vector2D ballAt{300, 190}, ballDir{1, 0};
    // When false, cueBallAim answers nullopt, as if there were no cue ball to aim from.
    bool haveBall = true;

    explicit StickEnv(bool pad = true) {
        if (pad)
            common::ScreenUtils::initScreen(1024, 768, 160, common::ScreenUtils::CLIENT_OS_ANDROID);
        else
            common::ScreenUtils::initScreen(540, 960, 160, common::ScreenUtils::CLIENT_OS_ANDROID);
        loop.frames().add([this](std::int64_t dt) { frames.advance(dt); });
    }

    billiard::CueSiteComp::Env env() {
        billiard::CueSiteComp::Env e;
        e.clock = &frames;
        e.timers = &loop.timers();
        e.notify = [this](const std::string& name, std::any body) {
            sent.push_back({name, std::move(body), clock->nowMs()});
        };
        e.cueBallAim = [this]() -> std::optional<billiard::CueStickMachine::CueBallAim> {
            if (!haveBall) return std::nullopt;
            return billiard::CueStickMachine::CueBallAim{ballAt, ballDir};
        };
        e.logError = [this](const std::string& line) { errors.push_back(line); };
        return e;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(s.name);
        return out;
    }
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& s : sent) n += s.name == name;
        return n;
    }
    // Searches from the newest back. The pointer goes into sent, so the next notification may
    // invalidate it.
    const Sent* last(const std::string& name) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    // Frames of 1 ms, so times are exact to a frame.
    void run(std::int64_t ms) { loop.advance(ms, 1); }
    std::int64_t now() const { return clock->nowMs(); }
};
