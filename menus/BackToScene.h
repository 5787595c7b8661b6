#pragma once
// Escape on a keyboard and the Menu key (a phone's back key) alike load the scene named in
// the scene's data.
#include <string>

#include "common/Platform.h"
#include "platform/input/Input.h"

namespace Vrak {

class BackToScene : public Component {
public:
    std::string livello;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Menu)) SceneManager::LoadScene(livello);
    }
};

}  // namespace Vrak
