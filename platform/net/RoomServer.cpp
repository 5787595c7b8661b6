#include "platform/net/RoomServer.h"

#include <enet/protocol.h>

#include <algorithm>
#include <cstddef>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/net/EnetSupport.h"
#include "platform/net/NetTypes.h"
#include "platform/net/Wire.h"

namespace tolvan {

using namespace wire;

namespace {

struct RoomState;
struct Partition;

// One reference to a transport packet. The transport counts the queues a packet sits in
// and frees it when the last one lets go; holding a count of our own keeps it for later
// joiners, who then all share the one copy.
class SharedPacket {
public:
    SharedPacket() = default;
    explicit SharedPacket(ENetPacket* p) : p_(p) { ++p_->referenceCount; }
    SharedPacket(SharedPacket&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    SharedPacket& operator=(SharedPacket&& o) noexcept {
        if (this != &o) {
            Reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    SharedPacket(const SharedPacket&) = delete;
    SharedPacket& operator=(const SharedPacket&) = delete;
    ~SharedPacket() { Reset(); }

    ENetPacket* get() const { return p_; }
    size_t size() const { return p_ ? p_->dataLength : 0; }

private:
    void Reset() {
        if (p_ && --p_->referenceCount == 0) enet_packet_destroy(p_);
        p_ = nullptr;
    }
    ENetPacket* p_ = nullptr;
};

struct PeerState {
    ENetPeer* enet = nullptr;
    uint32_t id = 0;
    bool greeted = false;
    bool dropped = false;
    std::string nick;
    bool moderator = false;
    Partition* partition = nullptr;
    bool inLobby = false;
    RoomState* room = nullptr;
    int actor = 0;
    int64_t connectedAt = 0;
    // What the transport holds for it: handed over since its lists were last seen empty
    // (everything acknowledged), in bytes and commands.
    size_t inTransportBytes = 0, inTransportCommands = 0;
    // The room's buffer still to be sent to it, as a cursor: instantiations, then calls,
    // up to the events buffered before it joined (later ones reach it live).
    bool replaying = false;
    int replayList = 0;        // 0 instantiations, 1 calls
    uint64_t replayAfter = 0;  // the last event sent, by sequence
    uint64_t replayEnd = 0;    // events from this sequence on came after the join
    // Reliable messages waiting behind the replay or a full window, in order.
    struct Waiting {
        SharedPacket packet;
        uint8_t channel;
    };
    std::deque<Waiting> waiting;
    size_t waitingBytes = 0;
    size_t waitingBeforeReplay = 0;  // the first ones were queued before the replay began
    bool pending = false;       // in the server's list of clients with something to send
    int64_t lastProgress = 0;   // when its window was last found acknowledged
    bool overloaded = false;    // to be closed once the current message is handled
    size_t oversize = 0;        // a packet of this many bytes is on its way; to be closed
    bool refusalLogged = false;
};

struct Member {
    int actor;
    PeerState* peer;
};

// A buffered event: what every later joiner receives, and what it hangs on.
struct Buffered {
    uint64_t seq;  // the room's count of buffered events when this one came; lists stay in this order
    int sender;
    std::vector<int> views;  // an instantiation's views, or the one view a call goes through
    SharedPacket packet;
};

struct RoomState {
    std::string name;
    Partition* partition = nullptr;
    int maxPlayers = 0;
    bool open = true, visible = true;
    std::string scene;
    int nextActor = 1;
    int master = 0;
    uint64_t nextSeq = 1;
    std::vector<Member> members;
    std::vector<Buffered> instantiations, calls;
    size_t bufferedBytes = 0;
    struct Share {
        size_t events = 0, bytes = 0;
    };
    std::map<int, Share> shares;  // by sender
    std::set<int> fullLogged;     // senders whose share ran out, logged once each
    // The network-instantiated objects present now, by first view, and all their views;
    // kept apart from the buffer, which may be full.
    std::map<int, std::vector<int>> objects;
    std::unordered_set<int> views;
    // The motion that came this tick, each car's latest sample only; it goes out with the
    // tick's one flush, so a player's datagram carries the other cars' poses together.
    struct Motion {
        int view;
        const PeerState* sender;
        SharedPacket packet;
    };
    std::vector<Motion> motion;
    bool motionListed = false;  // in the server's list of rooms with motion this tick

    bool Full() const { return maxPlayers > 0 && static_cast<int>(members.size()) >= maxPlayers; }
    bool Listed() const { return open && visible; }
};

struct Partition {
    std::vector<std::unique_ptr<RoomState>> rooms;  // creation order
    std::unordered_map<std::string, RoomState*> byName;
    std::vector<PeerState*> lobby;
    size_t players = 0;
    bool dirty = false;
    int64_t lastPush = -1'000'000;
    int generatedNames = 0;
};

constexpr int64_t kListPushIntervalMs = 50;   // bursts of changes go out as one list
constexpr int64_t kGreetingCheckIntervalMs = 100;  // how often late greeters are looked for
// The transport reads at most this many datagrams a call; a call that read as many leaves
// more waiting in the socket.
constexpr uint32_t kTransportReadsPerCall = 256;
constexpr int kMaxReadCallsPerTick = 16;       // the tick still flushes under a flood
// Connection slots in use are counted this often; between counts a connection attempt grows
// them at once, so a burst of players finds a free slot without the transport walking all of
// them on every pass.
constexpr int64_t kSlotCountIntervalMs = 100;
constexpr size_t kMinSlots = 256;
constexpr size_t kSpareSlots = 64;

bool OwnedBy(int view, int actor) { return view / kViewsPerActor == actor; }
bool IsSceneView(int view) { return view < kViewsPerActor; }

// The size of each protocol command with its fixed fields, by command number.
size_t CommandSize(int command) {
    switch (command) {
        case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE: return sizeof(ENetProtocolAcknowledge);
        case ENET_PROTOCOL_COMMAND_CONNECT: return sizeof(ENetProtocolConnect);
        case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT: return sizeof(ENetProtocolVerifyConnect);
        case ENET_PROTOCOL_COMMAND_DISCONNECT: return sizeof(ENetProtocolDisconnect);
        case ENET_PROTOCOL_COMMAND_PING: return sizeof(ENetProtocolPing);
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: return sizeof(ENetProtocolSendReliable);
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: return sizeof(ENetProtocolSendUnreliable);
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: return sizeof(ENetProtocolSendFragment);
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: return sizeof(ENetProtocolSendUnsequenced);
        case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT: return sizeof(ENetProtocolBandwidthLimit);
        case ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE: return sizeof(ENetProtocolThrottleConfigure);
        default: return 0;
    }
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Read32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

// The peer a datagram comes from, and the largest packet it announces in a fragment (0
// when none), read from the datagram before the transport handles it.
std::pair<ENetPeer*, size_t> AnnouncedPacket(ENetHost* host) {
    const uint8_t* d = host->receivedData;
    size_t n = host->receivedDataLength;
    if (n < 2) return {nullptr, 0};
    uint16_t word = Read16(d);
    if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return {nullptr, 0};  // no compressor here: refused anyway
    uint16_t peerId = word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerId >= host->peerCount) return {nullptr, 0};
    ENetPeer* peer = &host->peers[peerId];
    if (peer->address.host != host->receivedAddress.host || peer->address.port != host->receivedAddress.port)
        return {nullptr, 0};
    size_t pos = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(uint16_t);
    size_t largest = 0;
    while (pos + sizeof(ENetProtocolCommandHeader) <= n) {
        int command = d[pos] & ENET_PROTOCOL_COMMAND_MASK;
        size_t size = CommandSize(command);
        if (size == 0 || pos + size > n) break;
        const uint8_t* c = d + pos;
        size_t data = 0;
        switch (command) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: data = Read16(c + offsetof(ENetProtocolSendReliable, dataLength)); break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                data = Read16(c + offsetof(ENetProtocolSendUnreliable, dataLength));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                data = Read16(c + offsetof(ENetProtocolSendUnsequenced, dataLength));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                data = Read16(c + offsetof(ENetProtocolSendFragment, dataLength));
                largest = std::max<size_t>(largest, Read32(c + offsetof(ENetProtocolSendFragment, totalLength)));
                break;
            default: break;
        }
        pos += size + data;
    }
    return {peer, largest};
}

}  // namespace

struct RoomServer::Impl {
    RoomServerOptions options;
    LogSink log = [](LogLevel level, const std::string& line) { Log::Write(level, line); };
    ENetHost* host = nullptr;
    uint16_t port = 0;
    RoomServerStats stats;
    uint32_t nextPeerId = 1;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Partition>> partitions;
    std::vector<std::unique_ptr<PeerState>> peers;
    std::vector<PeerState*> toClose;  // over a bound while a message was handled
    std::vector<PeerState*> pending;  // clients with a replay or messages waiting for them
    std::unordered_map<uint32_t, std::map<const Partition*, int>> partitionsByAddress;  // greeted clients' partitions
    uint64_t refusedHellos = 0;
    int64_t lastGreetingCheck = 0;
    uint64_t lateGreeters = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point nextTick = started;
    std::vector<RoomState*> motionRooms;  // rooms with motion to send this tick
    // The transport's connection slots: all made at the start, only the first peerCount of
    // them walked; those past it are unused, so they can be left out and brought back.
    size_t slotsAllocated = 0;
    size_t slotsUsed = 0;             // at the last count
    size_t connectsSinceCount = 0;    // connection attempts seen since, resends included
    int64_t lastSlotCount = 0;

