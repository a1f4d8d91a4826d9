#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/math/NumberText.h"

namespace common {

// Text forms of numbers, bytes and times that the game shows, stores and sends.
class StringUtils {
  public:
    // Detail levels of formatTime.
    static constexpr uint32_t HOURS = 2;
    static constexpr uint32_t MINUTES = 1;
    static constexpr uint32_t SECONDS = 0;

    // Left-pads with addChar up to totalLength; never cuts.
    static std::string addPrefix(const std::string& str, uint32_t totalLength,
                                 const std::string& addChar = "0");

    // Every byte as two lower-case hex digits.
    static std::string genByteStrFromByteArray(const std::vector<uint8_t>& bytes);
    // Whole big-endian 32-bit words as eight hex digits each; 1-3 trailing bytes are ignored.
    static std::string genIntStrFromByteArray(const std::vector<uint8_t>& bytes);
    // Pieces of eight hex digits, each one big-endian word; a piece reads up to its first
    // non-hex character, and one that starts with none gives 0.
    static std::vector<uint8_t> genByteArrayFromIntStr(const std::string& str);
    // The same with pieces of two digits, one byte each.
    static std::vector<uint8_t> genByteArrayFromByteStr(const std::string& str);

    // h:mm:ss at level 2, m:ss at 1 (t mod 3600), s at 0 (t mod 60); fractions dropped.
    static std::string formatTime(double time, uint32_t detailLevel = 2);
    // val * 100 rounded to `round` decimals (halves up), then "%".
    static std::string formatPercent(double val, int32_t round = 0);

    // The first match (or every match when global) replaced by targetStr, taken literally:
    // a value such as a price "US$4" must not be read as a group reference.
    static std::string replaceTxt(const std::string& sourceTxt, const std::regex& regObj,
                                  const std::string& targetStr, bool global = false);
    // Placeholder forms: the mark as plain text ("{val}", "{br}").
    static std::string replaceFirst(const std::string& sourceTxt, std::string_view mark,
                                    const std::string& value);
    static std::string replaceAll(const std::string& sourceTxt, std::string_view mark,
                                  const std::string& value);

    // Split at commas; each piece a decimal number cut to int32, unreadable pieces 0.
    static std::vector<int32_t> stringToIntVector(const std::string& str);
    static bool strEndOfArray(const std::string& str, const std::vector<std::string>& arr);
    // Thousands separated by ",".
    static std::string formatInt(int32_t val);

    // A value joined into a text: numbers in their shortest decimal form, an absent value
    // "null", booleans "true"/"false".
    static std::string toText(const std::string& v) { return v; }
    static std::string toText(std::string_view v) { return std::string(v); }
    static std::string toText(const char* v) { return v ? std::string(v) : std::string("null"); }
    static std::string toText(std::nullptr_t) { return "null"; }
    static std::string toText(bool v) { return v ? "true" : "false"; }
    static std::string toText(char v) { return std::string(1, v); }
    template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    static std::string toText(T v) {
        if constexpr (std::is_integral_v<T>) {
            return std::to_string(v);
        } else {
            return NumberText::format(static_cast<double>(v));
        }
    }
    template <class T>
    static std::string toText(const std::optional<T>& v) {
        return v ? toText(*v) : std::string("null");
    }
};

}  // namespace common
