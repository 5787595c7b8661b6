#pragma once
// A panel that offers the magazine cover once the stored cover reputation is past a goal.
#include <memory>
#include <string>

#include "common/Platform.h"
#include "platform/ui/Image.h"

namespace Vrak {

class LoadREP : public Component {
public:
    int REP = 0;
    int RepGoal = 0;
    std::string SceneMagazine = "MagazineCover";
    std::shared_ptr<AsyncOperation> async;
    Ref<Image> loadingBar;
    Ref<SceneObject> LoadPannel;

    void Start() override;
    Routine LoadScene();
    void ClearMemory();
};

}  // namespace Vrak
