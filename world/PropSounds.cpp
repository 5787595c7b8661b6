/*
 * Equips objects to sound on impact: a shared helper finds or adds an audio source that stays
 * silent on waking, then each public function adds its own component. AddCrashSound gives that
 * component two clips, while AddCollisionSound puts its single clip on the source.
 */
#include "world/PropSounds.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "world/CrashSound.h"

namespace Vrak {
using namespace tolvan;

namespace {
AudioSource& QuietSource(SceneObject& o) {
    auto* source = o.GetComponent<AudioSource>();
    if (!source) source = &o.AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->minDistance = 3;
    return *source;
}
}  // namespace

void AddCrashSound(SceneObject& prop) {
    QuietSource(prop);
    auto& crash = prop.AddComponent<CrashSound>();
    // Function statics load on the first call only, so later props reuse the same two clips.
    static const auto soft = AudioClip::Load("CrashSoft"), hard = AudioClip::Load("CrashHard");
    crash.crashsoft = soft;
    crash.crashhard = hard;
}

void AddCollisionSound(SceneObject& trigger, const std::string& clip) {
    QuietSource(trigger).clip = AudioClip::Load(clip);
    trigger.AddComponent<CollisionSound>();
}

}  // namespace Vrak
