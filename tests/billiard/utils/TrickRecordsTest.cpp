/*
 * Checks how trick data changes form: server column lists and single rows into records, byte blobs
 * into text, a trick config into a play record, and finished play into sync records. Text made
 * from bytes is also fed to the readers in GameUtils, so writer and reader must agree on the
 * format. Titles are built from the language table and refusals are seen through the log, both of
 * them global state. The fixture therefore sets them before each test and resets them afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "billiard/configs/S.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/data/server/AmfFields.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/model/game/RecordCodec.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/TrickSyncDatas.h"

using namespace billiard;

namespace {

// The three title texts at their places in the language table; the log caught.
class TrickRecords : public ::testing::Test {
  protected:
    // Each of the three title texts has its own wording, so an expected title also proves which
    // table entry was picked.
    void SetUp() override {
        std::vector<std::string> texts(S::TEXT_COUNT);
        texts[299] = "past {val1} yellow";
        texts[300] = "all {val1} in {val2}";
        texts[301] = "{val1} red in {val2}";
        S::initLangCfg(texts);
        // The sink captures this fixture, so it must not outlive it; TearDown takes it off again.
        ModelLog::setSink([this](ModelLog::Level, const std::string& line) { errors.push_back(line); });
    }
    void TearDown() override {
        ModelLog::setSink(nullptr);
        // The language table is static, so blank texts are put back to keep these titles from
        // reaching other tests.
        S::initLangCfg(std::vector<std::string>(S::TEXT_COUNT));
    }
    std::vector<std::string> errors;
};

RemoteValue list(std::vector<RemoteValue> items) {
    return makeRemoteList(std::move(items));
}

// One trick's 14 values; username none makes it gone.
std::vector<RemoteValue> row(int32_t id, RemoteValue username, int32_t state, int32_t type = 2,
                             const char* counts = "5,0,2") {
    // The position of a value decides its field: index 3 is challenge, 5 rate, 9 trickType, 11 the
    // counts and 12 shotLimit. The numbers next to each other differ, so a shifted index shows up
    // in the first test.
    return {RemoteValue(id),    username,
            RemoteValue(state), RemoteValue(7),
            RemoteValue(3),     RemoteValue(9),
            RemoteValue(2),     RemoteValue(1),
            RemoteValue(1.7e9), RemoteValue(type),
            RemoteValue("u1"),  RemoteValue(counts),
            RemoteValue(4),     RemoteValue(R"({"gb":1})")};
}

// Turns rows into one list per field, the shape the list converter takes. A columnCount of 13
// drops the last field, options, from every row.
RemoteValue columns(const std::vector<std::vector<RemoteValue>>& rows, size_t columnCount = 14) {
    std::vector<std::vector<RemoteValue>> cols(columnCount);
    for (const auto& r : rows)
        for (size_t k = 0; k < columnCount && k < r.size(); ++k) cols[k].push_back(r[k]);
    std::vector<RemoteValue> out;
    for (auto& c : cols) out.push_back(list(std::move(c)));
    return list(std::move(out));
}

void putByte(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
}

}  // namespace

TEST_F(TrickRecords, ColumnListsGiveRecordsAndReportGoneTricks) {
    // The list starts with 99 to show that gone ids are appended and earlier entries kept.
    std::vector<int32_t> gone{99};
    auto out = GameDataUtils::trickTransferStringListToVoList(
        columns({row(11, "ann", 0), row(12, RemoteValue(), 1), row(13, "bob", 100, 3)}), &gone);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(gone, (std::vector<int32_t>{99, 12}));
    const auto& a = out[0];
    EXPECT_EQ(a.id, 11);
    EXPECT_EQ(a.username, "ann");
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(a.challenge, 7);
    EXPECT_EQ(a.finish, 3);
    EXPECT_EQ(a.rate, 9);
    EXPECT_EQ(a.rateCount, 2);
    EXPECT_EQ(a.reviewType, 1);
    // The row holds 1.7e9 and the record 1.7e12, so the converter multiplies this column by 1000.
    EXPECT_EQ(a.updatedAt, 1.7e12);
    EXPECT_EQ(a.trickType, 2);
    EXPECT_EQ(a.userId, "u1");
    EXPECT_EQ(a.trickShotTitle, "5,0,2");
    EXPECT_EQ(a.shotLimit, 4);
    EXPECT_EQ(a.options, R"({"gb":1})");
    // Type 2 fills the "all" text with the first count, 5, and the shot limit, 4.
    EXPECT_EQ(a.trickTitle, "all 5 in 4");
    EXPECT_FALSE(a.ballStr);
    EXPECT_EQ(out[1].state, 100);
    // Type 3 takes the third count from the first: 5 - 2 = 3.
    EXPECT_EQ(out[1].trickTitle, "3 red in 4");
    // Without a list to report to, gone tricks are simply left out.
    EXPECT_EQ(GameDataUtils::trickTransferStringListToVoList(columns({row(12, RemoteValue(), 1)})).size(),
              0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TrickRecords, MalformedColumnListsAreLoggedAndShownEmpty) {
    auto unequal = columns({row(1, "a", 1), row(2, "b", 1)});
    // Column 5 keeps one value while the other thirteen have two, so the rows can no longer be put
    // together.
    unequal.asArray()->dense[5].asArray()->dense.pop_back();
    auto textInNumberColumn = row(3, "c", 1);
    textInNumberColumn[3] = RemoteValue("seven");
    auto fraction = row(4, "d", 1);
    // Index 12 is the shot limit, a whole number, so 2.5 has to be refused and not rounded.
    fraction[12] = RemoteValue(2.5);
    struct Case {
        const char* name;
        RemoteValue datas;
        bool logged;
    };
    // Absent, empty or non-list data gives nothing and stays silent; a list of the wrong shape is
    // logged. In the text case the first row is good, yet the result is empty: one bad value
    // discards the whole batch.
    const Case cases[] = {
        {"absent", RemoteValue(), false},
        {"empty", list({}), false},
        {"13 columns", columns({row(1, "a", 1)}, 13), true},
        {"unequal columns", unequal, true},
        {"text in a number column", columns({row(1, "a", 1), textInNumberColumn}), true},
        {"fraction", columns({fraction}), true},
        {"not a list", RemoteValue("rows"), false},
    };
    for (const auto& c : cases) {
        errors.clear();
        std::vector<int32_t> gone;
        EXPECT_TRUE(GameDataUtils::trickTransferStringListToVoList(c.datas, &gone).empty()) << c.name;
        EXPECT_TRUE(gone.empty()) << c.name;
        EXPECT_EQ(!errors.empty(), c.logged) << c.name;
    }
}

// A single trick arrives as one flat list of 14 values, not as columns.
TEST_F(TrickRecords, SingleRowsGiveOneRecordOrNone) {
    auto one = GameDataUtils::trickTransferStringListToVo(list(row(7, "ann", 2, 1, "3,1,2")));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->id, 7);
    EXPECT_EQ(one->state, 2);
    // Type 1 shows the third count, here the 2 of "3,1,2".
    EXPECT_EQ(one->trickTitle, "past 2 yellow");
    EXPECT_FALSE(GameDataUtils::trickTransferStringListToVo(RemoteValue()));
    EXPECT_TRUE(errors.empty());
    // Unlike the column form, where a gone trick is no error, a single row without a username
    // counts towards the two logged lines expected below; the row of 13 values is the other
    // refusal.
    EXPECT_FALSE(GameDataUtils::trickTransferStringListToVo(list(row(7, RemoteValue(), 2))));
    auto shortRow = row(7, "ann", 2);
    shortRow.pop_back();
    EXPECT_FALSE(GameDataUtils::trickTransferStringListToVo(list(shortRow)));
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(TrickRecords, TitlesComeFromTypeLimitAndCounts) {
    struct Case {
        int type, limit;
        const char* counts;
        std::optional<std::string> title;
    };
    // Type 1 shows the third count, type 2 the first, type 3 the first minus the third. The middle
    // count plays no part: "6,4,2" gives 6 - 2 = 4. Missing or unreadable counts read as 0 and the
    // result is not clamped, so "x,y,1" gives 0 - 1 = -1. Types outside 1 to 3 have no title.
    const Case cases[] = {
        {3, 2, "5,0,2", "3 red in 2"},  // no numbered count: all balls minus yellow ones
        {2, 2, "5,0,2", "all 5 in 2"}, {1, 1, "5,0,2", "past 2 yellow"}, {3, 3, "6,4,2", "4 red in 3"},
        {3, 1, "", "0 red in 1"},      {2, 5, "9", "all 9 in 5"},        {3, 2, "x,y,1", "-1 red in 2"},
        {4, 2, "5,0,2", std::nullopt}, {0, 2, "5,0,2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameDataUtils::genTrickshotTitle(c.type, c.limit, c.counts), c.title)
            << c.type << " " << c.counts;
    // Only the first mark of each kind is filled.
    std::vector<std::string> texts(S::TEXT_COUNT);
    // With count 4 and limit 3, the second {val1} and the second {val2} must stay in the text as
    // they are.
    texts[300] = "{val1}/{val1} {val2}{val2}";
    S::initLangCfg(texts);
    EXPECT_EQ(GameDataUtils::genTrickshotTitle(2, 3, 4, 0, 0), "4/{val1} 3{val2}");
}

TEST_F(TrickRecords, LayoutBytesBecomeABallsStringThatLaysTheBalls) {
    // A layout is a count byte N, N number bytes, N further bytes, then two doubles per ball: 1 +
    // 2N + 16N bytes, so 19 for one ball.
    std::vector<uint8_t> one;
    putByte(one, 1);
    putByte(one, 0);
    putByte(one, 1);
    RecordCodec::putDouble(one, 100.0);
    RecordCodec::putDouble(one, 200.0);
    auto text = GameDataUtils::trickTransferBallBinToStr(one);
    ASSERT_TRUE(text);
    auto fields = RecordCodec::split(*text, ';');
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], "0");
    EXPECT_EQ(fields[1], "1");
    EXPECT_EQ(fields[2], RecordCodec::doubleHex(100.0) + RecordCodec::doubleHex(200.0));
    // Each double is written as 16 hex digits, so a position pair takes 32 and keeps its exact
    // bits.
    EXPECT_EQ(fields[2].size(), 32u);
    auto balls = GameUtils::readBallsStr(*text, false, true);
    ASSERT_TRUE(balls);
    ASSERT_EQ(balls->size(), 1u);
    EXPECT_EQ((*balls)[0].positionX, 100.0);
    EXPECT_EQ((*balls)[0].positionY, 200.0);
    EXPECT_EQ((*balls)[0].state, 1);

    // Bytes past the N balls are ignored, so the string lays exactly those balls.
    auto longer = one;
    // The 21 extra bytes are more than the 18 a second ball would need, so the count alone must
    // set how much is read.
    for (int i = 0; i < 21; ++i) putByte(longer, 0xab);
    EXPECT_EQ(GameDataUtils::trickTransferBallBinToStr(longer), text);
    // Signed numbers and render types come through as the reader must see them.
    std::vector<uint8_t> negative{1, 0xff, 0xfe};
    for (int i = 0; i < 16; ++i) putByte(negative, 0);
    EXPECT_EQ(RecordCodec::split(*GameDataUtils::trickTransferBallBinToStr(negative), ';')[0], "-1");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TrickRecords, ShortOrCountlessByteFormsAreRefused) {
    // This is 5 + 32 = 37 bytes, exactly a layout of two balls. Read as shots, N = 2 would need
    // 133 bytes, so that converter refuses it.
    std::vector<uint8_t> layoutOf2{2, 0, 1, 1, 1};
    for (int i = 0; i < 32; ++i) putByte(layoutOf2, 0);
    // A shot takes two single bytes and eight doubles, so one shot is 1 + 2 + 64 = 67 bytes. As a
    // layout, one ball needs just 19 and the rest is ignored, which is why even the cut form still
    // passes there.
    std::vector<uint8_t> shotsOf1{1, 0, 200};
    for (int i = 0; i < 64; ++i) putByte(shotsOf1, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool layoutOk, shotsOk;
    };
    auto cut = [](std::vector<uint8_t> b) {
        b.pop_back();
        return b;
    };
    std::vector<uint8_t> seventeen{17};
    // The length is right for 17 balls, 1 + 34 + 272 = 307 bytes, so the layout is refused for its
    // count and not for being short.
    seventeen.resize(1 + 2 * 17 + 16 * 17, 1);
    const Case cases[] = {
        {"empty", {}, false, false},
        {"zero", {0}, false, false},
        {"negative N", {0x80, 0, 0}, false, false},
        {"negative N of -1", {0xff}, false, false},
        {"layout of 2", layoutOf2, true, false},
        {"layout of 2 one byte short", cut(layoutOf2), false, false},
        {"shots of 1", shotsOf1, true, true},
        {"shots of 1 one byte short", cut(shotsOf1), true, false},
        {"17 balls", seventeen, false, false},
    };
    for (const auto& c : cases) {
        errors.clear();
        EXPECT_EQ(GameDataUtils::trickTransferBallBinToStr(c.bytes).has_value(), c.layoutOk) << c.name;
        EXPECT_EQ(GameDataUtils::trickTransferShotBinToStr(c.bytes).has_value(), c.shotsOk) << c.name;
        // Every refusal logs exactly one line, so bytes refused by both converters leave two.
        EXPECT_EQ(errors.size(), size_t(!c.layoutOk) + size_t(!c.shotsOk)) << c.name;
    }
}

TEST_F(TrickRecords, ShotBytesReadPowersUnsigned) {
    // Bytes are grouped by field and not by shot: the count, one byte per shot, one power per
    // shot, then all eight doubles of the first shot before those of the second. The doubles are
    // x, y pairs in the order guideBallPoint, guideBallPosition, velocity, veloWithPosition.
    auto bytesOf = [](int power1, int power2) {
        std::vector<uint8_t> b{2, 0, 0, static_cast<uint8_t>(power1), static_cast<uint8_t>(power2)};
        const double first[8] = {0.1, -0.2, 300, 150, 0.6, 0.8, 310, 160};
        const double second[8] = {0, 0, 320, 170, -1, 0, 300, 170};
        for (double d : first) RecordCodec::putDouble(b, d);
        for (double d : second) RecordCodec::putDouble(b, d);
        return b;
    };
    auto text = GameDataUtils::trickTransferShotBinToStr(bytesOf(120, 30));
    ASSERT_TRUE(text);
    auto fields = RecordCodec::split(*text, ';');
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], "0,0");
    EXPECT_EQ(fields[1], "120,30");
    std::vector<HittingBallVo> shots;
    ASSERT_TRUE(GameUtils::getHittingVosFromStr(*text, shots));
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].power, 120);
    EXPECT_EQ(shots[1].power, 30);
    EXPECT_EQ(shots[0].guideBallPoint.y, -0.2);
    EXPECT_EQ(shots[0].guideBallPosition.x, 300);
    EXPECT_EQ(shots[0].velocity.y, 0.8);
    EXPECT_EQ(shots[1].veloWithPosition.x, 300);
    EXPECT_TRUE(shots[0].isFromData);
    EXPECT_FALSE(shots[0].isFreeBall);

    // A power byte of 200 reads 200, not -56; the table's shot reader then refuses it.
    auto strong = GameDataUtils::trickTransferShotBinToStr(bytesOf(200, 30));
    ASSERT_TRUE(strong);
    EXPECT_EQ(RecordCodec::split(*strong, ';')[1], "200,30");
    // Emptied first, so that the check below shows a refused text adds no shots.
    shots.clear();
    EXPECT_FALSE(GameUtils::getHittingVosFromStr(*strong, shots));
    EXPECT_TRUE(shots.empty());
}

// The config's review type, shot counts and balls are set to non-default values, so the defaults
// expected at the end prove they are not carried over. The shots in hitVos are.
TEST_F(TrickRecords, ConfigBecomesPlayRecordWithoutItsLayout) {
    TrickConfigVo c;
    c.id = 5;
    c.trickType = 3;
    c.trickTitle = "t";
    c.trickShotTitle = "9,9,9";
    c.shotLimit = 2;
    c.reviewType = 3;
    c.options = R"({"gb":2})";
    c.state = 100;
    c.hash = "h";
    c.hitVos.resize(2);
    c.balls.resize(3);
    auto t = GameUtils::genTrackServerInfoVoFromConfigVo(c);
    EXPECT_EQ(t.id, 5);
    EXPECT_EQ(t.trickType, 3);
    EXPECT_EQ(t.trickTitle, "t");
    EXPECT_EQ(t.shotLimit, 2);
    EXPECT_EQ(t.options, c.options);
    EXPECT_EQ(t.state, 100);
    EXPECT_EQ(t.hash, "h");
    EXPECT_EQ(t.hitVos.size(), 2u);
    EXPECT_EQ(t.reviewType, 0);
    EXPECT_TRUE(t.trickShotTitle.empty());
    EXPECT_FALSE(t.ballStr);
}

TEST_F(TrickRecords, SyncRecordsCarryWhatTheServerReads) {
    auto finish = TrickSyncDatas::finish(8, 2, "0;50;abc");
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->dataType, 504);
    EXPECT_EQ(finish->hash().size(), 32u);
    auto t = RegServerClass::read<TrickServerDetailVo>(finish->datas);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->id, 8);
    EXPECT_EQ(t->trickType, 2);
    EXPECT_EQ(t->shotsStr, "0;50;abc");
    // The shots text goes into the hash, so two different solutions of one trick get different
    // hashes.
    EXPECT_NE(TrickSyncDatas::finish(8, 2, "")->hash(), finish->hash());

    auto rate = TrickSyncDatas::rate(8, 3, "u7");
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->dataType, 505);
    // The hash covers the trick id and user id but not the rating, so rating 5 below hashes the
    // same as rating 3.
    EXPECT_EQ(rate->hash(), Md5::hex("8u7"));
    EXPECT_EQ(RegServerClass::read<TrickServerDetailVo>(rate->datas)->rate, 3);
    EXPECT_EQ(TrickSyncDatas::rate(8, 5, "u7")->hash(), rate->hash());
    // Ratings just outside the range, 0 and 6, give no record at all, while 5 is still taken.
    EXPECT_FALSE(TrickSyncDatas::rate(8, 0, "u7"));
    EXPECT_FALSE(TrickSyncDatas::rate(8, 6, "u7"));

    struct Case {
        std::array<int, 3> used;
        const char* text;
    };
    // The text is the trick id, then a "kind,count" pair for each tool used, with kind = index +
    // 4. Zero counts are skipped: {0, 2, 0} gives "8;5,2".
    const Case cases[] = {
        {{1, 2, 3}, "8;4,1;5,2;6,3"},
        {{0, 2, 0}, "8;5,2"},
        {{0, 0, 4}, "8;6,4"},
    };
    for (const auto& c : cases) {
        auto r = TrickSyncDatas::aimToolsAtOver(8, c.used);
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->dataType, 507);
        EXPECT_EQ(r->datasText(), c.text);
        EXPECT_TRUE(r->hasHash());
    }
    // With no tool used there is nothing to report, so no record is made.
    EXPECT_FALSE(TrickSyncDatas::aimToolsAtOver(8, {0, 0, 0}));
}
