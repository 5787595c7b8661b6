/*
 * Gives the filter its own mesh on first request, an empty one if none was set.
 */
#include "platform/render/MeshFilter.h"

namespace tolvan {

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!ownsCopy_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownsCopy_ = true;
    }
    return sharedMesh;
}

}  // namespace tolvan
