// The room server of online play. Clients partition themselves by application id and
// game version; one lobby lists each partition's open, visible rooms.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/net/RoomServer.h"

namespace {
// The handler just sets this flag; main's loop tests it between calls to Service.
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }
}  // namespace

int main(int argc, char** argv) {
    using namespace tolvan;
    CLI::App app{"tolvan-rooms, the room server of Tolvan's online play"};
    RoomServerOptions options;
    std::string moderatorsFile;
    app.add_option("--port", options.port, "UDP port to listen on")->capture_default_str();
    app.add_option("--bind", options.bind, "Address to listen on (0.0.0.0 for every interface)")->capture_default_str();
    app.add_option("--max-players", options.maxPeers, "Connections served at once (at most 4095); the slots in use follow the players")
        ->capture_default_str()
        ->check(CLI::Range(1, 4095));
    app.add_option("--max-per-address", options.maxPeersPerAddress,
                   "Connections from one address at once (a household; raise it to load-test from one machine)")
        ->capture_default_str()
        ->check(CLI::Range(1, 4095));
    // ExistingFile is checked during the parse, so a wrong path ends the program before a server
    // is built.
    app.add_option("--moderators", moderatorsFile, "File of moderator tokens, one a line")->check(CLI::ExistingFile);
    CLI11_PARSE(app, argc, argv);

    if (!moderatorsFile.empty()) {
        std::ifstream in(moderatorsFile);
        // A line is taken whole, spaces included. One of 16 characters is kept, while one of 15 or
        // a blank line is skipped without a message, so compare the logged count with the file.
        for (std::string line; std::getline(in, line);)
            if (line.size() >= 16) options.moderatorTokens.push_back(line);  // short tokens are guessable
        Log::Infof("{} moderator tokens loaded", options.moderatorTokens.size());
    }

    // The tokens must be in `options` by now, because the server is constructed from it.
    RoomServer server(options);
    if (!server.Start()) return 1;
    std::signal(SIGINT, OnSignal);
    // This thread drives the server itself through Service in the loop below, unlike a main that
    // merely waits.
    std::signal(SIGTERM, OnSignal);
    while (!stopRequested) server.Service(10);
    // Read before Stop, so the summary describes the server while its clients and rooms are still
    // there.
    auto s = server.stats();
    Log::Infof("Room server stopping: {} clients, {} rooms, {} packets in, {} out, {} clients closed for bad packets, "
               "{} for not reading, {} calls refused",
               s.peers, s.rooms, s.packetsIn, s.packetsOut, s.droppedPeers, s.overloadedPeers, s.refusedCalls);
    server.Stop();
    return 0;
}