    static thread_local Impl* servicing;  // the server whose host is being serviced on this thread

    int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    }

    // ---------------------------------------------------------------- sending

    ENetPacket* Packet(const std::vector<uint8_t>& bytes, bool reliable) {
        return enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    }
    // Everything handed over before has been acknowledged (or let go, for unreliable sends).
    static bool TransportIdle(const ENetPeer* peer) {
        return enet_list_empty(&peer->outgoingCommands) && enet_list_empty(&peer->sentReliableCommands);
    }
    bool WindowOpen(PeerState& p, size_t bytes) {
        if (p.inTransportBytes > 0 && TransportIdle(p.enet)) {
            p.inTransportBytes = p.inTransportCommands = 0;
            p.lastProgress = Now();
        }
        return p.inTransportCommands < options.sendWindowCommands &&
               (p.inTransportBytes == 0 || p.inTransportBytes + bytes <= options.sendWindowBytes);
    }
    bool Hand(PeerState& p, ENetPacket* packet, uint8_t channel) {
        if (enet_peer_send(p.enet, channel, packet) != 0) return false;
        ++stats.packetsOut;
        p.inTransportBytes += packet->dataLength;
        ++p.inTransportCommands;
        return true;
    }
    void MarkPending(PeerState& p) {
        if (p.pending) return;
        p.pending = true;
        p.lastProgress = Now();
        pending.push_back(&p);
    }
    // A client takes one window at a time: a joiner's replay and whatever arrives for a
    // client that reads slowly wait here, counted, rather than in the transport's lists.
    void SendPacket(PeerState& p, ENetPacket* packet, uint8_t channel) {
        if (p.dropped || p.overloaded) return;
        // A motion stream leaves the transport's lists at once, acknowledged or not; to a
        // joiner that lacks the objects yet it is of no use.
        if (channel == kUnreliableChannel) {
            if (!p.replaying && enet_peer_send(p.enet, channel, packet) == 0) ++stats.packetsOut;
            return;
        }
        if (p.waiting.empty() && !p.replaying && WindowOpen(p, packet->dataLength)) {
            Hand(p, packet, channel);
            return;
        }
        p.waiting.push_back({SharedPacket(packet), channel});
        p.waitingBytes += packet->dataLength;
        MarkPending(p);
        if (p.waiting.size() > options.maxQueuedCommandsPerPeer || p.waitingBytes > options.maxQueuedBytesPerPeer) {
            p.overloaded = true;
            toClose.push_back(&p);
        }
    }
    // The replay's next event, or null when it has caught up with the join.
    const Buffered* NextReplayed(PeerState& p) {
        RoomState& room = *p.room;
        for (; p.replayList < 2; ++p.replayList, p.replayAfter = 0) {
            const std::vector<Buffered>& list = p.replayList == 0 ? room.instantiations : room.calls;
            auto it = std::upper_bound(list.begin(), list.end(), p.replayAfter,
                                       [](uint64_t seq, const Buffered& b) { return seq < b.seq; });
            if (it != list.end() && it->seq < p.replayEnd) return &*it;
        }
        return nullptr;
    }
    // Tops up each client with something waiting, a window at a time; one that takes in
    // nothing for too long is closed.
    void PumpPending() {
        const int64_t now = Now();
        for (size_t i = 0; i < pending.size();) {
            PeerState& p = *pending[i];
            while (!p.dropped && !p.overloaded && (p.replaying || !p.waiting.empty())) {
                if (p.replaying && p.waitingBeforeReplay == 0) {
                    const Buffered* next = p.room ? NextReplayed(p) : nullptr;
                    if (!next) {
                        p.replaying = false;
                        continue;
                    }
                    if (!WindowOpen(p, next->packet.size())) break;
                    p.replayAfter = next->seq;
                    Hand(p, next->packet.get(), kReliableChannel);
                } else {
                    PeerState::Waiting& w = p.waiting.front();
                    if (!WindowOpen(p, w.packet.size())) break;
                    Hand(p, w.packet.get(), w.channel);
                    p.waitingBytes -= w.packet.size();
                    p.waiting.pop_front();
                    if (p.waitingBeforeReplay > 0) --p.waitingBeforeReplay;
                }
            }
            const bool done = p.dropped || p.overloaded || (!p.replaying && p.waiting.empty());
            if (!done && now - p.lastProgress > options.maxStallMs) {
                p.overloaded = true;
                toClose.push_back(&p);
            }
            if (done) {
                p.pending = false;
                pending[i] = pending.back();
                pending.pop_back();
            } else {
                ++i;
            }
        }
    }
    static void Release(ENetPacket* packet) {
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }
    void Send(PeerState& p, const Json& message) {
        ENetPacket* packet = Packet(Encode(message), true);
        SendPacket(p, packet, kReliableChannel);
        Release(packet);
    }
    // Sends one packet to the room; the caller releases or keeps it.
    void SendToRoom(RoomState& room, ENetPacket* packet, const PeerState* except, uint8_t channel) {
        for (const Member& m : room.members)
            if (m.peer != except) SendPacket(*m.peer, packet, channel);
    }
    // Each room's motion of the tick, to everyone but its sender.
    void SendMotion() {
        for (RoomState* room : motionRooms) {
            for (const RoomState::Motion& m : room->motion)
                SendToRoom(*room, m.packet.get(), m.sender, kUnreliableChannel);
            room->motion.clear();
            room->motionListed = false;
        }
        motionRooms.clear();
    }
    void Broadcast(RoomState& room, const Json& message, const PeerState* except) {
        ENetPacket* packet = Packet(Encode(message), true);
        SendToRoom(room, packet, except, kReliableChannel);
        Release(packet);
    }

