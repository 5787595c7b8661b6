/*
 * Holds the operations on a JSON tree kept in one stored form: objects, text, numbers and
 * booleans, with no arrays, nulls or empty objects below the root. Text paths are checked and
 * split first, and Normalize turns an incoming value into the stored form. Write then puts it at a
 * path or removes what is there, and Find walks to a node that Evaluate can sort, filter and cut.
 * ToClientForm turns stored objects back into arrays where their keys allow it. The functions keep
 * no state between calls; refusals come back as false, often with a reason.
 */
#include "platform/backend/Tree.h"

#include <algorithm>

namespace tolvan::backend {

// Decodes each sequence to its code point as well as checking its shape, since a well-shaped
// sequence can still be an overlong form, a surrogate or past 0x10FFFF. Empty text is valid.
bool ValidUtf8(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and the top bits of the code point. A stray continuation
        // byte (10xxxxxx) or a lead of 0xF8 and up matches no form and is refused.
        int len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
        else return false;
        // Must come before the continuation loop, which would otherwise read past the end of a
        // cut-off sequence.
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length. The bytes C0 80
        // decode to 0 with length 2, and 0 is below 0x80, so this second spelling of NUL is
        // refused. E2 82 AC gives 0x20AC, above 0x800, and passes.
        static const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// Measures nesting from the raw text, without building a value. Brackets inside strings don't
// count: {"a":["["]} gives 2. It stops as soon as the limit is passed and returns limit + 1, so a
// result above the limit means "too deep", not the true depth. It doesn't check that the text is
// valid JSON.
int JsonNestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) return limit + 1;
            }
        } else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

// The limit of 768 is in bytes, not characters. Bytes of 0x80 and up pass the loop because they
// are read as unsigned. Refusing '/' is what lets JoinPath and ParsePath undo each other.
bool ValidSegment(std::string_view s) {
    if (s.empty() || s.size() > 768 || !ValidUtf8(s)) return false;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) return false;
        if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/') return false;
    }
    return true;
}

// Empty text is the root and gives an empty path. Otherwise every segment must be valid, so "/a",
// "a/" and "a//b" are refused for their empty segment. On failure `out` may hold the segments read
// so far; `reason` may be null.
bool ParsePath(std::string_view text, Path& out, std::string* reason) {
    out.clear();
    if (text.empty()) return true;
    size_t start = 0;
    while (true) {
        size_t slash = text.find('/', start);
        std::string_view seg = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!ValidSegment(seg)) {
            if (reason) *reason = "invalid path segment \"" + std::string(seg) + "\" in \"" + std::string(text) + "\"";
            return false;
        }
        out.emplace_back(seg);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (out.size() > 32) {
        if (reason) *reason = "path too deep";
        return false;
    }
    return true;
}

// Looser on characters than ParsePath, as a name such as "photo.png" needs its dot, but "." and
// ".." as whole segments and any backslash are refused, so a path can't step upwards. Empty text
// fails here, since its one segment is empty.
bool ParseStoragePath(std::string_view text, Path& out) {
    out.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        std::string_view seg = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg.size() > 255 || seg == "." || seg == ".." || !ValidUtf8(seg)) return false;
        for (unsigned char c : seg)
            if (c < 0x20 || c == 0x7F || c == '\\') return false;
        out.emplace_back(seg);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return !out.empty() && out.size() <= 16;
}

std::string JoinPath(const Path& path) {
    std::string s;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i) s += '/';
        s += path[i];
    }
    return s;
}

// A path is a prefix of itself, and the empty path of every path. The size test comes first
// because std::equal reads as many elements of `path` as `prefix` has.
bool IsPrefix(const Path& prefix, const Path& path) {
    return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

namespace {
// Works from the leaves up: a child that comes out null is left out, and an object left with no
// children becomes null itself, so {"a":{"b":null}} ends as null. `out` is set only on success.
bool NormalizeInto(const Json& in, int64_t now, Json& out, std::string* reason, int depth) {
    if (depth > 32) {
        if (reason) *reason = "value nested too deep";
        return false;
    }
    if (in.is_object()) {
        // The placeholder must be the object's only key. Beside other keys, ".sv" reaches the key
        // check below and is refused for its dot.
        if (in.size() == 1 && in.contains(".sv")) {
            if (in[".sv"] == "timestamp") {
                out = now;
                return true;
            }
            if (reason) *reason = "unknown server value";
            return false;
        }
        Json map = Json::object();
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (!ValidSegment(it.key())) {
                if (reason) *reason = "invalid key \"" + it.key() + "\"";
                return false;
            }
            Json child;
            if (!NormalizeInto(it.value(), now, child, reason, depth + 1)) return false;
            if (!child.is_null()) map[it.key()] = std::move(child);
        }
        out = map.empty() ? Json() : std::move(map);
        return true;
    }
    // Arrays are stored as objects keyed by index. Nulls are skipped but the others keep their
    // index: [x,null,y] becomes {"0":x,"2":y}.
    if (in.is_array()) {
        Json map = Json::object();
        for (size_t i = 0; i < in.size(); ++i) {
            Json child;
            if (!NormalizeInto(in[i], now, child, reason, depth + 1)) return false;
            if (!child.is_null()) map[std::to_string(i)] = std::move(child);
        }
        out = map.empty() ? Json() : std::move(map);
        return true;
    }
    if (in.is_binary() || in.is_discarded()) {
        if (reason) *reason = "unsupported value";
        return false;
    }
    // JSON has no spelling for infinity or NaN, so such a number could not be written out and read
    // back.
    if (in.is_number_float() && !std::isfinite(in.get<double>())) {
        if (reason) *reason = "number is not finite";
        return false;
    }
    out = in;
    return true;
}
}  // namespace

