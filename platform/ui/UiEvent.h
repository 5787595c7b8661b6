#pragma once
// The events widgets raise (a click, a new value). Listeners are plain functions or a
// component's bound method by name; the latter follows the component into copies.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Value.h"

namespace tolvan {

namespace detail {
template <typename T>
concept ValueArgument = (std::is_same_v<std::decay_t<T>, bool> || std::is_same_v<std::decay_t<T>, int> ||
                         std::is_same_v<std::decay_t<T>, float> || std::is_same_v<std::decay_t<T>, std::string>);

inline void CallByName(const Ref<Component>& target, const std::string& method, std::span<const Value> args) {
    Component* c = target.get();
    if (!c) return;  // the listener's component was destroyed: nothing to call
    if (c->CallMethod(method, args) != CallStatus::Called)
        Log::Warningf("UI event: {} on {} has no bound method {} for these arguments", c->typeName(), c->name(), method);
}
}  // namespace detail

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = uint64_t;

    UiEvent() = default;
    // A copy owns copies of the listeners, so references captured in them are remapped
    // when a whole object tree is copied.
    UiEvent(const UiEvent& other) : nextHandle_(other.nextHandle_) {
        for (auto& e : other.entries_) entries_.push_back({e.handle, std::make_shared<Listener>(*e.listener)});
    }
    UiEvent& operator=(const UiEvent& other) {
        if (this != &other) *this = UiEvent(other);
        return *this;
    }
    UiEvent(UiEvent&&) noexcept = default;
    UiEvent& operator=(UiEvent&&) noexcept = default;

    Handle AddListener(Listener listener) {
        entries_.push_back({nextHandle_, std::make_shared<Listener>(std::move(listener))});
        return nextHandle_++;
    }
    // Calls the component's bound method with the event's arguments.
    Handle AddListener(Component& target, std::string method)
        requires(detail::ValueArgument<Args> && ...)
    {
        return AddListener([target = Ref<Component>(target), method = std::move(method)](Args... args) {
            Value values[sizeof...(Args) + 1] = {Value(std::decay_t<Args>(args))...};
            detail::CallByName(target, method, std::span<const Value>(values, sizeof...(Args)));
        });
    }
    // Calls the component's bound method with one fixed argument, whatever the event carries.
    Handle AddListener(Component& target, std::string method, Value argument) {
        return AddListener([target = Ref<Component>(target), method = std::move(method),
                            argument = std::move(argument)](Args...) {
            detail::CallByName(target, method, std::span<const Value>(&argument, 1));
        });
    }
    void RemoveListener(Handle handle) {
        std::erase_if(entries_, [&](const Entry& e) { return e.handle == handle; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    int listenerCount() const { return static_cast<int>(entries_.size()); }

    // Calls the listeners present when the call began, in the order they were added;
    // listeners added or removed meanwhile take effect from the next call.
    void Invoke(Args... args) {
        if (entries_.empty()) return;
        std::vector<std::shared_ptr<Listener>> snapshot;
        snapshot.reserve(entries_.size());
        for (auto& e : entries_) snapshot.push_back(e.listener);
        for (auto& listener : snapshot) (*listener)(args...);
    }

private:
    struct Entry {
        Handle handle;
        std::shared_ptr<Listener> listener;
    };
    std::vector<Entry> entries_;
    Handle nextHandle_ = 1;
};

}  // namespace tolvan
