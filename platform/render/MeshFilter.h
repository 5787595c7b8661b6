#pragma once
// Holds the mesh an object shows; the renderer on the same object draws it.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Mesh.h"

namespace tolvan {

class MeshFilter : public Component {
public:
    // Meshes are shared between objects and colliders; a copied object shares its mesh.
    std::shared_ptr<Mesh> sharedMesh;

    // The mesh to edit: the first call gives this filter its own copy, as the editing
    // engines do, so a shared asset is never changed by one object.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) {
        sharedMesh = std::move(m);
        ownsCopy_ = true;
    }

private:
    bool ownsCopy_ = false;
};

}  // namespace tolvan
