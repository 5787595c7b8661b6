#pragma once
// One wheel of the framework's own vehicles: sets up its wheel collider for the vehicle and
// carries the slip flag the vehicle writes every step, with the surface and skid references
// the scenes give it.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"

namespace Vrak {

class SurfaceManager;
class Skidmark;

class Wheels : public Component {
public:
    Ref<SurfaceManager> surfaceManager;
    std::shared_ptr<Texture> currentTexture;
    std::shared_ptr<PhysicMaterial> currentPhysicMaterial;
    Ref<WheelCollider> wheelCollider;
    WheelHit wheelHit;
    Ref<Skidmark> skidmarks;
    int lastSkid = 0;
    Ref<SceneObject> terrain;
    Ref<Object> terrainData;
    std::vector<std::shared_ptr<Texture>> splatPrototypes;
    Ref<AudioSource> skidAudioSource;
    bool shouldEmit = false;  // the wheel slips beyond its vehicle's limits
    bool wheelOnPenaltySurface = false;
    Ref<ParticleSystem> particleToEmit;
    bool useSkidmarks = false;
    std::vector<std::string> wheelParticleChildren;

    void SetupWheelCollider(float mass, float spring, float damper);
    void SetupWheelComponents();
};

}  // namespace Vrak
