#pragma once
// The base of every behaviour attached to a scene object. Hooks are called by the world:
// Awake at creation (or first activation), OnEnable, Start before the first Update,
// FixedUpdate every physics step, Update and LateUpdate every frame, OnDisable, OnDestroy.
#include <atomic>
#include <cstdint>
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
    uint32_t id;  // dense, from 0: a row in per-class tables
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
uint32_t NextComponentTypeId();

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
        NextComponentTypeId(),
    };
    return &type;
}

// A component as T, or null. A dynamic_cast that fails walks the whole class tree and
// compares type names as strings, and lookups fail far more often than they find, so each
// component class's answer for T (where T lies inside it, or that it is no T) is found once
// and kept. Every object of one class has T at the same place.
inline constexpr uint32_t kCastTableRows = 2048;
template <typename T>
struct CastTable {
    static constexpr int32_t kUnknown = 0, kNotA = 1, kBias = 1 << 24;  // offsets are far smaller
    static inline std::atomic<int32_t> rows[kCastTableRows];
};

template <typename T>
T* ComponentCast(Component* c) {
    using Table = CastTable<T>;
    const ComponentType* type = c->type();
    if (!type || type->id >= kCastTableRows) return dynamic_cast<T*>(c);
    std::atomic<int32_t>& row = Table::rows[type->id];
    int32_t known = row.load(std::memory_order_relaxed);
    if (known == Table::kUnknown) {
        T* t = dynamic_cast<T*>(c);
        // Racing threads find the same answer, so a relaxed store is enough.
        known = t ? Table::kBias + static_cast<int32_t>(reinterpret_cast<const char*>(t) -
                                                        reinterpret_cast<const char*>(c))
                  : Table::kNotA;
        row.store(known, std::memory_order_relaxed);
        return t;
    }
    if (known == Table::kNotA) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (known - Table::kBias));
}
}  // namespace detail

}  // namespace tolvan
