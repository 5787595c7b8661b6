#pragma once
// Number and time texts as the HUD and menus show them. The culture decides the group and
// decimal separators; the default is the invariant one (comma groups, point decimals), so
// stored values, logs and wire texts never change with the player's locale.
#include <string>
#include <string_view>

namespace tolvan {

struct NumberCulture {
    // UTF-8, and possibly more than one byte: French groups with a no-break space.
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";

    static const NumberCulture& Invariant();
    // The player's number format, read from the environment on first use and kept.
    static const NumberCulture& Device();
    // The locale named by LC_ALL, else LC_NUMERIC, else LANG, read now.
    static NumberCulture FromEnvironment();
    // A named locale's separators. C, POSIX (and C.UTF-8), an empty name and a locale
    // this machine lacks give the invariant format.
    static NumberCulture FromLocale(const std::string& name);

    bool operator==(const NumberCulture&) const = default;
};

// "N0": rounded half away from zero, thousands grouped: 1234567 -> "1,234,567", -1500 -> "-1,500".
std::string FormatN0(double value, const NumberCulture& culture = NumberCulture::Invariant());
// "N<decimals>": grouped with a fixed number of decimals.
std::string FormatN(double value, int decimals, const NumberCulture& culture = NumberCulture::Invariant());
// "0.00" and the like: fixed decimals, no grouping.
std::string FormatFixed(double value, int decimals, const NumberCulture& culture = NumberCulture::Invariant());
// The general form of a float: the shortest text that reads back as the same value.
std::string FormatGeneral(float value, const NumberCulture& culture = NumberCulture::Invariant());
// "{0:00}:{1:00}" of whole minutes and of the whole seconds modulo 60; negative times read as 0.
std::string FormatTime(float seconds);
// "{0:00}": at least two digits.
std::string FormatTwoDigits(int value);

// The numeric patterns the game uses: "N0".."N9", "F0".."F9", and custom patterns of
// '0' and '#' placeholders with an optional ',' grouping and '.' decimals ("0", "0.0",
// "0.00", "#,##0", "00"). An unknown pattern logs a warning and formats like "0.##########".
std::string FormatNumber(double value, std::string_view pattern, const NumberCulture& culture = NumberCulture::Invariant());

}  // namespace tolvan
