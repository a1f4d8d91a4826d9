#include <gtest/gtest.h>

#include "StageEnv.h"
#include "billiard/view/View3DStage.h"

using billiard::View3DStage;

namespace {

// Lens, camera and view of every screen type; the 3D design size and the table margins of the
// screen type give them.
TEST(View3DStage, CamerasPerScreenType) {
    struct Row {
        const Screen* screen;
        const char* type;
        double lensHeight;
        platform::Vector3D camera;
        double roll;
        float viewW, viewH;
    };
    const Row rows[] = {
        {&kPc, "pad_4_3", 600, {344, 210, -400}, 0, 960, 720},
        // A touch pad's wider 3D area: 832 x 624 from (72, 103.125), the lens still the design height.
        {&kPad43, "pad_4_3", 624, {344, 208.875, -400}, 0, 1024, 768},
        {&kPad1610, "pad_16_10", 625, {344, 209.2578125, -400}, 0, 1280, 800},
        {&kPhone, "phone_16_9", 1000, {331.5, 189, -400}, -90, 540, 960},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.screen->name);
        StageEnv e(*r.screen);
        ASSERT_EQ(common::ScreenUtils::screenType(), r.type);
        View3DStage v(e.root, *e.proxy);
        EXPECT_NEAR(v.camera().projectionHeight, r.lensHeight, 1e-9);
        EXPECT_NEAR(v.camera().position.x, r.camera.x, 1e-9);
        EXPECT_NEAR(v.camera().position.y, r.camera.y, 1e-9);
        EXPECT_EQ(v.camera().position.z, -400);
        EXPECT_EQ(v.camera().roll, r.roll);
        EXPECT_NEAR(v.view()->viewWidth, r.viewW, 1e-3);
        EXPECT_NEAR(v.view()->viewHeight, r.viewH, 1e-3);
        EXPECT_EQ(v.view()->x(), 0);
        EXPECT_EQ(v.view()->y(), 0);
        EXPECT_EQ(v.view()->antiAlias, 16);
        EXPECT_TRUE(v.view()->shareContext);
        EXPECT_EQ(v.view()->scene, &v.scene());
        EXPECT_EQ(v.view()->camera, &v.camera());
        // The stage's own scene and camera, so the GPU stage draws what the balls are put in.
        EXPECT_EQ(&v.scene(), &e.proxy->gpuStage().scene());
        EXPECT_EQ(&v.camera(), &e.proxy->gpuStage().camera());
    }
}

TEST(View3DStage, OneLightAlongTheViewHeldByThePicker) {
    StageEnv e(kPad43);
    e.proxy->gpuStage().scene().light.ambient = 0;  // whatever was there before
    View3DStage v(e.root, *e.proxy);
    const platform::DirectionalLight3D& l = v.scene().light;
    EXPECT_EQ(l.direction.x, 0);
    EXPECT_EQ(l.direction.y, 0);
    EXPECT_EQ(l.direction.z, 1);
    EXPECT_EQ(l.color, 0xFFFFFFu);
    EXPECT_EQ(l.ambient, 0.4);
    EXPECT_EQ(l.diffuse, 0.7);
    ASSERT_NE(v.lightPicker(), nullptr);
    EXPECT_EQ(v.lightPicker()->light, &v.scene().light);
}

TEST(View3DStage, AddToStageAddsTheViewOnce) {
    StageEnv e(kPad43);
    View3DStage v(e.root, *e.proxy);
    EXPECT_FALSE(v.onStage());
    v.addToStage();
    v.addToStage();
    EXPECT_TRUE(v.onStage());
    EXPECT_EQ(e.root->numChildren(), 1);
    // A view already placed elsewhere stays there.
    auto other = std::make_shared<platform::Sprite>();
    other->addChild(v.view());
    v.addToStage();
    EXPECT_EQ(v.view()->parent(), other.get());
    EXPECT_EQ(e.root->numChildren(), 0);
    EXPECT_EQ(v.view()->hitTest({1, 1}), nullptr) << "the 3D view takes no 2D touches";
}

}  // namespace
