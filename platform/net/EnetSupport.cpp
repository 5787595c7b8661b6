/*
 * Wraps the ENet calls that both ends of a connection need: process-wide start, address text,
 * socket buffers and throttle.
 */
#include "platform/net/EnetSupport.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace tolvan::net {

void EnsureEnetInitialised() {
    static std::once_flag once;
    // A throw leaves the flag unset, so the next caller tries again.
    std::call_once(once, [] {
        if (enet_initialize() != 0) throw std::runtime_error("ENet could not be initialised");
        std::atexit(enet_deinitialize);
    });
}

std::string AddressText(const ENetAddress& address) {
    char host[64] = {};
    if (enet_address_get_host_ip(&address, host, sizeof host) != 0) return "?";
    return std::string(host) + ":" + std::to_string(address.port);
}

void WidenSocketBuffers(ENetHost* host) {
    constexpr int kBytes = 4 << 20;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kBytes);
}

void KeepFullRate(ENetPeer* peer) {
    // With acceleration and deceleration at zero the throttle cannot step down from the full scale
    // set next.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
    peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
}

}  // namespace tolvan::net
