#pragma once
// An object's identity in a room. Views placed in a scene take the same ids on every
// client (the lowest free id, in the scene's build order, unless one is set) and belong to
// the master client; views of a network instantiation take ids owned by their creator.
// Remote calls go out through a view and reach the remote-call handlers of the components
// of the view's object.
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/net/NetTypes.h"

namespace tolvan {

class NetClient;

// Receives a view's motion stream (see NetworkTransformSync).
class NetworkStreamReceiver {
public:
    virtual ~NetworkStreamReceiver() = default;
    virtual void OnStreamReceived(const Bytes& data, const MessageInfo& info) = 0;
};

class NetworkView : public Component {
public:
    int viewID = 0;  // set before the view wakes to fix a scene view's id

    NetworkView() = default;
    NetworkView(const NetworkView& other) : Component(other) {}  // a copy takes a fresh id

    void Awake() override;
    void OnDestroy() override;

    int ownerActor() const { return ownerActor_; }  // 0 for a scene view
    bool isSceneView() const { return ownerActor_ == 0; }
    bool isInstantiated() const { return instantiated_; }
    // Whether this client controls the object: its creator's, the master's for a scene
    // view, and always when not in a room.
    bool IsMine() const;
    Player Owner() const;

    template <typename... A>
    void RPC(std::string_view method, RpcTarget target, A&&... args) {
        SendRpc(method, target, std::vector<Value>{ToValue(std::forward<A>(args))...});
    }
    void SendRpc(std::string_view method, RpcTarget target, std::vector<Value> args);
    // The owner's motion stream: unreliable, newest wins.
    void SendStream(const Bytes& data);

    // Calls every component of this object whose class binds the method as a remote call
    // for these argument types; false when none did. Methods bound only for local calls
    // are never reached this way.
    bool Dispatch(std::string_view method, std::span<const Value> args, const MessageInfo& info);
    void DispatchStream(const Bytes& data, const MessageInfo& info);

    template <typename T>
    static Value ToValue(T&& v) {
        using D = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<D, bool>) return Value(v);
        else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return Value(static_cast<int>(v));
        else if constexpr (std::is_floating_point_v<D>) return Value(static_cast<float>(v));
        else if constexpr (std::is_convertible_v<T, std::string_view> && !std::is_same_v<D, Value>)
            return Value(std::string(std::string_view(v)));
        else return Value(std::forward<T>(v));
    }

private:
    friend class NetClient;
    NetClient* client_ = nullptr;
    int ownerActor_ = 0;
    bool instantiated_ = false;
    bool registered_ = false;
    std::set<std::string> refused_;  // local-only methods peers tried, each logged once
};

}  // namespace tolvan
