/*
 * Checks the exact text the number and time formatters give, and which separators a locale yields.
 * Table rows go through FormatNumber and compare whole strings, with the default culture and then
 * with a German and a French one. The DeviceCulture fixture rewrites the process's locale
 * variables, so it saves them before a test and puts them back afterwards. Tests that need
 * installed locales probe for them first and skip when they are absent.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/Format.h"

namespace tolvan {
// Failures name the separators, not the object's bytes.
void PrintTo(const NumberCulture& c, std::ostream* os) {
    *os << "groups \"" << c.groupSeparator << "\", decimals \"" << c.decimalSeparator << '"';
}
}  // namespace tolvan

using namespace tolvan;

namespace {

struct NumberCase {
    double value;
    const char* pattern;
    const char* expected;
};

// A tie rounds away from zero on the digits as written, so 2.675 at two places gives 2.68 and
// -12.5 at none gives -13. The sign is decided after rounding: -0.4 becomes 0 and loses it. A #
// digit is optional, which is why 0.5 under #.## has no leading zero.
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

// The group separator comes first, the decimal one second. The locale tests expect an installed
// de_DE.UTF-8 to equal kGerman exactly.
const NumberCulture kGerman{".", ","};
const NumberCulture kFrench{"\u202F", ","};  // narrow no-break space: three bytes in UTF-8

// The culture changes the separators and leaves rounding, grouping and sign to the pattern. A
// separator may be longer than one byte: 1234567 in French takes 13 bytes, 7 digits and two
// separators of three.
TEST(UiFormat, CultureChoosesTheSeparators) {
    struct Case {
        double value;
        const char* pattern;
        const char* invariant;
        const char* german;
        const char* french;
    };
    const Case cases[] = {
        {999, "N0", "999", "999", "999"},
        {1234567, "N0", "1,234,567", "1.234.567", "1\u202F234\u202F567"},
        {-1500, "N0", "-1,500", "-1.500", "-1\u202F500"},
        {1234.5, "N2", "1,234.50", "1.234,50", "1\u202F234,50"},
        {-1234.5, "N1", "-1,234.5", "-1.234,5", "-1\u202F234,5"},
        {3.5, "0.00", "3.50", "3,50", "3,50"},
        {-1234.5, "0.0", "-1234.5", "-1234,5", "-1234,5"},  // no groups unless the pattern asks
        {1234567.891, "#,##0.00", "1,234,567.89", "1.234.567,89", "1\u202F234\u202F567,89"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.invariant) << c.value << " as " << c.pattern;
        EXPECT_EQ(FormatNumber(c.value, c.pattern, kGerman), c.german) << c.value << " as " << c.pattern;
        EXPECT_EQ(FormatNumber(c.value, c.pattern, kFrench), c.french) << c.value << " as " << c.pattern;
    }
    EXPECT_EQ(FormatN0(1234567, kGerman), "1.234.567");
    EXPECT_EQ(FormatFixed(3.5, 2, kGerman), "3,50");
}

// The digits are the fewest that identify the float, with no fixed count of decimals: 90 gets no
// point at all and -47.25 keeps both places.
TEST(UiFormat, GeneralFormIsTheShortestFloatText) {
    EXPECT_EQ(FormatGeneral(90), "90");
    EXPECT_EQ(FormatGeneral(0.1f), "0.1");  // not the double 0.100000001...
    EXPECT_EQ(FormatGeneral(-47.25f), "-47.25");
    EXPECT_EQ(FormatGeneral(47.25f, kFrench), "47,25");
    EXPECT_EQ(FormatGeneral(1234.5f, kGerman), "1234,5");  // never grouped
}

// Loads the numeric category alone, without switching the process to it. A null handle means the
// machine lacks the locale; any other handle has to be freed.
bool Installed(const char* name) {
    locale_t l = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
    if (l) freelocale(l);
    return l != static_cast<locale_t>(0);
}

// Each case sees only the locale variables it sets; the run's own come back afterwards.
class DeviceCulture : public ::testing::Test {
protected:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    // The value is copied because the pointer from getenv may go stale once setenv or unsetenv
    // runs. An absent variable is kept as nullopt, distinct from an empty one, so TearDown can
    // restore either state.
    void SetUp() override {
        for (const char* v : kVariables) {
            const char* value = std::getenv(v);
            saved_.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
        }
        Clear();
    }
    // Runs after a failed or skipped test too, so an early return does not leave the variables
    // cleared for later tests.
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    static void Clear() {
        for (const char* v : kVariables) unsetenv(v);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A name that cannot be loaded falls back to the invariant format instead of failing. A known
// language is not enough: de_DE with an unknown codeset falls back as well.
TEST_F(DeviceCulture, CAndUnknownLocalesGiveTheInvariantFormat) {
    for (const char* name :
         {"", "C", "POSIX", "C.UTF-8", "C.utf8", "xx_YY.UTF-8", "de_DE.NO-SUCH-CODESET", "not a locale"})
        EXPECT_EQ(NumberCulture::FromLocale(name), NumberCulture::Invariant()) << '"' << name << '"';
    EXPECT_EQ(NumberCulture::FromEnvironment(), NumberCulture::Invariant()) << "nothing set";
    setenv("LANG", "", 1);
    EXPECT_EQ(NumberCulture::FromEnvironment(), NumberCulture::Invariant()) << "empty LANG";
    setenv("LC_ALL", "xx_YY.UTF-8", 1);
    EXPECT_EQ(NumberCulture::FromEnvironment(), NumberCulture::Invariant()) << "a locale the machine lacks";
}

TEST_F(DeviceCulture, InstalledLocalesGiveTheirSeparators) {
    if (!Installed("de_DE.UTF-8") || !Installed("fr_FR.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 or fr_FR.UTF-8 is not installed (scripts/setup.sh generates them)";
    EXPECT_EQ(NumberCulture::FromLocale("de_DE.UTF-8"), kGerman);
    const NumberCulture french = NumberCulture::FromLocale("fr_FR.UTF-8");
    EXPECT_EQ(french.decimalSeparator, ",");
    // Older C libraries group with the plain no-break space, newer ones with the narrow one.
    EXPECT_TRUE(french.groupSeparator == "\u202F" || french.groupSeparator == "\u00A0") << french.groupSeparator;
    EXPECT_EQ(FormatN0(-1234567, french), "-1" + french.groupSeparator + "234" + french.groupSeparator + "567");

    // Reading a locale leaves the process's own as it was.
    char buffer[16];
    // printf takes its decimal point from the process's current locale, so a leaked switch to
    // French would print 1,5 here.
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1.5");
}

TEST_F(DeviceCulture, TheEnvironmentChoosesTheLocaleByPosixPrecedence) {
    if (!Installed("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup.sh generates it)";
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        bool german;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", true},
        {nullptr, "C", "de_DE.UTF-8", false},        // LC_NUMERIC over LANG
        {nullptr, "de_DE.UTF-8", "C", true},
        {"POSIX", "de_DE.UTF-8", "de_DE.UTF-8", false},  // LC_ALL over both
        {"de_DE.UTF-8", "C", "C", true},
        {"", "de_DE.UTF-8", nullptr, true},          // an empty variable counts as unset
    };
    for (const auto& c : cases) {
        // Without this, LANG=C from the fifth row would still be set in the last, which wants it
        // absent.
        Clear();
        if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
        if (c.lcNumeric) setenv("LC_NUMERIC", c.lcNumeric, 1);
        if (c.lang) setenv("LANG", c.lang, 1);
        EXPECT_EQ(NumberCulture::FromEnvironment(), c.german ? kGerman : NumberCulture::Invariant())
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)") << " LC_NUMERIC=" << (c.lcNumeric ? c.lcNumeric : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

TEST(UiFormat, TestsRunInTheInvariantFormat) {
    // The suite's expectations are invariant texts, so the run pins the player's format.
    EXPECT_EQ(NumberCulture::Device(), NumberCulture::Invariant());
}

// The capture has to exist before the call to see the warning. The number keeps its own digits,
// unrounded.
TEST(UiFormat, UnknownPatternWarnsAndStillShowsTheNumber) {
    LogCapture log;
    EXPECT_EQ(FormatNumber(2.5, "X9"), "2.5");
    EXPECT_TRUE(log.Contains("X9"));
}

TEST(UiFormat, NonFiniteValues) {
    EXPECT_EQ(FormatN0(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatN0(-std::numeric_limits<double>::infinity()), "-Infinity");
}

// Seconds are cut off, not rounded, so 59.9 stays 00:59. Minutes do not carry into hours: 6000
// seconds give 100:00, and the minute field grows past two digits.
TEST(UiFormat, TimeAsMinutesAndSeconds) {
    const std::pair<float, const char*> cases[] = {
        {0, "00:00"},     {59.9f, "00:59"}, {60, "01:00"},  {61, "01:01"},   {61.5f, "01:01"},
        {119.99f, "01:59"}, {3599.9f, "59:59"}, {3600, "60:00"}, {6000, "100:00"},
        {-5, "00:00"},  // a negative time never shows as "-1:-5"
    };
    for (auto [seconds, expected] : cases) EXPECT_EQ(FormatTime(seconds), expected) << seconds;
    // NaN fails every ordered comparison, so a plain test for a negative time would not catch it.
    EXPECT_EQ(FormatTime(std::numeric_limits<float>::quiet_NaN()), "00:00");
}

// Two is the least number of digits, not a limit, so 123 stays whole. The sign is not counted: -5
// becomes -05.
TEST(UiFormat, TwoDigits) {
    EXPECT_EQ(FormatTwoDigits(0), "00");
    EXPECT_EQ(FormatTwoDigits(7), "07");
    EXPECT_EQ(FormatTwoDigits(123), "123");
    EXPECT_EQ(FormatTwoDigits(-5), "-05");
}

}  // namespace
