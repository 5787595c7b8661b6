/*
 * Scales the own or assigned particle system once at start, or removes itself at quality level 0.
 */
#include "world/ImproveExhaustParticles.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"

using namespace tolvan;

void ImproveExhaustParticles::Start() {
    if (QualitySettings::GetQualityLevel() == 0) {
        Destroy(*this);
        return;
    }
    if (!system) system = GetComponent<ParticleSystem>();
    if (ParticleSystem* ps = system.get()) {
        // Multiplied in place: 100 particles at 10 per second become 200 at 16.
        ps->maxParticles *= 2;
        ps->emissionRate *= 1.6f;
    }
}
