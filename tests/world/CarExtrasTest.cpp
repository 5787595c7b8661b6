// The player car's extras on small headless scenes: damage and the wreck, nitrous colours,
// the horn, the lamps, the calipers and the mobile steering switches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "garage/PaintLoader_Net.h"
#include "garage/TuningLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture2D.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/VehicleWheel.h"
#include "race/TotaledUI.h"
#include "support/TestWorld.h"
#include "world/BrakeCaliper.h"
#include "world/BrakeCaliper2.h"
#include "world/CarDamage.h"
#include "world/CarHupe.h"
#include "world/CarLight.h"
#include "world/CrashSound.h"
#include "world/Hupe.h"
#include "world/MobileInputTypeVC.h"
#include "world/MobileSetInputTypeVC.h"
#include "world/N2O.h"
#include "world/RandomWeather.h"
#include "world/WorldHooks.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// The length in samples is the seconds times the 22050 Hz rate, with any fraction cut off by the
// cast: the default 0.5 s gives 11025 samples on one channel.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds = 0.5f) {
    return AudioClip::Create(name, static_cast<int>(seconds * 22050), 1, 22050);
}

// A car with a controller and its damage, the wreck notice in the scene, and either the
// car's own materials or a paint loader with two body pieces and a glass.
struct DamageCar {
    // These pointers borrow objects created in the world handed to the constructor, so they must
    // not be used once that world or the car in it is gone.
    SceneObject* car = nullptr;
    VehicleController* controller = nullptr;
    CarDamage* damage = nullptr;
    Vrak::TotaledUI* notice = nullptr;
    SceneObject* noticeText = nullptr;
    // Four separate texture objects, so comparing pointers is enough to tell which scratch level a
    // material shows.
    std::shared_ptr<Texture> s1 = std::make_shared<Texture2D>(2, 2), s2 = std::make_shared<Texture2D>(2, 2),
                             s3 = std::make_shared<Texture2D>(2, 2), glass = std::make_shared<Texture2D>(2, 2);
    // Filled only when the constructor is asked for a paint loader. Otherwise the list stays empty
    // and the glass piece null, so Piece must not be called.
    std::vector<MeshRenderer*> pieces;
    MeshRenderer* glassPiece = nullptr;

    DamageCar(World& world, float life, bool paintLoader = false) {
        // The batch stays open until the constructor returns, so the notice, the car and their
        // fields are all in place before it closes. A component added after that point would fall
        // outside it.
        World::AwakeBatch batch(world);
        SceneObject& hud = world.CreateObject("Hud");
        notice = &hud.AddComponent<Vrak::TotaledUI>();
        noticeText = &hud.CreateChild("Totaled");
        notice->TotaledText = noticeText;
        car = &world.CreateObject("Car");
        controller = &car->AddComponent<VehicleController>();
        damage = &car->AddComponent<CarDamage>();
        damage->CarLife = life;
        damage->ScratchTexture1 = s1;
        damage->ScratchTexture2 = s2;
        damage->ScratchTexture3 = s3;
        damage->GlassScratchTexture = glass;
        // Fresh materials carry no damage texture, which lets the tests read a null texture as "no
        // scratch".
        damage->bodyMaterial = std::make_shared<Material>();
        damage->glassMaterial = std::make_shared<Material>();
        damage->ParticleSmoke = car->CreateChild("Smoke").AddComponent<ParticleSystem>();
        // The smoke must not start by itself, because the tests take a playing particle system as
        // the sign of a wreck. The sound source below is held back in the same way.
        damage->ParticleSmoke->playOnAwake = false;
        damage->Source = car->CreateChild("Sound").AddComponent<AudioSource>();
        damage->Source->playOnAwake = false;
        // Two seconds is longer than the half second the replay test lets the sound run, so its
        // play position there has not wrapped round.
        damage->SmokeSound = Clip("Smoke", 2);
        if (paintLoader) {
            auto& paint = car->AddComponent<PaintLoader_Net>();
            for (int i = 0; i < 2; ++i) {
                auto& r = car->CreateChild("Piece" + std::to_string(i)).AddComponent<MeshRenderer>();
                // Each piece gets two materials so that a scratch put on the wrong index shows up
                // as a texture on the neighbouring one.
                r.sharedMaterials = {std::make_shared<Material>(), std::make_shared<Material>()};
                paint.BodyParts.emplace_back(&r);
                paint.BodyIndex.push_back(i);  // the second piece paints its second material
                pieces.push_back(&r);
            }
            glassPiece = &car->CreateChild("Glass").AddComponent<MeshRenderer>();
            glassPiece->sharedMaterials = {std::make_shared<Material>()};
            paint.GlassPart = glassPiece;
        }
    }
    std::shared_ptr<Texture> Body() const { return damage->bodyMaterial->GetTexture("_DamageTex"); }
    std::shared_ptr<Texture> Glass() const { return damage->glassMaterial->GetTexture("_DamageTex"); }
    // Uses the piece's number as its material index too, which matches the BodyIndex values set in
    // the constructor. Only 0 and 1 are valid.
    std::shared_ptr<Texture> Piece(size_t i) const {
        return pieces[i]->sharedMaterials[i]->GetTexture("_DamageTex");
    }
};

