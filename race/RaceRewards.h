#pragma once
// What a finishing place pays: one entry per place, scene data.
#include <string>

namespace Vrak {

struct RaceRewards {
    int currency = 0;  // money for that place
    std::string vehicleUnlock;
    std::string trackUnlock;
};

}  // namespace Vrak
