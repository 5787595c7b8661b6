/*
 * Tests the moving and interactive scenery: train, bridge, platform, door, random placement, a
 * collider switched by distance and a spawner that loads a scene. The oscillator tests step a
 * world at 50 frames a second and compare the pose with rate times elapsed time. The door tests
 * call the trigger and hover handlers by hand and step frames between key changes, because the
 * shared input state has to pass through a frame. The collider tests move the camera and wait for
 * the next measurement.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/store/SettingsStore.h"
#include "support/TestWorld.h"
#include "world/BridgeBehaviour.h"
#include "world/CarSpawner.h"
#include "world/ColliderOptimization.h"
#include "world/DoorScript.h"
#include "world/PedaneBehaviour.h"
#include "world/TrainBehaviour.h"
#include "world/randomSpawn.h"

namespace tolvan {
namespace {

using testing::TestWorld;

// Three seconds at 22050 samples a second, long enough that a sound started shortly before a check
// is still playing.
std::shared_ptr<AudioClip> Clip(const char* name) {
    return std::make_shared<AudioClip>(name, 1, 22050, std::vector<float>(22050 * 3, 0.1f));
}

// 50 frames a second, one physics step each, as the oscillators are tuned for.
class Props : public ::testing::Test {
protected:
    TestWorld world{0.02f};
    float Height(const SceneObject& o) const { return o.transform().position().y; }
};

TEST_F(Props, TheTrainRisesTwoAndAHalfUnitsInFiveSecondsThenSinksWithItsSoundAtEachTurn) {
    SceneObject& train = world.CreateObject("Train");
    auto& source = train.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = Clip("Horn");
    train.AddComponent<TrainBehaviour>().source = source;
    world.StepSeconds(2.5);
    EXPECT_NEAR(Height(train), 1.25f, 0.02f) << "0.5 units a second";
    EXPECT_FALSE(source.isPlaying());
    // This ends at 5.1 s, so the train has turned at about 2.5 and sunk by up to 0.05 again, which
    // the tolerance of 0.1 covers.
    world.StepSeconds(2.6);
    EXPECT_NEAR(Height(train), 2.5f, 0.1f) << "turned within a step or two of 5 s";
    EXPECT_TRUE(source.isPlaying()) << "the turn sounds";
    // With the source silenced, sound at the next check has to come from the second turn.
    source.Stop();
    world.StepSeconds(5);
    EXPECT_NEAR(Height(train), 0.0f, 0.1f);
    EXPECT_TRUE(source.isPlaying()) << "and so does the next";
}

TEST_F(Props, TheBridgeTurnsOneWayThenBack) {
    SceneObject& bridge = world.CreateObject("Bridge");
    auto& b = bridge.AddComponent<BridgeBehaviour>();
    // The rotation is applied per physics step: 0.2 degrees times 50 steps times 5 s makes the 50
    // expected below.
    b.Rotation = {0.2f, 0, 0};
    world.StepSeconds(5);
    EXPECT_NEAR(bridge.transform().localEulerAngles().x, 50, 1);
    world.StepSeconds(5);
    // Euler angles read back from 0 to 360, so a hair below zero arrives as 359.8. Adding 180
    // gives 539.8, the remainder is 179.8, and taking 180 off again leaves -0.2, which is near 0.
    EXPECT_NEAR(std::fmod(bridge.transform().localEulerAngles().x + 180, 360) - 180, 0, 1);
}

// The platform's rhythm, sampled once a second: default rises 5 s, no top rest, sinks 5 s,
// rests 2 s; one starting down begins with the sinking half. A turn lands on the step after
// its wait ends, so the heights drift by a step (0.01) per half.
TEST_F(Props, ThePlatformKeepsItsRhythm) {
    struct Case {
        bool startUp;
        std::vector<float> heights;  // at 1, 2, ... s
    };
    const Case cases[] = {
        {true, {0.5f, 1, 1.5f, 2, 2.5f, 2, 1.5f, 1, 0.5f, 0, 0, 0, 0.5f}},
        {false, {-0.5f, -1, -1.5f, -2, -2.5f, -2.5f, -2.5f, -2, -1.5f, -1, -0.5f, 0, -0.5f}},
    };
    for (const Case& c : cases) {
        TestWorld w{0.02f};
        SceneObject& o = w.CreateObject("Platform");
        o.AddComponent<PedaneBehaviour>().up = c.startUp;
        for (size_t s = 0; s < c.heights.size(); ++s) {
            w.StepSeconds(1);
            // A missing rest would put later samples off by 0.5 or more, far beyond 0.065, while a
            // drift of six steps of 0.01 still passes.
            EXPECT_NEAR(o.transform().position().y, c.heights[s], 0.065f) << (c.startUp ? "up" : "down") << " at " << s + 1 << " s";
        }
    }
}

// The Player tag is on the car, but the collider belongs to an untagged child, so the door has to
// get from a collider to its car. Input state is shared between tests and is therefore reset
// before and after.
class Door : public ::testing::Test {
protected:
    TestWorld world;
    DoorScript* door = nullptr;
    SceneObject* cursor = nullptr;
    AudioSource* sound = nullptr;
    SceneObject* car = nullptr;
    BoxCollider* carBody = nullptr;

    void SetUp() override {
        Input::state().Reset();
        SceneObject& o = world.CreateObject("Door");
        sound = &o.AddComponent<AudioSource>();
        sound->playOnAwake = false;
        cursor = &world.CreateObject("Cursor");
        cursor->SetActive(false);
        door = &o.AddComponent<DoorScript>();
        door->UIcursor = cursor;
        door->OpenSound = Clip("Open");
        door->CloseSound = Clip("Close");
        car = &world.CreateObject("Car");
        car->SetTag("Player");
        carBody = &car->CreateChild("Body").AddComponent<BoxCollider>();
        world.StepFrame();
    }
    void TearDown() override { Input::state().Reset(); }
    // The hover call must fall between press and release, while E is still down; made after the
    // release it would find no key.
    void PressE() {
        Input::state().PressKey(KeyCode::E);
        world.StepFrame();
        door->OnMouseOver();  // the hover system's call for a pointer resting on the door
        Input::state().ReleaseKey(KeyCode::E);
        world.StepFrame();
    }
};

TEST_F(Door, EOpensOnlyWithThePlayerNearAndThePointerOnIt) {
    PressE();
    EXPECT_FALSE(door->Open) << "the player is outside the volume";

    door->OnTriggerEnter(*carBody);
    EXPECT_TRUE(door->Avaible);
    // The same key press as in PressE but without the hover call, so a door that watched the key
    // alone would open here.
    Input::state().PressKey(KeyCode::E);
    world.StepFrame();
    Input::state().ReleaseKey(KeyCode::E);
    world.StepFrame();
    EXPECT_FALSE(door->Open) << "the pointer is not on the door";

    PressE();
    EXPECT_TRUE(door->Open);
    EXPECT_TRUE(cursor->activeSelf());
    EXPECT_TRUE(sound->isPlaying());
    world.StepSeconds(3);
    EXPECT_LT(Angle(door->transform().localRotation(), Euler(90, 0, 90)), 1) << "swung open towards To";

    PressE();
    EXPECT_FALSE(door->Open);
    world.StepSeconds(3);
    EXPECT_LT(Angle(door->transform().localRotation(), Euler(90, 0, 0)), 1);

    door->OnMouseExit();
    EXPECT_FALSE(cursor->activeSelf());
    door->OnTriggerExit(*carBody);
    EXPECT_FALSE(door->Avaible);
    // PressE still makes the hover call, so the refusal comes from the player having left the
    // volume.
    PressE();
    EXPECT_FALSE(door->Open);
}

TEST_F(Door, OnlyThePlayersCarCountsAndItLeavesWithItsLastCollider) {
    SceneObject& other = world.CreateObject("Opponent");
    auto& otherBody = other.AddComponent<BoxCollider>();
    door->OnTriggerEnter(otherBody);
    EXPECT_FALSE(door->Avaible);
    auto& wheel = car->CreateChild("Wheel").AddComponent<BoxCollider>();
    // The player's colliders inside go 1, 2, 1, 0: when the wheel leaves, the body is still in,
    // and the last exit clears Avaible.
    door->OnTriggerEnter(*carBody);
    door->OnTriggerEnter(wheel);
    door->OnTriggerExit(wheel);
    EXPECT_TRUE(door->Avaible);
    door->OnTriggerExit(*carBody);
    EXPECT_FALSE(door->Avaible);
}

TEST(RandomSpawn, PutsTheObjectAtTheDrawnPoint) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        TestWorld world(1.0f / 30, seed);
        SceneObject& crate = world.CreateObject("Crate");
        auto& spawn = world.CreateObject("Spawner").AddComponent<randomSpawn>();
        spawn.SPAWN = crate;
        Ref<SceneObject>* points[] = {&spawn.SpawnPOS1, &spawn.SpawnPOS2, &spawn.SpawnPOS3, &spawn.SpawnPOS4};
        // Point n, counted from 1, has x 10n and yaw 30(n - 1), so a draw of 3 must give 30 units
        // and 60 degrees. A position taken from one point and a rotation from another would fail.
        for (int i = 0; i < 4; ++i) {
            SceneObject& p = world.CreateObject("Point");
            p.transform().SetPositionAndRotation({10.0f * (i + 1), 0, 0}, Euler(0, 30.0f * i, 0));
            *points[i] = p;
        }
        world.StepFrame();
        ASSERT_GE(spawn.A, 1);
        ASSERT_LE(spawn.A, 4);
        EXPECT_FLOAT_EQ(crate.transform().position().x, 10.0f * spawn.A);
        EXPECT_NEAR(crate.transform().eulerAngles().y, 30.0f * (spawn.A - 1), 0.01f);
        world.StepFrame();
        EXPECT_TRUE(Ref<SceneObject>(&crate)) << "moved, not destroyed";
    }
}

// The tests call Build themselves instead of leaving it to SetUp, so that the online test can
// store its setting first.
class ColliderSwitch : public ::testing::Test {
protected:
    TestWorld world;
    SceneObject* camera = nullptr;
    MeshCollider* collider = nullptr;
    ColliderOptimization* opt = nullptr;

    void Build() {
        camera = &world.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        SceneObject& statue = world.CreateObject("Statue");
        collider = &statue.AddComponent<MeshCollider>();
        collider->SetSharedMesh(Mesh::Cube({2, 2, 2}));
        opt = &statue.AddComponent<ColliderOptimization>();
    }
};

TEST_F(ColliderSwitch, OfflineTheColliderFollowsTheCameraOnceASecond) {
    Build();
    camera->transform().SetPosition({0, 0, 80});
    world.StepSeconds(0.5);
    EXPECT_TRUE(collider->enabled()) << "nothing measured before the first second";
    // Measurements come once a second: this step reaches 1.1 s, the next 2.15 s and the last 3.2
    // s, each just past one more measurement.
    world.StepSeconds(0.6);
    EXPECT_FALSE(collider->enabled());
    EXPECT_NEAR(opt->Distance, 80, 1e-3f);
    camera->transform().SetPosition({0, 0, 30});
    world.StepSeconds(1.05);
    EXPECT_TRUE(collider->enabled()) << "exactly 30 away keeps it on";
    camera->transform().SetPosition({0, 0, 30.01f});
    world.StepSeconds(1.05);
    EXPECT_FALSE(collider->enabled());
}

TEST_F(ColliderSwitch, OnlineItRemovesItselfAndLeavesTheCollider) {
    Settings::SetInt("Multiplayer", 1);
    Build();
    // 500 is far beyond the limit of 30, so a switch still at work would have turned the collider
    // off within these 3 s.
    camera->transform().SetPosition({0, 0, 500});
    world.StepSeconds(3);
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(collider->gameObject().GetComponent<ColliderOptimization>(), nullptr);
}

TEST(CarSpawnerBack, LoadsTheNamedScene) {
    TestWorld world;
    bool built = false;
    World::RegisterScene("Spawner Back Test", [&built](World&, Scene&) { built = true; });
    auto& spawner = world.CreateObject("Spawner").AddComponent<CarSpawner>();
    world.StepFrame();
    // Back is reached by its name with one text argument. The returned status tells that the
    // method was called; that the scene was loaded shows in the builder's flag, read one frame
    // later.
    Value arg{std::string("Spawner Back Test")};
    EXPECT_EQ(spawner.CallMethod("Back", std::span<const Value>(&arg, 1)), CallStatus::Called);
    world.StepFrame();
    EXPECT_TRUE(built);
}

}  // namespace
}  // namespace tolvan
