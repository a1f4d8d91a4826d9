/*
 * Formats millisecond dates as local time texts and answers questions about local days. The date
 * formatters go through fieldsOf, which splits a date into calendar fields, and through pad, which
 * sets the least number of digits. The day comparison works on the formatted date, and the short
 * date form builds on that comparison. Nothing is kept between calls, but the results depend on
 * the time zone of the process.
 */
#include "common/utils/DateTimeUtils.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "common/utils/GlobeUtil.h"

namespace common {

namespace {

struct Fields {
    int year, month, day, hour, minute, second, ms;
};

// Rounds down where plain division cuts toward zero, so dates before 1970 keep milliseconds of 0
// to 999: for -1 ms, -1 / 1000 is 0, the correction makes it -1, and ms becomes -1 + 1000 = 999.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

Fields fieldsOf(int64_t date) {
    const int64_t secs = floorDiv(date, 1000);
    const int ms = static_cast<int>(date - secs * 1000);
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) {
        // No local conversion: fall back on UTC fields rather than fail.
        GlobeUtil::debugTrace("local time conversion failed", static_cast<double>(date));
        gmtime_r(&t, &tm);
    }
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}

// The width is a minimum: 7 at width 2 gives "07", while 123 stays "123".
std::string pad(int64_t v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    return buf;
}

}  // namespace

int64_t DateTimeUtils::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string DateTimeUtils::getTimeStrShort1(int64_t date) {
    Fields f = fieldsOf(date);
    return pad(f.hour, 2) + ":" + pad(f.minute, 2) + ":" + pad(f.second, 2) + "." + pad(f.ms, 3);
}
std::string DateTimeUtils::getTimeStrShort2(int64_t date) {
    Fields f = fieldsOf(date);
    return pad(f.hour, 2) + ":" + pad(f.minute, 2) + ":" + pad(f.second, 2);
}
std::string DateTimeUtils::getTimeStrShort3(int64_t date) {
    Fields f = fieldsOf(date);
    return pad(f.minute, 2) + ":" + pad(f.second, 2) + "." + pad(f.ms, 2);
}
std::string DateTimeUtils::getTimeStrShort4(int64_t date) {
    Fields f = fieldsOf(date);
    return pad(f.minute, 2) + ":" + pad(f.second, 2);
}
std::string DateTimeUtils::getTimeStrShort5(int64_t date) {
    Fields f = fieldsOf(date);
    return pad(f.hour, 2) + ":" + pad(f.minute, 2);
}
std::string DateTimeUtils::getDateStrShort1(int64_t date) {
    Fields f = fieldsOf(date);
    // Adding 100 before the second remainder keeps the two digits non-negative even for a negative
    // year.
    return pad(((f.year % 100) + 100) % 100, 2) + "-" + pad(f.month, 2) + "-" + pad(f.day, 2);
}
std::string DateTimeUtils::getDateStrShort2(int64_t date) {
    Fields f = fieldsOf(date);
    return pad(f.year, 4) + "-" + pad(f.month, 2) + "-" + pad(f.day, 2);
}
std::string DateTimeUtils::getDateStrShort3(int64_t date) {
    Fields f = fieldsOf(date);
    return pad(f.month, 2) + "-" + pad(f.day, 2);
}

bool DateTimeUtils::isSameDay(int64_t date1, int64_t date2) {
    return getDateStrShort1(date1) == getDateStrShort1(date2);
}

int32_t DateTimeUtils::getLeftSecondToTomorro(int64_t date) {
    Fields f = fieldsOf(date);
    std::tm end{};
    end.tm_year = f.year - 1900;
    end.tm_mon = f.month - 1;
    end.tm_mday = f.day;
    end.tm_hour = 23;
    end.tm_min = 59;
    end.tm_sec = 59;
    // A negative value makes mktime work out whether daylight saving applies at the end of the
    // day, which can differ from the date's own state on a changeover day.
    end.tm_isdst = -1;
    const int64_t endSecs = static_cast<int64_t>(std::mktime(&end));
    const int64_t dateSecs = date / 1000;  // cut toward zero, as the count is defined
    return static_cast<int32_t>(endSecs - dateSecs);
}

// Minutes are not carried into hours: 3725 gives 62 minutes and 5 seconds, "62:05".
std::string DateTimeUtils::secondToStr1(int32_t val) {
    const int64_t m = val / 60;
    const int64_t s = val - 60 * m;
    return pad(m, 2) + ":" + pad(s, 2);
}

// For 3725, h is 1, the remaining 125 seconds give m = 2, and s is 5: "01:02:05".
std::string DateTimeUtils::secondToStr2(int32_t val) {
    const int64_t h = val / 3600;
    const int64_t m = (val - 3600 * h) / 60;
    const int64_t s = val - 3600 * h - 60 * m;
    return pad(h, 2) + ":" + pad(m, 2) + ":" + pad(s, 2);
}

std::string DateTimeUtils::getDateTimeDateShot1(int64_t date) {
    return getDateTimeDateShot1(date, nowMs());
}

std::string DateTimeUtils::getDateTimeDateShot1(int64_t date, int64_t now) {
    return isSameDay(date, now) ? getTimeStrShort5(date) : getDateStrShort3(date);
}

}  // namespace common
