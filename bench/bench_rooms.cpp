// Load on the room server, as tolvan-rooms ships it (its 4,000 connection slots; only the
// per-address cap is lifted, since every bot shares this machine's address), with the
// traffic of online races. Bots fill rooms of four; each one spawns its car as the race does
// (the instantiation and the buffered spawn calls), then streams its car's motion 15 times a
// second on the unreliable channel and sends one reliable call a second (more than a race
// sends between its start and its finish); the first car of each room sends its livery, a
// 1 KB buffered chunk every 0.1 s; one player a second in each bot thread leaves its room and
// joins it again; and a tenth as many clients as rooms wait in the menu's room list. The
// server's thread and the bots' threads run on cores of their own. The room count ramps
// until a count fails: a count is held when every bot got in, the p99 relay latency of both
// kinds stays under 5 ms and (nearly) everything sent arrives. A bare ENet relay that only
// forwards each packet to the same groups of four (the livery chunks too) runs the same ramp
// in the same run, for the transport's own limit. Then a Google Benchmark of a late joiner
// receiving a 300-call buffer.
// Last, what the kernel charges one core for a datagram on loopback, sent one a call and in
// batches, beside the datagrams the race's traffic asks of a room: the floor under any
// relay on this machine.
// --keep-going runs every count of the ramp even past a failing one, for the core's load
// where a busy machine's scheduling, not the server, breaks the latency goal.
//   bench_rooms [--quick] [--seconds S] [--max-rooms N] [--tick-us T] [--keep-going] [benchmark flags]
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/EnetSupport.h"
#include "platform/net/NetTypes.h"
#include "platform/net/RoomServer.h"
#include "platform/net/Wire.h"

using namespace tolvan;
using wire::Json;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayersPerRoom = 4;
constexpr int64_t kMotionPeriodUs = 1'000'000 / 15;
constexpr int64_t kCallPeriodUs = 1'000'000;
constexpr int64_t kChunkPeriodUs = 100'000;  // a livery goes out a chunk every 0.1 s
constexpr size_t kChunkBytes = 1024;
constexpr int64_t kChurnPeriodUs = 1'000'000;  // one player of each bot thread leaves and rejoins
constexpr int kRoomsPerLobbyClient = 10;
constexpr double kGoalP99Ms = 5.0;
constexpr int kServiceTimeoutMs = 10;  // as tolvan-rooms runs its loop
constexpr size_t kMotionBytes = 40;     // position, rotation, velocity: ten floats
constexpr size_t kStampBytes = 16;      // send time and a marker, at the end of every measured packet
constexpr char kMarker[8] = {'T', 'O', 'L', 'V', 'A', 'N', 'B', 'M'};

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void SendBytes(ENetPeer* peer, const std::vector<uint8_t>& bytes, bool reliable) {
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer, reliable ? wire::kReliableChannel : wire::kUnreliableChannel, p) != 0)
        enet_packet_destroy(p);
}
void SendTo(ENetPeer* peer, const Json& message) { SendBytes(peer, wire::Encode(message), true); }

// The measured packets end with their stamp, whichever server relays them: the stream's
// bytes and a call's one byte-array argument are the last field of the message both ways.
Bytes Stamp(size_t size) {
    Bytes b(size, 0);
    std::memcpy(b.data() + 8, kMarker, 8);
    return b;
}
// Sets the send time inside a packet whose stamp sits `fromEnd` bytes before its end.
void SetTime(std::vector<uint8_t>& packet, size_t fromEnd, int64_t micros) {
    std::memcpy(packet.data() + packet.size() - fromEnd, &micros, 8);
}
bool ReadStamp(const ENetPacket* p, size_t fromEnd, int64_t& micros) {
    if (p->dataLength < fromEnd) return false;
    const uint8_t* s = p->data + p->dataLength - fromEnd;
    if (std::memcmp(s + 8, kMarker, 8) != 0) return false;
    std::memcpy(&micros, s, 8);
    return true;
}

// The window in which sends are counted and their deliveries timed: every thread reads the
// same two clock values, so a message counts on both sides or on neither.
struct Window {
    std::atomic<int64_t> from{INT64_MAX}, to{INT64_MAX};
    bool In(int64_t t) const { return t >= from.load(std::memory_order_relaxed) && t < to.load(std::memory_order_relaxed); }
};

