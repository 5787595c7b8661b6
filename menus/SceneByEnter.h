#pragma once
// Return loads the scene named in the scene's data.
#include <string>

#include "common/Platform.h"
#include "platform/input/Input.h"

namespace Vrak {

class SceneByEnter : public Component {
public:
    std::string livello;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Return)) SceneManager::LoadScene(livello);
    }
};

}  // namespace Vrak
