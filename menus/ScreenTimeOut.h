#pragma once
// Keeps the screen awake for the whole run and aims at 60 frames per second.
#include "common/Platform.h"
#include "platform/engine/Application.h"
#include "platform/render/Screen.h"

namespace Vrak {

class ScreenTimeOut : public Component {
public:
    void Start() override {
        Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
        Application::SetTargetFrameRate(60);
    }
};

}  // namespace Vrak
