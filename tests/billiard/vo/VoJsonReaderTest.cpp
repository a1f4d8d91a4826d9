// The headless tools' shared readers of ball snapshots and shots: the error texts the tools
// print, the defaults of a hand-written layout, and the finite-number switch.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "billiard/ball/BallData.h"
#include "billiard/vo/VoJsonReader.h"

using billiard::BallData;
using billiard::HittingBallVo;
using billiard::VoJsonReader;
using nlohmann::json;

namespace {

// Runs the given read and hands back the text of the VoJsonReader::Error it throws. An empty
// string means that nothing was thrown, so an input that is accepted by mistake shows up as a
// mismatch with the expected text. An exception of another type is not caught here and fails the
// test.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const VoJsonReader::Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(VoJsonReader, BallsTakeTheLayoutDefaultsAndRefuseBadEntriesByName) {
    const VoJsonReader reader(true);
    const auto balls = reader.balls(json::parse(
        R"([{"number":0,"positionX":1.5,"positionY":-2},{"number":3,"state":2,"renderType":2,"positionX":0,"positionY":0}])"));
    ASSERT_EQ(balls.size(), 2u);
    // The first entry gives neither state nor renderType, so both come from the defaults; the
    // second entry shows that given values win.
    EXPECT_EQ(balls[0].state, BallData::nSTATE_IN_PLAY);
    EXPECT_EQ(balls[0].renderType, BallData::RENDER_TYPE_NORMAL);
    EXPECT_EQ(balls[0].positionX, 1.5);
    EXPECT_EQ(balls[0].positionY, -2);
    EXPECT_EQ(balls[1].number, 3);
    EXPECT_EQ(balls[1].state, 2);
    EXPECT_EQ(balls[1].renderType, 2);

    // Each input breaks one rule, and the expected text names the entry by its index and, where
    // one is at fault, its field. The two signed range cases sit one step past a 32-bit int:
    // 2147483648 is one above the maximum and -2147483649 one below the minimum.
    const struct {
        const char* input;
        const char* error;
    } cases[] = {
        {R"({"number":0})", "\"balls\" must be a list"},
        {R"([1])", "balls[0] must be an object"},
        {R"([{"positionX":0,"positionY":0}])", "balls[0]: missing \"number\""},
        {R"([{"number":1.5,"positionX":0,"positionY":0}])", "balls[0].number must be an integer"},
        {R"([{"number":1,"state":true,"positionX":0,"positionY":0}])", "balls[0].state must be an integer"},
        {R"([{"number":1,"positionX":"0","positionY":0}])", "balls[0].positionX must be a number"},
        {R"([{"number":1,"positionX":0}])", "balls[0]: missing \"positionY\""},
        {R"([{"number":2147483648,"positionX":0,"positionY":0}])", "balls[0].number out of range"},
        {R"([{"number":-2147483649,"positionX":0,"positionY":0}])", "balls[0].number out of range"},
        // An unsigned value past the signed range is out of range, not wrapped to -1.
        {R"([{"number":18446744073709551615,"positionX":0,"positionY":0}])", "balls[0].number out of range"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { reader.balls(json::parse(c.input)); }), c.error) << c.input;
}

TEST(VoJsonReader, ShotAimReadsTheOptionalFieldsAndNamesTheShot) {
    const VoJsonReader reader(true);
    HittingBallVo r;
    // The key "plyaerId" is spelled the same way in the JSON and in the struct; the reader looks
    // for exactly this spelling.
    reader.shotAim(json::parse(R"({"velocity":{"x":1,"y":0},"guideBallPosition":{"x":5,"y":6},
                                   "guideBallPoint":{"x":0.25,"y":-0.5},"plyaerId":2})"),
                   "shots[3]", r);
    EXPECT_EQ(r.velocity.x, 1);
    EXPECT_EQ(r.guideBallPosition.y, 6);
    EXPECT_EQ(r.guideBallPoint.x, 0.25);
    EXPECT_EQ(r.guideBallPoint.y, -0.5);
    EXPECT_EQ(r.plyaerId, 2);

    // The good shot above has no "veloWithPosition" and passes, so that field may be left out, but
    // once present it must have the right type.
    const struct {
        const char* input;
        const char* error;
    } cases[] = {
        {R"({"guideBallPosition":{"x":0,"y":0}})", "shots[3]: missing \"velocity\""},
        {R"({"velocity":1,"guideBallPosition":{"x":0,"y":0}})",
         "shots[3].velocity must be an object {\"x\":..,\"y\":..}"},
        {R"({"velocity":{"x":1},"guideBallPosition":{"x":0,"y":0}})", "shots[3].velocity: missing \"y\""},
        {R"({"velocity":{"x":1,"y":0},"guideBallPosition":{"x":0,"y":0},"veloWithPosition":{"x":"a","y":0}})",
         "shots[3].veloWithPosition.x must be a number"},
        {R"({"velocity":{"x":1,"y":0},"guideBallPosition":{"x":0,"y":0},"plyaerId":1.5})",
         "shots[3].plyaerId must be an integer"},
    };
    for (const auto& c : cases) {
        // A fresh target for each case, so values from a read that stopped halfway cannot reach
        // the next one.
        HittingBallVo s;
        EXPECT_EQ(errorOf([&] { reader.shotAim(json::parse(c.input), "shots[3]", s); }), c.error) << c.input;
    }
}

TEST(VoJsonReader, OnlyAFiniteReaderRefusesInfinity) {
    // JSON has no literal for infinity, so the value is built from a double instead of being
    // parsed.
    const json inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(errorOf([&] { VoJsonReader(true).number(inf, "power"); }), "power must be finite");
    // With the switch off, the same value comes back unchanged.
    EXPECT_EQ(VoJsonReader(false).number(inf, "power"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(VoJsonReader(true).number(json(2.5), "power"), 2.5);
}
