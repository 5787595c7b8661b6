/*
 * Reads single values out of parsed JSON and checks type and range before the caller's variable is
 * touched. The overloads that take a key look it up, return quietly when it is absent, and pass a
 * found value to the overload that checks it. A refusal goes through Fail, and reading carries on
 * with a fallback, so a caller can read a whole object and test failed() once at the end.
 */
#include "platform/assets/JsonFields.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace tolvan {

// Only the first problem is kept. Nothing in the class clears it, so one reader serves one file
// and failed() stays true from then on.
void JsonFields::Fail(std::string_view field, std::string_view problem) {
    if (error_.empty()) error_ = fmt::format("{}: \"{}\" {}", what_, field, problem);
}

void JsonFields::Whole(const Json& object, const char* key, std::string_view field, int lo, int hi, int& out) {
    auto it = object.find(key);
    // The present value of out goes in as the fallback, so a refused value leaves it unchanged.
    if (it != object.end()) out = Whole(*it, field, lo, hi, out);
}

int JsonFields::Whole(const Json& j, std::string_view field, int lo, int hi, int fallback) {
    // This test must come before is_number_integer, which is true for unsigned values too. A count
    // above the int64_t range would otherwise turn negative on its way through the signed branch.
    // A number written as 3.0 is stored as floating point and lands in the last branch.
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v <= static_cast<uint64_t>(hi) && static_cast<int64_t>(v) >= lo) return static_cast<int>(v);
        Fail(field, fmt::format("is {} (from {} to {})", v, lo, hi));
    } else if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v >= lo && v <= hi) return static_cast<int>(v);
        Fail(field, fmt::format("is {} (from {} to {})", v, lo, hi));
    } else {
        Fail(field, fmt::format("must be a whole number from {} to {}", lo, hi));
    }
    return fallback;
}

void JsonFields::Number(const Json& object, const char* key, std::string_view field, float lo, float hi, float& out,
                        bool aboveLo) {
    auto it = object.find(key);
    if (it != object.end()) out = Number(*it, field, lo, hi, out, aboveLo);
}

float JsonFields::Number(const Json& j, std::string_view field, float lo, float hi, float fallback, bool aboveLo) {
    if (!j.is_number()) {
        Fail(field, "must be a number");
        return fallback;
    }
    const double v = j.get<double>();
    // NaN compares false with both bounds and would pass the range test below, so it is refused
    // first. With lo 0, a value of 0 passes unless aboveLo is set.
    if (!std::isfinite(v))
        Fail(field, "must be a finite number");
    else if (v > hi || v < lo || (aboveLo && v == lo))
        Fail(field, fmt::format("is {} (must be {} {} and at most {})", v, aboveLo ? "above" : "at least", lo, hi));
    else
        return static_cast<float>(v);
    return fallback;
}

// With limit 10 each part may run from -10 to 10, or from just above 0 to 10 when positive is set.
// A refused part becomes 0 and is named by its index, such as "size[1]", so callers of this
// overload must look at failed() before they use the result.
Vec3 JsonFields::Point(const Json& j, std::string_view field, float limit, bool positive) {
    if (!j.is_array() || j.size() != 3) {
        Fail(field, "must be three numbers [x, y, z]");
        return Vector3::zero;
    }
    Vec3 p;
    for (int i = 0; i < 3; ++i)
        p[i] = Number(j[static_cast<size_t>(i)], fmt::format("{}[{}]", field, i), positive ? 0 : -limit, limit, 0, positive);
    return p;
}

void JsonFields::Point(const Json& object, const char* key, std::string_view field, float limit, Vec3& out,
                       bool positive) {
    auto it = object.find(key);
    if (it == object.end()) return;
    Vec3 p = Point(*it, field, limit, positive);
    // The vector is stored whole or not at all. failed() covers the entire reader, so an earlier
    // problem in another field also leaves out as it was.
    if (!failed()) out = p;
}

void JsonFields::Colour(const Json& object, const char* key, std::string_view field, Color& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!it->is_array() || (it->size() != 3 && it->size() != 4)) {
        Fail(field, "must be three or four numbers [red, green, blue, alpha] from 0 to 1");
        return;
    }
    // Alpha starts at 1, so a list of three numbers gives an opaque colour.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < it->size(); ++i) c[i] = Number((*it)[i], fmt::format("{}[{}]", field, i), 0, 1, 0);
    if (!failed()) out = Color(c[0], c[1], c[2], c[3]);
}

void JsonFields::Flag(const Json& object, const char* key, std::string_view field, bool& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        Fail(field, "must be true or false");
}

// When required is false, an empty string is accepted and overwrites out; only an absent key keeps
// the old text.
void JsonFields::Text(const Json& object, const char* key, std::string_view field, std::string& out, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) Fail(field, "is missing");
        return;
    }
    if (!it->is_string())
        Fail(field, "must be a text");
    else if (required && it->get_ref<const std::string&>().empty())
        Fail(field, "must not be empty");
    else
        out = it->get<std::string>();
}

// The result points into object and is good only while that JSON value lives unchanged. Null means
// absent or refused, and failed() tells which if nothing had failed before. A list of exactly
// limit entries passes.
const JsonFields::Json* JsonFields::List(const Json& object, const char* key, std::string_view field, size_t limit) {
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    if (!it->is_array()) {
        Fail(field, "must be a list");
        return nullptr;
    }
    if (it->size() > limit) {
        Fail(field, fmt::format("has {} entries (at most {})", it->size(), limit));
        return nullptr;
    }
    return &*it;
}

const JsonFields::Json* JsonFields::Object(const Json& object, const char* key, std::string_view field, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) Fail(field, "is missing");
        return nullptr;
    }
    if (!it->is_object()) {
        Fail(field, "must be an object");
        return nullptr;
    }
    return &*it;
}

}  // namespace tolvan
