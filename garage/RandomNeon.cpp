/*
 * Draws one entry of the colour list, then keeps either the neon or the shadow and destroys the
 * other, so the choice is final for this car.
 */
#include "garage/RandomNeon.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

void RandomNeon::Start() {
    World& world = gameObject().world();
    neonMat = std::make_shared<Material>(NeonShader);
    if (NeonProjector) NeonProjector->SetSharedMaterial(neonMat);
    if (colors.empty()) return;  // no list: the neon stays as the model has it
    i = world.random().Range(0, static_cast<int>(colors.size()));
    // With 8 colours, a draw of 0 to 4 removes the neon and 5 to 7 lights it; a list of five or
    // fewer never lights it.
    if (i < kNoNeonEntries) {
        if (Neon) world.Destroy(*Neon);
        if (Shadow) Shadow->SetActive(true);
        return;
    }
    if (Neon) Neon->SetActive(true);
    if (Shadow) world.Destroy(*Shadow);
    neonMat->SetColor("_Color", colors[static_cast<size_t>(i)]);
    neonMat->SetTexture("_ShadowTex", NeonTexture);
    neonMat->SetTexture("_FalloffTex", FallOffTexture);
}
