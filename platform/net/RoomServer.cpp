#include "platform/net/RoomServer.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "platform/net/EnetSupport.h"
#include "platform/net/NetTypes.h"
#include "platform/net/Wire.h"

namespace tolvan {

using namespace wire;

namespace {

struct RoomState;
struct Partition;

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
};

struct Member {
    int actor;
    PeerState* peer;
};

// A buffered event: the bytes every later joiner receives, and what it hangs on.
struct Buffered {
    int sender;
    std::vector<int> views;  // an instantiation's views, or the one view a call goes through
    std::vector<uint8_t> bytes;
};

struct RoomState {
    std::string name;
    Partition* partition = nullptr;
    int maxPlayers = 0;
    bool open = true, visible = true;
    std::string scene;
    int nextActor = 1;
    int master = 0;
    std::vector<Member> members;
    std::vector<Buffered> instantiations, calls;
    bool bufferFullLogged = false;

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

constexpr int64_t kListPushIntervalMs = 50;  // bursts of changes go out as one list

}  // namespace

struct RoomServer::Impl {
    RoomServerOptions options;
    LogSink log = [](LogLevel level, const std::string& line) { Log::Write(level, line); };
    ENetHost* host = nullptr;
    uint16_t port = 0;
    RoomServerStats stats;
    uint32_t nextPeerId = 1;
    std::unordered_map<std::string, std::unique_ptr<Partition>> partitions;
    std::vector<std::unique_ptr<PeerState>> peers;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    }

    // ---------------------------------------------------------------- sending

    ENetPacket* Packet(const std::vector<uint8_t>& bytes, bool reliable) {
        return enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    }
    void SendPacket(PeerState& p, ENetPacket* packet, uint8_t channel) {
        if (enet_peer_send(p.enet, channel, packet) == 0) ++stats.packetsOut;
    }
    static void Release(ENetPacket* packet) {
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }
    void Send(PeerState& p, const Json& message) {
        ENetPacket* packet = Packet(Encode(message), true);
        SendPacket(p, packet, kReliableChannel);
        Release(packet);
    }
    void Broadcast(RoomState& room, const std::vector<uint8_t>& bytes, const PeerState* except, bool reliable = true) {
        ENetPacket* packet = Packet(bytes, reliable);
        for (const Member& m : room.members)
            if (m.peer != except) SendPacket(*m.peer, packet, reliable ? kReliableChannel : kUnreliableChannel);
        Release(packet);
    }
    void Broadcast(RoomState& room, const Json& message, const PeerState* except) { Broadcast(room, Encode(message), except); }

    // ---------------------------------------------------------------- peers

    void Drop(PeerState& p, const std::string& reason) {
        log(LogLevel::Warning, fmt::format("Room server: closed client {} ({}): {}", p.id,
                                           net::AddressText(p.enet->address), reason));
        ++stats.droppedPeers;
        Forget(p);
        p.dropped = true;
        enet_peer_disconnect_later(p.enet, kReasonMalformed);
    }

    void Forget(PeerState& p) {
        if (p.room) LeaveRoom(p);
        if (p.inLobby) LeaveLobby(p);
        if (p.greeted && p.partition) {
            --p.partition->players;
            p.partition->dirty = true;
        }
        p.greeted = false;
    }

    void LeaveLobby(PeerState& p) {
        if (!p.inLobby) return;
        std::erase(p.partition->lobby, &p);
        p.inLobby = false;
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
        // Instantiations first so every call finds the object it goes through.
        for (auto* list : {&room.instantiations, &room.calls})
            for (const Buffered& b : *list) {
                ENetPacket* packet = Packet(b.bytes, true);
                SendPacket(p, packet, kReliableChannel);
                Release(packet);
            }
        Broadcast(room, Json::array({kPlayerEntered, p.actor, p.nick, p.moderator}), &p);
        room.partition->dirty = true;
    }

    void LeaveRoom(PeerState& p) {
        RoomState& room = *p.room;
        int actor = p.actor;
        std::erase_if(room.members, [&](const Member& m) { return m.peer == &p; });
        p.room = nullptr;
        p.actor = 0;
        room.partition->dirty = true;
        if (room.members.empty()) {
            RemoveRoom(room);
            return;
        }
        // Its objects vanish, and so do the calls it sent and the calls through its objects.
        auto owned = [&](int view) { return view / kViewsPerActor == actor; };
        std::erase_if(room.instantiations, [&](const Buffered& b) { return b.sender == actor; });
        std::erase_if(room.calls, [&](const Buffered& b) { return b.sender == actor || owned(b.views[0]); });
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
        std::erase_if(part.rooms, [&](auto& r) { return r.get() == &room; });
    }

