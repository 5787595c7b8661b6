#pragma once
// The race framework's own four-wheel car, driven by the opponent driver.
#include "common/Platform.h"
#include "platform/audio/AudioSource.h"

namespace Vrak {

class Car_Controller : public Component {
public:
    enum class Propulsion { RWD = 0, AWD = 1 };

    Propulsion _propulsion = Propulsion::RWD;
    float engineTorque = 800;
    float brakeTorque = 2000;
    float maxSteerAngle = 30;
    float topSpeed = 150;
    float currentSpeed = 0;
    float steerHelper = 0.8f;
    float traction = 0.5f;
    Ref<AudioSource> engineAudioSource;
    bool controllable = false;
    bool usingNitro = false;
    float motorInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    float handbrakeInput = 0;
};

}  // namespace Vrak