    // ---------------------------------------------------------------- peers

    void Drop(PeerState& p, const std::string& reason) {
        if (p.dropped) return;
        log(LogLevel::Warning, fmt::format("Room server: closed client {} ({}): {}", p.id,
                                           net::AddressText(p.enet->address), reason));
        ++stats.droppedPeers;
        Forget(p);
        p.dropped = true;
        enet_peer_disconnect_later(p.enet, kReasonMalformed);  // what is queued for it goes first
    }

    // Closes a client that lets its queue grow past the bound, or takes in nothing for too
    // long while messages wait for it; what was queued is let go.
    void CloseOverloaded(PeerState& p) {
        if (p.dropped) return;
        std::string why = p.waiting.size() > options.maxQueuedCommandsPerPeer
                              ? fmt::format("more than {} messages waited for it", options.maxQueuedCommandsPerPeer)
                          : p.waitingBytes > options.maxQueuedBytesPerPeer
                              ? fmt::format("more than {} bytes waited for it", options.maxQueuedBytesPerPeer)
                              : fmt::format("it took in nothing for {} ms while messages waited for it",
                                            options.maxStallMs);
        log(LogLevel::Warning,
            fmt::format("Room server: closed client {} ({}): {}", p.id, net::AddressText(p.enet->address), why));
        ++stats.overloadedPeers;
        Forget(p);
        p.dropped = true;
        p.waiting.clear();
        p.waitingBytes = p.waitingBeforeReplay = 0;
        enet_peer_disconnect(p.enet, kReasonOverloaded);
    }

    void CloseMarked() {
        while (!toClose.empty()) {
            PeerState* p = toClose.back();
            toClose.pop_back();
            if (p->oversize)
                Drop(*p, fmt::format("packet of {} bytes is over the limit of {}", p->oversize, options.maxPacketBytes));
            else CloseOverloaded(*p);
        }
    }

