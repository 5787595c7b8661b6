/*
 * Gives the rest of the program one object to ask about friends and chat. Requests go through the
 * forwarders to the adapter and are answered by a callback or a returned reference; news travels
 * the other way, from the Raise methods to listeners registered through the Add methods. The view
 * and cache accessors depend on Init having run, while the settings and adapter accessors do their
 * own lookup. The id of the open chat is plain shared state that callers set and compare.
 */
#pragma once
// The friends-and-chat component's single entry point, kept across scene loads: the
// settings, the four parts on its object, the forwarders of the backend adapter, the three
// events and the open chat.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "social/friends/CorvinBackendController.h"
#include "social/friends/CorvinCacheController.h"
#include "social/friends/CorvinRecords.h"
#include "social/friends/CorvinSolution.h"
#include "social/friends/CorvinViewController.h"
#include "social/profile/PellumEvent.h"

namespace Corvin {

class CorvinManager : public tolvan::Component {
public:
    using DatabaseReference = tolvan::backend::DatabaseReference;

    // Readable directly, but until a load has run it holds only the defaults; FRIENDS_SETTING()
    // makes sure that the file has been tried first.
    CorvinSettings FriendsSettings;
    tolvan::Ref<CorvinViewController> ViewController;
    // Unlike the other three references, this one can be filled after Init, since the methods that
    // use the adapter search again while it is empty.
    tolvan::Ref<CorvinBackendController> BackendController;
    tolvan::Ref<CorvinSolution> SolutionController;
    tolvan::Ref<CorvinCacheController> CacheController;
    Pellum::PellumEvent<OnNewMessageRecivedCallback> OnNewMessageRecivedActionEvent;
    Pellum::PellumEvent<OnNewFriendsRecivedCallback> OnNewFriendsRecivedActionEvent;
    Pellum::PellumEvent<OnBadgeUpdatedCallback> OnBadgeUpdatedActionEvent;
    // Holds a single id, so opening another chat replaces the former one. Init does not touch it.
    std::string ActiveChatUserID;
    // Shared by all instances, unlike initDone_. Init sets it as its last step, after the settings
    // and parts have been looked up.
    static inline bool IsInited = false;
    static inline tolvan::Ref<CorvinManager> instance;

    static tolvan::Ref<CorvinManager> Instance();

    // If Init has already completed through a direct call, initDone_ turns this one into a no-op.
    void Awake() override { Init(); }
    void OnDestroy() override;
    void Init();
    void LoadSettings();
    void LoadControllers();

    const CorvinSettings& FRIENDS_SETTING();
    // Can return null, and can also return an adapter that is not inited yet. Test the pointer,
    // and ask IsBackendInited() where the difference matters.
    CorvinBackendController* BACKEND_CONTROLLER();
    // Does no search of its own: it has nothing to return until LoadControllers has found the
    // view. The cache accessor below works the same way.
    CorvinViewController* VIEW_CONTROLLER() { return ViewController.get(); }
    CorvinCacheController* CACHE_CONTROLLER() { return CacheController.get(); }

    bool IsBackendInited();
    void CheckBackendInitialization();
    void InitBackend(Callback<Pellum::CallbackInitBackendMessage> callback = nullptr);

