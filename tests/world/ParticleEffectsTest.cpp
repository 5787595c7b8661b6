// The particle effects and their quality: tyre smoke by the "particles" option and its
// colour, sparks from scrapes, flame jets, fireworks, exhaust, halos, self-removing
// bursts, scrolling materials, billboards and the title screen's demo.
#include <gtest/gtest.h>

#include <cmath>

#include "common/OptionKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleWheel.h"
#include "race/CameraManager.h"
#include "race/RaceManager.h"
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

using namespace tolvan;
using tolvan::testing::TestWorld;
namespace Keys = Vrak::Keys;

namespace {

// Quality level and input state are held statically, outside the world, so they are reset after
// each test to keep one test's settings from reaching the next.
class ParticleEffectsTest : public ::testing::Test {
protected:
    void TearDown() override {
        QualitySettings::Reset();
        Input::state().Reset();
    }
    // Levels run from 0 for off through 1 low and 2 medium to 3 high. Components read the option
    // as they start, so set it before stepping their first frame.
    void SetParticles(int level) { Settings::SetInt("particles", level); }
    TestWorld world;
};

// The system's own values, apart from every authored one, so a test sees which applied.
ParticleSystem& OwnSmoke(SceneObject& o) {
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.emissionRate = 7;
    ps.emissionRateOverDistance = 1;
    ps.maxParticles = 50;
    ps.startLifetime = 0.9f;
    ps.startSize = 0.8f;
    ps.startSpeed = 4;
    return ps;
}

// Both pointers refer to components owned by the world that made them, so they are valid only
// while that world lives.
struct Smoke {
    ParticleSystem* system;
    DriftSmokeParticlesQuality* quality;
};

// Builds a wheel with the smoke emitter as its child, so the quality component can learn from its
// parent whether it is a front wheel. The batch holds back waking until the wheel flag and the
// rate mode are set.
Smoke SmokeUnder(World& world, bool frontWheel, bool byDistance = true) {
    World::AwakeBatch batch(world);
    SceneObject& wheel = world.CreateObject("Wheel");
    wheel.AddComponent<VehicleWheel>().frontWheel = frontWheel;
    SceneObject& emitter = wheel.CreateChild("Smoke");
    auto& ps = OwnSmoke(emitter);
    auto& q = emitter.AddComponent<DriftSmokeParticlesQuality>();
    q.UseRateOverDistance = byDistance;
    return {&ps, &q};
}

TEST_F(ParticleEffectsTest, SmokeAtItsFirstFrameFollowsTheParticlesOption) {
    struct Case {
        // perUnit is the emission rate over distance and rate the one over time. The mode picks
        // which of the two is raised; the other keeps the system's own 7 or 1.
        int particles;
        bool byDistance;
        float rate, perUnit, life, size, speed;
        int max;
    };
    // Against Medium, High doubles the particle cap from 200 to 400, lengthens life from 1.3 to
    // 3.25, enlarges size from 1.4 to 1.68 and halves speed from 4 to 2. By time its rate is 200
    // against 100, by distance 3 against 2.
    const Case cases[] = {
        {3, true, 7, 3, 3.25f, 1.68f, 2, 400},   // High: the authored values, denser and longer
        {3, false, 200, 1, 3.25f, 1.68f, 2, 400},
        {2, true, 7, 2, 1.3f, 1.4f, 4, 200},     // Medium: the authored values
        {2, false, 100, 1, 1.3f, 1.4f, 4, 200},
        {1, true, 7, 1, 0.9f, 0.8f, 4, 50},      // Low and Off: the system's own
        {0, false, 7, 1, 0.9f, 0.8f, 4, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "particles " << c.particles << (c.byDistance ? " by distance" : " by time"));
        SetParticles(c.particles);
        // Earlier smokes stay in the shared world, but only the new one is checked, and it is made
        // after the option is set.
        Smoke s = SmokeUnder(world, false, c.byDistance);
        world.StepFrame();
        EXPECT_FLOAT_EQ(s.system->emissionRate, c.rate);
        EXPECT_FLOAT_EQ(s.system->emissionRateOverDistance, c.perUnit);
        EXPECT_EQ(s.system->maxParticles, c.max);
        EXPECT_FLOAT_EQ(s.system->startLifetime, c.life);
        EXPECT_FLOAT_EQ(s.system->startSize, c.size);
        EXPECT_FLOAT_EQ(s.system->startSpeed, c.speed);
    }
}

TEST_F(ParticleEffectsTest, AFrontWheelsSmokeIsSmallerWhateverTheOption) {
    // The division comes on top of whatever size the option gave: 0.8 / 1.5 is about 0.53 when
    // off, and 1.68 / 1.5 = 1.12 at High.
    for (int particles : {0, 2, 3}) {
        SCOPED_TRACE(particles);
        SetParticles(particles);
        Smoke front = SmokeUnder(world, true), rear = SmokeUnder(world, false);
        world.StepFrame();
        EXPECT_FLOAT_EQ(front.system->startSize, rear.system->startSize / 1.5f);
    }
    SetParticles(2);
    Smoke front = SmokeUnder(world, true);
    world.StepFrame();
    // An absolute figure, about 0.93, because the loop above compares the two wheels only with
    // each other and would miss an error common to both.
    EXPECT_FLOAT_EQ(front.system->startSize, 1.4f / 1.5f);
}

TEST_F(ParticleEffectsTest, SetColorTakesThePaletteAndTheWeathersTintOnce) {
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    const Color night{0.2f, 0.4f, 1, 1};
    struct Case {
        bool tuned, weather;
        int index;
        Color expected;
    };
    // The tint multiplies channel by channel: red (1, 0, 0, 0.5) times night (0.2, 0.4, 1, 1)
    // gives (0.2, 0, 0, 0.5), and untuned grey gives (0.1, 0.2, 0.5, 1). A tuned car with an index
    // outside the palette gets neither colour nor tint, even with weather present.
    const Case cases[] = {
        {true, false, 7, {1, 0, 0, 0.5f}},                 // red, as bought
        {true, true, 7, {0.2f, 0, 0, 0.5f}},               // darker at night
        {false, false, 7, grey},                           // not tuned, no weather: untouched
        {false, true, 7, {0.1f, 0.2f, 0.5f, 1}},           // not tuned: the tint alone
        {true, true, 1, Color{0.11f, 0.62f, 0.98f, 0.5f} * night},
        {true, false, 9, grey},                            // outside the palette: ignored
        {true, true, -1, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tuned " << c.tuned << " weather " << c.weather << " index " << c.index);
        TestWorld w;
        if (c.weather) {
            auto& weather = w.Spawn<RandomWeather>("Weather");
            weather.State = 2;
            // State 2 picks the third colour. The others are white, so reading the wrong entry
            // would show up as a missing tint.
            weather.EnvironmentColors = {Color::white(), Color::white(), night, Color::white()};
        }
        Smoke s = SmokeUnder(w, false);
        // The starting colour and the tuned flag are in place before the first frame, as an
        // authored prefab would have them.
        s.system->startColor = grey;
        s.quality->IsTuned = c.tuned;
        w.StepFrame();
        s.quality->SetColor(c.index);
        EXPECT_EQ(s.system->startColor, c.expected);
        // Again, as the owner's message repeats the colour the car was spawned with: no darker.
        s.quality->SetColor(c.index);
        // If the tint compounded, the untuned red channel would fall from 0.1 to 0.02 on this
        // second call.
        EXPECT_EQ(s.system->startColor, c.expected);
    }
}

TEST_F(ParticleEffectsTest, UntunedSmokeInAWhiteDayKeepsItsColour) {
    auto& weather = world.Spawn<RandomWeather>("Weather");
    weather.State = 0;
    // White multiplies every channel by one, so the colour comes through whole, its alpha of 0.7
    // included.
    weather.EnvironmentColors = {Color::white(), Color::white(), Color::white(), Color::white()};
    Smoke s = SmokeUnder(world, false);
    s.system->startColor = {0.3f, 0.6f, 0.9f, 0.7f};
    world.StepFrame();
    s.quality->SetColor(4);
    EXPECT_EQ(s.system->startColor, (Color{0.3f, 0.6f, 0.9f, 0.7f}));
}

// Carries no behaviour; it only makes spawned sparks countable. Nothing on it removes the object,
// so sparks add up over a test.
struct SparkMark : Component {};

// Replaces the spark effect with a marker object, so tests count and inspect sparks without
// running particles. Collisions are made up by hand and passed straight to the handlers.
class SparksTest : public ParticleEffectsTest {
protected:
    void SetUp() override {
        World::RegisterTemplate("Test/Spark", [](SceneObject& root) { root.AddComponent<SparkMark>(); });
    }
    // Gravity is off so the body keeps the velocity it was given, which the sparks' direction is
    // measured against. The template name is set inside the batch, before the effect wakes.
    DamageSparksEffect& Car(Vec3 velocity) {
        World::AwakeBatch batch(world);
        SceneObject& car = world.CreateObject("Car");
        car.AddComponent<BoxCollider>();
        auto& body = car.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity(velocity);
        auto& sparks = car.AddComponent<DamageSparksEffect>();
        sparks.Sparks = "Test/Spark";
        return sparks;
    }
    // The relative velocity lies along x alone, so its length equals the speed passed in. Contacts
    // are spaced one unit apart at height 0.5, and a count of zero leaves the list empty.
    static Collision Scrape(float speed, int contacts) {
        Collision c;
        c.relativeVelocity = {speed, 0, 0};
        for (int i = 0; i < contacts; ++i) c.contacts.push_back({{static_cast<float>(i), 0.5f, 2}});
        return c;
    }
    size_t Sparks() { return world.FindObjectsOfType<SparkMark>().size(); }
};

TEST_F(SparksTest, OnlyFromMediumOnAndOnePerContactOnlyAtHigh) {
    struct Case {
        int particles;
        bool kept;
        size_t perStep;
    };
    // The same three contacts are given at both kept levels: Medium answers with one spark for the
    // whole collision, High with one for each contact.
    for (const Case c : {Case{0, false, 0}, Case{1, false, 0}, Case{2, true, 1}, Case{3, true, 3}}) {
        SCOPED_TRACE(c.particles);
        // A fresh world per case starts the spark count at zero.
        TestWorld w;
        Settings::SetInt("particles", c.particles);
        World::RegisterTemplate("Test/Spark", [](SceneObject& root) { root.AddComponent<SparkMark>(); });
        SceneObject& car = w.CreateObject("Car");
        car.AddComponent<Rigidbody>().SetUseGravity(false);
        auto& sparks = car.AddComponent<DamageSparksEffect>();
        sparks.Sparks = "Test/Spark";
        // The effect removes itself at the two lower levels, which would leave the plain reference
        // dangling. The Ref turns empty instead, so it is the one used after the frame.
        Ref<DamageSparksEffect> kept = sparks;
        w.StepFrame();
        EXPECT_EQ(static_cast<bool>(kept), c.kept);
        if (!kept) continue;
        EXPECT_EQ(kept->ExpensiveEffect, c.particles == 3);
        kept->OnCollisionStay(Scrape(5, 3));
        EXPECT_EQ(w.FindObjectsOfType<SparkMark>().size(), c.perStep);
    }
}

TEST_F(SparksTest, NoneAtARelativeSpeedOfExactlyTwo) {
    SetParticles(3);
    auto& sparks = Car({0, 0, 10});
    world.StepFrame();
    // The limit is strict: 2 makes nothing and 2.01 sparks. All three calls fall in the same
    // frame, so the two that make nothing must not hold back the third.
    sparks.OnCollisionStay(Scrape(2, 2));
    sparks.OnCollisionStay(Scrape(5, 0));  // touching with no contact point
    EXPECT_EQ(Sparks(), 0u);
    sparks.OnCollisionStay(Scrape(2.01f, 1));
    EXPECT_EQ(Sparks(), 1u);
}

TEST_F(SparksTest, EachSparkTurnsFromBackwardOntoTheBodysVelocity) {
    SetParticles(3);
    // A 3-4-5 triangle: the length is 5, so the expected direction is (0.6, 0, -0.8). The
    // collision's own velocity points along x, so using it by mistake would fail.
    const Vec3 velocity{3, 0, -4};
    auto& sparks = Car(velocity);
    world.StepFrame();
    sparks.OnCollisionEnter(Scrape(6, 2));
    auto marks = world.FindObjectsOfType<SparkMark>();
    ASSERT_EQ(marks.size(), 2u);
    for (SparkMark* m : marks) {
        const Vec3 back = m->transform().rotation() * Vector3::back;
        EXPECT_NEAR(back.x, 0.6f, 1e-4f);
        EXPECT_NEAR(back.z, -0.8f, 1e-4f);
        // The contacts sit at height 0.5 while the car is not placed there, so this shows the
        // spark is put at the contact point.
        EXPECT_NEAR(m->transform().position().y, 0.5f, 1e-4f);
    }
}

TEST_F(SparksTest, ALongScrapeSendsBurstsAtABoundedPace) {
    // Medium gives one spark per burst despite the four contacts, so the number of sparks equals
    // the number of bursts.
    SetParticles(2);
    auto& sparks = Car({0, 0, 10});
    world.StepFrame();
    // A second's scrape stepped at the physics rate: one burst per interval, not per step.
    for (int step = 0; step < 50; ++step) {
        world.StepFrame();
        sparks.OnCollisionStay(Scrape(5, 4));
    }
    const float seconds = 50 * world.frameSeconds();
    // The quotient is cut down to whole intervals and the extra one covers the burst fired at the
    // very first step. The lower limit below catches pacing that is too strict.
    EXPECT_LE(Sparks(), static_cast<size_t>(seconds / DamageSparksEffect::kSparkInterval) + 1);
    EXPECT_GE(Sparks(), 20u);
}

TEST_F(ParticleEffectsTest, FlameJetsOnlyAtHighQualityWithLowParticles) {
    struct Case {
        int quality, particles;
        bool kept;
    };
    // Only quality 2 with particles 1 keeps the jet. The other rows change one of the two settings
    // at a time, so neither is enough alone.
    for (const Case c : {Case{2, 1, true}, Case{2, 2, false}, Case{2, 3, false}, Case{2, 0, false}, Case{1, 1, false},
                         Case{0, 1, false}}) {
        SCOPED_TRACE(::testing::Message() << "quality " << c.quality << " particles " << c.particles);
        TestWorld w;
        QualitySettings::SetQualityLevel(c.quality);
        Settings::SetInt("particles", c.particles);
        // Watches the object rather than the component, because the whole jet has to go.
        Ref<SceneObject> jet = &w.Spawn<FlameThrowerEffect>("Jet").gameObject();
        w.StepFrames(2);
        EXPECT_EQ(static_cast<bool>(jet), c.kept);
    }
}

TEST_F(ParticleEffectsTest, AFlameJetTakesAColourAndFiresOnEntryOnlyWhileSilent) {
    // The one combination under which a jet stays in the scene; with others it would be gone
    // before the trigger calls.
    QualitySettings::SetQualityLevel(2);
    SetParticles(1);
    auto orange = std::make_shared<Texture2D>(1, 1), blue = std::make_shared<Texture2D>(1, 1);
    auto material = std::make_shared<Material>("Tolvan/ParticleAdditive");
    SceneObject& jet = world.CreateObject("Jet");
    auto& trigger = jet.AddComponent<BoxCollider>();
    trigger.SetIsTrigger(true);
    auto& flames = jet.CreateChild("Flames").AddComponent<ParticleSystem>();
    // Neither the flames nor the sound may start unaided, or the checks after the entry would
    // prove nothing.
    flames.playOnAwake = false;
    flames.loop = false;
    auto& source = jet.AddComponent<AudioSource>();
    // 22050 samples at 22050 a second make a one-second roar. No frame passes between the entries
    // below, so it is still sounding at the second one.
    source.clip = std::make_shared<AudioClip>("Roar", 1, 22050, std::vector<float>(22050, 0.1f));
    source.playOnAwake = false;
    auto& effect = jet.AddComponent<FlameThrowerEffect>();
    // The references and textures are filled in before the first frame, when the effect picks its
    // texture.
    effect.Particle.emplace_back(&flames);
    effect.Source = &source;
    effect.partMaterial = material;
    effect.colors = {orange, blue};
    world.StepFrame();
    const auto picked = material->mainTexture();
    // The pick is random, so either texture is accepted.
    EXPECT_TRUE(picked == orange || picked == blue);

    effect.OnTriggerEnter(trigger);
    EXPECT_TRUE(flames.isPlaying());
    EXPECT_TRUE(source.isPlaying());
    // Clears the flames but leaves the sound on, which separates the two: what blocks a new burst
    // is the roar, not flames still burning.
    flames.Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    effect.OnTriggerEnter(trigger);  // the roar still sounds: nothing starts again
    EXPECT_FALSE(flames.isPlaying());
    source.Stop();
    effect.OnTriggerEnter(trigger);
    EXPECT_TRUE(flames.isPlaying());

    // With its colour switch off it keeps the material's picture.
    auto own = std::make_shared<Texture2D>(1, 1);
    auto kept = std::make_shared<Material>();
    kept->SetMainTexture(own);
    auto& plain = world.Spawn<FlameThrowerEffect>("Plain");
    // With the switch on, the list's single texture would certainly replace the material's own, so
    // a kept picture can only be due to the switch.
    plain.RandomColor = false;
    plain.partMaterial = kept;
    plain.colors = {orange};
    world.StepFrame();
    EXPECT_EQ(kept->mainTexture(), own);
}

TEST_F(ParticleEffectsTest, FireworksBurstEveryOneAndAHalfToTwoAndAHalfSeconds) {
    auto& show = world.Spawn<ParticleSystem>("Show");
    show.playOnAwake = false;
    show.loop = false;
    // Duration and lifetime add up to 0.55 seconds, well below the shortest wait. The system
    // therefore stops between bursts, and each start can be seen as a change from stopped to
    // playing.
    show.duration = 0.05f;
    show.emissionRate = 0;
    show.startLifetime = 0.5f;
    auto& source = show.gameObject().AddComponent<AudioSource>();
    auto crackle = std::make_shared<AudioClip>("Crackle", 1, 22050, std::vector<float>(2205, 0.1f));
    auto& fireworks = show.gameObject().AddComponent<Fireworks>();
    fireworks.source = &source;
    fireworks.Sounds = {crackle};
    fireworks.color = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    fireworks.system = &show;
    world.StepFrame();
    EXPECT_TRUE(source.loop);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip, crackle);
    // Each burst starts a cycle: note when the system goes from stopped to playing.
    std::vector<float> starts;
    bool was = false;
    // Runs long enough to gather at least ten starts, so the random waits are sampled several
    // times over.
    for (int frame = 0; frame < 30 * 30; ++frame) {
        world.StepFrame();
        if (show.isPlaying() && !was) starts.push_back(Time::time());
        was = show.isPlaying();
        // The colour is checked only while playing, since it is chosen for a burst and means
        // nothing between bursts.
        if (show.isPlaying()) { EXPECT_TRUE(show.startColor == (Color{1, 0, 0, 1}) || show.startColor == (Color{0, 1, 0, 1})); }
    }
    ASSERT_GE(starts.size(), 10u);
    for (size_t i = 1; i < starts.size(); ++i) {
        // Starts are noticed only at frame ends, so a measured gap can differ from the real wait.
        // One frame of slack is allowed below and two above.
        EXPECT_GE(starts[i] - starts[i - 1], Fireworks::kMinWait - world.frameSeconds());
        EXPECT_LE(starts[i] - starts[i - 1], Fireworks::kMaxWait + 2 * world.frameSeconds());
    }
}

TEST_F(ParticleEffectsTest, ExhaustIsDenserAboveTheLowestQuality) {
    for (int quality : {0, 1, 2}) {
        SCOPED_TRACE(quality);
        TestWorld w;
        QualitySettings::SetQualityLevel(quality);
        auto& ps = w.Spawn<ParticleSystem>("Exhaust");
        ps.maxParticles = 30;
        ps.emissionRate = 10;
        // Held by Ref because the component removes itself at quality 0, while the particle system
        // stays and is still read below.
        Ref<ImproveExhaustParticles> improve = ps.gameObject().AddComponent<ImproveExhaustParticles>();
        w.StepFrames(2);
        EXPECT_EQ(static_cast<bool>(improve), quality > 0);
        // Above the lowest quality the cap doubles from 30 to 60 and the rate grows by 1.6, from
        // 10 to 16. Levels 1 and 2 give the same result.
        EXPECT_EQ(ps.maxParticles, quality > 0 ? 60 : 30);
        EXPECT_FLOAT_EQ(ps.emissionRate, quality > 0 ? 16.0f : 10.0f);
    }
}

TEST_F(ParticleEffectsTest, HalosShowOnlyAtLowParticles) {
    for (int particles : {0, 1, 2, 3}) {
        SCOPED_TRACE(particles);
        TestWorld w;
        Settings::SetInt("particles", particles);
        SceneObject& a = w.CreateObject("Halo A");
        SceneObject& b = w.CreateObject("Halo B");
        // One halo starts shown and the other hidden, so both switching on and switching off are
        // exercised; leaving them alone would fail at some level.
        b.SetActive(false);
        auto& halos = w.Spawn<HaloBehaviour>("Halos");
        halos.Particles = {&a, &b};
        w.StepFrame();
        EXPECT_EQ(a.activeSelf(), particles == 1);
        EXPECT_EQ(b.activeSelf(), particles == 1);
    }
}

TEST_F(ParticleEffectsTest, ABurstRemovesItselfAfterItsLifetimeAndDuration) {
    auto& ps = world.Spawn<ParticleSystem>("Burst");
    ps.startLifetime = 0.4f;
    ps.duration = 0.3f;
    ps.gameObject().AddComponent<DestroyParticleSystem>();
    Ref<SceneObject> burst = &ps.gameObject();
    // Lifetime and duration add up to 0.7 seconds. The burst must still exist at 0.6 and be gone
    // at 0.8, so counting only one of the two would remove it too early.
    world.StepSeconds(0.6);
    EXPECT_TRUE(burst);
    world.StepSeconds(0.2);
    EXPECT_FALSE(burst);
}

TEST_F(ParticleEffectsTest, FlowMaterialStepsEachMaterialAndRestartsAtTen) {
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>(), c = std::make_shared<Material>();
    auto& flow = world.Spawn<FlowMaterial>("Sign");
    // One running offset serves the whole list and advances before each material, so three
    // materials move it by 1.5 a frame. The first frame gives 0.5, 1.0 and 1.5, and the second
    // goes on with 2.0.
    flow.material = {a, b, c};
    flow.XSpeed = 0.5f;
    flow.YSpeed = 0.25f;
    world.StepFrame();
    EXPECT_FLOAT_EQ(a->mainTextureOffset().x, 0.5f);
    EXPECT_FLOAT_EQ(b->mainTextureOffset().x, 1.0f);
    EXPECT_FLOAT_EQ(c->mainTextureOffset().x, 1.5f);
    EXPECT_FLOAT_EQ(c->mainTextureOffset().y, 0.75f);
    world.StepFrame();
    EXPECT_FLOAT_EQ(a->mainTextureOffset().x, 2.0f);
    EXPECT_FLOAT_EQ(c->mainTextureOffset().x, 3.0f);
    // Frame 7 ends at 10.5: the offsets restart at one step.
    world.StepFrames(5);
    EXPECT_FLOAT_EQ(c->mainTextureOffset().x, 10.5f);
    // The last material keeps 10.5 because the restart comes after it was set. The y offset had
    // only reached 21 * 0.25 = 5.25, yet it restarts as well, so x decides for both.
    EXPECT_FLOAT_EQ(flow.SpeedX, 0.5f);
    EXPECT_FLOAT_EQ(flow.SpeedY, 0.25f);
    world.StepFrame();
    // The restart leaves the offset at one step, not zero, so the first material gets 0.5 + 0.5 =
    // 1.0.
    EXPECT_FLOAT_EQ(a->mainTextureOffset().x, 1.0f);
}

TEST_F(ParticleEffectsTest, BillboardsFaceTheirCameras) {
    SceneObject& main = world.CreateObject("Main Camera");
    // The plain billboard is expected to match the camera carrying this tag.
    main.SetTag("MainCamera");
    main.AddComponent<Camera>();
    main.transform().SetRotation(Euler(10, 40, 0));
    auto& board = world.Spawn<BilboardRender>("Board");
    // Outside a race: the scene's first vehicle camera.
    SceneObject& chase = world.CreateObject("Chase");
    chase.AddComponent<VehicleCamera>();
    // Turned well away from the main camera, so a flag facing the wrong one would miss by far more
    // than the 0.01 allowed.
    chase.transform().SetRotation(Euler(0, -70, 0));
    auto& flag = world.Spawn<BilboardRendVCcams>("Flag");
    world.StepFrame();
    EXPECT_LT(Angle(board.transform().rotation(), main.transform().rotation()), 0.01f);
    EXPECT_EQ(flag.cam.get(), &chase);
    EXPECT_LT(Angle(flag.transform().rotation(), chase.transform().rotation()), 0.01f);
    // Turned after the flag has found its camera, to show that the rotation is copied anew rather
    // than once at the start.
    chase.transform().SetRotation(Euler(0, 15, 0));
    world.StepFrame();
    EXPECT_LT(Angle(flag.transform().rotation(), chase.transform().rotation()), 0.01f);

    // In a race: the race camera manager's player camera.
    SceneObject& player = world.CreateObject("Player Camera");
    auto& cameras = world.Spawn<Vrak::CameraManager>("Cameras");
    cameras.playerCamera = &player;
    auto& race = world.Spawn<Vrak::RaceManager>("Race");
    // The race manager sets its instance as it starts, so this frame must pass before the race
    // flag is made and chooses its camera.
    world.StepFrame();
    ASSERT_EQ(Vrak::RaceManager::instance.get(), &race);
    // A new flag is needed because the first one already holds the chase camera.
    auto& raceFlag = world.Spawn<BilboardRendVCcams>("Race Flag");
    world.StepFrame();
    EXPECT_EQ(raceFlag.cam.get(), &player);
}

TEST_F(ParticleEffectsTest, TheDemoMovesByItsKeysAndBlinks) {
    auto& ps = world.Spawn<ParticleSystem>("Demo");
    auto& trail = ps.gameObject().AddComponent<TrailRenderer>();
    auto mat = std::make_shared<Material>();
    auto& demo = ps.gameObject().AddComponent<Particles>();
    demo.Mat = mat;
    world.StepFrame();
    EXPECT_EQ(mat->GetColor("_EmissionColor"), Color::white());
    struct Case {
        KeyCode key;
        Vec3 step;
        bool lit;
        Color colour;
    };
    // A and D end lit with a new colour, while W and S end dark and keep the colour of the row
    // before. The rows therefore depend on their order.
    const Case cases[] = {
        {KeyCode::A, {-0.02f, 0, 0}, true, {1, 0.5f, 0, 1}},
        {KeyCode::W, {0, 0, 0.02f}, false, {1, 0.5f, 0, 1}},  // dark: the colour stays
        {KeyCode::D, {0.02f, 0, 0}, true, {0, 1, 1, 1}},
        {KeyCode::S, {0, 0, -0.02f}, false, {0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Moves add up over the rows, so each one is measured from where the last left off.
        const Vec3 before = ps.transform().position();
        // The key is down for exactly one frame, so the move is a single step of 0.02.
        Input::state().PressKey(c.key);
        world.StepFrame();
        Input::state().ReleaseKey(c.key);
        const Vec3 moved = ps.transform().position() - before;
        EXPECT_NEAR(moved.x, c.step.x, 1e-5f);
        EXPECT_NEAR(moved.z, c.step.z, 1e-5f);
        EXPECT_EQ(trail.emitting, c.lit);
        EXPECT_EQ(ps.emissionEnabled, c.lit);
        EXPECT_EQ(ps.startColor, c.colour);
        world.StepFrame();  // the key up
    }
    // No key is pressed from here on, so the change to dim and back to white comes from time
    // alone, about a second for each phase.
    world.StepSeconds(1.0);
    EXPECT_EQ(mat->GetColor("_EmissionColor"), (Color{0.2f, 0.2f, 0.2f, 1}));
    world.StepSeconds(1.0);
    EXPECT_EQ(mat->GetColor("_EmissionColor"), Color::white());
}

}  // namespace
