#pragma once
// Shows the frame rate on its label while the stored switch "FPS" is on.
#include "common/Platform.h"
#include "platform/ui/Text.h"

namespace Vrak {

class FramerateCounter : public Component {
public:
    float updateInterval = 0.5f;  // seconds of game time between refreshes
    Ref<Text> fpsText;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;

    void Start() override;
    void Update() override;
};

}  // namespace Vrak
