/*
 * Removes the whole object at start unless the settings allow it, otherwise picks a flame picture;
 * a trigger entry then fires flames and sound together.
 */
#include "world/FlameThrowerEffect.h"

#include <functional>

#include "common/OptionKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"

using namespace tolvan;

void FlameThrowerEffect::Start() {
    if (QualitySettings::GetQualityLevel() < 2 || Vrak::Keys::Get(Vrak::Keys::kParticles) != 1) {
        Destroy(gameObject());
        return;
    }
    random_.Seed(std::hash<std::string>{}(gameObject().name()) | 1);
    if (RandomColor && partMaterial && !colors.empty())
        partMaterial->SetMainTexture(colors[static_cast<size_t>(random_.Range(0, static_cast<int>(colors.size())))]);
}

void FlameThrowerEffect::OnTriggerEnter(Collider&) {
    // The sound doubles as the busy flag, so entries while it plays are ignored. Without a Source,
    // every entry plays the flames.
    if (Source && Source->isPlaying()) return;
    for (auto& p : Particle)
        if (p) p->Play();
    if (Source) Source->Play();
}
