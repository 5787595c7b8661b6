/*
 * Sets up the neon once, in Start: visibility follows the stored colour number, then an offline
 * car with a positive speed also starts the pulse coroutine. Each early return leaves pulsing()
 * false.
 */
#include "garage/LoadNeon.h"

#include "common/CarKeys.h"
#include "common/Keys.h"
#include "garage/PaintPalettes.h"
#include "garage/TuningLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"

using namespace tolvan;
namespace CarKeys = Vrak::CarKeys;

LoadNeon::LoadNeon() : _NeonColor(Vrak::Palettes::Neon()) {}

void LoadNeon::Start() {
    if (const auto* identity = GetComponent<TuningLoader>()) CarNumber = identity->CarNumber;
    neonCol = CarKeys::Read(CarNumber, CarKeys::kNeonCol, false);
    // Any number but 0 shows the neon, even one outside the palette. The shadow is hidden along
    // with it only at quality level 0.
    if (neonCol != 0) {
        if (Neon) Neon->SetActive(true);
        if (QualitySettings::GetQualityLevel() == 0 && Shadow) Shadow->SetActive(false);
    } else {
        if (Neon) Neon->SetActive(false);
        if (Shadow) Shadow->SetActive(true);
    }
    PulseSpeed = CarKeys::Read(CarNumber, CarKeys::kPulseSpeed, false);
    // Written as a negated comparison so that a NaN speed returns here too.
    if (!(PulseSpeed > 0) || Vrak::Keys::Get(Vrak::Keys::kMultiplayer) != 0) return;
    if (!Vrak::Palettes::Holds(_NeonColor.size(), neonCol)) {
        Log::Warningf("Car {}: neon colour {} is not in the palette; the neon does not pulse", CarNumber, neonCol);
        return;
    }
    auto* renderer = Neon ? Neon->GetComponent<MeshRenderer>() : nullptr;
    if (!renderer) return;
    NeonMat = renderer->material();
    pulse.speed = PulseSpeed;
    pulse.color = _NeonColor[static_cast<size_t>(neonCol)];
    pulsing_ = true;
    // Speed and colour must be in pulse before it is handed over. The lambda holds its own shared
    // pointer, so replacing NeonMat does not change which material pulses.
    StartCoroutine(Vrak::NeonPulse(gameObject().world(), [m = NeonMat] { return m; }, pulse, false));
}
