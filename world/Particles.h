#pragma once
// The particle demo of the developer title screen: an emitter with a trail that W and S
// move forward and back dark, A and D left in orange and right in cyan, while its glow
// blinks white and grey every second.
#include <memory>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Color.h"

namespace tolvan {
class Material;
class ParticleSystem;
class TrailRenderer;
}  // namespace tolvan

class Particles : public tolvan::Component {
public:
    static constexpr float kStep = 0.02f;  // units a frame while a key is held

    tolvan::Ref<tolvan::ParticleSystem> Party;  // the own system when not set
    tolvan::Ref<tolvan::TrailRenderer> Trail;   // the own trail when not set
    std::shared_ptr<tolvan::Material> Mat;

    void Start() override;
    void LateUpdate() override;

private:
    tolvan::Routine Blink();
    void Move(tolvan::Vec3 step, bool lit, tolvan::Color colour);
};
