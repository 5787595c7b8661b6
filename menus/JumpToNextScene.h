#pragma once
// Loads the next scene as soon as its own scene starts.
#include <string>

#include "common/Platform.h"

namespace Vrak {

class JumpToNextScene : public Component {
public:
    std::string NextScene;
    void Start() override { SceneManager::LoadScene(NextScene); }
};

}  // namespace Vrak
