#pragma once
// The livery painter in the menu: the painter and its windows, the canvas it paints on and
// the colliders through which a touch on a showroom car finds its place on the livery.
#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"

namespace tolvan::scenes {

// Mesh colliders from the render meshes of the car's painted pieces, so a ray at the car
// reports the livery coordinate where it hits. Returns how many were added.
int AddPaintColliders(SceneObject& car, const nlohmann::json& definition);

}  // namespace tolvan::scenes