    // Tells the client its operation failed; the client itself did nothing wrong.
    std::string Fail(PeerState& p, int op, int code, const std::string& message) {
        Send(p, Json::array({kOpFailed, op, code, message}));
        return {};
    }

    void Buffer(RoomState& room, std::vector<Buffered>& list, Buffered entry) {
        if (room.instantiations.size() + room.calls.size() >= options.maxBufferedPerRoom) {
            if (!room.bufferFullLogged)
                log(LogLevel::Warning, fmt::format("Room server: the buffer of room \"{}\" is full; later events "
                                                   "reach only the players present", room.name));
            room.bufferFullLogged = true;
            return;
        }
        list.push_back(std::move(entry));
    }

    // ---------------------------------------------------------------- messages

    void Receive(PeerState& p, const ENetPacket& packet) {
        ++stats.packetsIn;
        if (p.dropped) return;
        if (packet.dataLength > options.maxPacketBytes)
            return Drop(p, fmt::format("packet of {} bytes is over the limit of {}", packet.dataLength,
                                       options.maxPacketBytes));
        auto message = Parse({packet.data, packet.dataLength});
        if (!message) return Drop(p, "packet is not a well-formed message");
        int type = (*message)[0].is_number_integer() ? (*message)[0].get<int>() : -1;
        if (!p.greeted && type != kHello) return Drop(p, "first message is not a greeting");
        Reader r(*message);
        std::string error = Handle(p, type, *message, r);
        if (!error.empty()) Drop(p, error);
    }

