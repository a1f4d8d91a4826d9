#pragma once

// What the table benches share: a break's rack on table 1, and the 1920 × 1080 stage of the PC
// edition's 4:3 area (1440 × 1080) with the table picture and the guide on the background layer
// and the rack as 3D balls over it.
#include <memory>
#include <string>
#include <vector>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallData.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "billiard/view/scene3d/GameMainView.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/gfx/GpuStage.h"

namespace benchtable {

// A break's rack with the cue ball behind the head string, as the table lays it.
inline void layTable() {
    using namespace billiard;
    billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
    billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
    std::vector<BallPtr> balls;
    int n = 1;
    for (int row = 0; row < 5; ++row) {
        for (int k = 0; k <= row; ++k, ++n) {
            auto b = std::make_shared<BallData>(n, 12);
            b->setPosition(500 + row * 20.8, 189 + (k - row / 2.0) * 24.2);
            b->setState(BallData::nSTATE_IN_PLAY);
            balls.push_back(b);
        }
    }
    auto cue = std::make_shared<BallData>(0, 12);
    cue->setPosition(180, 160);
    cue->setState(BallData::nSTATE_IN_PLAY);
    balls.push_back(cue);
    billiard::gameTable().setBalls(balls, cue);
}

// The stage with the table, the guide and the laid balls; the balls' views are cleared again
// when it goes.
struct TableStage {
    static constexpr float ORIGIN_X = 240;

    TableStage() : stage(1920, 1080), view(stage.scene(), stage.background().clock(), quietView()) {
        using namespace billiard;
        const double F = common::ScreenUtils::scene3DFullScale();
        auto bgRoot = std::make_shared<platform::Sprite>();
        bgRoot->setX(ORIGIN_X);
        auto bgGame = std::make_shared<platform::Sprite>();
        AbstractUiGame::setGameCont(*bgGame);
        std::shared_ptr<platform::DisplayObject> table;
        if (auto tex = common::A::getTexture("imgTable000"))
            table = std::make_shared<platform::Image>(tex);
        else
            table = std::make_shared<platform::Quad>(748, 438, 0x1B7A3C);
        table->setScale(static_cast<float>(1 / F));
        table->setPosition(static_cast<float>(-30 / F), static_cast<float>(-30 / F));
        bgGame->addChild(table);
        AimsView::Env aimsEnv;
        aimsEnv.clock = &stage.background().clock();
        aimsEnv.logError = [](const std::string&) {};
        aims = std::make_shared<AimsView>(aimsEnv);
        bgGame->addChild(aims);
        bgRoot->addChild(bgGame);
        stage.background().addChild(bgRoot);

        stage.camera().projectionHeight = common::ScreenUtils::scene3DProjectionHeight();
        stage.camera().position = {344, 210, -400};  // the 4:3 design area's camera
        stage.setViewport3D(ORIGIN_X, 0, 1440,
                            static_cast<float>(common::ScreenUtils::scene3DTargetHeight()));
        view.init();
        view.addToStage();
        for (const auto& b : billiard::gameTable().balls) view.addBallView(*b);
    }
    ~TableStage() {
        for (const auto& b : billiard::gameTable().balls) b->clearBallView();
    }
    TableStage(const TableStage&) = delete;
    TableStage& operator=(const TableStage&) = delete;

    platform::GpuStage stage;
    std::shared_ptr<billiard::AimsView> aims;
    billiard::GameMainView view;

  private:
    static billiard::GameMainView::Wiring quietView() {
        billiard::GameMainView::Wiring w;
        w.logError = [](const std::string&) {};
        return w;
    }
};

}  // namespace benchtable
