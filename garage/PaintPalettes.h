#pragma once
// The palettes the paint shop and the cars' loaders share: both read the same stored
// indices, so both hold the same entries in the same order.
#include <vector>

#include "platform/render/Color.h"

namespace Vrak::Palettes {

// Body colours; also the specular and wheel colours.
std::vector<tolvan::Color> Body();
std::vector<tolvan::Color> Glass();
// Entry 0 is "no neon".
std::vector<tolvan::Color> Neon();

// True when `index` picks an entry of a list of `size` entries.
inline bool Holds(size_t size, int index) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace Vrak::Palettes
