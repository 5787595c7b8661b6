#pragma once
// ENet set-up shared by the room server and the client.
#include <enet/enet.h>

#include <string>

namespace tolvan::net {

void EnsureEnetInitialised();  // once per process, safe from any thread
std::string AddressText(const ENetAddress& address);  // "127.0.0.1:5055"

}  // namespace tolvan::net
