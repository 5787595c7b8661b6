// The graphics options on a camera: which effects each option leaves on, off or removed in a
// drive and in the menu, the shafts' colours, the fog, the cull distances, the pause glow and
// the bloom's start.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "support/TestWorld.h"
#include "world/CameraLoadOptions.h"
#include "world/RandomWeather.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
namespace Keys = Vrak::Keys;

namespace {

// Lies outside the weather states 0 to 3; Rig then creates no weather object and leaves the
// bloom's weather reference unset.
constexpr int kNoWeather = -1;

// A camera with every effect the options switch, and a weather fixed to a state.
struct Rig {
    // The world owns all of these, so a Rig must not be used after its world is gone. The weather
    // stays null for kNoWeather.
    RandomWeather* weather = nullptr;
    SceneObject* sun = nullptr;
    Camera* camera = nullptr;
    CameraLoadOptions* options = nullptr;

    Rig(World& world, bool menu, int state) {
        // The batch stays open to the end of the constructor, so it covers every component added
        // and every reference set below.
        World::AwakeBatch batch(world);
        if (state != kNoWeather) {
            SceneObject& w = world.CreateObject("Weather");
            weather = &w.AddComponent<RandomWeather>();
            weather->TestMode = true;
            weather->State = state;
            weather->colors.assign(4, Color::white());
            // One colour for each state from 0 to 3. The fog test works its expected colour out
            // from the first entry, so changing that one changes the test.
            weather->EnvironmentColors = {{0.5f, 0.6f, 0.7f, 1}, {0.9f, 0.5f, 0.3f, 1}, {0.1f, 0.1f, 0.2f, 1}, {0.4f, 0.4f, 0.45f, 1}};
        }
        sun = &world.CreateObject("Sun");
        SceneObject& o = world.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        camera = &o.AddComponent<Camera>();
        auto& ssao = o.AddComponent<AmbientOcclusionEffect>();
        auto& fog = o.AddComponent<FogEffect>();
        auto& shafts = o.AddComponent<SunShaftsEffect>();
        shafts.sunTransform = *sun;
        auto& bloom = o.AddComponent<WeatherBloom>();
        if (weather) bloom.weather = *weather;
        auto& strong = o.AddComponent<ContrastCurveEffect>();
        auto& mild = o.AddComponent<ContrastImageEffect>();
        auto& blur = o.AddComponent<FocusImageEffects>();
        auto& aa = o.AddComponent<Antialiasing>();
        auto& gyro = o.AddComponent<GyroCamera>();
        options = &o.AddComponent<CameraLoadOptions>();
        // The menu flag and the effect references are filled in after the component is added.
        // Callers step their first frame only once the constructor has returned, so the options
        // never see a half-wired camera.
        options->IsMenu = menu;
        options->Bloom = bloom;
        options->Contrast = strong;
        options->ContrastLOW = mild;
        options->SSAO = ssao;
        options->MotionBlur = blur;
        options->SunShafts = shafts;
        options->Antialiasing = aa;
        options->Fog = fog;
        options->gyroCam = gyro;
    }
};

class CameraOptions : public ::testing::Test {
protected:
    // Quality and render settings are static and would leak into the next test. The stored options
    // need no such reset, as each TestWorld installs an empty in-memory store.
    void TearDown() override {
        QualitySettings::Reset();
        RenderSettings::Reset();
    }
    TestWorld world;
};

// Removed means that the component is gone and its reference empty; Off means that it is still
// there but disabled. The menu depends on the difference, since it must be able to switch an
// effect on again.
enum class Is { Removed, Off, On };

template <typename T>
Is StateOf(const Ref<T>& effect) {
    // The reference has to be tested first, as a removed effect has nothing left to ask for
    // enabled().
    if (!effect) return Is::Removed;
    return effect->enabled() ? Is::On : Is::Off;
}

// Filled by position, both in Read and in the table of cases, so the order of the fields must
// match in all three places. Here strong stands for Contrast and mild for ContrastLOW.
struct Effects {
    Is bloom, strong, mild, ssao, blur, shafts, fog, gyro, aa;
    bool operator==(const Effects&) const = default;
};

// Lets a failed comparison print the effects in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Effects& e) {
    auto s = [](Is i) { return i == Is::Removed ? "removed" : i == Is::Off ? "off" : "on"; };
    return out << "bloom " << s(e.bloom) << ", strong " << s(e.strong) << ", mild " << s(e.mild) << ", ssao " << s(e.ssao)
               << ", blur " << s(e.blur) << ", shafts " << s(e.shafts) << ", fog " << s(e.fog) << ", gyro " << s(e.gyro)
               << ", aa " << s(e.aa);
}

