/*
 * Plays impact clips on collisions, and a source's own clip on trigger entry.
 */
#include "world/CrashSound.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collision.h"

using namespace tolvan;

void CrashSound::Awake() {
    if (!source) source = GetComponent<AudioSource>();
}

void CrashSound::OnCollisionEnter(const Collision& collision) {
    AudioSource* s = source.get();
    if (!s) return;
    s->pitch = pitches_.Range(lowPitchRange, highPitchRange);
    const float v = Magnitude(collision.relativeVelocity);
    // With the defaults, a speed of 4 plays the soft clip at volume 0.8; exactly 10 already plays
    // the hard one.
    const auto& clip = v < velocityCLipSplit ? crashsoft : crashhard;
    if (clip) s->PlayOneShot(clip, v * velToVol);
}

void CollisionSound::OnTriggerEnter(Collider&) {
    if (auto* s = GetComponent<AudioSource>()) s->Play();
}
