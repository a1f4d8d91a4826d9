/*
 * Pins the AMF3 encoder and decoder to exact bytes. Values are built in memory, encoded and
 * compared as spaced hex text, and hand-written hex goes the other way through unhex into the
 * decoder. The one-shot encodeAmf3 and decodeAmf3 cover single values, while Amf3Encoder and
 * Amf3Decoder objects show how the string, traits and object tables carry over between values. The
 * later tests assemble raw bytes by hand, to check which error text a bad input gives and how the
 * decode limits stop a short input from growing into a huge value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/amf/Amf3Codec.h"

using namespace platform;

namespace {

using Bytes = std::vector<uint8_t>;

// Upper-case digits with one space between bytes, so {4, 127} gives "04 7F". Expected strings must
// use this exact form, since the tests compare them as plain text.
std::string hex(const Bytes& b) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (uint8_t x : b) {
        if (!s.empty()) s += ' ';
        s += d[x >> 4];
        s += d[x & 15];
    }
    return s;
}

// Takes two digits at a time and skips spaces between pairs, so string pieces can be joined with
// or without a space. The extra ++i steps over the second digit. An empty string gives no bytes,
// which the empty-input case relies on.
Bytes unhex(const std::string& s) {
    Bytes b;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ') continue;
        b.push_back(uint8_t(std::stoi(s.substr(i, 2), nullptr, 16)));
        ++i;
    }
    return b;
}

// One value and its wire form, checked in both directions: value must encode to bytes, and bytes
// must decode to an equal value.
struct Case {
    const char* name;
    AmfValue value;
    const char* bytes;
};

// The dynamic flag is passed apart from the dynamic members because it is part of the traits: an
// object can be dynamic with no members, and still needs the empty name that ends the list.
std::shared_ptr<AmfObject> obj(std::string cls, AmfMembers sealed, AmfMembers dyn, bool dynamic) {
    auto o = std::make_shared<AmfObject>();
    o->className = std::move(cls);
    o->sealed = std::move(sealed);
    o->dynamicMembers = std::move(dyn);
    o->dynamic = dynamic;
    return o;
}

}  // namespace

// Every marker, written and read back against the published byte forms.
TEST(Amf3Codec, MarkerByteTable) {
    // These values need fields that cannot be set inside the table's initializer. The fixed flag
    // on vu shows up as the 01 after its length, and ext carries its payload in external, written
    // straight after the class name with no member list.
    auto assoc = makeAmfArray();
    assoc->associative.emplace_back("a", int32_t(1));
    auto bytes = std::make_shared<AmfByteArray>();
    bytes->bytes = {1, 2, 3};
    auto vi = std::make_shared<AmfVectorInt>();
    vi->items = {1, -1};
    auto vu = std::make_shared<AmfVectorUint>();
    vu->fixed = true;
    vu->items = {0xFFFFFFFFu};
    auto vd = std::make_shared<AmfVectorDouble>();
    vd->items = {1.0};
    auto vo = std::make_shared<AmfVectorObject>();
    vo->typeName = "*";
    vo->items = {AmfValue()};
    auto dict = std::make_shared<AmfDictionary>();
    dict->entries.emplace_back(int32_t(1), std::string("a"));
    auto ext = obj(kAmfArrayCollection, {}, {}, false);
    ext->externalizable = true;
    ext->external = makeAmfArray({int32_t(7)});

    // Integers sit on both sides of each length step: seven bits per byte with the high bit
    // meaning more follows, and all eight bits in a fourth byte. So 128 is 81 00. Lengths are
    // shifted left with the low bit set for inline data: "hello" is (5 << 1) | 1 = 0B. An object
    // header packs flags below the sealed count: 13 is one sealed member, 0B is dynamic with none,
    // 07 is externalizable.
    std::vector<Case> cases = {
        {"undefined", AmfUndefined{}, "00"},
        {"null", AmfNull{}, "01"},
        {"false", false, "02"},
        {"true", true, "03"},
        {"int 0", int32_t(0), "04 00"},
        {"int 127", int32_t(127), "04 7F"},
        {"int 128", int32_t(128), "04 81 00"},
        {"int 16383", int32_t(16383), "04 FF 7F"},
        {"int 16384", int32_t(16384), "04 81 80 00"},
        {"int 2097151", int32_t(2097151), "04 FF FF 7F"},
        {"int 2097152", int32_t(2097152), "04 80 C0 80 00"},
        {"int max 29 bit", int32_t(268435455), "04 BF FF FF FF"},
        {"int -1", int32_t(-1), "04 FF FF FF FF"},
        {"int min 29 bit", int32_t(-268435456), "04 C0 80 80 00"},
        {"double 1.5", 1.5, "05 3F F8 00 00 00 00 00 00"},
        {"string", std::string("hello"), "06 0B 68 65 6C 6C 6F"},
        {"empty string", std::string(""), "06 01"},
        {"xml document", AmfXmlDocument{"<a/>"}, "07 09 3C 61 2F 3E"},
        {"date", AmfDate{0}, "08 01 00 00 00 00 00 00 00 00"},
        {"dense array", makeAmfArray({int32_t(1), int32_t(2)}), "09 05 01 04 01 04 02"},
        {"associative array", assoc, "09 01 03 61 04 01 01"},
        {"anonymous object", obj("", {}, {{"a", int32_t(1)}}, true), "0A 0B 01 03 61 04 01 01"},
        {"typed sealed object", obj("A", {{"x", int32_t(1)}}, {}, false), "0A 13 03 41 03 78 04 01"},
        {"externalizable collection", ext,
         "0A 07 43 66 6C 65 78 2E 6D 65 73 73 61 67 69 6E 67 2E 69 6F 2E 41 72 72 61 79 43 6F 6C 6C 65 63 74 "
         "69 6F 6E"
         " 09 03 01 04 07"},
        {"xml", AmfXml{"<a/>"}, "0B 09 3C 61 2F 3E"},
        {"byte array", bytes, "0C 07 01 02 03"},
        {"vector int", vi, "0D 05 00 00 00 00 01 FF FF FF FF"},
        {"vector uint fixed", vu, "0E 03 01 FF FF FF FF"},
        {"vector double", vd, "0F 03 00 3F F0 00 00 00 00 00 00"},
        {"vector object", vo, "10 03 00 03 2A 01"},
        {"dictionary", dict, "11 03 00 04 01 06 03 61"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(encodeAmf3(c.value)), c.bytes);
        // The text is only filled for the failure message; ASSERT_TRUE must come before *back, as
        // dereferencing an empty optional is undefined.
        std::string err;
        auto back = decodeAmf3(unhex(c.bytes), &err);
        ASSERT_TRUE(back.has_value()) << err;
        EXPECT_EQ(*back, c.value) << back->debugText();
    }
}

// The signed range is -268435456 to 268435455, so these inputs are one past each end. 268435456 is
// 2^28, whose double exponent is 28 + 1023 = 0x41B, hence 41 B0. The integer type is lost on the
// way: the maximum int32_t comes back as a Double with the same numeric value.
TEST(Amf3Codec, IntegersOutsideTwentyNineBitsBecomeDoubles) {
    EXPECT_EQ(hex(encodeAmf3(int32_t(268435456))), "05 41 B0 00 00 00 00 00 00");
    EXPECT_EQ(hex(encodeAmf3(int32_t(-268435457))), "05 C1 B0 00 00 01 00 00 00");
    auto back = decodeAmf3(encodeAmf3(std::numeric_limits<int32_t>::max()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type(), AmfValue::Type::Double);
    EXPECT_EQ(back->asDouble(), 2147483647.0);
}

TEST(Amf3Codec, SpecialDoublesRoundTrip) {
    // The NaN case passes only because AmfValue equality accepts two NaNs as equal, which plain
    // double comparison would not. 5e-324 is the smallest positive double, so a single bit in the
    // last byte has to survive.
    for (double d : {std::nan(""), std::numeric_limits<double>::infinity(), -0.0, 5e-324}) {
        auto back = decodeAmf3(encodeAmf3(d));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, AmfValue(d));
    }
}

TEST(Amf3Codec, RepeatedStringsAndObjectsAreWrittenAsReferences) {
    auto o = obj("", {}, {}, true);
    // [ "ab", "ab", o, o ]: the array is object 0, o is object 1
    auto arr = makeAmfArray({std::string("ab"), std::string("ab"), o, o});
    // 06 00 is string reference 0: the empty name 01 that closes the array's associative part
    // comes before "ab" but takes no place in the string table. 0A 02 is object 1, its index
    // shifted left with the low bit clear.
    EXPECT_EQ(hex(encodeAmf3(arr)), "09 09 01 06 05 61 62 06 00 0A 0B 01 01 0A 02");
    auto back = decodeAmf3(encodeAmf3(arr));
    ASSERT_TRUE(back);
    const auto& dense = back->asArray()->dense;
    ASSERT_EQ(dense.size(), 4u);
    EXPECT_EQ(dense[1].asString(), "ab");
    // a reference comes back as the same node
    EXPECT_EQ(dense[2].node(), dense[3].node());
}

TEST(Amf3Codec, TraitsAreSharedByReferenceAndDatesCountAsObjects) {
    auto a = obj("P", {{"x", int32_t(1)}}, {}, false);
    auto b = obj("P", {{"x", int32_t(2)}}, {}, false);
    // The date sits in front of the objects on purpose. If it took no slot in the object table,
    // the last element would be written as 0A 02 instead of 0A 04.
    auto arr = makeAmfArray({AmfDate{1}, a, b, a});
    // array #0, date #1, a #2 with inline traits, b #3 by traits reference 0, then a by object ref 2
    EXPECT_EQ(hex(encodeAmf3(arr)),
              "09 09 01 08 01 3F F0 00 00 00 00 00 00 0A 13 03 50 03 78 04 01 0A 01 04 02 0A 04");
    auto back = decodeAmf3(encodeAmf3(arr));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, AmfValue(arr));
    EXPECT_EQ(back->asArray()->dense[1].node(), back->asArray()->dense[3].node());
}

// Values written one after another share the tables; a value gone before the next is written
// must not make the next one (perhaps at the same address) a reference to it.
TEST(Amf3Codec, EncoderKeepsEveryValueItMayReferToUntilReset) {
    Amf3Encoder enc;
    // Each array is a temporary whose last outside owner is gone once the call returns, so its
    // address may be reused by the next one. A mistaken match would be written as a reference, and
    // the read below would return an earlier number.
    for (int i = 0; i < 50; ++i) enc.writeValue(makeAmfArray({int32_t(i)}));
    Bytes b = enc.take();
    Amf3Decoder dec(b.data(), b.size());
    for (int i = 0; i < 50; ++i) {
        AmfValue v;
        ASSERT_TRUE(dec.readValue(v)) << dec.error();
        ASSERT_EQ(v.type(), AmfValue::Type::Array) << i;
        EXPECT_EQ(v.asArray()->dense.at(0), AmfValue(int32_t(i)));
    }
    EXPECT_TRUE(dec.atEnd());
}

TEST(Amf3Codec, DecoderSharesTablesAcrossValuesUntilReset) {
    // The string "ab" followed by string reference 0, which has a meaning only while the first
    // value's table is kept.
    Bytes b = unhex("06 05 61 62 06 00");
    Amf3Decoder dec(b.data(), b.size());
    AmfValue v1, v2;
    ASSERT_TRUE(dec.readValue(v1));
    ASSERT_TRUE(dec.readValue(v2));
    EXPECT_EQ(v2.asString(), "ab");
    Amf3Decoder dec2(b.data(), b.size());
    ASSERT_TRUE(dec2.readValue(v1));
    // Clears the tables but does not rewind the input: starting again at byte 0 would read "ab"
    // and succeed, whereas the reference now points at nothing.
    dec2.reset();
    EXPECT_FALSE(dec2.readValue(v2));
}

TEST(Amf3Codec, MalformedInputsAreRejectedCleanly) {
    // 200 arrays of one element, each inside the last, around a null. Each level costs three
    // bytes, so a short input could otherwise drive very deep recursion.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "09 03 01 ";
    deep += "01";
    struct Bad {
        const char* name;
        std::string bytes;
        const char* expect;
    };
    // The expect text is a substring of the error, so each case must fail for its own reason and
    // not merely fail. BF FF FF FF claims 134217727 elements with almost no bytes behind it, and
    // the vector double case claims two items but holds eight bytes. The two cyclic cases refer to
    // a container that is still being read, which already has its table slot by then.
    std::vector<Bad> cases = {
        {"empty input", "", "truncated"},
        {"unknown marker", "12", "unknown marker"},
        {"truncated integer", "04 81", "truncated"},
        {"truncated double", "05 3F F0 00", "truncated double"},
        {"string longer than input", "06 7F 61", "truncated string"},
        {"unknown string reference", "06 02", "unknown string reference"},
        {"unknown object reference", "09 02", "unknown object reference"},
        {"unknown traits reference", "0A 05", "unknown traits reference"},
        {"array referencing itself", "09 03 01 09 00", "cyclic"},
        {"object member referencing its object", "0A 0B 01 03 61 0A 00 01", "cyclic"},
        {"dense count beyond input", "09 BF FF FF FF 01", "truncated dense array"},
        {"sealed count beyond input", "0A BF FF FF F3", "truncated sealed member names"},
        {"vector count beyond input", "0D BF FF FF FF 00", "truncated vector"},
        {"vector double count beyond input", "0F 05 00 00 00 00 00 00 00 00 00", "truncated vector"},
        {"dictionary count beyond input", "11 BF FF FF FF 00", "truncated dictionary"},
        {"byte array beyond input", "0C 09 01", "truncated byte array"},
        {"xml beyond input", "0B 09 3C", "truncated xml"},
        {"unknown externalizable", "0A 07 03 41 01", "unsupported externalizable"},
        {"nesting too deep", deep, "nesting deeper"},
        {"unterminated dynamic members", "0A 0B 01 03 61 04 01", "truncated"},
        {"trailing bytes", "01 01", "trailing bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        auto v = decodeAmf3(unhex(c.bytes), &err);
        EXPECT_FALSE(v.has_value());
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}

TEST(Amf3Codec, StringReferencesCannotAmplifyPastTheTextLimit) {
    // one 100-byte string then 1000 references to it
    Bytes b = {0x09};
    // The count must fit the two-byte integer form built here: (1001 << 1) | 1 = 2003 becomes 8F
    // 53.
    uint32_t n = 1001;
    b.push_back(uint8_t(0x80 | ((n << 1 | 1) >> 7)));
    b.push_back(uint8_t((n << 1 | 1) & 0x7F));
    b.push_back(0x01);
    b.push_back(0x06);
    b.push_back(0x81);
    b.push_back(0x49);  // (100 << 1) | 1 = 201
    b.insert(b.end(), 100, 'x');
    for (int i = 0; i < 1000; ++i) {
        b.push_back(0x06);
        b.push_back(0x00);
    }
    AmfDecodeLimits limits;
    // The limit applies to the text after references are expanded, 1001 * 100 = 100100 bytes, not
    // to the roughly 2100 bytes on the wire. The same input is decoded again under 200000 to show
    // that the limit alone refused it.
    limits.maxTextBytes = 10000;
    std::string err;
    EXPECT_FALSE(decodeAmf3(b, &err, limits).has_value());
    EXPECT_NE(err.find("text exceeds limit"), std::string::npos) << err;
    limits.maxTextBytes = 200000;
    EXPECT_TRUE(decodeAmf3(b, &err, limits).has_value()) << err;
}

// A trait defined once with a long member name and then used by reference copies that name
// into every object, so the names count against the text limit as well.
TEST(Amf3Codec, TraitReferencesCannotAmplifyPastTheTextLimit) {
    const size_t n = 2000;
    Bytes b = {0x09};
    b.push_back(uint8_t(0x80 | ((n << 1 | 1) >> 7)));
    b.push_back(uint8_t((n << 1 | 1) & 0x7F));
    b.push_back(0x01);
    // first object: sealed trait with one 100-byte member name
    for (uint8_t x : {0x0A, 0x13, 0x01, 0x81, 0x49}) b.push_back(x);
    b.insert(b.end(), 100, 'm');
    // The null value of the first object's sealed member. The later objects give only the traits
    // reference and their own null, three bytes each, yet each one receives the 100-byte name.
    b.push_back(0x01);
    for (size_t i = 1; i < n; ++i) {
        for (uint8_t x : {0x0A, 0x01, 0x01}) b.push_back(x);  // traits reference 0
    }
    AmfDecodeLimits limits;
    // The names add up to 2000 * 100 = 200000 bytes, which lies between the two limits tried.
    limits.maxTextBytes = 50000;
    std::string err;
    EXPECT_FALSE(decodeAmf3(b, &err, limits).has_value());
    EXPECT_NE(err.find("text exceeds limit"), std::string::npos) << err;
    limits.maxTextBytes = 400000;
    auto v = decodeAmf3(b, &err, limits);
    ASSERT_TRUE(v.has_value()) << err;
    EXPECT_EQ(v->asArray()->dense.back().asObject()->sealed.at(0).first, std::string(100, 'm'));
}

// Each array holds the previous one twice by reference: 40 levels are a few hundred bytes
// whose walk would meet 2^40 nodes.
TEST(Amf3Codec, NestedReferencesCannotBuildAValueTooLargeToWalk) {
    // Counts and references are written as single bytes, so levels must stay at 62 or below: (63
    // << 1) | 1 is 127, the largest one-byte integer. The 09 03 01 04 07 at the end of the first
    // bytes is the innermost array [7].
    auto chain = [](int levels) {
        // one outer array (object 0) holding [7] (object 1) and then level i (object i + 1):
        // [level i-1, level i-1], both by reference
        Bytes b = {0x09, uint8_t(((levels + 1) << 1) | 1), 0x01, 0x09, 0x03, 0x01, 0x04, 0x07};
        for (int i = 1; i <= levels; ++i) {
            for (uint8_t x : {0x09, 0x05, 0x01, 0x09, i << 1, 0x09, i << 1}) b.push_back(uint8_t(x));
        }
        return b;
    };
    AmfDecodeLimits limits;
    // A walk through level i meets 3 * 2^i - 1 nodes, counting shared ones each time they are
    // reached. That makes 3071 for level 10, and far more than this limit for level 40.
    limits.maxNodes = 100000;
    std::string err;
    EXPECT_FALSE(decodeAmf3(chain(40), &err, limits).has_value());
    EXPECT_NE(err.find("nodes"), std::string::npos) << err;
    // ten levels meet a few thousand nodes: fine, and the sharing is kept
    auto v = decodeAmf3(chain(10), &err, limits);
    ASSERT_TRUE(v.has_value()) << err;
    const auto& top = v->asArray()->dense;
    ASSERT_EQ(top.size(), 11u);
    EXPECT_EQ(top[10].asArray()->dense[0].node(), top[9].node());
}

// Text on the wire is UTF-8: a malformed sequence anywhere text is read stops the decode, and the
// error names the offset of the sequence's first byte.
TEST(Amf3Codec, TextThatIsNotUtf8IsRefusedWithItsOffset) {
    struct Bad {
        const char* name;
        const char* bytes;
        size_t offset;
    };
    // Offsets count from the start of the input, marker and length included. In 06 07 E2 82 41 the
    // letter at byte 4 reveals the break, but the error names byte 2, where the sequence began.
    const std::vector<Bad> cases = {
        {"overlong slash", "06 07 61 C0 AF", 3},
        {"lone continuation byte", "06 03 80", 2},
        {"surrogate half", "06 07 ED A0 80", 2},
        {"past U+10FFFF", "06 09 F4 90 80 80", 2},
        {"sequence cut by the end", "06 05 61 E2", 3},
        {"sequence cut by a letter", "06 07 E2 82 41", 2},
        {"five-byte lead", "06 03 F8", 2},
        {"xml", "0B 05 3C FF", 3},
        {"xml document", "07 03 FE", 2},
        {"dynamic member name", "0A 0B 01 03 FF 01 01", 4},
        {"sealed member name", "0A 13 01 03 C1 04 01", 4},
        {"class name", "0A 03 05 41 80", 4},
        {"associative key", "09 01 03 FF 01 01", 3},
        {"object vector type", "10 01 00 03 FF", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes b = unhex(c.bytes);
        Amf3Decoder dec(b.data(), b.size());
        AmfValue v;
        EXPECT_FALSE(dec.readValue(v));
        EXPECT_NE(dec.error().find("invalid UTF-8"), std::string::npos) << dec.error();
        EXPECT_EQ(dec.errorOffset(), c.offset);
        const std::string tail = " at byte " + std::to_string(c.offset);
        // Taking the smaller size keeps the unsigned subtraction from wrapping when the error is
        // shorter than the tail, so such a case fails the comparison instead of making substr
        // throw.
        EXPECT_EQ(dec.error().substr(dec.error().size() - std::min(tail.size(), dec.error().size())), tail);
    }
    // These sit right next to the refused ranges: F4 8F BF BF is U+10FFFF, the last code point,
    // and ED 9F BF and EE 80 80 are U+D7FF and U+E000, the neighbours of the surrogates.
    const std::vector<std::pair<const char*, std::string>> good = {
        {"06 05 C3 A9", "\xC3\xA9"},
        {"06 07 E2 82 AC", "\xE2\x82\xAC"},
        {"06 09 F0 9D 84 9E", "\xF0\x9D\x84\x9E"},
        {"06 09 F4 8F BF BF", "\xF4\x8F\xBF\xBF"},
        {"06 07 ED 9F BF", "\xED\x9F\xBF"},
        {"06 07 EE 80 80", "\xEE\x80\x80"},
    };
    for (const auto& [bytes, text] : good) {
        SCOPED_TRACE(bytes);
        std::string err;
        auto v = decodeAmf3(unhex(bytes), &err);
        ASSERT_TRUE(v.has_value()) << err;
        EXPECT_EQ(v->asString(), text);
    }
}

// A class name from the input reaches the error text (and so the log) only as printable text
// of a sane length.
TEST(Amf3Codec, ClassNamesInErrorsAreMadePrintable) {
    // The literal is split after \x85 because a hex escape takes as many hex digits as follow it,
    // and the A would be read as part of it.
    const std::string name =
        "\x1b[2J\xC2\x85"
        "A\nB\x7F" +
        std::string(300, 'C');
    Bytes b = {0x0A};
    const uint32_t h = uint32_t(name.size() << 1) | 1;
    // Header of an inline externalizable object without sealed members. The class name follows at
    // once, its length in two bytes: 310 bytes give (310 << 1) | 1 = 621, or 84 6D.
    b.push_back(0x07);
    b.push_back(uint8_t(0x80 | (h >> 7)));
    b.push_back(uint8_t(h & 0x7F));
    b.insert(b.end(), name.begin(), name.end());
    std::string err;
    EXPECT_FALSE(decodeAmf3(b, &err).has_value());
    // C2 85 is one control character in two bytes and becomes a single question mark, as do the
    // escape, the newline and 7F.
    EXPECT_EQ(err.rfind("unsupported externalizable class ?[2J?A?B?CCC", 0), 0u) << err;
    for (char c : err) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << err;
    EXPECT_NE(err.find("..."), std::string::npos);
    EXPECT_LT(err.size(), 120u);

    struct Case {
        std::string in;
        // Counted in bytes of kept text, with the dots added on top: two three-byte characters
        // under a limit of 4 keep one character and then "...".
        size_t max;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"vo.Player", 64, "vo.Player"},
        {"tab\there", 64, "tab?here"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC..."},  // never half a character
        {"bad\xFFtail", 64, "bad?tail"},
        {"cut\xE2\x82", 64, "cut??"},
    };
    for (const auto& c : cases) EXPECT_EQ(printableName(c.in, c.max), c.out) << c.in;
}
