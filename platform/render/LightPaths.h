#pragma once
// Which point and spot lights light an object per pixel, which per vertex and which not at
// all: the pixel light count caps the per-pixel ones; the window backend asks per object.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/Light.h"

namespace tolvan {

enum class LightPath { Pixel, Vertex, Off };

struct LightCandidate {
    LightRenderMode renderMode = LightRenderMode::Auto;
    float importance = 0;  // 0: out of reach, so it lights nothing
};

// How much a point or spot light matters to a sphere seen from `focus` (where the viewer
// looks): its intensity, less with distance, and less far from the focus, so a long road
// is lit per pixel by the lamps in view; 0 once the sphere lies beyond its range.
float LightImportance(const Light& light, Vec3 lightPosition, Vec3 centre, float radius, Vec3 focus);

// How many automatic lights may light one object per pixel: the quality level's count, and
// for a mesh wider than a lamp's pool (a road, a track, the ground) at least `wideCount`, so
// every lamp in view lights its own stretch of it. No pixel lights stays none.
constexpr float kWideMeshRadius = 40;
int PixelLightBudget(int pixelLightCount, float radius, int wideCount);

// The path of each candidate, in the order given. Forced-pixel lights come first, then the
// most important automatic ones up to `pixelLightCount` per pixel; forced-vertex lights and
// the rest go per vertex while `maxVertexLights` lasts. `maxPixelLights` is what the shader holds.
std::vector<LightPath> ChooseLightPaths(const std::vector<LightCandidate>& lights, int pixelLightCount,
                                        int maxPixelLights, int maxVertexLights);

}  // namespace tolvan
