#include "scenes/SceneCatalog.h"

#include "platform/engine/World.h"
#include "race/VehicleHooks.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/OpponentCarTemplates.h"
#include "scenes/PlayerCarTemplates.h"
#include "scenes/TrackScene.h"

namespace tolvan::scenes {

namespace {
std::vector<std::string>& Tracks() {
    static std::vector<std::string> tracks;
    return tracks;
}
}  // namespace

void RegisterAll() {
    Vrak::InstallVehicleHooks();
    RegisterPlayerCarTemplates();
    RegisterOpponentCarTemplates();
    Tracks() = RegisterTrackScenes();
    RegisterFreeRoamScene();
}

const std::vector<std::string>& TrackScenes() { return Tracks(); }

std::string StartScene() {
    if (!Tracks().empty()) return Tracks().front();
    auto names = World::RegisteredScenes();
    return names.empty() ? std::string() : names.front();
}

}  // namespace tolvan::scenes
