#pragma once
// Escape quits the game.
#include "common/Platform.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"

namespace Vrak {

class Escape : public Component {
public:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
    }
};

}  // namespace Vrak
