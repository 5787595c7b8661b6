#pragma once
// The city's changing colours: the night signs' glow drifting from colour to colour, and
// lamps in the squares, each lit in a colour of its own as the city opens.
#include "scenes/PoliceTraffic.h"

namespace tolvan::scenes {

// After the weather has put up its signs.
void PlaceCityLooks(World& world, Scene& scene, const CityLayout& city);

}  // namespace tolvan::scenes
