#pragma once
// The wreck notice shown when the player's car is destroyed; the car's damage finds it.
#include <memory>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Animator.h"

namespace Vrak {

class TotaledUI : public Component {
public:
    Ref<SceneObject> TotaledText;
    Ref<Animator> anim;
    Ref<AudioSource> source;
    std::shared_ptr<AudioClip> DestroyedClip;

    void Start() override;
    void TotaledAniation();
};

}  // namespace Vrak
