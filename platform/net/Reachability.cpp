/*
 * Decides whether the game counts as online, with a fixed answer for the device and a probed one
 * for the room service. A probe can block the caller, so its result is kept and reused for a few
 * seconds. An override wins over both answers, and changing it or the wish for the embedded server
 * discards the kept result. The shared state has no lock, so callers have to stay on one thread.
 */
#include "platform/net/Reachability.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/net/EmbeddedRoomServer.h"
#include "platform/net/EnetSupport.h"

namespace tolvan::Network {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kProbeEvery = std::chrono::seconds(5);
constexpr enet_uint32 kAnswerWithinMs = 400;

struct State {
    bool embeddedWanted = false;
    bool toldNoService = false;
    std::optional<NetworkReachability> forced;
    std::optional<NetworkReachability> last;
    // Has meaning only while last holds a value.
    Clock::time_point probedAt{};
};
State& S() {
    static State state;
    return state;
}

// True when a server at host:port takes a transport connection within the wait.
bool Answers(const std::string& host, uint16_t port) {
    net::EnsureEnetInitialised();
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) return false;
    address.port = port;
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!client) return false;
    bool answered = false;
    if (ENetPeer* peer = enet_host_connect(client, &address, 1, 0)) {
        ENetEvent event;
        const auto until = Clock::now() + std::chrono::milliseconds(kAnswerWithinMs);
        while (!answered && Clock::now() < until) {
            // Waits in steps of 20 ms so the deadline is checked between them; the last step can
            // overrun it, giving about 420 ms at worst. Events other than a connect leave the loop
            // running.
            if (enet_host_service(client, &event, 20) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) answered = true;
        }
        // Drops the connection without notifying the server, which has to time it out itself.
        enet_peer_reset(peer);
    }
    enet_host_destroy(client);
    return answered;
}

NetworkReachability Probe() {
    const char* configured = std::getenv("TOLVAN_ROOMS");
    if (!configured || !*configured) {
        if (!S().embeddedWanted) {
            if (!S().toldNoService) Log::Info("No room service is named ($TOLVAN_ROOMS): races are offline");
            S().toldNoService = true;
            return NetworkReachability::NotReachable;
        }
        // Asked for: the embedded server serves this machine; a port held by another copy of the game serves it too.
        if (!EmbeddedRoomServer::Running()) EmbeddedRoomServer::Start();
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    std::string text = configured;
    // With "lan:7000" the host is "lan" and the port 7000. Without a colon, substr takes the whole
    // text and the default port stays.
    size_t colon = text.rfind(':');
    std::string host = text.substr(0, colon);
    int port = EmbeddedRoomServer::kDefaultPort;
    if (colon != std::string::npos) port = std::atoi(text.c_str() + colon + 1);
    // atoi yields 0 when no digits follow the colon, so "lan:" ends here too.
    if (host.empty() || port <= 0 || port > 65535) return NetworkReachability::NotReachable;
    if (Answers(host, static_cast<uint16_t>(port))) return NetworkReachability::ReachableViaLocalAreaNetwork;
    Log::Infof("The room service at {} does not answer: offline", text);
    return NetworkReachability::NotReachable;
}
}  // namespace

NetworkReachability Reachability() {
    if (S().forced) return *S().forced;
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void SetEmbeddedRoomServiceWanted(bool wanted) {
    S().embeddedWanted = wanted;
    S().last.reset();
}
bool EmbeddedRoomServiceWanted() { return S().embeddedWanted; }

NetworkReachability RoomServiceReachability() {
    State& s = S();
    if (s.forced) return *s.forced;
    const auto now = Clock::now();
    if (!s.last || now - s.probedAt >= kProbeEvery) {
        s.last = Probe();
        // Uses the time taken before the probe, so its own duration counts towards the interval.
        s.probedAt = now;
    }
    return *s.last;
}

void SetReachabilityOverride(std::optional<NetworkReachability> answer) {
    S().forced = answer;
    S().last.reset();
}

}  // namespace tolvan::Network
