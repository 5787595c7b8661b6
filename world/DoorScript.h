#pragma once
// A door the player opens with E: only while the player's car is inside its trigger volume
// (`Avaible`) and the mouse pointer rests on the door, where `UIcursor` shows. The door
// swings every frame towards Euler(90, 0, To) when open, Euler(90, 0, From) when shut.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/MouseHover.h"

class DoorScript : public tolvan::Component, public tolvan::MouseOverHandler {
public:
    float To = 90;
    float From = 0;
    float OpenTime = 3;
    bool Open = false;
    bool Avaible = false;
    tolvan::Ref<tolvan::SceneObject> UIcursor;
    tolvan::Ref<tolvan::AudioSource> AuSource;  // the door's own when not set
    std::shared_ptr<tolvan::AudioClip> OpenSound;
    std::shared_ptr<tolvan::AudioClip> CloseSound;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(tolvan::Collider& other) override;
    void OnTriggerExit(tolvan::Collider& other) override;
    void OnMouseOver() override;
    void OnMouseExit() override;

    void OPEN();
    void CLOSE();

    static void BindMethods(tolvan::MethodTable<DoorScript>& t) {
        t.Bind("OPEN", &DoorScript::OPEN);
        t.Bind("CLOSE", &DoorScript::CLOSE);
    }

private:
    // A car has several colliders: it is inside until the last of them has left.
    int playerColliders_ = 0;
};