class CarExtras : public ::testing::Test {
protected:
    TestWorld world{0.02f};
    // These values live outside the fixture's world and would carry over into the next test, for
    // example the quality level 0 set by one of the lamp cases.
    void TearDown() override {
        Settings::SetInt("Multiplayer", 0);
        QualitySettings::SetQualityLevel(1);
        VehicleSettings::Instance() = VehicleSettings{};
        RandomWeather::developerState.reset();
    }
};

// One hit and the state it must leave. The level picks the expected scratch texture, and the wreck
// cases use 0 because going straight to the wreck puts no scratch on the car.
struct HitCase {
    const char* name;
    float life;
    float magnitude;
    float lifeAfter;
    int level;  // 0 none
    bool totaled;
};

class DamageTable : public CarExtras, public ::testing::WithParamInterface<HitCase> {};

// Life falls by a thousandth of the magnitude: 12000 * 0.85 = 10200 takes 10.2 from 100 and leaves
// 89.8, just under the first limit of 90.
TEST_P(DamageTable, LifeFallsByTheImpulseAndShowsItsLevel) {
    const HitCase& c = GetParam();
    DamageCar car(world, c.life);
    // The first frame wipes damage textures from the materials, as the fresh car test checks, so
    // the hit has to come after it.
    world.StepFrame();
    car.damage->Damage(c.magnitude);
    EXPECT_NEAR(car.damage->CarLife, c.lifeAfter, 1e-3f);
    const std::shared_ptr<Texture> expected[] = {nullptr, car.s1, car.s2, car.s3};
    EXPECT_EQ(car.Body(), expected[c.level]);
    // The glass is scratched by level 2 alone. The hit from 35 to 25 lands directly on level 3, so
    // the glass is expected to stay bare there.
    EXPECT_EQ(car.Glass(), c.level == 2 ? car.glass : nullptr);
    EXPECT_EQ(car.damage->totaled(), c.totaled);
    EXPECT_EQ(car.controller->canControl, !c.totaled);
    EXPECT_EQ(car.damage->ParticleSmoke->isPlaying(), c.totaled);
    EXPECT_EQ(car.noticeText->activeSelf(), c.totaled);
    if (c.totaled) {
        EXPECT_TRUE(car.damage->Source->loop);
        EXPECT_FLOAT_EQ(car.damage->Source->spatialBlend, 1);
        EXPECT_EQ(car.damage->Source->clip, car.damage->SmokeSound);
    }
}

