#pragma once
// The showroom's backdrops: one object each, only the chosen one active, each with the
// reflection the cars then mirror and the ambient sound it brings.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace tolvan {
class AudioClip;
class AudioSource;
class Cubemap;
}

class ChangeEnvironment : public tolvan::Component {
public:
    std::vector<tolvan::Ref<tolvan::SceneObject>> environment;
    std::vector<std::shared_ptr<tolvan::Cubemap>> Reflection;
    tolvan::Ref<tolvan::AudioSource> Source;  // optional
    std::vector<std::shared_ptr<tolvan::AudioClip>> EnvSound;

    // Shows backdrop i; an index with no backdrop is logged and changes nothing.
    void ChangeEnvironmentVoid(int i);
    void OnDestroy() override;

    static void BindMethods(tolvan::MethodTable<ChangeEnvironment>& t) {
        t.Bind("ChangeEnvironmentVoid", &ChangeEnvironment::ChangeEnvironmentVoid);
    }
};
