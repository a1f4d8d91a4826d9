#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "StepTraces.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"

// Whole shots, aims and searches pinned to one hash each. Every compiler, optimisation level and
// CPU must give these, and so must any faster form of the engines: a change that moves one bit of
// any result changes a hash. An intended change of the physics changes them on purpose; the
// failure message shows the new values.

using namespace billiard;

namespace {

std::string hex(std::uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

class StepTraceGolden : public ::testing::Test {
  protected:
    void SetUp() override {
        world.setTableConfig(std::make_shared<Table01Config>());
        world.setBallConfig(std::make_shared<Ball01Config>(0));
    }
    billiard::TableWorld world;
};

TEST_F(StepTraceGolden, ShotsOnAnOwnBallSet) {
    EXPECT_EQ(hex(steptraces::shots(world, 160, false, 1)), "3e22806765b1cc3d");
}

TEST_F(StepTraceGolden, ShotsOnTheLiveTable) {
    EXPECT_EQ(hex(steptraces::shots(world, 60, true, 2)), "ad5c1e9c242f3b9c");
}

TEST_F(StepTraceGolden, AimPredictions) {
    EXPECT_EQ(hex(steptraces::aims(world, 300, 3)), "0c9baef97cd0204f");
}

TEST_F(StepTraceGolden, SearchesAndCushionRoutes) {
    EXPECT_EQ(hex(steptraces::searches(world, 400, 4)), "0cb4aba940ed1020");
}

}  // namespace
