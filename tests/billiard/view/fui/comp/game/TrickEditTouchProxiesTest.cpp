// The trick editor's touch squares over the balls: one 2R square per ball in play, pooled across
// rebuilds, with unique keys, and touches on them reported in table units, kept on the table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/view/fui/comp/game/TrickEditTouchProxies.h"
#include "platform/display/Touch.h"

using billiard::BallData;
using billiard::BallPtr;
using billiard::TrickEditTouchProxies;
using Phase = TrickEditTouchProxies::Phase;

namespace {

// The radius of 12 is where the 24-unit squares and the 12-unit offsets expected below come from.
BallPtr ball(int number, double x, double y, int state = BallData::nSTATE_IN_PLAY) {
    auto b = std::make_shared<BallData>(number, 12);
    b->setPosition(x, y);
    b->setState(state);
    return b;
}

struct Report {
    Phase phase;
    BallPtr ball;
    double x, y;
};

// The env's callbacks capture the fixture and read ms and random when called, so a test may
// replace random halfway and the next rebuild uses the new source.
class TrickEditTouchProxiesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The edit container lies in the touch layer scaled by the table scale.
        container->setScale(1.5f);
        container->setPosition(20, 30);
        TrickEditTouchProxies::Env e;
        e.msSinceStart = [this] { return ms; };
        e.random1000 = [this] { return random(); };
        // The order is least x, greatest x, least y, greatest y; the clamping cases below rely on
        // it.
        e.tableRange = [] { return std::optional<std::array<double, 4>>({{34, 654, 34, 344}}); };
        e.logError = [this](const std::string& l) { errors.push_back(l); };
        proxies = std::make_unique<TrickEditTouchProxies>(container, e);
        proxies->setOnTouch([this](Phase p, const BallPtr& b, double x, double y) {
            reports.push_back({p, b, x, y});
        });
        // Three balls in play and one pocketed, so counts of squares come to 3 although the list
        // holds 4.
        balls = {ball(0, 162, 189), ball(1, 455, 189), ball(2, 476, 177),
                 ball(3, 300, 300, BallData::nSTATE_POCKETED)};
    }
    // Touches a square at a point given in table units.
    void touchAt(const BallPtr& b, platform::TouchPhase phase, double x, double y) {
        // Goes through the display list rather than calling touch(): the table point is turned
        // into a global one, and the proxies have to turn it back. With scale 1.5 and offset (20,
        // 30), the table point (455, 189) becomes (702.5, 313.5). The ASSERT leaves only this
        // helper, so a missing square fails the test without stopping it here.
        auto* square = proxies->proxyOf(b);
        ASSERT_NE(square, nullptr);
        const auto g = container->localToGlobal({static_cast<float>(x), static_cast<float>(y)});
        platform::Touch t;
        t.phase = phase;
        t.globalX = g.x;
        t.globalY = g.y;
        t.setTarget(square);
        platform::TouchEvent ev({t});
        square->dispatchEvent(ev);
    }

    std::shared_ptr<platform::Sprite> container = std::make_shared<platform::Sprite>();
    int64_t ms = 4200;
    // Yields 0, 7, 14 and so on. The lambda is mutable because it keeps its own counter between
    // calls.
    std::function<uint32_t()> random = [n = 0u]() mutable { return n++ * 7; };
    std::unique_ptr<TrickEditTouchProxies> proxies;
    std::vector<BallPtr> balls;
    std::vector<Report> reports;
    std::vector<std::string> errors;
};

TEST_F(TrickEditTouchProxiesTest, OneSquareOfTwoRadiiCentredOnEachBallInPlay) {
    proxies->rebuild(balls);
    EXPECT_EQ(proxies->inUseCount(), 3u);
    EXPECT_EQ(container->numChildren(), 3);
    EXPECT_EQ(proxies->proxyOf(balls[3]), nullptr) << "a pocketed ball has none";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* s = proxies->proxyOf(balls[static_cast<size_t>(i)]);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->width(), 24);
        EXPECT_FLOAT_EQ(s->height(), 24);
        // A square is placed by its top left corner, one radius up and left of the ball: ball 1 at
        // x 455 has its square at 443.
        EXPECT_FLOAT_EQ(s->x() + 12, static_cast<float>(balls[static_cast<size_t>(i)]->positionX()));
        EXPECT_FLOAT_EQ(s->y() + 12, static_cast<float>(balls[static_cast<size_t>(i)]->positionY()));
        EXPECT_FLOAT_EQ(s->alpha(), 0) << "transparent";
        EXPECT_TRUE(s->touchable());
        const std::string key = proxies->keyOf(balls[static_cast<size_t>(i)]);
        // Searching backward from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(key.rfind("4200", 0), 0u) << key << ": ms since start, then the random part";
        EXPECT_EQ(proxies->ballOfKey(key), balls[static_cast<size_t>(i)]);
    }
    // The square is centred on the point passed in: 400 - 12 = 388 and 100 - 12 = 88.
    proxies->moveTo(balls[1], 400, 100);
    EXPECT_FLOAT_EQ(proxies->proxyOf(balls[1])->x(), 388);
    EXPECT_FLOAT_EQ(proxies->proxyOf(balls[1])->y(), 88);
}

