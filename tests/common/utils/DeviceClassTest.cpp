/*
 * Checks how a screen's size, DPI and client system are turned into a device class and into layout
 * measures. One part compares the device table row by row, then runs sizes through the device
 * classification, which picks a row and a final scale. Another part does the same for the screen
 * type and checks where the table picture lands on the screen. The last part goes through the
 * initialisation call, which asks the installed client hooks for the system, stores the class in
 * the shared configuration and hands the result back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/utils/CategoryLogger.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/MobileUtils.h"
#include "common/utils/ScreenUtils.h"

using common::GlobeConfig;
using common::GlobeConfigUtils;
using common::MobileUtils;
using common::ScreenUtils;

namespace {

// Expected values of one table row. The last field is null for a row without a second class.
struct Row {
    const char* key;
    int ballRadius;
    double tableScale, fullScale, otherScale;
    const char* postfix;
    const char* second;
};

}  // namespace

TEST(DeviceTable, EveryRow) {
    // The table scale is the ball radius over 12, to the digits written: 15 / 12 = 1.25 and 7 / 12
    // = 0.583333. Several large classes borrow the postfix of a smaller one and scale it up, such
    // as Phone1080 with Phone540 at 2, or Phone1242 with Phone1125 at 1242 / 1125 = 1.104.
    const Row expected[] = {
        {"Pad800", 12, 1, 1, 1, "Pad800", nullptr},
        {"Pad960", 12, 1, 2, 1, "Pad960", nullptr},
        {"Pad1024", 15, 1.25, 1, 1, "Pad1024", nullptr},
        {"Pad1280", 15, 1.25, 1, 1, "Pad1280", "Pad1024"},
        {"Pad2048", 15, 1.25, 2, 1, "Pad1024", nullptr},
        {"Phone320", 7, 0.583333, 1, 1, "Phone320", nullptr},
        {"Phone480", 11, 0.91666, 1, 1.5, "Phone480", nullptr},
        {"Phone540", 12, 1, 1, 1.68, "Phone540", nullptr},
        {"Phone600", 14, 1.16666, 1, 1.875, "Phone600", "Phone640"},
        {"Phone600W", 14, 1.16666, 1, 1.875, "Phone600W", "Phone640"},
        {"Phone640", 14, 1.16666, 1, 2, "Phone640", nullptr},
        {"Phone640W", 14, 1.16666, 1, 2, "Phone640W", "Phone640"},
        {"Phone720", 17, 1.416667, 1, 2.25, "Phone720", nullptr},
        {"Phone750", 17, 1.416667, 1, 2.25, "Phone750", nullptr},
        {"Phone768", 18, 1.5, 1, 2.25, "Phone768", nullptr},
        {"Phone800", 18, 1.5, 1, 2.25, "Phone800", "Phone768"},
        {"Phone1080", 12, 1, 2, 1.68, "Phone540", nullptr},
        {"Phone1125", 25, 2.083333, 1, 3.36, "Phone1125", nullptr},
        {"Phone1242", 25, 2.083333, 1.104, 3.36, "Phone1125", nullptr},
        {"Phone1440", 14, 1.16666, 2, 1.875, "Phone600W", "Phone640"},
        {"Phone1440W", 17, 1.416667, 2, 2.25, "Phone720", nullptr},
        {"Phone1600", 18, 1.5, 2, 2.25, "Phone800", "Phone768"},
    };
    // The loop below finds rows by key, so it would not notice an extra row in the table;
    // comparing the sizes does.
    ASSERT_EQ(MobileUtils::deviceTable().size(), std::size(expected));
    for (const Row& r : expected) {
        SCOPED_TRACE(r.key);
        const MobileUtils::DeviceRow* row = MobileUtils::findRow(r.key);
        // A missing row must end the test here, because the next lines read through the pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ballRadius, r.ballRadius);
        // The scales are compared bit for bit, so the literals here have to be written with the
        // same digits as in the table: 0.91666 is not 11.0 / 12.
        EXPECT_EQ(row->tableScale, r.tableScale);
        EXPECT_EQ(row->fullScale, r.fullScale);
        EXPECT_EQ(row->otherScale, r.otherScale);
        EXPECT_STREQ(row->classPostfix, r.postfix);
        if (r.second) {
            EXPECT_STREQ(row->secondClassPostfix, r.second);
        } else {
            EXPECT_EQ(row->secondClassPostfix, nullptr);
        }
    }
    EXPECT_EQ(MobileUtils::findRow("Phone999"), nullptr);
}

TEST(DeviceClassification, AndroidChain) {
    struct Case {
        int a, b;
        double dpi;
        const char* key;
        double fullScale;  // the scale that applies in the end
    };
    // The same size can land in different classes by DPI: 800 x 1280 is Pad1280 at 160 and 213 but
    // Phone800 at 320. Where no listed size fits, the ratio of short to long side decides. 768 x
    // 1000 (0.768) becomes Pad1024, scaled by the long side over 1024, and 800 x 1200 (0.667)
    // becomes Phone540, scaled by the short side over 540.
    const Case cases[] = {
        {320, 480, 160, "Phone320", 1},
        {360, 640, 320, "Phone320", 1},
        {480, 800, 240, "Phone480", 1},
        {540, 960, 240, "Phone540", 1},
        {540, 540, 240, "Pad1024", 540 / 1024.0},  // test 4 fails inside: ratio fallback
        {600, 1024, 160, "Phone600", 1},
        {600, 800, 160, "Pad1024", 800 / 1024.0},
        {640, 960, 320, "Phone640", 1},
        {720, 1024, 320, "Phone600W", 1},
        {720, 1280, 320, "Phone720", 1},
        {768, 1280, 320, "Phone768", 1},
        {768, 1024, 160, "Pad1024", 1},
        {768, 1000, 160, "Pad1024", 1000 / 1024.0},
        {800, 1280, 160, "Pad1280", 1},
        {800, 1280, 213, "Pad1280", 1},
        {800, 1280, 320, "Phone800", 1},
        {800, 1200, 160, "Phone540", 800 / 540.0},
        {1080, 1920, 480, "Phone1080", 2},
        {1152, 1920, 320, "Phone768", 1.5},
        {1200, 1920, 320, "Phone600", 2},
        {1200, 1920, 240, "Pad960", 2},
        {1200, 1600, 320, "Phone600", 2},
        {1200, 1600, 160, "Pad1024", 1600 / 1024.0},
        {1440, 2048, 480, "Phone1440", 2},
        {1440, 2560, 560, "Phone1440W", 2},
        {1536, 2048, 320, "Pad2048", 2},
        {1536, 2560, 320, "Phone768", 2},
        {1536, 1800, 320, "Pad1024", 1800 / 1024.0},
        {1600, 2560, 320, "Phone1600", 2},
        {700, 1024, 160, "Pad1024", 1},
        {580, 1024, 160, "Phone540", 580 / 540.0},
        {700, 1280, 160, "Pad1280", 1},
        {700, 1280, 213, "Phone540", 700 / 540.0},
        {1000, 1920, 320, "Pad960", 2},
        {1000, 2048, 320, "Pad2048", 2},
        {900, 1100, 160, "Pad1024", 1100 / 1024.0},
        {1100, 2400, 400, "Phone540", 1100 / 540.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "x" + std::to_string(c.b) + "@" + std::to_string(c.dpi));
        // The side order of the resolution does not matter.
        for (bool swap : {false, true}) {
            auto d = MobileUtils::classify(swap ? c.b : c.a, swap ? c.a : c.b, c.dpi, "1", false);
            // The scale checked next belongs to the result and can differ from the row's own: 1152
            // x 1920 uses Phone768, whose row says 1, at 1152 / 768 = 1.5.
            EXPECT_EQ(d.rule.cfgKey, c.key);
            EXPECT_DOUBLE_EQ(d.fullScale, c.fullScale);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the key begins with Pad.
            EXPECT_EQ(d.isPad, std::string(c.key).rfind("Pad", 0) == 0);
        }
    }
}

// Sizes no screen has still end in a row of the table (the cast to whole pixels is defined).
TEST(DeviceClassification, AbsurdSizesFallBackToARow) {
    // Converting a NaN, an infinity or 1e300 to int is undefined in C++, and 0 by 0 has no ratio,
    // so such values must be dealt with before the size is looked up.
    const double sizes[][2] = {{std::nan(""), 1080}, {-5, -7}, {0, 0}, {1e300, 1e300}, {HUGE_VAL, 900}};
    for (const auto& s : sizes) {
        for (const char* os : {"1", "2"}) {
            auto d = MobileUtils::classify(s[0], s[1], 160, os, false);
            EXPECT_NE(d.row, nullptr) << s[0] << "x" << s[1] << " os " << os;
            // The check above does not stop the test when it fails, so a null row is guarded
            // against before its key is read.
            EXPECT_EQ(d.rule.cfgKey, d.row ? d.row->key : "") << s[0] << "x" << s[1];
        }
    }
    // Two equal sides count as a pad, just as 540 x 540 does.
    EXPECT_EQ(MobileUtils::classify(1e300, 1e300, 160, "1", false).rule.cfgKey, "Pad1024");
}

TEST(DeviceClassification, IosChainByLongSide) {
    struct Case {
        int a, b;
        const char* key;
        double fullScale;
    };
    // Here listed long sides decide and the DPI stays fixed at 326. The last two rows are not
    // listed: 2048 x 2732 (0.75) falls back to Pad1024 by its long side, while 1125 x 2436 (0.46)
    // falls back to Phone640W by its short side over 640, not to Phone540 as on Android.
    const Case cases[] = {
        {768, 1024, "Pad1024", 1},
        {1536, 2048, "Pad1024", 1},
        {320, 480, "Phone320", 1},
        {640, 960, "Phone640", 1},
        {640, 1136, "Phone640W", 1},
        {750, 1334, "Phone750", 1},
        {1125, 2001, "Phone1125", 1},
        {1242, 2208, "Phone1242", 1.104},
        {2048, 2732, "Pad1024", 2732 / 1024.0},
        {1125, 2436, "Phone640W", 1125 / 640.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto d = MobileUtils::classify(c.b, c.a, 326, "2", true);
        EXPECT_EQ(d.rule.cfgKey, c.key);
        EXPECT_DOUBLE_EQ(d.fullScale, c.fullScale);
        // Type 11 is a pad and 12 a phone under the iOS rules; the Android rules give 21 and 22.
        EXPECT_EQ(d.deviceType, d.isPad ? 11 : 12);
    }
}

TEST(ScreenClassification, AndroidChain) {
    struct Case {
        double a, b, dpi;
        const char* type;
    };
    // The screen type is decided apart from the device class, and the two can disagree: 1200 x
    // 1600 at 320 DPI is pad_4_3 here, yet its device class is Phone600.
    const Case cases[] = {
        {320, 480, 160, "phone_16_9"},   {360, 640, 320, "phone_16_9"},
        {480, 800, 240, "phone_16_9"},   {540, 960, 240, "phone_16_9"},
        {540, 540, 240, "pad_4_3"},      {600, 1024, 160, "phone_16_9"},
        {600, 800, 160, "pad_4_3"},      {640, 960, 320, "phone_16_9"},
        {720, 1024, 320, "phone_16_9"},  {768, 1280, 320, "phone_16_9"},
        {768, 1024, 160, "pad_4_3"},     {768, 1000, 160, "pad_4_3"},
        {800, 1280, 160, "pad_16_10"},   {800, 1280, 320, "phone_16_9"},
        {800, 1200, 160, "phone_16_9"},  {1080, 1920, 480, "phone_16_9"},
        {1152, 1920, 320, "phone_16_9"}, {1200, 1600, 320, "pad_4_3"},  // ratio 0.75 whatever the DPI
        {1200, 2000, 160, "pad_4_3"},                                   // ratio below 0.625
        {1200, 1920, 320, "phone_16_9"}, {1200, 1920, 240, "pad_16_10"},
        {1200, 1800, 160, "phone_16_9"},  // ratio 0.667 < 0.7
        {1440, 2560, 560, "phone_16_9"}, {1536, 2048, 320, "pad_4_3"},
        {1536, 2560, 320, "phone_16_9"}, {1600, 2560, 320, "phone_16_9"},
        {700, 1024, 160, "pad_4_3"},     {700, 1280, 160, "pad_16_10"},
        {700, 1280, 213, "phone_16_9"},  {1000, 1920, 320, "pad_16_10"},
        {1000, 2048, 320, "pad_4_3"},    {900, 1100, 160, "pad_4_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "x" + std::to_string(c.b) + "@" + std::to_string(c.dpi));
        EXPECT_EQ(ScreenUtils::compute(c.a, c.b, c.dpi, 1).screenType, c.type);
    }
}

TEST(ScreenClassification, OtherClients) {
    EXPECT_EQ(ScreenUtils::compute(2732, 2048, 264, 2).screenType, "pad_4_3");
    EXPECT_EQ(ScreenUtils::compute(1136, 640, 326, 2).screenType, "phone_16_9");
    // The types expected for client codes 3 and 9 do not follow from the sides: a tall, narrow
    // screen gives pad_4_3 and a 4:3 one gives phone_16_9.
    EXPECT_EQ(ScreenUtils::compute(640, 1136, 326, 3).screenType, "pad_4_3");
    EXPECT_EQ(ScreenUtils::compute(2048, 1536, 264, 9).screenType, "phone_16_9");
    // Only Android changes the usable height.
    EXPECT_EQ(ScreenUtils::compute(640, 1136, 326, 2).showScreenHeight, 1136);
}

TEST(ScreenMetrics, UsableHeightOfPhones) {
    struct Case {
        double w, h, show;
    };
    // Between the narrow and the 4:3 ratios the usable height is computed from the width and
    // exceeds the real one: 480 / 0.564 is about 851 for a height of 800, and 480 / 0.625 = 768
    // for a height of 720.
    const Case cases[] = {
        {1080, 1920, 1920},       // r 0.5625 keeps the real height
        {480, 800, 480 / 0.564},  // r 0.6
        {480, 720, 768},          // r 0.667
        {540, 720, 720},          // r 0.75 keeps it
    };
    for (const Case& c : cases) {
        auto m = ScreenUtils::compute(c.w, c.h, 240, 1);
        // The height rule being tested is the one for phones, so a size taken for a pad would make
        // the comparison below meaningless.
        ASSERT_FALSE(m.isPad);
        EXPECT_DOUBLE_EQ(m.showScreenHeight, c.show);
    }
}
// A 4:3 screen is one screen type on the PC and on touch pads, but a touch pad's side bars and
// banner take its edges: its 3D area is wider, so the table picture (748 x 438 units from table
// point (-30, -30)) lies centred across and ends where the 90 dp banner of its 768 dp begins.
TEST(ScreenMetrics, TouchPadsShowTheTableSmallerThanThePc) {
    const auto pc = ScreenUtils::compute(1024, 768, 96, ScreenUtils::CLIENT_OS_PC);
    EXPECT_EQ(pc.screenType, "pad_4_3");
    EXPECT_EQ(pc.scene3DScreenWidth, 800);
    EXPECT_EQ(pc.scene3DScreenHeight, 600);
    EXPECT_EQ(pc.scene3DSkipX, 56);
    EXPECT_EQ(pc.scene3DSkipY, 90);
    // Screen width over the width of the 3D area: 1024 / 800.
    EXPECT_DOUBLE_EQ(pc.tableScale, 1.28);

    struct Case {
        double w, h;
        int client;
    };
    // The cases differ in pixel size and client system but not in shape, so the areas and offsets
    // in table units must be identical and only the scales may change.
    for (const Case& c :
         {Case{1024, 768, ScreenUtils::CLIENT_OS_ANDROID}, Case{2048, 1536, ScreenUtils::CLIENT_OS_ANDROID},
          Case{800, 600, ScreenUtils::CLIENT_OS_ANDROID}, Case{1024, 768, ScreenUtils::CLIENT_OS_IOS}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " client " + std::to_string(c.client));
        const auto m = ScreenUtils::compute(c.w, c.h, 160, c.client);
        ASSERT_EQ(m.screenType, "pad_4_3");
        EXPECT_TRUE(m.isPad);
        EXPECT_EQ(m.scene3DScreenWidth, 832);
        EXPECT_EQ(m.scene3DScreenHeight, 624);
        EXPECT_EQ(m.scene3DSkipX, 72);
        EXPECT_EQ(m.scene3DSkipY, 103.125);
        EXPECT_DOUBLE_EQ(m.tableScale, c.w / 832);
        EXPECT_DOUBLE_EQ(m.scene3DTargetHeight, c.h);
        EXPECT_DOUBLE_EQ(m.gpu2dScaleFactor, c.w / 1024);
        // Pixels per table unit. At 1024 x 768 it is 1024 / 832, so the picture's lower edge lies
        // (-30 + 103.125) x 1024 / 832 = 90 pixels above the bottom, exactly the banner's height.
        const double ts = m.tableScale;
        // The playing field's centre, x 344, on the screen's centre line; the picture's sides
        // equally far in from the edges.
        EXPECT_NEAR((344 + m.scene3DSkipX) * ts, c.w / 2, 1e-9);
        // The picture runs from x -30 to -30 + 748 = 718. Shifted by 72, it leaves 42 units free
        // on the left and 832 - 790 = 42 on the right.
        const double left = (-30 + m.scene3DSkipX) * ts, right = (718 + m.scene3DSkipX) * ts;
        EXPECT_NEAR(left, c.w - right, 1e-9);
        EXPECT_NEAR(left, 42 * c.w / 832, 1e-9);
        // The picture's bottom (table y -30) on the banner's top edge.
        EXPECT_DOUBLE_EQ(m.scene3DTargetHeight - (-30 + m.scene3DSkipY) * ts, c.h * (1 - 90.0 / 768));
    }
}

// A 16:10 pad shows the same 90 dp banner of its 768 dp: its 3D area (1000 x 625 units from 156,
// 103.2421875) puts the table picture's bottom on the banner's top edge, centred across.
TEST(ScreenMetrics, SixteenTenPadsEndTheTableAtTheBanner) {
    // Both sizes have the same shape, the second 1.5 times the first, so the unit values must
    // match while the pixel values grow.
    for (const auto& [w, h] : {std::pair{1280.0, 800.0}, std::pair{1920.0, 1200.0}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const auto m = ScreenUtils::compute(w, h, 160, ScreenUtils::CLIENT_OS_ANDROID);
        ASSERT_EQ(m.screenType, "pad_16_10");
        EXPECT_EQ(m.scene3DScreenWidth, 1000);
        EXPECT_EQ(m.scene3DScreenHeight, 625);
        EXPECT_DOUBLE_EQ(m.scene3DTargetHeight, h);
        // For 1280 x 800 this is 1280 / 1000 = 1.28. The lower edge then lies 73.2421875 x 1.28 =
        // 93.75 pixels up, which is 800 x 90 / 768. The top rail comes out about 145.6 pixels from
        // the top, where the limit is 800 - 498 x 1280 / 960 = 136.
        const double ts = m.tableScale;
        EXPECT_NEAR((344 + m.scene3DSkipX) * ts, w / 2, 1e-9);
        EXPECT_DOUBLE_EQ(m.scene3DTargetHeight - (-30 + m.scene3DSkipY) * ts, h * (1 - 90.0 / 768));
        // The top rail stays below the seat panels' band, as low as before or lower.
        EXPECT_GE(m.scene3DTargetHeight - (408 + m.scene3DSkipY) * ts, h - (408 + 90) * w / 960);
    }
}

namespace {

// Records what the classification asks of the client's settings and what it hands back.
class FakeClient : public ::testing::Test {
  protected:
    GlobeConfig device;  // this test's device class
    // The hooks live in MobileUtils, not in the fixture, and one of them captures this object.
    // Left installed, it would write into a destroyed list when a later test classifies a screen.
    void TearDown() override { MobileUtils::setClientHooks({}); }
    // Installs a client that reports the given system. The two answers are captured by value,
    // because the hooks are called after this method has returned.
    void install(std::string os, bool ios) {
        MobileUtils::ClientHooks h;
        h.osCode = [os] { return os; };
        h.isIosVer = [ios] { return ios; };
        h.stageClassified = [this](const MobileUtils::MobileDatas& d) { handed.push_back(d); };
        MobileUtils::setClientHooks(std::move(h));
    }
    // Results handed back by the classification, in order of arrival.
    std::vector<MobileUtils::MobileDatas> handed;
};

}  // namespace

TEST_F(FakeClient, TheInstalledOsCodeChoosesTheRulesAndTheResultIsHandedBack) {
    struct Case {
        const char* os;
        bool ios;
        double w, h;
        const char* key;
        int deviceType;
        double stageW, stageH;
    };
    // 1334 is an iPhone's long side on iOS and no listed side on Android.
    const Case cases[] = {
        {"2", true, 750, 1334, "Phone750", 12, 750, 1334},
        {"1", false, 750, 1334, "Phone540", 22, 750, 1334},
        {"", false, 1536, 2048, "Pad2048", 21, 2048, 1536},
        {"2", true, 1536, 2048, "Pad1024", 11, 2048, 1536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.os) + " " + c.key);
        // Results of the previous case would otherwise spoil the count of one.
        handed.clear();
        install(c.os, c.ios);
        // The system comes from the hooks, not from the arguments. An empty code falls under the
        // Android rules, which is why the third case gives Pad2048 and type 21, while iOS gives
        // Pad1024 and type 11 for the same size. Pads get a stage with the long side as its width,
        // and phones keep the upright order.
        MobileUtils::initMobileDatas(c.w, c.h, 320, "Linux");
        // Exactly one result per call, and the test has to stop if there is none, since the first
        // element is read next.
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0].rule.cfgKey, c.key);
        EXPECT_EQ(handed[0].deviceType, c.deviceType);
        EXPECT_EQ(handed[0].stageWidth, c.stageW);
        EXPECT_EQ(handed[0].stageHeight, c.stageH);
        // The class is also stored in the shared configuration, and both places must name the same
        // one.
        EXPECT_EQ(GlobeConfigUtils::classPostfix(), handed[0].row->classPostfix);
        EXPECT_EQ(GlobeConfigUtils::isPad(), handed[0].isPad);
    }
}

TEST_F(FakeClient, WithoutHooksTheAndroidRulesStillFillTheDeviceClassAndTheGapIsLogged) {
    common::CategoryLogger& log = common::CategoryLogger::shared();
    std::vector<std::string> trace;
    // The logger is shared by the whole process and this sink refers to a local list, so it is
    // replaced again before the checks, whatever their outcome.
    log.setTraceSink([&](const std::string& l) { trace.push_back(l); });
    MobileUtils::initMobileDatas(750, 1334, 320, "Linux");
    log.setTraceSink({});
    // 750 x 1334 is not a listed Android size, so its ratio of 0.56 leads to the phone fallback.
    EXPECT_EQ(GlobeConfigUtils::classPostfix(), "Phone540");
    // One line and no more: the missing hooks are reported once per call, not once for each hook.
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_NE(trace[0].find("ERROR :initMobileDatas: no client settings installed"), std::string::npos)
        << trace[0];
}
