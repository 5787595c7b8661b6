#pragma once
// Keeps a driver or rider figure on its seat, turns its head with the steering, poses its
// fingers from reference hands, and in the inverse-kinematics pass pins hands and feet to
// their targets. Works with the kit car, the motorbike and the platform's car.
#include <array>
#include <vector>

#include "common/Platform.h"
#include "platform/render/Animator.h"
#include "platform/vehicle/VehicleController.h"

namespace Vrak {

class Car_Controller;
class Motorbike_Controller;

class IKRacer : public Component {
public:
    enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
    // One goal as the animator's IK pass receives it.
    struct IKGoal {
        float positionWeight = 0;
        float rotationWeight = 0;
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
    };
    // The animator's hand bones, found by these names under the animator's object.
    static constexpr const char* kLeftHandBone = "LeftHand";
    static constexpr const char* kRightHandBone = "RightHand";

    Ref<Animator> animator;
    bool enableIK = true;
    Ref<Car_Controller> car_controller;
    Ref<Motorbike_Controller> bike_controller;
    Ref<VehicleController> rcc_controller;
    Ref<SceneObject> rightHandTarget, leftHandTarget, leftFootTarget, rightFootTarget;
    Ref<SceneObject> driverLookTarget;  // the point the head looks at
    Vec3 seatPosition{0, 0, 0};         // the figure's local position, every frame
    Ref<SceneObject> leftHandRef, rightHandRef;  // reference hands for the finger poses
    float initialDriverLookX = 0;
    float steer = 0;

    // What the last IK pass set.
    std::array<IKGoal, 4> ikGoals{};
    float lookAtWeight = 0;
    Vec3 lookAtPosition{0, 0, 0};

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    // The animator's inverse-kinematics pass.
    void OnAnimatorIK(int layerIndex);

    IKGoal& Goal(AvatarIKGoal goal) { return ikGoals[static_cast<size_t>(goal)]; }

private:
    void PoseFingers(const char* boneName, const Ref<SceneObject>& reference);
    void Pin(AvatarIKGoal goal, const SceneObject& target);
    std::vector<SceneObject*> bones_, references_;  // reused every frame
};

}  // namespace Vrak
