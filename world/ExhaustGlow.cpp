/*
 * Flash lights the cone and sets a timer; Update runs it down, shrinks the cone and hides it at
 * zero. Another Flash restarts the full hold.
 */
#include "world/ExhaustGlow.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

void ExhaustGlow::Start() {
    // A Flash that came before Start has already set the timer, and its cone must stay lit.
    if (Cone && remaining_ <= 0) Cone->SetActive(false);
}

void ExhaustGlow::Flash(Color colour) {
    colour_ = colour;
    remaining_ = holdSeconds;
    SceneObject* cone = Cone.get();
    if (!cone) return;
    if (auto* r = cone->GetComponent<MeshRenderer>())
        if (auto m = r->material()) {
            m->SetColor(Color{colour.r, colour.g, colour.b, 0.85f});
            m->SetColor("_EmissionColor", Color{colour.r * 1.6f, colour.g * 1.6f, colour.b * 1.6f, 1});
        }
    cone->SetActive(true);
}

void ExhaustGlow::Update() {
    if (remaining_ <= 0) return;
    remaining_ -= Time::deltaTime();
    if (SceneObject* cone = Cone.get()) {
        // The flame shrinks as it dies out.
        const float share = remaining_ > 0 ? 0.4f + 0.6f * remaining_ / holdSeconds : 0;
        cone->transform().SetLocalScale(Vec3(share, share, share));
        if (remaining_ <= 0) cone->SetActive(false);
    }
}
