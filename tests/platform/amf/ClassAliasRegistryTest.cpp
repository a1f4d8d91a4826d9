/*
 * Checks how registered C++ structs turn into typed AMF objects and back. makeRegistry ties two
 * aliases to field lists, and sample gives a record with values that are easy to lose. The tests
 * send it through the AMF3 bytes, through std::any, and from objects built by hand with fields
 * missing, reordered or of another type. Fields are matched by name, and a field that cannot be
 * filled keeps the struct's default.
 */
#include <gtest/gtest.h>

#include "platform/amf/Amf3Codec.h"
#include "platform/amf/ClassAliasRegistry.h"

using namespace platform;

namespace {

struct PointRec {
    double x = 0;
    double y = 0;
};

struct BaseRec {
    std::string hash;
};

// One member for each kind of conversion: inherited, raw AmfValue, signed and unsigned integers,
// list, map, nested record and optional. The initial values matter, because they are what remains
// when the wire gives nothing usable.
struct SyncRec : BaseRec {
    int32_t dataType = 0;
    AmfValue datas;
    bool isWin = false;
    std::string roomType;
    int32_t getCoins = 0;
    uint32_t reviewId = 0;
    std::vector<int32_t> aimTools;
    std::map<std::string, int32_t> charges;
    std::shared_ptr<PointRec> point;
    std::optional<std::string> note;
};

ClassAliasRegistry makeRegistry() {
    // Every test builds its own registry, so registering an alias again in one test cannot affect
    // another.
    ClassAliasRegistry r;
    r.registerClass<PointRec>("zdv.billards.vo.As3PointVo",
                              {amfField("x", &PointRec::x), amfField("y", &PointRec::y)});
    // The order of this list is the order fieldNames reports, with dataType first. hash names
    // SyncRec explicitly because &BaseRec::hash has the type of a BaseRec member, from which
    // SyncRec could not be deduced.
    r.registerClass<SyncRec>(
        "zdv.billards.vo.SyncDatasVo",
        {amfField("dataType", &SyncRec::dataType), amfField("datas", &SyncRec::datas),
         amfField<SyncRec>("hash", &BaseRec::hash), amfField("isWin", &SyncRec::isWin),
         amfField("roomType", &SyncRec::roomType), amfField("getCoins", &SyncRec::getCoins),
         amfField("reviewId", &SyncRec::reviewId), amfField("aimTools", &SyncRec::aimTools),
         amfField("charges", &SyncRec::charges), amfField("point", &SyncRec::point),
         amfField("note", &SyncRec::note)});
    return r;
}

SyncRec sample() {
    SyncRec s;
    s.hash = "abc";
    s.dataType = 231;
    s.datas = std::string("1,2;3");
    s.isWin = true;
    s.roomType = "100001";
    s.getCoins = -500;
    // Larger than INT32_MAX, 2147483647, so a path through a signed 32-bit integer would bring it
    // back negative.
    s.reviewId = 3000000000u;
    s.aimTools = {1, 2, 3};
    s.charges = {{"cue7", 12}};
    // note is left unset on purpose of the round trip: it must come back as no value, not as an
    // empty string.
    s.point = std::make_shared<PointRec>(PointRec{1.5, -2});
    return s;
}

}  // namespace

TEST(ClassAliasRegistry, TypedRecordRoundTripsThroughTheWire) {
    auto reg = makeRegistry();
    AmfValue v = reg.toAmf(sample());
    ASSERT_EQ(v.type(), AmfValue::Type::Object);
    EXPECT_EQ(v.asObject()->className, "zdv.billards.vo.SyncDatasVo");
    EXPECT_EQ(reg.fieldNames("zdv.billards.vo.SyncDatasVo").front(), "dataType");

    auto back = decodeAmf3(encodeAmf3(v));
    ASSERT_TRUE(back);
    auto rec = reg.fromAmf<SyncRec>(*back);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->hash, "abc");
    EXPECT_EQ(rec->dataType, 231);
    EXPECT_EQ(rec->datas, AmfValue(std::string("1,2;3")));
    EXPECT_TRUE(rec->isWin);
    EXPECT_EQ(rec->roomType, "100001");
    EXPECT_EQ(rec->getCoins, -500);
    EXPECT_EQ(rec->reviewId, 3000000000u);  // above int range: travels as a double
    EXPECT_EQ(rec->aimTools, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(rec->charges.at("cue7"), 12);
    ASSERT_TRUE(rec->point);
    EXPECT_EQ(rec->point->x, 1.5);
    EXPECT_FALSE(rec->note.has_value());
    // the wrong record type, or an anonymous object, gives no record
    EXPECT_FALSE(reg.fromAmf<PointRec>(*back));
    EXPECT_FALSE(reg.fromAmf<SyncRec>(AmfValue(makeAmfObject())));
}