// Runs the calling thread on one core only.
void PinToCore(unsigned core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core % std::max(1u, std::thread::hardware_concurrency()), &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

// ---------------------------------------------------------------- the two servers

class ServerThread {
public:
    template <typename Loop>
    void Start(Loop loop, std::optional<unsigned> core = std::nullopt) {
        stop_ = false;
        thread_ = std::thread([this, loop, core]() mutable {
            if (core) PinToCore(*core);
            while (!stop_) {
                loop();
                cpu_ = ThreadCpuSeconds();
            }
        });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    double cpu() const { return cpu_; }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<double> cpu_{0};
};

// The transport's limit: each packet goes, as it came, to the other peers of its sender's
// room, which each peer names in its first packet.
class BareRelay {
public:
    bool Start(size_t peers) {
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = 0;
        host_ = enet_host_create(&a, peers, wire::kChannels, 0, 0);
        if (!host_) return false;
        net::WidenSocketBuffers(host_);  // as the room server does
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
        return true;
    }
    void Service(int timeoutMs) {
        ENetEvent e;
        int got = enet_host_service(host_, &e, static_cast<enet_uint32>(timeoutMs));
        while (got > 0) {
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                Receive(e);
                enet_packet_destroy(e.packet);
            }
            got = enet_host_check_events(host_, &e);
        }
        enet_host_flush(host_);
    }
    void Stop() {
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
        rooms_.clear();
    }
    uint16_t port() const { return port_; }

private:
    void Receive(const ENetEvent& e) {
        if (!e.peer->data) {  // the first packet names the room
            net::KeepFullRate(e.peer);  // as the room server sets every connection
            auto m = wire::Parse({e.packet->data, e.packet->dataLength});
            if (!m || m->size() < 4 || !(*m)[3].is_string()) return;
            size_t room = std::stoul((*m)[3].get<std::string>());
            if (rooms_.size() <= room) rooms_.resize(room + 1);
            rooms_[room].push_back(e.peer);
            e.peer->data = reinterpret_cast<void*>(room + 1);
            return;
        }
        auto& members = rooms_[reinterpret_cast<size_t>(e.peer->data) - 1];
        ENetPacket* out = enet_packet_create(e.packet->data, e.packet->dataLength, e.packet->flags & ENET_PACKET_FLAG_RELIABLE);
        for (ENetPeer* p : members)
            if (p != e.peer) enet_peer_send(p, e.channelID, out);
        if (out->referenceCount == 0) enet_packet_destroy(out);
    }

    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::vector<std::vector<ENetPeer*>> rooms_;
};

// ---------------------------------------------------------------- bots

struct Bot {
    ENetPeer* peer = nullptr;
    int room = 0, slot = 0, actor = 0;
    bool connected = false, inRoom = false, joinSent = false;
    bool lobby = false;    // waits in the room list, never joins
    bool leaving = false;  // asked to leave; joins again once out
    int64_t nextMotion = 0, nextCall = 0, nextChunk = 0;
    std::vector<uint8_t> motion, call, chunk;  // encoded once; only the stamp changes
};


struct Tally {
    uint64_t motionSent = 0, callsSent = 0, motionReceived = 0, callsReceived = 0;
    std::vector<int32_t> motionLatency, callLatency;  // microseconds
};

// One thread's bots on one ENet host.
class BotGroup {
public:
    BotGroup(int firstRoom, int rooms, std::vector<std::atomic<bool>>& roomReady, bool bare, const Window& window)
        : firstRoom_(firstRoom), rooms_(rooms), roomReady_(roomReady), bare_(bare), window_(window) {}

    bool Connect(uint16_t port) {
        const int lobby = bare_ ? 0 : (rooms_ + kRoomsPerLobbyClient - 1) / kRoomsPerLobbyClient;
        host_ = enet_host_create(nullptr, static_cast<size_t>(rooms_) * kPlayersPerRoom + static_cast<size_t>(lobby),
                                 wire::kChannels, 0, 0);
        if (!host_) return false;
        net::WidenSocketBuffers(host_);  // many players on one socket, unlike a game
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        for (int r = 0; r < rooms_; ++r)
            for (int s = 0; s < kPlayersPerRoom; ++s) {
                Bot b;
                b.room = firstRoom_ + r;
                b.slot = s;
                b.peer = enet_host_connect(host_, &a, wire::kChannels, 0);
                if (!b.peer) return false;
                b.peer->data = reinterpret_cast<void*>(bots_.size());
                bots_.push_back(std::move(b));
            }
        for (int i = 0; i < lobby; ++i) {
            Bot b;
            b.lobby = true;
            b.room = firstRoom_;
            b.peer = enet_host_connect(host_, &a, wire::kChannels, 0);
            if (!b.peer) return false;
            b.peer->data = reinterpret_cast<void*>(bots_.size());
            bots_.push_back(std::move(b));
        }
        return true;
    }

    // Waits for the network at most until the next send falls due.
    void Service(bool traffic, int waitMs) {
        ENetEvent e;
        int got = enet_host_service(host_, &e, static_cast<enet_uint32>(waitMs));
        while (got > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) OnConnect(Of(e.peer));
            else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                OnReceive(Of(e.peer), e.packet, e.channelID);
                enet_packet_destroy(e.packet);
            }
            got = enet_host_check_events(host_, &e);
            if (got == 0) got = enet_host_service(host_, &e, 0);
        }
        int64_t now = NowMicros();
        if (traffic && !bare_ && !bots_.empty()) {
            if (nextChurn_ == 0) nextChurn_ = now + kChurnPeriodUs;
            if (now >= nextChurn_) {  // the last player of the next room leaves, and joins again once out
                nextChurn_ += kChurnPeriodUs;
                Bot& b = bots_[static_cast<size_t>(churnRoom_++ % rooms_) * kPlayersPerRoom + kPlayersPerRoom - 1];
                if (b.inRoom) {
                    SendTo(b.peer, Json::array({wire::kLeaveRoom}));
                    b.inRoom = b.joinSent = false;
                    b.leaving = true;
                    b.nextMotion = 0;
                    ++churned;
                }
            }
        }
        for (Bot& b : bots_) {
            if (b.lobby) continue;
            if (!bare_ && !b.inRoom && !b.joinSent && b.connected && b.slot > 0 && roomReady_[b.room] && !b.leaving) {
                SendTo(b.peer, Json::array({wire::kJoinRoom, RoomName(b.room)}));
                b.joinSent = true;
            }
            if (!traffic || !b.inRoom) continue;
            if (b.nextMotion == 0) {  // players' clocks are independent: spread the phases
                b.nextMotion = now + Phase(b, kMotionPeriodUs);
                b.nextCall = now + Phase(b, kCallPeriodUs);
            }
            if (now >= b.nextMotion) {
                b.nextMotion += kMotionPeriodUs;
                int64_t t = NowMicros();
                SetTime(b.motion, kMotionBytes, t);
                SendBytes(b.peer, b.motion, false);
                if (window_.In(t)) ++tally.motionSent;
            }
            if (now >= b.nextCall) {
                b.nextCall += kCallPeriodUs;
                int64_t t = NowMicros();
                SetTime(b.call, kStampBytes, t);
                SendBytes(b.peer, b.call, true);
                if (window_.In(t)) ++tally.callsSent;
            }
            if (b.slot == 0 && now >= b.nextChunk) {
                b.nextChunk = now + kChunkPeriodUs;
                SendBytes(b.peer, b.chunk, true);
                ++chunksSent;
            }
        }
        enet_host_flush(host_);
    }

    // Milliseconds until the next send of any bot, for the wait.
    int UntilNextSendMs() const {
        int64_t now = NowMicros(), next = now + 1000;
        for (const Bot& b : bots_)
            if (b.inRoom && b.nextMotion) next = std::min({next, b.nextMotion, b.nextCall});
        return next <= now ? 0 : static_cast<int>((next - now) / 1000);
    }

    bool AllInRoom() const {
        return std::all_of(bots_.begin(), bots_.end(), [](const Bot& b) { return b.inRoom || b.lobby; });
    }
    void Close() {
        if (host_) {
            for (Bot& b : bots_) enet_peer_disconnect_now(b.peer, 0);
            enet_host_destroy(host_);
        }
        host_ = nullptr;
    }

    Tally tally;
    uint64_t chunksSent = 0, churned = 0, roomLists = 0;

    static std::string RoomName(int room) { return "Bench | " + std::to_string(room); }

