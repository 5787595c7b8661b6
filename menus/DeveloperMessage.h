#pragma once
// The first link of the start-up chain: a full-screen overlay fades out over a message,
// holds it, fades back in, and the next scene loads.
#include <string>

#include "common/Platform.h"
#include "platform/ui/Image.h"

namespace Vrak {

class DeveloperMessage : public Component {
public:
    Ref<Image> Fade;
    std::string SceneToLoad;

    void Start() override;

private:
    Routine FadeInOut();
};

}  // namespace Vrak
