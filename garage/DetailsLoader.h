#pragma once
// On every drivable car: applies the stance set in the garage's stance editor (camber,
// track offsets, ride height, extra steering angle) to the car's wheel colliders and
// controller. Offline it applies the stored values at once; online the car's owner sends
// them to the room and every client applies what the owner sent, once per car.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkView.h"
#include "platform/vehicle/VehicleController.h"

class DetailsLoader : public tolvan::Component {
public:
    std::string CarName;
    tolvan::Ref<tolvan::VehicleController> CarController;
    float dFrontCamber = 0;
    float dRearCamber = 0;
    float dFrontHeight = 0;  // the stored height x 2
    float dFrontOffSet = 0;  // the stored offset x 5
    float dBackOffSet = 0;
    float dSteerAngle = 0;
    bool IsMultiplayer = false;
    tolvan::Ref<tolvan::NetworkView> view;

    // Stored slider units to car metres.
    static constexpr float kHeightScale = 2.0f;
    static constexpr float kOffsetScale = 5.0f;

    void Start() override;

    // Arguments in message order: front camber, rear camber, height, rear offset, front offset, steer.
    void SetTuningSP(float frCa, float baCa, float frHe, float baOf, float frOf, float stAng);
    // The owner's stance as it arrives from the room: ignored from anyone else, when a value
    // is not a number, and once the car has its stance; values past the editor's ranges are
    // taken to the nearest end.
    void SetTuningMP(float frCa, float baCa, float frHe, float baOf, float frOf, float stAng,
                     const tolvan::MessageInfo& info);

    bool applied() const { return applied_; }

    static void BindMethods(tolvan::MethodTable<DetailsLoader>& t) {
        t.Bind("SetTuningSP", &DetailsLoader::SetTuningSP);
        t.BindRemote("SetTuningMP", &DetailsLoader::SetTuningMP);
    }

private:
    void Apply(float frCa, float baCa, float frHe, float baOf, float frOf, float stAng);
    bool applied_ = false;  // every application shifts the wheels, so it happens once
};
