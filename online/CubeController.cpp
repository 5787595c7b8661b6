/*
 * Moves and blinks one cube with two endless coroutines, while trigger contacts light it up, score
 * and restart the round. The round-over flag belongs to each cube but is looked up across the
 * whole scene, so one round gives one point. Scores are written to the settings store before the
 * scene is reloaded and read back at the next start.
 */
#include "online/CubeController.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;

namespace {
constexpr float kRestartSeconds = 3;
const Color kRed{1, 0, 0, 1};

// The collider may sit on an untagged child, so the nearest tagged ancestor speaks for it. With
// none, the collider's own object is returned, so the result is never null.
SceneObject* Tagged(Collider& other) {
    for (SceneObject* o = &other.gameObject(); o; o = o->parent())
        if (o->tag() != "Untagged" && !o->tag().empty()) return o;
    return &other.gameObject();
}
}  // namespace

void CubeController::Start() {
    G1punti = Settings::GetInt("G1Points", 0);
    G2punti = Settings::GetInt("G2Points", 0);
    StartCoroutine(Move());
    StartCoroutine(Blink());
}

Routine CubeController::Move() {
    while (true) {
        co_await Wait(Time);
        Step();
    }
}

void CubeController::Step() {
    const KeyCode up = G1 ? KeyCode::W : KeyCode::UpArrow, down = G1 ? KeyCode::S : KeyCode::DownArrow;
    const KeyCode left = G1 ? KeyCode::A : KeyCode::LeftArrow, right = G1 ? KeyCode::D : KeyCode::RightArrow;
    // Opposite keys cancel out and two axes add up: with a Speed of 1, up and right together give
    // (1, 0, 1), a step about 1.41 long.
    Vec3 step{0};
    if (Input::GetKey(up)) step.z += Speed;
    if (Input::GetKey(down)) step.z -= Speed;
    if (Input::GetKey(left)) step.x -= Speed;
    if (Input::GetKey(right)) step.x += Speed;
    if (step == Vec3(0)) return;
    Transform& t = transform();
    const Vec3 to = t.position() + t.rotation() * step;
    t.SetPosition(to);
    // The body gets the same place as the transform, so physics does not go on from the old one.
    if (auto* body = GetComponent<Rigidbody>()) body->SetPosition(to);
}

void CubeController::SetEmission(Color body, Color money) {
    if (PlayerMaterial) PlayerMaterial->SetColor("_EmissionColor", body);
    if (MoneyMaterial) MoneyMaterial->SetColor("_EmissionColor", money);
}

// At the default Time of 0.15 each phase lasts 0.3 s. The red of a contact stays only until the
// next change of phase, as both write the same emission colour.
Routine CubeController::Blink() {
    while (true) {
        SetEmission(Color::white(), Color::white());
        co_await Wait(2 * Time);
        SetEmission(PLayerColor, MoneyColor);
        co_await Wait(2 * Time);
    }
}

bool CubeController::RoundOverInScene() const {
    for (CubeController* c : gameObject().world().FindObjectsOfType<CubeController>())
        if (c->roundOver_) return true;
    return false;
}

void CubeController::OnTriggerEnter(Collider& other) {
    const std::string& tag = Tagged(other)->tag();
    if (tag == "Finish" || tag == "Player") {
        SetEmission(kRed, kRed);
        if (Particles) Particles->Play();
    } else if (tag == "Respawn") {
        // The round ends once: a second cube out in the same round scores nothing more.
        if (RoundOverInScene()) return;
        roundOver_ = true;
        StartCoroutine(GameOver());
        if (G1) {
            // The cube that went out is this one, so the point goes to the other player. Each cube
            // holds its own copy of both totals; they agree again after the reload, when both read
            // the store.
            G2punti += 1;
            if (G2Points) G2Points->text = std::to_string(G2punti);
            Settings::SetInt("G2Points", G2punti);
        } else {
            G1punti += 1;
            if (G1Points) G1Points->text = std::to_string(G1punti);
            Settings::SetInt("G1Points", G1punti);
        }
    }
}

void CubeController::OnTriggerExit(Collider&) {
    if (Particles) Particles->Stop();
}

Routine CubeController::GameOver() {
    co_await Wait(kRestartSeconds);
    SceneManager::LoadScene(std::string(kScene));
}
