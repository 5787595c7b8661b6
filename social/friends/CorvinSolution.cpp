/*
 * Turns backend list changes into friends manager events, badge refreshes and toasts while a user
 * is logged in. Start hooks the profile's start-up event, Init then hooks log-in and log-out, and
 * those open and close a live period through StartLive and StopLive. Listeners and asynchronous
 * answers carry the number of the period they began in, and Current drops them once that period is
 * over. The message and friend handlers look up further data, raise the manager's event, ask for
 * new badge counts and, if the settings allow, end in Notify.
 */
#include "social/friends/CorvinSolution.h"

#include <cmath>

#include "social/friends/CorvinManager.h"
#include "social/friends/CorvinViewController.h"
#include "social/profile/PellumManager.h"

namespace Corvin {

using Pellum::PellumManager;

namespace {
CorvinManager* Friends() { return CorvinManager::Instance().get(); }
PellumManager* Profile() { return PellumManager::Instance().get(); }
// With no manager the answer is false, so Start still hooks the profile; Init and StartLive test
// for the manager again when they run.
bool UseApiOnly() {
    CorvinManager* m = Friends();
    return m && m->FRIENDS_SETTING().UseApiOnly;
}
}  // namespace

void CorvinSolution::Start() {
    if (UseApiOnly()) return;
    PellumManager* profile = Profile();
    if (!profile) return;
    tolvan::Ref<CorvinSolution> self = this;
    // Removing the hook first under the same owner and name keeps a repeated Start from
    // registering Init twice.
    profile->RemoveOnInitAction(this, "Init");
    profile->AddOnInitAction(this, "Init", [self](const Pellum::CallbackInitBackendMessage& r) {
        if (self) self->Init(r);
    });
    // Made after the profile had started (or logged in): the events it waits for have passed.
    if (profile->IsBackendInited()) {
        // Init comes before StartLive so that the log-out of a user who is already logged in is
        // heard.
        Init({true});
        if (profile->IsUserLogined()) StartLive();
    }
}

// Listeners are detached before the early return, so they go even when the manager is already
// gone. The profile hooks are then removed by the same owner and name they were added with; a name
// changed in one place must change in the other.
void CorvinSolution::OnDestroy() {
    StopAllCoroutines();
    if (live_) DetachListeners();
    live_ = false;
    if (!Friends() || UseApiOnly()) return;
    if (PellumManager* profile = Profile()) {
        profile->RemoveOnLoginAction(this, "OnUserLogined");
        profile->RemoveOnLogOutAction(this, "OnLogOut");
        profile->RemoveOnInitAction(this, "Init");
    }
}

// The profile raises its start-up event at every backend start; the hooks are attached once.
void CorvinSolution::Init(const Pellum::CallbackInitBackendMessage&) {
    CorvinManager* manager = Friends();
    PellumManager* profile = Profile();
    if (!manager || !profile) return;
    manager->CheckBackendInitialization();
    // The hooks belong to one profile manager: a repeated start-up event from the same one stops
    // here, while a different manager gets its own hooks. The backend check above runs in both
    // cases.
    if (hookedTo_.get() == profile) return;
    hookedTo_ = profile;
    tolvan::Ref<CorvinSolution> self = this;
    profile->AddOnLoginAction(this, "OnUserLogined", [self](const Pellum::CallbackLoginMessage& r) {
        if (self) self->OnUserLogined(r);
    });
    profile->AddOnLogOutAction(this, "OnLogOut", [self](const Pellum::CallbackLogOut& r) {
        if (self) self->OnLogOut(r);
    });
}

void CorvinSolution::OnUserLogined(const Pellum::CallbackLoginMessage& result) {
    if (!result.IsSuccess) return;
    // A second log-in without a log-out between would leave two sets of listeners and two
    // heartbeats: the first live period ends first.
    if (live_) StopLive();
    StartLive();
}

// A failed log-out changes nothing, since the user is still logged in. After a successful one the
// list and chat windows are hidden even if no live period was running, because they show the
// former user's data.
void CorvinSolution::OnLogOut(const Pellum::CallbackLogOut& result) {
    if (!result.IsSuccess) return;
    StopAllCoroutines();
    if (live_) StopLive();
    if (CorvinManager* manager = Friends())
        if (CorvinViewController* view = manager->VIEW_CONTROLLER()) {
            view->HideFriendsList();
            view->HideMessagingObject();
        }
}

// Opens a live period: takes the list references of the current user, starts the heartbeat,
// attaches the listeners, starts the two quiet timers and asks for the first badge count. A period
// that is already live must be ended first, as OnUserLogined does.
void CorvinSolution::StartLive() {
    CorvinManager* manager = Friends();
    if (!manager) return;
    DRMessageList = manager->GetMessageListReferece();
    DRRequestedFirends = manager->GetRequestFriendsReferece();
    DRFriends = manager->GetFriendsReferece();
    DRUnreadMessageRoot = manager->GetUnreadRootReferece();
    // Without a client no listeners are attached, but the heartbeat and the first badge request
    // still run.
    client_ = manager->BackendController ? manager->BackendController->Database : nullptr;
    // Current needs live_ to be true and period_ to be the new number, so both are set before
    // anything below can call back. If period 1 ended and this is period 2, a late answer carrying
    // 1 is dropped although live_ is true again.
    live_ = true;
    const uint64_t period = ++period_;
    for (const DatabaseReference* r : {&DRMessageList, &DRRequestedFirends, &DRUnreadMessageRoot, &DRFriends}) r->KeepSynced(true);
    StartCoroutine(UpdateActivityLoop());
    // Both flags are lowered before the listeners attach, so the entries already in the lists
    // raise no events or toasts. SkipFriends and SkipMessages raise them after kQuietSeconds: an
    // entry reported after 1 second is ignored, one after 4 seconds is handled.
    FirstMessageWasLoaded = false;
    FirstFriendsWasLoaded = false;
    if (client_) {
        tolvan::Ref<CorvinSolution> self = this;
        // Wraps a member handler in a listener bound to this period, so an event delivered after
        // StopLive never reaches the handler.
        auto on = [self, period](void (CorvinSolution::*handler)(const ChildEvent&)) {
            return [self, period, handler](const ChildEvent& e) {
                if (self && self->Current(period)) (self.get()->*handler)(e);
            };
        };
        auto badge = [self, period](const ChildEvent& e) {
            if (self && self->Current(period)) self->HandleBadgeUpdate(&e);
        };
        const bool forceAdd = manager->FRIENDS_SETTING().ForceAddToFriends;
        listeners_.push_back(DRMessageList.OnChildAdded(on(&CorvinSolution::HandleMessageAdded)));
        // With forced adding, a new entry in the friends list is the news; otherwise it is a new
        // entry in the request list. HandleFriendsAdded serves both and picks the toast's text
        // from the same setting.
        listeners_.push_back((forceAdd ? DRFriends : DRRequestedFirends).OnChildAdded(on(&CorvinSolution::HandleFriendsAdded)));
        listeners_.push_back(DRMessageList.OnChildChanged(badge));
        listeners_.push_back(DRUnreadMessageRoot.OnChildChanged(badge));
        listeners_.push_back(DRRequestedFirends.OnChildRemoved(badge));
        listeners_.push_back(DRUnreadMessageRoot.OnChildRemoved(badge));
    }
    StartCoroutine(SkipFriends());
    StartCoroutine(SkipMessages());
    HandleBadgeUpdate();
}

// Stopping the coroutines ends the heartbeat and any quiet timer still waiting, which could
// otherwise raise its flag early in the next period. period_ stays as it is: clearing live_ is
// enough to make Current fail until StartLive moves the number on.
void CorvinSolution::StopLive() {
    StopAllCoroutines();
    for (const DatabaseReference* r : {&DRMessageList, &DRRequestedFirends, &DRUnreadMessageRoot, &DRFriends}) r->KeepSynced(false);
    DetachListeners();
    live_ = false;
}

// The ids are handed back to the client kept since StartLive, not to whichever one the manager
// holds now. Clearing both members makes a second call do nothing.
void CorvinSolution::DetachListeners() {
    if (client_)
        for (auto id : listeners_) client_->RemoveListener(id);
    listeners_.clear();
    client_.reset();
}

tolvan::Routine CorvinSolution::UpdateActivityLoop() {
    while (true) {
        CorvinManager* manager = Friends();
        if (manager && manager->IsBackendInited())
            if (PellumManager* profile = Profile()) profile->UpdateUserActivity();
        // The interval is read again on each round, so a changed setting counts from the next
        // wait. With no manager it is 10 seconds.
        float interval = manager ? manager->FRIENDS_SETTING().ActivityUpdateInterval : 10;
        // A NaN compares false with everything and would pass the minimum test alone, hence the
        // separate finite test. An interval of 0, 0.2 or NaN becomes 1.
        if (!std::isfinite(interval) || interval < kMinActivityInterval) interval = kMinActivityInterval;
        // Real seconds: a paused game (time scale 0) is still a user who is online.
        co_await tolvan::WaitRealtime(interval);
    }
}

tolvan::Routine CorvinSolution::SkipFriends() {
    co_await tolvan::WaitRealtime(kQuietSeconds);
    FirstFriendsWasLoaded = true;
}

tolvan::Routine CorvinSolution::SkipMessages() {
    co_await tolvan::WaitRealtime(kQuietSeconds);
    FirstMessageWasLoaded = true;
}

// A null event means a refresh asked for by this class rather than by a listener, so there is no
// error to test. The counts are fetched anew instead of being adjusted by the event, so several
// events in a row cannot make them drift.
void CorvinSolution::HandleBadgeUpdate(const ChildEvent* event) {
    if (event && event->DatabaseError) return;
    PellumManager* profile = Profile();
    CorvinManager* manager = Friends();
    if (!profile || !manager || !profile->IsUserLogined()) return;
    tolvan::Ref<CorvinSolution> self = this;
    const uint64_t period = period_;
    manager->GetBadgeCount([self, period](const OnBadgeUpdatedCallback& counts) {
        if (!self || !self->Current(period)) return;
        if (CorvinManager* m = Friends()) m->RaiseOnBadgeCountUpdatedAction(counts);
    });
}

// The event's value names only the chat partner, so the message itself is fetched with a second
// request, and the sender's name for the toast with a third. Each answer tests the period again,
// as the user may have logged out while it was on its way.
void CorvinSolution::HandleMessageAdded(const ChildEvent& event) {
    if (event.DatabaseError || !FirstMessageWasLoaded) return;
    PellumManager* profile = Profile();
    CorvinManager* manager = Friends();
    if (!profile || !manager || !profile->IsUserLogined()) return;
    const std::string partner = event.Snapshot.ValueAsText();
    if (partner.empty() || !profile->ProfileController || profile->ProfileController->IsMine(partner)) return;
    tolvan::Ref<CorvinSolution> self = this;
    const uint64_t period = period_;
    manager->GetLastMessageWithUser(partner, [self, period](const GetMessageCallback& last) {
        if (!self || !self->Current(period) || !last.IsSuccess) return;
        PellumManager* profile = Profile();
        CorvinManager* manager = Friends();
        if (!profile || !manager || !profile->ProfileController) return;
        const Message& msg = last.MSG;
        if (profile->ProfileController->IsMine(msg.UserID)) return;  // the user's own message, echoed back
        // The event and the badge refresh come before the notification tests: switching off
        // toasts, or having this chat open, silences the toast alone.
        manager->RaiseOnNewMessageRecivedActions({msg});
        self->HandleBadgeUpdate();
        const CorvinSettings& settings = manager->FRIENDS_SETTING();
        if (!settings.EnableInGameNotification || manager->IsNowActiveChatWithUser(msg.UserID)) return;
        const NameDisplayOption option = settings.DisplayName;
        // The option and the message are captured by value because this answer can come after the
        // enclosing callback, and the data it was given, are gone.
        profile->GetUserDataByID(msg.UserID, [self, period, option, msg](const Pellum::CallbackGetUserDataMessage& sender) {
            if (!self || !self->Current(period) || !sender.IsSuccess) return;
            self->Notify({msg.UserID, DisplayNameOf(sender.UserData, option), msg.BodyTXT});
        });
    });
}

// The entry's key is the other user's ID. Their record is fetched first, so the manager's event
// and the toast carry a name; if that read fails, neither is raised.
void CorvinSolution::HandleFriendsAdded(const ChildEvent& event) {
    if (event.DatabaseError || !FirstFriendsWasLoaded) return;
    PellumManager* profile = Profile();
    CorvinManager* manager = Friends();
    if (!profile || !manager || !profile->IsUserLogined()) return;
    const std::string other = event.Snapshot.Key();
    if (other.empty()) return;
    tolvan::Ref<CorvinSolution> self = this;
    const uint64_t period = period_;
    profile->GetUserDataByID(other, [self, period, other](const Pellum::CallbackGetUserDataMessage& found) {
        if (!self || !self->Current(period) || !found.IsSuccess) return;
        CorvinManager* manager = Friends();
        if (!manager) return;
        // The record's own "UserID" is whatever its owner wrote; the entry's key is who asked.
        Pellum::CallbackGetUserDataMessage user = found;
        user.UserData.UserID = other;
        manager->RaiseNewFriendRecivedActions({user.UserData});
        self->HandleBadgeUpdate();
        const CorvinSettings& settings = manager->FRIENDS_SETTING();
        if (!settings.EnableInGameNotification) return;
        self->Notify({user.UserData.UserID, DisplayNameOf(user.UserData, settings.DisplayName),
                      settings.ForceAddToFriends ? Constants::AddingFriendsText : Constants::AddToFriendsText});
    });
}

// The callback runs first and does not depend on a manager or a view, so it sees the toast even
// where no window can be shown.
void CorvinSolution::Notify(const NotificationMSG& message) {
    if (NotificationShown) NotificationShown(message);
    if (CorvinManager* manager = Friends())
        if (CorvinViewController* view = manager->VIEW_CONTROLLER()) view->ShowNotification(message);
}

}  // namespace Corvin
