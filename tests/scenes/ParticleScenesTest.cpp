// The shipped particle effects: every player car's smoke, sparks and exhaust; the tyre
// smoke in the colour bought, offline and on a peer's copy; the city's flames, fireworks,
// halos and running sign; the flags beside the tracks; the title screen's demo.
#include <gtest/gtest.h>

#include "common/OptionKeys.h"
#include "garage/GarageHooks.h"
#include "platform/NetTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/vehicle/VehicleWheel.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/ParticleDressing.h"
#include "scenes/PlayerCarTemplates.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"
#include "world/BilboardRendVCcams.h"
#include "world/BilboardRender.h"
#include "world/DamageSparksEffect.h"
#include "world/DestroyParticleSystem.h"
#include "world/DriftSmokeParticlesQuality.h"
#include "world/Fireworks.h"
#include "world/FlameThrowerEffect.h"
#include "world/FlowMaterial.h"
#include "world/HaloBehaviour.h"
#include "world/ImproveExhaustParticles.h"
#include "world/Particles.h"
#include "world/RandomWeather.h"

namespace tolvan::testing {
namespace {

// Compared with == in the smoke tests, so all four channels must match exactly, the 0.5 alpha
// included.
const Color kRed{1, 0, 0, 0.5f};

// The scene catalog is registered once per process: the static's initialiser runs on the first
// call, and later tests find it done.
void RegisterOnce() {
    static const bool once = [] {
        scenes::RegisterAll();
        return true;
    }();
    (void)once;
}

// The offline fixture. Its world is a member, so it is built before SetUp runs; a test must
// therefore wait for its own body to load scenes or create cars, when the catalog is registered
// and the multiplayer flag is 0.
class ParticleScenes : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterOnce();
        Vrak::Keys::Set(Vrak::Keys::kMultiplayer, 0);
    }
    // The quality level and the developer weather state are static, so they outlive the test's
    // world. They are reset here and not at the end of a test body, because a failed ASSERT leaves
    // the body early while TearDown still runs.
    void TearDown() override {
        QualitySettings::Reset();
        RandomWeather::developerState.reset();
    }
    TestWorld world{1.0f / 60.0f};
};

// Goes through the whole list of registered player cars, so a newly added car is held to the same
// layout: four wheel emitters, two of them in front, a spark template and two exhausts.
TEST_F(ParticleScenes, EveryPlayerCarSmokesUnderEachWheelScrapesSparksAndBreathesExhaust) {
    const auto cars = scenes::RegisterPlayerCarTemplates();
    ASSERT_FALSE(cars.empty());
    // The value 2 is the medium level that the size and rate checks below rely on. It is stored
    // before any car is created.
    Settings::SetInt("particles", 2);
    for (const std::string& name : cars) {
        SCOPED_TRACE(name);
        SceneObject* car = world.Instantiate("PlayerVehicles/" + name, Vec3(0, 2, 0), Identity());
        ASSERT_TRUE(car);
        world.StepFrame();
        auto smokes = car->GetComponentsInChildren<DriftSmokeParticlesQuality>(true);
        ASSERT_EQ(smokes.size(), 4u);
        int fronts = 0;
        for (DriftSmokeParticlesQuality* s : smokes) {
            EXPECT_TRUE(s->IsTuned);
            auto* wheel = s->GetComponentInParent<VehicleWheel>();
            ASSERT_TRUE(wheel);
            // Pointer identity matters: the system the wheel refers to must be the very one the
            // quality component has tuned, not another with equal values.
            EXPECT_EQ(wheel->wheelSmoke.get(), s->system.get());
            // rfind with position 0 can match only at the start, so this is a starts-with test.
            // The wheel's own flag must agree with the name of its object in both directions.
            EXPECT_EQ(wheel->frontWheel, wheel->gameObject().name().rfind("Front", 0) == 0);
            // The bool adds 1 for a front wheel and 0 for a rear one; with four emitters, a sum of
            // 2 leaves two at the rear.
            fronts += wheel->frontWheel;
            // Medium: the authored values, a front wheel's puffs smaller.
            EXPECT_FLOAT_EQ(s->system->startSize, wheel->frontWheel ? 1.4f / 1.5f : 1.4f);
            // The rate is per distance travelled and is the same front and rear; only the size
            // differs, 1.4 at the rear against about 0.933 in front.
            EXPECT_FLOAT_EQ(s->system->emissionRateOverDistance, 2);
            EXPECT_EQ(s->system->randomSeed != 0, true) << "the race's draws stay as they were";
        }
        EXPECT_EQ(fronts, 2);
        auto* sparks = car->GetComponent<DamageSparksEffect>();
        ASSERT_TRUE(sparks);
        // Sparks holds a template's name, so it is looked up in the registry without spawning
        // anything.
        EXPECT_TRUE(World::HasTemplate(sparks->Sparks));
        EXPECT_EQ(car->GetComponentsInChildren<ImproveExhaustParticles>(true).size(), 2u);
        // The next car appears at the same point, so this one is destroyed and a frame is run
        // before the loop goes on.
        Destroy(*car);
        world.StepFrame();
    }
}

