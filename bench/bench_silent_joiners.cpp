// Joiners that stop reading a full room: one client fills its share of a room's buffer
// (20,000 buffered calls, of which the server keeps its share), then N clients join that
// room and never read again. Printed for each N beside the same server with the full room
// and no joiners: the room server's resident memory (the tolvan-rooms program, run apart)
// and how long a fresh client takes from its connect to its welcome.
// Goal: 600 silent joiners keep the server under 200 MB and a fresh client in within 1 s.
//   bench_silent_joiners [N...]   (default 0 150 300 600)
#include <enet/enet.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Value.h"
#include "platform/net/NetTypes.h"
#include "platform/net/Wire.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {

// Each call carries 100 bytes besides its index, so the owner sends at least 20,000 x 100 =
// 2,000,000 bytes of payload before any encoding.
constexpr int kCalls = 20000;

// A client speaking the wire protocol; it reads only when serviced.
class Client {
public:
    explicit Client(uint16_t port) {
        // A null address makes a host that takes no incoming connections; it has one peer slot,
        // and the zeros leave bandwidth unlimited.
        host_ = enet_host_create(nullptr, 1, wire::kChannels, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        // This only starts the handshake. It completes while the host is being serviced, so
        // `connected` stays false until Service sees the connect event.
        if (host_) peer_ = enet_host_connect(host_, &address, wire::kChannels, 0);
    }
    ~Client() {
        // A reset frees the peer without telling the server, which goes on counting the client as
        // connected until ENet times it out.
        if (peer_) enet_peer_reset(peer_);
        if (host_) enet_host_destroy(host_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool ok() const { return host_ && peer_; }
    // Waits at most waitMs for the first event, then takes whatever else is ready without waiting.
    // With 0 it only drains. The flags it sets are never cleared, so a caller may test them long
    // after the event.
    void Service(int waitMs = 0) {
        ENetEvent e;
        while (enet_host_service(host_, &e, static_cast<enet_uint32>(waitMs)) > 0) {
            waitMs = 0;
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) closed = true;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                if (auto m = wire::Parse({e.packet->data, e.packet->dataLength})) {
                    if ((*m)[0] == wire::kWelcome) welcomed = true;
                    if ((*m)[0] == wire::kJoined) joined = true;
                    if ((*m)[0] == wire::kCall) ++calls;
                }
                // A received packet belongs to the receiver, so it is freed here whether or not it
                // could be parsed.
                enet_packet_destroy(e.packet);
            }
        }
    }
    // Services in waits of about 1 ms and tests `done` after each pass. `done` is asked before
    // `closed`, so a condition met in the same pass as a disconnect still counts as success.
    bool Until(const std::function<bool()>& done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            Service(1);
            if (done()) return true;
            if (closed) return false;
        }
        return false;
    }
    void Send(const wire::Json& message) {
        const auto bytes = wire::Encode(message);
        // ENet copies the bytes into the packet, so the local buffer may go when this returns.
        enet_peer_send(peer_, wire::kReliableChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        // A flush sends what is queued without dispatching incoming events, so a client can send
        // and still read nothing.
        enet_host_flush(host_);
    }
    // Connect and greet; false when the server does not welcome it within `seconds`.
    bool Greet(double seconds) {
        // The hello has to wait for this: ENet refuses to queue a packet on a peer that is not yet
        // connected.
        if (!Until([&] { return connected; }, seconds)) return false;
        Send(wire::Json::array({wire::kHello, "tolvan", "TOLVAN", "Bench", ""}));
        return Until([&] { return welcomed; }, seconds);
    }

    bool connected = false, welcomed = false, joined = false, closed = false;
    int calls = 0;

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

// Binding to port 0 lets the system pick a number, which is read back from the socket. The host is
// destroyed before returning so that the server can bind the same port.
uint16_t FreePort() {
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;
    ENetHost* h = enet_host_create(&any, 1, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(h->socket, &bound);
    enet_host_destroy(h);
    return bound.port;
}

// The kernel gives the figure in kB: "VmRSS:  204800 kB" returns 200. A result of 0 means there
// was no such line to read, as when the process has already ended.
double ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// `ok` stays false when the owner is not welcomed, so main prints that row as never welcomed.
struct Result {
    bool ok = false;
    double serverMb = 0, connectMs = 0;
    int joined = 0;
};

Result Run(int joiners) {
    Result r;
    const uint16_t port = FreePort();
    const pid_t server = fork();
    if (server == 0) {
        const int nul = open("/dev/null", O_WRONLY);
        dup2(nul, 1);
        dup2(nul, 2);
        const std::string p = std::to_string(port);
        // All clients come from 127.0.0.1. The default run of 600 joiners, the owner and the fresh
        // client make 602 from one address, hence the high limits.
        execl(TOLVAN_ROOMS_EXE, TOLVAN_ROOMS_EXE, "--port", p.c_str(), "--max-per-address", "4000", "--max-players",
              "4000", nullptr);
        // Reached only if execl fails. _exit leaves without running the parent's exit handlers or
        // writing its copied stdio buffers.
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        Client owner(port);
        if (!owner.ok() || !owner.Greet(5)) {
            std::printf("the room server did not welcome the owner\n");
        } else {
            owner.Send(wire::Json::array({wire::kCreateRoom, "Full", 0, true, true}));
            owner.Until([&] { return owner.joined; }, 5);
            owner.Send(wire::Json::array(
                {wire::kInstantiate, "Bench/Car", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 1.f}, {1001}}));
            for (int i = 0; i < kCalls; ++i) {
                const std::vector<Value> args = {i, Bytes(100, 1)};
                owner.Send(wire::Json::array({wire::kRpc, 1001, "Note", static_cast<int>(RpcTarget::AllBuffered),
                                              wire::EncodeArgs(args)}));
                // Runs at i = 0, 500, 1000 and so on, so the owner handles acknowledgements and
                // incoming traffic during the long send.
                if (i % 500 == 0) owner.Service();
            }
            // This call follows the others on the same reliable channel, so the server gets it
            // after them. The wait below ends at the first call that reaches the owner, or after
            // 20 s.
            const std::vector<Value> last = {-1};
            owner.Send(wire::Json::array(
                {wire::kRpc, 1001, "Note", static_cast<int>(RpcTarget::AllViaServer), wire::EncodeArgs(last)}));
            owner.Until([&] { return owner.calls >= 1; }, 20);

            // Holding the clients here keeps their connections open until the block ends, after
            // the measurements.
            std::vector<std::unique_ptr<Client>> silent;
            for (int i = 0; i < joiners; ++i) {
                auto c = std::make_unique<Client>(port);
                if (!c->ok() || !c->Greet(5)) break;
                c->Send(wire::Json::array({wire::kJoinRoom, "Full"}));
                if (c->Until([&] { return c->joined; }, 5)) ++r.joined;  // and it reads no further
                silent.push_back(std::move(c));
                // The owner must keep reading while the others join; only the joiners are meant to
                // be silent.
                if (i % 50 == 0) owner.Service();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            owner.Service();
            r.serverMb = ResidentMb(server);
            // Memory is read before this client exists, so it is not in the figure. Its connection
            // request is sent only when Greet services the host, after t0.
            Client fresh(port);
            const auto t0 = Clock::now();
            r.ok = fresh.ok() && fresh.Greet(30);
            r.connectMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    // Each client holds a socket: room for several hundred of them.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (enet_initialize() != 0) return 1;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {0, 150, 300, 600};
    for (int n : counts) {
        const Result r = Run(n);
        std::printf("%4d silent joiners (%4d in the room): server %7.1f MB, a fresh client welcomed in %8.1f ms%s\n", n,
                    r.joined, r.serverMb, r.connectMs, r.ok ? "" : " (never welcomed)");
        std::fflush(stdout);
    }
    enet_deinitialize();
    return 0;
}
