/*
 * Carries out a component's calls through its SceneObject and that object's World, which hold the
 * activity state, routines and timers. Enabling with its hooks and dispatch by method name are
 * decided here. object_ and type_ stay null until SceneObject::Attach sets them, so calls that go
 * through object_ need an attached component.
 */
#include "platform/engine/Component.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace tolvan {

uint32_t detail::NextComponentTypeId() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Copies the enabled flag alone; object_, type_ and the lifecycle flags start at their defaults,
// so the copy has yet to be attached and awoken.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }
bool Component::isActiveAndEnabled() const { return enabled_ && !dead_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) ++object_->world().activations_;  // a waiting Start may run now
    // The new flag is already stored, so a component that is not awake or sits on an inactive
    // object changes state without a hook.
    if (dead_ || !awoken_ || !object_->activeInHierarchy()) return;
    if (enabled && !enableCalled_) {
        // Set before the hook, so that SetEnabled(false) called inside OnEnable finds OnDisable
        // owed and runs it.
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!object_->activeInHierarchy()) {
        Log::Warningf("Routine on {} not started: the object \"{}\" is inactive", typeName(), name());
        return {};
    }
    return object_->world().StartRoutine(this, std::move(routine));
}

RoutineHandle Component::StartCoroutine(std::string_view method) { return StartCoroutine(method, std::span<const Value>{}); }

RoutineHandle Component::StartCoroutine(std::string_view method, Value argument) {
    return StartCoroutine(method, std::span<const Value>(&argument, 1));
}

RoutineHandle Component::StartCoroutine(std::string_view method, std::span<const Value> args) {
    const MethodOverload* o = type_ && type_->methods ? type_->methods->Match(method, args) : nullptr;
    if (!o || !o->returnsRoutine) {
        Log::Warningf("Routine {}.{} could not be started: no such routine method", typeName(), method);
        return {};
    }
    // A coroutine method only builds a suspended routine here; if the object is inactive, the
    // routine is destroyed without its body having run.
    return StartCoroutine(o->call(*this, args));
}

void Component::StopCoroutine(RoutineHandle handle) { object_->world().StopRoutine(handle); }
void Component::StopAllCoroutines() { object_->world().StopRoutines(*this); }

void Component::Invoke(std::string_view method, float delay) {
    object_->world().AddTimer(*this, std::string(method), delay, -1);
}
void Component::InvokeRepeating(std::string_view method, float firstDelay, float period) {
    object_->world().AddTimer(*this, std::string(method), firstDelay, period);
}
void Component::CancelInvoke() { object_->world().CancelTimers(*this, std::nullopt); }
void Component::CancelInvoke(std::string_view method) { object_->world().CancelTimers(*this, method); }
bool Component::IsInvoking() const { return object_->world().HasTimer(*this, std::nullopt); }
bool Component::IsInvoking(std::string_view method) const { return object_->world().HasTimer(*this, method); }

CallStatus Component::CallMethod(std::string_view method, std::span<const Value> args) {
    const MethodTableBase* table = type_ ? type_->methods : nullptr;
    // Checked apart from Match so that an unknown name and a known name with the wrong argument
    // types give different results.
    if (!table || !table->Has(method)) return CallStatus::NoSuchMethod;
    const MethodOverload* o = table->Match(method, args);
    if (!o) return CallStatus::WrongArguments;
    Routine routine = o->call(*this, args);
    // A routine called by name runs as a routine of this component.
    if (o->returnsRoutine && routine.valid()) StartCoroutine(std::move(routine));
    // Also the result when StartCoroutine refused the routine because the object is inactive.
    return CallStatus::Called;
}

}  // namespace tolvan
