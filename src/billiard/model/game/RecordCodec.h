#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace billiard {

// The low-level parts of the record strings: hexadecimal forms of big-endian doubles and words,
// and strict field splitting and number parsing. Strings come from other players and servers,
// so every reader here reports failure instead of guessing.
class RecordCodec {
  public:
    // Cuts at every separator; "" gives one empty field.
    static std::vector<std::string> split(std::string_view text, char sep);
    // A list field: "" is the empty list, otherwise every comma-separated entry.
    static std::vector<std::string> splitList(std::string_view text);
    static std::string join(const std::vector<std::string>& items, const std::string& sep);
    static std::string joinInts(const std::vector<int>& items);

    // A whole decimal number, optional leading "-", nothing else; fails outside int32.
    static std::optional<int> parseInt(std::string_view text);
    // Lenient form used where the record allows it: not a number reads 0.
    static int parseIntOr0(std::string_view text);
    static std::optional<std::vector<int>> parseIntList(std::string_view text);

    // 16 lower-case digits of the big-endian IEEE 754 bits.
    static void appendDouble(std::string& out, double v);
    static std::string doubleHex(double v);
    static void appendWord(std::string& out, std::uint32_t v);
    static void appendByte(std::string& out, std::uint8_t v);
    static std::string bytesHex(const std::vector<std::uint8_t>& bytes);

    static bool isHexText(std::string_view text);
    // Byte-wise reader: every pair of digits one byte. Fails on odd length or a non-digit.
    static std::optional<std::vector<std::uint8_t>> bytesFromHex(std::string_view text);
    // Doubles from a run of 16-digit groups; fails unless the text is exactly whole groups.
    static std::optional<std::vector<double>> doublesFromHex(std::string_view text);

    static double readDouble(const std::uint8_t* p);
    static std::uint32_t readWord(const std::uint8_t* p);
    static void putDouble(std::vector<std::uint8_t>& out, double v);
    static void putWord(std::vector<std::uint8_t>& out, std::uint32_t v);
};

}  // namespace billiard
