#pragma once
// A car meet's volume: the player's own car driving in is stopped and invited. Neither flag
// set is a street race; the cover flag wins over the special-event flag.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class CarMeeting;
namespace tolvan {
class Rigidbody;
}

class CarMeetTrigger : public tolvan::Component {
public:
    tolvan::Ref<CarMeeting> metManager;
    bool CoverTrigger = false;
    bool SpecialEventTrigger = false;

    void OnTriggerEnter(tolvan::Collider& other) override;
    void OnTriggerExit(tolvan::Collider& other) override;

    // The rigid body of the local player's own car the collider belongs to, or null: another
    // player's copy, a car while "Multiplayer" is neither 0 nor 1, anything that is no car.
    static tolvan::Rigidbody* LocalCarOf(tolvan::Collider& other);

private:
    std::vector<const tolvan::Collider*> inside_;  // the car's colliders inside, only compared
};