    // Returns why the message is refused, or nothing.
    std::string Handle(PeerState& p, int type, const Json& message, Reader& r) {
        switch (type) {
            case kHello: {
                std::string app = r.String(kMaxNameLength, false);
                std::string version = r.String(kMaxNameLength, false);
                std::string nick = r.String(kMaxNameLength);
                std::string token = r.String(kMaxNameLength);
                if (!r.Done()) return r.reason();
                if (p.greeted) return "second greeting";
                auto& part = partitions[app + '\n' + version];
                if (!part) part = std::make_unique<Partition>();
                p.partition = part.get();
                p.greeted = true;
                p.nick = nick;
                p.moderator = !token.empty() && std::find(options.moderatorTokens.begin(),
                                                          options.moderatorTokens.end(), token) !=
                                                    options.moderatorTokens.end();
                ++part->players;
                part->dirty = true;
                Send(p, Json::array({kWelcome, Now(), part->players, part->rooms.size()}));
                return {};
            }
            case kJoinLobby: {
                if (!r.Done()) return r.reason();
                if (p.room) return {};
                if (!p.inLobby) p.partition->lobby.push_back(&p);
                p.inLobby = true;
                Send(p, Json::array({kJoinedLobby}));
                Send(p, RoomList(*p.partition));
                return {};
            }
            case kLeaveLobby: {
                if (!r.Done()) return r.reason();
                LeaveLobby(p);
                Send(p, Json::array({kLeftLobby}));
                return {};
            }
            case kCreateRoom: {
                std::string name = r.String(kMaxNameLength);
                int maxPlayers = r.Int(0, kMaxPlayersLimit);
                bool open = r.Bool();
                bool visible = r.Bool();
                if (!r.Done()) return r.reason();
                Partition& part = *p.partition;
                if (p.room) return Fail(p, kCreateRoom, ErrorCode::kNotAllowedNow, "Already in a room");
                if (name.empty())
                    do name = "Room " + std::to_string(++part.generatedNames);
                    while (part.byName.count(name));
                if (part.byName.count(name))
                    return Fail(p, kCreateRoom, ErrorCode::kRoomNameInUse,
                                fmt::format("A room named \"{}\" already exists", name));
                auto room = std::make_unique<RoomState>();
                room->name = name;
                room->partition = &part;
                room->maxPlayers = maxPlayers;
                room->open = open;
                room->visible = visible;
                RoomState& made = *room;
                part.byName[name] = &made;
                part.rooms.push_back(std::move(room));
                Enter(made, p, true);
                return {};
            }
            case kJoinRoom: {
                std::string name = r.String(kMaxNameLength);
                if (!r.Done()) return r.reason();
                if (p.room) return Fail(p, kJoinRoom, ErrorCode::kNotAllowedNow, "Already in a room");
                auto it = p.partition->byName.find(name);
                if (it == p.partition->byName.end())
                    return Fail(p, kJoinRoom, ErrorCode::kRoomNotFound, fmt::format("No room named \"{}\"", name));
                RoomState& room = *it->second;
                if (!room.open)
                    return Fail(p, kJoinRoom, ErrorCode::kRoomClosed, fmt::format("Room \"{}\" is closed", name));
                if (room.Full() || room.nextActor > kMaxActor)
                    return Fail(p, kJoinRoom, ErrorCode::kRoomFull, fmt::format("Room \"{}\" is full", name));
                Enter(room, p, false);
                return {};
            }
            case kJoinRandom: {
                if (!r.Done()) return r.reason();
                if (p.room) return Fail(p, kJoinRandom, ErrorCode::kNotAllowedNow, "Already in a room");
                for (auto& room : p.partition->rooms)
                    if (room->Listed() && !room->Full() && room->nextActor <= kMaxActor) {
                        Enter(*room, p, false);
                        return {};
                    }
                return Fail(p, kJoinRandom, ErrorCode::kNoRoomToJoin, "No open room has a free place");
            }
            case kLeaveRoom: {
                if (!r.Done()) return r.reason();
                if (p.room) LeaveRoom(p);
                Send(p, Json::array({kLeftRoom}));
                return {};
            }
            case kSetNick: {
                std::string nick = r.String(kMaxNameLength);
                if (!r.Done()) return r.reason();
                p.nick = nick;
                if (p.room) Broadcast(*p.room, Json::array({kNickChanged, p.actor, nick}), &p);
                return {};
            }
            case kSetRoomFlags: {
                bool open = r.Bool();
                bool visible = r.Bool();
                if (!r.Done()) return r.reason();
                if (!p.room || p.room->master != p.actor) return {};
                p.room->open = open;
                p.room->visible = visible;
                p.room->partition->dirty = true;
                Broadcast(*p.room, Json::array({kRoomFlags, open, visible}), nullptr);
                return {};
            }
            case kSetScene:
            case kLoadLevel: {
                std::string scene = r.String(kMaxPathLength);
                if (!r.Done()) return r.reason();
                if (!p.room || p.room->master != p.actor) return {};
                p.room->scene = scene;
                if (type == kLoadLevel) Broadcast(*p.room, Json::array({kLevel, scene}), &p);
                return {};
            }
            case kInstantiate: {
                std::string path = r.String(kMaxPathLength, false);
                std::vector<float> pos = r.Floats(3);
                std::vector<float> rot = r.Floats(4);
                std::vector<int> views = r.Ints(kMaxViewsPerObject, 1, int64_t(kMaxActor) * kViewsPerActor + 999);
                if (!r.Done()) return r.reason();
                if (!p.room) return {};
                if (views.empty()) return "instantiation without views";
                for (int v : views)
                    if (v / kViewsPerActor != p.actor || v % kViewsPerActor == 0)
                        return fmt::format("view id {} is not one of actor {}'s", v, p.actor);
                RoomState& room = *p.room;
                for (const Buffered& b : room.instantiations)
                    for (int v : views)
                        if (std::find(b.views.begin(), b.views.end(), v) != b.views.end())
                            return fmt::format("view id {} is already in use", v);
                auto bytes = Encode(Json::array({kInstantiated, p.actor, Now(), path, message[2], message[3], message[4]}));
                Broadcast(room, bytes, &p);
                Buffer(room, room.instantiations, {p.actor, std::move(views), std::move(bytes)});
                return {};
            }
            case kDestroy: {
                int first = r.Int(1, int64_t(kMaxActor) * kViewsPerActor + 999);
                if (!r.Done()) return r.reason();
                if (!p.room) return {};
                RoomState& room = *p.room;
                if (first / kViewsPerActor != p.actor && room.master != p.actor) return {};
                auto it = std::find_if(room.instantiations.begin(), room.instantiations.end(),
                                       [&](const Buffered& b) { return b.views[0] == first; });
                if (it == room.instantiations.end()) return {};
                std::vector<int> views = it->views;
                room.instantiations.erase(it);
                std::erase_if(room.calls, [&](const Buffered& b) {
                    return std::find(views.begin(), views.end(), b.views[0]) != views.end();
                });
                Broadcast(room, Json::array({kDestroyed, p.actor, first}), &p);
                return {};
            }
            case kRpc: {
                int view = r.Int(1, int64_t(kMaxActor) * kViewsPerActor + 999);
                r.String(kMaxMethodLength, false);
                int target = r.Int(0, static_cast<int>(RpcTarget::AllBufferedViaServer));
                r.Args();
                if (!r.Done()) return r.reason();
                if (!p.room) return {};
                RoomState& room = *p.room;
                auto t = static_cast<RpcTarget>(target);
                auto bytes = Encode(Json::array({kCall, p.actor, Now(), view, message[2], message[4]}));
                bool viaServer = t == RpcTarget::AllViaServer || t == RpcTarget::AllBufferedViaServer;
                if (t == RpcTarget::MasterClient) {
                    for (const Member& m : room.members)
                        if (m.actor == room.master && m.peer != &p) {
                            ENetPacket* packet = Packet(bytes, true);
                            SendPacket(*m.peer, packet, kReliableChannel);
                            Release(packet);
                        }
                } else {
                    Broadcast(room, bytes, viaServer ? nullptr : &p);
                }
                if (t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered || t == RpcTarget::AllBufferedViaServer)
                    Buffer(room, room.calls, {p.actor, {view}, std::move(bytes)});
                return {};
            }
            case kSync: {
                int view = r.Int(1, int64_t(kMaxActor) * kViewsPerActor + 999);
                r.Binary(kMaxSyncBytes);
                if (!r.Done()) return r.reason();
                if (!p.room) return {};
                RoomState& room = *p.room;
                bool owns = view / kViewsPerActor == p.actor || (view < kViewsPerActor && room.master == p.actor);
                if (!owns) return {};
                Broadcast(room, Encode(Json::array({kSynced, p.actor, Now(), view, message[2]})), &p, false);
                return {};
            }
            default: return fmt::format("unknown message type {}", type);
        }
    }

