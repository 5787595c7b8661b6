/*
 * Records short races and plays them back, comparing the cars on screen with the recorded frames.
 * RecordedRace records two cars in SetUp, and its tests begin with ViewReplay and then step frames
 * while changing speed, pausing or leaving. At normal speed the cars are driven by physics and
 * match closely; at other speeds they are kinematic and match exactly. The later tests cover the
 * separate vehicle kinds, damage repair, a missing recording and trailer mode.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture2D.h"
#include "race/CameraManager.h"
#include "race/ReplayManager.h"
#include "world/CarDamage.h"
#include "ReplayTestScene.h"

namespace replaytest {
namespace {

using State = ReplayManager::ReplayState;

// Two recorded cars: a vehicle-controller car and a kit car beside it.
struct RecordedRace : ::testing::Test {
    ReplayScene scene;
    SceneObject* vehicle = nullptr;
    SceneObject* kit = nullptr;

    void SetUp() override {
        vehicle = &scene.AddCar("Player", Kind::Vehicle, {0, 0, 0}, "Player");
        kit = &scene.AddCar("Opponent", Kind::KitCar, {20, 0, 0});
        scene.RecordRace(3);
        // The drivers stop once the recording is done, so the inputs read during playback are the
        // replay's and not theirs.
        scene.StopDrivers();
    }

    // Slots are found by car, because the order of the slots is not assumed. If none matches, the
    // test is marked as failed and the first slot is returned to satisfy the return type, which
    // needs at least one slot to exist. The reference is valid only while the slot list is not
    // resized.
    const ReplayManager::Racer& SlotOf(const SceneObject* car) const {
        for (const auto& slot : scene.replay->racers)
            if (slot.racer.get() == car) return slot;
        ADD_FAILURE() << "no slot for " << car->name();
        return scene.replay->racers.front();
    }
    // The checked access throws for a frame outside the recording instead of reading past its end.
    Vec3 Recorded(const SceneObject* car, int frame) const { return SlotOf(car).vehicleState.at(frame).Position; }
};

TEST_F(RecordedRace, RecordsOneFramePerDisplayedFrameForEveryRacer) {
    ReplayManager& replay = *scene.replay;
    EXPECT_EQ(replay.replayState, State::NONE);
    ASSERT_EQ(replay.racers.size(), 2u);  // trimmed to the racers
    EXPECT_EQ(replay.TotalFrames, 150);   // 3 s of 0.02 s frames
    EXPECT_EQ(SlotOf(vehicle).vehicleState.size(), 150u);
    EXPECT_EQ(SlotOf(kit).vehicleState.size(), 150u);
    EXPECT_TRUE(SlotOf(vehicle).rcc_controller);
    EXPECT_TRUE(SlotOf(kit).carController);
    // The cars moved: the recording is not one pose repeated.
    EXPECT_GT(ReplayScene::Distance(Recorded(vehicle, 0), Recorded(vehicle, 149)), 25.0f);
}

TEST_F(RecordedRace, PlaybackAtNormalSpeedFollowsTheRecordedPositionsPhysically) {
    ReplayManager& replay = *scene.replay;
    replay.ViewReplay();
    EXPECT_EQ(scene.race->_raceState, RaceState::Replay);
    EXPECT_EQ(replay.replayState, State::Playing);
    EXPECT_FALSE(vehicle->GetComponent<VehicleController>()->canControl);

    auto* body = vehicle->GetComponent<Rigidbody>();
    auto* controller = vehicle->GetComponent<VehicleController>();
    int checked = 0;
    for (int i = 0; i < 140; ++i) {
        scene.world.StepFrame();
        const int frame = replay.CurrentFrame;
        // The first frames are left out because playback is still settling to normal speed there.
        if (frame < 3) continue;
        // The frame applied last frame has been simulated one step on from its pose.
        EXPECT_LT(ReplayScene::Distance(vehicle->transform().position(), Recorded(vehicle, frame)), 0.05f)
            << "frame " << frame;
        const auto& state = SlotOf(vehicle).vehicleState[frame];
        EXPECT_FLOAT_EQ(controller->gasInput, state.Throttle);
        EXPECT_FLOAT_EQ(controller->steerInput, state.Steer);
        EXPECT_FLOAT_EQ(controller->handbrakeInput, state.Handbrake);
        EXPECT_FALSE(body->isKinematic());
        EXPECT_FLOAT_EQ(replay.ReplayPercent, static_cast<float>(frame) / replay.TotalFrames);
        ++checked;
    }
    // The loop skips frames, so without this count it could pass without having compared anything.
    EXPECT_GT(checked, 100);
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
struct SpeedCase {
    int speed;
    const char* name;
};

class PlaybackSpeeds : public RecordedRace, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PlaybackSpeeds, OtherSpeedsStepThroughTheFramesInOrderWithKinematicCars) {
    ReplayManager& replay = *scene.replay;
    const int speed = GetParam().speed;
    replay.ViewReplay();
    // Ten steps at speed 3 cover 30 frames. Starting near frame 60 keeps both directions, roughly
    // 30 to 90, clear of the ends of a 150-frame recording, where the speed would be reset.
    scene.world.StepFrames(60);  // well inside the recording
    replay.AdjustPlaybackSpeed(speed);
    ASSERT_EQ(replay.PlaybackSpeed, speed);

    auto* body = kit->GetComponent<Rigidbody>();
    int previous = replay.CurrentFrame;
    for (int i = 0; i < 10; ++i) {
        scene.world.StepFrame();
        const int frame = replay.CurrentFrame;
        // The step must be exact in both directions: from frame 60, a speed of -3 leads to 57.
        EXPECT_EQ(frame, previous + speed);
        // Set directly, so the pose is the recorded one exactly.
        EXPECT_LT(ReplayScene::Distance(kit->transform().position(), Recorded(kit, frame)), 1e-4f);
        EXPECT_TRUE(body->isKinematic());
        previous = frame;
    }

    replay.AdjustPlaybackSpeed(speed);  // the same button again: normal speed
    EXPECT_EQ(replay.PlaybackSpeed, 1);
    // The bodies turn back to physics when the next frame is applied, not at the button press, so
    // one frame has to run first.
    scene.world.StepFrame();
    EXPECT_FALSE(body->isKinematic());
}

INSTANTIATE_TEST_SUITE_P(Replay, PlaybackSpeeds,
                         ::testing::Values(SpeedCase{2, "Double"}, SpeedCase{3, "Triple"},
                                           SpeedCase{-1, "Rewind"}, SpeedCase{-3, "FastRewind"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordedRace, RewindingStopsAtTheStartAndReturnsToNormalSpeed) {
    ReplayManager& replay = *scene.replay;
    replay.ViewReplay();
    scene.world.StepFrames(20);
    // Ten steps of -4 would go back 40 frames from about frame 20. The start is reached after
    // about five, and the rest play forward at normal speed, which is why the frame may have
    // climbed to 6.
    replay.AdjustPlaybackSpeed(-4);
    scene.world.StepFrames(10);
    EXPECT_GE(replay.CurrentFrame, 0);
    EXPECT_LE(replay.CurrentFrame, 6);
    EXPECT_EQ(replay.PlaybackSpeed, 1);
}

TEST_F(RecordedRace, ReachingTheEndFadesAndLoopsFromTheStartEvenPastTheLastFrame) {
    ReplayManager& replay = *scene.replay;
    // The capture is opened before the replay begins, so that a failed coroutine start at any loop
    // is caught.
    LogCapture log;
    replay.ViewReplay();
    const int end = replay.TotalFrames - 1;
    // At a step of 4 the position can jump from 148 to 152 without landing on the last index, 149.
    // Testing for equality with the end would miss it.
    replay.AdjustPlaybackSpeed(4);  // 4 does not divide the frame count: it steps over the end
    int loops = 0, previous = replay.CurrentFrame;
    for (int i = 0; i < 200; ++i) {
        scene.world.StepFrame();
        EXPECT_LT(replay.CurrentFrame, end);
        // The frame number falls only when the replay starts over, so each drop counts as one
        // loop. 200 steps of 4 make 800 frames, a little over five times the recording, and four
        // loops leave room for the resets.
        if (replay.CurrentFrame < previous) ++loops;
        previous = replay.CurrentFrame;
        replay.PlaybackSpeed = 4;  // the loop resets the speed at its start; keep it fast
    }
    EXPECT_GE(loops, 4);
    // The HUD's fade is started by name.
    EXPECT_FALSE(log.Contains("could not be started"));
}

TEST_F(RecordedRace, LeavingTheReplayKeepsItLoopingBehindTheResultsPanel) {
    ReplayManager& replay = *scene.replay;
    replay.ViewReplay();
    scene.world.StepFrames(10);
    replay.ExitReplay();
    EXPECT_EQ(scene.race->_raceState, RaceState::Complete);
    EXPECT_EQ(replay.replayState, State::Playing);
    const int before = replay.CurrentFrame;
    // Five frames on at normal speed means five recorded frames on, so leaving neither pauses nor
    // restarts the playback.
    scene.world.StepFrames(5);
    EXPECT_EQ(replay.CurrentFrame, before + 5);
}

// Counts scaled time the way the HUD's fades do.
class ScaledWaiter : public Component {
public:
    bool done = false;
    // The wait ends only if scaled time moves. At a time scale of 0 it would never finish and done
    // would stay false.
    Routine WaitHalfASecond() {
        co_await Wait(0.5f);
        done = true;
    }
};

TEST_F(RecordedRace, PausingTheWatchedReplayFreezesTimeAndLeavingItUnfreezes) {
    ReplayManager& replay = *scene.replay;
    replay.ViewReplay();
    scene.world.StepFrames(10);
    // The race state is still Replay here, and in that state a pause stops the time scale as well
    // as the playback.
    replay.PauseReplay();
    EXPECT_EQ(replay.PlaybackSpeed, 0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const int frozen = replay.CurrentFrame;
    scene.world.StepFrames(10);
    EXPECT_EQ(replay.CurrentFrame, frozen);

    // Nothing resumes the replay first, so leaving it has to restore the time scale by itself;
    // otherwise the wait below would hang.
    replay.ExitReplay();  // straight out of the pause
    EXPECT_EQ(Time::timeScale(), 1.0f);
    auto& waiter = scene.world.Spawn<ScaledWaiter>("Fade");
    waiter.StartCoroutine(waiter.WaitHalfASecond());
    scene.world.StepSeconds(0.6);
    EXPECT_TRUE(waiter.done);
}

TEST_F(RecordedRace, PausingBehindTheResultsPanelLeavesTimeRunningSoTheExitFadeEnds) {
    ReplayManager& replay = *scene.replay;
    replay.ViewReplay();
    scene.world.StepFrames(10);
    replay.ExitReplay();
    // The race state is already Complete, so this pause stops only the playback. Freezing time
    // here would also stop a fade that is leaving the scene.
    replay.PauseReplay();
    EXPECT_EQ(replay.PlaybackSpeed, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    const int frozen = replay.CurrentFrame;
    auto& waiter = scene.world.Spawn<ScaledWaiter>("Fade");
    waiter.StartCoroutine(waiter.WaitHalfASecond());
    scene.world.StepSeconds(0.6);
    EXPECT_TRUE(waiter.done);
    EXPECT_EQ(replay.CurrentFrame, frozen);
    // The same call a second time resumes at normal speed.
    replay.PauseReplay();
    EXPECT_EQ(replay.PlaybackSpeed, 1);
}

TEST_F(RecordedRace, APausedReplayDoesNotFreezeTheNextScene) {
    World::RegisterScene("ReplayTestMenu", [](World& world, Scene& s) { world.CreateObject("Menu", s); });
    scene.replay->ViewReplay();
    scene.world.StepFrames(10);
    scene.replay->PauseReplay();
    ASSERT_EQ(Time::timeScale(), 0.0f);
    // The time scale is global and survives the change of scene, so the replay has to restore it
    // when it goes away with the old one.
    scene.world.LoadScene("ReplayTestMenu");
    scene.world.StepFrames(2);
    EXPECT_FALSE(ReplayManager::instance);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RecordedRace, AShortSlotHoldsItsLastFrameAndAVanishedRacerIsSkipped) {
    ReplayManager& replay = *scene.replay;
    // The kit car recorded only 30 frames; slot 0 sets the length of the replay.
    auto& shortSlot = replay.racers[&SlotOf(kit) - replay.racers.data()];
    // The last valid index of this slot is now 29, while the other car still has 150 frames. From
    // frame 30 on, the kit car must stay where it was at 29 instead of reading past its list.
    shortSlot.vehicleState.resize(30);
    const Vec3 last = shortSlot.vehicleState.back().Position;
    replay.ViewReplay();
    replay.AdjustPlaybackSpeed(2);  // kinematic: poses are set exactly
    for (int i = 0; i < 40; ++i) {
        scene.world.StepFrame();
        if (replay.CurrentFrame >= 29) {
            EXPECT_LT(ReplayScene::Distance(kit->transform().position(), last), 1e-4f) << replay.CurrentFrame;
        }
        // The replay goes back to normal speed near its first frame, so 2 is set again in each
        // round to keep the poses exact.
        replay.PlaybackSpeed = 2;
    }

    // The slot stays in the list while its car is gone, and playback has to step over it for the
    // frames that follow.
    scene.world.Destroy(*kit);
    scene.world.StepFrames(20);  // no racer to move, nothing else changes
    EXPECT_EQ(replay.replayState, State::Playing);
}

TEST(ReplaySlots, MoreRacersThanSlotsAreAllRecorded) {
    ReplayScene scene;
    // With a single slot for three cars, recording has to extend the list. Half a second at 0.02
    // seconds per frame gives the 25 frames in each slot.
    scene.replay->racers.resize(1);
    for (int i = 0; i < 3; ++i) scene.AddCar("Car" + std::to_string(i), Kind::Vehicle, {i * 10.0f, 0, 0});
    scene.RecordRace(0.5);
    ASSERT_EQ(scene.replay->racers.size(), 3u);
    for (const auto& slot : scene.replay->racers) EXPECT_EQ(slot.vehicleState.size(), 25u);
}

// Each vehicle kind records its own inputs and gets them back in playback.
class VehicleKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(VehicleKinds, RecordsAndReplaysTheInputsOfTheKindOnTheCar) {
    ReplayScene scene;
    SceneObject& car = scene.AddCar("Car", GetParam(), {0, 0, 0});
    scene.RecordRace(2);
    scene.StopDrivers();
    const auto& slot = scene.replay->racers.at(0);
    ASSERT_EQ(slot.vehicleState.size(), 100u);
    const float handbrakeLate = GetParam() == Kind::Motorbike ? 0.0f : 1.0f;  // a bike has none
    EXPECT_FLOAT_EQ(slot.vehicleState.back().Handbrake, handbrakeLate);
    EXPECT_FLOAT_EQ(slot.vehicleState.back().Throttle, 0.8f);

    // The replay writes the recorded inputs back into the car's controller.
    auto inputs = [&car] {
        // The more specific controllers are looked for first. What remains is the vehicle
        // controller, which is dereferenced without a check because the three kinds leave no other
        // case. The motorbike returns 0 for the handbrake, which it does not have.
        if (auto* kit = car.GetComponent<Car_Controller>())
            return ScriptedInputs{kit->motorInput, kit->brakeInput, kit->handbrakeInput, kit->steerInput};
        if (auto* bike = car.GetComponent<Motorbike_Controller>())
            return ScriptedInputs{bike->motorInput, bike->brakeInput, 0, bike->steerInput};
        auto* vc = car.GetComponent<VehicleController>();
        return ScriptedInputs{vc->gasInput, vc->brakeInput, vc->handbrakeInput, vc->steerInput};
    };
    scene.replay->ViewReplay();
    scene.world.StepFrames(5);  // past the first frames, where the speed returns to normal
    // At any speed other than normal the pose is set directly, which is what allows the tight
    // position limit below. At normal speed physics would have moved the car a step further.
    scene.replay->AdjustPlaybackSpeed(2);
    scene.world.StepFrames(20);
    const auto& state = slot.vehicleState.at(scene.replay->CurrentFrame);
    const ScriptedInputs now = inputs();
    EXPECT_FLOAT_EQ(now.throttle, state.Throttle);
    EXPECT_FLOAT_EQ(now.brake, state.Brake);
    EXPECT_FLOAT_EQ(now.steer, state.Steer);
    EXPECT_LT(ReplayScene::Distance(car.transform().position(), state.Position), 1e-4f);
    // The chassis is recorded only for a motorbike, one entry for each frame; the list stays empty
    // for the other kinds.
    EXPECT_EQ(slot.motorbikeChassisState.size(), GetParam() == Kind::Motorbike ? 100u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Replay, VehicleKinds, ::testing::Values(Kind::KitCar, Kind::Motorbike, Kind::Vehicle),
                         [](const auto& info) { return std::string(KindName(info.param)); });

TEST(ReplayView, RepairsThePlayerCarSpawnedAfterTheReplayWoke) {
    ReplayScene scene;
    // This frame runs before the car exists, so ViewReplay has to look for the player again
    // instead of relying on what was found at the start.
    scene.world.StepFrame();  // the replay's first frame finds no player car yet
    EXPECT_FALSE(scene.replay->PlayerCar);

    SceneObject& car = scene.AddCar("Player", Kind::Vehicle, {0, 0, 0}, "Player");
    auto& damage = car.AddComponent<CarDamage>();
    damage.CarLife = 15;
    damage.Source = car.AddComponent<AudioSource>();
    // The clip lasts 10 seconds, far longer than the 1 second recorded, so it cannot have ended by
    // itself. Silence afterwards means that the replay stopped it.
    damage.Source->clip = AudioClip::Create("Crash", 44100 * 10, 1, 44100);
    damage.Source->Play();
    ASSERT_TRUE(damage.Source->isPlaying());
    auto scratches = std::make_shared<Texture2D>(4, 4);
    damage.bodyMaterial = std::make_shared<Material>("Body");
    damage.glassMaterial = std::make_shared<Material>("Glass");
    // Both materials get a texture first, so the null found later proves that the scratches were
    // removed from each.
    damage.bodyMaterial->SetTexture("_DamageTex", scratches);
    damage.glassMaterial->SetTexture("_DamageTex", scratches);
    damage.ParticleSmoke = car.CreateChild("Smoke").AddComponent<ParticleSystem>();
    damage.ParticleSmoke->Play();
    scene.RecordRace(1);

    scene.replay->ViewReplay();
    EXPECT_EQ(scene.replay->PlayerCar.get(), &car);
    EXPECT_FLOAT_EQ(damage.CarLife, 200);
    EXPECT_FALSE(damage.Source->isPlaying());
    EXPECT_EQ(damage.bodyMaterial->GetTexture("_DamageTex"), nullptr);
    EXPECT_EQ(damage.glassMaterial->GetTexture("_DamageTex"), nullptr);
    EXPECT_FALSE(damage.ParticleSmoke->isEmitting());
}

TEST(ReplayView, DoesNothingWithoutARecording) {
    ReplayScene scene;
    scene.AddCar("Player", Kind::Vehicle, {0, 0, 0}, "Player");
    // One frame runs but the race is not started, so there is nothing to show, and ViewReplay must
    // leave both the replay state and the race state alone.
    scene.world.StepFrame();
    scene.replay->ViewReplay();
    EXPECT_EQ(scene.replay->replayState, State::NONE);
    EXPECT_NE(scene.race->_raceState, RaceState::Replay);
}

TEST(ReplayTrailerMode, OffTheStartSignalRemovesTheReplayAndHidesItsButtons) {
    ReplayScene scene;
    SceneObject& button = scene.world.CreateObject("ReplayButton");
    scene.replay->ReplayButtons.emplace_back(&button);
    scene.AddCar("Player", Kind::Vehicle, {0, 0, 0}, "Player");
    // The key is written before the first frame, so it is in place by the time the race starts.
    Keys::Set(Keys::kTrailerMode, 0);
    scene.world.StepFrame();
    scene.race->StartRace();
    // The removal is checked only after another frame, which gives the start signal and the
    // destruction time to take effect.
    scene.world.StepFrame();
    EXPECT_FALSE(ReplayManager::instance);
    EXPECT_FALSE(button.activeSelf());
}

}  // namespace
}  // namespace replaytest
