#pragma once
// A gathering point: the player's car driving into its volume shows a menu; accepting
// starts a countdown, after which the cars found at the accept stand in one line, side by
// side, from `Position` along the world's x axis. Nothing goes over the network: each
// client moves its own car, into the slot of its place in the room's actor order, and sees
// the others' cars arrive as their owners move them.
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class OnlineEvent : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Menu;  // the gathering menu with its accept button
    tolvan::Vec3 Position{0};               // where the first car is put
    int StartCountDown = 10;                // seconds from accepting to the move
    int CountDown = 0;
    std::vector<tolvan::Ref<tolvan::SceneObject>> Players;  // the cars found at the accept
    float Spacing = 3.5f;                   // metres from one car of the line to the next: a car is 2 m wide

    void OnTriggerEnter(tolvan::Collider& other) override;
    void OnTriggerExit(tolvan::Collider& other) override;

    void Accepted();       // the menu's button
    void ChangePosition();
    tolvan::Routine Gather();

    // The car a collider belongs to when it is tagged "Player" and this client's own (out of a
    // room every car is), else null.
    static tolvan::SceneObject* OwnTaggedCar(tolvan::Collider& other);
    // The first slot this client's cars take: its place in the room's actor order, 0 out of a room.
    int FirstSlot() const;

    static void BindMethods(tolvan::MethodTable<OnlineEvent>& t) {
        t.Bind("Accepted", &OnlineEvent::Accepted);
        t.Bind("ChangePosition", &OnlineEvent::ChangePosition);
    }

private:
    std::vector<const tolvan::Collider*> inside_;  // the own car's colliders inside, only compared
};