    void Forget(PeerState& p) {
        if (p.room) LeaveRoom(p);
        if (p.inLobby) LeaveLobby(p);
        if (p.greeted && p.partition) {
            Partition* part = p.partition;
            if (auto at = partitionsByAddress.find(p.enet->address.host); at != partitionsByAddress.end()) {
                if (--at->second[part] == 0) at->second.erase(part);
                if (at->second.empty()) partitionsByAddress.erase(at);
            }
            --part->players;
            part->dirty = true;
            if (part->players == 0) {
                for (auto it = partitions.begin(); it != partitions.end(); ++it)
                    if (it->second.get() == part) {
                        partitions.erase(it);
                        break;
                    }
            }
        }
        p.partition = nullptr;
        p.greeted = false;
    }

    void LeaveLobby(PeerState& p) {
        if (!p.inLobby) return;
        std::erase(p.partition->lobby, &p);
        p.inLobby = false;
    }

    // A call or stream through a view this sender may not use: not relayed, not kept.
    std::string Refuse(PeerState& p, int view, const char* why) {
        ++stats.refusedCalls;
        if (!p.refusalLogged)
            log(LogLevel::Warning, fmt::format("Room server: refused a message of client {} through view {}: {} "
                                               "(further ones from it are not logged)", p.id, view, why));
        p.refusalLogged = true;
        return {};
    }

    // ---------------------------------------------------------------- rooms

    static Json PlayerRecord(const Member& m) {
        return Json::array({m.actor, m.peer->nick, m.peer->moderator});
    }

    void Enter(RoomState& room, PeerState& p, bool created) {
        LeaveLobby(p);
        p.room = &room;
        p.actor = room.nextActor++;
        room.members.push_back({p.actor, &p});
        if (created) room.master = p.actor;
        Json players = Json::array();
        for (const Member& m : room.members) players.push_back(PlayerRecord(m));
        Send(p, Json::array({kJoined, created, room.name, room.maxPlayers, room.open, room.visible, room.scene,
                             p.actor, room.master, std::move(players)}));
        // The buffer follows a window at a time, instantiations first so every call finds the
        // object it goes through; what reaches the room meanwhile waits behind it.
        p.replaying = true;
        p.replayList = 0;
        p.replayAfter = 0;
        p.replayEnd = room.nextSeq;
        p.waitingBeforeReplay = p.waiting.size();
        MarkPending(p);
        Broadcast(room, Json::array({kPlayerEntered, p.actor, p.nick, p.moderator}), &p);
        room.partition->dirty = true;
    }

    void Unbuffer(RoomState& room, std::vector<Buffered>& list, const std::function<bool(const Buffered&)>& drop) {
        std::erase_if(list, [&](const Buffered& b) {
            if (!drop(b)) return false;
            room.bufferedBytes -= b.packet.size();
            auto share = room.shares.find(b.sender);
            if (share != room.shares.end()) {
                share->second.bytes -= b.packet.size();
                if (--share->second.events == 0) room.shares.erase(share);
            }
            return true;
        });
    }

    void ForgetObject(RoomState& room, std::map<int, std::vector<int>>::iterator it) {
        std::vector<int> views = std::move(it->second);
        room.objects.erase(it);
        for (int v : views) room.views.erase(v);
        std::erase_if(room.motion, [&](const RoomState::Motion& m) {  // no pose follows its object's removal
            return std::find(views.begin(), views.end(), m.view) != views.end();
        });
        Unbuffer(room, room.instantiations, [&](const Buffered& b) { return b.views[0] == views[0]; });
        Unbuffer(room, room.calls, [&](const Buffered& b) {
            return std::find(views.begin(), views.end(), b.views[0]) != views.end();
        });
    }

    void LeaveRoom(PeerState& p) {
        RoomState& room = *p.room;
        int actor = p.actor;
        std::erase_if(room.members, [&](const Member& m) { return m.peer == &p; });
        std::erase_if(room.motion, [&](const RoomState::Motion& m) { return m.sender == &p; });
        p.room = nullptr;
        p.replaying = false;
        p.actor = 0;
        room.partition->dirty = true;
        if (room.members.empty()) {
            RemoveRoom(room);
            return;
        }
        // Its objects vanish, and so do the calls it sent and the calls through its objects.
        for (auto it = room.objects.begin(); it != room.objects.end();)
            if (OwnedBy(it->first, actor)) ForgetObject(room, it++);
            else ++it;
        Unbuffer(room, room.calls, [&](const Buffered& b) { return b.sender == actor; });
        if (room.master == actor) {
            room.master = std::min_element(room.members.begin(), room.members.end(),
                                           [](auto& a, auto& b) { return a.actor < b.actor; })->actor;
            // The new master hears it first, so it can act on the departure that follows.
            Broadcast(room, Json::array({kMasterSwitched, room.master}), nullptr);
        }
        Broadcast(room, Json::array({kPlayerLeft, actor}), nullptr);
    }

    void RemoveRoom(RoomState& room) {
        Partition& part = *room.partition;
        part.byName.erase(room.name);
        std::erase(motionRooms, &room);
        std::erase_if(part.rooms, [&](auto& r) { return r.get() == &room; });
    }

    // Tells the client its operation failed; the client itself did nothing wrong.
    std::string Fail(PeerState& p, int op, int code, const std::string& message) {
        Send(p, Json::array({kOpFailed, op, code, message}));
        return {};
    }

