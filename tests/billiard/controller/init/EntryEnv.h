/*
 * Gives the entry tests a start-up they can drive by hand: a virtual clock feeds a main loop, and
 * the platform handed to an entry object points back into the same environment. A test builds the
 * environment, creates an entry object from its context and platform, then moves time on and reads
 * the results. A mediator records notifications with clock times, so their order and delays can be
 * checked.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/controller/init/AppEntry.h"
#include "billiard/controller/init/StartupContext.h"
#include "billiard/controller/init/StartupReset.h"
#include "common/utils/GlobeConfigUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/device/DeviceOrientation.h"
#include "platform/mvc/Mediator.h"

// A start-up on a virtual clock with no window: the entry objects run their whole sequence, which
// stops at the GPU stage (there is none here).
struct EntryEnv {
    billiard::ConfigTables tables;  // first: each start-up writes its own texts and settings
    common::GlobeConfig device;
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(0);
    // Built from the clock, so the clock has to stay declared above it.
    platform::MainLoop loop{clock};
    billiard::StartupContextPtr ctx = std::make_shared<billiard::StartupContext>();
    platform::FakeDeviceOrientation orientation;
    int left = 0;

    // Clears state left by an earlier start-up before this loop becomes the global instance.
    EntryEnv() {
        billiard::StartupReset::all();
        platform::MainLoop::setInstance(&loop);
        ctx->loop = &loop;
        ctx->packageDir = ORVANTA_BUILD_ASSETS_DIR;
        ctx->systemLanguage = "en-GB";
    }
    // The body runs before the members are destroyed, so the global loop pointer is cleared while
    // the loop still exists.
    ~EntryEnv() {
        billiard::StartupReset::all();
        platform::MainLoop::setInstance(nullptr);
    }
    // The result holds pointers into this environment and must not outlive it; without a device
    // the orientation is null.
    billiard::EntryPlatform platform(double w, double h, bool device) {
        billiard::EntryPlatform p;
        p.loop = &loop;
        p.stageSize = [w, h] { return std::pair<double, double>{w, h}; };
        p.screenX = w;
        p.screenY = h;
        p.dpi = 160;
        p.osName = "Linux";
        p.capabilities = "test";
        p.orientation = device ? &orientation : nullptr;
        p.leave = [this] { ++left; };
        return p;
    }
    void advance(int64_t ms) { loop.advance(ms, 16); }
};

// Keeps the notifications it hears, with the clock.
class NoteLog : public platform::mvc::Mediator {
  public:
    NoteLog(std::vector<std::string> names, platform::Clock& clock)
        : platform::mvc::Mediator("NoteLog"), _names(std::move(names)), _clock(&clock) {}
    std::vector<std::string> listNotificationInterests() const override { return _names; }
    void handleNotification(const platform::mvc::Notification& note) override {
        // Recorded before the hook runs, so a hook sees its own note as the last entry.
        heard.push_back({note.name(), _clock->nowMs()});
        if (onNote) onNote(note);
    }
    struct Heard {
        std::string name;
        int64_t ms;
    };
    std::vector<Heard> heard;
    std::function<void(const platform::mvc::Notification&)> onNote;
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& h : heard) out.push_back(h.name);
        return out;
    }

  private:
    std::vector<std::string> _names;
    platform::Clock* _clock;
};
