#pragma once
// The track's direction arrows: boards along the walls that show the scrolling race arrow,
// the checkered finish strip and the sparks at its ends, all driven by one TextureOffSet
// that the race settings start.
#include "garage/TextureOffSet.h"
#include "platform/engine/World.h"
#include "scenes/TrackGeometry.h"

namespace tolvan::scenes {

::TextureOffSet& AddTrackArrows(World& world, Scene& scene, const TrackGeometry& track);

}  // namespace tolvan::scenes
