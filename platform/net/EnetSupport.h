#pragma once
// ENet set-up shared by the room server and the client.
#include <enet/enet.h>

#include <string>

namespace tolvan::net {

void EnsureEnetInitialised();  // once per process, safe from any thread
std::string AddressText(const ENetAddress& address);  // "127.0.0.1:5055"

// Turns off the transport's throttle on this connection, both ways. The game's streams are
// small and steady; the throttle reads the round-trip jitter of a busy machine as congestion,
// then drops motion samples and shrinks the reliable window so calls wait behind acks.
void KeepFullRate(ENetPeer* peer);

// Socket buffers for a host that serves many connections on one socket, so a burst that
// arrives while its thread is not running waits in the kernel instead of being dropped
// (the system's limit may cap it).
void WidenSocketBuffers(ENetHost* host);

}  // namespace tolvan::net
