#include "platform/net/EnetSupport.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace tolvan::net {

void EnsureEnetInitialised() {
    static std::once_flag once;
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

}  // namespace tolvan::net
