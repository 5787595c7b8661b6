#include "platform/render/QualitySettings.h"

#include <algorithm>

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
}  // namespace

const std::vector<std::string>& names() { return S().names; }

void SetNames(std::vector<std::string> levelNames) {
    if (levelNames.empty()) {
        Log::Error("Quality levels need at least one name; ignored");
        return;
    }
    S().names = std::move(levelNames);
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
void SetResolutionScalingFixedDPIFactor(float factor) { S().dpiFactor = factor > 0 ? factor : 1; }

void Reset() { S() = State{}; }

}  // namespace tolvan::QualitySettings
