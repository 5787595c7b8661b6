#pragma once
// Methods addressed by name. A class binds its named methods once; timers, messages,
// routines started by name and remote calls all dispatch through the same table,
// choosing the overload whose parameter types match the arguments.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/Value.h"

namespace tolvan {

class Component;

// What a call by name produced.
enum class CallStatus { Called, NoSuchMethod, WrongArguments };

struct MethodOverload {
    std::vector<ValueType> params;
    bool returnsRoutine = false;
    // Calls the method; a method that is a routine hands back its Routine.
    std::function<Routine(Component&, std::span<const Value>)> call;
};

class MethodTableBase {
public:
    const std::vector<MethodOverload>* Find(std::string_view name) const {
        auto it = methods_.find(std::string(name));
        return it == methods_.end() ? nullptr : &it->second;
    }
    const MethodOverload* Match(std::string_view name, std::span<const Value> args) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }

protected:
    std::unordered_map<std::string, std::vector<MethodOverload>> methods_;
};

template <typename T>
class MethodTable : public MethodTableBase {
public:
    template <typename C, typename R, typename... Args>
        requires std::is_base_of_v<C, T>
    MethodTable& Bind(const std::string& name, R (C::*method)(Args...)) {
        static_assert(std::is_void_v<R> || std::is_same_v<R, Routine>,
                      "methods called by name return nothing or a Routine");
        MethodOverload o;
        o.params = {ValueTypeOf<std::remove_cvref_t<Args>>()...};
        o.returnsRoutine = std::is_same_v<R, Routine>;
        o.call = [method](Component& self, std::span<const Value> args) -> Routine {
            return Apply(static_cast<T&>(self), method, args, std::index_sequence_for<Args...>{});
        };
        methods_[name].push_back(std::move(o));
        return *this;
    }

private:
    template <typename C, typename R, typename... Args, size_t... I>
    static Routine Apply(T& self, R (C::*method)(Args...), std::span<const Value> args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (self.*method)(std::get<std::remove_cvref_t<Args>>(args[I])...);
            return {};
        } else {
            return (self.*method)(std::get<std::remove_cvref_t<Args>>(args[I])...);
        }
    }
};

template <typename T>
concept HasBoundMethods = requires(MethodTable<T>& t) { T::BindMethods(t); };

// The table of a class, built on first use from its BindMethods.
template <typename T>
const MethodTableBase* MethodTableOf() {
    if constexpr (HasBoundMethods<T>) {
        static const MethodTable<T> table = [] {
            MethodTable<T> t;
            T::BindMethods(t);
            return t;
        }();
        return &table;
    } else {
        return nullptr;
    }
}

}  // namespace tolvan