TEST_F(TrickEditTouchProxiesTest, RebuildingReusesTheSameSquaresWithUniqueKeys) {
    proxies->rebuild(balls);
    // Remembers the sprites by address, so that later rounds can tell a reused square from a new
    // one.
    std::set<const platform::DisplayObject*> first;
    for (auto& b : balls)
        if (auto* s = proxies->proxyOf(b)) first.insert(s);
    for (int round = 0; round < 2; ++round) {
        proxies->rebuild(balls);
        EXPECT_EQ(proxies->madeCount(), 3u) << "round " << round << ": no new sprites";
        EXPECT_EQ(container->numChildren(), 3);
        for (auto& b : balls)
            if (auto* s = proxies->proxyOf(b)) {
                // Asks only that the sprite is one of the first three; which ball gets which
                // square is left open.
                EXPECT_TRUE(first.count(s));
            }
    }
    // A random source stuck on one value still gives every square its own key.
    random = [] { return 5u; };
    // A fourth ball in play needs one square more than the pool has, so madeCount goes from 3 to
    // 4. The pocketed ball still adds no key, hence 4 keys from 5 balls.
    balls.push_back(ball(4, 500, 100));
    proxies->rebuild(balls);
    std::set<std::string> keys;
    for (auto& b : balls)
        if (proxies->proxyOf(b)) keys.insert(proxies->keyOf(b));
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(proxies->madeCount(), 4u);
    // One removed ball hands its square back; the pool serves the next rebuild.
    const std::string removedKey = proxies->keyOf(balls[1]);
    // The key was copied beforehand, so the lookup below shows that a key dies with its release
    // even though the sprite lives on in the pool.
    proxies->release(balls[1]);
    EXPECT_EQ(proxies->proxyOf(balls[1]), nullptr);
    EXPECT_EQ(proxies->ballOfKey(removedKey), nullptr);
    EXPECT_EQ(proxies->freeCount(), 1u);
    EXPECT_EQ(container->numChildren(), 3);
    // The three squares still in use join the one already free, which makes 4, and all of them
    // leave the container.
    proxies->releaseAll();
    EXPECT_EQ(proxies->inUseCount(), 0u);
    EXPECT_EQ(proxies->freeCount(), 4u);
    EXPECT_EQ(container->numChildren(), 0);
    for (auto& k : keys) EXPECT_EQ(proxies->ballOfKey(k), nullptr) << k;
}

TEST_F(TrickEditTouchProxiesTest, ADragReportsItsBallAndThePointInTableUnits) {
    proxies->rebuild(balls);
    touchAt(balls[1], platform::TouchPhase::Began, 455, 189);
    touchAt(balls[1], platform::TouchPhase::Moved, 470.5, 200.25);
    touchAt(balls[1], platform::TouchPhase::Ended, 480, 210);
    ASSERT_EQ(reports.size(), 3u);
    const Phase phases[] = {Phase::Began, Phase::Moved, Phase::Ended};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].phase, phases[i]);
        EXPECT_EQ(reports[i].ball, balls[1]);
    }
    // A tolerance is used because the point passes through float coordinates and the container's
    // scale on its way back.
    EXPECT_NEAR(reports[1].x, 470.5, 1e-3);
    EXPECT_NEAR(reports[1].y, 200.25, 1e-3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TrickEditTouchProxiesTest, PointsOffTheTableAreKeptOnItAndNonNumbersAreDropped) {
    proxies->rebuild(balls);
    const std::string key = proxies->keyOf(balls[0]);
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // Each coordinate is clamped on its own: (-80, 900) becomes (34, 344). A Moved with a number
    // that is not finite is dropped, while an Ended is still reported, at the ball's own position,
    // so that a drag gets its end.
    struct Case {
        const char* name;
        Phase phase;
        double x, y;
        bool reported;
        double wantX, wantY;
    } cases[] = {
        {"inside", Phase::Moved, 100, 120, true, 100, 120},
        {"past the left and top", Phase::Moved, -80, 900, true, 34, 344},
        {"past the right and bottom", Phase::Moved, 2000, -5, true, 654, 34},
        {"not a number", Phase::Moved, nan, 100, false, 0, 0},
        {"infinite", Phase::Moved, 100, inf, false, 0, 0},
        {"an end without a number ends at the ball", Phase::Ended, nan, nan, true, 162, 189},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // Called directly by key, so that values which are not finite reach the proxies without
        // passing through display coordinates.
        proxies->touch(key, c.phase, c.x, c.y);
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        // Without a report there is no reports[0] to compare.
        if (!c.reported) continue;
        EXPECT_DOUBLE_EQ(reports[0].x, c.wantX);
        EXPECT_DOUBLE_EQ(reports[0].y, c.wantY);
    }
    // The three are the two dropped moves and the end that fell back to the ball; clamped points
    // log nothing.
    EXPECT_EQ(errors.size(), 3u) << "each non-number is logged";
    reports.clear();
    proxies->touch("no such key", Phase::Began, 100, 100);
    proxies->releaseAll();
    // This key worked in the loop above, so the silence now comes from the release.
    proxies->touch(key, Phase::Began, 100, 100);
    EXPECT_TRUE(reports.empty()) << "a released square reports nothing";
}

}  // namespace
