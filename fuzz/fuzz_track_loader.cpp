// Fuzzes the track description loader: any bytes go in; a description it accepts must give
// a track whose geometry can be built. Nothing may throw, crash or run away.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "scenes/TrackDescription.h"
#include "scenes/TrackGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        tolvan::Log::SetQuiet(true);
        return true;
    }();
    (void)quiet;
    using namespace tolvan::scenes;
    std::string error;
    auto track = ParseTrackDescriptionText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", error);
    if (!track) return 0;
    TrackGeometry geometry(track->shape);
    if (geometry.empty()) return 0;
    geometry.RoadMesh();
    geometry.WallMesh(true);
    for (int i = 0; i < track->gridSlots; ++i) geometry.GridSlot(i, i % 2 == 0);
    for (float d : geometry.Spread(track->checkpoints + track->speedTraps + 1)) geometry.At(d);
    return 0;
}
