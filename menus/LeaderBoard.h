#pragma once
// The reputation leaderboard of the menu; the options switch it on for an online visit.
#include "common/Platform.h"

namespace Vrak {

class LeaderBoard : public Component {};

}  // namespace Vrak
