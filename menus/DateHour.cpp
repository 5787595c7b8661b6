/*
 * Each frame reads the system clock, converts it to local time and formats it into three strings,
 * the longest of which goes to the on-screen text.
 */
#include "menus/DateHour.h"

#include <array>
#include <chrono>

namespace Vrak {

DateHour::Texts DateHour::Format(const std::tm& t) {
    static constexpr std::array<const char*, 7> kDays{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static constexpr std::array<const char*, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                                         "July",    "August",   "September", "October", "November", "December"};
    // A weekday or month outside its table falls back to entry 0, which keeps the array lookups in
    // range.
    const int day = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
    const int month = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
    Texts out;
    out.hour = fmt::format("{:02}:{:02}", t.tm_hour, t.tm_min);
    // tm_mon counts from 0 and tm_year from 1900, so month 2, day 5, year 124 gives "03/05/2024".
    out.date = fmt::format("{:02}/{:02}/{:04}", month + 1, t.tm_mday, t.tm_year + 1900);
    out.complete = fmt::format("{}, {:02} {} {:04} {}", kDays[static_cast<size_t>(day)], t.tm_mday,
                               kMonths[static_cast<size_t>(month)], t.tm_year + 1900, out.hour);
    return out;
}

void DateHour::Update() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    Texts texts = Format(local);
    Complete = std::move(texts.complete);
    Date = std::move(texts.date);
    Hour = std::move(texts.hour);
    if (Stamp) Stamp->text = Complete;
}

}  // namespace Vrak