    void Buffer(RoomState& room, std::vector<Buffered>& list, int sender, std::vector<int> views, ENetPacket* packet) {
        RoomState::Share& share = room.shares[sender];
        const bool roomFull = room.instantiations.size() + room.calls.size() >= options.maxBufferedPerRoom ||
                              room.bufferedBytes + packet->dataLength > options.maxBufferedBytesPerRoom;
        if (roomFull || share.events >= options.maxBufferedPerActor ||
            share.bytes + packet->dataLength > options.maxBufferedBytesPerActor) {
            if (share.events == 0) room.shares.erase(sender);
            if (room.fullLogged.insert(roomFull ? 0 : sender).second)
                log(LogLevel::Warning,
                    roomFull ? fmt::format("Room server: the buffer of room \"{}\" is full; later events reach only "
                                           "the players present", room.name)
                             : fmt::format("Room server: room \"{}\" keeps no more of actor {}'s events (its share "
                                           "of the buffer is full); they reach only the players present",
                                           room.name, sender));
            return;
        }
        room.bufferedBytes += packet->dataLength;
        share.bytes += packet->dataLength;
        ++share.events;
        list.push_back({room.nextSeq++, sender, std::move(views), SharedPacket(packet)});
    }

    // ---------------------------------------------------------------- messages

    void Receive(PeerState& p, const ENetPacket& packet) {
        ++stats.packetsIn;
        if (p.dropped || p.overloaded) return;
        if (packet.dataLength > options.maxPacketBytes)
            return Drop(p, fmt::format("packet of {} bytes is over the limit of {}", packet.dataLength,
                                       options.maxPacketBytes));
        // Most of what arrives is motion: relayed from where it lies, never parsed into a tree.
        if (p.greeted)
            if (auto sync = ReadSyncInPlace({packet.data, packet.dataLength}))
                return RelayStream(p, sync->view, sync->stream);
        std::string error;
        auto message = DecodeClientMessage({packet.data, packet.dataLength}, error);
        if (!message) return Drop(p, error);
        if (!p.greeted && !std::holds_alternative<msg::Hello>(message->payload))
            return Drop(p, "first message is not a greeting");
        error = std::visit([&](const auto& m) { return On(p, message->raw, m); }, message->payload);
        if (!error.empty()) Drop(p, error);
    }

    // Refuses a greeting as the server being full: the client is told so, not that it failed.
    std::string RefuseFull(PeerState& p, const std::string& why) {
        if (refusedHellos++ % 1000 == 0)
            log(LogLevel::Warning,
                fmt::format("Room server: refused client {} ({}): {} ({} refused so far)", p.id,
                            net::AddressText(p.enet->address), why, refusedHellos));
        p.dropped = true;
        enet_peer_disconnect_later(p.enet, kReasonServerFull);
        return {};
    }

    // Each returns why the message is refused, or nothing.
    std::string On(PeerState& p, const Json&, const msg::Hello& m) {
        if (p.greeted) return "second greeting";
        auto& byAddress = partitionsByAddress[p.enet->address.host];
        auto known = partitions.find({m.app, m.version});
        if ((known == partitions.end() || !byAddress.count(known->second.get())) &&
            byAddress.size() >= options.maxPartitionsPerAddress) {
            if (byAddress.empty()) partitionsByAddress.erase(p.enet->address.host);
            return RefuseFull(p, fmt::format("its address is in {} application ids and versions already",
                                             options.maxPartitionsPerAddress));
        }
        auto& part = partitions[{m.app, m.version}];
        if (!part) {
            if (partitions.size() > options.maxPartitions) {
                partitions.erase({m.app, m.version});
                if (byAddress.empty()) partitionsByAddress.erase(p.enet->address.host);
                return RefuseFull(p, fmt::format("{} application ids and versions are served already",
                                                 options.maxPartitions));
            }
            part = std::make_unique<Partition>();
        }
        p.partition = part.get();
        ++byAddress[part.get()];
        p.greeted = true;
        p.nick = m.nick;
        p.moderator = !m.token.empty() && std::find(options.moderatorTokens.begin(), options.moderatorTokens.end(),
                                                    m.token) != options.moderatorTokens.end();
        ++part->players;
        part->dirty = true;
        Send(p, Json::array({kWelcome, Now(), part->players, part->rooms.size()}));
        return {};
    }

    std::string On(PeerState& p, const Json&, const msg::JoinLobby&) {
        if (p.room) return {};
        if (!p.inLobby) p.partition->lobby.push_back(&p);
        p.inLobby = true;
        Send(p, Json::array({kJoinedLobby}));
        Send(p, RoomList(*p.partition));
        return {};
    }

    std::string On(PeerState& p, const Json&, const msg::LeaveLobby&) {
        LeaveLobby(p);
        Send(p, Json::array({kLeftLobby}));
        return {};
    }

    std::string On(PeerState& p, const Json&, const msg::CreateRoom& m) {
        Partition& part = *p.partition;
        if (p.room) return Fail(p, kCreateRoom, ErrorCode::kNotAllowedNow, "Already in a room");
        std::string name = m.name;
        if (name.empty())
            do name = "Room " + std::to_string(++part.generatedNames);
            while (part.byName.count(name));
        if (part.byName.count(name))
            return Fail(p, kCreateRoom, ErrorCode::kRoomNameInUse, fmt::format("A room named \"{}\" already exists", name));
        auto room = std::make_unique<RoomState>();
        room->name = name;
        room->partition = &part;
        room->maxPlayers = m.maxPlayers;
        room->open = m.open;
        room->visible = m.visible;
        RoomState& made = *room;
        part.byName[name] = &made;
        part.rooms.push_back(std::move(room));
        Enter(made, p, true);
        return {};
    }

