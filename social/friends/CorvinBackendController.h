#pragma once
// The friends component's only door to the database: the paths of the friends data, the
// chat key, friend requests and friendships, lists, chats and messages, unread counters,
// typing markers and badge counts. Every operation reports once, on the main thread, to
// the callback it was given (when given one); before start-up or with nobody logged in an
// operation writes nothing and reports failure.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/engine/Component.h"
#include "social/friends/CorvinRecords.h"
#include "social/profile/PellumRecords.h"

namespace Corvin {

template <typename R>
using Callback = std::function<void(const R&)>;

class CorvinBackendController : public tolvan::Component {
public:
    using DatabaseReference = tolvan::backend::DatabaseReference;

    std::shared_ptr<tolvan::backend::BackendClient> Database;
    bool BackendIsInited = false;
    std::vector<std::shared_ptr<tolvan::backend::TaskCore>> AllFriendsTasks;
    // Who "me" is: empty, the profile component's logged-in user. A program that drives
    // several users in one process (the load bench) gives each adapter its own client and user.
    std::function<std::string()> OwnIdSource;

    // ---- Start-up
    void CheckInitialization();
    void InitBackend(Callback<Pellum::CallbackInitBackendMessage> callback = nullptr);
    bool IsBackendInited() const { return BackendIsInited; }

    // The two ids in one fixed order, joined by "-": digits before letters, letters by
    // alphabet whatever their case, and of two ids equal but for case the one with the
    // first lowercase letter first. Empty when either is not 1 to 128 letters and digits.
    static std::string GetUserMessageKey(const std::string& a, const std::string& b);
    // The order of that key: negative when a sorts first.
    static int CompareIds(const std::string& a, const std::string& b);

    // ---- Paths (an invalid reference, whose every request fails, when nobody is logged in)
    DatabaseReference GetFriendRootReferece();
    DatabaseReference GetRequestFriendRootReferece();
    DatabaseReference GetPendingFriendRootReferece();
    DatabaseReference GetFriendReferece(const std::string& _userID);
    DatabaseReference GetRequestFriendReferece(const std::string& _userID);
    DatabaseReference GetPendingFriendReferece(const std::string& _userID);
    DatabaseReference GetFriendCountReferece(const std::string& _userID);
    DatabaseReference GetRequestFriendCountReferece(const std::string& _userID);
    DatabaseReference GetPendingFriendCountReferece(const std::string& _userID);
    DatabaseReference GetUnreadRootReferece();
    DatabaseReference GetUnreadCountWithUserReferece(const std::string& _userID);
    DatabaseReference GetMessageReferece(const std::string& _userID);
    DatabaseReference GetMessageListReferece();
    DatabaseReference GetTypingMessageReferece(const std::string& _userID);

    // ---- Friend requests and friendships (each change is one atomic update)
    void CanAddToFriend(const std::string& _userID, Callback<bool> callback = nullptr);
    void AddToFriends(const std::string& _userID, Callback<AddToFriendsCallback> callback = nullptr);
    void CancelPendingFromFriend(const std::string& _userID, Callback<CancelPendingCallback> callback = nullptr);
    void AcceptFriend(const std::string& _userID, Callback<AcceptFriendCallback> callback = nullptr);
    void RejectFriendInvitation(const std::string& _userID, Callback<RejectFriendCallback> callback = nullptr);
    void RemoveFromFriend(const std::string& _userID, Callback<RemoveFriendCallback> callback = nullptr);
    void ForceAddToFriend(const std::string& _userID, Callback<AddToFriendsCallback> callback = nullptr);

    // ---- Lists, chats, messages and search
    void GetFriendsAt(const GetFriendsQuery& _query, Callback<GetFriendsCallback> callback = nullptr);
    void GetMessageListAt(const GetFriendsQuery& _query, Callback<GetFriendsCallback> callback = nullptr);
    void GetAllFriends(const std::string& _userID, FriendsRequestType _type, Callback<GetFriendsCallback> callback = nullptr);
    void GetAllFriendsWithActiveChat(Callback<GetFriendsCallback> callback = nullptr);
    void SearchFriends(const std::string& _search, Callback<GetFriendsCallback> callback = nullptr);
    void GetMessagesAt(const MessagesQuery& _query, Callback<MessagesCallback> callback = nullptr);
    void GetAllMessagesWithUser(const std::string& _userID, Callback<MessagesCallback> callback = nullptr);
    void GetLastMessageWithUser(const std::string& _userID, Callback<GetMessageCallback> callback = nullptr);
    // Reports whether the message was stored; after a stored one both users' chat lists get one
    // fresh entry each.
    void UploadMessage(const Message& _message, const std::string& _toUserID, Callback<UploadMessagesCallback> callback = nullptr);
    void UpdateMessagesList(const std::string& _fromUserID, const std::string& _toUserID);
    void CancelAllActiveTasks();

    // ---- Unread counters, typing and badges
    void IncreaseUnreadMessageCount(const std::string& _userID);
    void ClearUnreadMessagesWithUser(const std::string& _userID);
    void GetUnreadCountMessageWithUser(const std::string& _userID, Callback<GetUnreadCountMessageCallback> callback = nullptr);
    void GetUnreadCountMessage(Callback<GetUnreadCountMessageCallback> callback = nullptr);
    void GetRequestedFriendsCount(Callback<GetRequestedFriendsCountCallback> callback = nullptr);
    void GetBadgeCount(Callback<OnBadgeUpdatedCallback> callback = nullptr);
    void UpdateTypingMessage(const std::string& _userID, const std::string& _typing);

    // A chat-list upkeep that finds its reads changed tries again this many times.
    static constexpr int kChatListAttempts = 12;
    // The search asks this many records per field.
    static constexpr int kSearchLimitPerField = 30;
    // A page asks for at most this many entries, whatever the window's numbers say.
    static constexpr int kMaxPageEntries = 200;

    // The logged-in user's id, or empty when the adapter may not act (logs why).
    std::string MyId(const char* operation);

private:
    using Snapshot = tolvan::backend::DataSnapshot;
    DatabaseReference Root();
    DatabaseReference PairEntry(const std::string& node, const std::string& owner, const std::string& other);
    DatabaseReference Invalid();
    // Ready to act on the pair (me, u): me's id, or empty after logging why.
    std::string Pair(const char* operation, const std::string& u);
    void ResolveUsers(std::vector<std::string> ids, std::function<void(std::vector<User>, std::vector<bool>)> done);
    void Track(const std::shared_ptr<tolvan::backend::TaskCore>& task) { AllFriendsTasks.push_back(task); }
    void ChatListAttempt(const std::string& me, const std::string& partner, int attempt);
    // Partners whose chat-list upkeep runs, and those that asked again meanwhile: one upkeep
    // per pair at a time, so a burst of messages does not race itself.
    std::set<std::string> chatListRunning_, chatListAgain_;
    std::map<std::string, int64_t> lastTypingMarker_;  // per partner
    std::map<std::string, std::string> lastChatListKey_;  // per partner: the entry written last
};

}  // namespace Corvin
