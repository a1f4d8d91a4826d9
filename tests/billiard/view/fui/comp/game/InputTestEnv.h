#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../../view/game/TableTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/model/ModelLog.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "billiard/view/fui/comp/game/HandComp.h"
#include "billiard/view/fui/comp/game/MicroVelo.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

namespace billiard::testing {

// A cue stick the fingers can touch: a bar on the cue layer that keeps the null stick's timing.
class DrawnStick : public platform::Quad, public NullCueSiteComp {
  public:
    DrawnStick(platform::TimerService& timers, Notify notify)
        : platform::Quad(160, 12, 0x8a5a2b), NullCueSiteComp(timers, std::move(notify)) {}
};

class DrawnCues : public platform::Sprite, public ICuesView {
  public:
    DrawnCues(platform::TimerService& timers, const NullCueSiteComp::Notify& notify)
        : seat1(std::make_shared<DrawnStick>(timers, notify)),
          seat2(std::make_shared<DrawnStick>(timers, notify)) {
        addChild(seat1);
        addChild(seat2);
        seat2->setVisible(false);
    }
    void resetCues() override {
        seat1->resetCue();
        seat2->resetCue();
    }
    void clearCues() override {
        seat1->clearCue();
        seat2->clearCue();
    }
    ICueSiteComp& getCurrCueComp(bool isSelf) override { return isSelf ? *seat1 : *seat2; }
    ICueSiteComp& seat1CueView() override { return *seat1; }
    ICueSiteComp& seat2CueView() override { return *seat2; }

    std::shared_ptr<DrawnStick> seat1, seat2;
};

// The table mediator over recording views with the real input layer in a game container on a
// stage of the screen's size, driven by synthetic touches and keys on the virtual clock.
class InputTestEnv : public TableTestEnv {
  protected:
    struct Screen {
        double w, h, dpi;
        int os;
    };
    // A PC window classified as a 4:3 pad: tableScale 1.28, gpu2dScaleFactor 1.
    static constexpr Screen PC{1024, 768, 96, common::ScreenUtils::CLIENT_OS_PC};
    // A phone: tableScale 1.043..., gpu2dScaleFactor 1, the table turned a quarter turn.
    static constexpr Screen PHONE{540, 960, 240, common::ScreenUtils::CLIENT_OS_ANDROID};

    void SetUp() override {
        TableTestEnv::SetUp();
        useScreen(PC);
        ModelLog::setSink([this](ModelLog::Level level, const std::string& line) {
            if (level == ModelLog::Level::Error) modelErrors.push_back(line);
        });
    }

    void TearDown() override {
        if (input) input->removeFromParent();
        if (gameCont) gameCont->removeFromParent();
        if (table) facade().removeMediator(TableMediator::NAME);
        table.reset();
        input.reset();
        gameCont.reset();
        stage.reset();
        cues.reset();
        ModelLog::setSink(nullptr);
        TableTestEnv::TearDown();
    }

    void useScreen(const Screen& s) {
        common::ScreenUtils::initScreen(s.w, s.h, s.dpi, s.os);
        ts = common::ScreenUtils::tableScale();
    }

    // The layer, its game container on the stage and the table that drives it.
    void makeInput() {
        auto notify = [](const std::string& name, std::any body) {
            VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
        };
        cues = std::make_shared<DrawnCues>(loop.timers(), notify);
        GameTopContanter::Env env;
        env.loop = &loop;
        env.useMobileCtr = [this] { return touchCtr; };
        env.ctrUserRing = [this] { return ring; };
        env.isPcVer = [this] { return pc; };
        env.cues = cues;
        env.logError = [this](const std::string& line) { layerErrors.push_back(line); };
        input = std::make_shared<GameTopContanter>(env);
        stage =
            std::make_unique<platform::Stage>(static_cast<float>(common::ScreenUtils::realScreenWidth()),
                                              static_cast<float>(common::ScreenUtils::realScreenHeight()));
        gameCont = std::make_shared<platform::Sprite>();
        AbstractUiGame::setGameCont(*gameCont);
        gameCont->addChild(input);
        stage->addChild(gameCont);
        table = std::make_shared<TableMediator>(
            billiard::gameTableOf(billiard::VarevedGameFacade::getInstance()), loop, layer, aims, &sounds);
        table->setGameTop(input.get());
        facade().registerMediator(table);
        listen();
    }