    std::string On(PeerState& p, const Json&, const msg::JoinRoom& m) {
        if (p.room) return Fail(p, kJoinRoom, ErrorCode::kNotAllowedNow, "Already in a room");
        auto it = p.partition->byName.find(m.name);
        if (it == p.partition->byName.end())
            return Fail(p, kJoinRoom, ErrorCode::kRoomNotFound, fmt::format("No room named \"{}\"", m.name));
        RoomState& room = *it->second;
        if (!room.open) return Fail(p, kJoinRoom, ErrorCode::kRoomClosed, fmt::format("Room \"{}\" is closed", m.name));
        if (room.Full() || room.nextActor > kMaxActor)
            return Fail(p, kJoinRoom, ErrorCode::kRoomFull, fmt::format("Room \"{}\" is full", m.name));
        Enter(room, p, false);
        return {};
    }

    std::string On(PeerState& p, const Json&, const msg::JoinRandom&) {
        if (p.room) return Fail(p, kJoinRandom, ErrorCode::kNotAllowedNow, "Already in a room");
        for (auto& room : p.partition->rooms)
            if (room->Listed() && !room->Full() && room->nextActor <= kMaxActor) {
                Enter(*room, p, false);
                return {};
            }
        return Fail(p, kJoinRandom, ErrorCode::kNoRoomToJoin, "No open room has a free place");
    }

    std::string On(PeerState& p, const Json&, const msg::LeaveRoom&) {
        if (p.room) LeaveRoom(p);
        Send(p, Json::array({kLeftRoom}));
        return {};
    }

    std::string On(PeerState& p, const Json&, const msg::SetNick& m) {
        p.nick = m.nick;
        if (p.room) Broadcast(*p.room, Json::array({kNickChanged, p.actor, m.nick}), &p);
        return {};
    }

    std::string On(PeerState& p, const Json&, const msg::SetRoomFlags& m) {
        if (!p.room || p.room->master != p.actor) return {};
        p.room->open = m.open;
        p.room->visible = m.visible;
        p.room->partition->dirty = true;
        Broadcast(*p.room, Json::array({kRoomFlags, m.open, m.visible}), nullptr);
        return {};
    }

    std::string On(PeerState& p, const Json&, const msg::SetScene& m) {
        if (!p.room || p.room->master != p.actor) return {};
        p.room->scene = m.scene;
        if (m.load) Broadcast(*p.room, Json::array({kLevel, m.scene}), &p);
        return {};
    }

    std::string On(PeerState& p, const Json& raw, const msg::Instantiate& m) {
        if (!p.room) return {};
        for (int v : m.views)
            if (!OwnedBy(v, p.actor) || v % kViewsPerActor == 0)
                return fmt::format("view id {} is not one of actor {}'s", v, p.actor);
        RoomState& room = *p.room;
        for (int v : m.views)
            if (room.views.count(v)) return fmt::format("view id {} is already in use", v);
        room.objects[m.views[0]] = m.views;
        room.views.insert(m.views.begin(), m.views.end());
        ENetPacket* packet =
            Packet(Encode(Json::array({kInstantiated, p.actor, Now(), m.path, raw[2], raw[3], raw[4]})), true);
        SendToRoom(room, packet, &p, kReliableChannel);
        Buffer(room, room.instantiations, p.actor, m.views, packet);
        Release(packet);
        return {};
    }

    std::string On(PeerState& p, const Json&, const msg::Destroy& m) {
        if (!p.room) return {};
        RoomState& room = *p.room;
        if (!OwnedBy(m.firstView, p.actor) && room.master != p.actor) return {};
        auto it = room.objects.find(m.firstView);
        if (it == room.objects.end()) return {};
        ForgetObject(room, it);
        Broadcast(room, Json::array({kDestroyed, p.actor, m.firstView}), &p);
        return {};
    }

    // Scene views belong to the scene every client loads, so any player calls through them;
    // a network-instantiated object's views must exist, and only their owner calls or
    // streams through them.
    const char* MayUse(const RoomState& room, const PeerState& p, int view) const {
        if (IsSceneView(view)) return nullptr;
        if (!room.views.count(view)) return "no such view";
        if (!OwnedBy(view, p.actor)) return "the view belongs to another player";
        return nullptr;
    }

    std::string On(PeerState& p, const Json& raw, const msg::Rpc& m) {
        if (!p.room) return {};
        RoomState& room = *p.room;
        if (const char* why = MayUse(room, p, m.view)) return Refuse(p, m.view, why);
        ENetPacket* packet = Packet(Encode(Json::array({kCall, p.actor, Now(), m.view, raw[2], raw[4]})), true);
        bool viaServer = m.target == RpcTarget::AllViaServer || m.target == RpcTarget::AllBufferedViaServer;
        if (m.target == RpcTarget::MasterClient) {
            for (const Member& mem : room.members)
                if (mem.actor == room.master && mem.peer != &p) SendPacket(*mem.peer, packet, kReliableChannel);
        } else {
            SendToRoom(room, packet, viaServer ? nullptr : &p, kReliableChannel);
        }
        if (m.target == RpcTarget::AllBuffered || m.target == RpcTarget::OthersBuffered ||
            m.target == RpcTarget::AllBufferedViaServer)
            Buffer(room, room.calls, p.actor, {m.view}, packet);
        Release(packet);
        return {};
    }

    // A stream in an encoding the game does not write, read by the full decoder.
    std::string On(PeerState& p, const Json& raw, const msg::Sync& m) {
        std::vector<uint8_t> stream = Encode(raw[2]);
        RelayStream(p, m.view, stream);
        return {};
    }

