/*
 * Supplies the plain data that passes between the manager, its adapter, the cache and the
 * listeners. Queries travel towards the adapter, result records come back through callbacks, and
 * event records go out to listeners. The member defaults carry meaning: a record built with {}
 * reads as a failed operation wherever it has an IsSuccess flag, and default settings are what the
 * component runs on without its asset.
 */
#pragma once
// The friends-and-chat component's vocabulary: database key names and fixed texts, the
// settings asset, the enums, the query, result and event records of every operation, and
// the chat message with its stored JSON form.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "social/profile/PellumRecords.h"

namespace Corvin {

using Pellum::ImageSize;
using Pellum::User;

// The members are static inline, so the header can be included in many places while the program
// holds one copy of each string.
struct Constants {
    static inline const std::string UserFriendsKey = "UserFriends";
    static inline const std::string UserRequestedFriendsKey = "UserRequestedFriends";
    static inline const std::string UserPendingFriendsKey = "UserPendingFriends";
    static inline const std::string ContainerListKey = "List";
    static inline const std::string UnreadMessagesKey = "UnreadMessages";
    static inline const std::string UserMessagesKey = "UserMessages";
    static inline const std::string TypingMSGKey = "Typing";
    static inline const std::string UserMessagesList = "UserMessagesList";
    static inline const std::string AddToFriendsText = "Wants to add you as a friend";
    static inline const std::string AddingFriendsText = "Adding you to friends list";
    static inline const std::string Unknown = "Unknown";
    static inline const std::string Online = "Online";
    static inline const std::string Active = "Active";
    static inline const std::string DaysAgo = "days ago";
    static inline const std::string HoursAgo = "hours ago";
    static inline const std::string MinutesAgo = "minutes ago";
    static inline const std::string SecondsAgo = "seconds ago";
    static inline const std::string RemoveFriendsTitle = "Remove friend";
    static inline const std::string RemoveFriendsMessage = "Are you sure you want to remove the user from your friends list?";
};

// The first three tabs have the same numbers as the matching values of FriendsRequestType; Search
// and Messanging have no counterpart there.
enum class FriendsTabState { Friend = 0, Requested = 1, Pending = 2, Search = 3, Messanging = 4 };
enum class FriendsRequestType { FRIENDS = 0, REQUESTED = 1, PENDING = 2 };
// The settings asset may store these as numbers, so renumbering changes what an existing asset
// means: a stored 3 is read as NICKNAME.
enum class NameDisplayOption { FULL_NAME = 0, LAST_NAME = 1, FIRST_NAME = 2, NICKNAME = 3 };

// The field of a user that the option names.
const std::string& DisplayNameOf(const User& user, NameDisplayOption option);

// A new field needs its default here and its own line in FromJson, or the asset's value for it is
// ignored.
struct CorvinSettings {
    bool UseApiOnly = false;
    float ActivityUpdateInterval = 10;
    int ValidOnlineTimeMinute = 15;
    bool ForceAddToFriends = false;
    bool EnableInGameNotification = false;
    bool EnableCacheUsersAvatar = false;
    ImageSize FriendsAvatarSize = ImageSize::Origin;
    NameDisplayOption DisplayName = NameDisplayOption::FULL_NAME;
    bool ShowOnlyDefaultAvatar = false;
    std::string FriendsListUIPrefab, PopupUIPrefab, MessageWindowsPrefab, NotificationPrefab;

    // The asset's JSON; absent or mistyped fields keep their defaults, enums by name or number.
    static CorvinSettings FromJson(const nlohmann::json& j);
};

struct GetFriendsQuery {
    int startIndex = 0;
    int endIndex = 0;
    bool forward = false;
    std::string indexKey;
    std::string ownerID;
    FriendsTabState Type = FriendsTabState::Friend;
    // GetFriendsCallback has a field of the same name. A reply built from defaults carries 0
    // there, whatever number the query held.
    int RequestID = 0;
};

struct MessagesQuery {
    int startIndex = 0;
    int endIndex = 0;
    bool forward = false;
    std::string indexKey;
    std::string UserId;
};

// A new member must be added in three places: here, in ToJsonObject and in FromJsonObject. The
// reader skips a member it does not know without any error.
struct Message {
    std::string Key;
    std::string BodyTXT;
    std::string DateCreated;
    std::string UserID;
    std::string FullName;
    std::string TargetId;

    // Exactly the six members, in this order, each a string.
    std::string ToJson() const;
    nlohmann::ordered_json ToJsonObject() const;
    // Absent or non-text members stay empty; `Key` is the node's key, never the stored member.
    static Message FromJsonObject(const nlohmann::json& j, const std::string& nodeKey);
};

// IsSuccess starts as false in each of these results, and the manager's fallbacks rely on it: they
// send {} to report failure. A default of true would make a missing adapter look like success.
struct AddToFriendsCallback { bool IsSuccess = false; std::string AddedUserId; };
struct AcceptFriendCallback { bool IsSuccess = false; std::string AcceptedUserId; };
struct RejectFriendCallback { bool IsSuccess = false; std::string RejectedUserId; };
struct CancelPendingCallback { bool IsSuccess = false; std::string CanceledUserId; };
struct RemoveFriendCallback { bool IsSuccess = false; std::string RemovedUserId; };
struct GetFriendsCallback {
    std::vector<User> users;
    std::vector<std::string> databaseKey;
    bool forward = false;
    bool IsSuccess = false;
    int RequestID = 0;
};
struct MessagesCallback {
    std::vector<Message> messages;
    bool forward = false;
    bool IsSuccess = false;
};
struct GetMessageCallback { bool IsSuccess = false; Message MSG; };
struct UploadMessagesCallback { bool IsSuccess = false; std::string ToUserID; };
// Count 0 is a real answer only together with IsSuccess true; the same holds for the record below.
struct GetUnreadCountMessageCallback { bool IsSuccess = false; int Count = 0; };
struct GetRequestedFriendsCountCallback { bool IsSuccess = false; int Count = 0; };

struct OnNewMessageRecivedCallback { Message MSG; };
struct OnNewFriendsRecivedCallback { User RecicedUser; };
// Serves both as the answer to GetBadgeCount and as the payload of the badge event. AllCount is a
// stored value and is not derived from the other two here, so whoever fills the record must set
// all three.
struct OnBadgeUpdatedCallback {
    int AllCount = 0;
    int FriendsCount = 0;
    int MessagesCount = 0;
};

struct SaveAvatarResponse {
    std::string UserID;
    std::string DownloadURL;
    // Raw picture bytes in a string: they may contain zero bytes, so take the length from size()
    // and do not treat the content as C text.
    std::string TextureBytes;
};

}  // namespace Corvin
