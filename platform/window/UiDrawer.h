#pragma once
// Draws the world's UI widgets with Dear ImGui, back to front, at their screen rects.
namespace tolvan {
class World;
void DrawWidgets(World& world, int screenHeight);
}  // namespace tolvan
