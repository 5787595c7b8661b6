#pragma once
// A camera's own sky, drawn instead of the scene's when the camera clears to the sky.
#include <memory>

#include "platform/engine/Component.h"

namespace tolvan {

class Material;

class Skybox : public Component {
public:
    std::shared_ptr<Material> material;
};

}  // namespace tolvan