    // stream: the byte field of the client's message, header included, passed on as it came.
    void RelayStream(PeerState& p, int view, std::span<const uint8_t> stream) {
        if (!p.room) return;
        RoomState& room = *p.room;
        if (IsSceneView(view) ? room.master != p.actor : MayUse(room, p, view) != nullptr) {
            Refuse(p, view, "only the view's owner streams through it");
            return;
        }
        ENetPacket* packet = enet_packet_create(nullptr, kSyncedHeaderBytes + stream.size(), 0);
        if (!packet) return;
        packet->dataLength = WriteSynced(packet->data, p.actor, Now(), view, stream);
        for (RoomState::Motion& m : room.motion)
            if (m.view == view) {  // a newer sample of the same car replaces the one not yet sent
                m.packet = SharedPacket(packet);
                return;
            }
        if (!std::exchange(room.motionListed, true)) motionRooms.push_back(&room);
        room.motion.push_back({view, &p, SharedPacket(packet)});
    }

    Json RoomList(const Partition& part) const {
        Json entries = Json::array();
        for (auto& room : part.rooms)
            if (room->Listed())
                entries.push_back(Json::array({room->name, room->members.size(), room->maxPlayers, room->open,
                                               room->visible}));
        return Json::array({kRoomList, std::move(entries), part.players, part.rooms.size()});
    }

    // How long the service may wait for a packet before a room list is due.
    int64_t UntilListDue() const {
        int64_t now = Now(), wait = INT64_MAX;
        for (auto& [key, part] : partitions)
            if (part->dirty && !part->lobby.empty()) wait = std::min(wait, std::max<int64_t>(0, part->lastPush + kListPushIntervalMs - now));
        return wait;
    }

    void PushRoomLists() {
        int64_t now = Now();
        for (auto& [key, part] : partitions) {
            if (!part->dirty || part->lobby.empty()) {
                if (part->lobby.empty()) part->dirty = false;
                continue;
            }
            if (now - part->lastPush < kListPushIntervalMs) continue;
            part->dirty = false;
            part->lastPush = now;
            ENetPacket* packet = Packet(Encode(RoomList(*part)), true);
            for (PeerState* p : part->lobby) SendPacket(*p, packet, kReliableChannel);
            Release(packet);
        }
    }

    // A connection that has not greeted within the deadline holds a slot for nothing: it is
    // let go, so connections made and left silent cannot keep honest clients out.
    void CheckGreetings() {
        const int64_t now = Now();
        if (now - lastGreetingCheck < kGreetingCheckIntervalMs) return;
        lastGreetingCheck = now;
        std::erase_if(peers, [&](const std::unique_ptr<PeerState>& p) {
            if (p->greeted || p->dropped || now - p->connectedAt <= options.greetingDeadlineMs) return false;
            if (lateGreeters++ % 1000 == 0)
                log(LogLevel::Warning, fmt::format("Room server: closed client {} ({}): no greeting within {} ms "
                                                   "({} so far)", p->id, net::AddressText(p->enet->address),
                                                   options.greetingDeadlineMs, lateGreeters));
            ++stats.droppedPeers;
            p->enet->data = nullptr;
            enet_peer_disconnect_now(p->enet, kReasonMalformed);
            std::erase(toClose, p.get());
            std::erase(pending, p.get());
            return true;
        });
    }

    void OnEvent(const ENetEvent& e) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                auto p = std::make_unique<PeerState>();
                p->enet = e.peer;
                p->connectedAt = Now();
                net::KeepFullRate(e.peer);
                p->id = nextPeerId++;
                e.peer->data = p.get();
                peers.push_back(std::move(p));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                if (auto* p = static_cast<PeerState*>(e.peer->data)) Receive(*p, *e.packet);
                enet_packet_destroy(e.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (auto* p = static_cast<PeerState*>(e.peer->data)) {
                    Forget(*p);
                    e.peer->data = nullptr;
                    std::erase(toClose, p);
                    std::erase(pending, p);
                    std::erase_if(peers, [&](auto& q) { return q.get() == p; });
                }
                break;
            default: break;
        }
        CloseMarked();
    }

    // Walks the slots in use, and fits the transport's count to them: a quarter more than
    // the players present, never below the last one in use.
    void CountSlots() {
        const int64_t now = Now();
        if (now - lastSlotCount < kSlotCountIntervalMs) return;
        lastSlotCount = now;
        size_t used = 0, highest = 0;
        for (size_t i = 0; i < host->peerCount; ++i)
            if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) {
                ++used;
                highest = i + 1;
            }
        slotsUsed = used;
        connectsSinceCount = 0;
        host->peerCount = std::max(highest, SlotsFor(used));
    }
    size_t SlotsFor(size_t players) const {
        return std::clamp(players + players / 4 + kSpareSlots, kMinSlots, slotsAllocated);
    }
    // A connection attempt takes the first free slot below the count; one is made ready for
    // each, resends too, so an attempt always finds one.
    void OnConnectAttempt() {
        ++connectsSinceCount;
        host->peerCount = std::max(host->peerCount, SlotsFor(slotsUsed + connectsSinceCount));
    }

    // Sees every datagram before the transport does. The transport refuses the pieces of a
    // packet over the limit without a word; its sender is noted here, to be told and closed.
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        Impl* self = servicing;
        if (!self) return 0;
        if (host->receivedDataLength >= 2) {
            uint16_t word = Read16(host->receivedData);
            if ((word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK)) ==
                ENET_PROTOCOL_MAXIMUM_PEER_ID)  // no slot yet: a connection attempt
                self->OnConnectAttempt();
        }
        auto [peer, announced] = AnnouncedPacket(host);
        if (!peer || announced <= self->options.maxPacketBytes) return 0;  // 0: the transport goes on
        auto* p = static_cast<PeerState*>(peer->data);
        if (p && !p->dropped && !p->oversize) {
            p->oversize = announced;
            self->toClose.push_back(p);
        }
        return 0;
    }
};

thread_local RoomServer::Impl* RoomServer::Impl::servicing = nullptr;

