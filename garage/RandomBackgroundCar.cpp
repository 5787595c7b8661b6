/*
 * Shows one randomly drawn car and gives it one of its own paints.
 */
#include "garage/RandomBackgroundCar.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

void RandomBackgroundCar::Start() {
    if (Cars.empty()) return;
    Random& random = gameObject().world().random();
    index = random.Range(0, static_cast<int>(Cars.size()));
    const Car& chosen = Cars[static_cast<size_t>(index)];
    // No other car is hidden here, so the list's cars must start inactive. A car without paints is
    // still shown.
    if (chosen.car) chosen.car->SetActive(true);
    if (chosen.paints.empty()) return;
    PaintIndex = random.Range(0, static_cast<int>(chosen.paints.size()));
    if (chosen.BodyMaterial) chosen.BodyMaterial->SetTexture("_MainTex", chosen.paints[static_cast<size_t>(PaintIndex)]);
}
