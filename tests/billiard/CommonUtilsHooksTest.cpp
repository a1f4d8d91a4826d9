/*
 * Runs the shared device classification with the game's hooks installed and checks where the
 * results land. A case sets the OS code in SC first, then calls MobileUtils::initMobileDatas and,
 * in the Android fixture cases, ScreenUtils::initScreen. The results are read back from
 * GlobeConfigUtils, ScreenUtils and CC. The last test goes without the fixture and relies on the
 * creation of the facade to install the hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billiard/CommonUtilsHooks.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/ConfigTables.h"
#include "billiard/configs/SC.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/MobileUtils.h"
#include "common/utils/ScreenUtils.h"

using common::GlobeConfig;
using common::GlobeConfigUtils;
using common::MobileUtils;
using common::ScreenUtils;

// The device classification of the shared utilities, with the game's settings installed: the
// edition's OS code picks the rules and the stage size and device type land in CC.
namespace {

class InitDevice : public ::testing::Test {
  protected:
    // The hooks stay: they are the ones the facade installs.
    void SetUp() override { billiard::CommonUtilsHooks::install(); }
    billiard::ConfigTables tables;  // this test's settings
    // gtest builds a new fixture object for each test, so tables and device are constructed afresh
    // each time.
    GlobeConfig device;
};

}  // namespace

TEST_F(InitDevice, AndroidPhone1080x1920At480) {
    // The OS code has to be set before initMobileDatas, because it selects the rules applied
    // there.
    billiard::SC::setCLIENT_OS_VERSION(std::string("1"));
    MobileUtils::initMobileDatas(1080, 1920, 480, "Linux");
    ScreenUtils::initScreen(1080, 1920, 480, ScreenUtils::CLIENT_OS_ANDROID);

    EXPECT_FALSE(GlobeConfigUtils::isPad());
    EXPECT_EQ(GlobeConfigUtils::classPostfix(), "Phone540");
    EXPECT_FALSE(GlobeConfigUtils::secondClassPostfix().has_value());
    EXPECT_EQ(GlobeConfigUtils::classPostfixNormal(), "Phone");
    // At scale 2 the width of 1080 becomes 540, the number in the Phone540 postfix.
    EXPECT_EQ(GlobeConfigUtils::fullScale(), 2);
    EXPECT_EQ(GlobeConfigUtils::viewBallRadius(), 12);
    EXPECT_EQ(GlobeConfigUtils::tableScale(), 1);
    EXPECT_EQ(GlobeConfigUtils::otherScale(), 1.68);
    // The phone keeps its short side as the stage width, unlike the pads below, where the long
    // side is the width.
    EXPECT_EQ(billiard::CC::STAGE_WIDTH(), 1080);
    EXPECT_EQ(billiard::CC::STAGE_HEIGHT(), 1920);
    // The cases here expect 22 for an Android phone, 21 for an Android pad and 11 for an iOS pad.
    EXPECT_EQ(billiard::CC::clientDeviceType(), 22);

    EXPECT_EQ(ScreenUtils::screenType(), "phone_16_9");
    EXPECT_FALSE(ScreenUtils::isPad());
    EXPECT_EQ(ScreenUtils::realScreenWidth(), 1080);
    EXPECT_EQ(ScreenUtils::realScreenHeight(), 1920);
    EXPECT_EQ(ScreenUtils::gpu2dScaleFactor(), 2);
    EXPECT_DOUBLE_EQ(ScreenUtils::scene3DTargetHeight(), 1920);
    EXPECT_DOUBLE_EQ(ScreenUtils::tableScale(), 1080 / 562.5);
    EXPECT_EQ(ScreenUtils::showScreenHeight(), 1920);

    GlobeConfigUtils::setViewBallRadius(13);  // the ball configuration overrides the row
    EXPECT_EQ(GlobeConfigUtils::viewBallRadius(), 13);
}

TEST_F(InitDevice, AndroidTablet2048x1536) {
    billiard::SC::setCLIENT_OS_VERSION(std::string("1"));
    MobileUtils::initMobileDatas(2048, 1536, 320, "Linux");
    ScreenUtils::initScreen(2048, 1536, 320, ScreenUtils::CLIENT_OS_ANDROID);
    EXPECT_TRUE(GlobeConfigUtils::isPad());
    EXPECT_EQ(GlobeConfigUtils::classPostfix(), "Pad1024");
    // The same relation as on the phone: 2048 / 2 = 1024, the number in Pad1024.
    EXPECT_EQ(GlobeConfigUtils::fullScale(), 2);
    EXPECT_EQ(GlobeConfigUtils::viewBallRadius(), 15);
    EXPECT_EQ(billiard::CC::STAGE_WIDTH(), 2048);
    EXPECT_EQ(billiard::CC::STAGE_HEIGHT(), 1536);
    EXPECT_EQ(billiard::CC::clientDeviceType(), 21);
    EXPECT_EQ(ScreenUtils::screenType(), "pad_4_3");
    EXPECT_EQ(ScreenUtils::gpu2dScaleFactor(), 2);
    EXPECT_EQ(ScreenUtils::gpu2d43Width(), 2048);
    EXPECT_EQ(ScreenUtils::scene3DFullScale(), 832.0 / 2048);  // a touch pad's wider 3D area
    EXPECT_EQ(ScreenUtils::showScreenHeight(), 1536);
    // The stage reset keeps the pad orientation whatever the argument order.
    billiard::CC::resetStageSize(1536, 2048);
    EXPECT_EQ(billiard::CC::STAGE_WIDTH(), 2048);
}

TEST_F(InitDevice, Tablet1280x800At160) {
    billiard::SC::setCLIENT_OS_VERSION(std::string("1"));
    MobileUtils::initMobileDatas(1280, 800, 160, "Linux");
    ScreenUtils::initScreen(1280, 800, 160, ScreenUtils::CLIENT_OS_ANDROID);
    EXPECT_EQ(GlobeConfigUtils::classPostfix(), "Pad1280");
    // This pad has a second postfix to fall back on, while the phone above has none.
    EXPECT_EQ(GlobeConfigUtils::secondClassPostfix(), "Pad1024");
    EXPECT_EQ(GlobeConfigUtils::classPostfixNormal(), "Pad");
    EXPECT_EQ(ScreenUtils::screenType(), "pad_16_10");
    EXPECT_DOUBLE_EQ(ScreenUtils::gpu2dScaleFactor(), 1280 / 1228.0);
    // 0.625 is 800 / 1280, so this is the height of 800 times 4 / 3, about 1066.7: the width of a
    // 4:3 area as high as the screen.
    EXPECT_DOUBLE_EQ(ScreenUtils::gpu2d43Width(), 0.625 * 1280 * 4 / 3);
    EXPECT_EQ(ScreenUtils::showScreenHeight(), 800);

    GlobeConfigUtils::init(false, "zdv.billiard.utils.EmbedClass_", "view", "sound");
    // The order is part of the result: the device's own postfix first, then the second one, then
    // the plain "Pad". The sound name below carries no postfix.
    EXPECT_EQ(
        GlobeConfigUtils::displayClassNames("LoadingMc"),
        (std::vector<std::string>{"view.LoadingMc_Pad1280", "view.LoadingMc_Pad1024", "view.LoadingMc_Pad"}));
    EXPECT_EQ(GlobeConfigUtils::soundClassName("hit"), "sound.hit");
}

TEST_F(InitDevice, IosEditionTakesTheIosRulesAndDeviceType) {
    billiard::SC::setCLIENT_OS_VERSION(std::string("2"));
    // The size is given with the short side first, yet the stage is expected as 2048 by 1536,
    // because the device is classed as a pad.
    MobileUtils::initMobileDatas(1536, 2048, 326, "iPhone OS");
    EXPECT_EQ(GlobeConfigUtils::classPostfix(), "Pad1024");
    EXPECT_EQ(billiard::CC::STAGE_WIDTH(), 2048);
    EXPECT_EQ(billiard::CC::STAGE_HEIGHT(), 1536);
    EXPECT_EQ(billiard::CC::clientDeviceType(), 11);
    billiard::CC::resetStageSize(1536, 2048);  // the pad flag keeps the long side as the width
    EXPECT_EQ(billiard::CC::STAGE_WIDTH(), 2048);
}

TEST(CommonUtilsHooks, MakingTheFacadeInstallsThem) {
    // A plain TEST has no fixture, so the settings and the device are local objects here and last
    // until the end of the body.
    billiard::ConfigTables tables;
    GlobeConfig device;
    (void)billiard::VarevedGameFacade::getInstance();
    billiard::SC::setCLIENT_OS_VERSION(std::string("1"));
    MobileUtils::initMobileDatas(540, 960, 160, "Linux");
    // Finding the size in CC shows that the classification passed its result on to the game's
    // settings.
    EXPECT_EQ(billiard::CC::STAGE_WIDTH(), 540);
    EXPECT_EQ(billiard::CC::STAGE_HEIGHT(), 960);
    EXPECT_EQ(billiard::CC::clientDeviceType(), 22);
}
