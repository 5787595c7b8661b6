#pragma once
// Methods addressed by name. A class binds its named methods once; timers, messages,
// routines started by name and remote calls all dispatch through the same table,
// choosing the overload whose parameter types match the arguments. Only the overloads
// bound with BindRemote may be reached from the network.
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

// Who sent a remote call. A bound method whose last parameter is `const MessageInfo&` is
// matched by its other parameters and receives the info of the call being dispatched.
struct MessageInfo {
    int senderActor = 0;           // 0: no sender
    std::string senderNickName;
    bool senderIsModerator = false;  // set only by the server's authority
    double timestamp = 0;          // server time of sending, seconds
};

namespace detail {
inline thread_local const MessageInfo* currentMessageInfo = nullptr;
}
// The info of the call being dispatched on this thread (empty outside remote calls).
inline const MessageInfo& CurrentMessageInfo() {
    static const MessageInfo none;
    return detail::currentMessageInfo ? *detail::currentMessageInfo : none;
}
// Makes `info` current for the calls made while it lives.
class MessageInfoScope {
public:
    explicit MessageInfoScope(const MessageInfo& info) : saved_(detail::currentMessageInfo) {
        detail::currentMessageInfo = &info;
    }
    ~MessageInfoScope() { detail::currentMessageInfo = saved_; }
    MessageInfoScope(const MessageInfoScope&) = delete;
    MessageInfoScope& operator=(const MessageInfoScope&) = delete;

private:
    const MessageInfo* saved_;
};

// What a call by name produced.
enum class CallStatus { Called, NoSuchMethod, WrongArguments };

struct MethodOverload {
    std::vector<ValueType> params;
    bool returnsRoutine = false;
    bool remote = false;  // reachable from other players too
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
    // The overload a peer's call reaches: one bound with BindRemote, or none.
    const MethodOverload* MatchRemote(std::string_view name, std::span<const Value> args) const {
        const auto* overloads = Find(name);
        if (!overloads) return nullptr;
        for (const auto& o : *overloads) {
            if (!o.remote || o.params.size() != args.size()) continue;
            bool same = true;
            for (size_t i = 0; i < args.size() && same; ++i) same = o.params[i] == TypeOf(args[i]);
            if (same) return &o;
        }
        return nullptr;
    }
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
        return Add(name, method, false);
    }
    // A handler other players may call through the object's network view; it checks who
    // sent the call (a last parameter `const MessageInfo&` tells it).
    template <typename C, typename R, typename... Args>
        requires std::is_base_of_v<C, T>
    MethodTable& BindRemote(const std::string& name, R (C::*method)(Args...)) {
        return Add(name, method, true);
    }

private:
    template <typename C, typename R, typename... Args>
    MethodTable& Add(const std::string& name, R (C::*method)(Args...), bool remote) {
        static_assert(std::is_void_v<R> || std::is_same_v<R, Routine>,
                      "methods called by name return nothing or a Routine");
        constexpr bool takesInfo = TakesInfo<Args...>();
        using Valued = std::make_index_sequence<sizeof...(Args) - (takesInfo ? 1 : 0)>;
        using Params = std::tuple<std::remove_cvref_t<Args>...>;
        MethodOverload o;
        o.params = ParamTypes<Params>(Valued{});
        o.returnsRoutine = std::is_same_v<R, Routine>;
        o.remote = remote;
        o.call = [method](Component& self, std::span<const Value> args) -> Routine {
            return Apply<Params, takesInfo>(static_cast<T&>(self), method, args, Valued{});
        };
        methods_[name].push_back(std::move(o));
        return *this;
    }

    template <typename... Args>
    static constexpr bool TakesInfo() {
        if constexpr (sizeof...(Args) == 0) return false;
        else return std::is_same_v<std::tuple_element_t<sizeof...(Args) - 1, std::tuple<Args...>>, const MessageInfo&>;
    }
    template <typename Params, size_t... I>
    static std::vector<ValueType> ParamTypes(std::index_sequence<I...>) {
        return {ValueTypeOf<std::tuple_element_t<I, Params>>()...};
    }
    template <typename Params, bool takesInfo, typename M, size_t... I>
    static Routine Apply(T& self, M method, std::span<const Value> args, std::index_sequence<I...>) {
        auto invoke = [&] {
            if constexpr (takesInfo)
                return (self.*method)(std::get<std::tuple_element_t<I, Params>>(args[I])..., CurrentMessageInfo());
            else
                return (self.*method)(std::get<std::tuple_element_t<I, Params>>(args[I])...);
        };
        if constexpr (std::is_void_v<decltype(invoke())>) {
            invoke();
            return {};
        } else {
            return invoke();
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
