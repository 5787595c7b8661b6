/*
 * Ties a scene object to its world's room client and carries remote calls and motion data between
 * them. A view looks up the client when it wakes and registers with it, or removes itself when
 * multiplayer is off. The ownership and sending methods check for a null client, so they can be
 * called before that. Incoming traffic enters through the two dispatch methods, which hand it to
 * the components of the same object.
 */
#include "platform/net/NetworkView.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/store/SettingsStore.h"

namespace tolvan {

void NetworkView::Awake() {
    NetClient& client = NetworkSystem::ClientOf(gameObject().world());
    client_ = &client;
    // Offline scenes and cars run without their views.
    if (!client.instantiating() && Settings::GetInt("Multiplayer", 0) == 0) {
        // client_ is already set here, so an OnDestroy that follows calls UnregisterView for a
        // view that never registered.
        gameObject().world().Destroy(*this);
        return;
    }
    client.RegisterView(*this);
}

void NetworkView::OnDestroy() {
    if (client_) client_->UnregisterView(*this);
}

bool NetworkView::IsMine() const {
    if (!client_ || !client_->InRoom()) return true;
    // A scene view stores no player of its own, so the answer changes by itself when the master
    // role moves.
    if (ownerActor_ == 0) return client_->IsMasterClient();
    return ownerActor_ == client_->localActor();
}

Player NetworkView::Owner() const {
    if (!client_) return {};
    auto p = ownerActor_ == 0 ? client_->MasterClient() : client_->FindPlayer(ownerActor_);
    return p ? *p : Player{};
}

void NetworkView::SendRpc(std::string_view method, RpcTarget target, std::vector<Value> args) {
    if (!client_) {
        Log::Warningf("Remote call \"{}\" not sent: the network view of \"{}\" is not awake", method, name());
        return;
    }
    client_->SendRpc(*this, method, target, std::move(args));
}

void NetworkView::SendStream(const Bytes& data) {
    if (client_ && IsMine()) client_->SendStream(*this, data);
}

bool NetworkView::Dispatch(std::string_view method, std::span<const Value> args, const MessageInfo& info) {
    struct Receiver {
        Ref<Component> component;
        const MethodOverload* overload;
    };
    // Receivers are gathered before any of them runs, because a handler may add or remove
    // components while the list is being walked. Each Ref is tested again just before its call.
    std::vector<Receiver> receivers;
    std::string_view boundLocally;
    for (auto& c : gameObject().components()) {
        const MethodTableBase* table = c->type() ? c->type()->methods : nullptr;
        if (!table) continue;
        // A component that knows the name but has no remote match is remembered only for the
        // warning; one match elsewhere makes it irrelevant.
        if (const MethodOverload* o = table->MatchRemote(method, args)) receivers.push_back({Ref<Component>(c.get()), o});
        else if (boundLocally.empty() && table->Has(method)) boundLocally = c->typeName();
    }
    if (receivers.empty()) {
        if (!boundLocally.empty()) {
            // Dropped; logged on its first arrival, so a peer repeating it cannot flood the log.
            if (refused_.insert(std::string(boundLocally) + "." + std::string(method)).second)
                Log::Warningf("Ignored the remote call \"{}\" on \"{}\": {}.{} may not be called by other players",
                              method, name(), boundLocally, method);
            return false;
        }
        std::string types;
        for (const Value& v : args) types += (types.empty() ? "" : ", ") + std::string(ValueTypeName(TypeOf(v)));
        Log::Warningf("Remote call \"{}\"({}) found no receiver on \"{}\"", method, types, name());
        return false;
    }
    // Spans all the handler calls below; later steps of a coroutine they start run after it has
    // ended.
    MessageInfoScope scope(info);
    for (auto& [c, overload] : receivers) {
        if (!c) continue;
        // Caught per receiver, so one handler's exception does not keep the call from the others,
        // and the result is still true.
        try {
            Routine routine = overload->call(*c, args);
            if (overload->returnsRoutine && routine.valid()) c->StartCoroutine(std::move(routine));
        } catch (const std::exception& e) {
            Log::Errorf("Remote call {}.{} on \"{}\" failed: {}", c->typeName(), method, name(), e.what());
        }
    }
    return true;
}

void NetworkView::DispatchStream(const Bytes& data, const MessageInfo& info) {
    for (auto& c : gameObject().components())
        if (auto* receiver = dynamic_cast<NetworkStreamReceiver*>(c.get())) receiver->OnStreamReceived(data, info);
}

}  // namespace tolvan
