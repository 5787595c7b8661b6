#include "menus/CollectibleObject.h"

#include <string>

#include "platform/input/Input.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"

namespace Vrak {

void CollectibleObject::Start() {
    Collectible = gameObject();
    if (Text) Text->SetActive(false);
    if (!MapIndicator.empty()) {
        if (World::HasTemplate(MapIndicator))
            gameObject().world().Instantiate(MapIndicator, transform().position(), transform().rotation());
        else
            Log::Warningf("No map marker \"{}\" for the collectible \"{}\"", MapIndicator, name());
    }
    Settings::DeleteKey(kNumCollected);
}

// Online every player's car carries the player's tag; only this client's own car counts here.
bool CollectibleObject::IsOwnPlayer(SceneObject& other) {
    if (!other.CompareTag(kPlayerTag)) return false;
    auto* view = other.GetComponentInParent<NetworkView>();
    return !view || view->IsMine();
}

bool CollectibleObject::PointerWentDown() {
    if (Input::GetMouseButtonDown(0)) return true;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

void CollectibleObject::Update() {
    const Vec3 e = transform().eulerAngles();
    transform().SetEulerAngles({0, e.y + 1, 0});
    // The press test runs in the physics steps, and a frame may have none: a press made
    // while inside waits for the next step.
    if (inside_ > 0 && !collected_ && PointerWentDown()) clickPending_ = true;
}

void CollectibleObject::OnTriggerEnter(Collider& other) { Entered(other.gameObject()); }
void CollectibleObject::OnTriggerStay(Collider& other) { Stayed(other.gameObject()); }
void CollectibleObject::OnTriggerExit(Collider& other) { Left(other.gameObject()); }

void CollectibleObject::Entered(SceneObject& other) {
    if (!IsOwnPlayer(other) || collected_) return;
    ++inside_;
    if (Text) Text->SetActive(true);
    if (SoundSource && PickUpS) {
        SoundSource->clip = PickUpS;
        SoundSource->Play();
    }
    ObjCollected = Settings::GetInt(kNumCollected, 0);
}

void CollectibleObject::Stayed(SceneObject& other) {
    if (!IsOwnPlayer(other) || collected_) return;
    // Several physics steps of one frame all see that frame's press: it counts once.
    if (!clickPending_ && !PointerWentDown()) return;
    collected_ = true;
    clickPending_ = false;
    ObjCollected += 1;
    Settings::SetInt(kNumCollected, ObjCollected);
    if (Count) Count->text = std::to_string(ObjCollected);
    PickUp();
}

void CollectibleObject::Left(SceneObject& other) {
    if (!IsOwnPlayer(other)) return;
    inside_ = inside_ > 0 ? inside_ - 1 : 0;
    if (inside_ == 0) clickPending_ = false;
    if (Text) Text->SetActive(false);
}

void CollectibleObject::PickUp() {
    if (SoundSource && PickEdUpS) {
        SoundSource->clip = PickEdUpS;
        SoundSource->Play();
    }
    if (Text) Text->SetActive(false);
    if (Collectible) gameObject().world().Destroy(*Collectible);
}

}  // namespace Vrak
