#pragma once
// Checked reads of the fields of a JSON data file (tracks, cars): each value must have its
// type and lie in its range, and the first one that does not is kept as a line naming the
// file and the field, e.g. `Car file X.json: "body.mass" is -5 (must be above 0 and at most 100000)`.
// An absent key keeps the caller's value. Nothing here throws.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/render/Color.h"

namespace tolvan {

class JsonFields {
public:
    using Json = nlohmann::json;

    // `what` opens every message: "Track file assets/Tracks/Chrono.json".
    explicit JsonFields(std::string what) : what_(std::move(what)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    void Fail(std::string_view field, std::string_view problem);

    // A whole number in [lo, hi]. Compared as 64-bit values: a huge count is refused, never wrapped.
    void Whole(const Json& object, const char* key, std::string_view field, int lo, int hi, int& out);
    int Whole(const Json& value, std::string_view field, int lo, int hi, int fallback);
    // A finite number in [lo, hi], or in (lo, hi] when `aboveLo`.
    void Number(const Json& object, const char* key, std::string_view field, float lo, float hi, float& out,
                bool aboveLo = false);
    float Number(const Json& value, std::string_view field, float lo, float hi, float fallback, bool aboveLo = false);
    // Three numbers [x, y, z], each finite and within `limit` of 0 (above 0 when `positive`).
    Vec3 Point(const Json& value, std::string_view field, float limit, bool positive = false);
    void Point(const Json& object, const char* key, std::string_view field, float limit, Vec3& out,
               bool positive = false);
    // Three or four numbers in [0, 1]: red, green, blue and alpha.
    void Colour(const Json& object, const char* key, std::string_view field, Color& out);
    void Flag(const Json& object, const char* key, std::string_view field, bool& out);
    void Text(const Json& object, const char* key, std::string_view field, std::string& out, bool required = false);
    // An array of at most `limit` entries, or an object; null when absent or refused.
    const Json* List(const Json& object, const char* key, std::string_view field, size_t limit);
    const Json* Object(const Json& object, const char* key, std::string_view field, bool required = false);

private:
    std::string what_;
    std::string error_;
};

}  // namespace tolvan