private:
    Bot& Of(ENetPeer* p) { return bots_[reinterpret_cast<size_t>(p->data)]; }
    static int64_t Phase(const Bot& b, int64_t period) {
        uint64_t h = (static_cast<uint64_t>(b.room) * 4 + static_cast<uint64_t>(b.slot)) * 0x9E3779B97F4A7C15ull;
        return static_cast<int64_t>((h >> 33) % static_cast<uint64_t>(period));
    }

    void OnConnect(Bot& b) {
        b.connected = true;
        SendTo(b.peer, Json::array({wire::kHello, "tolvan", "BENCH", std::to_string(b.room), ""}));
        if (b.lobby) SendTo(b.peer, Json::array({wire::kJoinLobby}));
        else if (bare_) EnterRace(b, b.slot + 1);
    }

    // What the race sends once a player's car exists, through the session's view (1) and the car's.
    void EnterRace(Bot& b, int actor) {
        b.actor = actor;
        int car = actor * wire::kViewsPerActor + 1;
        auto call = [&](int view, const char* method, RpcTarget target, std::vector<Value> args) {
            SendTo(b.peer, Json::array({wire::kRpc, view, method, static_cast<int>(target), wire::EncodeArgs(args)}));
        };
        SendTo(b.peer, Json::array({wire::kInstantiate, "PlayerVehicles/PlayerVehicle", {10.f * b.slot, 0.f, 0.f},
                                    {0.f, 0.f, 0.f, 1.f}, {car}}));
        if (b.slot == 0)
            call(1, "ShareRacePreferencesMultiplayer", RpcTarget::AllBufferedViaServer, {3, std::string("Circuit"), 0});
        call(car, "UpdateTuningMultiplayer", RpcTarget::AllBuffered, {1, 2, 3, 4, 5, 6, 7, 8});
        call(car, "SetTuningMP", RpcTarget::AllBuffered, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        call(car, "SetTuningMP", RpcTarget::AllBuffered, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
        call(car, "UpdateBody", RpcTarget::AllBuffered, {4, 0xff2020, 0xffffff, 0.5f});
        call(car, "UpdateGlass", RpcTarget::AllBuffered, {1, 2});
        call(car, "UpdateWheel", RpcTarget::AllBuffered, {3});
        call(car, "UpdateNeon", RpcTarget::AllBuffered, {2, 1.5f, 1});
        call(car, "UpdateSmoke", RpcTarget::AllBuffered, {5});
        call(car, "UpdateHupeMP", RpcTarget::AllBuffered, {2, 1.0f});
        call(1, "AddPlayer", RpcTarget::AllBufferedViaServer, {car});
        call(1, "AssignPlayerName", RpcTarget::OthersBuffered, {std::string("Driver") + std::to_string(actor), 120, car});
        call(1, "AssignOthersPointer", RpcTarget::OthersBuffered, {car});
        b.motion = wire::Encode(Json::array({wire::kSync, car, Json::binary(Stamp(kMotionBytes))}));
        b.call = wire::Encode(Json::array({wire::kRpc, car, "UpdateHupeMP", static_cast<int>(RpcTarget::Others),
                                           wire::EncodeArgs(std::vector<Value>{Stamp(kStampBytes)})}));
        b.chunk = wire::Encode(Json::array({wire::kRpc, car, "ReceiveAndManageCustomLivery",
                                            static_cast<int>(RpcTarget::AllBuffered),
                                            wire::EncodeArgs(std::vector<Value>{car, Bytes(kChunkBytes, 7)})}));
        b.inRoom = true;
    }

    void OnReceive(Bot& b, const ENetPacket* packet, uint8_t channel) {
        bool motion = channel == wire::kUnreliableChannel;
        int64_t sent;
        if (ReadStamp(packet, motion ? kMotionBytes : kStampBytes, sent)) {
            if (!window_.In(sent)) return;
            int64_t latency = NowMicros() - sent;
            if (motion) {
                ++tally.motionReceived;
                tally.motionLatency.push_back(static_cast<int32_t>(std::min<int64_t>(latency, INT32_MAX)));
            } else {
                ++tally.callsReceived;
                tally.callLatency.push_back(static_cast<int32_t>(std::min<int64_t>(latency, INT32_MAX)));
            }
            return;
        }
        if (bare_) return;
        auto m = wire::Parse({packet->data, packet->dataLength});
        if (!m) return;
        int type = (*m)[0].get<int>();
        if (type == wire::kRoomList) ++roomLists;
        if (b.lobby) return;
        if (type == wire::kLeftRoom) b.leaving = false;
        if (type == wire::kWelcome && b.slot == 0)
            SendTo(b.peer, Json::array({wire::kCreateRoom, RoomName(b.room), kPlayersPerRoom, true, true}));
        else if (type == wire::kJoined && !b.inRoom) {
            EnterRace(b, (*m)[7].get<int>());
            if (b.slot == 0) roomReady_[b.room] = true;
        }
    }

    ENetHost* host_ = nullptr;
    int firstRoom_, rooms_;
    std::vector<std::atomic<bool>>& roomReady_;
    bool bare_;
    const Window& window_;
    std::vector<Bot> bots_;
    int64_t nextChurn_ = 0;
    int churnRoom_ = 0;
};

struct LoadResult {
    bool allIn = false;
    int rooms = 0;
    double motionP50 = 0, motionP99 = 0, callP50 = 0, callP99 = 0;  // ms
    double motionDelivered = 0, callsDelivered = 0;
    uint64_t chunks = 0, churned = 0, roomLists = 0;
    double serverLoad = 0;     // share of one core
    double cpuPerPacketUs = 0;  // server CPU per packet received

    bool Held() const {
        return allIn && motionP99 < kGoalP99Ms && callP99 < kGoalP99Ms && motionDelivered >= 0.99 &&
               callsDelivered >= 0.999;
    }
};

double Percentile(std::vector<int32_t>& v, double p) {
    if (v.empty()) return 0;
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k] / 1000.0;
}

