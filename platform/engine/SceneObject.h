/*
 * Keeps scene objects in a tree in which each object owns its children and components, and finds
 * components by type up or down that tree. A transform stores only its local pose; the world pose
 * is derived through the parents and cached, so the inline setters change local_ first and then
 * call Moved(). World builds, adopts and destroys the objects through friendship, while code
 * outside sees references and raw pointers that own nothing. The Component lookups at the end
 * forward to the object a component sits on.
 */
#pragma once
// A named object of a scene: tag, layer, active flag, a transform in a hierarchy of
// ordered children, and the components that give it behaviour.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class Scene;
class World;
class SceneObject;

enum class Space { World, Self };

class Transform {
public:
    // Keeps only the address. The transform is a member of its owner, so the two live and die
    // together.
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& gameObject() const { return *owner_; }
    Transform* parent() const;
    Transform& root();
    int childCount() const;
    Transform& GetChild(int index) const;
    Transform* Find(std::string_view childName) const;  // direct child, or a "a/b" path
    int GetSiblingIndex() const;
    void SetAsLastSibling();  // drawn over its siblings, and the first of them a pointer hits
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;

    Vec3 localPosition() const { return local_.position; }
    Quat localRotation() const { return local_.rotation; }
    Vec3 localScale() const { return local_.scale; }
    // A quaternion keeps no count of turns: 370 and 10 degrees about one axis are the same
    // rotation, so the angles read back need not be the ones that were set.
    Vec3 localEulerAngles() const { return EulerAngles(local_.rotation); }
    void SetLocalPosition(Vec3 p) {
        local_.position = p;
        Moved();
    }
    // Normalized here because products of quaternions drift from unit length, and the direction
    // helpers below rely on a pure rotation.
    void SetLocalRotation(Quat q) {
        local_.rotation = glm::normalize(q);
        Moved();
    }
    void SetLocalScale(Vec3 s) {
        local_.scale = s;
        Moved();
    }
    void SetLocalEulerAngles(Vec3 degrees) {
        local_.rotation = Euler(degrees);
        Moved();
    }
    const Pose& localPose() const { return local_; }
    // Replaces all three parts with one Moved(). The rotation is stored as given, unlike in
    // SetLocalRotation, so the caller must pass a unit quaternion.
    void SetLocalPose(const Pose& pose) {
        local_ = pose;
        Moved();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    Pose worldPose() const;  // position and rotation in the world, scale as accumulated
    Mat4 localToWorldMatrix() const { return worldPose().Matrix(); }

    // The namespace is spelled out because the member Rotate overloads would otherwise hide the
    // free function.
    Vec3 forward() const { return tolvan::Rotate(rotation(), Vector3::forward); }
    Vec3 right() const { return tolvan::Rotate(rotation(), Vector3::right); }
    Vec3 up() const { return tolvan::Rotate(rotation(), Vector3::up); }
    void SetForward(Vec3 direction) { SetRotation(LookRotation(direction)); }

    Vec3 TransformPoint(Vec3 p) const { return worldPose().TransformPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return worldPose().InverseTransformPoint(p); }
    // Uses the rotation alone, so position and scale have no say: on an unrotated object at
    // (5,0,0) with scale 2, the direction (1,0,0) stays (1,0,0).
    Vec3 TransformDirection(Vec3 d) const { return tolvan::Rotate(rotation(), d); }
    Vec3 InverseTransformDirection(Vec3 d) const { return tolvan::Rotate(Inverse(rotation()), d); }
    Vec3 TransformVector(Vec3 v) const { return worldPose().TransformVector(v); }
    Vec3 InverseTransformVector(Vec3 v) const { return worldPose().InverseTransformVector(v); }

    void Translate(Vec3 translation, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vector3::up);
    void LookAt(const Transform& target, Vec3 worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

private:
    // World::AdoptObject sets worldValid_ by hand before it calls Moved().
    friend class World;
    // The world pose and rotation are kept until this transform or one above it moves, and
    // computed as the parent chain would compute them, so a cached value is the same number.
    // A valid cache implies a valid parent cache, so marking stops at the first stale one.
    void Moved();
    SceneObject* owner_;
    Pose local_;
    mutable Pose world_;
    mutable Quat worldRotation_{1, 0, 0, 0};
    // Mutable so that const getters can fill the cache. The rotation has a flag of its own, so it
    // can be valid while the full pose is not.
    mutable bool worldValid_ = false, rotationValid_ = false;
};

class SceneObject : public Object {
public:
    ~SceneObject() override;
    // A member-wise copy would share the anchor and leave transform_ pointing at the other object.
    // World::Instantiate makes copies instead.
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    Scene& scene() const { return *scene_; }
    World& world() const;

    // A new child, at the parent's pose.
    SceneObject& CreateChild(std::string name);

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the pointer is moved away. The component stays at the same heap address, so
        // the reference holds until the component is freed.
        T& ref = *component;
        Attach(std::move(component), detail::ComponentTypeOf<T>());
        return ref;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <typename T>
    T* GetComponent() const {
        // The first live match in the order of components_ wins. Components already marked dead
        // are passed over, and null means that none fits.
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = detail::ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&](T& t) { out.push_back(&t); });
        return out;
    }
    // Each live T in order, without a list: for lookups made every frame.
    template <typename T, typename F>
    void ForEachComponent(F&& visit) const {
        // The visitor must not add or remove components on this object, since that would change
        // the vector while it is being walked.
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = detail::ComponentCast<T>(c.get())) visit(*t);
    }
    // This object first, then its descendants depth first in child order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        // Returning false ends the whole walk, so it stops at the first object that has a T.
        VisitTree(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const SceneObject& o) {
            o.ForEachComponent<T>([&](T& t) { out.push_back(&t); });
            return true;
        });
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        // Starts with this object, not its parent, and pays no heed to active flags.
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // Every descendant, depth first, parents before children, excluding this object.
    std::vector<SceneObject*> Descendants(bool includeInactive = true) const;

    // Calls the named method on every component of this object that binds it.
    CallStatus SendMessage(std::string_view method, std::span<const Value> args = {},
                           SendMessageOptions options = SendMessageOptions::RequireReceiver);
    CallStatus SendMessage(std::string_view method, Value arg,
                           SendMessageOptions options = SendMessageOptions::RequireReceiver) {
        // The span points at the local arg, so it is good only until this call returns.
        return SendMessage(method, std::span<const Value>(&arg, 1), options);
    }

    // Set by World::Destroy at once for a call without delay, while the object itself lives on
    // until the queue is run.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Component;
    // Private, so World creates objects with a plain new; std::make_unique could not reach it.
    SceneObject(World& world, Scene& scene, std::string name);

    void Attach(std::unique_ptr<Component> component, const ComponentType* type);
    void RefreshActive(bool parentActive);
    // Visits this object and its descendants until the visitor returns false.
    template <typename F>
    bool VisitTree(bool includeInactive, F&& visit) const {
        // An inactive object hides its whole subtree, yet the result is true so that the walk goes
        // on with its siblings. False means only that the visitor asked to stop, and it is passed
        // up through every level.
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (auto& c : children_)
            if (!c->VisitTree(includeInactive, visit)) return false;
        return true;
    }

    World* world_;
    // Not owned. AdoptObject rewrites it for the whole subtree when an object changes scene.
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // The flag that lookups and the frame loop test; activeSelf_ is just this object's own switch.
    // AdoptObject refreshes it from the parent's value, with true standing in for a root's missing
    // parent.
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    SceneObject* parent_ = nullptr;
    // Held by pointer so that an object's address survives growth of the vector and a move to
    // another parent or scene.
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

// Defined here because the bodies need the complete SceneObject. The component must already be
// attached, as object_ is used without a check.
template <typename T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool inactive) const {
    return object_->GetComponentInChildren<T>(inactive);
}
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool inactive) const {
    return object_->GetComponentsInChildren<T>(inactive);
}
template <typename T> T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }

}  // namespace tolvan
