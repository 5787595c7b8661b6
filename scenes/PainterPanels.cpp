#include "scenes/PainterPanels.h"

#include "garage/CarSetup.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tolvan::scenes {

int AddPaintColliders(SceneObject& car, const nlohmann::json& definition) {
    int added = 0;
    for (const Ref<MeshRenderer>& piece : Vrak::FindPaintPieces(car, definition).body) {
        if (!piece) continue;
        SceneObject& o = piece->gameObject();
        auto* filter = o.GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh || o.GetComponent<MeshCollider>()) continue;
        o.AddComponent<MeshCollider>().SetSharedMesh(filter->sharedMesh);
        ++added;
    }
    return added;
}

}  // namespace tolvan::scenes