int64_t tickUs = RoomServerOptions{}.tickUs;  // as tolvan-rooms runs it, unless told

LoadResult RunLoad(int rooms, double seconds, bool bare) {
    LoadResult result;
    result.rooms = rooms;
    RoomServerOptions options;  // as tolvan-rooms runs it
    options.port = 0;
    options.tickUs = tickUs;
    options.maxPeersPerAddress = options.maxPeers;  // every bot is on this machine's address
    RoomServer server(options);
    BareRelay relay;
    uint16_t port = 0;
    // The relay keeps one slot per bot: the transport at its best.
    if (bare ? !relay.Start(static_cast<size_t>(rooms) * kPlayersPerRoom + 16) : !server.Start()) return result;
    port = bare ? relay.port() : server.port();
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    ServerThread thread;
    if (bare) thread.Start([&] { relay.Service(kServiceTimeoutMs); }, cores - 1);
    else thread.Start([&] { server.Service(kServiceTimeoutMs); }, cores - 1);

    // Few bot threads, each waiting on its socket between sends, so the bots leave the
    // server its core.
    int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 2, 4);
    threads = std::min(threads, rooms);
    std::vector<std::atomic<bool>> ready(static_cast<size_t>(rooms));
    Window window;
    std::vector<std::unique_ptr<BotGroup>> groups;
    for (int t = 0, first = 0; t < threads; ++t) {
        int count = rooms / threads + (t < rooms % threads ? 1 : 0);
        groups.push_back(std::make_unique<BotGroup>(first, count, ready, bare, window));
        first += count;
    }
    std::atomic<int> settled{0};
    std::atomic<bool> traffic{false}, stop{false};
    std::vector<std::thread> workers;
    for (size_t t = 0; t < groups.size(); ++t)
        workers.emplace_back([&, t, g = groups[t].get()] {
            PinToCore(static_cast<unsigned>(t) % (cores - 1));  // never the server's core
            if (g->Connect(port)) {
                auto deadline = Clock::now() + std::chrono::seconds(20);
                while (!g->AllInRoom() && Clock::now() < deadline) g->Service(false, 1);
            }
            ++settled;
            while (!stop) g->Service(traffic, traffic ? g->UntilNextSendMs() : 1);
        });
    while (settled < static_cast<int>(groups.size())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    result.allIn = std::all_of(groups.begin(), groups.end(), [](auto& g) { return g->AllInRoom(); });

    traffic = true;
    int64_t from = NowMicros() + 500'000;  // traffic settles first
    int64_t to = from + static_cast<int64_t>(seconds * 1e6);
    window.from = from;
    window.to = to;
    std::this_thread::sleep_until(Clock::time_point(std::chrono::microseconds(from)));
    double cpu0 = thread.cpu();
    std::this_thread::sleep_until(Clock::time_point(std::chrono::microseconds(to)));
    double cpu1 = thread.cpu();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // late arrivals of the window still count
    stop = true;
    for (auto& w : workers) w.join();

    Tally all;
    for (auto& g : groups) {
        const Tally& t = g->tally;
        all.motionSent += t.motionSent;
        all.callsSent += t.callsSent;
        all.motionReceived += t.motionReceived;
        all.callsReceived += t.callsReceived;
        all.motionLatency.insert(all.motionLatency.end(), t.motionLatency.begin(), t.motionLatency.end());
        all.callLatency.insert(all.callLatency.end(), t.callLatency.begin(), t.callLatency.end());
        result.chunks += g->chunksSent;
        result.churned += g->churned;
        result.roomLists += g->roomLists;
        g->Close();
    }
    thread.Stop();
    if (bare) relay.Stop();
    else server.Stop();

    const double others = kPlayersPerRoom - 1;
    result.motionP50 = Percentile(all.motionLatency, 0.50);
    result.motionP99 = Percentile(all.motionLatency, 0.99);
    result.callP50 = Percentile(all.callLatency, 0.50);
    result.callP99 = Percentile(all.callLatency, 0.99);
    result.motionDelivered = all.motionSent ? all.motionReceived / (all.motionSent * others) : 0;
    result.callsDelivered = all.callsSent ? all.callsReceived / (all.callsSent * others) : 0;
    result.serverLoad = (cpu1 - cpu0) / seconds;
    uint64_t packets = all.motionSent + all.callsSent;
    result.cpuPerPacketUs = packets ? (cpu1 - cpu0) / static_cast<double>(packets) * 1e6 : 0;
    return result;
}

