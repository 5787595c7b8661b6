#pragma once
// The local calendar date. Days are compared as whole dates (yyyymmdd), so the 5th of one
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

}  // namespace tolvan::Calendar
