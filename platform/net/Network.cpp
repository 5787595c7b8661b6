/*
 * Services a world's multiplayer client at the end of its frame and works out which server
 * ConnectUsingSettings dials. The address set by the game, one string shared by the whole process,
 * comes first, then the environment variable; with neither, a room server is started in this
 * process and reached on loopback. An address that does not parse ends the call before the client
 * is touched.
 */
#include "platform/net/Network.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/net/EmbeddedRoomServer.h"

namespace tolvan {

void NetworkSystem::FrameEnd() {
    EmbeddedRoomServer::FlushLog();
    client_.Service();
}

namespace Network {

namespace {
std::string& AddressSetting() {
    static std::string address;
    return address;
}

// "host:port" or "host" (the default port); false when the port is not a number.
bool SplitAddress(const std::string& text, std::string& host, uint16_t& port) {
    size_t colon = text.rfind(':');
    host = text.substr(0, colon);
    port = EmbeddedRoomServer::kDefaultPort;
    if (colon == std::string::npos) return !host.empty();
    try {
        size_t used = 0;
        int p = std::stoi(text.substr(colon + 1), &used);
        // stoi stops at the first character that is no digit, so "70x" yields 70 with 2 of 3
        // characters used and is refused.
        if (used != text.size() - colon - 1 || p <= 0 || p > 65535) return false;
        port = static_cast<uint16_t>(p);
    } catch (const std::exception&) {
        return false;
    }
    return !host.empty();
}
}  // namespace

NetClient& Client() { return NetworkSystem::ClientOf(World::Current()); }

void SetServerAddress(const std::string& hostAndPort) { AddressSetting() = hostAndPort; }

bool ConnectUsingSettings(const std::string& gameVersion) { return ConnectUsingSettings(Client(), gameVersion); }

bool ConnectUsingSettings(NetClient& client, const std::string& gameVersion) {
    std::string address = AddressSetting();
    if (address.empty())
        if (const char* env = std::getenv("TOLVAN_ROOMS")) address = env;
    std::string host;
    uint16_t port = EmbeddedRoomServer::kDefaultPort;
    if (!address.empty()) {
        if (!SplitAddress(address, host, port)) {
            Log::Errorf("Multiplayer: the server address \"{}\" is not host:port", address);
            return false;
        }
        return client.Connect(host, port, gameVersion);
    }
    // Connect refuses a client that is not idle, so no server is started for such a call. A false
    // from Start does not end the attempt: the connection still goes to that port.
    if (client.State() == ClientState::Idle && !EmbeddedRoomServer::Start())
        Log::Infof("Multiplayer: port {} is taken; joining the room server already there",
                   EmbeddedRoomServer::kDefaultPort);
    return client.Connect("127.0.0.1", EmbeddedRoomServer::kDefaultPort, gameVersion);
}

}  // namespace Network

}  // namespace tolvan
