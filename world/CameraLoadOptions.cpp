/*
 * Applies the stored graphics options to one camera, reading them through Keys::Get. Gameplay
 * cameras run ImageEffects from Start, which destroys most effects that are off, so those can't be
 * switched back on later. A menu camera does nothing at Start and relies on a call to
 * MenuImageEffects, which only enables or disables.
 */
#include "world/CameraLoadOptions.h"

#include "common/OptionKeys.h"
#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "world/RandomWeather.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {
// The sun-shaft colour of a weather state; none in rain or for a state not known.
std::optional<Color> ShaftColour(int state) {
    switch (state) {
        case 0: return Color{0.10f, 0.08f, 0.05f, 1};
        case 1: return Color{0.28f, 0.12f, 0.07f, 1};
        case 2: return Color{0.03f, 0.03f, 0.04f, 1};
        default: return std::nullopt;
    }
}

// Destroys the component the reference points to; an empty reference is skipped, here and in
// Switch.
template <typename T>
void Remove(Ref<T>& effect) {
    if (T* e = effect.get()) Destroy(*e);
}
template <typename T>
void Switch(Ref<T>& effect, bool on) {
    if (T* e = effect.get()) e->SetEnabled(on);
}
}  // namespace

void CameraLoadOptions::Start() {
    if (!IsMenu) ImageEffects();
}

void CameraLoadOptions::ImageEffects() {
    if (!cam) cam = GetComponent<Camera>();
    const int bloom = Keys::Get(Keys::kBloom);
    if (bloom != 0) Switch(Bloom, true);
    else Remove(Bloom);

    // At most one contrast effect survives: 2 keeps the strong one, 1 the mild one, any other
    // value neither.
    switch (Keys::Get(Keys::kContrast)) {
        case 2: Switch(Contrast, true), Remove(ContrastLOW); break;
        case 1: Switch(ContrastLOW, true), Remove(Contrast); break;
        default: Remove(Contrast), Remove(ContrastLOW); break;
    }

    if (MotionBlur) {
        if (Keys::Get(Keys::kMotionBlur) != 0) Switch(MotionBlur, true);
        else Remove(MotionBlur);
    }
    if (Antialiasing) Switch(Antialiasing, Keys::Get(Keys::kAntialiasing) != 0);
    // The far clip is set before the fog and optimization() because both work from it.
    if (cam) cam->farClipPlane = Keys::Get(Keys::kRendDist);
    if (SSAO) {
        if (Keys::Get(Keys::kSSAO) == 1) Switch(SSAO, true);
        else Remove(SSAO);
    }
    if (Keys::Get(Keys::kGyro) != 0) Switch(gyroCam, true);
    else Remove(gyroCam);

    // Shafts want the highest levels and the plain bloom, and a weather to colour them; a
    // scene without one has no sun to stream from.
    RandomWeather* weather = FindObjectOfType<RandomWeather>();
    if (SunShafts) {
        std::optional<Color> colour;
        // The bloom option has to be exactly 1: at 2 the bloom itself stays, but the shafts are
        // removed.
        if (QualitySettings::GetQualityLevel() > 1 && bloom == 1 && weather) colour = ShaftColour(weather->State);
        if (colour) {
            Switch(SunShafts, true);
            SunShafts->ExternalSetUp(*colour);
        } else {
            Remove(SunShafts);
        }
    }

    if (Fog && Keys::Get(Keys::kFog) == 1) {
        // The fog starts behind the camera, so nearby things are already tinted: with a far clip
        // of 500 it runs from -100 to 500, and an object at distance 0 has a sixth of the full
        // fog.
        RenderSettings::fogStartDistance = kFogStart;
        RenderSettings::fogEndDistance = cam ? cam->farClipPlane : Keys::Get(Keys::kRendDist);
        RenderSettings::fogMode = FogMode::Linear;
        if (weather) RenderSettings::fogColor = weather->EnvironmentColor() * kFogTint;
        // The effect draws the fog from these settings in place of the built-in one.
        RenderSettings::fog = false;
        Switch(Fog, true);
    } else {
        Remove(Fog);
    }
    optimization();
}

void CameraLoadOptions::MenuImageEffects() {
    Switch(Bloom, Keys::Get(Keys::kBloom) != 0);
    const int contrast = Keys::Get(Keys::kContrast);
    Switch(Contrast, contrast == 2);
    Switch(ContrastLOW, contrast == 1);
    if (SSAO) Switch(SSAO, Keys::Get(Keys::kSSAO) != 0);
    if (Antialiasing) Switch(Antialiasing, Keys::Get(Keys::kAntialiasing) != 0);
}

void CameraLoadOptions::PauseMenuEffects(bool _Paused) {
    if (!Bloom) return;
    auto* bloom = GetComponent<BloomEffect>();
    if (!bloom) return;
    // Each pause divides and each resume multiplies, so only paired calls restore it.
    const auto factor = static_cast<float>(PauseEffectsMultiplier);
    // With the multiplier at 3, a threshold of 0.9 drops to 0.3 on pause and returns to 0.9 on
    // resume.
    if (_Paused) bloom->threshold /= factor;
    else bloom->threshold *= factor;
}

void CameraLoadOptions::optimization() {
    if (!cam) cam = GetComponent<Camera>();
    if (!cam) return;
    const float far = cam->farClipPlane;
    std::array<float, 32> distances{};
    // For a far clip of 600, layer 0 gets 570, layers 1 and 8 get 200 and layer 10 gets 300; the
    // others stay at 0.
    distances[0] = far - 30;
    distances[1] = far / 3;
    distances[8] = far / 3;
    distances[10] = far / 2;
    cam->layerCullDistances = distances;
}
