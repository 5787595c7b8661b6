/*
 * Picks one decal for the whole body and one texture for all wheels, then writes shader, main
 * texture and reflection into the renderers' own material copies. RandomizeColor reads the scene's
 * reflection first because the three update methods all use the stored value.
 */
#include "garage/RandomAiColor.h"

#include "garage/RandomLooks.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/RenderSettings.h"

using namespace tolvan;

namespace {

void Dress(Material* m, const std::string& shader, const std::shared_ptr<Texture>& main,
           const std::shared_ptr<Cubemap>& reflections) {
    // OwnMaterial gives null for a missing renderer or an index outside its materials; that piece
    // then keeps its look.
    if (!m) return;
    m->shader = shader;
    m->SetTexture("_MainTex", main);
    m->SetTexture("_Cube", reflections);
}

}  // namespace

void RandomAiColor::RandomizeColor() {
    Reflections = RenderSettings::customReflection;
    Random& random = gameObject().world().random();
    // An empty list draws nothing and leaves its pieces as the model has them.
    if (!Decals.empty()) UpdateBody(random.Range(0, static_cast<int>(Decals.size())));
    UpdateGlass();
    if (!WheelColors.empty()) UpdateWheels(random.Range(0, static_cast<int>(WheelColors.size())));
}

void RandomAiColor::UpdateBody(int _d) {
    if (!Vrak::Looks::Holds(Decals, _d)) return;
    for (size_t i = 0; i < BodyParts.size(); ++i) {
        MeshRenderer* part = BodyParts[i].get();
        // Pieces without an entry in BodyMatIndex are skipped: with 5 parts and 3 indices, parts 3
        // and 4 stay as they are. Hidden pieces are skipped too, so one shown later needs another
        // call.
        if (!part || !part->gameObject().activeSelf() || i >= BodyMatIndex.size()) continue;
        Dress(Vrak::Looks::OwnMaterial(part, BodyMatIndex[i]).get(), MaterialShader, Decals[static_cast<size_t>(_d)],
              Reflections);
    }
}

void RandomAiColor::UpdateGlass() {
    if (!GlassParts) return;
    Dress(Vrak::Looks::OwnMaterial(GlassParts.get(), GlassMatIndex).get(), MaterialShader, GlassTexture, Reflections);
}

void RandomAiColor::UpdateWheels(int _c) {
    if (!Vrak::Looks::Holds(WheelColors, _c)) return;
    for (const auto& wheel : WheelsParts) {
        if (!wheel || !wheel->gameObject().activeSelf()) continue;
        Dress(Vrak::Looks::OwnMaterial(wheel.get(), WheelMatIndex).get(), MaterialShader,
              WheelColors[static_cast<size_t>(_c)], Reflections);
    }
}
