#pragma once
// The intro gate of the start-up chain, and the skip-intro switch of a settings screen.
#include <memory>
#include <string>

#include "common/Platform.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace Vrak {

class SkipVideo : public Component {
public:
    bool SceneToSkip = true;  // true: the gate in the intro scene; false: the switch
    std::string Livello;
    Ref<Toggle> toggle;
    bool skip = false;
    Ref<SceneObject> UIcomponent;
    Ref<AudioSource> source;
    std::shared_ptr<AsyncOperation> async;

    static constexpr const char* kSkipIntro = "SkipIntro";

    void Start() override;
    void Change(bool s);
};

}  // namespace Vrak
