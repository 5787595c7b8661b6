/*
 * Runs a RoomServer on its own thread inside the process. One static Runner holds it: Start builds
 * and starts the server on the calling thread, then hands it to a loop of Service calls that lasts
 * until Halt. The log sink only appends lines under logMutex, and FlushLog writes them out.
 */
#include "platform/net/EmbeddedRoomServer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/RoomServer.h"

namespace tolvan::EmbeddedRoomServer {

namespace {
struct Runner {
    std::unique_ptr<RoomServer> server;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::mutex logMutex;
    std::vector<std::pair<LogLevel, std::string>> lines;

    ~Runner() { Halt(); }
    void Halt() {
        stop = true;
        // The loop uses server until it ends, so the join must come before the reset.
        if (thread.joinable()) thread.join();
        server.reset();
    }
};

Runner& TheRunner() {
    static Runner runner;
    return runner;
}
}  // namespace

bool Start(uint16_t port) {
    Runner& r = TheRunner();
    if (r.server) return true;
    RoomServerOptions options;
    options.bind = "127.0.0.1";
    options.port = port;
    auto server = std::make_unique<RoomServer>(options);
    server->SetLogSink([&r](LogLevel level, const std::string& line) {
        std::lock_guard lock(r.logMutex);
        r.lines.emplace_back(level, line);
    });
    bool started = server->Start();
    FlushLog();
    if (!started) return false;
    r.server = std::move(server);
    // Halt leaves stop set, and a restarted loop would end at once without this.
    r.stop = false;
    r.thread = std::thread([&r] {
        while (!r.stop) r.server->Service(5);
    });
    return true;
}

bool Running() { return TheRunner().server != nullptr; }
uint16_t Port() { return TheRunner().server ? TheRunner().server->port() : 0; }
void Stop() { TheRunner().Halt(); }

void FlushLog() {
    Runner& r = TheRunner();
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        // Holding the lock only for the swap keeps the server thread from waiting on Log::Write.
        std::lock_guard lock(r.logMutex);
        lines.swap(r.lines);
    }
    for (auto& [level, line] : lines) Log::Write(level, line);
}

}  // namespace tolvan::EmbeddedRoomServer
