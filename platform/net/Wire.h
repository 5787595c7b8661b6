#pragma once
// The room service's packets: each one a MessagePack array whose first element is the
// message type. Everything read from a packet goes through Reader, which checks the
// type and range of every field, so a bad packet is refused rather than trusted.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Value.h"
#include "platform/net/NetTypes.h"

namespace tolvan::wire {

using Json = nlohmann::json;

inline constexpr size_t kMaxPacketBytes = 64 * 1024;       // what the server accepts from a client
inline constexpr size_t kMaxServerPacketBytes = 4 << 20;  // what a client accepts (room lists, buffers)
inline constexpr size_t kMaxNameLength = 128;             // room names, nicknames, app ids, versions
inline constexpr size_t kMaxPathLength = 256;             // resource paths and scene names
inline constexpr size_t kMaxMethodLength = 64;
inline constexpr size_t kMaxArgs = 32;
inline constexpr size_t kMaxArrayLength = 4096;
inline constexpr size_t kMaxStringLength = 8192;
inline constexpr size_t kMaxSyncBytes = 1024;
inline constexpr size_t kMaxViewsPerObject = 64;
inline constexpr int kViewsPerActor = 1000;               // instantiated view ids are actor * 1000 + n
inline constexpr int kMaxActor = 2'000'000;
inline constexpr int kMaxPlayersLimit = 255;
inline constexpr int kMaxViewId = kMaxActor * kViewsPerActor + (kViewsPerActor - 1);
inline constexpr int kMaxMessageType = 255;

inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kUnreliableChannel = 1;
inline constexpr size_t kChannels = 2;

enum Type : int {
    // client to server
    kHello = 1, kJoinLobby, kLeaveLobby, kCreateRoom, kJoinRoom, kJoinRandom, kLeaveRoom, kSetNick,
    kSetRoomFlags, kSetScene, kLoadLevel, kInstantiate, kDestroy, kRpc, kSync,
    // server to client
    kWelcome = 101, kJoinedLobby, kRoomList, kJoined, kOpFailed, kPlayerEntered, kPlayerLeft,
    kMasterSwitched, kNickChanged, kRoomFlags, kLevel, kInstantiated, kDestroyed, kCall, kSynced, kLeftRoom,
    kLeftLobby,
};

// Disconnect reasons carried in ENet's disconnect data.
// kReasonOverloaded: the client let more pile up for it than the server keeps for one client.
enum DisconnectReason : uint32_t {
    kReasonNone = 0, kReasonMalformed = 1, kReasonServerFull = 2, kReasonShutdown = 3, kReasonOverloaded = 4,
};

// Parses a packet; null when it is not one well-formed MessagePack array of bounded depth
// whose first element, the message type, is an integer from 0 to kMaxMessageType.
std::optional<Json> Parse(std::span<const uint8_t> bytes);
std::vector<uint8_t> Encode(const Json& message);

// Arguments of remote calls: scalars as themselves, arrays tagged with their element type
// so an empty array keeps its type.
Json EncodeValue(const Value& v);
Json EncodeArgs(std::span<const Value> args);

// Reads the fields of one message in order; the first bad field makes ok() false and the
// reason() says which.
class Reader {
public:
    // Reads a message from its second element (the first is its type), or a nested record from `first`.
    explicit Reader(const Json& message, size_t first = 1) : m_(message), index_(first) {
        if (!m_.is_array()) Fail("record is not a list");
    }
    Reader(Json&&, size_t = 1) = delete;  // it keeps a reference

    int Int(int64_t min, int64_t max);
    int64_t Int64(int64_t min, int64_t max);
    bool Bool();
    std::string String(size_t maxLength, bool allowEmpty = true);
    Bytes Binary(size_t maxLength);
    std::vector<float> Floats(size_t count);        // exactly count finite numbers
    std::vector<int> Ints(size_t maxCount, int64_t min, int64_t max);
    std::vector<Value> Args();
    const Json* Array(size_t maxLength);            // a nested array, for records
    bool Done();                                     // ok and every field read

    bool ok() const { return ok_; }
    const std::string& reason() const { return reason_; }
    void Fail(std::string reason);

private:
    const Json* Next(const char* what);
    const Json& m_;
    size_t index_;
    bool ok_ = true;
    std::string reason_;
};

std::optional<Value> DecodeValue(const Json& j, std::string& reason);

// What a client may send the room server, each message checked field by field. Fields the
// server passes on untouched (positions, method names, arguments, stream bytes) stay in
// the parsed message, which is kept beside the typed fields.
namespace msg {
struct Hello { std::string app, version, nick, token; };
struct JoinLobby {};
struct LeaveLobby {};
struct CreateRoom { std::string name; int maxPlayers = 0; bool open = true, visible = true; };
struct JoinRoom { std::string name; };
struct JoinRandom {};
struct LeaveRoom {};
struct SetNick { std::string nick; };
struct SetRoomFlags { bool open = true, visible = true; };
struct SetScene { std::string scene; bool load = false; };  // load: the whole room loads it
struct Instantiate { std::string path; std::vector<int> views; };  // distinct ids, at least one
struct Destroy { int firstView = 0; };
struct Rpc { int view = 0; RpcTarget target = RpcTarget::All; };
struct Sync { int view = 0; };
}  // namespace msg

using ClientPayload = std::variant<msg::Hello, msg::JoinLobby, msg::LeaveLobby, msg::CreateRoom, msg::JoinRoom,
                                   msg::JoinRandom, msg::LeaveRoom, msg::SetNick, msg::SetRoomFlags, msg::SetScene,
                                   msg::Instantiate, msg::Destroy, msg::Rpc, msg::Sync>;

struct ClientMessage {
    Json raw;  // [type, fields...] as parsed
    ClientPayload payload;
};

// Null, with the reason, for anything but one well-formed client message.
std::optional<ClientMessage> DecodeClientMessage(std::span<const uint8_t> bytes, std::string& reason);

// A motion stream's message, [kSync, view, bytes], read where it lies: most of what a room
// server relays, so it is neither parsed into a tree nor encoded again. Null for any other
// message and for encodings the game does not write; DecodeClientMessage takes those, with
// the same bounds, so this accepts nothing that it refuses.
struct SyncInPlace {
    int view = 0;
    std::span<const uint8_t> stream;  // the byte field as it came, its header included
};
std::optional<SyncInPlace> ReadSyncInPlace(std::span<const uint8_t> bytes);

// The relayed stream, [kSynced, actor, time, view, stream], encoded as Encode would but with
// the stream's bytes copied as they came. Returns the bytes written; out holds at least
// kSyncedHeaderBytes + stream.size().
inline constexpr size_t kSyncedHeaderBytes = 2 + 3 * 9;
size_t WriteSynced(uint8_t* out, int actor, int64_t time, int view, std::span<const uint8_t> stream);

}  // namespace tolvan::wire
