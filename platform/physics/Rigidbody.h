#pragma once
// A simulated body. Its colliders are those on its object and on children without a body
// of their own; the object's world pose follows the body after every physics step, and a
// pose set on the transform between steps teleports the body.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"

class btRigidBody;
class btCompoundShape;

namespace tolvan {

class Collider;
class PhysicsWorld;
class WheelCollider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) { return (set & flag) == flag; }

class Rigidbody : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag) { drag_ = drag < 0 ? 0 : drag; }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { angularDrag_ = drag < 0 ? 0 : drag; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    float maxAngularVelocity() const { return maxAngularVelocity_; }  // radians per second
    void SetMaxAngularVelocity(float w) { maxAngularVelocity_ = w < 0 ? 0 : w; }
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool detect);

    // Centre of mass in the object's space: computed from the colliders until set.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(Vec3 local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // world space, radians per second
    void SetAngularVelocity(Vec3 w);
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    Vec3 GetRelativePointVelocity(Vec3 localPoint) const;

    // The body's pose (the object's pivot); setting it teleports.
    Vec3 position() const;
    Quat rotation() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    // Moves to the pose during the next step: a kinematic body sweeps there and pushes
    // what is in its way; a dynamic body is placed there.
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet body, for engine code (null until the first step after enabling).
    btRigidBody* bulletBody() const { return body_.get(); }

    // The pose before the last physics step, so drawing can blend between steps.
    bool interpolatedPose(float fraction, Vec3& position, Quat& rotation) const;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;
    Vec3 previousStepPosition_{0, 0, 0};
    Quat previousStepRotation_{1, 0, 0, 0};
    bool hasPreviousStep_ = false;

    bool EnsureBody() const;  // builds pending physics objects; false while not simulated
    void ApplyMassProps();
    void ApplyFlags();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7.0f;
    bool customCenterOfMass_ = false;
    Vec3 centerOfMass_{0, 0, 0};  // object space
    // The static tree leaves around the wheels, kept while their rays stay inside the box:
    // each with the tree's boxes of its leaf and its triangle's corners, in the mesh's space.
    struct WheelLeaf {
        int part, node, triangle;
        unsigned short qMin[3], qMax[3];
        float lo[3], hi[3];
        float corners[9];
    };
    std::vector<WheelLeaf> wheelLeaves_;
    Vec3 wheelLeavesLo_{0, 0, 0}, wheelLeavesHi_{0, 0, 0};
    uint32_t wheelLeavesStamp_ = 0;  // the static tree they were taken from; 0 for none

    // Pending state applied when the body is (re)built.
    Vec3 velocity_{0, 0, 0}, angularVelocity_{0, 0, 0};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_{0, 0, 0};
    Quat moveRotation_{1, 0, 0, 0};

    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> children_;     // by compound child index
    std::vector<WheelCollider*> wheels_;
    Vec3 lastPosition_{0, 0, 0};
    Quat lastRotation_{1, 0, 0, 0};
    Vec3 preStepVelocity_{0, 0, 0}, preStepAngularVelocity_{0, 0, 0};
    uint32_t layerBits_ = 0;              // every layer among its colliders
    bool dirty_ = true;
};

}  // namespace tolvan
