#pragma once
// Optional objects of a scene, switched on one at a time by index.
#include <vector>

#include "common/Platform.h"

namespace Vrak {

class RandomRaceElements : public Component {
public:
    std::vector<Ref<SceneObject>> Elements;

    void StartRandomElements(int index);

    static void BindMethods(MethodTable<RandomRaceElements>& t) {
        t.Bind("StartRandomElements", &RandomRaceElements::StartRandomElements);
    }
};

}  // namespace Vrak
