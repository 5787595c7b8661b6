/*
 * Runs a time trial from its start and checks when the car is released, when the timers begin and
 * when the ghost records, with a player and with the computer driving. A small helper builds the
 * scene in a fixed order: the mode, then the sound service, then the car with its ghost and start
 * components. The last test takes a recorded run and compares its playback with the recorded
 * positions, frame by frame.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "race/GhostVehicle.h"
#include "race/OpponentControl.h"
#include "race/SoundManager.h"
#include "race/TimeTrialConfig.h"
#include "ReplayTestScene.h"

namespace replaytest {
namespace {

// Holds plain pointers to what stays in the scene, but a Ref to the start component, which removes
// itself in player mode and must then read as empty.
struct TimeTrial {
    explicit TimeTrial(bool autoDrive, Kind kind = Kind::Vehicle) : scene(RaceType::TimeTrial) {
        // Chosen before the car exists, so its components cannot start in the wrong mode.
        scene.race->timeTrialAutoDrive = autoDrive;
        {
            // The inner block closes this batch before the car is added, so the sound service and
            // its start clip are complete by then.
            World::AwakeBatch batch(scene.world);
            SceneObject& soundObject = scene.world.CreateObject("Sound");
            source = &soundObject.AddComponent<AudioSource>();
            sound = &soundObject.AddComponent<SoundManager>();
            sound->defaultSounds.startRaceSound = AudioClip::Create("Start", 4410, 1, 44100);
        }
        car = &scene.AddCar("Player", kind, {0, 0, 0}, "Player");
        ghost = &car->AddComponent<GhostVehicle>();
        config = car->AddComponent<TimeTrialConfig>();
    }
    // Compares clips by identity and counts only what the source lists at the moment of the call.
    int StartSounds() const {
        int n = 0;
        for (const auto& shot : source->oneShots())
            if (shot.clip == sound->defaultSounds.startRaceSound) ++n;
        return n;
    }

    ReplayScene scene;
    AudioSource* source = nullptr;
    SoundManager* sound = nullptr;
    SceneObject* car = nullptr;
    GhostVehicle* ghost = nullptr;
    Ref<TimeTrialConfig> config;
};

TEST(TimeTrialStart, PlayerModeStartsTheTimersOneSecondInAndRecordsTheGhost) {
    TimeTrial trial(false);
    trial.scene.world.StepFrame();
    auto* vehicle = trial.car->GetComponent<VehicleController>();
    EXPECT_EQ(trial.scene.race->_raceState, RaceState::Racing);
    EXPECT_TRUE(vehicle->canControl);
    EXPECT_FALSE(vehicle->NGear);
    EXPECT_FALSE(vehicle->AIController);

    // Together with the first frame this stays just short of one second; the 0.2 s below crosses
    // it. The car can be driven the whole time, only the timers and the ghost wait.
    trial.scene.world.StepSeconds(0.9);
    EXPECT_FALSE(trial.scene.race->raceStarted);
    EXPECT_FALSE(trial.ghost->record);
    EXPECT_EQ(trial.StartSounds(), 0);

    trial.scene.world.StepSeconds(0.2);
    EXPECT_TRUE(trial.scene.race->raceStarted);
    EXPECT_TRUE(trial.ghost->record);
    EXPECT_EQ(trial.StartSounds(), 1);
    EXPECT_TRUE(trial.config);

    trial.scene.world.StepSeconds(1.0);
    EXPECT_FALSE(trial.config);  // removed once the start is over
}

TEST(TimeTrialStart, AutoDriveHandsTheCarToTheComputerWithoutAStartSignal) {
    TimeTrial trial(true, Kind::KitCar);
    trial.scene.world.StepFrame();
    EXPECT_EQ(trial.scene.race->_raceState, RaceState::Racing);
    auto* kit = trial.car->GetComponent<Car_Controller>();
    EXPECT_TRUE(kit->controllable);
    auto* driver = trial.car->GetComponent<OpponentControl>();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->enabled());

    // Well past the second after which player mode would have started the timers.
    trial.scene.world.StepSeconds(3);
    EXPECT_FALSE(trial.scene.race->raceStarted);
    EXPECT_FALSE(trial.ghost->record);
    EXPECT_TRUE(trial.config);  // stays on the car without further effect
}

TEST(TimeTrialGhost, TheRecordedRunIsShownAsAGhostOnTheNextRun) {
    TimeTrial trial(false);
    ReplayScene& scene = trial.scene;
    scene.world.StepSeconds(1.1);
    ASSERT_TRUE(trial.ghost->record);
    scene.world.StepSeconds(3);
    // A copy, because the car goes on recording into its own list while the ghost is compared with
    // this run.
    const std::vector<GhostVehicle::VehicleState> run = trial.ghost->vehicleState;
    ASSERT_GE(run.size(), 150u);
    // Makes sure that the car really moved; otherwise a ghost standing still would pass the
    // comparison.
    EXPECT_GT(ReplayScene::Distance(run.front().Position, run.back().Position), 25.0f);

    scene.race->CreateGhostVehicle(*trial.car);
    Ref<SceneObject> ghostCar = scene.race->activeGhostCar;
    ASSERT_TRUE(ghostCar);
    auto* playback = ghostCar->GetComponent<GhostVehicle>();
    ASSERT_NE(playback, nullptr);
    EXPECT_TRUE(playback->play);
    EXPECT_FALSE(playback->record);

    int checked = 0;
    // 100 steps stay inside the 150 or more recorded states, so the lookup one state ahead does
    // not run past the end.
    for (int i = 0; i < 100 && ghostCar; ++i) {
        scene.world.StepFrame();
        // The step may have removed the ghost, and the playback pointer would go with it.
        if (!ghostCar) break;
        // The ghost must not count as a racer.
        EXPECT_EQ(ghostCar->GetComponent<Statistics>(), nullptr);
        const int frame = playback->CurrentFrame;
        if (frame < 3) continue;
        // State `frame` was placed and simulated one step on: it stands where the run stood next.
        EXPECT_LT(ReplayScene::Distance(ghostCar->transform().position(), run.at(frame + 1).Position), 0.05f)
            << "state " << frame;
        ++checked;
    }
    // Guards against a loop that compares nothing: of 100 steps, more than 90 must have reached
    // the check.
    EXPECT_GT(checked, 90);
    // The run's own car keeps racing and recording.
    EXPECT_TRUE(trial.car->GetComponent<Statistics>());
    EXPECT_GT(trial.ghost->vehicleState.size(), run.size());
}

}  // namespace
}  // namespace replaytest
