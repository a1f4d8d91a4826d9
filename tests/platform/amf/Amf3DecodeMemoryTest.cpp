// Peak memory of decoding hostile inputs. This program counts every allocation through the global
// operator new, so a decode that reserves or copies far more than its input shows as a number.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/amf/Amf3Codec.h"

namespace {

// A decode that runs away is stopped here rather than left to exhaust the machine.
constexpr long long kRefuseAbove = 512ll << 20;

std::atomic<bool> gCounting{false};
std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};

void noteAlloc(void* p) {
    if (!p || !gCounting.load(std::memory_order_relaxed)) return;
    long long now = gLive.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                    static_cast<long long>(malloc_usable_size(p));
    long long peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

void noteFree(void* p) {
    if (!p || !gCounting.load(std::memory_order_relaxed)) return;
    gLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}

void* allocate(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed) && gLive.load() + static_cast<long long>(n) > kRefuseAbove)
        throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    noteAlloc(p);
    return p;
}

void release(void* p) {
    noteFree(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    noteAlloc(p);
    return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

using namespace platform;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kInputBytes = 4u << 20;
constexpr long long kPeakLimit = 64ll << 20;

void u29(Bytes& b, uint32_t v) {
    if (v < 0x80) {
        b.push_back(uint8_t(v));
    } else if (v < 0x4000) {
        b.push_back(uint8_t((v >> 7) | 0x80));
        b.push_back(uint8_t(v & 0x7F));
    } else if (v < 0x200000) {
        b.push_back(uint8_t((v >> 14) | 0x80));
        b.push_back(uint8_t(((v >> 7) & 0x7F) | 0x80));
        b.push_back(uint8_t(v & 0x7F));
    } else {
        b.push_back(uint8_t((v >> 22) | 0x80));
        b.push_back(uint8_t(((v >> 15) & 0x7F) | 0x80));
        b.push_back(uint8_t(((v >> 8) & 0x7F) | 0x80));
        b.push_back(uint8_t(v & 0xFF));
    }
}

// Pads with nulls (one byte, one value each) up to the input size, so every count the shape
// gives is covered by bytes that follow it.
Bytes padded(Bytes b) {
    if (b.size() < kInputBytes) b.resize(kInputBytes, 0x01);
    return b;
}

// A sealed trait of `names` empty member names, then `levels` objects of that trait by traits
// reference, each the first member of the one before.
Bytes sharedTraits(uint32_t names, int levels) {
    Bytes b = {0x0A};
    u29(b, (names << 4) | 0x03);
    b.push_back(0x01);  // anonymous
    b.insert(b.end(), names, 0x01);
    for (int i = 0; i < levels; ++i) {
        b.push_back(0x0A);
        b.push_back(0x01);  // traits reference 0
    }
    return padded(b);
}

// `levels` dense arrays of `count` items, each the first item of the one before.
Bytes nestedDense(uint32_t count, int levels) {
    Bytes b;
    for (int i = 0; i < levels; ++i) {
        b.push_back(0x09);
        u29(b, (count << 1) | 1);
        b.push_back(0x01);
    }
    return padded(b);
}

// `levels` dictionaries of `count` entries, each the first key of the one before.
Bytes nestedDictionaries(uint32_t count, int levels) {
    Bytes b;
    for (int i = 0; i < levels; ++i) {
        b.push_back(0x11);
        u29(b, (count << 1) | 1);
        b.push_back(0x00);
    }
    return padded(b);
}

// One array of `first`, then `item` repeated: as many as fit, or `count` of them (a count the
// dense budget lets through, so that the items themselves are what costs).
Bytes flatArray(const Bytes& item, const Bytes& first = {}, uint32_t count = 0) {
    const uint32_t n = count ? count : uint32_t((kInputBytes - 16 - first.size()) / item.size());
    Bytes b = {0x09};
    u29(b, ((n + (first.empty() ? 0 : 1)) << 1) | 1);
    b.push_back(0x01);
    b.insert(b.end(), first.begin(), first.end());
    for (uint32_t i = 0; i < n && b.size() + item.size() <= kInputBytes; ++i)
        b.insert(b.end(), item.begin(), item.end());
    return b;
}

// One 64 KiB string, then 200,000 references to it.
Bytes stringReferences() {
    const uint32_t len = 64u << 10;
    Bytes first = {0x06};
    u29(first, (len << 1) | 1);
    first.insert(first.end(), len, 'x');
    return flatArray({0x06, 0x00}, first, 200000);
}

// Objects whose many dynamic members are one-byte references to one name.
Bytes dynamicMembers() {
    Bytes b = {0x0A, 0x0B, 0x01, 0x03, 0x61, 0x01};  // dynamic anonymous object, member "a"
    while (b.size() + 3 < kInputBytes) {
        b.push_back(0x00);  // the name again, by reference
        b.push_back(0x01);
    }
    b.push_back(0x01);  // end of members
    return b;
}

struct Shape {
    const char* name;
    Bytes bytes;
};

}  // namespace

TEST(Amf3DecodeMemory, AnyFourMebibyteInputStaysUnderSixtyFourMegabytes) {
    const std::vector<Shape> shapes = {
        {"a million shared names, 62 objects deep", sharedTraits(1000000, 62)},
        {"50,000 shared names, 62 objects deep", sharedTraits(50000, 62)},
        {"1,000 shared names, 62 objects deep", sharedTraits(1000, 62)},
        {"dense arrays of a million, 62 deep", nestedDense(1000000, 62)},
        {"dense arrays of 100,000, 62 deep", nestedDense(100000, 62)},
        {"dictionaries of a million, 62 deep", nestedDictionaries(1000000, 62)},
        {"four million nulls", flatArray({0x01})},
        {"as many empty arrays as fit", flatArray({0x09, 0x01, 0x01})},
        {"200,000 empty arrays", flatArray({0x09, 0x01, 0x01}, {}, 200000)},
        {"200,000 empty dynamic objects", flatArray({0x0A, 0x0B, 0x01, 0x01}, {}, 200000)},
        {"200,000 empty typed objects", flatArray({0x0A, 0x01}, {0x0A, 0x03, 0x03, 0x41}, 200000)},
        {"200,000 one-character strings", flatArray({0x06, 0x03, 0x61}, {}, 200000)},
        {"200,000 empty byte arrays", flatArray({0x0C, 0x01}, {}, 200000)},
        {"200,000 empty int vectors", flatArray({0x0D, 0x01, 0x00}, {}, 200000)},
        {"200,000 dates", flatArray({0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 200000)},
        {"200,000 references to one array", flatArray({0x09, 0x02}, {0x09, 0x03, 0x01, 0x04, 0x07}, 200000)},
        {"one string referred to everywhere", stringReferences()},
        {"dynamic members by name reference", dynamicMembers()},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        ASSERT_LE(s.bytes.size(), kInputBytes);
        std::string err;
        gPeak = 0;
        gLive = 0;
        gCounting = true;
        try {
            auto v = decodeAmf3(s.bytes, &err);
            EXPECT_TRUE(v.has_value() || !err.empty());
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "live allocations passed " << (kRefuseAbove >> 20) << " MiB";
        }
        gCounting = false;
        EXPECT_LT(gPeak.load(), kPeakLimit) << "peak " << (gPeak.load() >> 20) << " MiB; " << err;
    }
}

// The bound is no reason to refuse the large values real records are made of.
TEST(Amf3DecodeMemory, LargeRealisticValuesStillDecode) {
    // 2,000 typed records of five fields sharing one trait, and a 3 MiB byte array
    auto list = makeAmfArray();
    for (int i = 0; i < 2000; ++i) {
        auto o = makeAmfObject("vo.Player");
        o->sealed = {{"id", int32_t(i)},
                     {"name", "player " + std::to_string(i)},
                     {"coins", 1.5 * i},
                     {"friend", i % 2 == 0},
                     {"tags", makeAmfArray({int32_t(1), int32_t(2)})}};
        list->dense.push_back(o);
    }
    auto blob = std::make_shared<AmfByteArray>();
    blob->bytes.assign(3u << 20, 0x5A);
    list->dense.push_back(blob);
    const AmfValue value(list);
    const Bytes bytes = encodeAmf3(value);
    std::string err;
    auto back = decodeAmf3(bytes, &err);
    ASSERT_TRUE(back.has_value()) << err;
    EXPECT_EQ(*back, value);
}

// Each budget stops the decode with its own reason before the allocation it guards.
TEST(Amf3DecodeMemory, BudgetsNameTheLimitThatStopped) {
    struct Case {
        const char* name;
        Bytes bytes;
        AmfDecodeLimits limits;
        const char* expect;
    };
    AmfDecodeLimits small;
    small.maxBytes = 1u << 20;
    AmfDecodeLimits fewNodes;
    fewNodes.maxNodes = 1000;
    const std::vector<Case> cases = {
        {"members charged before they are read", sharedTraits(100000, 1), small, "bytes decoded"},
        {"dense items charged before they are read", nestedDense(100000, 1), small, "bytes decoded"},
        {"dense items count as nodes", nestedDense(2000, 1), fewNodes, "nodes"},
        {"dictionary entries count as nodes twice", nestedDictionaries(600, 1), fewNodes, "nodes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        EXPECT_FALSE(decodeAmf3(c.bytes, &err, c.limits).has_value());
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}
