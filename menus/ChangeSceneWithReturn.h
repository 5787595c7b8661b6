#pragma once
// Return loads the scene named in the scene's data.
#include <string>

#include "common/Platform.h"
#include "platform/input/Input.h"

namespace Vrak {

class ChangeSceneWithReturn : public Component {
public:
    std::string scene;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Return)) SceneManager::LoadScene(scene);
    }
};

}  // namespace Vrak
