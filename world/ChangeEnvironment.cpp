/*
 * Shows one backdrop by index and brings its reflection and ambient sound with it. The three lists
 * are matched by position; where the reflection or sound list is shorter, the previous reflection
 * or sound stays.
 */
#include "world/ChangeEnvironment.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Cubemap.h"
#include "platform/render/RenderSettings.h"

using namespace tolvan;

namespace {
constexpr float kAmbientPitch = 1.2f;
}

void ChangeEnvironment::ChangeEnvironmentVoid(int i) {
    if (i < 0 || static_cast<size_t>(i) >= environment.size()) {
        Log::Warningf("There is no backdrop {} (the showroom has {}); the shown one stays", i, environment.size());
        return;
    }
    const auto index = static_cast<size_t>(i);
    // Switching all off first means the previous choice need not be remembered. An empty entry at
    // the index leaves no backdrop showing.
    for (auto& e : environment)
        if (e) e->SetActive(false);
    if (environment[index]) environment[index]->SetActive(true);
    if (index < Reflection.size()) RenderSettings::customReflection = Reflection[index];
    if (Source && index < EnvSound.size()) {
        Source->clip = EnvSound[index];
        Source->pitch = kAmbientPitch;
        Source->Play();
    }
}

// Resets the global reflection only if it is one from this list, so one set elsewhere survives.
void ChangeEnvironment::OnDestroy() {
    // A next scene without a reflection of its own does not keep the showroom's.
    if (std::find(Reflection.begin(), Reflection.end(), RenderSettings::customReflection) != Reflection.end())
        RenderSettings::customReflection.reset();
}
