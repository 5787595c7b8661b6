/*
 * Gives the local date and time of day from the system clock, unless an override held in the
 * process-wide variables here takes its place.
 */
#include "platform/services/Calendar.h"

#include <ctime>

namespace tolvan::Calendar {

namespace {
std::optional<Date> g_override;
std::optional<TimeOfDay> g_timeOverride;
}

Date Today() {
    if (g_override) return *g_override;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 give January 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SetTodayOverride(std::optional<Date> date) { g_override = date; }

TimeOfDay Now() {
    if (g_timeOverride) return *g_timeOverride;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_hour, local.tm_min};
}

void SetNowOverride(std::optional<TimeOfDay> time) { g_timeOverride = time; }

}  // namespace tolvan::Calendar
