#pragma once
// The showroom's dressing around the turntable: the turning car container, a background
// car in a random paint at each side, figures standing about (none at the lowest quality,
// more at the highest) and an animated sign on the back wall.
#include "platform/engine/World.h"

namespace tolvan::scenes {

// `vehicles` holds the menu's cars on the turntable; `tableTop` is the turntable's top centre.
void DressShowroom(World& world, Scene& scene, SceneObject& vehicles, Vec3 tableTop);

}  // namespace tolvan::scenes
