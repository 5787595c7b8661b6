/*
 * Folds the enabled groups on an object and its parents into one State, walking upwards.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/SceneObject.h"

namespace tolvan {

CanvasGroup::State CanvasGroup::Effective(const SceneObject& object) {
    State state;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        o->ForEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
            if (!group.isActiveAndEnabled()) return;
            state.alpha *= group.alpha;
            state.interactable = state.interactable && group.interactable;
            state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
            // The walk ends only after this object's other groups are folded in; a disabled group
            // returned earlier, so it cannot end it.
            stop = stop || group.ignoreParentGroups;
        });
        if (stop) break;
    }
    return state;
}

}  // namespace tolvan
