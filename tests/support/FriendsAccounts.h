#pragma once
// The profile and friends objects as the menu holds them, started on the game's own account
// client and logged in; and other players each on a client and friends adapter of their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/BackendClient.h"
#include "platform/engine/World.h"
#include "social/friends/CorvinManager.h"
#include "social/profile/PellumManager.h"

namespace tolvan::testing {

inline Pellum::PellumManager& AddProfileObject(World& world) {
    auto& profileObject = world.CreateObject("Pellum");
    profileObject.AddComponent<Pellum::ProfileController>();
    profileObject.AddComponent<Pellum::ProfileBackendController>();
    return profileObject.AddComponent<Pellum::PellumManager>();
}

// A player signed in on a client of their own, with a friends adapter unless told.
struct FriendsPlayer {
    std::string id;
    std::shared_ptr<backend::BackendClient> client;
    Corvin::CorvinBackendController* friends = nullptr;
};

struct LoggedInManagers {
    Pellum::PellumManager* profile = nullptr;
    Corvin::CorvinBackendController* friends = nullptr;
    Corvin::CorvinManager* manager = nullptr;
    std::shared_ptr<backend::BackendClient> client;
};

// The friends object holds only its backend part and manager. The answers come on the
// game's client alone. Call through ASSERT_NO_FATAL_FAILURE.
inline void LogInThroughManagers(World& world, const std::string& token, LoggedInManagers& out) {
    out.profile = &AddProfileObject(world);
    auto& corvinObject = world.CreateObject("Corvin");
    out.friends = &corvinObject.AddComponent<Corvin::CorvinBackendController>();
    out.manager = &corvinObject.AddComponent<Corvin::CorvinManager>();
    out.client = backend::Backend::DefaultInstance();
    bool inited = false;
    out.profile->InitBackend([&](const Pellum::CallbackInitBackendMessage& m) { inited = m.IsSuccess; });
    ASSERT_TRUE(out.client->PumpUntil([&] { return inited; }));
    out.manager->CheckBackendInitialization();
    ASSERT_TRUE(out.manager->IsBackendInited());
    bool in = false;
    out.profile->LogInWithCustomTokenID(token, [&](const Pellum::CallbackLoginMessage& m) { in = m.IsSuccess; });
    ASSERT_TRUE(out.client->PumpUntil([&] { return in; }));
}

// False when the sign-in got no answer; only this client is pumped meanwhile.
inline bool SignInOwnClient(backend::BackendClient& client, const std::string& token) {
    auto t = client.SignInWithCustomTokenAsync(token);
    return client.PumpUntil([&] { return t.IsCompleted(); });
}

// A friends adapter on a signed-in client of the player's own, as if its start-up had run.
inline Corvin::CorvinBackendController& AddOwnFriendsAdapter(World& world, const std::string& objectName,
                                                              std::shared_ptr<backend::BackendClient> client, const std::string& id) {
    auto& adapter = world.CreateObject(objectName).AddComponent<Corvin::CorvinBackendController>();
    adapter.Database = std::move(client);
    adapter.BackendIsInited = true;
    adapter.OwnIdSource = [id] { return id; };
    return adapter;
}

}  // namespace tolvan::testing
