#pragma once
// The base of every behaviour attached to a scene object. Hooks are called by the world:
// Awake at creation (or first activation), OnEnable, Start before the first Update,
// FixedUpdate every physics step, Update and LateUpdate every frame, OnDisable, OnDestroy.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/MethodTable.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Value.h"

namespace tolvan {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Component;

// What the world knows of a component's class, recorded when it is added.
struct ComponentType {
    const char* name;
    const MethodTableBase* methods;
    std::unique_ptr<Component> (*clone)(const Component&);
    bool hasUpdate, hasFixedUpdate, hasLateUpdate;
};

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool) {}

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;
    const char* typeName() const { return type_ ? type_->name : "Component"; }
    const ComponentType* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyPending() const { return destroyPending_; }  // destroyed this frame, gone at its end
    bool CompareTag(std::string_view tag) const;

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // Routines run on this component and stop when it is destroyed or its object deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    RoutineHandle StartCoroutine(std::string_view method);                    // by name
    RoutineHandle StartCoroutine(std::string_view method, Value argument);    // by name, one argument
    RoutineHandle StartCoroutine(std::string_view method, std::span<const Value> args);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Timers by method name, in scaled time.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float firstDelay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Calls a bound method of this component by name, choosing the overload by argument types.
    CallStatus CallMethod(std::string_view method, std::span<const Value> args = {});

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable is owed
    bool destroyPending_ = false;
    bool dead_ = false;
};

namespace detail {
std::string Demangle(const char* mangled);

template <typename T>
const ComponentType* ComponentTypeOf() {
    static const std::string name = Demangle(typeid(T).name());
    static const ComponentType type{
        name.c_str(),
        MethodTableOf<T>(),
        [](const Component& c) -> std::unique_ptr<Component> {
            if constexpr (std::is_copy_constructible_v<T>) return std::make_unique<T>(static_cast<const T&>(c));
            else return nullptr;
        },
        // A hook the class never declares is not called at all.
        !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
        !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>,
        !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>,
    };
    return &type;
}
}  // namespace detail

}  // namespace tolvan
