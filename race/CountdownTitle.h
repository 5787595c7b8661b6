#pragma once
// Moves on to the next scene after a fixed time.
#include <string>

#include "common/Platform.h"

namespace Vrak {

class CountdownTitle : public Component {
public:
    float timeleft = 60;  // seconds, scaled time
    std::string livello;  // the next scene

    void Start() override;

private:
    Routine LoadAfterDelay();
};

}  // namespace Vrak
