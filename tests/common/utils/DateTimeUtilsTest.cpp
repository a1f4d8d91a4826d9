/*
 * Checks the date and time texts, the day comparison and the seconds left in a day, all taken from
 * milliseconds since 1970 and read in local time. The fixture puts the process into the Berlin
 * zone before each test and restores the former setting afterwards, so results don't depend on the
 * machine. Its helper turns a local calendar time into such a millisecond value, which the tests
 * then pass to the utilities.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/utils/DateTimeUtils.h"

using common::DateTimeUtils;

namespace {

// Local-time tests run in a fixed zone with a daylight-saving change.
class DateTimeUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        _saved = tz ? tz : "";
        // An unset TZ and an empty one are different settings, so the flag records which it was
        // and teardown can restore exactly that.
        _had = tz != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library read the changed variable again; localtime_r, for one, is not
        // required to do so by itself.
        tzset();
    }
    void TearDown() override {
        if (_had)
            setenv("TZ", _saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Takes the year and month as people write them, while std::tm counts years from 1900 and
    // months from 0.
    static int64_t local(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_sec = s;
        // A negative value lets mktime work out whether summer time applies. With 0, a time in May
        // would be read as winter time and come out an hour off.
        tm.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&tm)) * 1000 + ms;
    }

  private:
    std::string _saved;
    bool _had = false;
};

}  // namespace

TEST_F(DateTimeUtilsTest, PatternTexts) {
    const int64_t t = local(2009, 3, 4, 9, 5, 7, 123);
    EXPECT_EQ(DateTimeUtils::getTimeStrShort1(t), "09:05:07.123");
    EXPECT_EQ(DateTimeUtils::getTimeStrShort2(t), "09:05:07");
    EXPECT_EQ(DateTimeUtils::getTimeStrShort3(t), "05:07.123");
    EXPECT_EQ(DateTimeUtils::getTimeStrShort4(t), "05:07");
    EXPECT_EQ(DateTimeUtils::getTimeStrShort5(t), "09:05");
    EXPECT_EQ(DateTimeUtils::getDateStrShort1(t), "09-03-04");
    EXPECT_EQ(DateTimeUtils::getDateStrShort2(t), "2009-03-04");
    EXPECT_EQ(DateTimeUtils::getDateStrShort3(t), "03-04");
    const int64_t t5 = local(2009, 3, 4, 23, 0, 0, 5);
    EXPECT_EQ(DateTimeUtils::getTimeStrShort1(t5), "23:00:00.005");
    EXPECT_EQ(DateTimeUtils::getTimeStrShort3(t5), "00:00.05");
}

TEST_F(DateTimeUtilsTest, LocalZoneDecidesTheDay) {
    // 23:30 UTC on 31 Dec is already 1 Jan in Berlin.
    const int64_t utcLate = 1704065400000LL;  // 2023-12-31 23:30:00 UTC
    EXPECT_EQ(DateTimeUtils::getDateStrShort2(utcLate), "2024-01-01");
    EXPECT_EQ(DateTimeUtils::getTimeStrShort2(utcLate), "00:30:00");
}

TEST_F(DateTimeUtilsTest, SameDay) {
    EXPECT_FALSE(DateTimeUtils::isSameDay(local(2024, 5, 1, 23, 59, 59), local(2024, 5, 2, 0, 0, 0)));
    EXPECT_TRUE(DateTimeUtils::isSameDay(local(2024, 5, 1, 0, 0, 0), local(2024, 5, 1, 23, 59, 59, 999)));
}

TEST_F(DateTimeUtilsTest, SecondsLeftToTomorrow) {
    // The count runs to 23:59:59, not to midnight, so a full day gives 86400 - 1. Milliseconds of
    // the current second take nothing off: 12:00:00.999 still gives 43199.
    EXPECT_EQ(DateTimeUtils::getLeftSecondToTomorro(local(2024, 5, 1, 0, 0, 0)), 86399);
    EXPECT_EQ(DateTimeUtils::getLeftSecondToTomorro(local(2024, 5, 1, 23, 59, 59, 500)), 0);
    EXPECT_EQ(DateTimeUtils::getLeftSecondToTomorro(local(2024, 5, 1, 12, 0, 0, 999)), 43199);
    // The day the clocks go forward has 23 hours.
    EXPECT_EQ(DateTimeUtils::getLeftSecondToTomorro(local(2024, 3, 31, 0, 0, 0)), 82799);
}

TEST_F(DateTimeUtilsTest, MinuteSecondTexts) {
    // The first field is not cut at two digits and does not roll over: 6000 seconds are 100
    // minutes here, and 360000 seconds below are 100 hours.
    EXPECT_EQ(DateTimeUtils::secondToStr1(125), "02:05");
    EXPECT_EQ(DateTimeUtils::secondToStr1(6000), "100:00");
    EXPECT_EQ(DateTimeUtils::secondToStr1(0), "00:00");
    EXPECT_EQ(DateTimeUtils::secondToStr2(3725), "01:02:05");
    EXPECT_EQ(DateTimeUtils::secondToStr2(360000), "100:00:00");
}

TEST_F(DateTimeUtilsTest, TodayShowsTimeOtherDaysShowDate) {
    // The current time is passed in, so the test doesn't depend on the clock. The second case is
    // the same time of day exactly 24 hours earlier, which must show as a date.
    const int64_t now = local(2024, 5, 2, 15, 0, 0);
    EXPECT_EQ(DateTimeUtils::getDateTimeDateShot1(local(2024, 5, 2, 8, 7, 0), now), "08:07");
    EXPECT_EQ(DateTimeUtils::getDateTimeDateShot1(local(2024, 5, 1, 15, 0, 0), now), "05-01");
}
