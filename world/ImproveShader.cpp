/*
 * Gives each road material its shader, textures and shine from the quality level, the weather
 * state and the reflection option. Start runs SetUpRoads first, because that also looks up the
 * weather Start reads afterwards. With reflections off or at level 0 the component then removes
 * itself; otherwise, in states 2 and 3, a coroutine assigns the reflection cubemap once more
 * before removing it.
 */
#include "world/ImproveShader.h"

#include "common/OptionKeys.h"
#include "platform/engine/World.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "world/RandomWeather.h"

using namespace tolvan;

namespace {
// A list shorter than RoadMaterial yields null instead of a read past its end: with 3 textures,
// index 3 gets none.
std::shared_ptr<Texture> At(const std::vector<std::shared_ptr<Texture>>& list, size_t i) {
    return i < list.size() ? list[i] : nullptr;
}
}  // namespace

void ImproveShader::SetUpRoads() {
    if (!weather) weather = gameObject().GetComponent<RandomWeather>();
    // A scene without weather counts as state 0.
    const int state = weather ? weather->State : 0;
    const int quality = QualitySettings::GetQualityLevel();
    const bool reflection = Vrak::Keys::Get(Vrak::Keys::kReflection) == 1;
    // State 3 is wet whatever the option says; state 2 only with reflections on.
    const bool wet = state == 3 || (state == 2 && reflection);
    for (size_t i = 0; i < RoadMaterial.size(); ++i) {
        Material* m = RoadMaterial[i].get();
        if (!m) continue;
        if (quality >= 2) {
            m->shader = PCShader;
            m->renderQueue = 1990;
            m->SetTexture("_MainTex", At(RoadTexture, i));
            m->SetTexture("_MainTex2", TarmacTexture);
            m->SetTexture("_BumpMap", TarmacTextureNormal);
            m->SetTextureScale("_MainTex2", {1.25f, 1.25f});
            m->SetTextureScale("_BumpMap", {1.25f, 1.25f});
        } else if (quality == 1) {
            m->shader = superShader;
            m->renderQueue = 1990;
            m->SetTexture("_MainTex", At(RoadTexture, i));
            m->SetTexture("_MainTex2", TarmacTexture);
            m->SetTextureScale("_MainTex2", {1, 1});
        } else {
            // A material already on the stock shader keeps its textures and render queue
            // untouched.
            if (m->shader != stockShader) {
                m->shader = stockShader;
                m->renderQueue = 1990;
                m->SetTexture("_MainTex", At(RoadTexture, i));
                m->SetTexture("_DetailTex", TarmacTexture);
            }
            // Skips the cubemap, shininess and reflection settings below, which are for levels 1
            // and up.
            continue;
        }
        m->SetTexture("_Cube", RenderSettings::customReflection);
        if (wet) {
            m->SetFloat("_Shininess", SpecularValueRain);
            m->SetTexture("_Reflection", At(ReflectionTexture, i));
            m->SetColor("_SpecColor", specularColor);
        } else {
            m->SetFloat("_Shininess", SpecularValue);
            m->SetTexture("_Reflection", AlwaysWet.empty() ? nullptr : At(AlwaysWet, i));
            // State 0 dims the highlight to 70%, so white becomes 0.7 per colour channel.
            m->SetColor("_SpecColor", state == 0 ? specularColor * 0.7f : specularColor);
        }
    }
}

void ImproveShader::Start() {
    SetUpRoads();
    const int state = weather ? weather->State : 0;
    if (Vrak::Keys::Get(Vrak::Keys::kReflection) != 1 || QualitySettings::GetQualityLevel() == 0) {
        Destroy(*this);
        return;
    }
    if (state == 2 || state == 3) StartCoroutine(RefreshReflection());
}

Routine ImproveShader::RefreshReflection() {
    // The live reflection may have drawn a cubemap of its own by the end of this frame.
    co_await EndOfFrame();
    for (const auto& m : RoadMaterial)
        if (m) m->SetTexture("_Cube", RenderSettings::customReflection);
    co_await EndOfFrame();
    Destroy(*this);
}