Effects Read(const CameraLoadOptions& o) {
    return {StateOf(o.Bloom), StateOf(o.Contrast), StateOf(o.ContrastLOW), StateOf(o.SSAO), StateOf(o.MotionBlur),
            StateOf(o.SunShafts), StateOf(o.Fog), StateOf(o.gyroCam), StateOf(o.Antialiasing)};
}

// Short names that keep a table row on one line: F is off and N is on.
constexpr Is R = Is::Removed, F = Is::Off, N = Is::On;

TEST_F(CameraOptions, EachOptionLeavesItsEffectsAsNamedInADriveAndInTheMenu) {
    struct Case {
        const char* name;
        std::map<std::string, int> keys;
        int quality;
        int state;
        bool menu;
        Effects expected;
    };
    // In the drive rows the shafts stay only at quality 2, in a weather other than rain, and with
    // a Bloom option that is neither 0 nor 2. Contrast picks the mild effect when unset, the
    // strong one at 2 and neither at 0 or 3. Antialiasing is the exception to removal: it is
    // switched off but kept.
    const std::vector<Case> cases = {
        // name, options, quality, weather, menu: bloom strong mild ssao blur shafts fog gyro aa
        {"defaults", {}, 1, 0, false, {N, R, N, R, R, R, R, R, F}},
        {"strong contrast", {{"Contrast", 2}}, 1, 0, false, {N, N, R, R, R, R, R, R, F}},
        {"no contrast", {{"Contrast", 0}}, 1, 0, false, {N, R, R, R, R, R, R, R, F}},
        {"contrast 3", {{"Contrast", 3}}, 1, 0, false, {N, R, R, R, R, R, R, R, F}},
        {"no bloom, no shafts", {{"Bloom", 0}}, 2, 0, false, {R, R, N, R, R, R, R, R, F}},
        {"bloom 1 at high by day shafts", {{"Bloom", 1}}, 2, 0, false, {N, R, N, R, R, N, R, R, F}},
        {"bloom 2 keeps bloom, not shafts", {{"Bloom", 2}}, 2, 0, false, {N, R, N, R, R, R, R, R, F}},
        {"night shafts", {}, 2, 2, false, {N, R, N, R, R, N, R, R, F}},
        {"rain has no shafts", {}, 2, 3, false, {N, R, N, R, R, R, R, R, F}},
        {"no weather no shafts", {}, 2, kNoWeather, false, {N, R, N, R, R, R, R, R, F}},
        {"low quality no shafts", {}, 0, 0, false, {N, R, N, R, R, R, R, R, F}},
        {"ssao 1", {{"SSAO", 1}}, 1, 0, false, {N, R, N, N, R, R, R, R, F}},
        {"ssao 2 removed in a drive", {{"SSAO", 2}}, 1, 0, false, {N, R, N, R, R, R, R, R, F}},
        {"motion blur", {{"MotionBlur", 1}}, 1, 0, false, {N, R, N, R, N, R, R, R, F}},
        {"antialiasing", {{"Antialiasing", 1}}, 1, 0, false, {N, R, N, R, R, R, R, R, N}},
        {"gyro", {{"gyro", 1}}, 1, 0, false, {N, R, N, R, R, R, R, N, F}},
        {"fog", {{"Fog", 1}}, 1, 0, false, {N, R, N, R, R, R, N, R, F}},
        {"fog 2 is no fog", {{"Fog", 2}}, 1, 0, false, {N, R, N, R, R, R, R, R, F}},
        // The menu only switches the four it previews and never removes.
        {"menu defaults", {}, 2, kNoWeather, true, {N, F, N, F, N, N, N, N, F}},
        {"menu no contrast", {{"Contrast", 0}}, 2, kNoWeather, true, {N, F, F, F, N, N, N, N, F}},
        {"menu contrast 3", {{"Contrast", 3}}, 2, kNoWeather, true, {N, F, F, F, N, N, N, N, F}},
        {"menu strong contrast", {{"Contrast", 2}}, 2, kNoWeather, true, {N, N, F, F, N, N, N, N, F}},
        {"menu no bloom", {{"Bloom", 0}}, 2, kNoWeather, true, {F, F, N, F, N, N, N, N, F}},
        {"menu ssao 2 previews", {{"SSAO", 2}}, 2, kNoWeather, true, {N, F, N, N, N, N, N, N, F}},
        {"menu antialiasing", {{"Antialiasing", 1}}, 2, kNoWeather, true, {N, F, N, F, N, N, N, N, N}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the options are written, because its constructor installs a fresh
        // store; this also keeps one case's options out of the next.
        TestWorld w;
        for (const auto& [key, value] : c.keys) Settings::SetInt(key, value);
        QualitySettings::SetQualityLevel(c.quality);
        Rig rig(w, c.menu, c.state);
        // A menu camera does nothing by itself on its first frame, so the preview has to be asked
        // for.
        if (c.menu) rig.options->MenuImageEffects();
        w.StepFrames(2);  // removals are done at the end of the first frame
        EXPECT_EQ(Read(*rig.options), c.expected);
    }
}

// States 0 to 2 each have a shaft colour of their own. State 3, rain, is left out because its
// shafts are removed.
TEST_F(CameraOptions, ShaftsTakeTheColourOfTheWeather) {
    const Color colours[] = {{0.10f, 0.08f, 0.05f, 1}, {0.28f, 0.12f, 0.07f, 1}, {0.03f, 0.03f, 0.04f, 1}};
    // At a lower level the shafts would be removed and there would be no colour to read.
    QualitySettings::SetQualityLevel(2);
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        TestWorld w;
        Rig rig(w, false, state);
        w.StepFrame();
        ASSERT_TRUE(rig.options->SunShafts);
        EXPECT_EQ(rig.options->SunShafts->sunColor, colours[state]);
    }
}