    // A game with the cue ball at (300, 190) and `others`, the turn of `role` begun and the
    // stick arrived, so the controls are bound.
    void turnOf(std::uint32_t room, std::uint32_t role = 0, std::vector<BallPtr> others = {}) {
        svc.rooms[std::to_string(room)] = {2, 1, powLevel, spinLevel};
        makeInput();
        cue = ball(0, 300, 190);
        lay(others, cue);
        startGame(room);
        // The cue's limits with the room's: power 100 + 5 x level, spin level / 10 of the radius.
        game->setCueDatas("cue0");
        facade().sendNotification(F::SET_MAX_POW, game->maxPow());
        game->setCurrPlayer(role);
        if (beforeTurn) beforeTurn();
        if (freeBall) {
            // Ball in hand comes with a turn from the referee.
            NextRoundVo vo;
            vo.nextRoundUserId = std::to_string(role);
            vo.hittingBallCount = 2;
            vo.nextRoundIsFreeBall = true;
            game->startNextRound(vo);
            game->setCueDatas("cue0");
        } else {
            facade().sendNotification(F::BEGIN_HITTING_BALL, static_cast<int>(role));
        }
        loop.advance(NullCueSiteComp::ARRIVAL_MS, 10);
        recorder->clear();
    }

    // A stick placed behind the cue ball along -x, over table y 184..196 (x 120..245).
    void placeStick() {
        cues->seat1->setPosition(static_cast<float>(120 * ts), static_cast<float>(184 * ts));
        cues->seat1->setWidth(static_cast<float>(125 * ts));
        cues->seat1->setHeight(static_cast<float>(12 * ts));
    }

    // Stage pixels of a table point.
    platform::Point2D at(double tx, double ty) const {
        return input->localToGlobal({static_cast<float>(tx * ts), static_cast<float>(ty * ts)});
    }
    // Stage pixels of a layer point (table units x tableScale).
    platform::Point2D atLayer(double lx, double ly) const {
        return input->localToGlobal({static_cast<float>(lx), static_cast<float>(ly)});
    }

    void down(int id, platform::Point2D p) { stage->touchBegan(id, p.x, p.y, clock->nowMs()); }
    void move(int id, platform::Point2D p) { stage->touchMoved(id, p.x, p.y, clock->nowMs()); }
    void up(int id, platform::Point2D p) { stage->touchEnded(id, p.x, p.y, clock->nowMs()); }
    void hover(platform::Point2D p) { stage->hover(p.x, p.y, clock->nowMs()); }
    void key(std::uint32_t code, bool isDown = true) {
        platform::KeyboardEvent e(
            isDown ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code);
        stage->dispatchEvent(e);
    }

    // The cue ball's aim angle in radians.
    double aimAngle() const { return std::atan2(cue->velocityY(), cue->velocityX()); }
    // Points of the layer at a distance and angle (radians, layer axes) from a layer point.
    static platform::Point2D polar(platform::Point2D from, double dist, double angle) {
        return {static_cast<float>(from.x + dist * std::cos(angle)),
                static_cast<float>(from.y + dist * std::sin(angle))};
    }

    template <class T>
    const T* lastBody(const std::string& name) const {
        return recorder->lastBody<T>(name);
    }
    // The bodies of every notification of that name, in order.
    template <class T>
    std::vector<T> bodies(const std::string& name) const {
        std::vector<T> out;
        for (const auto& e : recorder->entries())
            if (e.name == name)
                if (const T* v = std::any_cast<T>(&e.body)) out.push_back(*v);
        return out;
    }

    double ts = 1;
    int powLevel = 10, spinLevel = 5;  // maxPow 150, maxSpin 5
    bool touchCtr = true, ring = false, pc = false;
    bool freeBall = false;             // the turn gives ball in hand
    std::function<void()> beforeTurn;  // runs after the game starts, before the turn begins
    std::shared_ptr<DrawnCues> cues;
    std::shared_ptr<GameTopContanter> input;
    std::shared_ptr<platform::Sprite> gameCont;
    std::unique_ptr<platform::Stage> stage;
    BallPtr cue;
    std::vector<std::string> layerErrors, modelErrors;
};

}  // namespace billiard::testing