// Keeps the highest number of self-removing effects seen in one frame. Sparks are short-lived, so
// a count taken after the drive could read 0 even though some had flown.
struct SparkCounter : Component {
    size_t most = 0;
    void Update() override { most = std::max(most, World::Current().FindObjectsOfType<DestroyParticleSystem>().size()); }
};

// Runs the same crash at two settings: 1 must give no sparks at all, 2 at least one. The first run
// shows that the setting, not the lack of a hit, decides.
TEST_F(ParticleScenes, ACarDrivenIntoAWallAtMediumThrowsSparks) {
    for (int particles : {1, 2}) {
        SCOPED_TRACE(particles);
        // Each setting gets a fresh world, so the car, the wall and the counter's peak all start
        // anew.
        TestWorld w{1.0f / 60.0f};
        Settings::SetInt("particles", particles);
        SceneObject& ground = w.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({60, 1, 60});
        SceneObject& wall = w.CreateObject("Wall");
        // The wall is 1 deep and centred at z = 12, so its near face is at 11.5. At 14 m/s the car
        // needs at most about 0.8 s to reach it, well within the 1.5 s run below.
        wall.transform().SetPosition({0, 1, 12});
        wall.AddComponent<BoxCollider>().SetSize({20, 2, 1});
        SceneObject* car = w.Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 0.6f, 0), Identity());
        ASSERT_TRUE(car);
        // The counter must exist before the car is pushed, or it would miss the first frames of
        // the hit.
        auto& counter = w.Spawn<SparkCounter>("Counter");
        w.StepFrames(10);
        car->GetComponent<Rigidbody>()->SetVelocity({0, 0, 14});
        w.StepSeconds(1.5);
        if (particles < 2) EXPECT_EQ(counter.most, 0u);
        else EXPECT_GT(counter.most, 0u) << "a spark at the hit";
    }
}

TEST_F(ParticleScenes, TyresSmokeWhileTheCarSlidesAndNotWhileItStands) {
    SceneObject& ground = world.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
    SceneObject* car = world.Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 0.6f, 0), Identity());
    ASSERT_TRUE(car);
    world.StepSeconds(1.5);  // landed and settled
    auto smokes = car->GetComponentsInChildren<DriftSmokeParticlesQuality>(true);
    ASSERT_EQ(smokes.size(), 4u);
    // Adds up the live particles of all four emitters at the moment of the call, so the same
    // lambda serves before and after the slide.
    auto puffs = [&] {
        int n = 0;
        for (auto* s : smokes) n += s->system->particleCount();
        return n;
    };
    world.StepSeconds(1.5);  // the landing's puffs die away
    // The zero is also the baseline for the slide: puffs counted later cannot be left over from
    // the landing.
    EXPECT_EQ(puffs(), 0) << "standing still";
    // Sideways at 10 m/s: every tyre slides.
    car->GetComponent<Rigidbody>()->SetVelocity(car->transform().right() * 10.0f);
    world.StepSeconds(0.3);
    // The total alone could come from one busy wheel, so the loop after it also asks for at least
    // one puff from each tyre.
    EXPECT_GT(puffs(), 4);
    for (auto* s : smokes) EXPECT_GT(s->system->particleCount(), 0);
}

