#pragma once
// The graphics quality levels: named presets, the current one, and the values that
// follow it. Effects read the level and scale themselves.
#include <string>
#include <vector>

namespace tolvan {

// What the renderer does at a level: the lowest draws nearest and fewest, the highest
// smooths edges most.
struct QualityPreset {
    float drawDistance = 1;      // fraction of each camera's far clipping distance drawn
    int antiAliasing = 0;        // samples per pixel; 0 or 1: none
    float particleFraction = 1;  // share of each particle system's particles drawn
    int reflectionSize = 512;    // pixels on the longer side of a real-time reflection
};

namespace QualitySettings {
// "Low", "Medium", "High" unless a project sets its own list.
const std::vector<std::string>& names();
// Replaces the levels (an empty list is logged and ignored); the current level is clamped.
void SetNames(std::vector<std::string> levelNames);
int GetQualityLevel();
// Clamped to the levels that exist.
void SetQualityLevel(int level, bool applyExpensiveChanges = true);
void IncreaseLevel();
void DecreaseLevel();

// Lights drawn per pixel; the rest are drawn per vertex. Each change of level resets it
// to that level's preset: 2 per level above the lowest.
int pixelLightCount();
void SetPixelLightCount(int count);
// Scales the render resolution on dense screens (1 = native density).
float resolutionScalingFixedDPIFactor();
void SetResolutionScalingFixedDPIFactor(float factor);

// The presets of the levels 0 to 3 (low, medium, high, extreme); a level above 3 uses the last.
const QualityPreset& preset(int level);
const QualityPreset& current();

void Reset();  // the default levels, the middle one current
}  // namespace QualitySettings

}  // namespace tolvan