bool Normalize(const Json& in, int64_t nowMs, Json& out, std::string* reason) {
    return NormalizeInto(in, nowMs, out, reason, 0);
}

// Returns null both for a missing node and for a stored null, so callers need one test only. The
// pointer leads into the tree itself and holds only while that part of the tree is unchanged.
const Json* Find(const Json& root, const Path& path) {
    const Json* node = &root;
    for (const std::string& seg : path) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(seg);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node->is_null() ? nullptr : node;
}

// Returns whether the tree changed; writing an equal value gives false. The value is stored as
// given, so it should have been through Normalize first, or empty objects and nulls inside it
// would stay in the tree.
bool Write(Json& root, const Path& path, const Json& value) {
    if (path.empty()) {
        if (root == value) return false;
        root = value.is_null() ? Json::object() : value;
        return true;
    }
    if (value.is_null()) {
        // Remove, then drop each ancestor that is left without children.
        std::vector<Json*> chain{&root};
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            Json* node = chain.back();
            if (!node->is_object()) return false;
            auto it = node->find(path[i]);
            if (it == node->end()) return false;
            chain.push_back(&*it);
        }
        Json* parent = chain.back();
        if (!parent->is_object() || !parent->contains(path.back())) return false;
        parent->erase(path.back());
        // chain[i] is the node at the first i segments. Removing a/b/c, where each is an only
        // child, empties b, which is erased from a, then a from the root. The loop stops at the
        // first ancestor with children left, and before index 0, so the root stays.
        for (size_t i = chain.size() - 1; i > 0; --i) {
            if (!chain[i]->empty()) break;
            chain[i - 1]->erase(path[i - 1]);
        }
        return true;
    }
    // Setting creates missing ancestors, and a plain value on the way is replaced by an object,
    // losing that value.
    Json* node = &root;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (!node->is_object()) *node = Json::object();
        node = &(*node)[path[i]];
    }
    if (!node->is_object()) *node = Json::object();
    Json& slot = (*node)[path.back()];
    if (slot == value) return false;
    slot = value;
    return true;
}

namespace {
// The order across types: null, false, true, numbers, text, objects. True and false have ranks of
// their own, so equal ranks need no further look at the boolean.
int Rank(const Json& v) {
    if (v.is_null()) return 0;
    if (v.is_boolean()) return v.get<bool>() ? 2 : 1;
    if (v.is_number()) return 3;
    if (v.is_string()) return 4;
    return 5;
}
}  // namespace