// The limits are inclusive: a life of exactly 90, 50 or 25 already shows level 1, 2 or 3, and
// exactly 0 is a wreck. From 60, a magnitude of 10000 takes 10 and lands on 50, hence level 2. The
// last case drops from 95 to -105, so life is not held at zero and the levels in between are
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Hits, DamageTable,
    ::testing::Values(HitCase{"WallHitKeepsAboveNinety", 100, 12000 * 0.1f, 98.8f, 0, false},
                      HitCase{"OpponentHitScratches", 100, 12000 * 0.85f, 89.8f, 1, false},
                      HitCase{"ExactlyNinety", 100, 10000, 90, 1, false},
                      HitCase{"ExactlyFifty", 60, 10000, 50, 2, false},
                      HitCase{"ExactlyTwentyFive", 35, 10000, 25, 3, false},
                      HitCase{"ExactlyZeroWrecks", 10, 10000, 0, 0, true},
                      HitCase{"OneHitFromAboveNinetyGoesStraightToTheWreck", 95, 200000, -105, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The limits are absolute life values, not shares of the starting life: 140 - 40 = 100 is still
// above 90 and shows nothing, and the next 10 reach 90 and the first scratch.
TEST_F(CarExtras, ArmourAboveNinetyDelaysTheFirstScratch) {
    DamageCar car(world, 100);
    car.damage->CarLife += 40;  // the chassis armour, added when the car spawns
    world.StepFrame();
    car.damage->Damage(40000);
    EXPECT_EQ(car.Body(), nullptr);
    car.damage->Damage(10000);
    EXPECT_EQ(car.Body(), car.s1);
}

TEST_F(CarExtras, TheWreckRunsOnceUntilAReplayRepairsTheCar) {
    DamageCar car(world, 5);
    world.StepFrame();
    // Takes the life from 5 to -5 and starts the smoke sound, whose play position then shows
    // whether anything starts it again.
    car.damage->Damage(10000);
    ASSERT_TRUE(car.damage->totaled());
    world.StepSeconds(0.5);
    const float into = car.damage->Source->time();
    ASSERT_GT(into, 0.3f);
    // Hidden by hand so that a second request for the notice would turn it back on and be seen.
    car.noticeText->SetActive(false);
    car.damage->Damage(10000);
    EXPECT_GT(car.damage->Source->time(), 0.3f) << "a later hit leaves the smoke sound running";
    EXPECT_FALSE(car.noticeText->activeSelf()) << "and asks for no second notice";

    // The replay's repair, then a hit: the car scratches and wrecks again from 200.
    car.damage->CarLife = 200;
    car.damage->Source->Stop();
    // The wreck took control away, so the repair has to give it back along with the life and the
    // silenced sound.
    car.controller->canControl = true;
    // The repair gets a frame of its own before the next hit. After it, 200 - 120 = 80 shows the
    // first scratch and 80 - 90 = -10 wrecks the car a second time.
    world.StepFrame();
    car.damage->Damage(120000);
    EXPECT_NEAR(car.damage->CarLife, 80, 1e-3f);
    EXPECT_EQ(car.Body(), car.s1);
    car.damage->Damage(90000);
    EXPECT_TRUE(car.damage->totaled());
    EXPECT_TRUE(car.noticeText->activeSelf());
}

// Calls UpdateMaterials with a level directly, so the choice of materials is tested apart from the
// life that normally selects the level.
TEST_F(CarExtras, APaintLoadersPiecesTakeTheScratchesInPlaceOfTheCarsOwnMaterials) {
    DamageCar car(world, 100, true);
    world.StepFrame();
    car.damage->UpdateMaterials(2);
    EXPECT_EQ(car.Piece(0), car.s2);
    EXPECT_EQ(car.Piece(1), car.s2) << "the material its index names";
    // The second piece names material 1, so its material 0 must stay bare.
    EXPECT_EQ(car.pieces[1]->sharedMaterials[0]->GetTexture("_DamageTex"), nullptr);
    EXPECT_EQ(car.glassPiece->sharedMaterials[0]->GetTexture("_DamageTex"), car.glass);
    // With a paint loader present the car's own body material is left alone, even though it is
    // still assigned.
    EXPECT_EQ(car.Body(), nullptr);
    car.damage->UpdateMaterials(3);
    EXPECT_EQ(car.Piece(0), car.s3);
    EXPECT_EQ(car.glassPiece->sharedMaterials[0]->GetTexture("_DamageTex"), car.glass) << "the glass keeps level 2";
    // A level outside 1 to 3 changes nothing, so the texture of level 3 stays.
    car.damage->UpdateMaterials(7);
    EXPECT_EQ(car.Piece(0), car.s3);
    // A replay's repair clears the painted pieces too.
    car.damage->CarLife = 200;
    // The scratches are cleared by the frame that finds the life back at 200, not by the
    // assignment itself.
    world.StepFrame();
    EXPECT_EQ(car.Piece(0), nullptr);
    EXPECT_EQ(car.glassPiece->sharedMaterials[0]->GetTexture("_DamageTex"), nullptr);
}

TEST_F(CarExtras, AFreshCarIsCleanAndTheNoticeShowsForIt) {
    DamageCar car(world, 100);
    // Both textures are put on before the first frame, like scratches left on a material from
    // earlier use. That frame has to remove them.
    car.damage->bodyMaterial->SetTexture("_DamageTex", car.s3);
    car.damage->glassMaterial->SetTexture("_DamageTex", car.glass);
    world.StepFrame();
    EXPECT_EQ(car.Body(), nullptr);
    EXPECT_EQ(car.Glass(), nullptr);
    // The car's set-up never hands the notice to the damage component, so this also checks that
    // the component reaches the one in the scene. No wreck is needed for the direct call.
    car.damage->ShowTotaled();
    EXPECT_TRUE(car.noticeText->activeSelf());
}

// One speed on either side of the limit of 5. The value 5 itself is not covered.
struct WallCase {
    float speed;
    bool counts;
};
class WallThroughController : public CarExtras, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallThroughController, AHitCountsFromFiveMetresASecond) {
    // The collision is given to the controller alone, yet the damage component's life has to fall.
    // The hooks make that link, so they are installed before the car is built.
    Vrak::InstallWorldHooks();
    DamageCar car(world, 100);
    world.StepFrame();
    auto& wall = world.CreateObject("Wall");
    wall.SetTag("Wall");
    Collision hit;
    hit.gameObject = &wall;
    hit.contacts.push_back(ContactPoint{});
    hit.relativeVelocity = {0, 0, GetParam().speed};
    // The length of the impulse counts and not its sign. A wall passes on a tenth of it: 12000 *
    // 0.1 = 1200, which takes 1.2 from the life of 100.
    hit.impulse = {0, 0, -12000};
    car.controller->OnCollisionEnter(hit);
    EXPECT_NEAR(car.damage->CarLife, GetParam().counts ? 98.8f : 100.0f, 1e-3f);
}
INSTANTIATE_TEST_SUITE_P(Speeds, WallThroughController, ::testing::Values(WallCase{4.99f, false}, WallCase{5.01f, true}));

// Checks both sides of the limit: 9.99 plays the soft clip, and 10 already plays the hard one. The
// pitch is only held to a range, so the test does not depend on the value chosen.
TEST_F(CarExtras, CrashSoundPicksItsClipBySpeedAndIsLouderForAFasterHit) {
    SceneObject& prop = world.CreateObject("Prop");
    auto& source = prop.AddComponent<AudioSource>();
    source.playOnAwake = false;
    auto& crash = prop.AddComponent<CrashSound>();
    crash.crashsoft = Clip("Soft");
    crash.crashhard = Clip("Hard");
    for (float v : {9.99f, 10.0f, 25.0f}) {
        // Clears the previous round's sound, since each round expects exactly one entry in the
        // one-shot list.
        source.Stop();
        Collision hit;
        hit.relativeVelocity = {v, 0, 0};
        crash.OnCollisionEnter(hit);
        ASSERT_EQ(source.oneShots().size(), 1u) << v;
        EXPECT_EQ(source.oneShots()[0].clip, v < 10 ? crash.crashsoft : crash.crashhard) << v;
        // The volume grows with the speed and is not capped at 1: a speed of 25 gives a scale of
        // 5.
        EXPECT_FLOAT_EQ(source.oneShots()[0].volumeScale, v * 0.2f);
        EXPECT_GE(source.pitch, 0.75f);
        EXPECT_LE(source.pitch, 1.5f);
    }
}

// The colour is stored under the car number followed by n2oCol. Here 7 gives red, while a missing
// key and the unknown number 12 both fall back to the same blue.
TEST_F(CarExtras, NitrousFlamesTakeTheStoredColourAndBackfiresStayYellow) {
    struct Case {
        std::optional<int> stored;
        Color expected;
    };
    for (const Case& c : {Case{std::nullopt, {0, 0.53f, 0.87f, 1}}, Case{7, {1, 0, 0, 1}}, Case{12, {0, 0.53f, 0.87f, 1}}}) {
        // Removes any value already stored, because the first case needs the key to be really
        // absent.
        Settings::DeleteKey("3n2oCol");
        if (c.stored) Settings::SetInt("3n2oCol", *c.stored);
        SceneObject* car;
        N2O* n2o;
        ParticleSystem* flame;
        {
            World::AwakeBatch batch(world);
            car = &world.CreateObject("Car");
            car->AddComponent<TuningLoader>().CarNumber = 3;
            n2o = &car->AddComponent<N2O>();
            flame = &car->CreateChild("Exhaust").AddComponent<ParticleSystem>();
            flame->playOnAwake = false;
            n2o->Particles.emplace_back(flame);
        }
        // Checked after the batch has closed but before a frame has run, which shows that the
        // stored colour is read in the first frame and not on waking.
        EXPECT_EQ(n2o->NOScolor, (Color{0, 1, 1, 1})) << "cyan until the first frame";
        world.StepFrame();
        n2o->EmitNos();
        EXPECT_EQ(flame->startColor, c.expected);
        EXPECT_TRUE(flame->isPlaying());
        // Both effects share one particle system, so a backfire has to set its own colour over the
        // nitrous one.
        n2o->EmitBlow();
        EXPECT_EQ(flame->startColor, (Color{1, 0.9215686f, 0.0156863f, 1}));
        // The car is destroyed and a frame run before the next round, so that round builds its car
        // without the old one in the scene.
        Destroy(*car);
        world.StepFrame();
    }
}

// Car number 2 makes the keys 2Hupe and 2HupePitch. The stored number is an index from zero, so 1
// selects the second clip.
TEST_F(CarExtras, TheHornPlaysTheStoredClipAndAHeldPressDoesNotRestartIt) {
    Settings::SetInt("2Hupe", 1);
    Settings::SetFloat("2HupePitch", 1.3f);
    SceneObject* car;
    CarHupe* horn;
    {
        World::AwakeBatch batch(world);
        car = &world.CreateObject("Car");
        car->AddComponent<TuningLoader>().CarNumber = 2;
        car->AddComponent<VehicleController>();
        car->AddComponent<AudioSource>().playOnAwake = false;
        horn = &car->AddComponent<CarHupe>();
        horn->clips = {Clip("A", 1), Clip("B", 1)};
    }
    // The two steps end at 1.9 s and 2.1 s, one on each side of the delay. Source is still null
    // before it and may only be dereferenced afterwards.
    world.StepSeconds(1.9);
    EXPECT_EQ(horn->Source, nullptr) << "the horn is read 2 s into the car's life";
    world.StepSeconds(0.2);
    AudioSource& s = *horn->Source;
    EXPECT_EQ(s.clip, horn->clips[1]);
    EXPECT_FLOAT_EQ(s.pitch, 1.3f);

    auto* controller = car->GetComponent<VehicleController>();
    controller->PressHorn();
    world.StepFrame();
    EXPECT_TRUE(s.isPlaying());
    // At 0.4 s the one-second clip is still sounding. A restart by the second press would put the
    // play position back near zero, below the value kept here.
    world.StepSeconds(0.4);
    const float into = s.time();
    controller->PressHorn();
    world.StepFrame();
    EXPECT_GT(s.time(), into) << "a second press lets the sounding horn go on";

    LogCapture log;
    MessageInfo stranger;
    // A message with a bad horn number or a bad pitch is refused as a whole. The second one names
    // the valid horn 0 but a pitch of 40, and neither clip nor pitch may change.
    horn->UpdateHupeMP(5, 1, stranger);
    horn->UpdateHupeMP(0, 40, stranger);
    EXPECT_EQ(s.clip, horn->clips[1]);
    EXPECT_FLOAT_EQ(s.pitch, 1.3f);
    EXPECT_TRUE(log.Contains("horn 5 is not among its 2 horns"));
    EXPECT_TRUE(log.Contains("pitch 40"));
    // Both values are within range this time, so clip and pitch change together.
    horn->UpdateHupeMP(0, 0.8f, stranger);
    EXPECT_EQ(s.clip, horn->clips[0]);
    EXPECT_FLOAT_EQ(s.pitch, 0.8f);
}

TEST_F(CarExtras, AKeyHornLoopsWhileItsCarIsControlledAndStopsAtTheEndOfItsCycle) {
    SceneObject& car = world.CreateObject("BonusCar");
    auto& controller = car.AddComponent<VehicleController>();
    auto& source = car.AddComponent<AudioSource>();
    source.playOnAwake = false;
    auto& horn = car.AddComponent<Hupe>();
    horn.HupeSound = Clip("Honk");
    world.StepFrame();
    Input::state().PressKey(horn.Key);
    world.StepFrame();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.loop);
    // Releasing the key only ends the looping, so the clip can play on to the end of its cycle
    // instead of being cut off.
    Input::state().ReleaseKey(horn.Key);
    world.StepFrame();
    EXPECT_FALSE(source.loop);
    // The released clip may still be sounding, which would spoil the later check that no horn
    // plays without control.
    source.Stop();
    controller.canControl = false;
    Input::state().PressKey(horn.Key);
    world.StepFrame();
    // The key is let go before the check so that it is not left held in the input state.
    Input::state().ReleaseKey(horn.Key);
    EXPECT_FALSE(source.isPlaying());
}

