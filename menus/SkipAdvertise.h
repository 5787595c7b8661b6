#pragma once
// The gate before the rewarded-video offer: offers it once per date while the network is
// there, else passes straight on.
#include <memory>
#include <string>

#include "common/Platform.h"

namespace Vrak {

class SkipAdvertise : public Component {
public:
    bool Skip = false;
    int hour = 0;      // today, yyyymmdd
    int LastHour = 0;  // the date of the last completed video
    std::string NextScene;
    Ref<SceneObject> UI;
    std::shared_ptr<AsyncOperation> async;

    static constexpr const char* kHour = "Hour";

    void Start() override;
    void SaveDayADV();
};

// Starts loading a scene that exists; a missing one is logged and nothing loads.
std::shared_ptr<AsyncOperation> LoadExistingSceneAsync(const std::string& scene);

}  // namespace Vrak
