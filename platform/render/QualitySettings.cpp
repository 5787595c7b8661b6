/*
 * Keeps the current quality level and the values that follow it in one shared state, made at first
 * use. Level changes go through SetQualityLevel, which clamps the level and resets the pixel light
 * count, so a count set by hand lasts only until the next call.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Log.h"

namespace tolvan::QualitySettings {

namespace {
struct State {
    std::vector<std::string> names{"Low", "Medium", "High"};
    int level = 1;
    int pixelLights = 2;
    float dpiFactor = 1;
};
State& S() {
    static State state;
    return state;
}
int Preset(int level) { return 2 * level; }
// Indexed by level and separate from the list of names: with the three default names the last row
// is reached only through preset(3) or above.
const QualityPreset kPresets[] = {
    {0.45f, 0, 0.25f, 256},   // low
    {0.7f, 0, 0.5f, 512},     // medium
    {1.0f, 4, 1.0f, 1024},    // high
    {1.0f, 8, 1.0f, 2048},    // extreme
};
}  // namespace

const std::vector<std::string>& names() { return S().names; }

void SetNames(std::vector<std::string> levelNames) {
    if (levelNames.empty()) {
        Log::Error("Quality levels need at least one name; ignored");
        return;
    }
    S().names = std::move(levelNames);
    // Applies the level again to fit the new list: going from three names to two turns level 2
    // into 1 and the light count into 2.
    SetQualityLevel(S().level);
}

int GetQualityLevel() { return S().level; }

void SetQualityLevel(int level, bool applyExpensiveChanges) {
    (void)applyExpensiveChanges;  // headless there is nothing expensive to redo
    State& s = S();
    s.level = std::clamp(level, 0, static_cast<int>(s.names.size()) - 1);
    s.pixelLights = Preset(s.level);
}

void IncreaseLevel() { SetQualityLevel(GetQualityLevel() + 1); }
void DecreaseLevel() { SetQualityLevel(GetQualityLevel() - 1); }

int pixelLightCount() { return S().pixelLights; }
void SetPixelLightCount(int count) { S().pixelLights = std::max(0, count); }
float resolutionScalingFixedDPIFactor() { return S().dpiFactor; }
// Zero, negative and NaN factors all fail the comparison and become 1.
void SetResolutionScalingFixedDPIFactor(float factor) { S().dpiFactor = factor > 0 ? factor : 1; }

const QualityPreset& preset(int level) {
    constexpr int last = static_cast<int>(std::size(kPresets)) - 1;
    return kPresets[std::clamp(level, 0, last)];
}
const QualityPreset& current() { return preset(S().level); }

void Reset() { S() = State{}; }

}  // namespace tolvan::QualitySettings
