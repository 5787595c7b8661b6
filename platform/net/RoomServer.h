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
    // Each player has its own share of a room's buffer, so one player's flood never keeps
    // another's calls from later joiners. A share holds a car's largest custom picture
    // (4.5 MiB in 1 KiB calls, about 1.07 KiB each on the wire) beside its setup calls.
    size_t maxBufferedPerActor = 6000;        // buffered events kept per player; later ones are relayed only
    size_t maxBufferedBytesPerActor = 6 << 20;  // and their bytes
    // A room's whole buffer: four players' shares, for rooms whose player limit is larger or unset.
    size_t maxBufferedPerRoom = 4 * 6000;
    size_t maxBufferedBytesPerRoom = 4 * (6 << 20);
    // Waiting to reach one client; past it the client is closed. A joiner is sent a whole
    // room's buffer at once, so this holds a full buffer and what follows it.
    size_t maxQueuedBytesPerPeer = 4 * (6 << 20) + (8 << 20);
    size_t maxPartitions = 256;              // distinct application id and version pairs served at once
    std::vector<std::string> moderatorTokens;  // clients presenting one of these are moderators
};

struct RoomServerStats {
    size_t peers = 0;
    size_t rooms = 0;
    uint64_t packetsIn = 0;
    uint64_t packetsOut = 0;
    size_t partitions = 0;
    uint64_t droppedPeers = 0;     // closed for a bad packet
    uint64_t overloadedPeers = 0;  // closed for letting too much pile up unread
    uint64_t refusedCalls = 0;     // calls and streams through a view the sender may not use
    size_t bufferedBytes = 0;      // the rooms' buffers
    size_t heldBytes = 0;          // every packet the server holds once, buffered or queued to a client,
                                   // plus the transport's bookkeeping for each queued send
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
    // Handles every waiting packet, waiting at most timeoutMs for the first one when none
    // is waiting, then sends what they caused in one flush.
    void Service(int timeoutMs);
    void Stop();

    bool running() const;
    uint16_t port() const;  // the bound port, once started
    RoomServerStats stats() const;  // walks every client's queue: for tests and shutdown, not per frame
    // Where the server's lines go; the log by default. Set before Start.
    void SetLogSink(LogSink sink);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvan
