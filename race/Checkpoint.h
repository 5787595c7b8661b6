#pragma once
// A trigger volume of the track that racers register: a speed trap or a time checkpoint.
#include "common/Platform.h"

namespace Vrak {

class Checkpoint : public Component {
public:
    enum class CheckpointType { Speedtrap = 0, TimeCheckpoint = 1 };

    CheckpointType checkpointType = CheckpointType::Speedtrap;
    float timeToAdd = 10;  // seconds, before the difficulty scaling
};

}  // namespace Vrak
