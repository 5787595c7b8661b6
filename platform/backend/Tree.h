#pragma once
// The account database's value model: a JSON tree where arrays are stored as maps keyed
// "0", "1", ..., empty maps and nulls are absent, and a node whose last child goes away
// disappears. Shared by the server (its data) and the client (query shapes on the wire).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvan::backend {

using Json = nlohmann::json;
using Path = std::vector<std::string>;

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool ValidUtf8(std::string_view text);
// A segment is a non-empty key of at most 768 bytes of UTF-8 with none of . $ # [ ] / and
// no control characters.
bool ValidSegment(std::string_view segment);
// The deepest nesting of arrays and objects in a JSON text, counted without parsing it
// (brackets inside strings do not count), so a hostile body can be refused before any
// recursive code sees it. Stops counting past `limit` and returns limit + 1.
int JsonNestingDepth(std::string_view text, int limit);
// Splits "a/b/c" into segments; false (and a reason) when any segment is invalid.
// The empty text is the root.
bool ParsePath(std::string_view text, Path& out, std::string* reason = nullptr);
// File paths: segments may hold dots (file names) but are never "." or "..", are UTF-8
// and hold no control characters or backslashes; at most 255 bytes each.
bool ParseStoragePath(std::string_view text, Path& out);
std::string JoinPath(const Path& path);
bool IsPrefix(const Path& prefix, const Path& path);

// The stored form of a written value: arrays become maps, nulls and empty maps vanish,
// {".sv":"timestamp"} becomes nowMs. False (and a reason) on an invalid key.
bool Normalize(const Json& in, int64_t nowMs, Json& out, std::string* reason = nullptr);

// The node at a path, or null when absent.
const Json* Find(const Json& root, const Path& path);
// Writes a stored-form value (null removes) and drops ancestors left empty. Returns
// whether anything changed.
bool Write(Json& root, const Path& path, const Json& value);

// Database ordering of values: absent, false, true, numbers, strings (by code point), maps.
int CompareValues(const Json& a, const Json& b);

struct Query {
    enum class Order { Key, Value, Child };
    Order order = Order::Key;
    std::string child;  // for Order::Child, a relative path
    std::optional<Json> startAt, endAt;
    std::optional<int> limitToFirst, limitToLast;

    bool operator==(const Query&) const = default;
    bool Plain() const { return order == Order::Key && !startAt && !endAt && !limitToFirst && !limitToLast; }
    Json ToJson() const;
    static bool FromJson(const Json& j, Query& out, std::string* reason = nullptr);
};

using Children = std::vector<std::pair<std::string, Json>>;
// The children of a node in query order after the range and the limit.
Children Evaluate(const Json* node, const Query& query);

// A map whose keys are exactly "0".."n-1" reads back as an array, as it was written.
Json ToClientForm(const Json& stored);

}  // namespace tolvan::backend
