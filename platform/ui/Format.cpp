/*
 * Turns numbers into display text with a chosen culture's separators. The grouped, fixed and
 * pattern formats all describe their layout as a Shape and go through Render, which rounds on
 * decimal digits (ToDecimal, then RoundTo) and afterwards places zeros, separators and the sign.
 * FormatGeneral, FormatTime and FormatTwoDigits go straight to fmt. The cultures come from the
 * system's locale data, and whatever can't be used there falls back to the invariant one.
 */
#include "platform/ui/Format.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace tolvan {

const NumberCulture& NumberCulture::Invariant() {
    static const NumberCulture invariant;
    return invariant;
}

const NumberCulture& NumberCulture::Device() {
    static const NumberCulture device = FromEnvironment();
    return device;
}

NumberCulture NumberCulture::FromEnvironment() {
    // POSIX precedence; an empty variable counts as unset.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        // The first variable that is set decides alone: if its locale is not installed, the result
        // is the invariant culture and the later variables are not tried.
        const char* value = std::getenv(variable);
        if (value && *value) return FromLocale(value);
    }
    return Invariant();
}

NumberCulture NumberCulture::FromLocale(const std::string& name) {
    // The C locale has no group separator at all; the player still gets the invariant one.
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return Invariant();
    // A locale object of our own, so the process's global locale stays as it is.
    locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
    if (!locale) return Invariant();
    // Copied into strings before freelocale, since the returned pointers may point into the
    // locale. CODESET is the reason LC_CTYPE is loaded along with LC_NUMERIC.
    const std::string codeset = nl_langinfo_l(CODESET, locale);
    const std::string group = nl_langinfo_l(THOUSANDS_SEP, locale);
    const std::string decimal = nl_langinfo_l(RADIXCHAR, locale);
    freelocale(locale);
    auto ascii = [](const std::string& s) {
        for (unsigned char c : s)
            if (c >= 0x80) return false;
        return true;
    };
    // The UI draws UTF-8; a legacy codeset's non-ASCII separator would show as garbage.
    const bool utf8 = codeset == "UTF-8";
    // An empty group separator is accepted and simply leaves the digits ungrouped; an empty
    // decimal one would run the integer and the fraction together.
    if (decimal.empty() || (!utf8 && !(ascii(group) && ascii(decimal)))) return Invariant();
    return NumberCulture{group, decimal};
}

