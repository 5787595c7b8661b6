#include "online/OnlineEvent.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace tolvan;

namespace {
constexpr std::string_view kPlayerTag = "Player";

SceneObject* TaggedRoot(SceneObject* o) {
    for (; o; o = o->parent())
        if (o->tag() == kPlayerTag) return o;
    return nullptr;
}

// Another player's copy follows its owner's motion: moving it here would be undone.
bool RemoteCopy(const SceneObject& car) {
    const auto* view = car.GetComponent<NetworkView>();
    return view && !view->IsMine();
}
}  // namespace

SceneObject* OnlineEvent::OwnTaggedCar(Collider& other) {
    SceneObject* car = TaggedRoot(&other.gameObject());
    return car && !RemoteCopy(*car) ? car : nullptr;
}

void OnlineEvent::OnTriggerEnter(Collider& other) {
    if (!OwnTaggedCar(other)) return;
    if (std::find(inside_.begin(), inside_.end(), &other) == inside_.end()) inside_.push_back(&other);
    if (Menu) Menu->SetActive(true);
}

void OnlineEvent::OnTriggerExit(Collider& other) {
    auto it = std::find(inside_.begin(), inside_.end(), &other);
    if (it == inside_.end()) return;
    inside_.erase(it);
    // The car has left once none of its colliders is inside.
    if (inside_.empty() && Menu) Menu->SetActive(false);
}

void OnlineEvent::Accepted() {
    StartCoroutine(Gather());
    if (Menu) Menu->SetActive(false);
}

Routine OnlineEvent::Gather() {
    Players.clear();
    for (SceneObject* o : gameObject().world().FindGameObjectsWithTag(std::string(kPlayerTag))) Players.emplace_back(o);
    // Each accept counts its own seconds: a second accept must not speed up the first.
    int left = StartCountDown;
    CountDown = left;
    while (left > 0) {
        co_await Wait(1);
        CountDown = --left;
    }
    if (left == 0) ChangePosition();
}

int OnlineEvent::FirstSlot() const {
    const NetClient& net = NetworkSystem::ClientOf(gameObject().world());
    if (!net.InRoom()) return 0;
    const std::vector<Player> players = net.PlayerList();
    for (size_t k = 0; k < players.size(); ++k)
        if (players[k].ActorNumber() == net.localActor()) return static_cast<int>(k);
    return 0;
}

void OnlineEvent::ChangePosition() {
    Log::Info("Change!");
    int slot = FirstSlot();
    for (size_t i = 0; i < Players.size(); ++i) {
        SceneObject* car = Players[i].get();
        // A car gone since the accept (its player left) is skipped; so is another's copy.
        if (!car || RemoteCopy(*car)) continue;
        const Vec3 at{Position.x + Spacing * static_cast<float>(slot++), Position.y, Position.z};
        if (auto* body = car->GetComponent<Rigidbody>()) {
            body->SetPosition(at);
            body->SetVelocity(Vec3(0));
            body->SetAngularVelocity(Vec3(0));
        }
        car->transform().SetPosition(at);
        Log::Infof("Change!{}", i);
    }
}
