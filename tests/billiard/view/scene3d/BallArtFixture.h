#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallData.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "platform/display/FrameClock.h"
#include "platform/gfx/Scene3D.h"

namespace balltest {

// Small stand-ins for the library pictures: a 32 x 16 wrap (blue full on the left half, green full
// in the middle rows), 4-pixel glyphs inked at their centre, a grey shadow at half alpha and a
// white highlight. Any name can be left out.
struct Art {
    bool mask = true, strip = true, shadow = true, highlight = true;
    int asked = 0;

    billiard::BallPictureSource source() {
        return [this](const std::string& name) -> std::optional<billiard::BallBitmap> {
            ++asked;
            using billiard::BallBitmap;
            if (name == "view.BallMask3D" && mask) {
                BallBitmap m(32, 16, 0xFF000000);
                for (int y = 0; y < 16; ++y) {
                    for (int x = 0; x < 32; ++x) {
                        std::uint32_t p = 0xFF000000;
                        if (x < 16) p |= 0xFF;
                        if (y >= 6 && y < 10) p |= 0xFF00;
                        m.setPixel32(x, y, p);
                    }
                }
                return m;
            }
            if (name == "view.BallNumber" && strip) {
                BallBitmap s(4, 60, 0xFF000000);
                for (int n = 0; n < 15; ++n) s.setPixel32(2, n * 4 + 2, 0xFF0000FF);
                return s;
            }
            if (name == "view.BallShadow" && shadow) return BallBitmap(64, 64, 0x80000000);
            if (name == "view.BallHighLight" && highlight) return BallBitmap(32, 32, 0x40FFFFFF);
            return std::nullopt;
        };
    }
};

// A ball scene on a clean physics registry, with its frame clock and the error lines it logs.
class SceneFixture : public ::testing::Test {
  protected:
    void SetUp() override { billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY); }
    void TearDown() override {
        view.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    }

    billiard::GameMainView& make() {
        billiard::GameMainView::Wiring w;
        w.pictures = art.source();
        w.logError = [this](const std::string& line) { errors.push_back(line); };
        view = std::make_unique<billiard::GameMainView>(scene, clock, w);
        view->init();
        view->addToStage();
        return *view;
    }
    billiard::BallPtr ball(int number, double x, double y, int renderType = 1) {
        auto b = std::make_shared<billiard::BallData>(number, 12, renderType);
        b->setPosition(x, y);
        b->setState(billiard::BallData::nSTATE_IN_PLAY);
        return b;
    }
    // Advances the frame clock in steps of dtMs until `ms` have passed.
    void frames(int ms, int dtMs = 10) {
        for (int t = 0; t < ms; t += dtMs) clock.advance(dtMs);
    }
    const common::Vector2D& pocket(size_t i) { return billiard::gameTable().tableConfig->POCKET_POS[i]; }

    Art art;
    std::vector<std::string> errors;
    platform::Scene3D scene;
    platform::FrameClock clock;
    std::unique_ptr<billiard::GameMainView> view;
};

}  // namespace balltest
