// The speed blur follows the player car's speed and nitrous, sends its values in the steps
// the shader takes, and the contrast effects all follow the last contrast set.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Screen.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"
#include "world/ContrastImageEffect.h"
#include "world/FocusImageEffects.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Records what each draw would have handed the shader.
class RecordingPass : public PostPass {
public:
    // The maps hold just the properties the material had at that draw, so at() in a test throws
    // when the effect did not set an expected value, instead of quietly reading 0.
    struct Draw {
        std::string shader;
        std::map<std::string, float> floats;
        std::map<std::string, Vec4> vectors;
    };
    std::vector<Draw> draws;
    // Values are copied out at the moment of the draw, so later changes to the material do not
    // alter the record. A draw without a material is still recorded, with an empty shader name,
    // which keeps the number of draws right.
    void Blit(const FrameImage&, const FrameImage&, const Material* m, const ImageInputs&) override {
        Draw d;
        if (m) {
            d.shader = m->shader;
            // Just the names listed here are recorded. A test that reads another property must add
            // it to this list, or to the vector list below.
            for (const char* f : {"_TimeX", "_CenterX", "_CenterY", "_Size", "_Circle", "_Contrast"})
                if (m->HasProperty(f)) d.floats[f] = m->GetFloat(f);
            for (const char* v : {"_ScreenResolution"})
                if (m->HasProperty(v)) d.vectors[v] = m->GetVector(v);
        }
        draws.push_back(d);
    }
    // last starts at 1, so the first temporary gets 2 and cannot be confused with the source 0 and
    // target 1 that the tests pass in.
    FrameImage GetTemporary(int w, int h) override { return {++last, w, h}; }
    void ReleaseTemporary(const FrameImage&) override {}
    int last = 1;
};

// Holds a camera with the blur and a car whose fields the tests write directly. The frame step of
// 0.02 s matters: the TimeX checks rely on 99.99 + 0.02 going past 100.
class SpeedBlur : public ::testing::Test {
protected:
    SpeedBlur() : world(0.02f) {
        World::AwakeBatch batch(world);
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<Camera>();
        blur = &cam.AddComponent<FocusImageEffects>();
        SceneObject& c = world.CreateObject("Car");
        car = &c.AddComponent<VehicleController>();
        car->SetEnabled(false);  // its inputs are set by hand
    }
    // A car burning nitrous by every measure the blur reads.
    void Burning() {
        car->burningNOS = true;
        car->useNOS = true;
        car->NoS = 50;
        car->gasInput = 1;
    }
    TestWorld world;
    FocusImageEffects* blur = nullptr;
    VehicleController* car = nullptr;
};

// FindPlayer is not called here, so these are the values the blur has with no car handed to it.
// UsingNOS is 1 at rest and 2 while nitrous burns.
TEST_F(SpeedBlur, WithoutACarItKeepsItsRestingSizeAndCircle) {
    world.StepFrames(5);
    EXPECT_FLOAT_EQ(blur->_Size, 0.15f);
    EXPECT_FLOAT_EQ(blur->_Eyes, 25);
    EXPECT_EQ(blur->UsingNOS, 1);
}

// The rows fit speed / 25, doubled under nitrous and held between 0.15 and 10: 100 gives 4, or 8
// with nitrous; 3.75 gives the lower bound; 300 would give 12 and is held at 10. The two nitrous
// rows in succession both expect 25 / 1.5, so the circle must be divided from 25 afresh and not
// from its last value.
TEST_F(SpeedBlur, SizeGrowsWithSpeedAndDoublesUnderNitrous) {
    struct Case {
        float kmh;
        bool nitrous;
        float size, sent, circle;
    };
    const Case cases[] = {
        {0, false, 0.15f, 0.2f, 25},          {3.75f, false, 0.15f, 0.2f, 25}, {100, false, 4.0f, 4.0f, 25},
        {100, true, 8.0f, 8.0f, 25 / 1.5f},   {125, true, 10, 10, 25 / 1.5f},  {250, false, 10, 10, 25},
        {300, false, 10, 10, 25},
    };
    blur->FindPlayer(*car);
    world.StepFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kmh << " km/h" << (c.nitrous ? " with nitrous" : ""));
        car->speed = c.kmh;
        // Burning() leaves its fields set, so the flag is cleared before each row. One failed
        // measure is enough to stop the burn, and the others may stay as they are.
        car->burningNOS = false;
        if (c.nitrous) Burning();
        blur->Update();
        EXPECT_NEAR(blur->_Size, c.size, 1e-5f);
        EXPECT_NEAR(FocusImageEffects::SnapSize(blur->_Size), c.sent, 1e-5f);
        EXPECT_FLOAT_EQ(blur->_Eyes, c.circle);
        EXPECT_EQ(blur->UsingNOS, c.nitrous ? 2 : 1);
    }
}