TEST_F(CameraOptions, FogIsDrawnByTheEffectFromTheSceneSettings) {
    Keys::Set(Keys::kFog, 1);
    Keys::Set(Keys::kRendDist, 800.0f);
    // Starts from fog that is on and exponential, so that finding it off and linear below proves
    // that the options changed both.
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Exponential;
    {
        Rig rig(world, false, 0);
        world.StepFrame();
        // The fog starts behind the camera, at -100, and ends at the draw distance, here 800.
        EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, -100);
        EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 800);
        EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
        // The scene's own fog is turned off because the effect draws it from these same settings;
        // with both on, it would be applied twice.
        EXPECT_FALSE(RenderSettings::fog);
        // All four channels, alpha too.
        const Color c = RenderSettings::fogColor;
        // The weather's environment colour for state 0 times 0.8: 0.5 gives 0.4, 0.6 gives 0.48,
        // 0.7 gives 0.56, and the alpha of 1 gives 0.8.
        EXPECT_FLOAT_EQ(c.r, 0.4f);
        EXPECT_FLOAT_EQ(c.g, 0.48f);
        EXPECT_FLOAT_EQ(c.b, 0.56f);
        EXPECT_FLOAT_EQ(c.a, 0.8f);
        EXPECT_TRUE(rig.options->Fog && rig.options->Fog->enabled());
    }
    // Without a weather the scene keeps its own fog colour.
    TestWorld other;
    RenderSettings::fogColor = Color{0.2f, 0.3f, 0.4f, 1};
    Rig rig(other, false, kNoWeather);
    other.StepFrame();
    EXPECT_EQ(RenderSettings::fogColor, (Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 800);
}

TEST_F(CameraOptions, DrawDistanceSetsTheFarClipAndTheLayerCullDistances) {
    Keys::Set(Keys::kRendDist, 600.0f);
    Rig rig(world, false, 0);
    world.StepFrame();
    EXPECT_FLOAT_EQ(rig.camera->farClipPlane, 600);
    const auto& d = rig.camera->layerCullDistances;
    // The first layer is culled 30 short of the far clip of 600.
    EXPECT_FLOAT_EQ(d[0], 570);
    EXPECT_FLOAT_EQ(d[1], 200);
    EXPECT_FLOAT_EQ(d[8], 200);
    EXPECT_FLOAT_EQ(d[10], 300);
    // The layers sampled here get no distance of their own and must keep 0.
    for (int layer : {2, 3, 4, 5, 6, 7, 9, 11, 20, 31}) EXPECT_EQ(d[static_cast<size_t>(layer)], 0) << layer;
}