int CompareValues(const Json& a, const Json& b) {
    int ra = Rank(a), rb = Rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 3) {
        // Integers are compared as integers because a double is exact only up to 2^53, and larger
        // neighbours such as millisecond-scaled ids could come out equal.
        if (a.is_number_integer() && b.is_number_integer()) {
            int64_t x = a.get<int64_t>(), y = b.get<int64_t>();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        double x = a.get<double>(), y = b.get<double>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ra == 4) {
        // UTF-8 bytes compare in code point order, so "\uF8FF" closes a prefix range.
        int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Two objects, like two equal booleans or nulls, compare as equal; Evaluate then orders them
    // by key.
    return 0;
}

Json Query::ToJson() const {
    Json j = Json::object();
    j["order"] = order == Order::Key ? "key" : order == Order::Value ? "value" : "child";
    if (order == Order::Child) j["child"] = child;
    if (startAt) j["startAt"] = *startAt;
    if (endAt) j["endAt"] = *endAt;
    if (limitToFirst) j["limitToFirst"] = *limitToFirst;
    if (limitToLast) j["limitToLast"] = *limitToLast;
    return j;
}

// Starts from a default query, and null means just that. On failure `out` may be partly filled, so
// it should be used only when this returns true. The checks here are what Evaluate relies on: text
// bounds for key order and a child path that parses.
bool Query::FromJson(const Json& j, Query& out, std::string* reason) {
    out = Query{};
    if (j.is_null()) return true;
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (!j.is_object()) return fail("query must be an object");
    if (j.contains("order") && !j["order"].is_string()) return fail("the ordering must be text");
    std::string order = j.contains("order") ? j["order"].get<std::string>() : "key";
    if (order == "key") out.order = Order::Key;
    else if (order == "value") out.order = Order::Value;
    else if (order == "child") {
        out.order = Order::Child;
        if (!j.contains("child") || !j["child"].is_string()) return fail("child ordering needs a child path");
        out.child = j["child"].get<std::string>();
        Path p;
        if (out.child.empty() || !ParsePath(out.child, p)) return fail("invalid child path");
    } else return fail("unknown ordering");
    for (const char* bound : {"startAt", "endAt"}) {
        if (!j.contains(bound)) continue;
        const Json& v = j[bound];
        if (v.is_object() || v.is_array()) return fail("a range bound must be a plain value");
        if (out.order == Order::Key && !v.is_string()) return fail("key ranges take text");
        (bound[0] == 's' ? out.startAt : out.endAt) = v;
    }
    for (const char* limit : {"limitToFirst", "limitToLast"}) {
        if (!j.contains(limit)) continue;
        const Json& v = j[limit];
        if (!v.is_number_integer() || v.get<int64_t>() <= 0 || v.get<int64_t>() > 1000000) return fail("a limit must be a positive whole number");
        (std::string(limit) == "limitToFirst" ? out.limitToFirst : out.limitToLast) = v.get<int>();
    }
    if (out.limitToFirst && out.limitToLast) return fail("only one limit at a time");
    return true;
}

// Ranges apply first and limits after, both on the sorted children, and the result stays in
// ascending order even for limitToLast. A missing or plain node gives an empty result.
Children Evaluate(const Json* node, const Query& q) {
    Children out;
    if (!node || !node->is_object()) return out;
    Path childPath;
    if (q.order == Query::Order::Child) ParsePath(q.child, childPath);
    struct Item {
        const std::string* key;
        const Json* value;
        Json sortValue;
    };
    std::vector<Item> items;
    items.reserve(node->size());
    for (auto it = node->begin(); it != node->end(); ++it) {
        Item item{&it.key(), &it.value(), Json()};
        // Only an object's rank matters when sorting, so an empty object stands in for it and
        // spares copying the subtree.
        if (q.order == Query::Order::Value) item.sortValue = it.value().is_object() ? Json::object() : it.value();
        else if (q.order == Query::Order::Child) {
            // A child without this path keeps a null sort value: it sorts first, falls out under
            // any non-null startAt, and stays in when only endAt is set.
            const Json* c = Find(it.value(), childPath);
            if (c) item.sortValue = c->is_object() ? Json::object() : *c;
        }
        items.push_back(std::move(item));
    }
    auto less = [&](const Item& a, const Item& b) {
        if (q.order != Query::Order::Key) {
            int c = CompareValues(a.sortValue, b.sortValue);
            if (c != 0) return c < 0;
        }
        // Keys are unique within a node, so this tie-break gives one fixed order, which the limits
        // need to cut at the same place each time.
        return *a.key < *b.key;
    };
    std::sort(items.begin(), items.end(), less);
    auto inRange = [&](const Item& item) {
        if (q.order == Query::Order::Key) {
            if (q.startAt && *item.key < q.startAt->get_ref<const std::string&>()) return false;
            if (q.endAt && *item.key > q.endAt->get_ref<const std::string&>()) return false;
            return true;
        }
        if (q.startAt && CompareValues(item.sortValue, *q.startAt) < 0) return false;
        if (q.endAt && CompareValues(item.sortValue, *q.endAt) > 0) return false;
        return true;
    };
    std::vector<const Item*> kept;
    for (const Item& item : items)
        if (inRange(item)) kept.push_back(&item);
    size_t begin = 0, end = kept.size();
    if (q.limitToFirst && kept.size() > static_cast<size_t>(*q.limitToFirst)) end = *q.limitToFirst;
    // With 5 kept and a limit of 2, begin is 3 and the last two remain. The size test also keeps
    // the unsigned subtraction from wrapping.
    if (q.limitToLast && kept.size() > static_cast<size_t>(*q.limitToLast)) begin = kept.size() - *q.limitToLast;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) out.emplace_back(*kept[i]->key, *kept[i]->value);
    return out;
}

// An object of n keys becomes an array only if it holds every key from "0" to n-1, which leaves no
// room for others. {"0":x,"1":y} gives [x,y], while {"0":x,"2":y} lacks "1" and stays an object.
// An empty object stays one too.
Json ToClientForm(const Json& stored) {
    if (!stored.is_object()) return stored;
    bool dense = !stored.empty();
    size_t n = stored.size();
    if (dense)
        for (size_t i = 0; i < n; ++i)
            if (!stored.contains(std::to_string(i))) {
                dense = false;
                break;
            }
    if (dense) {
        Json arr = Json::array();
        for (size_t i = 0; i < n; ++i) arr.push_back(ToClientForm(stored[std::to_string(i)]));
        return arr;
    }
    Json map = Json::object();
    for (auto it = stored.begin(); it != stored.end(); ++it) map[it.key()] = ToClientForm(it.value());
    return map;
}

}  // namespace tolvan::backend
