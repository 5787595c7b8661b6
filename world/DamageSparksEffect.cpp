/*
 * Spawns spark objects at the contact points of a collision. Start removes the component when the
 * particle setting is below 2; otherwise new and lasting contacts both go through Scrape and share
 * one timer.
 */
#include "world/DamageSparksEffect.h"

#include "common/OptionKeys.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

using namespace tolvan;

void DamageSparksEffect::Start() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
    const int particles = Vrak::Keys::Get(Vrak::Keys::kParticles);
    if (particles < 2) {
        Destroy(*this);
        return;
    }
    if (particles == 3) ExpensiveEffect = true;
}

void DamageSparksEffect::Scrape(const Collision& collision) {
    if (!enabled() || Sparks.empty() || collision.contactCount() == 0) return;
    if (Magnitude(collision.relativeVelocity) <= kMinRelativeSpeed) return;
    const float now = Time::time();
    // After a burst at 1.00 s, a contact at 1.02 s is dropped and one at 1.06 s sparks again.
    if (now - lastBurst_ < kSparkInterval) return;
    lastBurst_ = now;
    const Vec3 velocity = rigid ? rigid->velocity() : Vec3(0, 0, 0);
    // The spark's backward axis turned onto the way the body moves.
    const Quat turn = FromToRotation(Vector3::back, velocity);
    // Contact 0 exists here, because a collision without contacts was turned away above.
    const int count = ExpensiveEffect ? collision.contactCount() : 1;
    // A seed of 0 is left alone; others grow by a running count, so the first two systems seeded 5
    // get 6 and 7.
    for (int i = 0; i < count; ++i) {
        SceneObject* spark = Instantiate(Sparks, collision.GetContact(i).point, turn);
        if (!spark) continue;
        // Each spark its own scatter, drawn apart from the world's stream that a race's choices use.
        for (ParticleSystem* ps : spark->GetComponentsInChildren<ParticleSystem>())
            if (ps->randomSeed != 0) ps->randomSeed += ++sparks_;
    }
}
