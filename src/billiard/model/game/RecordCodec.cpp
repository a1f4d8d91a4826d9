/*
 * Turns bytes, words, doubles and lists into the text of the record strings and back. Multi-byte
 * values are written most significant byte first and read in the same order, so a double comes
 * back bit for bit. The text parsers that can fail return an empty optional, and one bad part
 * fails the whole input. The readers that take a raw pointer leave the length to the caller.
 */
#include "billiard/model/game/RecordCodec.h"

#include <bit>
#include <charconv>
#include <limits>

#include "common/utils/FieldText.h"

namespace billiard {

namespace {
constexpr char kDigits[] = "0123456789abcdef";

// Accepts both cases, although appendByte writes lower case only; -1 marks any other character,
// which the callers test for.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::vector<std::string> RecordCodec::split(std::string_view text, char sep) {
    return common::splitFields(text, sep);
}

std::vector<std::string> RecordCodec::splitList(std::string_view text) {
    // Caught before split, which would turn the empty text into a list with one empty entry.
    if (text.empty()) return {};
    return split(text, ',');
}

std::string RecordCodec::join(const std::vector<std::string>& items, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

std::string RecordCodec::joinInts(const std::vector<int>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(items[i]);
    }
    return out;
}

std::optional<int> RecordCodec::parseInt(std::string_view text) {
    return common::wholeNumber<int>(text);
}

int RecordCodec::parseIntOr0(std::string_view text) {
    return parseInt(text).value_or(0);
}

std::optional<std::vector<int>> RecordCodec::parseIntList(std::string_view text) {
    std::vector<int> out;
    for (const auto& item : splitList(text)) {
        auto v = parseInt(item);
        // One bad entry discards the numbers already read, so a caller never gets a shortened
        // list.
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// The high half comes first: 167 is 10 * 16 + 7 and gives "a7".
void RecordCodec::appendByte(std::string& out, std::uint8_t v) {
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
}

void RecordCodec::appendWord(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) appendByte(out, static_cast<std::uint8_t>(v >> shift));
}

void RecordCodec::appendDouble(std::string& out, double v) {
    // Works on the bit pattern, not on a decimal form, so nothing is rounded: 1.0 gives
    // "3ff0000000000000".
    auto bits = std::bit_cast<std::uint64_t>(v);
    for (int shift = 56; shift >= 0; shift -= 8) appendByte(out, static_cast<std::uint8_t>(bits >> shift));
}

std::string RecordCodec::doubleHex(double v) {
    std::string s;
    appendDouble(s, v);
    return s;
}

std::string RecordCodec::bytesHex(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    s.reserve(bytes.size() * 2);
    for (auto b : bytes) appendByte(s, b);
    return s;
}

bool RecordCodec::isHexText(std::string_view text) {
    for (char c : text)
        if (hexValue(c) < 0) return false;
    return true;
}

std::optional<std::vector<std::uint8_t>> RecordCodec::bytesFromHex(std::string_view text) {
    // Also keeps text[i + 1] in range in the loop below.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = hexValue(text[i]);
        int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

std::optional<std::vector<double>> RecordCodec::doublesFromHex(std::string_view text) {
    // One double is 8 bytes or 16 digits. Whole groups mean the loop never reads past the bytes;
    // the empty text gives an empty list. NaN and infinity pass, so callers have to check for
    // them.
    if (text.size() % 16 != 0) return std::nullopt;
    auto bytes = bytesFromHex(text);
    if (!bytes) return std::nullopt;
    std::vector<double> out;
    for (size_t i = 0; i < bytes->size(); i += 8) out.push_back(readDouble(bytes->data() + i));
    return out;
}

// The caller must supply at least eight bytes; the first one ends up in the top bits.
double RecordCodec::readDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
}

std::uint32_t RecordCodec::readWord(const std::uint8_t* p) {
    // The casts come before the shifts because a plain byte would be promoted to signed int, where
    // a shift by 24 can reach the sign bit.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Same byte order as appendDouble, but raw bytes instead of digits; readDouble reverses it.
void RecordCodec::putDouble(std::vector<std::uint8_t>& out, double v) {
    auto bits = std::bit_cast<std::uint64_t>(v);
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void RecordCodec::putWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace billiard
