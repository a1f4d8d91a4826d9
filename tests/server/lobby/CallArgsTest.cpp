/*
 * Puts AMF values through CallArgs::check together with rules, and expects an empty string where
 * they fit and a reason text where they do not. Small builders make the collection, record and
 * byte values, and two tables pair one value with one rule and the expected verdict. The size
 * table also passes a byte limit, while the last test reads the reason text itself. No server is
 * started and no state is shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/amf/Amf3Codec.h"
#include "server/lobby/CallArgs.h"

namespace {

using platform::AmfValue;
using server::ArgRule;
using server::CallArgs;

// A list has two forms: a bare array, and this externalizable object that carries the array in
// external. List rules must take both, and the item cap must reach the inner array too.
AmfValue collection(std::vector<AmfValue> items) {
    auto o = platform::makeAmfObject(platform::kAmfArrayCollection);
    o->externalizable = true;
    o->external = AmfValue(platform::makeAmfArray(std::move(items)));
    return AmfValue(o);
}

// No members are set, so a record rule that accepts this object has judged it by its alias alone.
AmfValue record(const char* alias) {
    return AmfValue(platform::makeAmfObject(alias));
}

AmfValue bytesOf(size_t n) {
    auto b = std::make_shared<platform::AmfByteArray>();
    b->bytes.assign(n, 0xff);
    return AmfValue(b);
}

TEST(CallArgs, EachPositionTakesOnlyItsType) {
    struct Case {
        ArgRule rule;
        AmfValue value;
        bool fits;
    };
    // A whole number may come as a double, so 3.0 passes as an integer and 3.5 does not. Range
    // counts too: 4294967296.0 is 2^32 and is refused, while 4294967295.0 is the largest unsigned
    // 32-bit value and passes. Null fails the plain text, list and record rules but passes
    // textOrNull and listOrNull.
    const Case cases[] = {
        {ArgRule::text(), AmfValue("a"), true},
        {ArgRule::text(), AmfValue(), false},
        {ArgRule::text(), AmfValue(int32_t(1)), false},
        {ArgRule::textOrNull(), AmfValue(), true},
        {ArgRule::integer(), AmfValue(int32_t(-5)), true},
        {ArgRule::integer(), AmfValue(3.0), true},
        {ArgRule::integer(), AmfValue(3.5), false},
        {ArgRule::integer(), AmfValue(4294967296.0), false},
        {ArgRule::integer(), AmfValue("3"), false},
        {ArgRule::uinteger(), AmfValue(4294967295.0), true},
        {ArgRule::uinteger(), AmfValue(int32_t(-1)), false},
        {ArgRule::flag(), AmfValue(true), true},
        {ArgRule::flag(), AmfValue(int32_t(1)), false},
        {ArgRule::list(), AmfValue(platform::makeAmfArray({AmfValue("x")})), true},
        {ArgRule::list(), collection({AmfValue("x")}), true},
        {ArgRule::list(), AmfValue(), false},
        {ArgRule::list(), AmfValue(platform::makeAmfObject()), false},
        {ArgRule::listOrNull(), AmfValue(), true},
        {ArgRule::record("zdv.billards.vo.BuyAtShopVo"), record("zdv.billards.vo.BuyAtShopVo"), true},
        {ArgRule::record("zdv.billards.vo.BuyAtShopVo"), record("zdv.billards.vo.ShopItemVo"), false},
        {ArgRule::record("zdv.billards.vo.BuyAtShopVo"), AmfValue(), false},
        {ArgRule::recordOrNull("zdv.billards.vo.OpenAppParamsVo"), AmfValue(platform::AmfUndefined{}), true},
        {ArgRule::bytesOrNull(), bytesOf(3), true},
        {ArgRule::bytesOrNull(), AmfValue("jpeg"), false},
        {ArgRule::any(), AmfValue(platform::AmfDate{1}), true},
    };
    for (const auto& c : cases) {
        std::string why = CallArgs::check({c.value}, {c.rule});
        EXPECT_EQ(why.empty(), c.fits) << c.value.debugText() << ": " << why;
    }
}

TEST(CallArgs, TheCountMustMatch) {
    EXPECT_FALSE(CallArgs::check({}, {ArgRule::text()}).empty());
    EXPECT_FALSE(CallArgs::check({AmfValue("a"), AmfValue("b")}, {ArgRule::text()}).empty());
    EXPECT_TRUE(CallArgs::check({}, {}).empty());
}

TEST(CallArgs, OversizedInputAnywhereInAnArgumentIsRefused) {
    const std::string big(CallArgs::MAX_TEXT_BYTES + 1, 'x');
    const std::string fits(CallArgs::MAX_TEXT_BYTES, 'x');
    std::vector<AmfValue> many(CallArgs::MAX_LIST_ITEMS + 1, AmfValue(int32_t(1)));
    std::vector<AmfValue> enough(CallArgs::MAX_LIST_ITEMS, AmfValue(int32_t(1)));
    // The list rule says nothing about what its items hold, so this text, a member of a record
    // inside a collection, is found only if the size check descends through every level.
    auto nested = platform::makeAmfObject("zdv.billards.vo.SyncDatasVo");
    nested->sealed.emplace_back("datas", AmfValue(big));
    struct Case {
        const char* what;
        AmfValue value;
        ArgRule rule;
        bool fits;
        // Rows that leave this out are checked with the default byte limit; the picture rows raise
        // it to 2 MiB.
        size_t maxBytes = CallArgs::MAX_BYTES_DEFAULT;
    };
    const Case cases[] = {
        {"text at the cap", AmfValue(fits), ArgRule::text(), true},
        {"text past the cap", AmfValue(big), ArgRule::text(), false},
        {"list at the cap", AmfValue(platform::makeAmfArray(enough)), ArgRule::list(), true},
        {"list past the cap", AmfValue(platform::makeAmfArray(many)), ArgRule::list(), false},
        {"collection past the cap", collection(many), ArgRule::list(), false},
        {"big text inside a record of a list", collection({AmfValue(nested)}), ArgRule::list(), false},
        {"picture at its cap", bytesOf(2 * 1024 * 1024), ArgRule::bytesOrNull(), true, 2 * 1024 * 1024},
        {"picture past its cap", bytesOf(2 * 1024 * 1024 + 1), ArgRule::bytesOrNull(), false,
         2 * 1024 * 1024},
        {"bytes where none are expected", bytesOf(CallArgs::MAX_BYTES_DEFAULT + 1), ArgRule::any(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallArgs::check({c.value}, {c.rule}, c.maxBytes).empty(), c.fits) << c.what;
}

TEST(CallArgs, WrongArgumentsAreNamedByPositionAndTypeOnly) {
    std::string why = CallArgs::check({AmfValue("secret-token-value")}, {ArgRule::integer()});
    EXPECT_NE(why.find("argument 1"), std::string::npos);
    // The reason may end up in a log, so it must not quote the argument's value.
    EXPECT_EQ(why.find("secret-token-value"), std::string::npos);
}

}  // namespace