namespace {

// A non-negative value as decimal digits: value = 0.digits x 10^point. Fifteen
// significant digits, so 2.675 rounds to 2.68 as a player expects, not to its binary 2.67499...
struct Decimal {
    std::string digits;
    int point = 0;
};

// Expects a finite v >= 0. 1500 prints as 1.50000000000000e+03, which gives the digits "15" and
// point 4, that is 0.15 x 10^4. Zero is empty digits with point 0, and trailing zeros are dropped,
// so each value has one form.
Decimal ToDecimal(double v) {
    if (v == 0) return {};
    std::string s = fmt::format("{:.14e}", v);
    size_t e = s.find('e');
    Decimal d{s.substr(0, 1) + s.substr(2, e - 2), std::atoi(s.c_str() + e + 1) + 1};
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

void RoundTo(Decimal& d, int decimals) {
    // The number of leading digits that survive. Below zero, the value is less than a tenth of the
    // last place shown and can't round up to it: 0.0009 at two decimals has point -3, so keep is
    // -1.
    int keep = d.point + decimals;
    if (keep < 0) {
        d = {};
        return;
    }
    if (keep >= static_cast<int>(d.digits.size())) return;
    bool up = d.digits[keep] >= '5';  // half away from zero: the digits hold the magnitude
    d.digits.resize(keep);
    if (up) {
        // Carries through the nines. 9.99 at one decimal keeps "99", which turns to "00"; the
        // carry then puts a 1 in front and moves point from 1 to 2, giving 10. With keep at 0 the
        // same path turns 0.005 into 0.01.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[i];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Restores the form of zero, which Render relies on to drop the sign.
    if (d.digits.empty()) d.point = 0;
}

// The layout of a number: minInt pads the integer part with zeros, maxFrac is where rounding
// happens, and zeros past minFrac are trimmed from the fraction.
struct Shape {
    int minInt = 1;
    int minFrac = 0;
    int maxFrac = 0;
    bool group = false;
};

std::string Render(double value, const Shape& shape, const NumberCulture& culture) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    Decimal d = ToDecimal(std::fabs(value));
    RoundTo(d, shape.maxFrac);
    // Positions outside the stored digits read as zero. That fills in both the dropped trailing
    // zeros and, for a value like 0.05 with point -1, the zeros after the decimal point.
    auto digitAt = [&](int index) {
        return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
    };

    std::string integer;
    for (int i = 0; i < d.point; ++i) integer += digitAt(i);
    if (static_cast<int>(integer.size()) < shape.minInt) integer.insert(0, shape.minInt - integer.size(), '0');
    std::string fraction;
    for (int k = 0; k < shape.maxFrac; ++k) fraction += digitAt(d.point + k);
    while (static_cast<int>(fraction.size()) > shape.minFrac && fraction.back() == '0') fraction.pop_back();

    std::string out;
    if (value < 0 && !d.digits.empty()) out += '-';  // a value that rounds to zero shows no sign
    for (size_t i = 0; i < integer.size(); ++i) {
        // Counts from the right end: 1234567 has seven digits, so separators go before indexes 1
        // and 4. Padding zeros are already in and are grouped too.
        if (shape.group && i > 0 && (integer.size() - i) % 3 == 0) out += culture.groupSeparator;
        out += integer[i];
    }
    if (!fraction.empty()) {
        out += culture.decimalSeparator;
        out += fraction;
    }
    return out;
}

// Reads "N2", "F0", "D3" or a custom pattern; false when the pattern is not one of those.
bool ParsePattern(std::string_view p, Shape& shape) {
    // May leave shape half filled when it returns false, so the caller must set it anew.
    if (p.empty()) return false;
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    if ((kind == 'N' || kind == 'F' || kind == 'D') && (p.size() == 1 || std::isdigit(static_cast<unsigned char>(p[1])))) {
        // A bare letter means two decimals for N and F, and one digit for D.
        int precision = p.size() == 1 ? (kind == 'D' ? 1 : 2) : 0;
        for (char c : p.substr(1)) {
            // Checked before each further digit, so precision stops at 309 at the most and can't
            // overflow.
            if (!std::isdigit(static_cast<unsigned char>(c)) || precision > 30) return false;
            precision = precision * 10 + (c - '0');
        }
        if (kind == 'D') shape = {precision, 0, 0, false};
        else shape = {1, precision, precision, kind == 'N'};
        return true;
    }
    size_t dot = p.find('.');
    std::string_view integer = p.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : p.substr(dot + 1);
    if (integer.empty() && fraction.empty()) return false;
    shape = {0, 0, 0, false};
    for (size_t i = 0; i < integer.size(); ++i) {
        char c = integer[i];
        if (c == '0') ++shape.minInt;
        else if (c == ',' && i > 0 && i + 1 < integer.size()) shape.group = true;
        else if (c != '#') return false;
    }
    for (char c : fraction) {
        // A '0' makes the places before it required as well: "0.#0" gives minFrac 2 and maxFrac 2,
        // while "0.0#" gives 1 and 2.
        if (c == '0') shape.minFrac = ++shape.maxFrac;
        else if (c == '#') ++shape.maxFrac;
        else return false;
    }
    return true;
}

}  // namespace

std::string FormatN0(double value, const NumberCulture& culture) { return Render(value, {1, 0, 0, true}, culture); }

std::string FormatN(double value, int decimals, const NumberCulture& culture) {
    return Render(value, {1, decimals, decimals, true}, culture);
}

std::string FormatFixed(double value, int decimals, const NumberCulture& culture) {
    return Render(value, {1, decimals, decimals, false}, culture);
}

std::string FormatGeneral(float value, const NumberCulture& culture) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    std::string text = fmt::format("{}", value);
    size_t point = text.find('.');
    // fmt writes a point whatever the process locale is, so this one replacement is enough; digits
    // are not grouped here.
    if (point != std::string::npos) text.replace(point, 1, culture.decimalSeparator);
    return text;
}

std::string FormatTwoDigits(int value) {
    // Widened first, because the lowest int has no positive counterpart. The sign comes on top of
    // the two digits: -5 gives "-05".
    if (value < 0) return fmt::format("-{:02}", -static_cast<long long>(value));
    return fmt::format("{:02}", value);
}

std::string FormatTime(float seconds) {
    double t = seconds > 0 ? seconds : 0.0;  // NaN and negative both read as zero
    long long minutes = static_cast<long long>(std::floor(t / 60.0));
    // Cut, not rounded, so 59.9 shows 00:59. Minutes have no hour limit: 3600 shows 60:00.
    long long wholeSeconds = static_cast<long long>(std::trunc(t)) % 60;
    return fmt::format("{:02}:{:02}", minutes, wholeSeconds);
}

std::string FormatNumber(double value, std::string_view pattern, const NumberCulture& culture) {
    Shape shape;
    if (!ParsePattern(pattern, shape)) {
        Log::Warningf("Unknown number format \"{}\"", pattern);
        shape = {1, 0, 10, false};
    }
    return Render(value, shape, culture);
}

}  // namespace tolvan
