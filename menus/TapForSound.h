#pragma once
// A tap that answers with a sound and brings up the next control.
#include <memory>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace Vrak {

class TapForSound : public Component {
public:
    Ref<SceneObject> NextButton;
    std::shared_ptr<AudioClip> Tap;
    Ref<AudioSource> TapSource;

    void TAP() {
        if (TapSource) {
            TapSource->clip = Tap;
            TapSource->Play();
        }
        if (NextButton) NextButton->SetActive(true);
    }
};

}  // namespace Vrak
