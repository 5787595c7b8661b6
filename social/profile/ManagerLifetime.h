#pragma once
// The profile and friends managers each live once per game: the first one found is published
// in the class's static instance and kept across scene loads; a later copy goes.
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace Pellum {

// The published manager, or the one the current world holds.
template <typename M>
tolvan::Ref<M> PublishedManager() {
    if (!M::instance)
        if (tolvan::World* w = tolvan::World::CurrentOrNull()) M::instance = w->FindObjectOfType<M>();
    return M::instance;
}

// False when another manager, published and started, stays: this copy then goes at the end of the frame.
template <typename M>
bool PublishManager(M& self, const tolvan::Ref<M>& published) {
    if (published && published.get() != &self && M::IsInited) {
        tolvan::Destroy(self.gameObject());
        return false;
    }
    M::instance = &self;
    tolvan::DontDestroyOnLoad(self.gameObject());
    return true;
}

template <typename M>
void ForgetManager(M& self) {
    if (M::instance.get() == &self) {
        M::instance = nullptr;
        M::IsInited = false;
    }
}

}  // namespace Pellum