// A draw distance of 600 and a contrast of 0 would change the far clip and remove both contrast
// effects in a drive. In the menu they must leave everything as it was.
TEST_F(CameraOptions, MenuCameraDoesNothingAtItsFirstFrame) {
    Keys::Set(Keys::kRendDist, 600.0f);
    Keys::Set(Keys::kContrast, 0);
    Rig rig(world, true, 0);
    // Set after the rig is built and before its first frame, so that any write by the options
    // would replace the 200.
    rig.camera->farClipPlane = 200;
    // Two frames, because a removal would only show after the end of the first.
    world.StepFrames(2);
    EXPECT_FLOAT_EQ(rig.camera->farClipPlane, 200);
    EXPECT_EQ(rig.camera->layerCullDistances[0], 0);
    EXPECT_TRUE(rig.options->Contrast && rig.options->ContrastLOW);
}

// A pause divides the current threshold by 3 and a resume multiplies it back; no original value is
// remembered. Calls must therefore come in pairs: two pauses take 0.8 to about 0.089, and it needs
// two resumes to return.
TEST_F(CameraOptions, PausesDivideTheBloomThresholdAndResumesRestoreIt) {
    Rig rig(world, false, 0);  // by day at the medium level: threshold 0.8
    world.StepFrame();
    ASSERT_TRUE(rig.options->Bloom);
    BloomEffect& bloom = *rig.options->Bloom;
    // Stops the test here if the start value is off, since every later figure is worked out from
    // 0.8.
    ASSERT_FLOAT_EQ(bloom.threshold, 0.8f);
    rig.options->PauseMenuEffects(true);
    EXPECT_FLOAT_EQ(bloom.threshold, 0.8f / 3);
    rig.options->PauseMenuEffects(false);
    EXPECT_FLOAT_EQ(bloom.threshold, 0.8f);
    // Two pauses in a row divide twice; two resumes bring it back.
    rig.options->PauseMenuEffects(true);
    rig.options->PauseMenuEffects(true);
    EXPECT_FLOAT_EQ(bloom.threshold, 0.8f / 9);
    rig.options->PauseMenuEffects(false);
    rig.options->PauseMenuEffects(false);
    EXPECT_FLOAT_EQ(bloom.threshold, 0.8f);
}

// With Bloom at 0 the reference is empty by the first pause, so both calls have to cope with that,
// and neither may put a bloom back on the camera.
TEST_F(CameraOptions, APauseWithTheBloomRemovedDoesNothing) {
    Keys::Set(Keys::kBloom, 0);
    Rig rig(world, false, 0);
    world.StepFrame();
    EXPECT_FALSE(rig.options->Bloom);
    rig.options->PauseMenuEffects(true);
    rig.options->PauseMenuEffects(false);
    EXPECT_EQ(rig.camera->gameObject().GetComponent<BloomEffect>(), nullptr);
}

// The weather sets intensity and threshold: state 0 has the weaker 2.5, the others 5, and state 2
// the lower threshold of 0.5. The quality level sets the blur: level 0 cuts its size to a third
// and its iterations from 4 to 2, as the two rows for state 2 show.
TEST_F(CameraOptions, BloomStartsFromTheWeatherAndTheQualityLevel) {
    struct Case {
        int state, quality;
        float intensity, threshold, blurSize;
        int iterations;
    };
    const Case cases[] = {
        {0, 1, 2.5f, 0.8f, 1.0f, 4},     {1, 1, 5.0f, 0.8f, 1.0f, 4}, {2, 2, 5.0f, 0.5f, 1.0f, 4},
        {3, 1, 5.0f, 0.8f, 1.0f, 4},     {2, 0, 5.0f, 0.5f, 1.0f / 3, 2},
        {kNoWeather, 1, 0.75f, 0.25f, 1.0f, 4},  // the bloom's own values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << ", quality " << c.quality);
        TestWorld w;
        QualitySettings::SetQualityLevel(c.quality);
        Rig rig(w, false, c.state);
        w.StepFrame();
        ASSERT_TRUE(rig.options->Bloom);
        const WeatherBloom& b = *rig.options->Bloom;
        EXPECT_FLOAT_EQ(b.intensity, c.intensity);
        EXPECT_FLOAT_EQ(b.threshold, c.threshold);
        EXPECT_FLOAT_EQ(b.blurSize, c.blurSize);
        EXPECT_EQ(b.blurIterations, c.iterations);
        // These two are the same in every case, whatever the weather or quality.
        EXPECT_EQ(b.Divider, 8);
        EXPECT_FLOAT_EQ(b.WidthMod, 0.4f);
    }
}

}  // namespace
