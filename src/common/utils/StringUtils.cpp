/*
 * Turns bytes, times, percentages and integers into text, reads hex and comma-separated text back,
 * and replaces marks or regex matches. The functions keep no state, so calls need no order. The
 * hex readers share readHexPiece and undo what the hex writers produce. Number text that cannot be
 * read turns into zeros instead of an error.
 */
#include "common/utils/StringUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/math/Math2.h"

namespace common {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads hex digits from the start of a piece, stopping at the first non-digit.
uint32_t readHexPiece(std::string_view piece) {
    uint32_t v = 0;
    for (char c : piece) {
        int d = hexDigit(c);
        if (d < 0) break;
        // Eight digits fill the 32 bits exactly; a ninth would push the first out, so callers pass
        // at most eight. Digits are not padded on the right: "1g" gives 1, not 16.
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    return v;
}

const char* kHex = "0123456789abcdef";

}  // namespace

std::string StringUtils::addPrefix(const std::string& str, uint32_t totalLength, const std::string& addChar) {
    if (str.size() >= totalLength) return str;
    std::string out;
    for (size_t i = str.size(); i < totalLength; ++i) out += addChar;
    return out + str;
}

std::string StringUtils::genByteStrFromByteArray(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string StringUtils::genIntStrFromByteArray(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        for (size_t k = 0; k < 4; ++k) {
            out += kHex[bytes[i + k] >> 4];
            out += kHex[bytes[i + k] & 15];
        }
    }
    return out;
}

std::vector<uint8_t> StringUtils::genByteArrayFromIntStr(const std::string& str) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < str.size(); i += 8) {
        // substr stops at the end of the text, so a short last piece counts as low digits: "ff"
        // gives the bytes 0, 0, 0, 255.
        uint32_t w = readHexPiece(std::string_view(str).substr(i, 8));
        out.push_back(static_cast<uint8_t>(w >> 24));
        out.push_back(static_cast<uint8_t>(w >> 16));
        out.push_back(static_cast<uint8_t>(w >> 8));
        out.push_back(static_cast<uint8_t>(w));
    }
    return out;
}

std::vector<uint8_t> StringUtils::genByteArrayFromByteStr(const std::string& str) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < str.size(); i += 2)
        out.push_back(static_cast<uint8_t>(readHexPiece(std::string_view(str).substr(i, 2))));
    return out;
}

std::string StringUtils::formatTime(double time, uint32_t detailLevel) {
    const double f = std::floor(time);
    // Beyond any clock a player sees; the bound keeps the cast defined.
    constexpr double kMax = 1e15;
    const int64_t t = std::isfinite(f) ? static_cast<int64_t>(std::clamp(f, -kMax, kMax)) : 0;
    // 3725 gives h 1, m 2, s 5: "1:02:05" at level 2, "2:05" at level 1 and "5" at level 0.
    const int64_t h = t / 3600;
    const int64_t m = (t - 3600 * h) / 60;
    const int64_t s = t - 3600 * h - 60 * m;
    std::string out;
    if (detailLevel == 2) out += std::to_string(h) + ":";
    if (detailLevel >= 1) out += (detailLevel == 2 && m < 10 ? "0" : "") + std::to_string(m) + ":";
    out += (s < 10 && detailLevel >= 1 ? "0" : "") + std::to_string(s);
    return out;
}

std::string StringUtils::formatPercent(double val, int32_t round) {
    // A negative count would become a huge unsigned one in the cast, so it is taken as 0.
    const double p = Math2::round(val * 100, static_cast<uint32_t>(round < 0 ? 0 : round));
    return NumberText::format(p) + "%";
}

std::string StringUtils::replaceTxt(const std::string& sourceTxt, const std::regex& regObj,
                                    const std::string& targetStr, bool global) {
    std::string out;
    auto begin = std::sregex_iterator(sourceTxt.begin(), sourceTxt.end(), regObj);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        out.append(sourceTxt, last, static_cast<size_t>(m.position()) - last);
        out += targetStr;
        last = static_cast<size_t>(m.position() + m.length());
        if (!global) break;
    }
    out.append(sourceTxt, last, std::string::npos);
    return out;
}

std::string StringUtils::replaceFirst(const std::string& sourceTxt, std::string_view mark,
                                      const std::string& value) {
    if (mark.empty()) return sourceTxt;
    size_t at = sourceTxt.find(mark);
    if (at == std::string::npos) return sourceTxt;
    std::string out = sourceTxt;
    out.replace(at, mark.size(), value);
    return out;
}

std::string StringUtils::replaceAll(const std::string& sourceTxt, std::string_view mark,
                                    const std::string& value) {
    // An empty mark would be found at the same place again and again, so the loop would not end.
    if (mark.empty()) return sourceTxt;
    std::string out;
    size_t last = 0;
    // The search goes on in the source behind the mark, so a value that contains the mark is not
    // replaced again.
    for (size_t at = sourceTxt.find(mark); at != std::string::npos; at = sourceTxt.find(mark, last)) {
        out.append(sourceTxt, last, at - last);
        out += value;
        last = at + mark.size();
    }
    out.append(sourceTxt, last, std::string::npos);
    return out;
}

std::vector<int32_t> StringUtils::stringToIntVector(const std::string& str) {
    std::vector<int32_t> out;
    size_t begin = 0;
    while (true) {
        size_t end = str.find(',', begin);
        std::string piece = str.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        size_t b = piece.find_first_not_of(" \t\r\n");
        double v = 0;
        if (b != std::string::npos) {
            size_t e = piece.find_last_not_of(" \t\r\n") + 1;
            const char* first = piece.data() + b;
            const char* lastp = piece.data() + e;
            // from_chars takes a minus sign but no plus.
            if (*first == '+') ++first;
            auto [ptr, ec] = std::from_chars(first, lastp, v);
            // A number followed by other text, as in "12px", has already set v to 12, hence the
            // reset.
            if (ec != std::errc() || ptr != lastp) v = 0;
        }
        // Runs once per piece, blank ones included, so positions are kept: "1, 2.7,,x" gives 1, 2,
        // 0, 0 and an empty text gives a single 0.
        out.push_back(Math2::toInt(v));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return out;
}

bool StringUtils::strEndOfArray(const std::string& str, const std::vector<std::string>& arr) {
    for (const std::string& suffix : arr) {
        // The size test comes first because the subtraction below would wrap for a suffix longer
        // than str; an empty suffix matches every text.
        if (str.size() >= suffix.size() &&
            str.compare(str.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

std::string StringUtils::formatInt(int32_t val) {
    const bool neg = val < 0;
    // Widened first, since the negation of the lowest int32 does not fit in int32.
    std::string digits = std::to_string(neg ? -static_cast<int64_t>(val) : static_cast<int64_t>(val));
    std::string out;
    // The first group takes 1 to 3 digits, so no comma leads: 1234567 has 7 % 3 = 1 and gives
    // "1,234,567", while 123456 starts with a full 3.
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        out += ',';
        out.append(digits, i, 3);
    }
    return neg ? "-" + out : out;
}

}  // namespace common
