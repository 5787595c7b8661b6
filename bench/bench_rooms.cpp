// Load on the room server: bots fill rooms of four, each sending 20 calls a second to
// the others. Prints the rooms held on the server's one thread, the relay latency, and
// the server's CPU per call next to a bare ENet relay that only forwards packets; then a
// Google Benchmark of a late joiner receiving a 300-call buffer.
//   bench_rooms [--rooms N] [--seconds S] [benchmark flags]
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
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

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void SendTo(ENetPeer* peer, const Json& message, bool reliable = true) {
    auto bytes = wire::Encode(message);
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
}

// ---------------------------------------------------------------- the two servers

// Runs a service loop on its own thread and keeps its CPU time readable from outside.
class ServerThread {
public:
    template <typename Loop>
    void Start(Loop loop) {
        stop_ = false;
        thread_ = std::thread([this, loop]() mutable {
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

// The transport limit: every packet goes to the other three peers of its group of four.
class BareRelay {
public:
    bool Start(size_t peers) {
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = 0;
        host_ = enet_host_create(&a, peers, wire::kChannels, 0, 0);
        if (!host_) return false;
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
        return true;
    }
    void Service() {
        ENetEvent e;
        int got = enet_host_service(host_, &e, 1);
        while (got > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                size_t index = order_.size();
                order_.push_back(e.peer);
                e.peer->data = reinterpret_cast<void*>(index);
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                size_t index = reinterpret_cast<size_t>(e.peer->data);
                size_t group = index / 4 * 4;
                ENetPacket* out = enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
                for (size_t i = group; i < group + 4 && i < order_.size(); ++i)
                    if (i != index) enet_peer_send(order_[i], 0, out);
                if (out->referenceCount == 0) enet_packet_destroy(out);
                enet_packet_destroy(e.packet);
            }
            got = enet_host_service(host_, &e, 0);
        }
        enet_host_flush(host_);
    }
    void Stop() {
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
        order_.clear();
    }
    uint16_t port() const { return port_; }

private:
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::vector<ENetPeer*> order_;
};

// ---------------------------------------------------------------- bots

struct Bot {
    ENetPeer* peer = nullptr;
    int room = 0;
    int slot = 0;
    bool connected = false, inRoom = false, joinSent = false;
    int64_t nextSend = 0;
};

// One thread's bots, on one ENet host.
class BotGroup {
public:
    BotGroup(int firstRoom, int rooms, std::vector<std::atomic<bool>>& roomReady, bool bare)
        : firstRoom_(firstRoom), rooms_(rooms), roomReady_(roomReady), bare_(bare) {}

    bool Connect(uint16_t port) {
        host_ = enet_host_create(nullptr, static_cast<size_t>(rooms_) * 4, wire::kChannels, 0, 0);
        if (!host_) return false;
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        // Connected room by room, so a bare relay's groups of four are the same bots.
        for (int r = 0; r < rooms_; ++r)
            for (int s = 0; s < 4; ++s) {
                Bot b;
                b.room = firstRoom_ + r;
                b.slot = s;
                b.peer = enet_host_connect(host_, &a, wire::kChannels, 0);
                if (!b.peer) return false;
                b.peer->data = reinterpret_cast<void*>(bots_.size());
                bots_.push_back(b);
            }
        return true;
    }

    void Service(bool traffic) {
        ENetEvent e;
        while (enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) OnConnect(e.peer);
            else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                OnReceive(e.peer, e.packet);
                enet_packet_destroy(e.packet);
            }
        }
        int64_t now = NowMicros();
        for (Bot& b : bots_) {
            if (!bare_ && !b.inRoom && !b.joinSent && b.connected && b.slot > 0 && roomReady_[b.room]) {
                SendTo(b.peer, Json::array({wire::kJoinRoom, RoomName(b.room)}));
                b.joinSent = true;
            }
            if (traffic && b.inRoom && now >= b.nextSend) {
                b.nextSend = (b.nextSend == 0 ? now + (now % 50000) : b.nextSend + 50000);
                SendTo(b.peer, Json::array({wire::kRpc, 1, "Pos", static_cast<int>(RpcTarget::Others),
                                            Json::array({static_cast<int>(now % 2'000'000'000)})}));
                ++sent;
            }
        }
        enet_host_flush(host_);
    }

    bool AllInRoom() const {
        return std::all_of(bots_.begin(), bots_.end(), [](const Bot& b) { return b.inRoom; });
    }
    void Measure(bool on) { measuring_ = on; }
    void Close() {
        if (host_) {
            for (Bot& b : bots_) enet_peer_disconnect_now(b.peer, 0);
            enet_host_destroy(host_);
        }
        host_ = nullptr;
    }

    std::vector<int64_t> latencies;
    uint64_t sent = 0, received = 0;

    static std::string RoomName(int room) { return "Bench | " + std::to_string(room); }

private:
    Bot& Of(ENetPeer* p) { return bots_[reinterpret_cast<size_t>(p->data)]; }

    void OnConnect(ENetPeer* peer) {
        Bot& b = Of(peer);
        b.connected = true;
        if (bare_) b.inRoom = true;
        else SendTo(peer, Json::array({wire::kHello, "tolvan", "BENCH", "bot", ""}));
    }

    void OnReceive(ENetPeer* peer, ENetPacket* packet) {
        auto m = wire::Parse({packet->data, packet->dataLength});
        if (!m) return;
        Bot& b = Of(peer);
        int type = (*m)[0].get<int>();
        if (type == wire::kWelcome && b.slot == 0)
            SendTo(peer, Json::array({wire::kCreateRoom, RoomName(b.room), 4, true, true}));
        else if (type == wire::kJoined) {
            b.inRoom = true;
            if (b.slot == 0) roomReady_[b.room] = true;
        } else if (type == wire::kCall || type == wire::kRpc) {
            const Json& args = m->back();
            if (!measuring_ || !args.is_array() || args.empty()) return;
            int64_t sentAt = args[0].get<int64_t>();
            int64_t now = NowMicros() % 2'000'000'000;
            if (now >= sentAt) latencies.push_back(now - sentAt);
            ++received;
        }
    }

    ENetHost* host_ = nullptr;
    int firstRoom_, rooms_;
    std::vector<std::atomic<bool>>& roomReady_;
    bool bare_;
    bool measuring_ = false;
    std::vector<Bot> bots_;
};

struct LoadResult {
    bool ok = false;
    int rooms = 0;
    double p50Ms = 0, p99Ms = 0;
    double cpuPerCallUs = 0;
    double serverLoad = 0;  // share of one core
    double deliveredShare = 0;
};

LoadResult RunLoad(int rooms, double seconds, bool bare) {
    LoadResult result;
    result.rooms = rooms;
    RoomServerOptions options;
    options.port = 0;
    options.maxPeers = static_cast<size_t>(rooms) * 4 + 16;
    RoomServer server(options);
    BareRelay relay;
    uint16_t port = 0;
    if (bare) {
        if (!relay.Start(options.maxPeers)) return result;
        port = relay.port();
    } else {
        if (!server.Start()) return result;
        port = server.port();
    }
    ServerThread thread;
    if (bare) thread.Start([&] { relay.Service(); });
    else thread.Start([&] { server.Service(1); });

    int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 2, 1, 8);
    threads = std::min(threads, rooms);
    std::vector<std::atomic<bool>> ready(static_cast<size_t>(rooms));
    std::vector<std::unique_ptr<BotGroup>> groups;
    int first = 0;
    for (int t = 0; t < threads; ++t) {
        int count = rooms / threads + (t < rooms % threads ? 1 : 0);
        groups.push_back(std::make_unique<BotGroup>(first, count, ready, bare));
        first += count;
    }
    std::atomic<int> phase{0};  // 0 set up, 1 warm traffic, 2 measured traffic, 3 stop
    std::atomic<int> settled{0};
    std::vector<std::thread> workers;
    for (auto& g : groups)
        workers.emplace_back([&, g = g.get()] {
            if (!g->Connect(port)) return;
            auto deadline = Clock::now() + std::chrono::seconds(40);
            while (!g->AllInRoom() && Clock::now() < deadline) {
                g->Service(false);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ++settled;
            while (phase < 1) {
                g->Service(false);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            bool measuring = false;
            while (phase < 3) {
                if (!measuring && phase == 2) g->Measure(measuring = true);
                g->Service(true);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            g->Measure(false);
        });
    while (settled < static_cast<int>(groups.size())) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool allIn = std::all_of(groups.begin(), groups.end(), [](auto& g) { return g->AllInRoom(); });
    phase = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    uint64_t sentBefore = 0;
    for (auto& g : groups) sentBefore += g->sent;  // read racy but only for a rough count
    double cpu0 = thread.cpu();
    auto t0 = Clock::now();
    phase = 2;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double cpu1 = thread.cpu();
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    phase = 3;
    for (auto& w : workers) w.join();
    uint64_t sent = 0, received = 0;
    std::vector<int64_t> all;
    for (auto& g : groups) {
        sent += g->sent;
        received += g->received;
        all.insert(all.end(), g->latencies.begin(), g->latencies.end());
        g->Close();
    }
    thread.Stop();
    if (bare) relay.Stop();
    else server.Stop();

    uint64_t callsInWindow = sent > sentBefore ? sent - sentBefore : 1;
    std::sort(all.begin(), all.end());
    auto pct = [&](double p) { return all.empty() ? 0.0 : all[static_cast<size_t>(p * (all.size() - 1))] / 1000.0; };
    result.p50Ms = pct(0.50);
    result.p99Ms = pct(0.99);
    result.cpuPerCallUs = (cpu1 - cpu0) / static_cast<double>(callsInWindow) * 1e6;
    result.serverLoad = (cpu1 - cpu0) / wall;
    result.deliveredShare = static_cast<double>(received) / static_cast<double>(callsInWindow * 3);
    result.ok = allIn;
    return result;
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
    thread.Start([&] { server.Service(1); });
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
        SendTo(owner, Json::array({wire::kRpc, 1, "UpdateBody", static_cast<int>(RpcTarget::AllBuffered), Json::array({i, 2, 3, 0.5f})}));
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
    int rooms = 1000;
    double seconds = 3;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rooms") && i + 1 < argc) rooms = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::max(0.5, std::atof(argv[++i]));
        else rest.push_back(argv[i]);
    }
    Log::SetQuiet(true);
    net::EnsureEnetInitialised();

    std::printf("Rooms of 4 bots, 20 calls/s each to the other 3, %.1f s measured per step\n", seconds);
    std::printf("%-8s %-6s %9s %9s %13s %12s %10s\n", "server", "rooms", "p50 ms", "p99 ms", "cpu/call us",
                "core load", "delivered");
    auto start = Clock::now();
    int reached = 0;
    LoadResult lastOurs, lastBare;
    for (int step : {100, 250, 500, 1000, 2000}) {
        int n = std::min(step, rooms);
        LoadResult ours = RunLoad(n, seconds, false);
        LoadResult bare = RunLoad(n, seconds, true);
        for (auto* r : {&ours, &bare})
            std::printf("%-8s %-6d %9.2f %9.2f %13.2f %11.0f%% %9.1f%%%s\n", r == &ours ? "rooms" : "bare", r->rooms,
                        r->p50Ms, r->p99Ms, r->cpuPerCallUs, r->serverLoad * 100, r->deliveredShare * 100,
                        r->ok ? "" : "  (not every bot got in)");
        bool held = ours.ok && ours.p99Ms < 50 && ours.serverLoad < 0.95 && ours.deliveredShare > 0.95;
        if (held) {
            reached = n;
            lastOurs = ours;
            lastBare = bare;
        }
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!held || n >= rooms || elapsed > 40) break;
    }
    std::printf("\nRooms held on one server thread: %d (goal 1000)\n", reached);
    if (reached > 0) {
        std::printf("p99 relay latency at %d rooms: %.2f ms (goal under 5 ms)\n", reached, lastOurs.p99Ms);
        std::printf("Server CPU per call: %.2f us, bare ENet relay %.2f us: %.2fx (goal under 2x)\n",
                    lastOurs.cpuPerCallUs, lastBare.cpuPerCallUs,
                    lastBare.cpuPerCallUs > 0 ? lastOurs.cpuPerCallUs / lastBare.cpuPerCallUs : 0.0);
    }
    std::printf("\nLate joiner (goal under 50 ms):\n");
    int rc = static_cast<int>(rest.size());
    benchmark::Initialize(&rc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
