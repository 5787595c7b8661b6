#pragma once
// Draws the world's UI widgets with Dear ImGui, back to front, at their screen rects.
#include <functional>
#include <memory>

namespace tolvan {
class World;
class Texture;
// The GL texture name to draw a texture with, 0 when it has none yet.
using UiTextureLookup = std::function<unsigned(const std::shared_ptr<Texture>&)>;
void DrawWidgets(World& world, int screenHeight, const UiTextureLookup& textures = {});
}  // namespace tolvan
