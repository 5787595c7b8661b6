#pragma once
// A hidden trigger in a world scene: the player's car driving into it opens the bonus scene.
#include <string>

#include "common/Platform.h"

namespace Vrak {

class EasterEgg : public Component {
public:
    std::string SceneToLoad = "Easter";
    std::string TagToCheck = "Player";

    void OnTriggerEnter(Collider& other) override;
    void Entered(SceneObject& other);
};

}  // namespace Vrak
