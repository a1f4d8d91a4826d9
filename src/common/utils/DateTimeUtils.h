#pragma once

#include <cstdint>
#include <string>

namespace common {

// Time and date texts in the device's local time zone. A date is milliseconds since the epoch.
// Patterns: J hour 0-23, N minutes, S seconds, Q milliseconds, Y year, M month, D day; each at
// least as many digits as letters, "YY" the last two digits of the year.
class DateTimeUtils {
  public:
    static int64_t nowMs();

    static std::string getTimeStrShort1(int64_t date);  // JJ:NN:SS.QQQ
    static std::string getTimeStrShort2(int64_t date);  // JJ:NN:SS
    static std::string getTimeStrShort3(int64_t date);  // NN:SS.QQ
    static std::string getTimeStrShort4(int64_t date);  // NN:SS
    static std::string getTimeStrShort5(int64_t date);  // JJ:NN
    static std::string getDateStrShort1(int64_t date);  // YY-MM-DD
    static std::string getDateStrShort2(int64_t date);  // YYYY-MM-DD
    static std::string getDateStrShort3(int64_t date);  // MM-DD

    static bool isSameDay(int64_t date1, int64_t date2);
    // Seconds from the date to 23:59:59 of its own local day.
    static int32_t getLeftSecondToTomorro(int64_t date);
    static std::string secondToStr1(int32_t val);  // MM:SS, minutes unbounded
    static std::string secondToStr2(int32_t val);  // HH:MM:SS, hours unbounded
    // JJ:NN when the date falls on today's local day, else MM-DD.
    static std::string getDateTimeDateShot1(int64_t date);
    static std::string getDateTimeDateShot1(int64_t date, int64_t now);
};

}  // namespace common
