#pragma once
// Makes a UI text blink, on unscaled time so it keeps blinking while the game is paused.
#include "common/Platform.h"
#include "platform/ui/Text.h"

namespace Vrak {

class TextAlpha : public Component {
public:
    float fadeSpeed = 2;
    Ref<Text> text;  // the text on the same object, found on the first frame

    void Start() override;
    void Update() override;
};

}  // namespace Vrak