// One weather and quality setting with the lamps expected for it. No weather value means the scene
// gets no weather object at all.
struct LightCase {
    const char* name;
    std::optional<int> weather;
    int quality;
    bool headOn, offOn, spotKept;
};
class Lights : public CarExtras, public ::testing::WithParamInterface<LightCase> {};

TEST_P(Lights, HeadLightsByWeatherAndTheirPoolsByQuality) {
    const LightCase& c = GetParam();
    QualitySettings::SetQualityLevel(c.quality);
    CarLight* lights;
    {
        World::AwakeBatch batch(world);
        if (c.weather) {
            // Fixes the weather in advance, so the case does not depend on which one the weather
            // object would pick.
            RandomWeather::developerState = *c.weather;
            world.CreateObject("Weather").AddComponent<RandomWeather>();
        }
        SceneObject& car = world.CreateObject("Car");
        car.AddComponent<VehicleController>();
        SceneObject& group = car.CreateChild("Lights");
        lights = &group.AddComponent<CarLight>();
        lights->HeadLight = group.CreateChild("Head");
        lights->HeadLightOff = group.CreateChild("Off");
        // The pool of light is a child of the head lamp, so it can be removed without the lamp: at
        // quality 0 the night case expects the lamp on and the pool gone.
        lights->Spot = lights->HeadLight->CreateChild("Spot");
        lights->BrakeLight = group.CreateChild("Brake");
        lights->ReverseLight = group.CreateChild("Reverse");
    }
    world.StepFrame();
    world.StepFrame();
    EXPECT_EQ(lights->HeadLight->activeSelf(), c.headOn);
    EXPECT_EQ(lights->HeadLightOff->activeSelf(), c.offOn);
    // The handle reads as false once the object it points to has been destroyed, so this tests
    // removal and not merely switching off.
    EXPECT_EQ(static_cast<bool>(lights->Spot), c.spotKept);
}
// States 2 and 3 turn the head lamps on, while 0, 1 and a scene without weather leave the unlit
// version showing.
INSTANTIATE_TEST_SUITE_P(
    States, Lights,
    ::testing::Values(LightCase{"NoWeather", std::nullopt, 1, false, true, true}, LightCase{"Day", 0, 1, false, true, true},
                      LightCase{"Dusk", 1, 1, false, true, true}, LightCase{"Night", 2, 1, true, false, true},
                      LightCase{"Rain", 3, 1, true, false, true}, LightCase{"NightAtLowestQuality", 2, 0, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarExtras, BrakeAndReverseLampsFollowTheControllersInputs) {
    SceneObject& car = world.CreateObject("Car");
    auto& controller = car.AddComponent<VehicleController>();
    // Only the brake and reverse lamps are assigned, so the component also has to run with its
    // head lamp fields unset.
    auto& lights = car.AddComponent<CarLight>();
    lights.BrakeLight = car.CreateChild("Brake");
    lights.ReverseLight = car.CreateChild("Reverse");
    struct Step {
        float brake, aid;
        int direction;
        bool brakeOn, reverseOn;
    };
    // The brake lamp lights from 0.1 inclusive, and the aid's braking lights it too. The steps
    // share one car, so the last also checks that the brake lamp goes out again.
    for (const Step& s : {Step{0.0f, 0, 1, false, false}, Step{0.09f, 0, 1, false, false}, Step{0.1f, 0, 1, true, false},
                          Step{0, 0.5f, 1, true, false}, Step{0, 0, -1, false, true}}) {
        controller.brakeInput = s.brake;
        controller.aidBrakeInput = s.aid;
        controller.direction = s.direction;
        world.StepFrame();
        EXPECT_EQ(lights.BrakeLight->activeSelf(), s.brakeOn) << s.brake << " " << s.aid;
        EXPECT_EQ(lights.ReverseLight->activeSelf(), s.reverseOn) << s.direction;
    }
}

// The first frame creates a pivot and hangs the caliper under it. From then on the steering is
// read from the pivot and not from the caliper itself.
TEST_F(CarExtras, ACaliperFollowsTheSteeringButNotTheSpinAndNeedsAWheel) {
    SceneObject& car = world.CreateObject("Car");
    SceneObject& mount = car.CreateChild("FrontLeftWheel");
    auto& collider = mount.AddComponent<WheelCollider>();
    auto& wheel = mount.AddComponent<VehicleWheel>();
    wheel.wheelCollider = &collider;
    SceneObject& model = car.CreateChild("FrontLeftWheelModel");
    wheel.wheelModel = &model;
    SceneObject& caliperObject = mount.CreateChild("Caliper");
    auto& caliper = caliperObject.AddComponent<BrakeCaliper>();
    caliper.wheelCollider = &wheel;
    caliper.Wheel = &model;
    world.StepFrame();
    ASSERT_TRUE(caliper.newPivot);
    EXPECT_EQ(caliper.newPivot->name(), "Pivot_Caliper");
    EXPECT_EQ(caliperObject.transform().parent(), &caliper.newPivot->transform());
    // Left enabled, the wheel could pose its model again and overwrite the angles set in the loop.
    wheel.SetEnabled(false);  // the model is posed by hand below
    float last = 0;
    // Angles from 120 to 220 inclusive are ignored and the pivot keeps its last one: at 120 and
    // 220 it still shows 119.9, and at 220.1 it follows again.
    for (float yaw : {0.0f, 30.0f, 119.9f, 120.0f, 220.0f, 220.1f, 300.0f, 359.0f}) {
        model.transform().SetLocalRotation(Euler(0, yaw, 0));
        world.StepFrame();
        const float shown = caliper.newPivot->transform().localEulerAngles().y;
        const bool follows = yaw < 120 || yaw > 220;
        if (follows) last = yaw;
        // Compares around the circle, so 359 and -1 count as equal. The tolerance of 0.05 is
        // smaller than the 0.1 between 119.9 and 120, so following and holding can be told apart.
        EXPECT_NEAR(DeltaAngle(shown, last), 0, 0.05f) << yaw;
    }
    LogCapture log;
    SceneObject& lone = car.CreateChild("Lone");
    // With no wheel assigned the component switches itself off and logs the name of its object.
    auto& orphan = lone.AddComponent<BrakeCaliper>();
    world.StepFrame();
    EXPECT_FALSE(orphan.enabled());
    EXPECT_TRUE(log.Contains("Lone"));
}

// The key is built from CarName and the front flag, and the value is used with its sign turned: a
// stored -0.05 becomes a camber of 0.05.
TEST_F(CarExtras, TheOlderCaliperTiltsByTheStoredCamber) {
    for (float stored : {-0.05f, 0.05f}) {
        Settings::SetFloat("Kart_FrontCamber", stored);
        SceneObject& car = world.CreateObject("Car");
        SceneObject& model = car.CreateChild("Model");
        model.transform().SetLocalPosition({0.8f, -0.1f, 1.3f});
        model.transform().SetLocalRotation(Euler(40, 20, 0));
        auto& caliper = car.CreateChild("Caliper").AddComponent<BrakeCaliper2>();
        caliper.Wheel = &model;
        caliper.CarName = "Kart";
        caliper.Front = true;
        world.StepFrame();
        EXPECT_FLOAT_EQ(caliper.Camber, -stored);
        const Transform& t = caliper.transform();
        // Caliper and model are both children of the car, so their local positions are in the same
        // space and can be compared directly.
        EXPECT_EQ(t.localPosition(), model.transform().localPosition());
        const Quat q = t.localRotation();
        EXPECT_NEAR(glm::length(q), 1, 1e-4f) << "a unit rotation in both branches";
        if (stored < 0) {
            // A negative stored value keeps the model's yaw of 20 but replaces its pitch of 40
            // with a fixed 90.
            EXPECT_NEAR(Angle(q, Euler(90, 20, 0)), 0, 0.1f);
        } else {
            const Quat w = model.transform().localRotation();
            // Otherwise two parts of the quaternion are fixed at 0.7 and only y and z come from
            // the model. The squares sum to 0.98 plus those of y and z, which is not 1 in general,
            // so the expected rotation is normalised.
            const Quat raw = glm::normalize(Quat(0.7f, 0.7f, w.y, w.z));
            EXPECT_NEAR(Angle(q, raw), 0, 0.1f);
        }
        Destroy(car);
        world.StepFrame();
    }
}

// Mode 0 turns both ways of steering off, 1 selects tilt, 2 selects the wheel, and a missing key
// acts like 1.
TEST_F(CarExtras, MobileSteeringByTheStoredMode) {
    struct Case {
        std::optional<int> stored;
        bool tilt, wheel;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{7, true, true},
                          Case{std::nullopt, true, false}}) {
        auto& settings = VehicleSettings::Instance();
        // Starting with both on means an expected false has to be written by the component, and
        // the unknown mode 7 shows up as both flags left untouched.
        settings.useAccelerometerForSteering = true;  // what a last scene left
        settings.useSteeringWheelForSteering = true;
        Settings::DeleteKey("MobileController");
        if (c.stored) Settings::SetInt("MobileController", *c.stored);
        SceneObject& o = world.CreateObject("Mode");
        o.AddComponent<MobileSetInputTypeVC>();
        world.StepFrame();
        EXPECT_EQ(settings.useAccelerometerForSteering, c.tilt) << c.stored.value_or(-1);
        EXPECT_EQ(settings.useSteeringWheelForSteering, c.wheel) << c.stored.value_or(-1);
        Destroy(o);
    }
    SceneObject& o = world.CreateObject("Chooser");
    auto& chooser = o.AddComponent<MobileInputTypeVC>();
    world.StepFrame();
    chooser.SelectController(0);
    // The default of -1 tells a stored 0 from a key that was never written. The choice is saved
    // and applied within the call, with no frame in between.
    EXPECT_EQ(Settings::GetInt("MobileController", -1), 0);
    EXPECT_FALSE(VehicleSettings::Instance().useAccelerometerForSteering);
}

}  // namespace
