// The weather's choice, the scene set-up it applies, its companions, rain under roofs and
// the road materials, on small scenes stepped headless.
#include <gtest/gtest.h>

#include <set>

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"
#include "world/BuildLightNight.h"
#include "world/ColorByWheather.h"
#include "world/EnebleAtNight.h"
#include "world/ImproveShader.h"
#include "world/RainBlockCollision.h"
#include "world/RandomWeather.h"
#include "world/Weather.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
namespace Keys = Vrak::Keys;

namespace {

// Quality level, clock override and render settings are static and outlive the world member, so
// they are reset after each test. Keys are not reset here: a test that needs a key writes it
// first, and the one that turns multiplayer on turns it off again itself.
class WeatherTest : public ::testing::Test {
protected:
    void TearDown() override {
        QualitySettings::Reset();
        Calendar::SetNowOverride(std::nullopt);
        RenderSettings::Reset();
    }
    TestWorld world;
};

// A weather with four of everything, set up inside an awake batch as a scene builder would.
struct Scene4 {
    // The pointers let a test reach the objects directly. The world owns them, so they outlast
    // this struct and stay in the world until a test destroys them. The last four stay null when
    // optional is false.
    RandomWeather* weather = nullptr;
    SceneObject* water = nullptr;
    SceneObject* filter = nullptr;
    SceneObject* night = nullptr;
    SceneObject* beams = nullptr;
    SceneObject* extra = nullptr;
    std::shared_ptr<Material> waterMat = std::make_shared<Material>();
    std::shared_ptr<Material> reflective = std::make_shared<Material>();

