/*
 * Puts a randomly picked car on show and starts loading the next scene behind it. Start begins the
 * load with activation held back, and HoldForTheShow releases it after the show time through the
 * shared async handle.
 */
#include "menus/PreIntroScript.h"

#include "common/Keys.h"
#include "menus/SkipAdvertise.h"
#include "platform/vehicle/VehicleController.h"
#include "race/DataLoader.h"
#include "race/PlayerControl.h"

namespace Vrak {

void PreIntroScript::Start() {
    Keys::Set(Keys::kMultiplayer, 0);
    Keys::Set(Keys::kSER, 1);
    // The upper bound of Range is excluded, so the index fits the list; a name listed twice, such
    // as DefaultCar, has two chances.
    std::string path = CarNames.empty() ? std::string()
                                        : ResourceFolder + CarNames[static_cast<size_t>(Rand::Range(0, static_cast<int>(CarNames.size())))];
    if (!World::HasTemplate(path)) {
        Log::Errorf("The showcase car \"{}\" does not exist; showing the default car", path);
        path = ResourceFolder + std::string(kDefaultPlayerVehicle);
    }
    const Vec3 at = CarSpawnPoint ? CarSpawnPoint->transform().position() : Vec3{0, 0, 0};
    const Quat facing = CarSpawnPoint ? CarSpawnPoint->transform().rotation() : Quat{1, 0, 0, 0};
    if (SceneObject* car = Instantiate(path, at, facing)) {
        showcaseCar = *car;
        if (auto* controller = car->GetComponent<VehicleController>()) controller->canControl = false;
        // A car on show, not in a race: no player input (which would look for the race's
        // input manager, absent here, and log an error on every start).
        if (auto* input = car->GetComponent<PlayerControl>()) input->SetEnabled(false);
    }
    async = LoadExistingSceneAsync(livello);
    if (async && ShowSeconds > 0) {
        // Set before the first wait, so a load that finishes quickly can't take over. With
        // ShowSeconds at 0 or less the scene is free to activate at once.
        async->allowSceneActivation = false;
        StartCoroutine(HoldForTheShow());
    }
}

Routine PreIntroScript::HoldForTheShow() {
    co_await Wait(ShowSeconds);
    if (async) async->allowSceneActivation = true;
}

Routine PreIntroScript::LoadScene() {
    async = LoadExistingSceneAsync(livello);
    while (loadingBar && async && !async->isDone) co_await NextFrame();
}

}  // namespace Vrak
