#pragma once
// Draws what an orthographic, processor-drawn camera sees (SpriteRenderers and TextMeshes on
// the layers it draws) into its target render texture. Each call compares every drawable
// with what it drew last and repaints only the rectangles that changed: a new stamp costs
// its own area, a removed one the area it covered.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvan {

class Camera;

struct CanvasDrawStats {
    int drawables = 0;       // seen this pass
    long long pixels = 0;    // pixels repainted
    bool fullRedraw = false;
};

namespace CanvasRasterizer {
// Draws the camera's pass; false when it has no created target or is not orthographic.
bool Draw(Camera& camera, CanvasDrawStats* stats = nullptr);
}  // namespace CanvasRasterizer

}  // namespace tolvan
