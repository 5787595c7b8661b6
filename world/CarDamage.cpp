/*
 * Hits arrive through Damage, which lowers the life and picks a scratch level or the wreck from
 * what is left. Scratches go to the painted pieces when the car has a PaintLoader_Net, otherwise
 * to bodyMaterial and glassMaterial. LateUpdate watches for life raised from outside and then
 * clears the textures, comparing against lastLife_, which Damage updates too.
 */
#include "world/CarDamage.h"

#include "garage/PaintLoader_Net.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "race/TotaledUI.h"

using namespace tolvan;

namespace {
// An impulse of 20000 costs 20 life.
constexpr float kLifePerImpulse = 0.001f;

std::shared_ptr<Material> MaterialOf(MeshRenderer* renderer, int index) {
    if (!renderer || index < 0) return nullptr;
    const auto& materials = renderer->materials();
    return static_cast<size_t>(index) < materials.size() ? materials[static_cast<size_t>(index)] : nullptr;
}
}  // namespace

void CarDamage::Start() {
    if (!Controller) Controller = GetComponent<VehicleController>();
    // A fresh car shows no damage.
    if (bodyMaterial && bodyMaterial->GetTexture("_DamageTex")) {
        bodyMaterial->SetTexture("_DamageTex", nullptr);
        if (glassMaterial) glassMaterial->SetTexture("_DamageTex", nullptr);
    }
    if (Settings::GetInt("particles", 1) > 0) UseParticles = true;
    if (auto* paint = GetComponent<PaintLoader_Net>()) paintPartsManaher = paint;
    IsMp = Settings::GetInt("Multiplayer", 0) == 1;
    lastLife_ = CarLife;
}

void CarDamage::LateUpdate() {
    // A replay's repair clears the car's own materials; the painted pieces are cleared here.
    if (CarLife > lastLife_ && CarLife > 90 && shownLevel_ > 0) {
        SetOnBody(nullptr);
        SetOnGlass(nullptr);
        shownLevel_ = 0;
    }
    lastLife_ = CarLife;
}

bool CarDamage::IsOthersCopy() const {
    if (!IsMp) return false;
    const auto* view = GetComponent<NetworkView>();
    return view && !view->IsMine();
}

void CarDamage::Damage(float magnitude) {
    // Another player's car is wrecked on its owner's device; a copy here only follows its motion.
    if (IsOthersCopy()) return;
    // Tells the hit that crosses zero from later ones: on a car already wrecked, further hits fall
    // through without a second Totaled.
    const bool wasAlive = CarLife > 0;
    CarLife -= magnitude * kLifePerImpulse;
    // Recorded at once so that a repair later in the same frame still shows as a rise: life 120,
    // hit down to 80 and repaired to 120, is compared with 80 and not with 120.
    lastLife_ = CarLife;
    if (CarLife > 90) return;
    // Exactly 50 gives level 2 and exactly 25 gives level 3.
    if (CarLife > 50) UpdateMaterials(1);
    else if (CarLife > 25) UpdateMaterials(2);
    else if (CarLife > 0) UpdateMaterials(3);
    else if (wasAlive || !totaled_) Totaled();
}

void CarDamage::Totaled() {
    totaled_ = true;
    if (VehicleController* car = Controller.get()) car->canControl = false;
    if (UseParticles && ParticleSmoke) ParticleSmoke->Play();
    if (AudioSource* s = Source.get()) {
        s->clip = SmokeSound;
        s->loop = true;
        s->spatialBlend = 1;
        s->Play();
    }
    ShowTotaled();
}

void CarDamage::UpdateMaterials(int dam) {
    switch (dam) {
        case 1: SetOnBody(ScratchTexture1); break;
        case 2:
            SetOnBody(ScratchTexture2);
            SetOnGlass(GlassScratchTexture);
            break;
        case 3: SetOnBody(ScratchTexture3); break;
        default: return;
    }
    shownLevel_ = dam;
    // Showing scratches on a car with life left re-arms the wreck, so it can run again after a
    // repair.
    if (CarLife > 0) totaled_ = false;
}

void CarDamage::SetOnBody(const std::shared_ptr<Texture>& texture) {
    if (PaintLoader_Net* paint = paintPartsManaher.get()) {
        for (size_t i = 0; i < paint->BodyParts.size(); ++i) {
            // A piece with no entry in BodyIndex uses material 0.
            const int index = i < paint->BodyIndex.size() ? paint->BodyIndex[i] : 0;
            if (auto m = MaterialOf(paint->BodyParts[i].get(), index)) m->SetTexture("_DamageTex", texture);
        }
    } else if (bodyMaterial) {
        bodyMaterial->SetTexture("_DamageTex", texture);
    }
}

void CarDamage::SetOnGlass(const std::shared_ptr<Texture>& texture) {
    if (PaintLoader_Net* paint = paintPartsManaher.get()) {
        if (auto m = MaterialOf(paint->GlassPart.get(), paint->GlassIndex)) m->SetTexture("_DamageTex", texture);
    } else if (glassMaterial) {
        glassMaterial->SetTexture("_DamageTex", texture);
    }
}

void CarDamage::ShowTotaled() {
    // Checked here as well because ShowTotaled is bound by name and can be called without passing
    // through Damage.
    if (IsMp) {
        const auto* view = GetComponent<NetworkView>();
        if (view && !view->IsMine()) return;
    }
    if (auto* notice = FindObjectOfType<Vrak::TotaledUI>()) notice->TotaledAniation();
}

Routine CarDamage::FireSoundVoid() {
    AudioSource* s = Source.get();
    if (!s) co_return;
    s->loop = false;
    s->spatialBlend = 0.5f;
    s->Play();
    while (Source && Source->isPlaying()) co_await NextFrame();
    // The source may be gone by the time the sound ends, so the Ref is tested again instead of
    // using s.
    if (!Source) co_return;
    Source->loop = true;
    Source->spatialBlend = 0.9f;
    Source->Play();
    // The slow motion changes the time scale of the whole world, so multiplayer leaves before it.
    if (IsMp) co_return;
    World::Current().SetTimeScale(0.5f);
    co_await Wait(0.25f);
    World::Current().SetTimeScale(1);
}
