#pragma once
// The livery painter in the menu: the painter and its windows, the canvas it paints on and
// the colliders through which a touch on a showroom car finds its place on the livery.
#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace Vrak {
class MenuManager;
}

namespace tolvan::scenes {

// Places the painter of the menu hub (`decalsScript`): its canvas, cursors and camera, its
// windows and the sticker import, and colliders on every showroom car. The windows take the
// place of a "Livery Editor" panel when the canvas has one.
void BuildPainterPanels(World& world, Vrak::MenuManager& hub, const nlohmann::json& data);

// Mesh colliders from the render meshes of the car's painted pieces, so a ray at the car
// reports the livery coordinate where it hits. Returns how many were added.
int AddPaintColliders(SceneObject& car, const nlohmann::json& definition);

}  // namespace tolvan::scenes
