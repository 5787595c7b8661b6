// How long a player who accepted a street race waits in the race-room transit: from the
// first frame of "JumpToRoom" to the first frame of the race it leads to, against a room
// server on loopback, headless at the clock's pace (as an online run plays). The transit
// shows the car for 0.2 s of that on purpose.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/RoomServer.h"
#include "platform/store/SettingsStore.h"
#include "race/RaceManager.h"
#include "scenes/RaceRoomTransit.h"
#include "scenes/SceneCatalog.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {
double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }
}  // namespace

int main(int, char** argv) {
    Resources::Initialise(argv[0]);
    Log::SetQuiet(true);
    RoomServerOptions options;
    options.port = 0;
    RoomServer server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "no room server could be started\n");
        return 1;
    }
    Network::SetServerAddress("127.0.0.1:" + std::to_string(server.port()));
    constexpr float dt = 1.0f / 60.0f;
    const std::string track = "Ovalis";
    for (int run = 0; run < 3; ++run) {
        Settings::Install(SettingsStore::InMemory());
        World world(1);
        if (run == 0) scenes::RegisterAll();
        Settings::SetString("JumpToScene", track);
        Settings::SetString("RaceType", "Circuit");
        Settings::SetInt("Laps", 1);
        Settings::SetString("PlayerName", "Bench" + std::to_string(run));  // a room of its own each run
        world.LoadSceneNow(scenes::kJumpToRoomScene);
        world.Step(dt);
        const auto start = Clock::now();
        int frames = 0;
        auto next = start;
        while (!(world.activeScene().name() == track && Vrak::RaceManager::instance) && frames < 600) {
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
            server.Service(0);
            world.Step(dt);
            ++frames;
            std::this_thread::sleep_until(next);
        }
        world.Step(dt);
        const double toRace = Ms(start);
        std::printf("headless %s: transit's first frame to the race's %7.1f ms (%d frames; goal under 1500 ms)%s\n",
                    run == 0 ? "first" : "again", toRace, frames + 1, frames >= 600 ? " - the race never came" : "");
        NetworkSystem::ClientOf(world).Disconnect();
        for (int i = 0; i < 10; ++i) {
            server.Service(0);
            world.Step(dt);
        }
    }
    return 0;
}