TEST_F(ParticleScenes, ASparkFromTheTemplateFliesAndRemovesItself) {
    SceneObject* spark = world.Instantiate(scenes::kSparksTemplate, Vec3(0, 1, 0), Identity());
    ASSERT_TRUE(spark);
    // The effect destroys itself during the test, which would leave the raw pointer dangling. The
    // Ref turns false instead, so it alone may be read after the long step.
    Ref<SceneObject> alive = spark;
    world.StepFrames(3);
    int particles = 0;
    // The template may spread its particles over several systems, so they are summed, after three
    // frames (0.05 s) while the object still exists.
    for (auto* ps : spark->GetComponentsInChildren<ParticleSystem>()) particles += ps->particleCount();
    EXPECT_GT(particles, 3);
    world.StepSeconds(1.0);
    EXPECT_FALSE(alive);
}

// The templates, the garage hooks and the stored colour must all be in place before the car is
// created, since nothing here applies the colour afterwards.
TEST_F(ParticleScenes, ACarWithRedSmokeStoredShowsRedOnItsFourEmitters) {
    scenes::RegisterPlayerCarTemplates();
    Vrak::InstallGarageHooks();
    Settings::SetInt("0SmokeCol", 7);
    SceneObject* car = world.Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_TRUE(car);
    world.StepSeconds(0.5);
    auto smokes = car->GetComponentsInChildren<DriftSmokeParticlesQuality>(true);
    ASSERT_EQ(smokes.size(), 4u);
    for (auto* s : smokes) EXPECT_EQ(s->system->startColor, kRed);
}

// The online fixture builds on NetTest, where each client has a world of its own. The settings are
// shared by the clients, as they live in one process.
class ParticleScenesOnline : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Resources::Initialise();
        RegisterOnce();
        Vrak::InstallGarageHooks();
    }
    // Clears the multiplayer flag so that later tests in this process start offline.
    void TearDown() override {
        NetTest::TearDown();
        Settings::SetInt("Multiplayer", 0);
    }
};

TEST_F(ParticleScenesOnline, APeersCopyTurnsRedWhenTheOwnersSmokeArrives) {
    Client& a = CreateRoom("a", "Smoke Room");
    Settings::SetInt("0SmokeCol", 7);
    SceneObject* own = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_NE(own, nullptr);
    auto ownSmokes = own->GetComponentsInChildren<DriftSmokeParticlesQuality>(true);
    ASSERT_EQ(ownSmokes.size(), 4u);
    // Waiting here is what makes the next change of the setting possible: the owner must have
    // taken its 7 before the shared key is overwritten.
    ASSERT_TRUE(PumpUntil([&] { return ownSmokes[0]->system->startColor == kRed; })) << "the owner sent its red";
    Settings::SetInt("0SmokeCol", 2);  // the joiner's own stored colour must not show
    Client& b = JoinRoom("b", "Smoke Room");
    std::vector<DriftSmokeParticlesQuality*> smokes;
    // Polled while the network is pumped, so an absent copy or a colour still on its way means
    // "not yet" and not a failure.
    ASSERT_TRUE(PumpUntil([&] {
        auto* quality = b.world->FindObjectOfType<DriftSmokeParticlesQuality>();
        if (!quality) return false;
        // The search may land on any wheel's emitter; climbing the parents leads to the copy's
        // root, from which all its emitters are collected.
        SceneObject* copy = &quality->gameObject();
        while (copy->transform().parent()) copy = &copy->transform().parent()->gameObject();
        smokes = copy->GetComponentsInChildren<DriftSmokeParticlesQuality>(true);
        for (auto* s : smokes)
            if (s->system->startColor != kRed) return false;
        // A copy with fewer than four emitters could pass the colour loop, so the count is part of
        // the condition.
        return smokes.size() == 4;
    })) << "the copy's four emitters take the owner's red";
}

