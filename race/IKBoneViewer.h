#pragma once
// The bone list of a driver figure, for the editor; no behaviour at run time.
#include <vector>

#include "common/Platform.h"
#include "platform/render/Color.h"

namespace Vrak {

class IKBoneViewer : public Component {
public:
    Ref<SceneObject> rootNode;
    Color gizmoColor = Color::red();
    std::vector<Ref<SceneObject>> childBones;
};

}  // namespace Vrak
