#pragma once
// Marks a container of grid slots for the scene editor's display; the race session finds
// the slots as the container's descendants, not through this.
#include <vector>

#include "common/Platform.h"
#include "platform/render/Color.h"

namespace Vrak {

class SpawnpointContainer : public Component {
public:
    std::vector<Ref<SceneObject>> spawnpoints;
    Color spawnpointColor{1, 0, 0, 0.5f};
};

}  // namespace Vrak
