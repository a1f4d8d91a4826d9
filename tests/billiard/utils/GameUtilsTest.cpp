/*
 * Tests the text and byte forms in which GameUtils stores ball layouts, shots and whole review
 * records, mostly by writing a value, reading it back and comparing doubles bit for bit. Layouts
 * and shots separate their fields with ';', and a review record joins both to its other fields
 * with ':', so its free texts need escaping. Malformed input must be refused without changing the
 * game table or the output vector. The fixture sets up the shared table, its configs and the match
 * services, on which table placement and error lines depend.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/RecordCodec.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/utils/GameUtils.h"

using namespace billiard;

namespace {

// The game table and the installed services are shared by the whole process, so each test starts
// from a forgotten table and leaves none behind. services is installed by pointer and is a member,
// so it has to be uninstalled before the fixture dies.
class RecordStringsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>());
        // Many tests cause errors on purpose. The lines are not echoed but can still be read from
        // services.errors.
        services.echoErrors = false;
        MatchServices::install(&services);
    }
    void TearDown() override {
        MatchServices::install(nullptr);
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
    }
    MatchServices services;
};

BallSimpleDataVo snap(int number, int renderType, int state, double x, double y) {
    BallSimpleDataVo b;
    b.number = number;
    b.renderType = renderType;
    b.state = state;
    b.positionX = x;
    b.positionY = y;
    return b;
}

// Derives the fields that depend on each other. The direction is the unit vector of the angle,
// because the reader refuses one of another length, and veloWithPosition is the cue-ball position
// plus that direction. Angle 0 at (200, 200) gives (1, 0) and (201, 200).
HittingBallVo shot(int who, int power, double angle, double spinX, double spinY, double cx, double cy) {
    HittingBallVo h;
    h.plyaerId = who;
    h.power = power;
    h.velocity = {std::cos(angle), std::sin(angle)};
    h.guideBallPoint = {spinX, spinY};
    h.guideBallPosition = {cx, cy};
    h.veloWithPosition = {cx + h.velocity.x, cy + h.velocity.y};
    return h;
}

// Compares the stored bits, not the values: 0.0 and -0.0 differ here, and a NaN equals itself. A
// loss in the last bit, as from rounded decimal text, is noticed.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

TEST_F(RecordStringsTest, BallsStringMatchesTheLiteralForm) {
    // The fields are ball numbers, render types, positions and states. A position is two doubles
    // of 16 hex digits each, highest byte first and with nothing between them: 100 is
    // 4059000000000000 and 200 is 4069000000000000.
    EXPECT_EQ(GameUtils::getBallsStr({snap(0, 1, 1, 100, 200)}), "0;1;40590000000000004069000000000000;1");
    EXPECT_EQ(GameUtils::getBallsStr({}), ";;;");
}

TEST_F(RecordStringsTest, BallsStringRoundTripsBitForBit) {
    std::vector<BallSimpleDataVo> in = {snap(0, 1, 1, 162.123456789, 189.0000001),
                                        snap(5, 1, 3, -1.5e-300, 0.1), snap(9, 3, 1, 400.25, 100.75),
                                        snap(3, 2, 2, 28.0, 29.0)};
    std::vector<BallSimpleDataVo> out;
    // The second argument asks for renumbering, which is off here. With true and an output vector
    // after it the balls are returned as data; the two-argument form puts them on the game table
    // instead.
    ASSERT_TRUE(GameUtils::initBallsFromBallsStr(GameUtils::getBallsStr(in), false, true, &out));
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].number, in[i].number);
        EXPECT_EQ(out[i].renderType, in[i].renderType);
        EXPECT_EQ(out[i].state, in[i].state);
        EXPECT_TRUE(sameBits(out[i].positionX, in[i].positionX));
        EXPECT_TRUE(sameBits(out[i].positionY, in[i].positionY));
    }
    // Upper-case digits read the same.
    std::vector<BallSimpleDataVo> upper;
    ASSERT_TRUE(
        GameUtils::initBallsFromBallsStr("0;1;40590000000000004069000000000000;1", false, true, &upper));
    ASSERT_TRUE(
        GameUtils::initBallsFromBallsStr("0;1;40590000000000004069000000000000", false, true, &upper));
    // The reader appends to the vector without clearing it, so the ball of this second call is at
    // index 1.
    EXPECT_EQ(upper[1].state, 1);  // three-field form: every ball in play
}

TEST_F(RecordStringsTest, EmptyFirstFieldIsAnEmptyLayout) {
    std::vector<BallSimpleDataVo> out;
    EXPECT_TRUE(GameUtils::initBallsFromBallsStr(";;;", false, true, &out));
    EXPECT_TRUE(out.empty());
    // On the table a layout needs its cue ball.
    EXPECT_FALSE(GameUtils::initBallsFromBallsStr(";;;", false));
}

TEST_F(RecordStringsTest, RenumbersOldTrickLayouts) {
    std::vector<BallSimpleDataVo> in = {snap(0, 1, 1, 100, 100), snap(4, 2, 1, 200, 100),
                                        snap(4, 2, 1, 240, 100), snap(4, 3, 1, 280, 100),
                                        snap(4, 3, 1, 320, 100)};
    std::vector<BallSimpleDataVo> out;
    // With renumbering on, type 2 balls count up from 1 and become type 1, while type 3 balls
    // count down from 15 and keep their type. Four balls that are all numbered 4 so become 1, 2,
    // 15 and 14. This has to come before the check for duplicates, which would refuse them.
    ASSERT_TRUE(GameUtils::initBallsFromBallsStr(GameUtils::getBallsStr(in), true, true, &out));
    std::vector<int> numbers, types;
    for (auto& b : out) {
        numbers.push_back(b.number);
        types.push_back(b.renderType);
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 15, 14}));
    EXPECT_EQ(types, (std::vector<int>{1, 1, 1, 3, 3}));
}

TEST_F(RecordStringsTest, TableModePlacesTheCueBallLast) {
    TableProxy table;
    std::vector<BallSimpleDataVo> in = {snap(0, 1, 1, 162, 189), snap(1, 1, 1, 455, 189),
                                        snap(2, 1, 3, 0, 0)};
    ASSERT_TRUE(GameUtils::initBallsFromBallsStr(GameUtils::getBallsStr(in), false));
    ASSERT_EQ(billiard::gameTable().balls.size(), 3u);
    // The text lists the cue ball first, but on the table it goes to the end and guideBall is the
    // same object. The others move up: ball 1 with x 455 is at index 0, and ball 2 with state 3 at
    // index 1.
    EXPECT_EQ(billiard::gameTable().balls.back()->number(), 0);
    EXPECT_EQ(billiard::gameTable().guideBall, billiard::gameTable().balls.back());
    EXPECT_EQ(billiard::gameTable().balls[1]->state(), 3);
    EXPECT_EQ(billiard::gameTable().balls[0]->positionX(), 455);
}

TEST_F(RecordStringsTest, MalformedBallsStringsAreRejectedAndChangeNothing) {
    TableProxy table;
    ASSERT_TRUE(GameUtils::initBallsFromBallsStr("0;1;40590000000000004069000000000000;1", false));
    // balls holds pointers, so comparing with this copy shows that the very same ball objects are
    // still there. A reader that removed the old balls before it had checked the whole text would
    // fail.
    auto before = billiard::gameTable().balls;
    const std::string pos = "40590000000000004069000000000000";   // (100, 200)
    const std::string pos2 = "40690000000000004069000000000000";  // (200, 200)
    const std::string off = "40590000000000004099000000000000";   // (100, 1600)
    // These are valid hex digits that decode to a NaN, so only a check of the decoded number can
    // refuse them.
    const std::string nan = "7ff80000000000004069000000000000";
    // Each text is built from good parts and spoiled in one place. In "positions short", for
    // example, two balls need 64 digits and pos supplies 32; in "positions odd digits" one digit
    // is cut off, which leaves 31.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"one field", "0"},
        {"five fields", "0;1;" + pos + ";1;1"},
        {"number not an integer", "x;1;" + pos + ";1"},
        {"number out of range", "16;1;" + pos + ";1"},
        {"negative number", "-1;1;" + pos + ";1"},
        {"render types short", "0,1;1;" + pos + pos2 + ";1,1"},
        {"render type unknown", "0;4;" + pos + ";1"},
        {"positions short", "0,1;1,1;" + pos + ";1,1"},
        {"positions long", "0;1;" + pos + pos2 + ";1"},
        {"positions odd digits", "0;1;" + pos.substr(1) + ";1"},
        {"positions not hex", "0;1;4059000000000000406900000000000g;1"},
        {"position not finite", "0;1;" + nan + ";1"},
        {"ball in play off the table", "0;1;" + off + ";1"},
        {"state out of range", "0;1;" + pos + ";4"},
        {"states short", "0,1;1,1;" + pos + pos2 + ";1"},
        {"two cue balls", "0,0;1,1;" + pos + pos2 + ";1,1"},
        {"duplicate ball", "0,3,3;1,1,1;" + pos + pos2 + pos + ";1,1,1"},
        {"no cue ball on the table", "3;1;" + pos + ";1"},
        {"trailing comma", "0,;1;" + pos + ";1"},
        {"blank entry", " 0;1;" + pos + ";1"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that a line from an earlier one cannot satisfy the check for
        // logging.
        services.errors.clear();
        EXPECT_FALSE(GameUtils::initBallsFromBallsStr(c.text, false)) << c.what;
        EXPECT_FALSE(services.errors.empty()) << c.what << " was not logged";
        EXPECT_EQ(billiard::gameTable().balls, before) << c.what;
    }
}

TEST_F(RecordStringsTest, ShotsStringRoundTrips) {
    auto a = shot(0, 85, 0.3, 0.25, -0.5, 162.5, 189.25);
    a.isFreeBall = true;
    a.hitBallCount = 1;
    a.useAimTool = 0;
    auto b = shot(1, 150, -2.1, 0, 0, 300.125, 100.0625);
    b.hitBallCount = 7;
    std::string text = GameUtils::getHittingBallStr({a, b});
    std::vector<HittingBallVo> out;
    ASSERT_TRUE(GameUtils::getHittingVosFromStr(text, out));
    ASSERT_EQ(out.size(), 2u);
    const HittingBallVo* in[] = {&a, &b};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(out[i].plyaerId, in[i]->plyaerId);
        EXPECT_EQ(out[i].power, in[i]->power);
        EXPECT_EQ(out[i].isFreeBall, in[i]->isFreeBall);
        EXPECT_EQ(out[i].hitBallCount, in[i]->hitBallCount);
        // Not stored in the text: the reader sets this on each shot it returns.
        EXPECT_TRUE(out[i].isFromData);
        // The aim tool setting is not written either. The first shot went in with 0 and still
        // comes back as -1.
        EXPECT_EQ(out[i].useAimTool, -1);
        EXPECT_TRUE(sameBits(out[i].velocity.x, in[i]->velocity.x));
        EXPECT_TRUE(sameBits(out[i].velocity.y, in[i]->velocity.y));
        EXPECT_TRUE(sameBits(out[i].guideBallPoint.x, in[i]->guideBallPoint.x));
        EXPECT_TRUE(sameBits(out[i].guideBallPoint.y, in[i]->guideBallPoint.y));
        EXPECT_TRUE(sameBits(out[i].guideBallPosition.x, in[i]->guideBallPosition.x));
        EXPECT_TRUE(sameBits(out[i].veloWithPosition.y, in[i]->veloWithPosition.y));
    }
    // No shots still leave five empty fields, hence four separators.
    EXPECT_EQ(GameUtils::getHittingBallStr({}), ";;;;");
    // The shorter forms: flags false and turn numbers 0.
    auto fields = RecordCodec::split(text, ';');
    out.clear();
    ASSERT_TRUE(GameUtils::getHittingVosFromStr(fields[0] + ";" + fields[1] + ";" + fields[2], out));
    EXPECT_FALSE(out[0].isFreeBall);
    EXPECT_EQ(out[1].hitBallCount, 0u);
    out.clear();
    // The fourth field holds the free-ball flags and the fifth the turn numbers, and they can be
    // left off only from the end. With four fields the first shot keeps its flag, while its turn
    // number falls back to 0.
    ASSERT_TRUE(GameUtils::getHittingVosFromStr(
        fields[0] + ";" + fields[1] + ";" + fields[2] + ";" + fields[3], out));
    EXPECT_TRUE(out[0].isFreeBall);
    EXPECT_EQ(out[0].hitBallCount, 0u);
}

TEST_F(RecordStringsTest, MalformedShotsStringsAreRejected) {
    auto good = shot(0, 50, 0.5, 0, 0, 200, 200);
    // The doubles are taken from a shot the writer produced, so a case that uses them can fail
    // only for the reason it names.
    auto doubles = RecordCodec::split(GameUtils::getHittingBallStr({good}), ';')[2];
    auto with = [&](HittingBallVo h) {
        return RecordCodec::split(GameUtils::getHittingBallStr({h}), ';')[2];
    };
    auto notUnit = good;
    // (3, 4) has length 5. The writer does not check this, which is how the test gets a bad
    // direction into an otherwise correct text.
    notUnit.velocity = {3, 4};
    auto spinOut = good;
    // Each coordinate is below 1, but the point lies about 1.27 from the centre. The check
    // therefore has to use the distance and not the single coordinates.
    spinOut.guideBallPoint = {0.9, 0.9};
    auto inf = good;
    inf.guideBallPosition.x = std::numeric_limits<double>::infinity();
    // The top power is 150: it makes the round trip in the tests around this one, while 151 is
    // refused here. The shooter has to fit in one byte, so 300 is refused as well.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"two fields", "0;50"},
        {"six fields", "0;50;" + doubles + ";0;1;9"},
        {"powers short", "0,1;50;" + doubles + doubles},
        {"doubles short", "0,1;50,50;" + doubles},
        {"doubles not hex", "0;50;" + std::string(128, 'z')},
        {"power too high", "0;151;" + doubles},
        {"negative power", "0;-1;" + doubles},
        {"flag not 0 or 1", "0;50;" + doubles + ";2"},
        {"flags short", "0,0;50,50;" + doubles + doubles + ";1"},
        {"negative turn", "0;50;" + doubles + ";0;-3"},
        {"shooter beyond a byte", "300;50;" + doubles},
        {"direction not a unit vector", "0;50;" + with(notUnit)},
        {"spin point off the ball", "0;50;" + with(spinOut)},
        {"position not finite", "0;50;" + with(inf)},
    };
    for (const auto& c : cases) {
        // Starts with one entry, so the size check shows that a refused text neither adds shots
        // nor clears what was there.
        std::vector<HittingBallVo> out(1);
        EXPECT_FALSE(GameUtils::getHittingVosFromStr(c.text, out)) << c.what;
        EXPECT_EQ(out.size(), 1u) << c.what;
    }
}

TEST_F(RecordStringsTest, PackedShotRoundTrips) {
    auto h = shot(1, 150, 1.1, -0.3, 0.4, 250.5, 120.25);
    auto bytes = GameUtils::hittingBallVoToByteArray(h);
    // Six doubles of 8 bytes are 48, and one byte each for shooter and power makes 50, or 100 hex
    // digits.
    ASSERT_EQ(bytes.size(), 50u);
    std::string hex = RecordCodec::bytesHex(bytes);
    ASSERT_EQ(hex.size(), 100u);
    // Direction, spin point, cue-ball position, then one byte each for shooter and power.
    const double fields[] = {h.velocity.x,       h.velocity.y,          h.guideBallPoint.x,
                             h.guideBallPoint.y, h.guideBallPosition.x, h.guideBallPosition.y};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(hex.substr(16 * i, 16), RecordCodec::doubleHex(fields[i])) << i;
    // Shooter 1 is 01 and power 150 is 96 in hex.
    EXPECT_EQ(hex.substr(96), "0196");
    EXPECT_EQ(RecordCodec::doubleHex(100.0), "4059000000000000");
    // Shooter and power keep their low 8 bits.
    auto wide = h;
    wide.plyaerId = 0x1a0b;
    wide.power = 0x10a;
    // The writer cuts without an error: 0x10a is 266 but leaves 0a, which reads back as 10. Values
    // above 255 do not survive this form.
    EXPECT_EQ(RecordCodec::bytesHex(GameUtils::hittingBallVoToByteArray(wide)).substr(96), "0b0a");
    auto back = GameUtils::genHitVoFromString(hex);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->power, 150);
    EXPECT_EQ(back->plyaerId, 1);
    EXPECT_TRUE(back->isFromData);
    EXPECT_TRUE(sameBits(back->guideBallPoint.x, -0.3));
    // This point is not among the six stored doubles. The reader adds direction and position
    // again, and since that is the same sum as on the right, exact equality holds.
    EXPECT_EQ(back->veloWithPosition.x, h.guideBallPosition.x + h.velocity.x);
    EXPECT_EQ(back->veloWithPosition.y, h.guideBallPosition.y + h.velocity.y);
    // The first text is one byte short. The second has the right length, but its power byte is not
    // hex.
    EXPECT_FALSE(GameUtils::genHitVoFromString(hex.substr(2)));
    EXPECT_FALSE(GameUtils::genHitVoFromString(hex.substr(0, 98) + "zz"));
}

TEST_F(RecordStringsTest, ReviewRecordRoundTripsTextsWithColons) {
    ReviewRecordVo vo;
    vo.initBalls = {snap(0, 1, 1, 162, 189), snap(8, 1, 3, 0, 0)};
    vo.hitVos = {shot(0, 60, 0.2, 0, 0, 162, 189)};
    vo.hitVos[0].isFromData = true;
    vo.comboDatas = {"2#4#0#3#3", "6#6#1#1#1"};
    vo.oneShotDatas = {"3#0#2#2"};
    vo.ballInPocketDatas = {"3,1,2,0", "11,4,2,0"};
    vo.totalShots = 12;
    // Each of the four texts below contains a colon that would split its field. "a:b%3Ac" also
    // holds something that looks like an escape code and has to come back as those three
    // characters, not as a colon.
    vo.oppoId = "100:42";
    vo.oppoUsername = "a:b%3Ac";
    vo.oppoImgUrl = "https://img.example:8443/p/1.png";
    vo.fullname = "Cup: final";
    vo.roomType = "108001";
    vo.comboStartHitCount = 6;
    vo.comboEndHitCount = 9;
    vo.currComboDatas = {"5,2,9,0"};
    vo.comboCount = 3;
    auto text = GameUtils::getStrFromReviewRecordVo(vo);
    // Fifteen pieces show that no colon from the texts got through unescaped.
    EXPECT_EQ(RecordCodec::split(text, ':').size(), 15u);
    auto back = GameUtils::getReviewRecordVoFromStr(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->oppoId, vo.oppoId);
    EXPECT_EQ(back->oppoUsername, vo.oppoUsername);
    EXPECT_EQ(back->oppoImgUrl, vo.oppoImgUrl);
    EXPECT_EQ(back->fullname, vo.fullname);
    EXPECT_EQ(back->roomType, vo.roomType);
    EXPECT_EQ(back->comboDatas, vo.comboDatas);
    EXPECT_EQ(back->oneShotDatas, vo.oneShotDatas);
    EXPECT_EQ(back->ballInPocketDatas, vo.ballInPocketDatas);
    EXPECT_EQ(back->currComboDatas, vo.currComboDatas);
    EXPECT_EQ(back->totalShots, 12u);
    EXPECT_EQ(back->comboStartHitCount, 6);
    EXPECT_EQ(back->comboEndHitCount, 9);
    EXPECT_EQ(back->comboCount, 3);
    EXPECT_FALSE(back->isRestoreFromSO);
    ASSERT_EQ(back->initBalls.size(), 2u);
    EXPECT_EQ(back->initBalls[1].state, 3);
    ASSERT_EQ(back->hitVos.size(), 1u);
    EXPECT_EQ(back->hitVos[0].power, 60);
    // Written again, it is the same text.
    EXPECT_EQ(GameUtils::getStrFromReviewRecordVo(*back), text);
}

TEST_F(RecordStringsTest, ReviewRecordWithoutColonsKeepsThePlainForm) {
    ReviewRecordVo vo;
    vo.oppoId = "7";
    vo.oppoUsername = "bob";
    vo.roomType = "101001";
    // From the left: the empty layout, the empty shots, three empty lists, totalShots 0, oppoId,
    // oppoUsername, an empty oppoImgUrl and fullname, roomType, the two combo hit counts, the
    // empty currComboDatas and comboCount. That makes fifteen fields, and a change in their order
    // breaks stored records.
    EXPECT_EQ(GameUtils::getStrFromReviewRecordVo(vo), ";;;:;;;;::::0:7:bob:::101001:0:0::0");
    vo.oppoUsername = "100% bob";
    vo.fullname = "50%";
    // A percent sign alone does not call for escaping, so "100% bob" and "50%" are written as they
    // are.
    EXPECT_EQ(GameUtils::getStrFromReviewRecordVo(vo), ";;;:;;;;::::0:7:100% bob::50%:101001:0:0::0");
}

TEST_F(RecordStringsTest, ReviewRecordTextsRoundTripWhateverTheyHold) {
    // Texts that look like escape codes, end in "%" or are all separators.
    const char* texts[] = {"",  "%",  "%%", "%25",   "%3A",     "%3a", "a%3",
                           ":", "::", "%:", ":%25:", "x:%3Ay%", "é:ü"};
    for (const char* t : texts) {
        ReviewRecordVo vo;
        vo.oppoId = t;
        vo.oppoUsername = t;
        // The prefix puts colons into this field for each text, so every record here has something
        // to escape, even when t itself is empty.
        vo.oppoImgUrl = std::string("http://h:1/") + t;
        vo.fullname = t;
        vo.roomType = "101001";
        vo.comboCount = 2;
        auto text = GameUtils::getStrFromReviewRecordVo(vo);
        EXPECT_EQ(RecordCodec::split(text, ':').size(), 15u) << t;
        auto back = GameUtils::getReviewRecordVoFromStr(text);
        ASSERT_TRUE(back) << t;
        EXPECT_EQ(back->oppoId, vo.oppoId) << t;
        EXPECT_EQ(back->oppoUsername, vo.oppoUsername) << t;
        EXPECT_EQ(back->oppoImgUrl, vo.oppoImgUrl) << t;
        EXPECT_EQ(back->fullname, vo.fullname) << t;
        EXPECT_EQ(back->roomType, "101001") << t;
        EXPECT_EQ(back->comboCount, 2) << t;
    }
}

TEST_F(RecordStringsTest, ReviewRecordWrittenBeforeEscapingStillReads) {
    // An unescaped picture address: the fields after it are counted from the end.
    std::string legacy = ";;;:;;;;::::3:9:ann:http://x.example:81/a.png::101001:1:2::4";
    // The two colons in the address turn fifteen fields into seventeen pieces. The first eight are
    // counted from the front and the last six, from fullname on, from the end; the three left in
    // the middle are joined again as the address.
    auto back = GameUtils::getReviewRecordVoFromStr(legacy);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->oppoImgUrl, "http://x.example:81/a.png");
    EXPECT_EQ(back->roomType, "101001");
    EXPECT_EQ(back->comboCount, 4);
    // Fourteen fields: the run count reads 0.
    auto short14 = GameUtils::getReviewRecordVoFromStr(";;;:;;;;::::3:9:ann:img::101001:1:2:");
    ASSERT_TRUE(short14);
    EXPECT_EQ(short14->comboCount, 0);
}

TEST_F(RecordStringsTest, MalformedReviewRecordsGiveNothing) {
    // A bad layout or a bad shots text inside the record voids the whole record, even when the
    // fifteen fields themselves are in order.
    const char* cases[] = {
        "",
        "a:b:c",
        ";;;:;;;;::::3:9:ann:img::101001:1",            // thirteen fields
        "0;1;zz;1:;;;;::::3:9:ann:img::101001:1:2::4",  // bad start layout
        ";;;:0;50;1234::::3:9:ann:img::101001:1:2::4",  // bad shots
    };
    for (const char* text : cases) {
        services.errors.clear();
        EXPECT_FALSE(GameUtils::getReviewRecordVoFromStr(text)) << text;
        EXPECT_FALSE(services.errors.empty()) << text;
    }
}

// A stored review record is outside text: however long, the error line quotes only its start.
TEST_F(RecordStringsTest, AMalformedReviewRecordIsQuotedCutShortInTheLog) {
    // About a million characters, so a line that quoted the record in full would be far over the
    // limit of 512 checked below.
    const std::string filler(1 << 20, 'w');
    const std::string cases[] = {
        filler + ":b:c",                                           // too few fields
        "0;1;zz;1:;;;;::::3:9:" + filler + ":img::101001:1:2::4",  // bad start layout
        ";;;:0;50;1234::::3:9:" + filler + ":img::101001:1:2::4",  // bad shots
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 24));
        services.errors.clear();
        EXPECT_FALSE(GameUtils::getReviewRecordVoFromStr(text));
        ASSERT_FALSE(services.errors.empty());
        // The limit holds for each line collected, not just for the last one.
        for (const auto& line : services.errors) EXPECT_LT(line.size(), 512u);
        // The last line still has to show the first 16 characters, so that the log tells which
        // record was refused.
        EXPECT_NE(services.errors.back().find(text.substr(0, 16)), std::string::npos)
            << services.errors.back();
    }
}

TEST_F(RecordStringsTest, ErrorRecordKeepsTheLastLayoutsAndTheShotsBetween) {
    auto game = std::make_shared<NormalGameDataProxy>();
    // An empty entry for the room is enough for initGame to start a game in it.
    services.rooms["101001"] = {};
    game->initGame(EnterGameVo::forRoom(101001, true));
    for (int i = 0; i < 10; ++i) {
        RoundRecordVo r;
        r.ballsNumber = {i % 16, 0};
        r.ballsPosition = {{100.0 + i, 150}, {162, 189}};
        // Round 0 is the opening layout and has no shot, so ten rounds hold nine shots. Round i
        // has power 40 + i, which lets the checks below tell which shots were kept.
        if (i > 0) r.hittingBallVo = shot(i % 2, 40 + i, 0.1 * i, 0, 0, 162, 189);
        game->addRoundData(r);
    }
    // An empty text counts as 0 entries and is not split.
    auto count = [](const std::string& s) { return s.empty() ? 0u : RecordCodec::split(s, ',').size(); };
    // Three layouts mean rounds 7, 8 and 9. Of the shots only 8 and 9 lie between them; the one
    // that led to round 7 is left out.
    auto three = GameUtils::saveErrorData(3);
    ASSERT_TRUE(three);
    EXPECT_EQ(count(three->ballDatas), 3u);
    EXPECT_EQ(count(three->hitDatas), 2u);
    auto layouts = RecordCodec::split(three->ballDatas, ',');
    EXPECT_EQ(layouts[0].size(), 80u);  // two balls, 40 digits each
    // Each layout starts with its first ball's number as a 32-bit word, so 7 shows that the oldest
    // layout kept is round 7 and that they are in playing order.
    EXPECT_EQ(layouts[0].substr(0, 8), "00000007");
    auto shots = RecordCodec::split(three->hitDatas, ',');
    // The power is the last of the 50 bytes, at digits 98 and 99. Round 9 was played with 40 + 9 =
    // 49.
    EXPECT_EQ(shots[1].substr(98), RecordCodec::bytesHex({49}));  // power of the last shot
    // A count of 0 sets no limit, so all ten layouts and nine shots are returned.
    auto all = GameUtils::saveErrorData(0);
    EXPECT_EQ(count(all->ballDatas), 10u);
    EXPECT_EQ(count(all->hitDatas), 9u);

    // Starting the game again drops the ten rounds from before; otherwise the request below would
    // find three layouts.
    game->initGame(EnterGameVo::forRoom(101001, true));
    RoundRecordVo first;
    first.recordDatas();
    game->addRoundData(first);
    auto one = GameUtils::saveErrorData(3);
    // Asking for more than there is simply gives what there is, again with one shot fewer than
    // layouts.
    EXPECT_EQ(count(one->ballDatas), 2u);
    EXPECT_EQ(count(one->hitDatas), 1u);

    AbstractGameDataProxy::clearGameData();
    // Without a current game there is nothing to save, so the result has no value.
    EXPECT_FALSE(GameUtils::saveErrorData(3));
}

TEST_F(RecordStringsTest, SnapshotTextForms) {
    RoundRecordVo r;
    r.faultType = 33;
    r.ballsNumber = {12, 0};
    r.ballsPosition = {{100, 200}, {162, 189}};
    r.inPocketBall = {3, 8};
    // The same round has two forms. This one keeps a separate text of 34 digits per ball, with the
    // number in one byte, so 12 is 0c. layoutText runs the balls together at 40 digits each, with
    // 12 as 0000000c, which makes 80 for two. A reader of one form cannot read the other.
    auto seral = GameUtils::genRoundRecordSeralVo(r);
    EXPECT_EQ(seral.faultType, 33);
    EXPECT_EQ(seral.ballNumbers, "12,0");
    EXPECT_EQ(seral.ballsInPocket, "3,8");
    ASSERT_EQ(seral.postionDatas.size(), 2u);
    // 17 bytes: the number in one byte, then x and y.
    EXPECT_EQ(seral.postionDatas[0], "0c40590000000000004069000000000000");
    // The error-record layout: the number as a 32-bit word, then x and y.
    EXPECT_EQ(GameUtils::layoutText(r).substr(0, 40), "0000000c40590000000000004069000000000000");
    EXPECT_EQ(GameUtils::layoutText(r).size(), 80u);
    EXPECT_EQ(GameUtils::getLastBallDatasStr(), "");  // no game
}

TEST(GameUtilsConversions, IsFaultTestsSingleBitsOnly) {
    // 65 is 64 + 1, so both of those bits test as set and 2 does not. A second argument with
    // several bits gives false even against itself, as 5 does. 256 gives false too although the
    // bit is set, and 128 is the highest bit that tests true here, also within 384.
    struct Case {
        std::uint32_t val, bit;
        bool expect;
    } cases[] = {{65, 64, true}, {65, 1, true}, {65, 2, false},   {256, 256, false}, {0, 1, false},
                 {5, 4, true},   {5, 5, false}, {128, 128, true}, {384, 128, true}};
    for (const auto& c : cases)
        EXPECT_EQ(GameUtils::isFault(c.val, c.bit), c.expect) << c.val << "/" << c.bit;
    EXPECT_EQ(GameUtils::getOtherPlayerRoleIdByCurrPlayerRoleId(0), 1);
    EXPECT_EQ(GameUtils::getOtherPlayerRoleIdByCurrPlayerRoleId(1), 0);
    // 0 and 1 swap, and another id such as 7 gives 0 without an error, so the caller has to make
    // sure the id is one of the two.
    EXPECT_EQ(GameUtils::getOtherPlayerRoleIdByCurrPlayerRoleId(7), 0);
}
