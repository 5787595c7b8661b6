#pragma once
// Fades and locks a whole subtree: alpha multiplies every graphic below, interactable
// switches its widgets off, blocksRaycasts lets the pointer pass through to what lies under.
#include "platform/engine/Component.h"

namespace tolvan {

class SceneObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The combined effect of the enabled groups on this object and its parents.
    static State Effective(const SceneObject& object);
};

}  // namespace tolvan