TEST(ClassAliasRegistry, MatchesFieldsByNameNotPosition) {
    auto reg = makeRegistry();
    // a server object with fields in another order, one unknown and one of the wrong type
    auto o = makeAmfObject("zdv.billards.vo.SyncDatasVo");
    // Most registered fields are absent here. They must not stop the record from being made, and
    // neither may the unknown name or the string given for an integer field.
    o->sealed = {{"unknown", int32_t(5)},
                 {"getCoins", 7.9},
                 {"dataType", std::string("x")},
                 {"hash", std::string("h")}};
    auto rec = reg.fromAmf<SyncRec>(AmfValue(o));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->hash, "h");
    EXPECT_EQ(rec->getCoins, 7);  // a real cut toward zero
    EXPECT_EQ(rec->dataType, 0);  // wrong type keeps the default
}

// In the std::any form an array becomes a vector of std::any, a registered record a shared pointer
// to its struct, and null an empty std::any.
TEST(ClassAliasRegistry, AnyCarriersHoldRecordsAsSharedPointers) {
    auto reg = makeRegistry();
    auto list = makeAmfArray({reg.toAmf(sample()), int32_t(4), std::string("s"), AmfValue()});
    std::any a = reg.toAny(AmfValue(list));
    // The pointer form of any_cast gives null on another type, so the ASSERT can report it. The
    // value form used further down would throw std::bad_any_cast.
    auto* items = std::any_cast<std::vector<std::any>>(&a);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 4u);
    auto rec = std::any_cast<std::shared_ptr<SyncRec>>((*items)[0]);
    EXPECT_EQ(rec->dataType, 231);
    EXPECT_EQ(std::any_cast<int32_t>((*items)[1]), 4);
    EXPECT_FALSE((*items)[3].has_value());
    // The way back must find the alias from the struct type held in the shared pointer, since the
    // pointer itself carries no class name.
    EXPECT_EQ(reg.fromAny(a), AmfValue(list));

    // an unregistered alias stays a typed AMF object, so nothing is lost
    auto unknown = makeAmfObject("zdv.billards.vo.Other");
    unknown->sealed = {{"a", int32_t(1)}};
    std::any u = reg.toAny(AmfValue(unknown));
    ASSERT_TRUE(std::any_cast<AmfValue>(&u));
    EXPECT_EQ(std::any_cast<AmfValue>(u).asObject()->className, "zdv.billards.vo.Other");
}

TEST(ClassAliasRegistry, ListsReadFromCollectionsAndVectors) {
    auto reg = makeRegistry();
    auto coll = makeAmfObject(kAmfArrayCollection);
    // The collection is an externalizable object whose real list sits in external, so reading
    // aimTools has to look through the wrapper.
    coll->externalizable = true;
    coll->external = makeAmfArray({int32_t(9), int32_t(8)});
    auto o = makeAmfObject("zdv.billards.vo.SyncDatasVo");
    o->sealed = {{"aimTools", AmfValue(coll)}};
    auto rec = reg.fromAmf<SyncRec>(AmfValue(o));
    EXPECT_EQ(rec->aimTools, (std::vector<int32_t>{9, 8}));

    auto vi = std::make_shared<AmfVectorInt>();
    vi->items = {5};
    // The same object now carries a typed int vector. The struct field stays std::vector<int32_t>
    // whichever of the two list forms arrives.
    o->sealed = {{"aimTools", AmfValue(vi)}};
    EXPECT_EQ(reg.fromAmf<SyncRec>(AmfValue(o))->aimTools, (std::vector<int32_t>{5}));
}

TEST(ClassAliasRegistry, ReRegisteringAnAliasReplacesIt) {
    auto reg = makeRegistry();
    size_t n = reg.size();
    reg.registerClass<PointRec>("zdv.billards.vo.As3PointVo",
                                {amfField("x", &PointRec::x), amfField("y", &PointRec::y)});
    // Only an equal size shows replacement; a second entry under the same alias would make it n +
    // 1.
    EXPECT_EQ(reg.size(), n);
    EXPECT_EQ(reg.aliasOf<PointRec>().value(), "zdv.billards.vo.As3PointVo");
}

// The fraction goes first, so -7.9 gives -7 and not -8. The rest is taken modulo 2^32: 2^31 lands
// on INT32_MIN and 2^32 + 1 on 1. NaN gives 0.
TEST(AmfWrapToInt32, CutsTowardZeroAndWraps) {
    EXPECT_EQ(amfWrapToInt32(-7.9), -7);
    EXPECT_EQ(amfWrapToInt32(2147483648.0), INT32_MIN);
    EXPECT_EQ(amfWrapToInt32(4294967297.0), 1);
    EXPECT_EQ(amfWrapToInt32(std::nan("")), 0);
}