RoomServer::RoomServer(RoomServerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

RoomServer::~RoomServer() { Stop(); }

void RoomServer::SetLogSink(LogSink sink) { impl_->log = std::move(sink); }

bool RoomServer::Start() {
    if (impl_->host) return true;
    net::EnsureEnetInitialised();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = impl_->options.port;
    if (impl_->options.bind != "0.0.0.0" && enet_address_set_host_ip(&address, impl_->options.bind.c_str()) != 0 &&
        enet_address_set_host(&address, impl_->options.bind.c_str()) != 0) {
        impl_->log(LogLevel::Error, fmt::format("Room server: cannot resolve the address \"{}\"", impl_->options.bind));
        return false;
    }
    size_t peers = std::clamp<size_t>(impl_->options.maxPeers, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    impl_->host = enet_host_create(&address, peers, kChannels, 0, 0);
    if (!impl_->host) {
        impl_->log(LogLevel::Error, fmt::format("Room server: cannot listen on {}:{}", impl_->options.bind,
                                                impl_->options.port));
        return false;
    }
    net::WidenSocketBuffers(impl_->host);
    impl_->slotsAllocated = impl_->host->peerCount;
    impl_->host->peerCount = impl_->SlotsFor(0);
    impl_->host->maximumPacketSize = impl_->options.maxPacketBytes;
    impl_->host->duplicatePeers = std::clamp<size_t>(impl_->options.maxPeersPerAddress, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    impl_->host->intercept = &Impl::Intercept;
    ENetAddress bound{};
    enet_socket_get_address(impl_->host->socket, &bound);
    impl_->port = bound.port;
    impl_->log(LogLevel::Info, fmt::format("Room server listening on {}:{}", impl_->options.bind, impl_->port));
    return true;
}

void RoomServer::Service(int timeoutMs) {
    Impl& s = *impl_;
    if (!s.host) return;
    Impl::servicing = &s;
    using Clock = std::chrono::steady_clock;
    // One tick at most every tickUs: what arrives meanwhile waits in the socket and is taken
    // in together, so the transport's passes over the connections and its sends are paid
    // once a tick rather than once a datagram.
    int64_t waitUs = std::max(timeoutMs, 0) * int64_t{1000};
    if (const Clock::time_point now = Clock::now(); now < s.nextTick && waitUs > 0) {
        const auto until = std::min(s.nextTick, now + std::chrono::microseconds(waitUs));
        std::this_thread::sleep_until(until);
        waitUs -= std::chrono::duration_cast<std::chrono::microseconds>(until - now).count();
    }
    // Waits only while nothing is ready, and not past a room list that falls due; then reads
    // everything waiting in the socket and handles it before the tick's one flush.
    int64_t wait = std::clamp<int64_t>(waitUs / 1000, 0, s.UntilListDue());
    ENetEvent e;
    for (int call = 0; call < kMaxReadCallsPerTick; ++call) {
        const uint32_t before = s.host->totalReceivedPackets;
        int got = enet_host_service(s.host, &e, static_cast<enet_uint32>(call == 0 ? wait : 0));
        if (call == 0) s.nextTick = Clock::now() + std::chrono::microseconds(s.options.tickUs);
        while (got > 0) {
            s.OnEvent(e);
            got = enet_host_check_events(s.host, &e);
        }
        if (s.host->totalReceivedPackets - before < kTransportReadsPerCall) break;  // the socket is empty
    }
    s.CloseMarked();  // datagrams refused before they became events
    s.SendMotion();
    s.PushRoomLists();
    s.PumpPending();
    s.CloseMarked();
    s.CheckGreetings();
    s.CountSlots();
    enet_host_flush(s.host);
    Impl::servicing = nullptr;
}

void RoomServer::Stop() {
    if (!impl_->host) return;
    impl_->host->peerCount = impl_->slotsAllocated;
    for (auto& p : impl_->peers) enet_peer_disconnect_now(p->enet, kReasonShutdown);
    impl_->peers.clear();
    impl_->toClose.clear();
    impl_->pending.clear();
    impl_->motionRooms.clear();
    impl_->partitions.clear();
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
}

bool RoomServer::running() const { return impl_->host != nullptr; }
uint16_t RoomServer::port() const { return impl_->port; }

RoomServerStats RoomServer::stats() const {
    RoomServerStats s = impl_->stats;
    s.peers = impl_->peers.size();
    s.partitions = impl_->partitions.size();
    for (auto& p : impl_->peers) {
        s.waitingMessages += p->waiting.size();
        s.replayingPeers += p->replaying ? 1 : 0;
    }
    std::unordered_set<const ENetPacket*> packets;
    for (auto& [key, part] : impl_->partitions)
        for (auto& room : part->rooms) {
            s.rooms += 1;
            s.bufferedBytes += room->bufferedBytes;
            for (auto* list : {&room->instantiations, &room->calls})
                for (const Buffered& b : *list) packets.insert(b.packet.get());
        }
    if (impl_->host)
        for (size_t i = 0; i < impl_->host->peerCount; ++i) {
            ENetPeer* peer = &impl_->host->peers[i];
            for (ENetList* list : {&peer->outgoingCommands, &peer->sentReliableCommands, &peer->sentUnreliableCommands})
                for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list); it = enet_list_next(it)) {
                    auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
                    s.heldBytes += sizeof(ENetOutgoingCommand);
                    if (command->packet) packets.insert(command->packet);
                }
        }
    for (auto& p : impl_->peers)
        for (const PeerState::Waiting& w : p->waiting) {
            s.heldBytes += sizeof(PeerState::Waiting);
            packets.insert(w.packet.get());
        }
    for (const ENetPacket* p : packets) s.heldBytes += sizeof(ENetPacket) + p->dataLength;
    return s;
}

}  // namespace tolvan
