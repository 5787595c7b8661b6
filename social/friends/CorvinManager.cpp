/*
 * Publishes one manager for friends and chat, loads its settings, finds its parts, and passes
 * callers' requests on to the backend adapter. Init publishes first, then loads, and marks itself
 * done last. The forwarders all ask BACKEND_CONTROLLER for the adapter, hand back what it returns,
 * and take their fallback only when there is no adapter at all. The settings and the adapter are
 * also looked up on demand, so a caller that comes before Init can still reach them.
 */
#include "social/friends/CorvinManager.h"

#include "platform/assets/AssetCache.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "social/profile/ManagerLifetime.h"

namespace Corvin {

namespace Log = tolvan::Log;
using DatabaseReference = tolvan::backend::DatabaseReference;

tolvan::Ref<CorvinManager> CorvinManager::Instance() { return Pellum::PublishedManager<CorvinManager>(); }

void CorvinManager::Init() {
    // A repeated call leaves the loaded settings and parts alone. A manager that PublishManager
    // refuses returns before this flag is set, so a later Init on it tries to publish again.
    if (initDone_) return;
    // The first manager stays with its listeners and open chat.
    if (!Pellum::PublishManager(*this, Instance())) return;
    LoadSettings();
    LoadControllers();
    // initDone_ guards this object alone, while IsInited is static and tells the whole program
    // that a manager has got this far. Both are set after the loads, so on a first start neither
    // is true while the parts are still being looked up.
    initDone_ = true;
    IsInited = true;
}

// A refused manager passes through here too; handing over *this tells ForgetManager which one is
// leaving.
void CorvinManager::OnDestroy() { Pellum::ForgetManager(*this); }

void CorvinManager::LoadSettings() {
    // FriendsSettings is replaced only when LoadJson yields a document. One that is not a JSON
    // object also ends in the defaults, through FromJson, but without the log line.
    if (auto j = tolvan::Resources::LoadJson("Scriptable/CorvinSettings.json")) FriendsSettings = CorvinSettings::FromJson(*j);
    else Log::Error("Friends: Scriptable/CorvinSettings.json is missing; the friends run on their defaults");
    // Set after a failure as well, so FRIENDS_SETTING does not try the file again and log the same
    // error at every read.
    settingsLoaded_ = true;
}

void CorvinManager::LoadControllers() {
    // A part that is not found leaves its reference empty. Only the adapter is searched for again
    // later, by the methods that need it.
    ViewController = GetComponentInChildren<CorvinViewController>();
    BackendController = GetComponentInChildren<CorvinBackendController>();
    SolutionController = GetComponentInChildren<CorvinSolution>();
    CacheController = GetComponentInChildren<CorvinCacheController>();
}

const CorvinSettings& CorvinManager::FRIENDS_SETTING() {
    // Lets a caller read the settings before Init has run. Init then loads them once more into the
    // same member, so a reference kept from here stays valid while the manager lives, but its
    // values can be reassigned.
    if (!settingsLoaded_) LoadSettings();
    return FriendsSettings;
}

CorvinBackendController* CorvinManager::BACKEND_CONTROLLER() {
    if (!BackendController) BackendController = GetComponentInChildren<CorvinBackendController>();
    // The error is a notice, not a refusal: an adapter that is present but not inited is still
    // returned, and the forwarders call into it. Null comes back only when the search found no
    // adapter.
    if (!BackendController || !BackendController->IsBackendInited())
        Log::Error("To access BACKEND CONTROLLER - you must be inited first. Call init method");
    return BackendController.get();
}

bool CorvinManager::IsBackendInited() {
    // Going through BACKEND_CONTROLLER means that a false answer also writes its error to the log.
    CorvinBackendController* b = BACKEND_CONTROLLER();
    return b && b->IsBackendInited();
}

void CorvinManager::CheckBackendInitialization() {
    // Searches directly, because BACKEND_CONTROLLER would log an error for an adapter that is not
    // inited yet, which is an ordinary state at this point.
    if (!BackendController) BackendController = GetComponentInChildren<CorvinBackendController>();
    if (BackendController) BackendController->CheckInitialization();
}

void CorvinManager::InitBackend(Callback<Pellum::CallbackInitBackendMessage> callback) {
    if (!BackendController) BackendController = GetComponentInChildren<CorvinBackendController>();
    // The callback is moved only in the branch that has an adapter, so the other branch can still
    // call it, with a default-built message. A caller waiting for the backend is answered in that
    // case too.
    if (BackendController) BackendController->InitBackend(std::move(callback));
    else if (callback) callback({});
}

void CorvinManager::CleanUnusedObjectsFromMemory() { tolvan::Resources::UnloadUnusedAssets(); }

// Without an adapter a forwarder reports an empty result, as a failed operation would.
#define CORVIN_FORWARD(Call, Fallback)                 \
    if (CorvinBackendController* b = BACKEND_CONTROLLER()) \
        return b->Call;                                \
    Fallback;

DatabaseReference CorvinManager::GetFriendsReferece() { CORVIN_FORWARD(GetFriendRootReferece(), return {}) }
DatabaseReference CorvinManager::GetRequestFriendsReferece() { CORVIN_FORWARD(GetRequestFriendRootReferece(), return {}) }
DatabaseReference CorvinManager::GetPendingFriendsReferece() { CORVIN_FORWARD(GetPendingFriendRootReferece(), return {}) }
DatabaseReference CorvinManager::GetFriendCountReferece() {
    // The macro declares b before it expands the call, so the arguments may use it. MyId receives
    // this method's name and gives the id whose count is wanted; without an adapter it is not
    // evaluated.
    CORVIN_FORWARD(GetFriendCountReferece(b->MyId("GetFriendCountReferece")), return {})
}
DatabaseReference CorvinManager::GetRequestFriendCountReferece() {
    CORVIN_FORWARD(GetRequestFriendCountReferece(b->MyId("GetRequestFriendCountReferece")), return {})
}
DatabaseReference CorvinManager::GetPendingFriendCountReferece() {
    CORVIN_FORWARD(GetPendingFriendCountReferece(b->MyId("GetPendingFriendCountReferece")), return {})
}
// The fallback answers false, so to the caller a missing adapter looks the same as a user who
// cannot be added.
void CorvinManager::CanAddToFriend(const std::string& u, Callback<bool> cb) { CORVIN_FORWARD(CanAddToFriend(u, cb), if (cb) cb(false)) }
void CorvinManager::AddToFriends(const std::string& u, Callback<AddToFriendsCallback> cb) {
    // cb({}) builds the record from its member defaults: IsSuccess is false and AddedUserId is
    // empty, so the id passed in u is not echoed back. The test on cb is needed because callers
    // may leave the callback out.
    CORVIN_FORWARD(AddToFriends(u, cb), if (cb) cb({}))
}
void CorvinManager::ForceAddToFriend(const std::string& u, Callback<AddToFriendsCallback> cb) {
    CORVIN_FORWARD(ForceAddToFriend(u, cb), if (cb) cb({}))
}
void CorvinManager::RejectFriendInvitation(const std::string& u, Callback<RejectFriendCallback> cb) {
    CORVIN_FORWARD(RejectFriendInvitation(u, cb), if (cb) cb({}))
}
void CorvinManager::CancelPendingFromFriend(const std::string& u, Callback<CancelPendingCallback> cb) {
    CORVIN_FORWARD(CancelPendingFromFriend(u, cb), if (cb) cb({}))
}
void CorvinManager::AcceptFriend(const std::string& u, Callback<AcceptFriendCallback> cb) {
    CORVIN_FORWARD(AcceptFriend(u, cb), if (cb) cb({}))
}
void CorvinManager::RemoveFromFriend(const std::string& u, Callback<RemoveFriendCallback> cb) {
    CORVIN_FORWARD(RemoveFromFriend(u, cb), if (cb) cb({}))
}
void CorvinManager::GetAllFriends(FriendsRequestType t, Callback<GetFriendsCallback> cb) {
    CORVIN_FORWARD(GetAllFriends(b->MyId("GetAllFriends"), t, cb), if (cb) cb({}))
}
void CorvinManager::GetAllFriendsByUserID(const std::string& u, FriendsRequestType t, Callback<GetFriendsCallback> cb) {
    // Uses the same adapter method as GetAllFriends, with the caller's id in place of the one from
    // MyId.
    CORVIN_FORWARD(GetAllFriends(u, t, cb), if (cb) cb({}))
}
void CorvinManager::GetAllFriendsWithActiveChat(Callback<GetFriendsCallback> cb) {
    CORVIN_FORWARD(GetAllFriendsWithActiveChat(cb), if (cb) cb({}))
}
void CorvinManager::GetFriendsAt(const GetFriendsQuery& q, Callback<GetFriendsCallback> cb) {
    CORVIN_FORWARD(GetFriendsAt(q, cb), if (cb) cb({}))
}
void CorvinManager::GetMessageListAt(const GetFriendsQuery& q, Callback<GetFriendsCallback> cb) {
    CORVIN_FORWARD(GetMessageListAt(q, cb), if (cb) cb({}))
}
void CorvinManager::GetMessagesAt(const MessagesQuery& q, Callback<MessagesCallback> cb) {
    CORVIN_FORWARD(GetMessagesAt(q, cb), if (cb) cb({}))
}
void CorvinManager::GetAllMessagesWithUser(const std::string& u, Callback<MessagesCallback> cb) {
    CORVIN_FORWARD(GetAllMessagesWithUser(u, cb), if (cb) cb({}))
}
void CorvinManager::GetLastMessageWithUser(const std::string& u, Callback<GetMessageCallback> cb) {
    CORVIN_FORWARD(GetLastMessageWithUser(u, cb), if (cb) cb({}))
}
void CorvinManager::SearchFriends(const std::string& s, Callback<GetFriendsCallback> cb) {
    CORVIN_FORWARD(SearchFriends(s, cb), if (cb) cb({}))
}
void CorvinManager::UploadMessage(const Message& m, const std::string& to, Callback<UploadMessagesCallback> cb) {
    CORVIN_FORWARD(UploadMessage(m, to, cb), (void)0)
}
DatabaseReference CorvinManager::GetUnreadRootReferece() { CORVIN_FORWARD(GetUnreadRootReferece(), return {}) }
DatabaseReference CorvinManager::GetUnreadCountWithUserReferece(const std::string& u) {
    CORVIN_FORWARD(GetUnreadCountWithUserReferece(u), return {})
}
void CorvinManager::ClearUnreadMessagesWithUser(const std::string& u) { CORVIN_FORWARD(ClearUnreadMessagesWithUser(u), (void)0) }
void CorvinManager::IncreaseUnreadMessageCount(const std::string& u) { CORVIN_FORWARD(IncreaseUnreadMessageCount(u), (void)0) }
void CorvinManager::GetUnreadCountMessageWithUser(const std::string& u, Callback<GetUnreadCountMessageCallback> cb) {
    // The fallback delivers Count 0 with IsSuccess false, so the flag has to be read before that 0
    // is taken for a real count.
    CORVIN_FORWARD(GetUnreadCountMessageWithUser(u, cb), if (cb) cb({}))
}
void CorvinManager::GetUnreadCountMessage(Callback<GetUnreadCountMessageCallback> cb) {
    CORVIN_FORWARD(GetUnreadCountMessage(cb), if (cb) cb({}))
}
void CorvinManager::GetRequestedFriendsCount(Callback<GetRequestedFriendsCountCallback> cb) {
    CORVIN_FORWARD(GetRequestedFriendsCount(cb), if (cb) cb({}))
}
void CorvinManager::GetBadgeCount(Callback<OnBadgeUpdatedCallback> cb) { CORVIN_FORWARD(GetBadgeCount(cb), (void)0) }
DatabaseReference CorvinManager::GetMessageReferece(const std::string& u) { CORVIN_FORWARD(GetMessageReferece(u), return {}) }
DatabaseReference CorvinManager::GetTypingMessageReferece(const std::string& u) {
    CORVIN_FORWARD(GetTypingMessageReferece(u), return {})
}
DatabaseReference CorvinManager::GetMessageListReferece() { CORVIN_FORWARD(GetMessageListReferece(), return {}) }
void CorvinManager::UpdateTypingMessage(const std::string& u, const std::string& t) {
    CORVIN_FORWARD(UpdateTypingMessage(u, t), (void)0)
}
#undef CORVIN_FORWARD

}  // namespace Corvin
