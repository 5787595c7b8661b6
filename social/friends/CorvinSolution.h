#pragma once
// Alive while a profile user is logged in: the six list listeners that become the friends
// manager's events and the toasts, and the activity heartbeat the online dots read.
#include <functional>
#include <memory>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "social/friends/NotificationViewController.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {
class PellumManager;
}

namespace Corvin {

class CorvinSolution : public tolvan::Component {
public:
    using DatabaseReference = tolvan::backend::DatabaseReference;
    using ChildEvent = tolvan::backend::ChildEvent;

    // Entries a listener reports in this long after the log-in are the lists as they were.
    static constexpr float kQuietSeconds = 3;
    // A zero in the settings asset would write the activity every frame.
    static constexpr float kMinActivityInterval = 1;

    bool FirstMessageWasLoaded = false;
    bool FirstFriendsWasLoaded = false;
    DatabaseReference DRMessageList;
    DatabaseReference DRRequestedFirends;
    DatabaseReference DRFriends;
    DatabaseReference DRUnreadMessageRoot;
    // Sees every toast this component asks for (the window shows it too); a seam for tests and tools.
    std::function<void(const NotificationMSG&)> NotificationShown;

    void Start() override;
    void OnDestroy() override;
    void Init(const Pellum::CallbackInitBackendMessage& result);
    void OnUserLogined(const Pellum::CallbackLoginMessage& result);
    void OnLogOut(const Pellum::CallbackLogOut& result);
    void HandleMessageAdded(const ChildEvent& event);
    void HandleFriendsAdded(const ChildEvent& event);
    void HandleBadgeUpdate(const ChildEvent* event = nullptr);
    tolvan::Routine UpdateActivityLoop();
    tolvan::Routine SkipFriends();
    tolvan::Routine SkipMessages();

    bool IsLive() const { return live_; }
    size_t ListenerCount() const { return listeners_.size(); }

private:
    void StartLive();
    void StopLive();
    void DetachListeners();
    void Notify(const NotificationMSG& message);
    // Answers from an ended live period are dropped: they belong to a user who logged out.
    bool Current(uint64_t period) const { return live_ && period == period_; }

    bool live_ = false;
    tolvan::Ref<Pellum::PellumManager> hookedTo_;  // the profile manager whose log-in and log-out are heard
    uint64_t period_ = 0;
    std::shared_ptr<tolvan::backend::BackendClient> client_;
    std::vector<tolvan::backend::ListenerId> listeners_;
};

}  // namespace Corvin
