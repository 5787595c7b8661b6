#pragma once
// Quits on a key chosen in the scene; with none chosen it never does.
#include "common/Platform.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"

namespace Vrak {

class Quit : public Component {
public:
    KeyCode esc = KeyCode::None;
    void Update() override {
        if (esc != KeyCode::None && Input::GetKeyDown(esc)) Application::Quit();
    }
};

}  // namespace Vrak
