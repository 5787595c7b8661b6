/*
 * Turns packets into checked messages and messages into packets. Scanner walks an incoming packet
 * first, Parse then builds its tree, and ReadClientPayload draws the fields through a Reader into
 * a typed payload that DecodeClientMessage returns beside the tree. A Reader stops at its first
 * bad field and yields zero or empty values from then on, so fields are read straight through in
 * wire order and judged once, by Done. Motion streams can bypass the tree: ReadSyncInPlace and
 * WriteSynced work on the raw bytes.
 */
#include "platform/net/Wire.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvan::wire {

namespace {

// Containers may open at depths 0 to 5, six levels in all. An array argument of a remote call uses
// four: the message, its argument list, the [tag, items] pair and the items.
constexpr int kMaxDepth = 6;

// Walks the MessagePack structure once without building anything: every length must fit
// in the packet and nesting stays shallow, so the parser that follows cannot be made to
// recurse deeply or reserve huge arrays.
class Scanner {
public:
    explicit Scanner(std::span<const uint8_t> b) : b_(b) {}

    // The one item must end exactly where the packet does, so trailing bytes are refused too.
    bool Whole() { return Item(0) && pos_ == b_.size(); }

private:
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could for a huge
    // n.
    bool Need(size_t n) const { return b_.size() - pos_ >= n; }
    // Reads n bytes, highest first: 0x01 0x2c gives 1 * 256 + 44 = 300. It checks no bounds
    // itself, so callers ask Need first.
    uint64_t Big(size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = (v << 8) | b_[pos_ + i];
        pos_ += n;
        return v;
    }
    bool Skip(uint64_t n) {
        if (n > b_.size() - pos_) return false;
        pos_ += static_cast<size_t>(n);
        return true;
    }
    // An ext item's length leaves out its type byte, which extra adds: 0xc7 0x03 is followed by 1
    // + 3 bytes. The sum is 64-bit, so a length of 0xffffffff plus one does not wrap.
    bool SizedSkip(size_t lengthBytes, uint64_t extra = 0) {
        if (!Need(lengthBytes)) return false;
        uint64_t n = Big(lengthBytes);
        return Skip(n + extra);
    }
    // A count of four billion in a short packet is refused before the loop starts. The depth test
    // applies to empty containers as well.
    bool Items(uint64_t count, int depth) {
        if (depth >= kMaxDepth || count > b_.size() - pos_) return false;  // every item takes a byte
        for (uint64_t i = 0; i < count; ++i)
            if (!Item(depth + 1)) return false;
        return true;
    }
    bool Item(int depth) {
        if (!Need(1)) return false;
        uint8_t t = b_[pos_++];
        if (t <= 0x7f || t >= 0xe0) return true;                 // fixint
        // Each map entry is a key and a value, so 0x82 announces four items.
        if (t >= 0x80 && t <= 0x8f) return Items(uint64_t(t & 0x0f) * 2, depth);  // fixmap
        if (t >= 0x90 && t <= 0x9f) return Items(t & 0x0f, depth);                // fixarray
        if (t >= 0xa0 && t <= 0xbf) return Skip(t & 0x1f);                         // fixstr
        switch (t) {
            case 0xc0: case 0xc2: case 0xc3: return true;
            case 0xc4: case 0xd9: return SizedSkip(1);
            case 0xc5: case 0xda: return SizedSkip(2);
            case 0xc6: case 0xdb: return SizedSkip(4);
            case 0xc7: return SizedSkip(1, 1);
            case 0xc8: return SizedSkip(2, 1);
            case 0xc9: return SizedSkip(4, 1);
            case 0xca: return Skip(4);
            case 0xcb: return Skip(8);
            case 0xcc: case 0xd0: return Skip(1);
            case 0xcd: case 0xd1: return Skip(2);
            case 0xce: case 0xd2: return Skip(4);
            case 0xcf: case 0xd3: return Skip(8);
            // Fixed ext items have one type byte and then 1, 2, 4, 8 or 16 bytes of data, hence 2,
            // 3, 5, 9 and 17.
            case 0xd4: return Skip(2);
            case 0xd5: return Skip(3);
            case 0xd6: return Skip(5);
            case 0xd7: return Skip(9);
            case 0xd8: return Skip(17);
            // Need has to run before Big, and && keeps that order. Big has stepped past the count
            // by the time Items compares it with the bytes left.
            case 0xdc: return Need(2) && Items(Big(2), depth);
            case 0xdd: return Need(4) && Items(Big(4), depth);
            case 0xde: return Need(2) && Items(Big(2) * 2, depth);
            case 0xdf: return Need(4) && Items(Big(4) * 2, depth);
            default: return false;  // 0xc1 is never used
        }
    }

    std::span<const uint8_t> b_;
    size_t pos_ = 0;
};

// Values above the int64 maximum are refused before the cast, which would turn 2^63 negative. The
// unsigned case comes first because is_number_integer is true of unsigned values as well. out is
// written before the range test, so it counts only when this returns true.
bool IntIn(const Json& j, int64_t min, int64_t max, int64_t& out) {
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
    } else if (j.is_number_integer()) {
        out = j.get<int64_t>();
    } else {
        return false;
    }
    return out >= min && out <= max;
}

// A number that fits a float: a finite double beyond float range would overflow the cast.
bool FloatIn(const Json& j, float& out) {
    // Integers pass too, so a list read by Reader::Floats may hold 2 where 2.0 is meant.
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

std::optional<Json> Parse(std::span<const uint8_t> bytes) {
    if (bytes.empty() || !Scanner(bytes).Whole()) return std::nullopt;
    // Strict parsing with exceptions off: a failure comes back as a discarded value, tested below.
    // That test is still needed after the scan, which lets through maps with keys that are not
    // strings.
    Json j = Json::from_msgpack(bytes.begin(), bytes.end(), true, false);
    int64_t type;
    if (j.is_discarded() || !j.is_array() || j.empty() || !IntIn(j[0], 0, kMaxMessageType, type)) return std::nullopt;
    return j;
}

std::vector<uint8_t> Encode(const Json& message) { return Json::to_msgpack(message); }

Json EncodeValue(const Value& v) {
    return std::visit(
        [](const auto& x) -> Json {
            using T = std::decay_t<decltype(x)>;
            // Bytes become a MessagePack binary, the form DecodeValue recognizes, rather than a
            // list of numbers. The parentheses in Json(x) matter: braces would wrap the value in
            // an array.
            if constexpr (std::is_same_v<T, Bytes>) return Json::binary(x);
            else if constexpr (std::is_same_v<T, std::vector<int>> || std::is_same_v<T, std::vector<float>> ||
                               std::is_same_v<T, std::vector<std::string>>)
                return Json::array({static_cast<int>(ValueTypeOf<T>()), Json(x)});
            else return Json(x);
        },
        v);
}

Json EncodeArgs(std::span<const Value> args) {
    Json out = Json::array();
    for (const Value& v : args) out.push_back(EncodeValue(v));
    return out;
}

// The encoding alone decides the type: an integer 2 becomes an int, a float 2.0 a float. reason is
// written only on failure.
std::optional<Value> DecodeValue(const Json& j, std::string& reason) {
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) {
        int64_t n;
        if (!IntIn(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n)) {
            reason = "integer argument out of range";
            return std::nullopt;
        }
        return Value(static_cast<int>(n));
    }
    if (j.is_number_float()) {
        float f;
        if (!FloatIn(j, f)) {
            reason = "float argument not finite or out of range";
            return std::nullopt;
        }
        return Value(f);
    }
    if (j.is_string()) {
        if (j.get_ref<const std::string&>().size() > kMaxStringLength) {
            reason = "string argument too long";
            return std::nullopt;
        }
        return Value(j.get<std::string>());
    }
    if (j.is_binary()) return Value(Bytes(j.get_binary().begin(), j.get_binary().end()));
    int64_t tag;
    // Anything but a scalar must be a [tag, items] pair. The tests run left to right, so the
    // elements are touched only once the size is known, and the item count is bounded before the
    // reserve calls below.
    if (!j.is_array() || j.size() != 2 || !IntIn(j[0], 0, 7, tag) || !j[1].is_array() ||
        j[1].size() > kMaxArrayLength) {
        reason = "argument of unknown type";
        return std::nullopt;
    }
    const Json& items = j[1];
    switch (static_cast<ValueType>(tag)) {
        case ValueType::IntArray: {
            std::vector<int> out;
            out.reserve(items.size());
            for (const Json& e : items) {
                int64_t n;
                if (!IntIn(e, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n)) {
                    reason = "bad element in an int array";
                    return std::nullopt;
                }
                out.push_back(static_cast<int>(n));
            }
            return Value(std::move(out));
        }
        case ValueType::FloatArray: {
            std::vector<float> out;
            out.reserve(items.size());
            for (const Json& e : items) {
                float f;
                // FloatIn alone would take an integer; here the element must also have been
                // encoded as a float.
                if (!e.is_number_float() || !FloatIn(e, f)) {
                    reason = "bad element in a float array";
                    return std::nullopt;
                }
                out.push_back(f);
            }
            return Value(std::move(out));
        }
        case ValueType::StringArray: {
            std::vector<std::string> out;
            out.reserve(items.size());
            for (const Json& e : items) {
                if (!e.is_string() || e.get_ref<const std::string&>().size() > kMaxStringLength) {
                    reason = "bad element in a string array";
                    return std::nullopt;
                }
                out.push_back(e.get<std::string>());
            }
            return Value(std::move(out));
        }
        // A tag within 0 to 7 that names none of the array types above ends here.
        default: reason = "argument of unknown type"; return std::nullopt;
    }
}

// The first reason is kept, since it names the field where reading went wrong.
void Reader::Fail(std::string reason) {
    if (ok_) reason_ = std::move(reason);
    ok_ = false;
}

// After a failure this returns null and stays where it is. Otherwise it steps past the field,
// whether or not the caller then accepts its type.
const Json* Reader::Next(const char* what) {
    if (!ok_) return nullptr;
    if (index_ >= m_.size()) {
        Fail(std::string("missing field: ") + what);
        return nullptr;
    }
    return &m_[index_++];
}

int64_t Reader::Int64(int64_t min, int64_t max) {
    const Json* j = Next("integer");
    int64_t n = 0;
    if (j && !IntIn(*j, min, max, n)) Fail("integer field missing or out of range");
    // IntIn may have stored a value it refused: 300 read with bounds 0 to 255 leaves n at 300, and
    // testing ok_ returns 0 instead.
    return ok_ ? n : 0;
}

// The bounds must fit an int for the cast to keep the value. The largest used here, kMaxViewId, is
// 2,000,000 * 1000 + 999 = 2,000,000,999, below the int maximum of 2,147,483,647.
int Reader::Int(int64_t min, int64_t max) { return static_cast<int>(Int64(min, max)); }

bool Reader::Bool() {
    const Json* j = Next("bool");
    if (!j) return false;
    if (!j->is_boolean()) {
        Fail("bool field of another type");
        return false;
    }
    return j->get<bool>();
}

std::string Reader::String(size_t maxLength, bool allowEmpty) {
    const Json* j = Next("string");
    if (!j) return {};
    if (!j->is_string()) {
        Fail("string field of another type");
        return {};
    }
    const auto& s = j->get_ref<const std::string&>();
    // The length is counted in bytes, so a name in a non-Latin script reaches the limit with fewer
    // characters.
    if (s.size() > maxLength || (!allowEmpty && s.empty())) {
        Fail("string field empty or too long");
        return {};
    }
    return s;
}

Bytes Reader::Binary(size_t maxLength) {
    const Json* j = Next("bytes");
    if (!j) return {};
    if (!j->is_binary() || j->get_binary().size() > maxLength) {
        Fail("byte field of another type or too long");
        return {};
    }
    return Bytes(j->get_binary().begin(), j->get_binary().end());
}

std::vector<float> Reader::Floats(size_t count) {
    const Json* j = Next("floats");
    if (!j) return {};
    if (!j->is_array() || j->size() != count) {
        Fail("float list of the wrong shape");
        return {};
    }
    std::vector<float> out;
    for (const Json& e : *j) {
        float f;
        if (!FloatIn(e, f)) {
            Fail("float list with a bad element");
            return {};
        }
        out.push_back(f);
    }
    return out;
}

std::vector<int> Reader::Ints(size_t maxCount, int64_t min, int64_t max) {
    const Json* j = Next("ints");
    if (!j) return {};
    if (!j->is_array() || j->size() > maxCount) {
        Fail("int list of the wrong shape");
        return {};
    }
    std::vector<int> out;
    for (const Json& e : *j) {
        int64_t n;
        if (!IntIn(e, min, max, n)) {
            Fail("int list with a bad element");
            return {};
        }
        out.push_back(static_cast<int>(n));
    }
    return out;
}

// One bad argument fails the whole message: the list comes back empty and DecodeValue's reason
// becomes the Reader's.
std::vector<Value> Reader::Args() {
    const Json* j = Next("arguments");
    if (!j) return {};
    if (!j->is_array() || j->size() > kMaxArgs) {
        Fail("argument list of the wrong shape");
        return {};
    }
    std::vector<Value> out;
    out.reserve(j->size());
    for (const Json& e : *j) {
        std::string why;
        auto v = DecodeValue(e, why);
        if (!v) {
            Fail(why);
            return {};
        }
        out.push_back(std::move(*v));
    }
    return out;
}

