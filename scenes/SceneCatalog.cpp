/*
 * Fills the world's registry of scenes and templates in one fixed sequence, then answers which
 * scene to open. The track names that registration returns are kept in one function-local list,
 * which TrackScenes and FirstTrack read, so that list is empty until RegisterAll has run.
 * StartScene tries the start-up chain, then the menu itself; without a registered menu it falls to
 * the first track and then to the first registered scene.
 */
#include "scenes/SceneCatalog.h"

#include "platform/engine/World.h"
#include "garage/GarageHooks.h"
#include "scenes/BonusScenes.h"
#include "race/VehicleHooks.h"
#include "world/WorldHooks.h"
#include "scenes/DevScenes.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/LazerRaceScene.h"
#include "scenes/MagazineCoverScene.h"
#include "scenes/MenuScene.h"
#include "scenes/OlderGarageScene.h"
#include "scenes/PoliceTraffic.h"
#include "scenes/OpponentCarTemplates.h"
#include "scenes/ParticleDressing.h"
#include "scenes/PlayerCarTemplates.h"
#include "scenes/RaceRoomTransit.h"
#include "scenes/ScreenScripts.h"
#include "scenes/StartupScenes.h"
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
    Vrak::InstallGarageHooks();
    RegisterParticleTemplates();
    Vrak::InstallWorldHooks();
    RegisterPlayerCarTemplates();
    RegisterOpponentCarTemplates();
    Tracks() = RegisterTrackScenes();
    RegisterMenuScene();
    RegisterFreeRoamScene();
    RegisterLazerRaceScenes();
    RegisterStartupScenes();
    RegisterOlderGarageScenes();
    RegisterMagazineCoverScene();
    RegisterSmartCarYard();
    // StartScene() is evaluated at this point, so tracks, menu and start-up scenes must be
    // registered above. Moved before the menu, it would hand on a track instead.
    RegisterTitleScenes(StartScene());
    RegisterBonusScenes();
    RegisterJumpToRoomScene();
    RegisterDevScenes();
}

const std::vector<std::string>& TrackScenes() { return Tracks(); }

std::string StartScene() {
    if (World::HasScene(kMenuScene)) {
        const std::string chain = FirstStartupScene();
        return chain.empty() ? kMenuScene : chain;
    }
    return FirstTrack();
}

std::string FirstTrack() {
    if (!Tracks().empty()) return Tracks().front();
    auto names = World::RegisteredScenes();
    return names.empty() ? std::string() : names.front();
}

}  // namespace tolvan::scenes
