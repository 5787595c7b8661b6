/*
 * Scores the point and spot lights around one object and deals out limited per-pixel and
 * per-vertex slots. The scores and the pixel budget are worked out first and feed
 * ChooseLightPaths, which sorts the candidates and hands out slots in that order. Nothing is kept
 * between calls, so one object's lights never affect another's.
 */
#include "platform/render/LightPaths.h"

#include <algorithm>
#include <numeric>

namespace tolvan {

float LightImportance(const Light& light, Vec3 lightPosition, Vec3 centre, float radius, Vec3 focus) {
    if (light.type == LightType::Directional || light.intensity <= 0 || light.range <= 0) return 0;
    // Distance from the light to the sphere's surface, 0 once the light is inside. A light 50 m
    // from the centre of a 10 m sphere has a gap of 40; with a range of 80 its reach is 0.5, which
    // counts squared as 0.25.
    const float gap = std::max(0.0f, Magnitude(centre - lightPosition) - std::max(radius, 0.0f));
    if (gap >= light.range) return 0;
    const float reach = 1 - gap / light.range;
    constexpr float kFocusScale = 30;  // metres from the focus at which a light counts half
    const float away = Magnitude(lightPosition - focus) / kFocusScale;
    return light.intensity * Magnitude(Vec3(light.color.r, light.color.g, light.color.b)) * reach * reach /
           (1 + away * away);
}

int PixelLightBudget(int pixelLightCount, float radius, int wideCount) {
    if (pixelLightCount <= 0) return 0;
    return radius >= kWideMeshRadius ? std::max(pixelLightCount, wideCount) : pixelLightCount;
}

std::vector<LightPath> ChooseLightPaths(const std::vector<LightCandidate>& lights, int pixelLightCount,
                                        int maxPixelLights, int maxVertexLights) {
    std::vector<LightPath> paths(lights.size(), LightPath::Off);
    std::vector<size_t> order(lights.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Forced pixel lights first, then by importance; equal ones keep their order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const bool fa = lights[a].renderMode == LightRenderMode::ForcePixel;
        const bool fb = lights[b].renderMode == LightRenderMode::ForcePixel;
        if (fa != fb) return fa;
        return lights[a].importance > lights[b].importance;
    });
    int pixels = 0, vertices = 0;
    // std::clamp needs its low bound no greater than its high one, so a negative maxPixelLights is
    // raised to 0 first.
    const int pixelCap = std::clamp(pixelLightCount, 0, std::max(0, maxPixelLights));
    for (size_t i : order) {
        const LightCandidate& c = lights[i];
        if (c.importance <= 0) continue;
        const bool forcedPixel = c.renderMode == LightRenderMode::ForcePixel;
        const bool mayPixel = c.renderMode != LightRenderMode::ForceVertex;
        // Forced lights use up the same counter: with a pixelLightCount of 2 and three forced
        // lights placed, automatic ones get no pixel slot. A forced light beyond maxPixelLights
        // tries for a vertex slot instead.
        if (mayPixel && (forcedPixel ? pixels < maxPixelLights : pixels < pixelCap)) {
            paths[i] = LightPath::Pixel;
            ++pixels;
        } else if (vertices < maxVertexLights) {
            paths[i] = LightPath::Vertex;
            ++vertices;
        }
    }
    return paths;
}

}  // namespace tolvan
