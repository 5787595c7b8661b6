#pragma once
// Alive while a profile user is logged in: the six list listeners that become the friends
// manager's events and the toasts, and the activity heartbeat the online dots read.
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/engine/Component.h"
#include "social/profile/PellumRecords.h"

namespace Corvin {

class CorvinSolution : public tolvan::Component {
public:
    using DatabaseReference = tolvan::backend::DatabaseReference;
    using ChildEvent = tolvan::backend::ChildEvent;

    bool FirstMessageWasLoaded = false;
    bool FirstFriendsWasLoaded = false;
    DatabaseReference DRMessageList;
    DatabaseReference DRRequestedFirends;
    DatabaseReference DRFriends;
    DatabaseReference DRUnreadMessageRoot;

    void Start() override;
    void OnDestroy() override;
    void Init(const Pellum::CallbackInitBackendMessage& result);
    void OnUserLogined(const Pellum::CallbackLoginMessage& result);
    void OnLogOut(const Pellum::CallbackLogOut& result);
    void HandleMessageAdded(const ChildEvent& event);
    void HandleFriendsAdded(const ChildEvent& event);
    void HandleBadgeUpdate(const ChildEvent* event = nullptr);
};

}  // namespace Corvin
