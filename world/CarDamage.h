#pragma once
// The player's car damage: collisions wear its life down, scratch textures show at 90, 50
// and 25, and at 0 the car is wrecked: it loses control, smokes and the wreck notice shows.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"

namespace tolvan {
class VehicleController;
}
class PaintLoader_Net;

class CarDamage : public tolvan::Component {
public:
    tolvan::Ref<PaintLoader_Net> paintPartsManaher;
    std::shared_ptr<tolvan::Texture> ScratchTexture1, ScratchTexture2, ScratchTexture3;
    std::shared_ptr<tolvan::Texture> GlassScratchTexture;
    std::shared_ptr<tolvan::Material> bodyMaterial;
    std::shared_ptr<tolvan::Material> glassMaterial;
    tolvan::Ref<tolvan::ParticleSystem> ParticleSmoke;
    float CarLife = 200;  // damage subtracts from it; 0 or less wrecks the car
    tolvan::Ref<tolvan::AudioSource> Source;
    std::shared_ptr<tolvan::AudioClip> SmokeSound;
    bool IsMp = false;
    tolvan::Ref<tolvan::VehicleController> Controller;
    bool UseParticles = false;

    void Start() override;
    void LateUpdate() override;

    // The collision hook: `magnitude` is the collision impulse already scaled by the other side.
    void Damage(float magnitude);
    void UpdateMaterials(int dam);
    void ShowTotaled();
    tolvan::Routine FireSoundVoid();

    bool totaled() const { return totaled_; }
    int shownLevel() const { return shownLevel_; }

    static void BindMethods(tolvan::MethodTable<CarDamage>& t) {
        t.Bind("Damage", &CarDamage::Damage);
        t.Bind("UpdateMaterials", &CarDamage::UpdateMaterials);
        t.Bind("ShowTotaled", &CarDamage::ShowTotaled);
    }

private:
    void Totaled();
    void SetOnBody(const std::shared_ptr<tolvan::Texture>& texture);
    void SetOnGlass(const std::shared_ptr<tolvan::Texture>& texture);
    bool IsOthersCopy() const;

    // The wreck runs once until the life is raised again (a replay's repair); later hits
    // would otherwise restart the smoke sound and the notice on every touch.
    bool totaled_ = false;
    int shownLevel_ = 0;
    float lastLife_ = 0;
};
