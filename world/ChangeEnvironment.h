#pragma once
// The showroom's environments: one object each, only the chosen one active.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

class ChangeEnvironment : public tolvan::Component {
public:
    std::vector<tolvan::Ref<tolvan::SceneObject>> Environments;

    void ChangeEnvironmentVoid(int i) {
        for (size_t k = 0; k < Environments.size(); ++k)
            if (Environments[k]) Environments[k]->SetActive(static_cast<int>(k) == i);
    }
};
