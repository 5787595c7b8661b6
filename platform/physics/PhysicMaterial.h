#pragma once
// Surface friction and bounce of a collider. When two colliders touch, each value is
// combined by the higher-ranked of their two modes (Maximum > Multiply > Minimum > Average).
#include <memory>
#include <string>

namespace tolvan {

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static std::shared_ptr<PhysicMaterial> Make(std::string name, float dynamicFriction, float staticFriction,
                                                float bounciness = 0.0f) {
        auto m = std::make_shared<PhysicMaterial>();
        m->name = std::move(name);
        m->dynamicFriction = dynamicFriction;
        m->staticFriction = staticFriction;
        m->bounciness = bounciness;
        return m;
    }
};

}  // namespace tolvan
