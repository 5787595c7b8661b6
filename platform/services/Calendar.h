#pragma once
// The local calendar date and time of day. Days are compared as whole dates (yyyymmdd), so the 5th of one
// month never reads as the 5th of the next.
#include <optional>

namespace tolvan::Calendar {

struct Date {
    int year = 1970, month = 1, day = 1;
    int Number() const { return year * 10000 + month * 100 + day; }  // yyyymmdd
};

Date Today();
inline int TodayNumber() { return Today().Number(); }
// Tests fix the date; nullopt reads the clock again.
void SetTodayOverride(std::optional<Date> date);

// The local time of day, to the minute.
struct TimeOfDay {
    int hour = 0, minute = 0;  // 0-23, 0-59
};
TimeOfDay Now();
inline int LocalHour() { return Now().hour; }
// Tests fix the clock; nullopt reads it again.
void SetNowOverride(std::optional<TimeOfDay> time);

}  // namespace tolvan::Calendar