void PrintRow(const char* who, const LoadResult& r) {
    std::printf("%-6s %6d %8.2f %8.2f %8.2f %8.2f %9.1f%% %8.1f%% %6.0f%% %7.2f %7llu %6llu %6llu%s\n", who, r.rooms,
                r.motionP50, r.motionP99, r.callP50, r.callP99, r.motionDelivered * 100, r.callsDelivered * 100,
                r.serverLoad * 100, r.cpuPerPacketUs, static_cast<unsigned long long>(r.chunks),
                static_cast<unsigned long long>(r.churned), static_cast<unsigned long long>(r.roomLists), r.allIn ? (r.Held() ? "" : "  fails") : "  fails: not every bot got in");
    std::fflush(stdout);
}

// ---------------------------------------------------------------- the kernel's share

struct DatagramCost {
    double sendUs = 0, batchedSendUs = 0, receiveUs = 0;  // one core's time a datagram
};

// A sender on the server's core and a reader on another, 100-byte datagrams as the motion is.
DatagramCost MeasureDatagramCost(unsigned senderCore, unsigned readerCore) {
    constexpr int kCount = 100'000, kBatch = 64;
    constexpr size_t kBytes = 100;
    DatagramCost cost;
    int rx = socket(AF_INET, SOCK_DGRAM, 0), tx = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof to;
    int buffer = 4 << 20;
    timeval quiet{0, 200'000};
    if (rx < 0 || tx < 0 || bind(rx, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
        getsockname(rx, reinterpret_cast<sockaddr*>(&to), &length) != 0) {
        if (rx >= 0) close(rx);
        if (tx >= 0) close(tx);
        return cost;
    }
    setsockopt(rx, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    setsockopt(rx, SOL_SOCKET, SO_RCVTIMEO, &quiet, sizeof quiet);
    std::atomic<uint64_t> received{0};
    std::atomic<double> readerCpu{0};
    std::thread reader([&] {
        PinToCore(readerCore);
        std::vector<uint8_t> bytes(kBytes * kBatch);
        std::vector<iovec> io(kBatch);
        std::vector<mmsghdr> in(kBatch);
        for (int i = 0; i < kBatch; ++i) {
            io[i] = {bytes.data() + i * kBytes, kBytes};
            in[i] = {};
            in[i].msg_hdr.msg_iov = &io[i];
            in[i].msg_hdr.msg_iovlen = 1;
        }
        double cpu0 = ThreadCpuSeconds();
        for (;;) {  // one datagram a call, as the transport reads
            if (recv(rx, bytes.data(), kBytes, 0) < 0) break;  // quiet for a while: the senders are done
            received.fetch_add(1, std::memory_order_relaxed);
        }
        readerCpu = ThreadCpuSeconds() - cpu0;
    });
    PinToCore(senderCore);
    std::vector<uint8_t> payload(kBytes, 7);
    double cpu0 = ThreadCpuSeconds();
    for (int i = 0; i < kCount; ++i)
        sendto(tx, payload.data(), kBytes, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    double cpu1 = ThreadCpuSeconds();
    std::vector<iovec> io(kBatch, iovec{payload.data(), kBytes});
    std::vector<mmsghdr> out(kBatch);
    for (int i = 0; i < kBatch; ++i) {
        out[i] = {};
        out[i].msg_hdr.msg_name = &to;
        out[i].msg_hdr.msg_namelen = sizeof to;
        out[i].msg_hdr.msg_iov = &io[i];
        out[i].msg_hdr.msg_iovlen = 1;
    }
    for (int sent = 0; sent < kCount;) {
        int n = sendmmsg(tx, out.data(), kBatch, 0);
        if (n <= 0) break;
        sent += n;
    }
    double cpu2 = ThreadCpuSeconds();
    reader.join();
    close(rx);
    close(tx);
    cost.sendUs = (cpu1 - cpu0) / kCount * 1e6;
    cost.batchedSendUs = (cpu2 - cpu1) / kCount * 1e6;
    uint64_t got = received.load();
    cost.receiveUs = got ? readerCpu.load() / static_cast<double>(got) * 1e6 : 0;
    return cost;
}

// ---------------------------------------------------------------- the late joiner

// Time from asking to join until the 300th buffered call has arrived.
void BM_LateJoinerReceives300BufferedCalls(benchmark::State& state) {
    RoomServerOptions options;
    options.port = 0;
    RoomServer server(options);
    if (!server.Start()) {
        state.SkipWithError("server did not start");
        return;
    }
    ServerThread thread;
    thread.Start([&] { server.Service(kServiceTimeoutMs); });
    ENetHost* host = enet_host_create(nullptr, 64, wire::kChannels, 0, 0);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = server.port();

    auto waitFor = [&](ENetPeer* who, int type, int count = 1) {
        int seen = 0;
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (seen < count && Clock::now() < deadline) {
            ENetEvent e;
            if (enet_host_service(host, &e, 1) > 0) {
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    auto m = wire::Parse({e.packet->data, e.packet->dataLength});
                    if (e.peer == who && m && (*m)[0].get<int>() == type) ++seen;
                    enet_packet_destroy(e.packet);
                }
                if (e.type == ENET_EVENT_TYPE_CONNECT && e.peer == who && type == 0) ++seen;
            }
        }
        return seen == count;
    };
    auto connect = [&] {
        ENetPeer* p = enet_host_connect(host, &a, wire::kChannels, 0);
        waitFor(p, 0);
        SendTo(p, Json::array({wire::kHello, "tolvan", "BENCH", "bot", ""}));
        waitFor(p, wire::kWelcome);
        return p;
    };
    ENetPeer* owner = connect();
    SendTo(owner, Json::array({wire::kCreateRoom, "Buffered", 0, true, true}));
    waitFor(owner, wire::kJoined);
    for (int i = 0; i < 300; ++i)
        SendTo(owner, Json::array({wire::kRpc, 1, "UpdateBody", static_cast<int>(RpcTarget::AllBuffered),
                                   Json::array({i, 2, 3, 0.5f})}));
    enet_host_flush(host);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    for (auto _ : state) {
        ENetPeer* joiner = connect();
        auto t0 = Clock::now();
        SendTo(joiner, Json::array({wire::kJoinRoom, "Buffered"}));
        bool ok = waitFor(joiner, wire::kCall, 300);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!ok) state.SkipWithError("the buffer did not arrive");
        enet_peer_disconnect_now(joiner, 0);
    }
    enet_host_destroy(host);
    thread.Stop();
}
BENCHMARK(BM_LateJoinerReceives300BufferedCalls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, keepGoing = false;
    double seconds = 0;
    int maxRooms = (ENET_PROTOCOL_MAXIMUM_PEER_ID - 16) / kPlayersPerRoom;  // one ENet host's peers
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick")) quick = true;
        else if (!std::strcmp(argv[i], "--keep-going")) keepGoing = true;
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::max(0.5, std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--tick-us") && i + 1 < argc) tickUs = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--max-rooms") && i + 1 < argc)
            maxRooms = std::clamp(std::atoi(argv[++i]), 1, maxRooms);
        else rest.push_back(argv[i]);
    }
    if (seconds == 0) seconds = quick ? 1.0 : 2.0;
    Log::SetQuiet(true);
    net::EnsureEnetInitialised();

    std::vector<int> steps = quick ? std::vector<int>{100, 250, 500, 750, 1000}
                                   : std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    std::erase_if(steps, [&](int n) { return n > maxRooms; });
    if (steps.empty() || steps.back() < maxRooms) steps.push_back(maxRooms);

    std::printf("Rooms of %d bots: motion 15/s unreliable, one reliable call/s, after the race's spawn calls;\n"
                "%.1f s measured per step; a count fails on a p99 of %.0f ms or more, or on lost traffic.\n"
                "The server ticks at most every %lld us.\n",
                kPlayersPerRoom, seconds, kGoalP99Ms, static_cast<long long>(tickUs));
    std::printf("%-6s %6s %8s %8s %8s %8s %10s %9s %7s %7s %7s %6s %6s\n", "server", "rooms", "mot p50", "mot p99",
                "call p50", "call p99", "mot deliv", "call del", "core", "us/pkt", "chunks", "churn", "lists");
    auto start = Clock::now();
    int held[2] = {0, 0};
    bool failed[2] = {false, false};  // the ramp stops for it
    bool anyFailed[2] = {false, false};
    LoadResult light[2];
    for (int n : steps) {
        for (int bare = 0; bare < 2; ++bare) {
            if (failed[bare]) continue;
            LoadResult r = RunLoad(n, seconds, bare);
            PrintRow(bare ? "bare" : "rooms", r);
            if (!r.Held() && !keepGoing) {  // a second try, so one unlucky step does not end the ramp
                r = RunLoad(n, seconds, bare);
                PrintRow(bare ? "bare" : "rooms", r);
            }
            if (n == steps.front()) light[bare] = r;
            if (r.Held()) held[bare] = n;
            else {
                anyFailed[bare] = true;
                failed[bare] = !keepGoing;
            }
        }
        if (failed[0] && failed[1]) break;
    }
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    auto heldText = [&](int i) {
        return (anyFailed[i] ? std::to_string(held[i]) : "at least " + std::to_string(held[i]) + " (the top of the ramp)");
    };
    std::printf("\nRooms held at p99 under %.0f ms: rooms server %s, bare ENet relay %s", kGoalP99Ms,
                heldText(0).c_str(), heldText(1).c_str());
    if (held[1] > 0) std::printf(": %.0f%% of the bare relay (goal at least 90%%)", 100.0 * held[0] / held[1]);
    std::printf("\nAt %d rooms: motion p50 %.2f ms (bare %.2f), call p50 %.2f ms (bare %.2f), server core %.0f%% "
                "(bare %.0f%%)\nRamp took %.0f s\n",
                steps.front(), light[0].motionP50, light[1].motionP50, light[0].callP50, light[1].callP50,
                light[0].serverLoad * 100, light[1].serverLoad * 100, elapsed);

    // A room's datagrams a second when each message travels alone: every player's motion, call
    // and the livery's chunks to the three others out; what the four send, and the acks of
    // the reliable ones, in.
    const unsigned serverCore = std::max(2u, std::thread::hardware_concurrency()) - 1;
    DatagramCost cost = MeasureDatagramCost(serverCore, 0);
    const double perSecondUs = 1e6 / kMotionPeriodUs, callsPerSecond = 1e6 / kCallPeriodUs,
                 chunksPerSecond = 1e6 / kChunkPeriodUs;
    const double out = kPlayersPerRoom * (kPlayersPerRoom - 1) * (perSecondUs + callsPerSecond) +
                       (kPlayersPerRoom - 1) * chunksPerSecond;
    const double in = kPlayersPerRoom * (perSecondUs + callsPerSecond) + chunksPerSecond +
                      kPlayersPerRoom * (kPlayersPerRoom - 1) * callsPerSecond + (kPlayersPerRoom - 1) * chunksPerSecond;
    const double roomUs = out * cost.sendUs + in * cost.receiveUs;
    std::printf("\nLoopback UDP on the server's core: %.2f us a datagram sent one a call, %.2f us sent 64 a call "
                "(sendmmsg), %.2f us received one a call.\nA room asks %.0f datagrams a second out and %.0f in, "
                "one message each: %.0f us of kernel time a second, so one core carries at most %.0f rooms "
                "(%.0f with batched sends) before the relay does any work of its own.\n",
                cost.sendUs, cost.batchedSendUs, cost.receiveUs, out, in, roomUs, roomUs > 0 ? 1e6 / roomUs : 0,
                1e6 / std::max(1e-9, out * cost.batchedSendUs + in * cost.receiveUs));

    std::printf("\nLate joiner (goal under 50 ms):\n");
    int rc = static_cast<int>(rest.size());
    benchmark::Initialize(&rc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
