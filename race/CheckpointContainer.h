#pragma once
// Marks the object whose descendants are the track's checkpoints.
#include "common/Platform.h"

namespace Vrak {

class CheckpointContainer : public Component {};

}  // namespace Vrak