TEST_F(ParticleScenes, TheCityHoldsFlameJetsFireworksHalosAndARunningSign) {
    // Flame jets stay only at the highest quality with Low particles, where halos show too.
    QualitySettings::SetQualityLevel(2);
    Settings::SetInt("particles", 1);
    // Set before the scene loads, so that the city comes up in the same state on every run;
    // TearDown clears it.
    RandomWeather::developerState = 2;
    world.LoadSceneNow(scenes::kFreeRoamScene);
    world.StepFrames(3);
    auto jets = world.FindObjectsOfType<FlameThrowerEffect>();
    ASSERT_EQ(jets.size(), 4u);
    for (auto* jet : jets) {
        EXPECT_TRUE(jet->Source && jet->Source->clip) << "its roar";
        ASSERT_EQ(jet->Particle.size(), 1u);
        ASSERT_EQ(jet->colors.size(), 3u);
        // Which of the three textures a jet picks is not fixed, so the check asks only that it is
        // one of them.
        const auto picked = jet->partMaterial->mainTexture();
        EXPECT_TRUE(picked == jet->colors[0] || picked == jet->colors[1] || picked == jet->colors[2]);
        // A trigger reports contact without blocking, so cars can drive through the flame.
        EXPECT_TRUE(jet->GetComponent<Collider>()->isTrigger());
    }
    auto shows = world.FindObjectsOfType<Fireworks>();
    ASSERT_EQ(shows.size(), 3u);
    for (auto* f : shows) {
        EXPECT_EQ(f->Sounds.size(), 2u);
        EXPECT_GE(f->color.size(), 2u);
        EXPECT_TRUE(f->source->isPlaying());
        EXPECT_TRUE(f->system->material && f->system->material->mainTexture());
    }
    auto* halos = world.FindObjectOfType<HaloBehaviour>();
    ASSERT_TRUE(halos);
    EXPECT_GT(halos->Particles.size(), 30u);
    for (auto& h : halos->Particles) {
        EXPECT_TRUE(h->activeInHierarchy()) << "a night lamp's halo";
        EXPECT_TRUE(h->GetComponent<BilboardRender>());
    }
    auto* flow = world.FindObjectOfType<FlowMaterial>();
    ASSERT_TRUE(flow);
    ASSERT_EQ(flow->material.size(), 1u);
    // Any offset above 0 after three frames shows the sign has moved; the speed is left open.
    EXPECT_GT(flow->material[0]->mainTextureOffset().x, 0) << "scrolling";
}

// Sets no quality of its own. The three fireworks prove that the city did load, so the missing
// jets are not just an empty scene.
TEST_F(ParticleScenes, FlameJetsLeaveTheCityAtTheDefaultQuality) {
    world.LoadSceneNow(scenes::kFreeRoamScene);
    world.StepFrames(2);
    EXPECT_TRUE(world.FindObjectsOfType<FlameThrowerEffect>().empty());
    EXPECT_EQ(world.FindObjectsOfType<Fireworks>().size(), 3u);
}

TEST_F(ParticleScenes, EveryTrackHasFlagsFacingTheRaceCamera) {
    for (const std::string& track : scenes::TrackScenes()) {
        SCOPED_TRACE(track);
        TestWorld w{1.0f / 60.0f};
        w.LoadSceneNow(track);
        w.StepFrames(2);
        // At least four flags are required, but only the first one's camera and texture are looked
        // at.
        auto flags = w.FindObjectsOfType<BilboardRendVCcams>();
        ASSERT_GE(flags.size(), 4u);
        EXPECT_TRUE(flags[0]->cam) << "the race's player camera";
        EXPECT_TRUE(flags[0]->GetComponent<MeshRenderer>()->sharedMaterial()->mainTexture());
    }
}

TEST_F(ParticleScenes, TheTitleScreensDemoRunsUnderItsKeys) {
    world.LoadSceneNow("Title");
    world.StepFrame();
    auto* demo = world.FindObjectOfType<Particles>();
    ASSERT_TRUE(demo);
    EXPECT_TRUE(demo->Party && demo->Trail && demo->Mat);
    const Vec3 before = demo->transform().position();
    // D is held for exactly ten frames and must move the demo 0.2 along x, or 0.02 a frame. The
    // 0.001 tolerance would catch a single frame too many, such as one after the release.
    Input::state().PressKey(KeyCode::D);
    world.StepFrames(10);
    Input::state().ReleaseKey(KeyCode::D);
    world.StepFrame();
    EXPECT_NEAR(demo->transform().position().x - before.x, 0.2f, 1e-3f);
    EXPECT_EQ(demo->Party->startColor, (Color{0, 1, 1, 1}));
    EXPECT_GT(demo->Party->particleCount(), 0);
    // Input state is global, so no key may stay behind for the next test.
    Input::state().Reset();
}

}  // namespace
}  // namespace tolvan::testing
