/*
 * Picks one of four states and applies it to the scene. Awake takes over a developer state if
 * there is one, asks ChooseState and passes the result to StartWetaher, which runs ApplyLook for
 * sun, sky and reflections and then sets up water, filter, night objects and lighting scenario.
 * State is the shared result: ApplyLook clamps and stores it, and the later steps index the
 * per-state lists by it. The authoring path reuses ApplyLook but skips the steps that destroy
 * objects.
 */
#include "world/RandomWeather.h"

#include <algorithm>

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Image.h"
#include "world/BuildLightNight.h"
#include "world/ImproveShader.h"
#include "world/LightingScenarioSwitcher.h"

using namespace tolvan;

namespace {
constexpr int kDay = 0, kDusk = 1, kNight = 2, kRain = 3;

// Gives null for an index outside the list, which lets callers skip a step when a scene's list is
// short. The pointer refers into the list itself, so it must not be kept across a change to that
// list.
template <typename T>
const T* At(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

std::optional<int> RandomWeather::developerState;

// Hours 4 to 6 and 18 to 20 are dusk, whatever the draw. Hour 12 gives rain (3) with draw 0 and
// day (0) with draw 2; hour 23 falls through to night (2).
int RandomWeather::StateForHour(int hour, int draw) {
    if (hour >= 7 && hour <= 17) return draw == 0 ? kRain : kDay;
    if ((hour >= 4 && hour <= 6) || (hour >= 18 && hour <= 20)) return kDusk;
    return kNight;
}

Color RandomWeather::EnvironmentColor() const {
    const Color* c = At(EnvironmentColors, State);
    return c ? *c : Color::white();
}

void RandomWeather::CheckArrays() const {
    // Every per-state list should hold an entry for each state; a short one is said once
    // here, and the steps it feeds are skipped for the states it lacks.
    auto check = [this](const char* field, size_t size) {
        if (size < static_cast<size_t>(kStates))
            Log::Warningf("Weather of \"{}\": {} has {} of {} states", gameObject().name(), field, size, kStates);
    };
    check("colors", colors.size());
    check("rotation", rotation.size());
    check("skyboxMat", skyboxMat.size());
    check("cubeMap", cubeMap.size());
    check("EnvironmentColors", EnvironmentColors.size());
    check("SunIntensity", SunIntensity.size());
    // The filter and water lists matter only when the scene has the object they feed, so a scene
    // without one gets no warning.
    if (FilterImage) check("FilterSprites", FilterSprites.size());
    if (WaterObj) check("SkyCubemap", SkyCubemap.size());
}

int RandomWeather::ChooseState() {
    if (Vrak::Keys::Get(Vrak::Keys::kMultiplayer) != 0)
        return StateForHour(Calendar::LocalHour(), Rand::Range(0, 3));
    // The multiplayer branch comes first, so a fixed state takes effect offline only. An
    // out-of-range State is clamped: 7 becomes 3.
    if (TestMode) return std::clamp(State, 0, kStates - 1);
    // The draw covers the states the scene gives colours for, never more than there are.
    const int count = std::min(static_cast<int>(colors.size()), kStates);
    // Reached when a scene gives rotations but no colours, as Awake has already returned if both
    // are empty. There is nothing to draw from, so the stored state stands.
    if (count <= 0) return std::clamp(State, 0, kStates - 1);
    return Rand::Range(0, count);
}

void RandomWeather::Awake() {
    if (developerState) {
        TestMode = true;
        State = *developerState;
    }
    if (colors.empty() && rotation.empty()) {
        // A weather with no scene data (a test's, a bare scene's) keeps its state and sets nothing.
        State = std::clamp(State, 0, kStates - 1);
        return;
    }
    CheckArrays();
    StartWetaher(ChooseState());
}

void RandomWeather::ApplyLook(int index) {
    State = std::clamp(index, 0, kStates - 1);
    // Index by the clamped State, not by the argument, which may lie outside the four states.
    const int i = State;
    if (sun)
        if (const Vec3* r = At(rotation, i)) sun->transform().SetLocalRotation(Euler(r->x, r->y, r->z));
    if (sunLight) {
        if (const Color* c = At(colors, i)) sunLight->color = *c;
        if (const float* f = At(SunIntensity, i)) sunLight->intensity = *f;
    }
    if (auto* sky = At(skyboxMat, i)) RenderSettings::skybox = *sky;
    if (auto* cube = At(cubeMap, i)) RenderSettings::customReflection = *cube;
    if (const Color* c = At(EnvironmentColors, i)) RenderSettings::ambientLight = *c;
    if (auto* cube = At(cubeMap, i))
        for (const auto& m : RefMat)
            if (m) m->SetTexture("_Cube", *cube);
}

// Objects the chosen state does not need are destroyed, not hidden, so a second call with another
// state cannot bring them back. Use StartWetaherEDITOR to switch between states.
void RandomWeather::StartWetaher(int _index) {
    ApplyLook(_index);
    const int i = State;
    const int quality = QualitySettings::GetQualityLevel();

    // Water: gone at the lowest level, one shader per level above it.
    if (quality <= 0) {
        if (WaterObj) Destroy(*WaterObj);
    } else if (WaterMaterial) {
        // A short texture list yields a null texture here, and SetTexture is still called with it,
        // unlike the shader and cubemap steps, which are skipped.
        auto texture = [this](int k) { auto* t = At(WaterTextures, k); return t ? *t : nullptr; };
        if (quality == 1) {
            if (auto* s = At(WaterShaders, 0)) WaterMaterial->shader = *s;
            WaterMaterial->SetTexture("_MainTex", texture(0));
            WaterMaterial->SetTexture("_SecondTex", texture(1));
        } else {
            if (auto* s = At(WaterShaders, 1)) WaterMaterial->shader = *s;
            WaterMaterial->SetTexture("_MainTex", texture(0));
            WaterMaterial->SetTexture("_BumpMap", texture(2));
        }
        if (auto* cube = At(SkyCubemap, i)) WaterMaterial->SetTexture("_Cube", *cube);
        WaterMaterial->renderQueue = 2998;
    }

    if (FilterImage) {
        const Sprite* sprite = At(FilterSprites, i);
        // The image survives only with filters on and a sprite for this state; otherwise its
        // object is removed, so it cannot cover the screen with an unsuitable sprite.
        if (Vrak::Keys::Get(Vrak::Keys::kFilters) == 1 && sprite) {
            FilterImage->gameObject().SetActive(true);
            FilterImage->sprite = *sprite;
        } else {
            Destroy(FilterImage->gameObject());
        }
    }

    // Rain shares the night set-up, so both states keep the night objects; day and dusk remove
    // them.
    if (i == kNight || i == kRain) {
        if (NightObjects) NightObjects->SetActive(true);
        if (LightBeams) {
            if (quality >= 2 && Vrak::Keys::Get(Vrak::Keys::kBloom) == 1) LightBeams->SetActive(true);
            else Destroy(*LightBeams);
        }
        for (auto& o : ExtraNightObjects)
            if (o) o->SetActive(true);
    } else {
        if (NightObjects) Destroy(*NightObjects);
        if (LightBeams) Destroy(*LightBeams);
        for (auto& o : ExtraNightObjects)
            if (o) Destroy(*o);
    }

    if (switcher) switcher->StartLighting(i);
}

// ApplyLook must run first: it stores the clamped State that the switcher is then given.
void RandomWeather::StartWetaherEDITOR(int _index) {
    ApplyLook(_index);
    if (switcher) switcher->StartLighting(State);
    if (auto* roads = gameObject().GetComponent<ImproveShader>()) roads->SetUpRoads();
    if (auto* buildings = gameObject().GetComponent<BuildLightNight>()) buildings->SetUpBuildings();
}

void RandomWeather::SetUpInScene() { StartWetaherEDITOR(State); }
