#pragma once
// A random figure in the showroom, above the lowest graphics quality only.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class RandomCharacterOnMenu : public tolvan::Component {
public:
    std::vector<tolvan::Ref<tolvan::SceneObject>> characters;

    void Start() override;
};
