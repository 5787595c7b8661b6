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
    size_t maxPeers = 4000;                  // the most served at once; slots in use grow and shrink with the players
    // A tick at most this often: everything waiting is read and handled, then sent in one
    // flush. Under load it gathers a tick's datagrams into one pass of the transport, and what
    // each player gets in one datagram; a message waits for the next tick at most this long.
    int64_t tickUs = 500;
    size_t maxPacketBytes = 64 * 1024;       // a client packet beyond this closes that client
    // Each player has its own share of a room's buffer, so one player's flood never keeps
    // another's calls from later joiners. A share holds a car's largest custom picture
    // (4.5 MiB in 1 KiB calls, about 1.07 KiB each on the wire) beside its setup calls.
    size_t maxBufferedPerActor = 6000;        // buffered events kept per player; later ones are relayed only
    size_t maxBufferedBytesPerActor = 6 << 20;  // and their bytes
    // A room's whole buffer: four players' shares, for rooms whose player limit is larger or unset.
    size_t maxBufferedPerRoom = 4 * 6000;
    size_t maxBufferedBytesPerRoom = 4 * (6 << 20);
    // A client is handed one window at a time and takes the next once it has acknowledged
    // it: a joiner's replay of the buffer (which it shares, uncopied) and whatever arrives
    // for a slow reader wait in the server, so the transport's lists stay short. A window
    // holds a quarter of a livery, 2.5 MiB/s on a 100 ms line.
    size_t sendWindowBytes = 256 << 10;
    size_t sendWindowCommands = 256;
    // Messages waiting to reach one client past its window (not the replay, which costs
    // nothing until sent); past either bound the client is closed. They hold a room's four
    // shares arriving at once (four players sending their liveries together) and what
    // follows; each costs the server a small record, the packet being shared.
    size_t maxQueuedBytesPerPeer = 4 * (6 << 20) + (8 << 20);
    size_t maxQueuedCommandsPerPeer = 4 * 6000 + 8000;
    // A client that acknowledges no window for this long while messages wait for it is
    // closed; the transport alone would wait up to 30 s on a client that went quiet.
    int64_t maxStallMs = 10000;
    size_t maxPartitions = 256;              // distinct application id and version pairs served at once
    // One address is a household behind a router: a few devices, each with a connection
    // perhaps still timing out. Connections past this are refused before any handshake.
    size_t maxPeersPerAddress = 16;
    size_t maxPartitionsPerAddress = 4;      // a household plays one game, in a version or two
    // The game greets at once on connecting; a connection silent this long loses its slot.
    int64_t greetingDeadlineMs = 5000;
    std::vector<std::string> moderatorTokens;  // clients presenting one of these are moderators
};

struct RoomServerStats {
    size_t peers = 0;
    size_t rooms = 0;
    uint64_t packetsIn = 0;
    uint64_t packetsOut = 0;
    size_t partitions = 0;
    uint64_t droppedPeers = 0;     // closed for a bad packet
    uint64_t overloadedPeers = 0;  // closed for letting too much pile up unread, or taking in nothing
    size_t waitingMessages = 0;    // messages waiting in the server behind a client's window or replay
    size_t replayingPeers = 0;     // joiners still being sent the buffer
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
    // One tick: waits at most timeoutMs, for the tick's time and for the first packet when
    // none is waiting, handles every waiting packet, then sends what they caused in one flush.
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