// The pointer leads into the message this Reader refers to and must not outlive it.
const Json* Reader::Array(size_t maxLength) {
    const Json* j = Next("array");
    if (!j) return nullptr;
    if (!j->is_array() || j->size() > maxLength) {
        Fail("list field of another type or too long");
        return nullptr;
    }
    return j;
}

// Catches surplus fields: [kJoinLobby, 5] has size 2 while index_ is still 1. An earlier failure
// keeps its own reason.
bool Reader::Done() {
    if (ok_ && index_ != m_.size()) Fail("unexpected extra fields");
    return ok_;
}

namespace {

// m must have passed Parse, because its first element is taken as an int without a check.
std::optional<ClientPayload> ReadClientPayload(const Json& m, std::string& reason) {
    Reader r(m);
    // The payload is an argument, so the reads that build it have finished before Done looks at
    // the index. A payload half filled by a failed read is dropped here.
    auto done = [&](ClientPayload p) -> std::optional<ClientPayload> {
        if (!r.Done()) {
            reason = r.reason();
            return std::nullopt;
        }
        return p;
    };
    switch (m[0].get<int>()) {
        case kHello: {
            msg::Hello h;
            h.app = r.String(kMaxNameLength, false);
            h.version = r.String(kMaxNameLength, false);
            h.nick = r.String(kMaxNameLength);
            h.token = r.String(kMaxNameLength);
            return done(std::move(h));
        }
        case kJoinLobby: return done(msg::JoinLobby{});
        case kLeaveLobby: return done(msg::LeaveLobby{});
        case kCreateRoom: {
            msg::CreateRoom c;
            c.name = r.String(kMaxNameLength);
            c.maxPlayers = r.Int(0, kMaxPlayersLimit);
            c.open = r.Bool();
            c.visible = r.Bool();
            return done(std::move(c));
        }
        case kJoinRoom: return done(msg::JoinRoom{r.String(kMaxNameLength)});
        case kJoinRandom: return done(msg::JoinRandom{});
        case kLeaveRoom: return done(msg::LeaveRoom{});
        case kSetNick: return done(msg::SetNick{r.String(kMaxNameLength)});
        case kSetRoomFlags: {
            msg::SetRoomFlags f;
            f.open = r.Bool();
            f.visible = r.Bool();
            return done(f);
        }
        // Both types carry just a scene name; the type itself supplies the load flag.
        case kSetScene:
        case kLoadLevel: return done(msg::SetScene{r.String(kMaxPathLength), m[0].get<int>() == kLoadLevel});
        case kInstantiate: {
            msg::Instantiate i;
            i.path = r.String(kMaxPathLength, false);
            // These two lists are read only to check them and to move past them. Their values stay
            // in the raw message, as do an Rpc's method name and arguments and a Sync's bytes.
            r.Floats(3);
            r.Floats(4);
            i.views = r.Ints(kMaxViewsPerObject, 1, kMaxViewId);
            if (r.ok() && i.views.empty()) r.Fail("instantiation without views");
            if (r.ok()) {
                // Sorting a copy keeps the ids in the order sent. Ids 5, 3, 5 sort to 3, 5, 5,
                // where the equal neighbours show the duplicate.
                std::vector<int> sorted = i.views;
                std::sort(sorted.begin(), sorted.end());
                if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                    r.Fail("instantiation lists a view id twice");
            }
            return done(std::move(i));
        }
        case kDestroy: return done(msg::Destroy{r.Int(1, kMaxViewId)});
        case kRpc: {
            msg::Rpc c;
            c.view = r.Int(1, kMaxViewId);
            r.String(kMaxMethodLength, false);
            // The range is checked before the cast, so a number past the last target fails the
            // message instead of becoming an enum value.
            c.target = static_cast<RpcTarget>(r.Int(0, static_cast<int>(RpcTarget::AllBufferedViaServer)));
            r.Args();
            return done(c);
        }
        case kSync: {
            msg::Sync s;
            s.view = r.Int(1, kMaxViewId);
            r.Binary(kMaxSyncBytes);
            return done(s);
        }
        // Server-to-client types, from 101 up, are refused here as well.
        default: reason = fmt::format("unknown message type {}", m[0].get<int>()); return std::nullopt;
    }
}

}  // namespace

std::optional<ClientMessage> DecodeClientMessage(std::span<const uint8_t> bytes, std::string& reason) {
    auto parsed = Parse(bytes);
    if (!parsed) {
        reason = "packet is not a well-formed message";
        return std::nullopt;
    }
    auto payload = ReadClientPayload(*parsed, reason);
    if (!payload) return std::nullopt;
    // The tree can be moved now because the payload owns copies of its strings and ids and holds
    // nothing that points into it.
    return ClientMessage{std::move(*parsed), std::move(*payload)};
}

namespace {

// A non-negative integer in any of MessagePack's unsigned forms, the smallest first.
bool ReadUnsigned(std::span<const uint8_t> b, size_t& pos, uint64_t& out) {
    if (pos >= b.size()) return false;
    uint8_t t = b[pos++];
    // n counts the bytes after the lead byte: 0 means the lead byte is the value, SIZE_MAX that it
    // starts no unsigned integer. View 1001 comes as 0xcd 0x03 0xe9, so n is 2 and the loop gives
    // 3 * 256 + 233 = 1001.
    size_t n = t <= 0x7f ? 0 : t == 0xcc ? 1 : t == 0xcd ? 2 : t == 0xce ? 4 : t == 0xcf ? 8 : SIZE_MAX;
    if (n == SIZE_MAX || b.size() - pos < n) return false;
    out = n == 0 ? t : 0;
    for (size_t i = 0; i < n; ++i) out = (out << 8) | b[pos++];
    return true;
}

// Picks the shortest form and returns its size, 1 to 9 bytes: 300 is written as 0xcd 0x01 0x2c and
// returns 3.
size_t WriteUnsigned(uint8_t* out, uint64_t v) {
    size_t n = v <= 0x7f ? 0 : v <= 0xff ? 1 : v <= 0xffff ? 2 : v <= 0xffffffffull ? 4 : 8;
    if (n == 0) {
        out[0] = static_cast<uint8_t>(v);
        return 1;
    }
    out[0] = n == 1 ? 0xcc : n == 2 ? 0xcd : n == 4 ? 0xce : 0xcf;
    for (size_t i = 0; i < n; ++i) out[1 + i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
    return 1 + n;
}

}  // namespace

std::optional<SyncInPlace> ReadSyncInPlace(std::span<const uint8_t> b) {
    static_assert(kSync <= 0x7f, "the type is one byte");
    // 0x93 opens an array of exactly three elements: the type, the view and the bytes.
    if (b.size() < 3 || b[0] != 0x93 || b[1] != kSync) return std::nullopt;
    size_t pos = 2;
    uint64_t view;
    if (!ReadUnsigned(b, pos, view) || view < 1 || view > static_cast<uint64_t>(kMaxViewId)) return std::nullopt;
    if (pos >= b.size()) return std::nullopt;
    // Taken before the binary header is skipped, so the returned stream starts with its 0xc4 or
    // 0xc5 byte and WriteSynced can copy it as a complete element.
    const size_t start = pos;
    size_t length;
    if (b[pos] == 0xc4 && b.size() - pos >= 2) {
        length = b[pos + 1];
        pos += 2;
    } else if (b[pos] == 0xc5 && b.size() - pos >= 3) {
        length = (size_t(b[pos + 1]) << 8) | b[pos + 2];
        pos += 3;
    } else {
        return std::nullopt;
    }
    // The largest stream allowed has the header 0xc5 0x04 0x00, which is 4 * 256 = 1024 bytes. The
    // inequality refuses a cut-off stream as well as a trailing byte.
    if (length > kMaxSyncBytes || b.size() - pos != length) return std::nullopt;  // nothing may follow
    return SyncInPlace{static_cast<int>(view), b.subspan(start)};
}

size_t WriteSynced(uint8_t* out, int actor, int64_t time, int view, std::span<const uint8_t> stream) {
    static_assert(kSynced <= 0x7f, "the type is one byte");
    size_t n = 0;
    // 0x95 opens an array of five; the stream copied at the end is the fifth element.
    out[n++] = 0x95;
    out[n++] = kSynced;
    // A negative number would become a huge unsigned one in the cast, so it is written as 0. Three
    // numbers of at most 9 bytes after the two bytes above make 29, which is kSyncedHeaderBytes.
    n += WriteUnsigned(out + n, static_cast<uint64_t>(std::max(actor, 0)));
    n += WriteUnsigned(out + n, static_cast<uint64_t>(std::max<int64_t>(time, 0)));
    n += WriteUnsigned(out + n, static_cast<uint64_t>(std::max(view, 0)));
    std::copy(stream.begin(), stream.end(), out + n);
    return n + stream.size();
}

}  // namespace tolvan::wire
