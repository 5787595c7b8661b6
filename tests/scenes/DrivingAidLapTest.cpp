// The driving aid at its higher level takes a car round Ovalis on full throttle with the
// player never steering or braking: it finishes its lap without a knock hard enough to scratch.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/vehicle/VehicleController.h"
#include "race/PlayerControl.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "scenes/HeadlessRace.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"
#include "world/CarDamage.h"
#include "world/DriverHelper.h"

using namespace tolvan;

// Runs one lap of Ovalis without opponents, standing in for the player by writing the car's inputs
// after each frame. The race options and the aid's level are stored before the scene loads. The
// loop then waits for the player's car, fetches its components once, starts the countdown from the
// grid and holds the throttle until the player's statistics report a finish. The lowest CarLife
// sampled on the way is what the last check reads.
TEST(DrivingAidLap, LevelTwoSteersAFullThrottleCarRoundOvalis) {
    Resources::Initialise();
    scenes::RegisterAll();
    tolvan::testing::TestWorld world(1.0f / 60.0f);
    scenes::RaceOptions options;
    options.track = "Ovalis";
    options.raceType = "Circuit";
    options.laps = 1;
    options.opponents = 0;
    std::string error;
    ASSERT_TRUE(scenes::WriteHandOffKeys(options, error)) << error;
    Settings::SetInt("HelpValue", 2);
    Vrak::Keys::Set(Vrak::Keys::kMultiplayer, 0);
    world.LoadSceneNow("Ovalis");

    Ref<Vrak::Statistics> player;
    VehicleController* car = nullptr;
    CarDamage* damage = nullptr;
    bool started = false;
    float lowestLife = 1e9f;
    // 240 * 60 is 14400 frames of 1/60 s, so a car that never finishes ends the loop after 240
    // simulated seconds.
    for (int frame = 0; frame < 240 * 60; ++frame) {
        world.StepFrame();
        auto* race = Vrak::RaceManager::instance.get();
        if (!race || !race->_PlayerCar) continue;
        if (!car) {
            car = race->_PlayerCar->GetComponent<VehicleController>();
            damage = race->_PlayerCar->GetComponent<CarDamage>();
            player = race->_PlayerCar->GetComponent<Vrak::Statistics>();
            // Turned off so that the inputs written at the end of this loop stand in for
            // PlayerControl's.
            race->_PlayerCar->GetComponent<Vrak::PlayerControl>()->sendsDrivingInputs = false;
            // Without a DriverHelper on the car, a finished lap would say nothing about the aid.
            ASSERT_NE(race->_PlayerCar->GetComponent<DriverHelper>(), nullptr);
        }
        if (!started && world.timeAsDouble() > 1.0 && Vrak::RaceUI::instance &&
            race->_raceState == Vrak::RaceState::StartingGrid) {
            Vrak::RaceUI::instance->StartCountDown();
            started = true;
        }
        // The player: full throttle, hands off the wheel and the brake.
        car->gasInput = 1;
        car->steerInput = 0;
        car->brakeInput = 0;
        lowestLife = std::min(lowestLife, damage->CarLife);
        if (player->finishedRace) break;
    }
    // If no car ever appeared, car and player are still null and lowestLife still holds its huge
    // start value, so the test stops before using them.
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(player->finishedRace) << "lap " << player->lap << " after " << world.timeAsDouble() << " s, state "
                                      << static_cast<int>(Vrak::RaceManager::instance->_raceState) << ", at "
                                      << car->transform().position().x << " " << car->transform().position().z << ", "
                                      << car->speed << " km/h, control " << car->canControl << ", life " << lowestLife
                                      << ", started " << started;
    EXPECT_GT(lowestLife, 90) << "no hit hard enough to scratch the car";
}
