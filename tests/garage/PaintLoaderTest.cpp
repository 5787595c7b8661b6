/*
 * Checks that a car's paint component turns stored settings and network messages into material
 * properties. The spawned-car tests write the settings first, spawn the car and step one frame
 * before they read any material. The message tests build a networked car by hand, call the
 * component's Update methods directly and let the delay run out before they look. Expected colours
 * come from the palettes by index, so a stored or sent number stands for a palette entry.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "garage/GarageCar.h"
#include "garage/LoadNeon.h"
#include "garage/PaintLoader_Net.h"
#include "garage/PaintPalettes.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"

namespace garagetest {
namespace {

namespace Palettes = Vrak::Palettes;

// Compares red, green and blue within 1e-4 and leaves alpha out, so a difference in alpha alone
// passes.
void ExpectColour(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
}

class Paint : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    nlohmann::json definition = CarDefinition("DefaultCar");

    static std::shared_ptr<Material> Of(const Ref<MeshRenderer>& r) { return r->materials()[0]; }
    // Looks at the first body piece alone and needs BodyParts to hold one, since front() on an
    // empty list is undefined.
    static Color BodyColour(PaintLoader_Net& p) { return Of(p.BodyParts.front())->GetColor("_Color"); }
};

TEST_F(Paint, ASpawnedCarShowsItsStoredPaint) {
    // The leading 0 in these keys is the car's index. All of them are written before the spawn,
    // because the first frame is the point at which the test expects them applied.
    Settings::SetInt("0BodyCol", 3);
    Settings::SetInt("0SpecCol", 0);
    Settings::SetFloat("0Opacity", 1.5f);
    Settings::SetInt("0Livery", -1);
    Settings::SetInt("0GlassCol", 2);
    Settings::SetInt("0WheelCol", 5);
    Settings::SetInt("0neonCol", 7);
    Settings::SetInt("0SmokeCol", 4);
    SceneObject& car = SpawnCar(world, definition);
    world.StepFrame();
    auto& paint = *car.GetComponent<PaintLoader_Net>();
    // Without these checks the loops over the pieces would pass on an empty list and the glass
    // renderer would be read through an empty reference.
    ASSERT_FALSE(paint.BodyParts.empty());
    ASSERT_TRUE(paint.GlassPart);
    ASSERT_FALSE(paint.WheelParts.empty());
    const auto body = Palettes::Body();
    for (auto& piece : paint.BodyParts) {
        SCOPED_TRACE(piece->gameObject().name());
        ExpectColour(Of(piece)->GetColor("_Color"), body[3], "body");
        ExpectColour(Of(piece)->GetColor("_SpecColor"), body[0], "specular");
        EXPECT_FLOAT_EQ(Of(piece)->GetFloat("_Blur"), 1.5f);
    }
    // Showing the paint must leave the stored index as it was.
    EXPECT_EQ(Settings::GetInt("0BodyCol"), 3);
    ExpectColour(Of(paint.GlassPart)->GetColor("_Color"), Palettes::Glass()[2], "glass");
    // Wheels index the body palette, so wheel colour 5 equals body colour 5.
    for (auto& rim : paint.WheelParts) ExpectColour(Of(rim)->GetColor("_Color"), body[5], "wheel");
    ASSERT_TRUE(paint.projector);
    EXPECT_TRUE(paint.projector->activeSelf()) << "a neon colour shows the neon";
    ExpectColour(paint.neonMaterial()->GetColor("_Color"), Palettes::Neon()[7], "neon");
    EXPECT_EQ(paint.SmokeColor, 4);
    EXPECT_FALSE(car.GetComponent<LoadNeon>()->pulsing()) << "no pulse speed stored: a steady light";
}

TEST_F(Paint, ACarNeverPaintedKeepsItsModelColourAndShowsNoNeon) {
    SceneObject& car = SpawnCar(world, definition);
    world.StepFrame();
    auto& paint = *car.GetComponent<PaintLoader_Net>();
    const auto& c = definition["body"]["color"];
    ExpectColour(BodyColour(paint), Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1}, "model colour");
    for (auto& rim : paint.WheelParts) ExpectColour(Of(rim)->GetColor("_Color"), Palettes::Body()[2], "stock wheel grey");
    EXPECT_FALSE(paint.projector->activeSelf());
}

TEST_F(Paint, AStoredPulseFadesTheNeonAndSpeedZeroStaysSteady) {
    Settings::SetInt("0neonCol", 2);
    Settings::SetFloat("0PulseSpeed", 3);  // a full cycle in 2/3 s
    SceneObject& car = SpawnCar(world, definition);
    world.StepFrame();
    auto& neon = *car.GetComponent<LoadNeon>();
    ASSERT_TRUE(neon.pulsing());
    // Both start outside the range of the fade, so the first sample replaces them.
    float lowest = 2, highest = -1;
    // Thirty frames must span a whole 2/3 s cycle to meet both ends from any phase, which needs
    // frames of at least about 0.022 s.
    for (int k = 0; k < 30; ++k) {
        world.StepFrame();
        lowest = std::min(lowest, neon.pulse.intensity);
        highest = std::max(highest, neon.pulse.intensity);
        // Neon colour 2 is pure red, so an intensity of 0.5 must give (0.5, 0, 0).
        ExpectColour(neon.NeonMat->GetColor("_Color"), Color{neon.pulse.intensity, 0, 0, 1}, "red at the intensity");
    }
    EXPECT_LE(lowest, 0.1f);
    EXPECT_GE(highest, 0.9f);
    // At speed 3 the intensity moves 3 a second, so a frame of 1/30 s overshoots by up to 0.1.
    EXPECT_GE(lowest, -0.1f) << "one step past the end at most";
    EXPECT_LE(highest, 1.1f);
}

// A networked car whose paint arrives by message. A default MessageInfo is accepted as the
// owner's, while stranger carries another sender.
class PaintMessages : public Paint {
protected:
    SceneObject* car = nullptr;
    PaintLoader_Net* paint = nullptr;
    MessageInfo stranger;

    void SetUp() override {
        Settings::SetInt("Multiplayer", 1);
        Vrak::InstallGarageHooks();
        {
            // The car gets its body, network view and setup inside this scope, which closes before
            // the first frame runs.
            World::AwakeBatch batch(world);
            car = &world.CreateObject("Car");
            BuildVehicle(*car, definition);
            car->AddComponent<NetworkView>();
            Vrak::AddCarSetup(*car, definition);
        }
        world.StepFrame();
        paint = car->GetComponent<PaintLoader_Net>();
        // The owner's number plus 3 can never equal the owner's own.
        stranger.senderActor = car->GetComponent<NetworkView>()->ownerActor() + 3;
    }
    void TearDown() override { Settings::SetInt("Multiplayer", 0); }
    // Longer than the half second the body waits, so a message sent just before has taken effect
    // afterwards.
    void Wait() { world.StepSeconds(0.6); }
};

TEST_F(PaintMessages, TheOwnersPaintArrivesAfterItsDelayAndOnlyTheOwnersCounts) {
    const auto body = Palettes::Body();
    const Color before = BodyColour(*paint);
    LogCapture log;
    // The second argument is the body colour, the third the specular colour and the fourth the
    // value that ends up in _Blur.
    paint->UpdateBody(-1, 4, 1, 2.0f, stranger);
    paint->UpdateWheel(7, stranger);
    Wait();
    ExpectColour(BodyColour(*paint), before, "a stranger's paint changes nothing");
    EXPECT_TRUE(log.Contains("is not theirs"));

    paint->UpdateBody(-1, 4, 1, 2.0f, MessageInfo{});
    world.StepSeconds(0.3);
    ExpectColour(BodyColour(*paint), before, "the body waits half a second");
    world.StepSeconds(0.3);
    ExpectColour(BodyColour(*paint), body[4], "body");
    paint->UpdateBody(-1, 4, 1, 2.0f, MessageInfo{});  // a buffered message delivered twice
    Wait();
    ExpectColour(BodyColour(*paint), body[4], "the same paint again");

    // Four different messages share one wait, so none may cancel or hold up another.
    paint->UpdateGlass(5, 0, MessageInfo{});
    paint->UpdateWheel(1, MessageInfo{});
    paint->UpdateNeon(3, 0, 0, MessageInfo{});
    paint->UpdateSmoke(8, MessageInfo{});
    Wait();
    ExpectColour(Of(paint->GlassPart)->GetColor("_Color"), Palettes::Glass()[5], "glass");
    ExpectColour(Of(paint->WheelParts.front())->GetColor("_Color"), body[1], "wheel");
    EXPECT_TRUE(paint->projector->activeSelf());
    EXPECT_EQ(paint->SmokeColor, 8);
}

TEST_F(PaintMessages, AnIndexOutsideItsPaletteLeavesThatPropertyAsItIs) {
    const auto body = Palettes::Body();
    // Valid paint first, with a different index per property, so the later checks can tell a kept
    // value from a default.
    paint->UpdateBody(-1, 6, 2, 1.0f, MessageInfo{});
    paint->UpdateGlass(3, 0, MessageInfo{});
    paint->UpdateWheel(9, MessageInfo{});
    paint->UpdateNeon(4, 2.0f, 0, MessageInfo{});
    paint->UpdateSmoke(1, MessageInfo{});
    Wait();
    ASSERT_TRUE(paint->neonPulsing());

    // Capturing starts after the valid messages, so the lines found below come from the bad ones.
    LogCapture log;
    // NaN makes every ordered comparison false, so a check written as "below the minimum or above
    // the maximum" would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A body colour of -1 is what a free apply stores: not an error, just no colour.
    paint->UpdateBody(-1, -1, 25, nan, MessageInfo{});
    paint->UpdateGlass(13, 99, MessageInfo{});
    paint->UpdateWheel(-3, MessageInfo{});
    // A bad colour with a usable speed, then a usable colour with a bad speed: each must be
    // refused on its own account.
    paint->UpdateNeon(15, 1.0f, 0, MessageInfo{});
    paint->UpdateNeon(2, std::numeric_limits<float>::infinity(), 0, MessageInfo{});
    paint->UpdateSmoke(9, MessageInfo{});
    Wait();
    auto m = Of(paint->BodyParts.front());
    ExpectColour(m->GetColor("_Color"), body[6], "body");
    ExpectColour(m->GetColor("_SpecColor"), body[2], "specular");
    EXPECT_FLOAT_EQ(m->GetFloat("_Blur"), 1.0f);
    ExpectColour(Of(paint->GlassPart)->GetColor("_Color"), Palettes::Glass()[3], "glass");
    ExpectColour(Of(paint->WheelParts.front())->GetColor("_Color"), body[9], "wheel");
    EXPECT_TRUE(paint->neonPulsing()) << "the neon keeps its colour and its pulse";
    EXPECT_EQ(paint->SmokeColor, 1);
    for (const char* line : {"specular colour 25", "glass colour 13", "wheel colour -3", "neon colour 15", "pulse speed inf",
                             "tyre smoke colour 9"})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(log.Contains("body colour -1"));

    // Neon off: hidden, its pulse stopped, one material all along.
    const auto neonMaterial = paint->neonMaterial();
    paint->UpdateNeon(0, 0, 0, MessageInfo{});
    Wait();
    EXPECT_FALSE(paint->projector->activeSelf());
    EXPECT_FALSE(paint->neonPulsing());
    // Compares the pointers, so a new material with equal contents would fail.
    EXPECT_EQ(paint->neonMaterial(), neonMaterial);
}

}  // namespace
}  // namespace garagetest
