#pragma once
// A tap that leaves for the next scene: the loading notice replaces the skip control.
#include <memory>
#include <string>

#include "common/Platform.h"
#include "menus/SkipAdvertise.h"

namespace Vrak {

class TapForScene : public Component {
public:
    std::string livello;
    Ref<SceneObject> Loading;     // optional
    Ref<SceneObject> SkipButton;  // optional
    std::shared_ptr<AsyncOperation> async;

    void Start() override {
        if (Loading) Loading->SetActive(false);
        if (SkipButton) SkipButton->SetActive(true);
    }
    void TAP() {
        if (Loading) Loading->SetActive(true);
        if (SkipButton) SkipButton->SetActive(false);
        async = LoadExistingSceneAsync(livello);
    }
};

}  // namespace Vrak
