#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallData.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/game/ICueSiteComp.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/DisplayContainer.h"

namespace guidetest {

// A screen the guide is built for; the table scale follows from it.
struct ScreenArea {
    double w, h;
    int clientType;
};
// 832 x 624 is the touch pad's 3D design size: s = 1.
inline const ScreenArea kPadDesign{832, 624, common::ScreenUtils::CLIENT_OS_ANDROID};
// The 4:3 pad: s is its width over that design width.
inline const ScreenArea kPad43{1024, 768, common::ScreenUtils::CLIENT_OS_ANDROID};
inline constexpr double kPad43Scale = 1024.0 / 832;

// One result of the aim prediction, written into CueEngine's fields as a prediction leaves them.
struct Canned {
    bool isHitting = false, gbAngle = false, firstHitBall = true, aimBall = false, targetBallWithStar = false,
         hasGuideBallSecondVelo = false, hasSecondBall = false, hasThirdBall = false,
         hasTargetHitVelo = false;
    int hitBallNumber = -1, hitBallRenderType = -1;
    common::Vector2D startP, endP, guideBallVeloPos, guideBallSecendVeloPos, targetBallPos, targetBallVeloPos,
        targetHitPos, targetHitVeloPos, secendTargetBallPos, secendTargetBallVeloPos, thirdTargetBallPos,
        thirdTargetBallVeloPos;

    void apply() const {
        billiard::AimPrediction& E = billiard::gameTable().aim;
        E.isHitting = isHitting;
        E.gbAngle = gbAngle;
        E.firstHitBall = firstHitBall;
        E.aimBall = aimBall;
        E.targetBallWithStar = targetBallWithStar;
        E.hasGuideBallSecondVelo = hasGuideBallSecondVelo;
        E.hasSecondBall = hasSecondBall;
        E.hasThirdBall = hasThirdBall;
        E.hasTargetHitVelo = hasTargetHitVelo;
        E.hitBallNumber = hitBallNumber;
        E.hitBallRenderType = hitBallRenderType;
        E.startP = startP;
        E.endP = endP;
        E.guideBallVeloPos = guideBallVeloPos;
        E.guideBallSecendVeloPos = guideBallSecendVeloPos;
        E.targetBallPos = targetBallPos;
        E.targetBallVeloPos = targetBallVeloPos;
        E.targetHitPos = targetHitPos;
        E.targetHitVeloPos = targetHitVeloPos;
        E.secendTargetBallPos = secendTargetBallPos;
        E.secendTargetBallVeloPos = secendTargetBallVeloPos;
        E.thirdTargetBallPos = thirdTargetBallPos;
        E.thirdTargetBallVeloPos = thirdTargetBallVeloPos;
    }
};

// A cue stick that answers nothing of its own: the guide only needs its display object.
class PlainStick : public billiard::ICueSiteComp {
  public:
    void resetCue() override {}
    void setCueType(const std::string&) override {}
    void clearCue() override {}
    void stopAndClearTweens() override {}
    void startMoveCubToTable(double, double, double) override {}
    void startCueRotationTween(double, const common::Vector2D&) override {}
    void startCueRotationTweenFinal(double, const common::Vector2D&) override {}
    void startCuePowTween(int) override {}
    void updatePowPosition(double) override {}
    void startCueWaveInTween(double) override {}
    bool isWaveTween() const override { return false; }
    void setIsWaveTween(bool) override {}
    void hittingBall() override {}
    void startMoveCueFromTableTween(double) override {}
    unsigned state() const override { return 0; }
    void setState(unsigned) override {}
};

// A stick that is a display object, as the drawn sticks are.
class FakeStick : public platform::Sprite, public PlainStick {};

// A guide on a clean table registry, with a marker picture in the asset store and the error lines
// it logs.
class GuideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().aim.hitBallNumber = -1;
    }
    void TearDown() override {
        view.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        Canned{}.apply();
    }

    billiard::AimsView& make(const ScreenArea& screen = kPadDesign, platform::FrameClock* clock = nullptr) {
        common::ScreenUtils::initScreen(screen.w, screen.h, 160, screen.clientType);
        store = std::make_unique<common::A>(std::vector<std::string>{});
        if (!noMarkerTexture) {
            auto src = std::make_shared<platform::TextureSource>(32, 32);
            store->addTexture("imgBallTips0000", std::make_shared<platform::Texture>(src));
        }
        billiard::AimsView::Env env;
        env.clock = clock;
        env.logError = [this](const std::string& line) { errors.push_back(line); };
        view = std::make_shared<billiard::AimsView>(env);
        return *view;
    }

    // Draws the canned result as the table draws an 8-ball aim on an open table.
    static void draw(billiard::AimsView& v, int pow, int gbAngleLength, int targetLength,
                     bool gbStartToTarget = false, bool targetWithAngle = false) {
        v.rotationCueSpAndDrawAim({1, 0}, pow, gbAngleLength, targetLength, gbStartToTarget, targetWithAngle,
                                  false, -1, 0, true, false);
    }

    // The names of the pieces and rings that are drawn: visible, in a visible sublayer.
    static std::set<std::string> shown(billiard::AimsView& v) {
        std::set<std::string> out;
        for (int i = 0; i < 5; ++i) {
            platform::Sprite& layer = v.sublayer(i);
            if (!layer.visible()) continue;
            for (int k = 0; k < layer.numChildren(); ++k)
                if (layer.getChildAt(k)->visible()) out.insert(layer.getChildAt(k)->name());
        }
        return out;
    }

    billiard::BallPtr ball(int number, double x, double y, int state = billiard::BallData::nSTATE_IN_PLAY) {
        auto b = std::make_shared<billiard::BallData>(number, 12);
        b->setPosition(x, y);
        b->setState(state);
        return b;
    }
    // The cue ball alone on the table, or added to the balls laid so far.
    billiard::BallPtr placeCueBall(double x, double y) {
        auto cue = ball(0, x, y);
        laid.push_back(cue);
        billiard::gameTable().setBalls(laid, cue);
        return cue;
    }
    void lay(std::vector<billiard::BallPtr> balls) {
        laid = std::move(balls);
        billiard::gameTable().setBalls(laid, laid.empty() ? nullptr : laid.back());
    }

    bool noMarkerTexture = false;
    std::vector<std::string> errors;
    std::vector<billiard::BallPtr> laid;
    std::unique_ptr<common::A> store;
    std::shared_ptr<billiard::AimsView> view;
};

}  // namespace guidetest