    Json RoomList(const Partition& part) const {
        Json entries = Json::array();
        for (auto& room : part.rooms)
            if (room->Listed())
                entries.push_back(Json::array({room->name, room->members.size(), room->maxPlayers, room->open,
                                               room->visible}));
        return Json::array({kRoomList, std::move(entries), part.players, part.rooms.size()});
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
            auto bytes = Encode(RoomList(*part));
            ENetPacket* packet = Packet(bytes, true);
            for (PeerState* p : part->lobby) SendPacket(*p, packet, kReliableChannel);
            Release(packet);
        }
    }

    void OnEvent(const ENetEvent& e) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                auto p = std::make_unique<PeerState>();
                p->enet = e.peer;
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
                    std::erase_if(peers, [&](auto& q) { return q.get() == p; });
                }
                break;
            default: break;
        }
    }
};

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
    // Packets somewhat over our limit still arrive, so the sender is told and closed.
    impl_->host->maximumPacketSize = std::max<size_t>(impl_->options.maxPacketBytes * 4, 1 << 20);
    ENetAddress bound{};
    enet_socket_get_address(impl_->host->socket, &bound);
    impl_->port = bound.port;
    impl_->log(LogLevel::Info, fmt::format("Room server listening on {}:{}", impl_->options.bind, impl_->port));
    return true;
}

void RoomServer::Service(int timeoutMs) {
    if (!impl_->host) return;
    ENetEvent e;
    int got = enet_host_service(impl_->host, &e, static_cast<enet_uint32>(std::max(0, timeoutMs)));
    while (got > 0) {
        impl_->OnEvent(e);
        got = enet_host_service(impl_->host, &e, 0);
    }
    impl_->PushRoomLists();
    enet_host_flush(impl_->host);
}

void RoomServer::Stop() {
    if (!impl_->host) return;
    for (auto& p : impl_->peers) enet_peer_disconnect_now(p->enet, kReasonShutdown);
    impl_->peers.clear();
    impl_->partitions.clear();
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
}

bool RoomServer::running() const { return impl_->host != nullptr; }
uint16_t RoomServer::port() const { return impl_->port; }

RoomServerStats RoomServer::stats() const {
    RoomServerStats s = impl_->stats;
    s.peers = impl_->peers.size();
    for (auto& [key, part] : impl_->partitions) s.rooms += part->rooms.size();
    return s;
}

}  // namespace tolvan
