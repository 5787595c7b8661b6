/*
 * Gets a time-trial car going without a grid. Start switches the session to Racing, chooses
 * computer or player through Statistics, and then enables whichever controllers the car has. For a
 * player, StartRoutine follows with the start sound, StartRace and the ghost recording.
 */
#include "race/TimeTrialConfig.h"

#include "platform/vehicle/VehicleController.h"
#include "race/CameraManager.h"
#include "race/Car_Controller.h"
#include "race/GhostVehicle.h"
#include "race/Motorbike_Controller.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"

namespace Vrak {

namespace {
constexpr float kInfoSeconds = 5;
}  // namespace

void TimeTrialConfig::Start() {
    RaceManager* race = RaceManager::instance.get();
    if (race) race->SwitchRaceState(RaceState::Racing);
    if (CameraManager::instance) CameraManager::instance->ActivatePlayerCamera();

    // No countdown runs before a time trial, so nothing else would take its backdrop away.
    if (RaceUI::instance) RaceUI::instance->DisableCountDownBackGround();

    Statistics* stats = GetComponent<Statistics>();
    // Without a race manager the car falls back to auto drive, since there would be no race to
    // start.
    if (!race || race->timeTrialAutoDrive) {
        if (stats) stats->AIMode();
        if (RaceUI::instance) RaceUI::instance->ShowRaceInfo("AUTO DRIVE...", kInfoSeconds, Color::white());
    } else {
        if (stats) stats->PlayerMode();
        if (RaceUI::instance) RaceUI::instance->ShowRaceInfo("DRIVE!", kInfoSeconds, Color::white());
        StartCoroutine(StartRoutine());
    }

    // Runs for both choices and after them, because AIMode clears canControl on a
    // VehicleController and this sets it again.
    if (auto* kit = GetComponent<Car_Controller>()) kit->controllable = true;
    if (auto* bike = GetComponent<Motorbike_Controller>()) bike->controllable = true;
    if (auto* vehicle = GetComponent<VehicleController>()) {
        vehicle->canControl = true;
        vehicle->NGear = false;
    }
}

// Start launches this for a player only, so auto drive neither calls StartRace nor sets the ghost
// recording from here.
Routine TimeTrialConfig::StartRoutine() {
    co_await Wait(1.0f);
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlayDefaultSound(sound->defaultSounds.startRaceSound);
    if (RaceManager::instance) RaceManager::instance->StartRace();
    if (auto* ghost = GetComponent<GhostVehicle>()) ghost->record = true;
    if (auto* stats = GetComponent<Statistics>()) stats->PlayerMode();
    co_await Wait(1.0f);
    if (RaceUI::instance) RaceUI::instance->SetCountDownText("");
    Destroy(*this);
}

}  // namespace Vrak