// The reserve must be above 5, with 5 itself too little, while gas counts from 0.5 inclusive.
TEST_F(SpeedBlur, BurnCountsOnlyInsideItsBounds) {
    blur->FindPlayer(*car);
    struct Case {
        const char* name;
        void (*change)(VehicleController&);
        bool burning;
    };
    const Case cases[] = {
        {"every measure", [](VehicleController&) {}, true},
        {"boost not pressed", [](VehicleController& v) { v.burningNOS = false; }, false},
        {"reserve exactly 5", [](VehicleController& v) { v.NoS = 5; }, false},
        {"reserve just above 5", [](VehicleController& v) { v.NoS = 5.01f; }, true},
        {"gas exactly 0.5", [](VehicleController& v) { v.gasInput = 0.5f; }, true},
        {"gas below 0.5", [](VehicleController& v) { v.gasInput = 0.49f; }, false},
        {"nitrous switched off", [](VehicleController& v) { v.useNOS = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores all four measures before each row, so a result depends on that row's single
        // change and not on the rows before it.
        Burning();
        c.change(*car);
        EXPECT_EQ(blur->NitrousBurning(), c.burning);
    }
}

// Worked in fifths: 0.3 is 1.5 steps and goes to 2, giving 0.4; 0.5 is 2.5 steps and also goes to
// 2; 0.7 is 3.5 steps and goes to 4, giving 0.8.
TEST_F(SpeedBlur, SizeIsSentInStepsOfAFifthWithHalvesToEven) {
    const std::pair<float, float> cases[] = {{0.3f, 0.4f}, {0.5f, 0.4f}, {0.7f, 0.8f}, {0.15f, 0.2f}, {10, 10}};
    for (auto [size, sent] : cases) EXPECT_NEAR(FocusImageEffects::SnapSize(size), sent, 1e-6f) << size;
}

TEST_F(SpeedBlur, DrawSendsItsValuesAndTheDividedScreen) {
    const int oldWidth = Screen::width(), oldHeight = Screen::height();
    // Neither side divides evenly by 8: 1283 / 8 = 160.375 and 721 / 8 = 90.125, so the expected
    // 160 by 90 also checks that whole numbers are sent.
    Screen::SetResolution(1283, 721, false);
    world.StepFrame();
    // Set after the step and just before the direct draw, so no Update comes between to replace
    // them. The size 0.3 must arrive as 0.4, which shows that the snapping happens on the way to
    // the shader.
    blur->TimeX = 99.99f;
    blur->_Size = 0.3f;
    blur->_Eyes = 25;
    RecordingPass pass;
    blur->OnRenderImage(pass, FrameImage{0, 1283, 721}, FrameImage{1, 1283, 721});
    ASSERT_EQ(pass.draws.size(), 1u);
    const auto& d = pass.draws[0];
    EXPECT_EQ(d.shader, "Vessmark/FocusShader");
    EXPECT_FLOAT_EQ(blur->TimeX, 0);  // 99.99 + 0.02 passes 100 and starts over
    EXPECT_FLOAT_EQ(d.floats.at("_TimeX"), 0);
    EXPECT_NEAR(d.floats.at("_Size"), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(d.floats.at("_Circle"), 25);
    EXPECT_FLOAT_EQ(d.floats.at("_CenterX"), 0.5f);
    EXPECT_EQ(d.vectors.at("_ScreenResolution"), Vec4(160, 90, 0, 0));
    // The screen size is shared between tests, so the one saved at the top is put back.
    Screen::SetResolution(oldWidth, oldHeight, false);
}

// The material goes as soon as the effect is disabled, and after enabling it again the next draw
// must work with a new one. Holding on to a Material across a disable is therefore not possible.
TEST_F(SpeedBlur, MaterialIsDroppedWhenDisabledAndMadeAgain) {
    world.StepFrame();
    RecordingPass pass;
    blur->OnRenderImage(pass, FrameImage{0, 64, 64}, FrameImage{1, 64, 64});
    ASSERT_TRUE(blur->Material);
    blur->SetEnabled(false);
    EXPECT_FALSE(blur->Material);
    blur->SetEnabled(true);
    blur->OnRenderImage(pass, FrameImage{0, 64, 64}, FrameImage{1, 64, 64});
    EXPECT_TRUE(blur->Material);
    EXPECT_EQ(pass.draws.back().shader, "Vessmark/FocusShader");
}

TEST_F(SpeedBlur, RunsHeadlessAfterTheCameraDraws) {
    world.StepFrame();
    // No recording pass is used here, so the wrap of TimeX to 0 is the evidence that the effect
    // ran during the frame.
    blur->TimeX = 99.99f;
    world.StepFrame();  // the camera's pass runs the blur through a pass that draws nothing
    EXPECT_FLOAT_EQ(blur->TimeX, 0);
}

// ChangeContrast belongs to the class, and each instance copies it into its own Contrast during a
// step. Setting it once therefore reaches both a and b on the next frame.
TEST(ContrastEffect, EveryInstanceFollowsTheLastContrastSet) {
    TestWorld world;
    ContrastImageEffect *a = nullptr, *b = nullptr;
    {
        World::AwakeBatch batch(world);
        a = &world.CreateObject("A").AddComponent<ContrastImageEffect>();
        b = &world.CreateObject("B").AddComponent<ContrastImageEffect>();
    }
    world.StepFrame();
    EXPECT_FLOAT_EQ(a->Contrast, 1.1f);
    ContrastImageEffect::ChangeContrast = 1.4f;
    world.StepFrame();
    EXPECT_FLOAT_EQ(a->Contrast, 1.4f);
    EXPECT_FLOAT_EQ(b->Contrast, 1.4f);
    RecordingPass pass;
    a->OnRenderImage(pass, FrameImage{0, 1283, 721}, FrameImage{1, 1283, 721});
    ASSERT_EQ(pass.draws.size(), 1u);
    EXPECT_EQ(pass.draws[0].shader, "Vessmark/ContrastShader");
    EXPECT_FLOAT_EQ(pass.draws[0].floats.at("_Contrast"), 1.4f);
    // Half the image size with the fraction dropped: 1283 / 2 = 641.5 gives 641, and 721 / 2 =
    // 360.5 gives 360.
    EXPECT_EQ(pass.draws[0].vectors.at("_ScreenResolution"), Vec4(641, 360, 0, 0));
    // Puts the shared contrast back to the 1.1 expected at the start, since it would otherwise
    // carry over into later tests.
    ContrastImageEffect::ChangeContrast = 1.1f;
}

}  // namespace
