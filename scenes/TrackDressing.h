#pragma once
// The track's direction arrows: boards along the walls that show the scrolling race arrow,
// the checkered finish strip and the sparks at its ends, all driven by one TextureOffSet
// that the race settings start.
#include "garage/TextureOffSet.h"
#include "platform/engine/World.h"
#include "scenes/TrackGeometry.h"

namespace tolvan::scenes {

::TextureOffSet& AddTrackArrows(World& world, Scene& scene, const TrackGeometry& track);

// A board of `length` along local x and `height` up, seen from both sides, with u from 0
// to `repeats` along it.
std::shared_ptr<Mesh> DoubleSidedBoard(float length, float height, float repeats);

}  // namespace tolvan::scenes
