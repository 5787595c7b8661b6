#pragma once
// On the car of a time trial: replaces the grid and the countdown. On its first frame it
// puts the session into Racing and either lets the computer drive the car as a
// demonstration or hands it to the player with a short start, then removes itself.
#include "common/Platform.h"

namespace Vrak {

class TimeTrialConfig : public Component {
public:
    void Start() override;

private:
    Routine StartRoutine();
};

}  // namespace Vrak