    explicit Scene4(World& world, bool test = false, int state = 0, bool optional = true) {
        // Held until the constructor returns, so the weather wakes with its lists and links
        // already filled. Tests therefore read State right after construction, without stepping a
        // frame.
        World::AwakeBatch batch(world);
        SceneObject& o = world.CreateObject("Weather");
        weather = &o.AddComponent<RandomWeather>();
        weather->TestMode = test;
        weather->State = state;
        SceneObject& sun = world.CreateObject("Sun");
        weather->sun = sun;
        weather->sunLight = sun.AddComponent<Light>();
        for (int i = 0; i < 4; ++i) {
            // Gives 0, 0.25, 0.5 and 0.75, so each state has its own colours and an entry taken
            // from the wrong index shows. State 1, for example, has the sun colour (1, 0.25, 0.25,
            // 1).
            const float f = static_cast<float>(i) / 4;
            weather->colors.push_back({1, f, f, 1});
            // Ten degrees of pitch per state: state 1 turns the sun by 10 degrees, which the sun's
            // test checks by its sine.
            weather->rotation.push_back({10.0f * i, 0, 0});
            weather->skyboxMat.push_back(std::make_shared<Material>("Sky" + std::to_string(i)));
            weather->cubeMap.push_back(std::make_shared<Cubemap>(8, "Cube" + std::to_string(i)));
            weather->SkyCubemap.push_back(std::make_shared<Cubemap>(8, "Sky" + std::to_string(i)));
            weather->EnvironmentColors.push_back({f, f, 1, 1});
            weather->FilterSprites.push_back(Sprite{"Filter" + std::to_string(i)});
        }
        weather->RefMat.push_back(reflective);
        weather->WaterMaterial = waterMat;
        weather->WaterShaders = {"WaterLow", "WaterHigh"};
        weather->WaterTextures = {std::make_shared<Cubemap>(1, "main"), std::make_shared<Cubemap>(1, "second"),
                                  std::make_shared<Cubemap>(1, "normal")};
        water = &world.CreateObject("Water");
        weather->WaterObj = *water;
        // Without the optional part the filter, night, beam and extra links stay empty, which the
        // weather has to accept.
        if (!optional) return;
        filter = &world.CreateObject("Filter");
        weather->FilterImage = filter->AddComponent<Image>();
        filter->SetActive(false);
        night = &world.CreateObject("Night");
        beams = &world.CreateObject("Beams");
        extra = &world.CreateObject("Extra");
        for (SceneObject* n : {night, beams, extra}) n->SetActive(false);
        weather->NightObjects = *night;
        weather->LightBeams = *beams;
        weather->ExtraNightObjects.emplace_back(extra);
    }
};

// The rows sit on both sides of each change of hour: 6 and 7, 17 and 18, 20 and 21, 3 and 4. From
// 7 to 17 a draw of 0 gives state 3 and a draw of 1 or 2 gives state 0; the other hours give 1 or
// 2 by the clock.
TEST_F(WeatherTest, OnlineTheClockHourPicksTheState) {
    struct Case { int hour, minute, draw, state; };
    const Case cases[] = {
        {6, 59, 0, 1}, {7, 0, 0, 3}, {7, 0, 1, 0}, {17, 59, 0, 3}, {17, 59, 2, 0}, {18, 0, 0, 1},
        {20, 59, 0, 1}, {21, 0, 0, 2}, {3, 59, 0, 2}, {4, 0, 0, 1}, {0, 0, 1, 2}, {23, 59, 2, 2},
    };
    // Only the hour and the draw are passed in; the minute serves the failure message.
    for (const Case& c : cases) EXPECT_EQ(RandomWeather::StateForHour(c.hour, c.draw), c.state) << c.hour << ":" << c.minute;

    // The component reads the clock's hour online, whatever TestMode says.
    Keys::Set(Keys::kMultiplayer, 1);
    // Hour 22 lies in the band from 21 to 3, so state 2 must replace the stored 0.
    Calendar::SetNowOverride(Calendar::TimeOfDay{22, 30});
    Scene4 s(world, true, 0);
    EXPECT_EQ(s.weather->State, 2);
    // Put back by hand because TearDown leaves the keys alone; the offline tests need this at 0.
    Keys::Set(Keys::kMultiplayer, 0);
}

TEST_F(WeatherTest, OfflineTestModeKeepsTheStoredStateAndOtherwiseDrawsOverTheColours) {
    for (int stored : {2, 7, -1}) {
        // Of the stored values 2 stays, 7 becomes 3 and -1 becomes 0, the ends of a four-entry
        // list.
        Scene4 s(world, true, stored);
        EXPECT_EQ(s.weather->State, std::clamp(stored, 0, 3)) << "a stored state out of range is clamped";
    }
    std::set<int> seen;
    // Each pass builds a new weather without test mode, so its state is drawn. If the draw is
    // even, 60 passes miss one of the four states about once in eight million runs.
    for (int i = 0; i < 60; ++i) seen.insert(Scene4(world).weather->State);
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    // Fewer colours narrow the draw.
    std::set<int> two;
    for (int i = 0; i < 30; ++i) {
        RandomWeather* w;
        {
            // The inner block ends the batch before State is read below, because the choice is
            // made as the weather wakes. The two lists must be filled by then, as their length
            // bounds the draw.
            World::AwakeBatch batch(world);
            w = &world.Spawn<RandomWeather>("W");
            w->colors = {Color::white(), Color::black()};
            w->rotation = {{0, 0, 0}, {0, 0, 0}};
        }
        two.insert(w->State);
    }
    // With two colours, a 2 or 3 here would mean that the draw ignores the length of the list.
    EXPECT_EQ(two, (std::set<int>{0, 1}));
}

TEST_F(WeatherTest, TheStateIsAppliedToSunSkyAmbientAndReflections) {
    // No frame is stepped in this test, so sun, sky, ambient light and reflections must be set as
    // the weather wakes, ahead of any Start.
    Scene4 s(world, true, 1);
    const RandomWeather& w = *s.weather;
    EXPECT_EQ(w.sunLight->color, w.colors[1]);
    EXPECT_FLOAT_EQ(w.sunLight->intensity, 1.4f);
    EXPECT_EQ(RenderSettings::skybox, w.skyboxMat[1]);
    EXPECT_EQ(RenderSettings::customReflection, w.cubeMap[1]);
    EXPECT_EQ(RenderSettings::ambientLight, w.EnvironmentColors[1]);
    EXPECT_EQ(s.reflective->GetTexture("_Cube"), w.cubeMap[1]);
    // A pitch of 10 degrees tips the forward axis down: its y becomes -sin(10°), about -0.1736.
    const Vec3 f = w.sun->transform().localRotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(f.y, -std::sin(glm::radians(10.0f)), 1e-4f);
}

// Each row builds a whole scene, steps one frame and checks what that first frame did to water,
// filter and night objects. State, quality and the two options vary together, so that each
// condition is seen both met and unmet.
TEST_F(WeatherTest, StartWetaherByStateAndQuality) {
    struct Case { int state, quality, filters, bloom; };
    const Case cases[] = {
        {0, 0, 0, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {2, 1, 0, 1}, {2, 2, 1, 1}, {2, 2, 1, 0}, {3, 2, 0, 1}, {1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " quality " << c.quality << " filters " << c.filters
                                          << " bloom " << c.bloom);
        QualitySettings::SetQualityLevel(c.quality);
        Keys::Set(Keys::kFilters, c.filters);
        Keys::Set(Keys::kBloom, c.bloom);
        Scene4 s(world, true, c.state);
        world.StepFrame();
        // The lowest level does without water: the object is destroyed, not merely hidden.
        EXPECT_EQ(world.Find("Water") != nullptr, c.quality > 0);
        // Level 1 takes the first water shader and the second texture but no normal map; from
        // level 2 on the second shader and the normal map are used.
        if (c.quality == 1) {
            EXPECT_EQ(s.waterMat->shader, "WaterLow");
            EXPECT_EQ(s.waterMat->GetTexture("_SecondTex")->name, "second");
            EXPECT_FALSE(s.waterMat->GetTexture("_BumpMap"));
        } else if (c.quality >= 2) {
            EXPECT_EQ(s.waterMat->shader, "WaterHigh");
            EXPECT_EQ(s.waterMat->GetTexture("_BumpMap")->name, "normal");
        }
        if (c.quality >= 1) {
            EXPECT_EQ(s.waterMat->GetTexture("_Cube"), s.weather->SkyCubemap[static_cast<size_t>(c.state)]);
            // Queue and sky cube are written only when the water stays. At level 0 the queue is
            // expected to be still -1.
            EXPECT_EQ(s.waterMat->renderQueue, 2998);
        } else {
            EXPECT_EQ(s.waterMat->renderQueue, -1);
        }
        // The filter is destroyed, not hidden, when the option is off.
        SceneObject* filter = world.Find("Filter");
        EXPECT_EQ(filter != nullptr, c.filters == 1);
        if (filter) { EXPECT_EQ(filter->GetComponent<Image>()->sprite.name, "Filter" + std::to_string(c.state)); }
        // States 2 and 3 keep the night objects. The beams also need quality 2 and bloom: state 2
        // keeps them at quality 2 with bloom on, and loses them at quality 1 or with bloom off.
        const bool dark = c.state >= 2;
        EXPECT_EQ(world.Find("Night") != nullptr, dark);
        EXPECT_EQ(world.Find("Extra") != nullptr, dark);
        EXPECT_EQ(world.Find("Beams") != nullptr, dark && c.quality >= 2 && c.bloom == 1);
        // The next row looks objects up by the same names, so none may be left over. The loop
        // relies on immediate destruction: Find has to stop returning an object as soon as it is
        // removed.
        for (const char* n : {"Weather", "Sun", "Water", "Filter", "Night", "Beams", "Extra"})
            while (SceneObject* o = world.Find(n)) world.DestroyImmediate(*o);
        world.StepFrame();
    }
}

TEST_F(WeatherTest, MissingOptionalObjectsAndShortListsAreSkipped) {
    QualitySettings::SetQualityLevel(2);
    // Installed before the weathers are made, since the message about short lists is checked
    // before the second weather has had a frame.
    LogCapture log;
    {
        Scene4 s(world, true, 3, false);
        // The weather is already awake here, so the list shrinks between waking and the first
        // frame: state 3 then points past its two entries, and the frame must get through that.
        s.weather->skyboxMat.resize(2);
    }
    world.StepFrame();
    EXPECT_EQ(world.FindObjectOfType<RandomWeather>()->State, 3);
    {
        World::AwakeBatch batch(world);
        auto& w = world.Spawn<RandomWeather>("Short");
        w.TestMode = true;
        w.State = 3;
        // One colour against a stored state of 3: the weather must report the short list and still
        // get through its first frame.
        w.colors = {Color::white()};
        w.rotation = {{0, 0, 0}};
    }
    EXPECT_TRUE(log.Contains("has 1 of 4 states"));
    world.StepFrame();
}

// Reads the state at its own first frame, created before the weather.
class StateReader : public Component {
public:
    // No valid state is -1, so a Start that never ran would fail the comparison.
    int seen = -1;
    // Follows the search result without a test for null, so a weather has to exist by the first
    // frame.
    void Start() override { seen = FindObjectOfType<RandomWeather>()->State; }
};

TEST_F(WeatherTest, AComponentCreatedBeforeTheWeatherSeesTheChoiceAtItsStart) {
    StateReader* reader;
    {
        // This outer batch spans both objects, so neither wakes before the other exists. The
        // reader is made first; its Start must still find the weather's state settled.
        World::AwakeBatch batch(world);
        reader = &world.Spawn<StateReader>("Reader");
        Scene4 s(world, true, 2);
    }
    world.StepFrame();
    EXPECT_EQ(reader->seen, 2);
}

// State 2 keeps the sign even without reflections, while state 3 keeps it only with them: the same
// state appears with reflection 0 and 1, and only the second row survives.
TEST_F(WeatherTest, CompanionsFollowTheState) {
    struct Case { int state, reflection; bool kept; };
    for (const Case c : {Case{0, 1, false}, Case{1, 0, false}, Case{2, 0, true}, Case{3, 0, false}, Case{3, 1, true}}) {
        Keys::Set(Keys::kReflection, c.reflection);
        auto& weather = world.Spawn<RandomWeather>("Weather");
        // Written after Spawn, with no batch open, so the choice made on waking cannot replace it.
        // Later tests fix their state the same way.
        weather.State = c.state;
        SceneObject& sign = world.CreateObject("Sign");
        sign.AddComponent<EnebleAtNight>().weather = weather;
        world.StepFrames(2);
        EXPECT_EQ(world.Find("Sign") != nullptr, c.kept) << "state " << c.state << " reflection " << c.reflection;
        Destroy(weather.gameObject());
        // The sign may have been destroyed already. A survivor has to go before the next row,
        // which searches by the same name.
        if (auto* s = world.Find("Sign")) Destroy(*s);
        world.StepFrame();
    }
    // Without a weather the particles keep their colour; with one they take its tint.
    auto& steam = world.Spawn<ParticleSystem>("Steam");
    steam.startColor = {0.5f, 0.5f, 0.5f, 1};
    steam.gameObject().AddComponent<ColorByWheather>().system = steam;
    // The loop above destroyed its weathers and stepped a frame, so none is left for this system
    // to find.
    world.StepFrame();
    EXPECT_EQ(steam.startColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    auto& weather = world.Spawn<RandomWeather>("Weather");
    weather.State = 2;
    weather.EnvironmentColors = {Color::white(), Color::white(), {0.2f, 0.4f, 1, 1}, Color::white()};
    auto& tinted = world.Spawn<ParticleSystem>("Tinted");
    tinted.startColor = {0.5f, 0.5f, 0.5f, 1};
    tinted.gameObject().AddComponent<ColorByWheather>().system = tinted;
    world.StepFrame();
    // The start colour is multiplied by the state's environment colour, channel by channel: 0.5 ×
    // 0.2 = 0.1, 0.5 × 0.4 = 0.2, 0.5 × 1 = 0.5, and alpha stays 1.
    EXPECT_EQ(tinted.startColor, (Color{0.1f, 0.2f, 0.5f, 1}));
}

// Runs three quality levels against a day state and the two states from 2 up. The materials are
// new in each pass, so nothing written by one pass can satisfy the checks of the next.
TEST_F(WeatherTest, BuildingsByQualityAndState) {
    auto lit = std::make_shared<Cubemap>(1, "lit");
    auto facade = std::make_shared<Cubemap>(1, "facade");
    auto glass = std::make_shared<Cubemap>(1, "glass");
    for (int quality : {0, 1, 2})
        for (int state : {0, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << "quality " << quality << " state " << state);
            QualitySettings::SetQualityLevel(quality);
            // A cubemap of this pass's own, which the upgraded materials must receive as their
            // cube.
            RenderSettings::customReflection = std::make_shared<Cubemap>(1, "scene");
            auto& weather = world.Spawn<RandomWeather>("Weather");
            weather.State = state;
            auto& b = weather.gameObject().AddComponent<BuildLightNight>();
            // Already carries the stock shader's name, with a queue and texture that differ from
            // what the set-up would write. If it were processed at level 0, its queue would turn
            // to 1991 and its texture to the facade.
            auto stock = std::make_shared<Material>("Stock");
            stock->renderQueue = 2000;
            stock->SetMainTexture(glass);
            auto other = std::make_shared<Material>("Old");
            b.BuildMaterial = {stock, other};
            b.superShader = "Super";
            b.stockShader = "Stock";
            b.BuildTexture = {facade, facade};
            b.LightTexture = {lit, lit};
            b.ReflectionTexture = {glass, glass};
            world.StepFrame();
            EXPECT_FALSE(weather.gameObject().GetComponent<BuildLightNight>()) << "it removes itself";
            if (quality == 0) {
                EXPECT_EQ(stock->renderQueue, 2000) << "a stock material is left untouched";
                EXPECT_EQ(stock->mainTexture(), glass);
                EXPECT_EQ(other->shader, "Stock");
                // The second material does need the stock shader, so it is switched and queued,
                // but it gets no emission at this level, not even in state 2 or 3.
                EXPECT_EQ(other->renderQueue, 1991);
                EXPECT_FALSE(other->GetTexture("_Emission"));
            } else {
                for (auto& m : {stock, other}) {
                    EXPECT_EQ(m->shader, "Super");
                    EXPECT_EQ(m->renderQueue, 1991);
                    EXPECT_EQ(m->GetTexture("_Reflection"), glass);
                    EXPECT_EQ(m->GetTexture("_Cube"), RenderSettings::customReflection);
                    // Lit windows appear from state 2 on; at state 0 the slot must stay empty
                    // although a light texture is supplied.
                    EXPECT_EQ(m->GetTexture("_Emission") != nullptr, state >= 2);
                }
            }
            Destroy(weather.gameObject());
            world.StepFrame();
        }
}

// A weather with a fixed state, a rain curtain and a roofed place over the origin.
struct RainScene {
    // These pointers are not cleared when an object is destroyed, so a test may follow them only
    // while the object is known to stand.
    RandomWeather* weather;
    Weather* rain;
    RainBlockCollision* roof;
    AudioReverbFilter* reverb;
    ParticleSystem* particles;
    AudioSource* source;

    RainScene(World& world, int state) {
        weather = &world.Spawn<RandomWeather>("Weather");
        weather->State = state;
        SceneObject& curtain = world.CreateObject("Rain");
        particles = &curtain.AddComponent<ParticleSystem>();
        // Neither particles nor sound start by themselves, so when they play it is the curtain's
        // doing. The rate of 100 is the base that the particle level scales.
        particles->playOnAwake = false;
        particles->emissionRate = 100;
        source = &curtain.AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->loop = true;
        rain = &curtain.AddComponent<Weather>();
        rain->RainOut = AudioClip::Create("out", 10, 1, 100);
        rain->RainIn = AudioClip::Create("in", 10, 1, 100);
        // Begins with the outdoor clip, so a change to the indoor one can be seen.
        source->clip = rain->RainOut;
        reverb = &world.Spawn<AudioReverbFilter>("Listener");
        // Off at first, so that finding it enabled proves a car's entry turned it on.
        reverb->SetEnabled(false);
        SceneObject& place = world.CreateObject("Tunnel");
        roof = &place.AddComponent<RainBlockCollision>();
        roof->rain = *rain;
        roof->Reverb = *reverb;
    }
};

// Particle level 0 stops the rain even in state 3, and state 0 stays dry even at level 1. Level 1
// keeps the rate of 100 and level 2 doubles it to 200.
TEST_F(WeatherTest, TheRainCurtainStartsAfterASecondByParticleLevel) {
    struct Case { int state, particles; bool raining; float rate; };
    for (const Case c : {Case{3, 0, false, 0}, Case{3, 1, true, 100}, Case{3, 2, true, 200}, Case{0, 1, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " particles " << c.particles);
        Keys::Set(Keys::kParticles, c.particles);
        RainScene s(world, c.state);
        world.StepSeconds(0.9);
        // At 0.9 seconds nothing has been decided, so the curtain still exists in each row. The
        // next 0.3 seconds bring the time to 1.2, past the one-second wait.
        EXPECT_FALSE(s.rain->enable);
        world.StepSeconds(0.3);
        EXPECT_EQ(world.Find("Rain") != nullptr, c.raining);
        // Without rain the curtain has been destroyed, and its pointers must not be followed.
        if (c.raining) {
            EXPECT_TRUE(s.rain->enable);
            EXPECT_TRUE(s.particles->isPlaying());
            EXPECT_FLOAT_EQ(s.particles->emissionRate, c.rate);
            EXPECT_TRUE(s.source->isPlaying());
        }
        for (const char* n : {"Weather", "Rain", "Listener", "Tunnel"})
            if (auto* o = world.Find(n)) Destroy(*o);
        world.StepFrame();
    }
}

// The place stays at quality 2 whatever the weather, and below that only where rain really falls:
// state 3 stays with particle level 1 and goes with level 0. The reverb needs quality 2, so the
// first row keeps the place but loses the echo.
TEST_F(WeatherTest, RoofedPlacesByQualityAndWeather) {
    struct Case { int quality, state, particles; bool placeStays, reverbStays; };
    const Case cases[] = {
        {0, 3, 1, true, false}, {1, 3, 0, false, false}, {1, 0, 1, false, false}, {2, 0, 0, true, true}, {2, 3, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "quality " << c.quality << " state " << c.state << " particles " << c.particles);
        QualitySettings::SetQualityLevel(c.quality);
        Keys::Set(Keys::kParticles, c.particles);
        RainScene s(world, c.state);
        // Long enough for the curtain's one-second wait to run out before the result is read.
        world.StepSeconds(1.2);
        EXPECT_EQ(world.Find("Tunnel") != nullptr, c.placeStays);
        // Only the filter is removed. The listener object itself remains in each row, so the
        // lookup can be followed directly.
        EXPECT_EQ(world.Find("Listener")->GetComponent<AudioReverbFilter>() != nullptr, c.reverbStays);
        for (const char* n : {"Weather", "Rain", "Listener", "Tunnel"})
            if (auto* o = world.Find(n)) Destroy(*o);
        world.StepFrame();
    }
}

// The trigger calls are made by hand, which fixes their order exactly: two colliders of one car
// enter, then leave one after the other. Rain and echo may change back only on the second exit.
TEST_F(WeatherTest, OnlyTheOwnCarUnderTheRoofSilencesTheRainAndEchoes) {
    QualitySettings::SetQualityLevel(2);
    Keys::Set(Keys::kParticles, 1);
    RainScene s(world, 3);
    world.StepSeconds(1.2);
    SceneObject& car = world.CreateObject("Car");
    car.AddComponent<VehicleController>();
    auto& body = car.AddComponent<BoxCollider>();
    // Sits on a child object, so the roof has to look up through the parents to find the car.
    auto& bumper = car.CreateChild("Bumper").AddComponent<BoxCollider>();
    auto& prop = world.Spawn<BoxCollider>("Prop");

    s.roof->OnTriggerEnter(prop);
    EXPECT_EQ(s.source->clip, s.rain->RainOut) << "a prop changes nothing";
    s.roof->OnTriggerEnter(body);
    s.roof->OnTriggerEnter(bumper);
    EXPECT_EQ(s.source->clip, s.rain->RainIn);
    EXPECT_FALSE(s.particles->isEmitting());
    EXPECT_TRUE(s.reverb->enabled());
    s.roof->OnTriggerExit(bumper);
    EXPECT_EQ(s.source->clip, s.rain->RainIn) << "still under the roof with its body";
    s.roof->OnTriggerExit(body);
    EXPECT_EQ(s.source->clip, s.rain->RainOut);
    EXPECT_TRUE(s.particles->isEmitting());
    EXPECT_FALSE(s.reverb->enabled());

    // A curtain destroyed before the contact is skipped.
    Destroy(s.rain->gameObject());
    // Lets the destruction take effect, so the roof's link to the rain is empty at the next
    // contact. The reverb must come on all the same.
    world.StepFrame();
    s.roof->OnTriggerEnter(body);
    EXPECT_TRUE(s.reverb->enabled());

    // Online, a car without this client's view does not count.
    s.roof->IsMultiplayer = true;
    // The car has no network view and entered while offline. Its exit is now ignored, so the
    // reverb stays on, where offline it would have gone off.
    s.roof->OnTriggerExit(body);
    EXPECT_TRUE(s.reverb->enabled());
}

// Stands for the live reflection, which draws a cubemap of its own during the frame.
class LiveReflection : public Component {
public:
    std::shared_ptr<Cubemap> cube = std::make_shared<Cubemap>(1, "live");
    // Replaces the scene's cubemap during each frame, so a material holding this cube must have
    // read it after this Update ran.
    void Update() override { RenderSettings::customReflection = cube; }
};

// State 3 is wet with or without reflections, while state 2 is wet only with them. Wet roads take
// the rain shininess of 0.9 and keep their reflection texture; dry ones take 0.2 and lose it.
TEST_F(WeatherTest, RoadsByStateReflectionAndQuality) {
    struct Case { int quality, state, reflection; bool wet; };
    const Case cases[] = {
        {2, 3, 0, true}, {1, 3, 0, true}, {2, 2, 1, true}, {2, 2, 0, false}, {1, 0, 1, false}, {1, 1, 0, false},
    };
    auto road = std::make_shared<Cubemap>(1, "road");
    auto mirror = std::make_shared<Cubemap>(1, "mirror");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "quality " << c.quality << " state " << c.state << " reflection " << c.reflection);
        QualitySettings::SetQualityLevel(c.quality);
        Keys::Set(Keys::kReflection, c.reflection);
        RenderSettings::customReflection = std::make_shared<Cubemap>(1, "scene");
        auto& weather = world.Spawn<RandomWeather>("Weather");
        weather.State = c.state;
        auto& shader = weather.gameObject().AddComponent<ImproveShader>();
        auto m = std::make_shared<Material>("Old");
        // Set beforehand, so that a dry road has something to clear; an untouched slot would pass
        // unnoticed.
        m->SetTexture("_Reflection", mirror);
        shader.RoadMaterial = {m};
        shader.PCShader = "PC";
        shader.superShader = "Super";
        shader.stockShader = "Stock";
        shader.RoadTexture = {road};
        shader.ReflectionTexture = {mirror};
        shader.SpecularValue = 0.2f;
        shader.SpecularValueRain = 0.9f;
        shader.specularColor = {1, 0.5f, 0.5f, 1};
        const Color specularColor = shader.specularColor;  // the set-up removes itself once done
        auto& live = weather.gameObject().AddComponent<LiveReflection>();
        world.StepFrame();
        EXPECT_EQ(m->shader, c.quality == 2 ? "PC" : "Super");
        EXPECT_EQ(m->renderQueue, 1990);
        // Only the PC shader of level 2 tiles the second texture, at 1.25; level 1 keeps the scale
        // at 1.
        EXPECT_EQ(m->GetTextureScale("_MainTex2"), c.quality == 2 ? Vec2(1.25f, 1.25f) : Vec2(1, 1));
        EXPECT_FLOAT_EQ(m->GetFloat("_Shininess"), c.wet ? 0.9f : 0.2f);
        EXPECT_EQ(m->GetTexture("_Reflection"), c.wet ? mirror : nullptr) << "an empty AlwaysWet clears it";
        const Color specular = m->GetColor("_SpecColor");
        // State 0 dims the specular colour by 0.7, alpha included: (1, 0.5, 0.5, 1) becomes (0.7,
        // 0.35, 0.35, 0.7). Other states pass it through unchanged.
        EXPECT_EQ(specular, c.state == 0 ? (Color{0.7f, 0.35f, 0.35f, 0.7f}) : specularColor);
        // With reflections, at night and in rain the cube is read again at the end of the frame.
        world.StepFrame();
        // With reflections on, states 0 and 1 keep the component alive, as the row with quality 1
        // and state 0 shows. Elsewhere it is gone by now, and only state 2 with reflections has
        // picked up the live cube.
        const bool stays = c.reflection == 1 && c.state <= 1;
        const bool reread = c.reflection == 1 && c.state >= 2;
        EXPECT_EQ(weather.gameObject().GetComponent<ImproveShader>() != nullptr, stays);
        EXPECT_EQ(m->GetTexture("_Cube") == live.cube, reread);
        Destroy(weather.gameObject());
        world.StepFrame();
    }
    // The stock shader at the lowest level is left as it is.
    QualitySettings::SetQualityLevel(0);
    auto& weather = world.Spawn<RandomWeather>("Weather");
    auto& shader = weather.gameObject().AddComponent<ImproveShader>();
    // Has the stock shader's name already, so its queue of 2000 and its empty main texture must
    // survive, although a road texture is listed for it.
    auto stock = std::make_shared<Material>("Stock");
    stock->renderQueue = 2000;
    auto other = std::make_shared<Material>("Old");
    shader.RoadMaterial = {stock, other};
    shader.stockShader = "Stock";
    shader.RoadTexture = {road, road};
    world.StepFrame();
    EXPECT_EQ(stock->renderQueue, 2000);
    EXPECT_FALSE(stock->mainTexture());
    EXPECT_EQ(other->shader, "Stock");
    EXPECT_EQ(other->GetTexture("_MainTex"), road);
    // The stock road gets shader and main texture only; shininess must not even be created. The
    // checks here hold for whichever state the weather has.
    EXPECT_FALSE(other->HasProperty("_Shininess"));
}

}  // namespace
