/*
 * Keeps the object tree and the transforms that follow it. A parent owns its children and a scene
 * owns its roots, so reparenting moves a unique_ptr from one list to another through the World.
 * Activity is pushed down the tree when it changes, while world poses are pulled up it on demand
 * and cached. Code that changes a local value must call Moved() afterwards, or this transform and
 * those below it go on returning old poses.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace tolvan {

SceneObject::SceneObject(World& world, Scene& scene, std::string name)
    : world_(&world), scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

World& SceneObject::world() const { return *world_; }

void SceneObject::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (auto& c : children_) c->SetLayerRecursively(layer);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Nothing below can change if this object's effective state did not, so the walk ends here. A
    // child switched off itself stays off when its parent comes on.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Copy: hooks may add components.
    std::vector<Component*> list;
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list) world_->ActivationChanged(*c, now);
    // Walked by index with the size read again each time, because a hook may change the child list
    // and invalidate iterators.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

SceneObject& SceneObject::CreateChild(std::string name) {
    auto child = std::unique_ptr<SceneObject>(new SceneObject(*world_, *scene_, std::move(name)));
    return world_->AdoptObject(std::move(child), *scene_, &transform_);
}

void SceneObject::Attach(std::unique_ptr<Component> component, const ComponentType* type) {
    Component& c = *component;
    // The back pointers and ownership are in place before Register, so whatever the world calls
    // from there can already use gameObject() and type().
    c.object_ = this;
    c.type_ = type;
    components_.push_back(std::move(component));
    world_->Register(c);
}

// Lists the tree depth first, each object before its own children and without this object.
// Skipping an inactive child skips its whole subtree, since nothing below it can be active.
std::vector<SceneObject*> SceneObject::Descendants(bool includeInactive) const {
    std::vector<SceneObject*> out;
    for (auto& c : children_) {
        if (!includeInactive && !c->activeInHierarchy_) continue;
        out.push_back(c.get());
        auto below = c->Descendants(includeInactive);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

CallStatus SceneObject::SendMessage(std::string_view method, std::span<const Value> args, SendMessageOptions options) {
    // Held as Refs because a handler may destroy a component later in the list; its Ref then reads
    // null and is passed over.
    std::vector<Ref<Component>> receivers;
    for (auto& c : components_)
        if (!c->dead_) receivers.emplace_back(c.get());
    CallStatus result = CallStatus::NoSuchMethod;
    for (auto& r : receivers) {
        if (!r) continue;
        CallStatus s = r->CallMethod(method, args);
        // The best outcome wins: one component that was called outweighs others with wrong
        // arguments, and wrong arguments outweigh a missing method.
        if (s == CallStatus::Called) result = s;
        else if (s == CallStatus::WrongArguments && result == CallStatus::NoSuchMethod) result = s;
    }
    if (result != CallStatus::Called && options == SendMessageOptions::RequireReceiver)
        Log::Warningf("SendMessage {} has no receiver on \"{}\"", method, name_);
    return result;
}

// ---- Transform

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return *t;
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }
// at() throws for an index out of range; a negative one becomes a huge size_t and throws too.
Transform& Transform::GetChild(int index) const { return owner_->children_.at(static_cast<size_t>(index))->transform_; }

// Follows one child name per path segment, taking the first child of that name: "Arm/Hand" looks
// for Arm here, then Hand under Arm. An empty path gives null, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& c : at->owner_->children_)
            if (c->name_ == part) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    const auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return static_cast<int>(i);
    return -1;
}

void Transform::SetAsLastSibling() {
    auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == owner_; });
    // Rotating keeps the order of the others: moving B in A, B, C, D gives A, C, D, B.
    if (it != list.end()) std::rotate(it, it + 1, list.end());
}

// A transform counts as a child of itself, which is how SetParent also refuses to make an object
// its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Errorf("\"{}\" cannot become a child of its own descendant \"{}\"", owner_->name_,
                    newParent->owner_->name_);
        return;
    }
    // Taken while the old parent is still in place, as the pose is worked out through it.
    Pose world = worldPose();
    SceneObject& me = *owner_;
    auto& from = me.parent_ ? me.parent_->children_ : me.scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &me; });
    if (it == from.end()) return;  // already detached for destruction
    // Ownership is taken out first; erasing the entry while it still held the object would destroy
    // it.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    // An object that loses its parent becomes a root of the scene it is already in.
    Scene& scene = newParent ? *newParent->owner_->scene_ : *me.scene_;
    me.world_->AdoptObject(std::move(self), scene, newParent);
    if (worldPositionStays) {
        SetPositionAndRotation(world.position, world.rotation);
        Vec3 parentScale = newParent ? newParent->lossyScale() : Vector3::one;
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        // Divides out the new parent's scale per axis: a world scale of 6 under a parent scale of
        // 2 becomes a local 3. An axis where the parent's scale is 0 gets 0 instead of a division
        // by zero.
        local_.scale = {safeDiv(world.scale.x, parentScale.x), safeDiv(world.scale.y, parentScale.y),
                        safeDiv(world.scale.z, parentScale.z)};
        Moved();
    }
}

void Transform::Moved() {
    // worldPose() and rotation() fill the parent's cache before the child's, so with both flags
    // clear here no descendant holds a cached value and the walk can stop.
    if (!worldValid_ && !rotationValid_) return;
    worldValid_ = rotationValid_ = false;
    for (auto& c : owner_->children_) c->transform_.Moved();
}

Pose Transform::worldPose() const {
    if (!worldValid_) {
        Transform* p = parent();
        world_ = p ? p->worldPose() * local_ : local_;
        worldValid_ = true;
    }
    return world_;
}

Vec3 Transform::position() const {
    // A kept world pose holds this very number: its position is the same parent transform.
    if (worldValid_) return world_.position;
    // Fills the parent's cache but leaves this one's empty.
    if (Transform* p = parent()) return p->worldPose().TransformPoint(local_.position);
    return local_.position;
}

Quat Transform::rotation() const {
    if (!rotationValid_) {
        Transform* p = parent();
        worldRotation_ = p ? p->rotation() * local_.rotation : local_.rotation;
        rotationValid_ = true;
    }
    return worldRotation_;
}

// Multiplies the scales axis by axis up the chain, ignoring rotations between levels: 2 on the
// parent and 3 here give 6.
Vec3 Transform::lossyScale() const {
    if (Transform* p = parent()) return p->lossyScale() * local_.scale;
    return local_.scale;
}

void Transform::SetPosition(Vec3 p) {
    if (Transform* par = parent()) local_.position = par->worldPose().InverseTransformPoint(p);
    else local_.position = p;
    Moved();
}

void Transform::SetRotation(Quat q) {
    q = glm::normalize(q);
    // Chosen so that the parent's rotation times the local one gives q again; normalizing keeps
    // rounding errors from building up.
    if (Transform* par = parent()) local_.rotation = glm::normalize(Inverse(par->rotation()) * q);
    else local_.rotation = q;
    Moved();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    // The same numbers as SetPosition then SetRotation, with one walk of the subtree.
    q = glm::normalize(q);
    if (Transform* par = parent()) {
        local_.position = par->worldPose().InverseTransformPoint(p);
        local_.rotation = glm::normalize(Inverse(par->rotation()) * q);
    } else {
        local_.position = p;
        local_.rotation = q;
    }
    Moved();
}

void Transform::Translate(Vec3 translation, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vec3 eulerDegrees, Space relativeTo) {
    Quat q = Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(local_.rotation * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    Quat q = AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) SetLocalRotation(local_.rotation * q);
    else SetRotation(q * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = AngleAxis(degrees, axis);
    // Swings the offset from the point, then turns the object by the same amount. At (3,0,0), half
    // a turn about the Y axis through (1,0,0) takes the offset (2,0,0) to (-2,0,0), so the object
    // ends at (-1,0,0).
    SetPosition(point + tolvan::Rotate(q, position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as
    // it is.
    if (SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

}  // namespace tolvan
