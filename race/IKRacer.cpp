/*
 * Reads the steering from the vehicle at the root of the hierarchy and turns it into a driver's
 * pose. Awake finds the controllers, Update seats the figure and slides the look target,
 * LateUpdate copies the finger rotations, and OnAnimatorIK fills ikGoals and the look-at fields.
 * The look target links two of these steps: Update moves it and the IK pass reads its position.
 */
#include "race/IKRacer.h"

#include "race/Car_Controller.h"
#include "race/Motorbike_Controller.h"

namespace Vrak {

namespace {
// The node and its descendants, parents first, in child order.
void Flatten(SceneObject& node, std::vector<SceneObject*>& out) {
    out.push_back(&node);
    for (const auto& child : node.children()) Flatten(*child, out);
}

// Searches depth first and includes the node itself, so the first match in child order wins when
// names repeat.
SceneObject* FindByName(SceneObject& node, std::string_view name) {
    if (node.name() == name) return &node;
    for (const auto& child : node.children())
        if (SceneObject* found = FindByName(*child, name)) return found;
    return nullptr;
}
}  // namespace

void IKRacer::Awake() {
    animator = GetComponent<Animator>();
    SceneObject& root = transform().root().gameObject();
    car_controller = root.GetComponent<Car_Controller>();
    bike_controller = root.GetComponent<Motorbike_Controller>();
    rcc_controller = root.GetComponent<VehicleController>();
    // The resting x is kept because Update measures the steering offset from it; adding to the
    // current x would let the target drift away.
    if (driverLookTarget) initialDriverLookX = driverLookTarget->transform().localPosition().x;
}

void IKRacer::Update() {
    transform().SetLocalPosition(seatPosition);
    if (car_controller) steer = car_controller->steerInput;
    if (bike_controller) steer = bike_controller->steerInput;
    if (rcc_controller) steer = rcc_controller->steerInput;
    if (SceneObject* look = driverLookTarget.get()) {
        Transform& t = look->transform();
        const Vec3 p = t.localPosition();
        // Moves x a fraction of the remaining way each frame and leaves y and z alone. With a
        // resting x of 0, steer 1 and a frame of 0.02 s, the first frame moves it from 0 to 0.06.
        t.SetLocalPosition(Lerp(p, Vec3(initialDriverLookX + steer, p.y, p.z), Time::deltaTime() * 3));
    }
}

void IKRacer::LateUpdate() {
    // Both reference hands are required; with just one assigned, neither hand is posed.
    if (!leftHandRef || !rightHandRef) return;
    PoseFingers(kLeftHandBone, leftHandRef);
    PoseFingers(kRightHandBone, rightHandRef);
}

void IKRacer::PoseFingers(const char* boneName, const Ref<SceneObject>& reference) {
    Animator* figure = animator.get();
    if (!figure) return;
    SceneObject* hand = FindByName(figure->gameObject(), boneName);
    if (!hand) return;
    bones_.clear();
    references_.clear();
    Flatten(*hand, bones_);
    Flatten(*reference, references_);
    // Bones are paired by position in the flattened lists, not by name, so both hands need the
    // same child order. With 20 bones and 16 references, indexes 1 to 15 are posed.
    const size_t pairs = std::min(bones_.size(), references_.size());
    for (size_t i = 1; i < pairs; ++i)  // the hand itself keeps its own rotation
        bones_[i]->transform().SetLocalRotation(references_[i]->transform().localRotation());
}

void IKRacer::Pin(AvatarIKGoal goal, const SceneObject& target) {
    IKGoal& g = Goal(goal);
    g.positionWeight = 1;
    g.rotationWeight = 1;
    g.position = target.transform().position();
    g.rotation = target.transform().rotation();
}

void IKRacer::OnAnimatorIK(int) {
    if (!animator) return;
    if (!enableIK) {
        // The goals persist between passes here, so every one is released, not only the right hand.
        for (IKGoal& g : ikGoals) g.positionWeight = g.rotationWeight = 0;
        lookAtWeight = 0;
        return;
    }
    if (SceneObject* look = driverLookTarget.get()) {
        lookAtWeight = 1;
        lookAtPosition = look->transform().position();
    }
    // Hands are pinned as a pair, and so are the feet below; a pair with a missing target keeps
    // the goals it had.
    if (rightHandTarget && leftHandTarget) {
        Pin(AvatarIKGoal::RightHand, *rightHandTarget);
        Pin(AvatarIKGoal::LeftHand, *leftHandTarget);
    }
    if (leftFootTarget && rightFootTarget) {
        Pin(AvatarIKGoal::LeftFoot, *leftFootTarget);
        Pin(AvatarIKGoal::RightFoot, *rightFootTarget);
    }
}

}  // namespace Vrak