    // ---- Forwarders
    DatabaseReference GetFriendsReferece();
    DatabaseReference GetRequestFriendsReferece();
    DatabaseReference GetPendingFriendsReferece();
    DatabaseReference GetFriendCountReferece();
    DatabaseReference GetRequestFriendCountReferece();
    DatabaseReference GetPendingFriendCountReferece();
    // The callbacks in this group are optional. The fallbacks test them before calling, while an
    // existing adapter receives them as given, empty or not.
    void CanAddToFriend(const std::string& _userID, Callback<bool> callback = nullptr);
    void AddToFriends(const std::string& _userID, Callback<AddToFriendsCallback> callback = nullptr);
    void ForceAddToFriend(const std::string& _userID, Callback<AddToFriendsCallback> callback = nullptr);
    void RejectFriendInvitation(const std::string& _userID, Callback<RejectFriendCallback> callback = nullptr);
    void CancelPendingFromFriend(const std::string& _userID, Callback<CancelPendingCallback> callback = nullptr);
    void AcceptFriend(const std::string& _userID, Callback<AcceptFriendCallback> callback = nullptr);
    void RemoveFromFriend(const std::string& _userID, Callback<RemoveFriendCallback> callback = nullptr);
    void GetAllFriends(FriendsRequestType _type, Callback<GetFriendsCallback> callback = nullptr);
    void GetAllFriendsByUserID(const std::string& _userID, FriendsRequestType _type, Callback<GetFriendsCallback> callback = nullptr);
    void GetAllFriendsWithActiveChat(Callback<GetFriendsCallback> callback = nullptr);
    void GetFriendsAt(const GetFriendsQuery& _query, Callback<GetFriendsCallback> callback = nullptr);
    void GetMessageListAt(const GetFriendsQuery& _query, Callback<GetFriendsCallback> callback = nullptr);
    void GetMessagesAt(const MessagesQuery& _query, Callback<MessagesCallback> callback = nullptr);
    void GetAllMessagesWithUser(const std::string& _userID, Callback<MessagesCallback> callback = nullptr);
    void GetLastMessageWithUser(const std::string& _userID, Callback<GetMessageCallback> callback = nullptr);
    void SearchFriends(const std::string& _search, Callback<GetFriendsCallback> callback = nullptr);
    void UploadMessage(const Message& _message, const std::string& _toUserID, Callback<UploadMessagesCallback> callback = nullptr);
    DatabaseReference GetUnreadRootReferece();
    DatabaseReference GetUnreadCountWithUserReferece(const std::string& _userID);
    void ClearUnreadMessagesWithUser(const std::string& _userID);
    void IncreaseUnreadMessageCount(const std::string& _userID);
    void GetUnreadCountMessageWithUser(const std::string& _userID, Callback<GetUnreadCountMessageCallback> callback = nullptr);
    void GetUnreadCountMessage(Callback<GetUnreadCountMessageCallback> callback = nullptr);
    void GetRequestedFriendsCount(Callback<GetRequestedFriendsCountCallback> callback = nullptr);
    void GetBadgeCount(Callback<OnBadgeUpdatedCallback> callback = nullptr);
    DatabaseReference GetMessageReferece(const std::string& _userID);
    DatabaseReference GetTypingMessageReferece(const std::string& _userID);
    DatabaseReference GetMessageListReferece();
    void UpdateTypingMessage(const std::string& _userID, const std::string& _typing);

    // ---- Events
#define CORVIN_EVENT(Event, Record, AddName, RemoveName, RaiseName)                                                      \
    void AddName(const void* object, const std::string& method, Pellum::PellumEvent<Record>::Fn fn) {                    \
        Event.Add(object, method, std::move(fn));                                                                         \
    }                                                                                                                     \
    void RemoveName(const void* object, const std::string& method) { Event.Remove(object, method); }                    \
    void RaiseName(const Record& r) { Event.Raise(r); }
    // Each use of the macro writes three methods around one event. A listener is added under an
    // object address and a method name, and removal passes the same two values, so keep both
    // identical. For example, a listener added with (this, "OnMessage", fn) is removed with (this,
    // "OnMessage"). The untyped address says nothing about lifetime, so a listener must remove
    // itself before the object its function uses is destroyed.
    CORVIN_EVENT(OnNewMessageRecivedActionEvent, OnNewMessageRecivedCallback, AddOnNewMessageRecivedAction,
                 RemoveOnNewMessageRecivedAction, RaiseOnNewMessageRecivedActions)
    CORVIN_EVENT(OnNewFriendsRecivedActionEvent, OnNewFriendsRecivedCallback, AddOnNewFriendRecivedAction,
                 RemoveNewFriendRecivedAction, RaiseNewFriendRecivedActions)
    CORVIN_EVENT(OnBadgeUpdatedActionEvent, OnBadgeUpdatedCallback, AddOnBadgeCountUpdatedAction,
                 RemoveOnBadgeCountUpdatedAction, RaiseOnBadgeCountUpdatedAction)
#undef CORVIN_EVENT

    // ---- The open chat
    void SetActiveUserChat(const std::string& _userID) { ActiveChatUserID = _userID; }
    // An exact, case-sensitive comparison with the id last set: after SetActiveUserChat("u1"),
    // "u1" gives true and "U1" gives false.
    bool IsNowActiveChatWithUser(const std::string& _userID) const { return _userID == ActiveChatUserID; }

    // Frees the pictures and other assets that nothing holds any more.
    void CleanUnusedObjectsFromMemory();

private:
    // Kept apart from initDone_ because FRIENDS_SETTING() can load the settings before Init has
    // run.
    bool settingsLoaded_ = false;
    bool initDone_ = false;
};

}  // namespace Corvin
