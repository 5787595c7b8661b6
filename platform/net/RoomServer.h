#pragma once
// The room server: players partitioned by application id and game version, one lobby
// with its room list, rooms with a master client, a buffer of instantiations and calls
// replayed to later joiners, and relay of remote calls and motion streams. It runs on
// the thread that calls Service(); tests drive it from their own loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace tolvan {

struct RoomServerOptions {
    std::string bind = "127.0.0.1";
    uint16_t port = 5055;                    // 0: any free port (see RoomServer::port())
    size_t maxPeers = 4000;
    size_t maxPacketBytes = 64 * 1024;       // a client packet beyond this closes that client
    size_t maxBufferedPerRoom = 20000;       // buffered events kept per room; later ones are relayed only
    std::vector<std::string> moderatorTokens;  // clients presenting one of these are moderators
};

struct RoomServerStats {
    size_t peers = 0;
    size_t rooms = 0;
    uint64_t packetsIn = 0;
    uint64_t packetsOut = 0;
    uint64_t droppedPeers = 0;  // closed for a bad packet
};

class RoomServer {
public:
    using LogSink = std::function<void(LogLevel, const std::string&)>;

    explicit RoomServer(RoomServerOptions options = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds the address; false (logged) when it cannot.
    bool Start();
    // Handles every waiting packet, waiting at most timeoutMs for the first one.
    void Service(int timeoutMs);
    void Stop();

    bool running() const;
    uint16_t port() const;  // the bound port, once started
    RoomServerStats stats() const;
    // Where the server's lines go; the log by default. Set before Start.
    void SetLogSink(LogSink sink);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvan
