/*
 * Start fills in missing references and launches an endless blink, while LateUpdate polls four
 * keys and hands each held one to Move. Move shifts the object and switches trail and emission
 * together.
 */
#include "world/Particles.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

using namespace tolvan;

void Particles::Start() {
    if (!Party) Party = GetComponent<ParticleSystem>();
    if (!Trail) Trail = GetComponent<TrailRenderer>();
    StartCoroutine(Blink());
}

Routine Particles::Blink() {
    for (;;) {
        if (Mat) Mat->SetColor("_EmissionColor", Color::white());
        co_await Wait(1.0f);
        if (Mat) Mat->SetColor("_EmissionColor", Color{0.2f, 0.2f, 0.2f, 1});
        co_await Wait(1.0f);
    }
}

void Particles::LateUpdate() {
    // Only a placeholder for W and S: Move ignores the colour when unlit.
    const Color dark = Party ? Party->startColor : Color::white();
    // Separate tests, so held keys add up: W with D moves diagonally, and the later call, D,
    // leaves the trail lit.
    if (Input::GetKey(KeyCode::W)) Move(Vector3::forward * kStep, false, dark);
    if (Input::GetKey(KeyCode::S)) Move(Vector3::back * kStep, false, dark);
    if (Input::GetKey(KeyCode::A)) Move(Vector3::left * kStep, true, Color{1, 0.5f, 0, 1});
    if (Input::GetKey(KeyCode::D)) Move(Vector3::right * kStep, true, Color{0, 1, 1, 1});
}

void Particles::Move(Vec3 step, bool lit, Color colour) {
    // Along its own axes, as the demo object faces.
    transform().SetLocalPosition(transform().localPosition() + transform().localRotation() * step);
    if (Trail) Trail->emitting = lit;
    if (ParticleSystem* ps = Party.get()) {
        // With no key held Move is not called, so the last setting stays.
        ps->emissionEnabled = lit;
        if (lit) ps->startColor = colour;
    }
}
