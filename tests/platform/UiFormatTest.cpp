#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/ui/Format.h"

using namespace tolvan;

namespace {

struct NumberCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(UiFormat, NumbersByPattern) {
    const NumberCase cases[] = {
        {0, "N0", "0"},
        {999, "N0", "999"},
        {1000, "N0", "1,000"},
        {1234567, "N0", "1,234,567"},
        {-1500, "N0", "-1,500"},
        {-999, "N0", "-999"},
        {1234.5, "N0", "1,235"},     // half away from zero
        {-1234.5, "N0", "-1,235"},
        {999999.5, "N0", "1,000,000"},
        {-0.4, "N0", "0"},            // rounds to zero: no sign
        {12345.678, "N2", "12,345.68"},
        {3.14159, "0.00", "3.14"},
        {2.675, "0.00", "2.68"},      // as written, not as the nearest double 2.67499...
        {0.005, "0.00", "0.01"},
        {-0.001, "0.00", "0.00"},
        {1234.5, "0.00", "1234.50"},
        {7, "0.00", "7.00"},
        {12.34, "0.0", "12.3"},
        {12.35, "0.0", "12.4"},
        {12.5, "0", "13"},
        {-12.5, "0", "-13"},
        {5, "00", "05"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {0.5, "#.##", ".5"},
        {2.5, "F0", "3"},
        {2.5, "F1", "2.5"},
        {42, "D4", "0042"},
        {1e20, "N0", "100,000,000,000,000,000,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value << " as " << c.pattern;
}

TEST(UiFormat, NamedHelpersAgreeWithPatterns) {
    EXPECT_EQ(FormatN0(1234567), FormatNumber(1234567, "N0"));
    EXPECT_EQ(FormatFixed(3.14159, 2), "3.14");
    EXPECT_EQ(FormatN(-1234.5, 1), "-1,234.5");
}

TEST(UiFormat, CultureChoosesTheSeparators) {
    NumberCulture german{'.', ','};
    EXPECT_EQ(FormatN0(1234567, german), "1.234.567");
    EXPECT_EQ(FormatFixed(3.5, 2, german), "3,50");
    EXPECT_EQ(FormatNumber(1234.5, "N2", german), "1.234,50");
}

TEST(UiFormat, UnknownPatternWarnsAndStillShowsTheNumber) {
    LogCapture log;
    EXPECT_EQ(FormatNumber(2.5, "X9"), "2.5");
    EXPECT_TRUE(log.Contains("X9"));
}

TEST(UiFormat, NonFiniteValues) {
    EXPECT_EQ(FormatN0(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatN0(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(UiFormat, TimeAsMinutesAndSeconds) {
    const std::pair<float, const char*> cases[] = {
        {0, "00:00"},     {59.9f, "00:59"}, {60, "01:00"},  {61, "01:01"},   {61.5f, "01:01"},
        {119.99f, "01:59"}, {3599.9f, "59:59"}, {3600, "60:00"}, {6000, "100:00"},
        {-5, "00:00"},  // a negative time never shows as "-1:-5"
    };
    for (auto [seconds, expected] : cases) EXPECT_EQ(FormatTime(seconds), expected) << seconds;
    EXPECT_EQ(FormatTime(std::numeric_limits<float>::quiet_NaN()), "00:00");
}

TEST(UiFormat, TwoDigits) {
    EXPECT_EQ(FormatTwoDigits(0), "00");
    EXPECT_EQ(FormatTwoDigits(7), "07");
    EXPECT_EQ(FormatTwoDigits(123), "123");
    EXPECT_EQ(FormatTwoDigits(-5), "-05");
}

}  // namespace
