#pragma once
// An opponent car's damage: collisions wear its life down, and a wrecked car brakes and
// stops obeying its driver.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "race/Car_Controller.h"

class AIcarDamage : public tolvan::Component {
public:
    float Life = 200;

    void Damage(float magnitude) {
        Life -= magnitude;
        if (Life >= 0) return;
        if (auto* car = GetComponent<Vrak::Car_Controller>()) {
            car->brakeInput = 1;
            car->controllable = false;
        }
    }
};
