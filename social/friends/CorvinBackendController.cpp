#include "social/friends/CorvinBackendController.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <optional>

#include "platform/backend/Rules.h"
#include "platform/core/Log.h"
#include "platform/engine/Ref.h"
#include "social/profile/PellumManager.h"

namespace Corvin {

namespace Log = tolvan::Log;
using namespace tolvan::backend;
using PC = Pellum::Constants;

namespace {
using Self = tolvan::Ref<CorvinBackendController>;

// A counter as stored: an int, or a text of decimal digits; anything else counts 0.
int ParseCount(const Json& v) {
    if (v.is_number_integer()) {
        int64_t n = v.is_number_unsigned() ? int64_t(std::min<uint64_t>(v.get<uint64_t>(), INT_MAX)) : v.get<int64_t>();
        return int(std::clamp<int64_t>(n, INT_MIN, INT_MAX));
    }
    if (!v.is_string()) return 0;
    const std::string& s = v.get_ref<const std::string&>();
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && end == s.data() + s.size() ? n : 0;
}

int64_t ParseMarker(const std::string& s) {
    int64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty() ? n : -1;
}

// The page's limits: the first page reads the last `endIndex` entries, an anchored one n.
int PageLimit(int startIndex, int endIndex, bool anchored) {
    int64_t n = anchored ? int64_t(endIndex) - startIndex + 1 : endIndex;
    return int(std::min<int64_t>(n, CorvinBackendController::kMaxPageEntries));
}

// Runs `fn` once every task has an outcome.
void AfterAll(const std::shared_ptr<BackendClient>& db, std::vector<std::shared_ptr<TaskCore>> tasks, std::function<void()> fn) {
    WhenAll(tasks, db->queue()).ContinueWithOnMainThread([fn = std::move(fn)](Task<void>) { fn(); });
}

template <typename R>
void Report(const Callback<R>& callback, const R& record) {
    if (callback) callback(record);
}
}  // namespace

// ------------------------------------------------------------------ start-up

void CorvinBackendController::CheckInitialization() {
    Pellum::PellumManager* profile = Pellum::PellumManager::Instance().get();
    if (profile && profile->IsBackendInited() && profile->BackendController && profile->BackendController->Database) {
        Database = profile->BackendController->Database;
        BackendIsInited = true;
    } else {
        InitBackend(nullptr);
    }
}

void CorvinBackendController::InitBackend(Callback<Pellum::CallbackInitBackendMessage> callback) {
    auto client = Backend::DefaultInstance();
    Self self(this);
    client->CheckAndFixDependenciesAsync().ContinueWithOnMainThread([self, client, callback](Task<DependencyStatus> t) {
        Pellum::CallbackInitBackendMessage record;
        if (t.IsCompletedSuccessfully() && t.Result() == DependencyStatus::Available) {
            record.IsSuccess = true;
            if (self) {
                self->Database = client;
                self->BackendIsInited = true;
            }
            Log::Info("Corvin - InitBackend success");
        }
        if (callback) callback(record);
    });
}

std::string CorvinBackendController::MyId(const char* operation) {
    if (!Database || !BackendIsInited) {
        Log::Errorf("Friends: {} needs the backend started first; nothing was sent", operation);
        return {};
    }
    std::string me;
    if (OwnIdSource) me = OwnIdSource();
    else if (Pellum::PellumManager* m = Pellum::PellumManager::Instance().get(); m && m->IsUserLogined() && m->ProfileController)
        me = m->ProfileController->USER_ID();
    if (!ValidUserId(me)) {
        Log::Errorf("Friends: {} needs a logged-in user; nothing was sent", operation);
        return {};
    }
    return me;
}

std::string CorvinBackendController::Pair(const char* operation, const std::string& u) {
    std::string me = MyId(operation);
    if (me.empty()) return {};
    if (!ValidUserId(u) || u == me) {
        Log::Errorf("Friends: {} was given no other user's id; nothing was sent", operation);
        return {};
    }
    return me;
}

// ------------------------------------------------------------------ the chat key

int CorvinBackendController::CompareIds(const std::string& a, const std::string& b) {
    // Letters and digits as a linguistic comparison orders them: first by letter whatever
    // the case (digits before letters), then a shorter id first, and only then by case at
    // the first place the two differ, lowercase first.
    auto weight = [](unsigned char c) { return std::isdigit(c) ? int(c) : 256 + std::tolower(c); };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int wa = weight(a[i]), wb = weight(b[i]);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
    return 0;
}

std::string CorvinBackendController::GetUserMessageKey(const std::string& a, const std::string& b) {
    if (!ValidUserId(a) || !ValidUserId(b)) return {};
    return CompareIds(a, b) <= 0 ? a + "-" + b : b + "-" + a;
}

// ------------------------------------------------------------------ paths

DatabaseReference CorvinBackendController::Root() { return Database->RootReference(); }

DatabaseReference CorvinBackendController::Invalid() {
    // A reference every request of which fails at once, on this adapter's client.
    auto client = Database ? Database : Backend::DefaultInstance();
    return client->RootReference().Child("");
}

DatabaseReference CorvinBackendController::PairEntry(const std::string& node, const std::string& owner, const std::string& other) {
    return Root().Child(node).Child(owner).Child(Constants::ContainerListKey).Child(other);
}

#define CORVIN_LIST_PATH(Name, Node, Owner)                                                             \
    DatabaseReference CorvinBackendController::Name(const std::string& _userID) {                      \
        std::string me = MyId(#Name);                                                                   \
        if (me.empty() || !ValidUserId(_userID)) return Invalid();                                      \
        return Root().Child(Node).Child(Owner).Child(Constants::ContainerListKey);                      \
    }
CORVIN_LIST_PATH(GetFriendCountReferece, Constants::UserFriendsKey, _userID)
CORVIN_LIST_PATH(GetRequestFriendCountReferece, Constants::UserRequestedFriendsKey, _userID)
CORVIN_LIST_PATH(GetPendingFriendCountReferece, Constants::UserPendingFriendsKey, _userID)
#undef CORVIN_LIST_PATH

#define CORVIN_OWN_PATH(Name, Node)                                                                     \
    DatabaseReference CorvinBackendController::Name() {                                                \
        std::string me = MyId(#Name);                                                                   \
        if (me.empty()) return Invalid();                                                               \
        return Root().Child(Node).Child(me).Child(Constants::ContainerListKey);                         \
    }
CORVIN_OWN_PATH(GetFriendRootReferece, Constants::UserFriendsKey)
CORVIN_OWN_PATH(GetRequestFriendRootReferece, Constants::UserRequestedFriendsKey)
CORVIN_OWN_PATH(GetPendingFriendRootReferece, Constants::UserPendingFriendsKey)
CORVIN_OWN_PATH(GetUnreadRootReferece, Constants::UnreadMessagesKey)
#undef CORVIN_OWN_PATH

#define CORVIN_ENTRY_PATH(Name, Node)                                                                   \
    DatabaseReference CorvinBackendController::Name(const std::string& _userID) {                      \
        std::string me = MyId(#Name);                                                                   \
        if (me.empty() || !ValidUserId(_userID)) return Invalid();                                      \
        return PairEntry(Node, me, _userID);                                                            \
    }
CORVIN_ENTRY_PATH(GetFriendReferece, Constants::UserFriendsKey)
CORVIN_ENTRY_PATH(GetRequestFriendReferece, Constants::UserRequestedFriendsKey)
CORVIN_ENTRY_PATH(GetPendingFriendReferece, Constants::UserPendingFriendsKey)
CORVIN_ENTRY_PATH(GetUnreadCountWithUserReferece, Constants::UnreadMessagesKey)
#undef CORVIN_ENTRY_PATH

DatabaseReference CorvinBackendController::GetMessageReferece(const std::string& _userID) {
    std::string me = MyId("GetMessageReferece");
    std::string chat = me.empty() ? std::string() : GetUserMessageKey(me, _userID);
    if (chat.empty()) return Invalid();
    return Root().Child(Constants::UserMessagesKey).Child(chat).Child(Constants::ContainerListKey);
}

DatabaseReference CorvinBackendController::GetMessageListReferece() {
    std::string me = MyId("GetMessageListReferece");
    if (me.empty()) return Invalid();
    return Root().Child(Constants::UserMessagesList).Child(me);
}

DatabaseReference CorvinBackendController::GetTypingMessageReferece(const std::string& _userID) {
    std::string me = MyId("GetTypingMessageReferece");
    std::string chat = me.empty() ? std::string() : GetUserMessageKey(me, _userID);
    if (chat.empty()) return Invalid();
    // The partner's entry: the one this user watches.
    return Root().Child(Constants::UserMessagesKey).Child(chat).Child(Constants::TypingMSGKey).Child(_userID);
}

// ------------------------------------------------------------------ friend requests

void CorvinBackendController::CanAddToFriend(const std::string& _userID, Callback<bool> callback) {
    std::string me = Pair("CanAddToFriend", _userID);
    if (me.empty()) return Report(callback, false);
    std::vector<Task<DataSnapshot>> reads = {PairEntry(Constants::UserFriendsKey, me, _userID).GetValueAsync(),
                                             PairEntry(Constants::UserRequestedFriendsKey, me, _userID).GetValueAsync(),
                                             PairEntry(Constants::UserPendingFriendsKey, me, _userID).GetValueAsync()};
    std::vector<std::shared_ptr<TaskCore>> cores;
    for (auto& r : reads) cores.push_back(r.core());
    AfterAll(Database, cores, [reads, callback] {
        bool free = std::all_of(reads.begin(), reads.end(),
                                [](const Task<DataSnapshot>& r) { return r.IsCompletedSuccessfully() && !r.Result().Exists(); });
        Report(callback, free);
    });
}

namespace {
std::string EntryPath(const std::string& node, const std::string& owner, const std::string& other) {
    return node + "/" + owner + "/" + Constants::ContainerListKey + "/" + other;
}

// Whose node of a pair an entry sits under: the other user's (keyed by this user) or this
// user's own (keyed by the other).
enum class Under { Theirs, Mine };
struct Entry {
    std::string node;
    Under under;
    Json value;  // 0 puts the entry, null takes it away
};

// One friend-state change between me and u: every write of it lands together or none does.
// An empty me is a pair already refused, reported as failed with nothing written.
template <typename R>
void Change(const std::shared_ptr<BackendClient>& db, const std::string& me, const std::string& u, std::initializer_list<Entry> entries,
            std::string R::*idField, const Callback<R>& callback) {
    if (me.empty()) return Report(callback, R{});
    std::map<std::string, Json> writes;
    for (const Entry& e : entries) writes[e.under == Under::Theirs ? EntryPath(e.node, u, me) : EntryPath(e.node, me, u)] = e.value;
    db->RootReference().UpdateChildrenAsync(writes).ContinueWithOnMainThread([u, idField, callback](Task<void> t) {
        R record;
        if (t.IsCompletedSuccessfully()) {
            record.IsSuccess = true;
            record.*idField = u;
        } else if (!t.IsCanceled()) {
            Log::Warningf("Friends: a friend-list change was refused: {}", t.Error().Message);
        }
        Report(callback, record);
    });
}
}  // namespace

void CorvinBackendController::AddToFriends(const std::string& u, Callback<AddToFriendsCallback> callback) {
    Change(Database, Pair("AddToFriends", u), u,
           {{Constants::UserRequestedFriendsKey, Under::Theirs, 0}, {Constants::UserPendingFriendsKey, Under::Mine, 0}},
           &AddToFriendsCallback::AddedUserId, callback);
}

void CorvinBackendController::CancelPendingFromFriend(const std::string& u, Callback<CancelPendingCallback> callback) {
    Change(Database, Pair("CancelPendingFromFriend", u), u,
           {{Constants::UserRequestedFriendsKey, Under::Theirs, nullptr}, {Constants::UserPendingFriendsKey, Under::Mine, nullptr}},
           &CancelPendingCallback::CanceledUserId, callback);
}

void CorvinBackendController::AcceptFriend(const std::string& u, Callback<AcceptFriendCallback> callback) {
    // The server lets the friend entry under u's node in only while u's request stands.
    Change(Database, Pair("AcceptFriend", u), u,
           {{Constants::UserPendingFriendsKey, Under::Theirs, nullptr},
            {Constants::UserRequestedFriendsKey, Under::Mine, nullptr},
            {Constants::UserFriendsKey, Under::Theirs, 0},
            {Constants::UserFriendsKey, Under::Mine, 0}},
           &AcceptFriendCallback::AcceptedUserId, callback);
}

void CorvinBackendController::RejectFriendInvitation(const std::string& u, Callback<RejectFriendCallback> callback) {
    Change(Database, Pair("RejectFriendInvitation", u), u,
           {{Constants::UserPendingFriendsKey, Under::Theirs, nullptr}, {Constants::UserRequestedFriendsKey, Under::Mine, nullptr}},
           &RejectFriendCallback::RejectedUserId, callback);
}

void CorvinBackendController::RemoveFromFriend(const std::string& u, Callback<RemoveFriendCallback> callback) {
    Change(Database, Pair("RemoveFromFriend", u), u,
           {{Constants::UserFriendsKey, Under::Theirs, nullptr}, {Constants::UserFriendsKey, Under::Mine, nullptr}},
           &RemoveFriendCallback::RemovedUserId, callback);
}

void CorvinBackendController::ForceAddToFriend(const std::string& u, Callback<AddToFriendsCallback> callback) {
    Change(Database, Pair("ForceAddToFriend", u), u,
           {{Constants::UserFriendsKey, Under::Theirs, 0}, {Constants::UserFriendsKey, Under::Mine, 0}},
           &AddToFriendsCallback::AddedUserId, callback);
}

// ------------------------------------------------------------------ lists and search

namespace {
// The users found for a list read whole, in one answer.
std::function<void(std::vector<User>, std::vector<bool>)> ReportWholeList(const Callback<GetFriendsCallback>& callback) {
    return [callback](std::vector<User> users, std::vector<bool>) {
        GetFriendsCallback record;
        record.users = std::move(users);
        record.IsSuccess = true;
        Report(callback, record);
    };
}
}  // namespace

void CorvinBackendController::ResolveUsers(std::vector<std::string> ids,
                                           std::function<void(std::vector<User>, std::vector<bool>)> done) {
    auto reads = std::make_shared<std::vector<std::optional<Task<DataSnapshot>>>>();
    std::vector<std::shared_ptr<TaskCore>> cores;
    for (const std::string& id : ids) {
        // List entries are written by other clients: an entry that names no user is skipped.
        if (!ValidUserId(id)) {
            reads->push_back(std::nullopt);
            continue;
        }
        reads->push_back(Root().Child(PC::BackendRootUsersKey).Child(id).GetValueAsync());
        cores.push_back(reads->back()->core());
        Track(cores.back());
    }
    AfterAll(Database, cores, [ids, reads, done] {
        std::vector<User> users;
        std::vector<bool> found;
        for (size_t i = 0; i < ids.size(); ++i) {
            const auto& r = (*reads)[i];
            bool ok = r && r->IsCompletedSuccessfully() && r->Result().Value().is_object() && !r->Result().Value().empty();
            found.push_back(ok);
            if (!ok) continue;
            User u = User::FromJsonObject(r->Result().Value());
            u.UserID = ids[i];
            users.push_back(std::move(u));
        }
        done(std::move(users), std::move(found));
    });
}

void CorvinBackendController::GetFriendsAt(const GetFriendsQuery& _query, Callback<GetFriendsCallback> callback) {
    GetFriendsCallback record;
    record.forward = _query.forward;
    std::string me = MyId("GetFriendsAt");
    bool anchored = !_query.indexKey.empty();
    int limit = PageLimit(_query.startIndex, _query.endIndex, anchored);
    if (me.empty() || !ValidUserId(_query.ownerID) || limit < 1 || (anchored && !ValidSegment(_query.indexKey)))
        return Report(callback, record);
    const std::string& node = _query.Type == FriendsTabState::Requested ? Constants::UserRequestedFriendsKey
                              : _query.Type == FriendsTabState::Pending ? Constants::UserPendingFriendsKey
                                                                        : Constants::UserFriendsKey;
    DatabaseQuery q = Root().Child(node).Child(_query.ownerID).Child(Constants::ContainerListKey).OrderByKey();
    if (anchored) q = q.EndAt(_query.indexKey);
    auto read = q.LimitToLast(limit).GetValueAsync();
    Track(read.core());
    Self self(this);
    read.ContinueWithOnMainThread([self, _query, record, callback](Task<DataSnapshot> t) mutable {
        if (!self || !t.IsCompletedSuccessfully() || !t.Result().Exists()) return Report(callback, record);
        std::vector<std::string> ids;
        for (const auto& child : t.Result().Children())
            if (!(_query.forward && child.Key() == _query.indexKey)) ids.push_back(child.Key());
        self->ResolveUsers(ids, [_query, record, callback](std::vector<User> users, std::vector<bool>) mutable {
            if (_query.forward) std::reverse(users.begin(), users.end());
            record.users = std::move(users);
            record.IsSuccess = true;
            record.RequestID = _query.RequestID;
            Report(callback, record);
        });
    });
}

void CorvinBackendController::GetMessageListAt(const GetFriendsQuery& _query, Callback<GetFriendsCallback> callback) {
    GetFriendsCallback record;
    record.forward = _query.forward;
    record.RequestID = _query.RequestID;
    std::string me = MyId("GetMessageListAt");
    bool anchored = !_query.indexKey.empty();
    int limit = PageLimit(_query.startIndex, _query.endIndex, anchored);
    if (me.empty() || !ValidUserId(_query.ownerID) || limit < 1 || (anchored && !ValidSegment(_query.indexKey)))
        return Report(callback, record);
    DatabaseQuery q = Root().Child(Constants::UserMessagesList).Child(_query.ownerID).OrderByKey();
    if (anchored) q = q.EndAt(_query.indexKey);
    auto read = q.LimitToLast(limit).GetValueAsync();
    Track(read.core());
    Self self(this);
    read.ContinueWithOnMainThread([self, _query, record, callback](Task<DataSnapshot> t) mutable {
        if (!self || !t.IsCompletedSuccessfully() || !t.Result().Exists()) return Report(callback, record);
        std::vector<std::string> ids, keys;
        for (const auto& child : t.Result().Children()) {
            if (!child.Value().is_string()) continue;
            if (_query.forward && child.Key() == _query.indexKey) continue;
            ids.push_back(child.Value().get<std::string>());
            keys.push_back(child.Key());
        }
        self->ResolveUsers(ids, [_query, keys, record, callback](std::vector<User> users, std::vector<bool> found) mutable {
            for (size_t i = 0; i < keys.size(); ++i)
                if (found[i]) record.databaseKey.push_back(keys[i]);
            if (_query.forward) {
                std::reverse(users.begin(), users.end());
                std::reverse(record.databaseKey.begin(), record.databaseKey.end());
            }
            record.users = std::move(users);
            record.IsSuccess = true;
            Report(callback, record);
        });
    });
}

void CorvinBackendController::GetAllFriends(const std::string& _userID, FriendsRequestType _type,
                                            Callback<GetFriendsCallback> callback) {
    std::string me = MyId("GetAllFriends");
    if (me.empty() || !ValidUserId(_userID)) return Report(callback, GetFriendsCallback{});
    const std::string& node = _type == FriendsRequestType::REQUESTED ? Constants::UserRequestedFriendsKey
                              : _type == FriendsRequestType::PENDING ? Constants::UserPendingFriendsKey
                                                                     : Constants::UserFriendsKey;
    auto read = Root().Child(node).Child(_userID).Child(Constants::ContainerListKey).GetValueAsync();
    Track(read.core());
    Self self(this);
    read.ContinueWithOnMainThread([self, callback](Task<DataSnapshot> t) {
        if (!self || !t.IsCompletedSuccessfully() || !t.Result().Exists()) return Report(callback, GetFriendsCallback{});
        std::vector<std::string> ids;
        for (const auto& child : t.Result().Children()) ids.push_back(child.Key());
        self->ResolveUsers(ids, ReportWholeList(callback));
    });
}

void CorvinBackendController::GetAllFriendsWithActiveChat(Callback<GetFriendsCallback> callback) {
    std::string me = MyId("GetAllFriendsWithActiveChat");
    if (me.empty()) return Report(callback, GetFriendsCallback{});
    auto read = Root().Child(Constants::UserMessagesList).Child(me).OrderByKey().GetValueAsync();
    Track(read.core());
    Self self(this);
    read.ContinueWithOnMainThread([self, callback](Task<DataSnapshot> t) {
        if (!self || !t.IsCompletedSuccessfully() || !t.Result().Exists()) return Report(callback, GetFriendsCallback{});
        std::vector<std::string> ids;
        for (const auto& child : t.Result().Children())
            if (child.Value().is_string()) ids.push_back(child.Value().get<std::string>());
        std::reverse(ids.begin(), ids.end());  // newest chat first
        self->ResolveUsers(ids, ReportWholeList(callback));
    });
}

void CorvinBackendController::SearchFriends(const std::string& _search, Callback<GetFriendsCallback> callback) {
    std::string me = MyId("SearchFriends");
    if (me.empty()) return Report(callback, GetFriendsCallback{});
    static const std::string kFields[] = {PC::UserFirstNameKey, PC::UserLastNameKey, PC::UserFullNameKey, PC::UserNickNameKey,
                                          PC::UserPhoneKey};
    auto users = Root().Child(PC::BackendRootUsersKey);
    auto reads = std::make_shared<std::vector<Task<DataSnapshot>>>();
    std::vector<std::shared_ptr<TaskCore>> cores;
    for (const std::string& field : kFields) {
        // U+F8FF sorts after every ordinary character: the range is every text that starts with the search.
        reads->push_back(
            users.OrderByChild(field).StartAt(_search).EndAt(_search + "\uF8FF").LimitToFirst(kSearchLimitPerField).GetValueAsync());
        cores.push_back(reads->back().core());
        Track(cores.back());
    }
    auto all = WhenAll(cores, Database->queue());
    Track(all.core());
    all.ContinueWithOnMainThread([reads, me, callback](Task<void>) {
        GetFriendsCallback record;
        record.IsSuccess = true;
        record.forward = true;
        std::vector<std::string> seen;
        for (const Task<DataSnapshot>& r : *reads) {
            if (!r.IsCompletedSuccessfully()) continue;
            for (const DataSnapshot& child : r.Result().Children()) {
                if (!child.Value().is_object() || child.Value().empty() || child.Key() == me) continue;
                if (std::find(seen.begin(), seen.end(), child.Key()) != seen.end()) continue;
                seen.push_back(child.Key());
                User u = User::FromJsonObject(child.Value());
                // The record's own member is written by its owner and could name anyone.
                u.UserID = child.Key();
                record.users.push_back(std::move(u));
            }
        }
        Report(callback, record);
    });
}

// ------------------------------------------------------------------ messages

void CorvinBackendController::GetMessagesAt(const MessagesQuery& _query, Callback<MessagesCallback> callback) {
    MessagesCallback failed;
    std::string me = MyId("GetMessagesAt");
    std::string chat = me.empty() ? std::string() : GetUserMessageKey(me, _query.UserId);
    bool anchored = !_query.indexKey.empty();
    int limit = PageLimit(_query.startIndex, _query.endIndex, anchored);
    if (chat.empty() || limit < 1 || (anchored && !ValidSegment(_query.indexKey))) return Report(callback, failed);
    DatabaseQuery q = Root().Child(Constants::UserMessagesKey).Child(chat).Child(Constants::ContainerListKey).OrderByKey();
    if (!anchored) q = q.LimitToLast(limit);
    else if (_query.forward) q = q.StartAt(_query.indexKey).LimitToFirst(limit);
    else q = q.EndAt(_query.indexKey).LimitToLast(limit);
    q.GetValueAsync().ContinueWithOnMainThread([_query, callback](Task<DataSnapshot> t) {
        MessagesCallback record;
        if (!t.IsCompletedSuccessfully() || !t.Result().Exists()) return Report(callback, record);
        for (const auto& child : t.Result().Children())
            if (child.Key() != _query.indexKey && child.Value().is_object())
                record.messages.push_back(Message::FromJsonObject(child.Value(), child.Key()));
        if (!_query.forward) std::reverse(record.messages.begin(), record.messages.end());
        record.IsSuccess = true;
        record.forward = _query.forward;
        Report(callback, record);
    });
}

void CorvinBackendController::GetAllMessagesWithUser(const std::string& _userID, Callback<MessagesCallback> callback) {
    std::string me = MyId("GetAllMessagesWithUser");
    std::string chat = me.empty() ? std::string() : GetUserMessageKey(me, _userID);
    if (chat.empty()) return Report(callback, MessagesCallback{});
    Root().Child(Constants::UserMessagesKey).Child(chat).Child(Constants::ContainerListKey).OrderByKey().GetValueAsync()
        .ContinueWithOnMainThread([callback](Task<DataSnapshot> t) {
            MessagesCallback record;
            if (!t.IsCompletedSuccessfully() || !t.Result().Exists()) return Report(callback, record);
            for (const auto& child : t.Result().Children())
                if (child.Value().is_object()) record.messages.push_back(Message::FromJsonObject(child.Value(), child.Key()));
            record.IsSuccess = true;
            Report(callback, record);
        });
}

void CorvinBackendController::GetLastMessageWithUser(const std::string& _userID, Callback<GetMessageCallback> callback) {
    std::string me = MyId("GetLastMessageWithUser");
    std::string chat = me.empty() ? std::string() : GetUserMessageKey(me, _userID);
    if (chat.empty()) return Report(callback, GetMessageCallback{});
    Root().Child(Constants::UserMessagesKey).Child(chat).Child(Constants::ContainerListKey).OrderByKey().LimitToLast(1)
        .GetValueAsync().ContinueWithOnMainThread([callback](Task<DataSnapshot> t) {
            GetMessageCallback record;
            if (t.IsCompletedSuccessfully())
                for (const auto& child : t.Result().Children())
                    if (child.Value().is_object()) {
                        record.MSG = Message::FromJsonObject(child.Value(), "");
                        record.IsSuccess = true;
                    }
            Report(callback, record);
        });
}

void CorvinBackendController::UploadMessage(const Message& _message, const std::string& _toUserID,
                                            Callback<UploadMessagesCallback> callback) {
    // The chat is the logged-in user's: the message's own sender field is what the server checks.
    // A message that did not go is reported too, so the chat window can give its text back.
    UploadMessagesCallback failed;
    failed.ToUserID = _toUserID;
    std::string me = Pair("UploadMessage", _toUserID);
    if (me.empty()) return Report(callback, failed);
    std::string chat = GetUserMessageKey(me, _toUserID);
    Self self(this);
    Root().Child(Constants::UserMessagesKey).Child(chat).Child(Constants::ContainerListKey).Push()
        .SetValueAsync(Json(_message.ToJsonObject()))
        .ContinueWithOnMainThread([self, me, _toUserID, callback, failed](Task<void> t) {
            if (!t.IsCompletedSuccessfully()) {
                if (t.IsCanceled()) return;
                Log::Warningf("Friends: a message was not sent: {}", t.Error().Message);
                return Report(callback, failed);
            }
            UploadMessagesCallback record;
            record.IsSuccess = true;
            record.ToUserID = _toUserID;
            Report(callback, record);
            if (self) self->UpdateMessagesList(me, _toUserID);
        });
}

void CorvinBackendController::UpdateMessagesList(const std::string& _fromUserID, const std::string& _toUserID) {
    std::string me = Pair("UpdateMessagesList", _toUserID);
    if (me.empty()) return;
    if (_fromUserID != me) {
        Log::Error("Friends: a chat list is kept only for the logged-in user's own messages");
        return;
    }
    // One upkeep of a pair at a time; a message sent meanwhile asks for one more run after it.
    if (chatListRunning_.count(_toUserID)) {
        chatListAgain_.insert(_toUserID);
        return;
    }
    chatListRunning_.insert(_toUserID);
    ChatListAttempt(me, _toUserID, 1);
}

void CorvinBackendController::ChatListAttempt(const std::string& me, const std::string& partner, int attempt) {
    Self self(this);
    auto finish = [self, me, partner] {
        if (!self) return;
        self->chatListRunning_.erase(partner);
        if (self->chatListAgain_.erase(partner)) self->UpdateMessagesList(me, partner);
    };
    if (!Database) return finish();
    // The entries naming the other user in each of the two lists, as this user may see them.
    DatabaseQuery theirs = Root().Child(Constants::UserMessagesList).Child(partner).OrderByValue().EqualTo(me);
    DatabaseQuery mine = Root().Child(Constants::UserMessagesList).Child(me).OrderByValue().EqualTo(partner);
    // Replaces what was seen by one fresh entry in each list, on the condition that it is still what they hold.
    auto write = [self, me, partner, attempt, theirs, mine, finish](const Json& seenTheirs, const Json& seenMine) {
        std::map<std::string, Json> writes;
        for (const Json* seen : {&seenTheirs, &seenMine})
            if (seen->is_object())
                for (auto it = seen->begin(); it != seen->end(); ++it)
                    writes[Constants::UserMessagesList + "/" + (seen == &seenTheirs ? partner : me) + "/" + it.key()] = nullptr;
        // A fresh key sorts after every older one: the chat moves to the top of both lists.
        std::string key = self->Database->NextPushKey();
        writes[Constants::UserMessagesList + "/" + partner + "/" + key] = me;
        writes[Constants::UserMessagesList + "/" + me + "/" + key] = partner;
        self->Root()
            .UpdateChildrenIfUnchangedAsync(writes, {{theirs, seenTheirs}, {mine, seenMine}})
            .ContinueWithOnMainThread([self, me, partner, attempt, key, finish](Task<void> w) {
                if (self && w.IsCompletedSuccessfully()) self->lastChatListKey_[partner] = key;
                if (self && w.IsFaulted() && w.Error().Code == "condition-failed" && attempt < kChatListAttempts) {
                    self->lastChatListKey_.erase(partner);
                    return self->ChatListAttempt(me, partner, attempt + 1);
                }
                if (!w.IsCompletedSuccessfully() && !w.IsCanceled())
                    Log::Warningf("Friends: the chat list was not brought up to date: {}", w.Error().Message);
                finish();
            });
    };
    // The entry this adapter wrote last is most likely still the one both lists hold: tried
    // first without reading, and read only when the partner (or another device) wrote since.
    if (auto last = lastChatListKey_.find(partner); last != lastChatListKey_.end() && attempt == 1)
        return write(Json{{last->second, me}}, Json{{last->second, partner}});
    std::vector<Task<DataSnapshot>> reads = {theirs.GetValueAsync(), mine.GetValueAsync()};
    AfterAll(Database, {reads[0].core(), reads[1].core()}, [self, reads, write, finish] {
        if (!self || !self->Database || !reads[0].IsCompletedSuccessfully() || !reads[1].IsCompletedSuccessfully())
            return finish();
        write(reads[0].Result().Value(), reads[1].Result().Value());
    });
}

void CorvinBackendController::CancelAllActiveTasks() {
    // Releasing stops nothing: a read still running calls back all the same.
    AllFriendsTasks.clear();
    AllFriendsTasks.shrink_to_fit();
}

// ------------------------------------------------------------------ unread, typing, badges

void CorvinBackendController::IncreaseUnreadMessageCount(const std::string& _userID) {
    std::string me = Pair("IncreaseUnreadMessageCount", _userID);
    if (me.empty()) return;
    // Counted by the server, so overlapping messages all count; a missing or non-numeric
    // counter becomes 1.
    PairEntry(Constants::UnreadMessagesKey, _userID, me).IncrementAsync(1);
}

void CorvinBackendController::ClearUnreadMessagesWithUser(const std::string& _userID) {
    std::string me = Pair("ClearUnreadMessagesWithUser", _userID);
    if (me.empty()) return;
    PairEntry(Constants::UnreadMessagesKey, me, _userID).RemoveValueAsync();
}

void CorvinBackendController::GetUnreadCountMessageWithUser(const std::string& _userID,
                                                            Callback<GetUnreadCountMessageCallback> callback) {
    std::string me = Pair("GetUnreadCountMessageWithUser", _userID);
    if (me.empty()) return Report(callback, GetUnreadCountMessageCallback{});
    PairEntry(Constants::UnreadMessagesKey, me, _userID).GetValueAsync().ContinueWithOnMainThread([callback](Task<DataSnapshot> t) {
        GetUnreadCountMessageCallback record;
        if (t.IsCompletedSuccessfully()) {
            record.IsSuccess = true;
            record.Count = ParseCount(t.Result().Value());
        }
        Report(callback, record);
    });
}

void CorvinBackendController::GetUnreadCountMessage(Callback<GetUnreadCountMessageCallback> callback) {
    std::string me = MyId("GetUnreadCountMessage");
    if (me.empty()) return Report(callback, GetUnreadCountMessageCallback{});
    Root().Child(Constants::UnreadMessagesKey).Child(me).Child(Constants::ContainerListKey).GetValueAsync()
        .ContinueWithOnMainThread([callback](Task<DataSnapshot> t) {
            GetUnreadCountMessageCallback record;
            if (t.IsCompletedSuccessfully()) {
                record.IsSuccess = true;
                int64_t sum = 0;
                for (const auto& child : t.Result().Children()) sum += ParseCount(child.Value());
                record.Count = int(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
            }
            Report(callback, record);
        });
}

void CorvinBackendController::GetRequestedFriendsCount(Callback<GetRequestedFriendsCountCallback> callback) {
    std::string me = MyId("GetRequestedFriendsCount");
    if (me.empty()) return Report(callback, GetRequestedFriendsCountCallback{});
    Root().Child(Constants::UserRequestedFriendsKey).Child(me).Child(Constants::ContainerListKey).GetValueAsync()
        .ContinueWithOnMainThread([callback](Task<DataSnapshot> t) {
            GetRequestedFriendsCountCallback record;
            if (t.IsCompletedSuccessfully()) {
                record.IsSuccess = true;
                record.Count = int(t.Result().ChildrenCount());
            }
            Report(callback, record);
        });
}

void CorvinBackendController::GetBadgeCount(Callback<OnBadgeUpdatedCallback> callback) {
    Self self(this);
    GetRequestedFriendsCount([self, callback](const GetRequestedFriendsCountCallback& requests) {
        if (!requests.IsSuccess || !self) return;
        int friends = requests.Count;
        self->GetUnreadCountMessage([friends, callback](const GetUnreadCountMessageCallback& unread) {
            if (!unread.IsSuccess) return;
            OnBadgeUpdatedCallback record;
            record.FriendsCount = friends;
            record.MessagesCount = unread.Count;
            record.AllCount = record.FriendsCount + record.MessagesCount;
            Report(callback, record);
        });
    });
}

void CorvinBackendController::UpdateTypingMessage(const std::string& _userID, const std::string& _typing) {
    std::string me = Pair("UpdateTypingMessage", _userID);
    std::string chat = me.empty() ? std::string() : GetUserMessageKey(me, _userID);
    if (chat.empty()) return;
    // Only a change reaches the partner: two edits in one millisecond would write the same
    // time twice, so a time marker never repeats or goes back.
    std::string marker = _typing;
    int64_t n = ParseMarker(marker);
    if (n >= 0) {
        int64_t& last = lastTypingMarker_[_userID];
        if (n <= last && last < INT64_MAX) n = last + 1;
        last = n;
        marker = std::to_string(n);
    }
    Root().Child(Constants::UserMessagesKey).Child(chat).Child(Constants::TypingMSGKey).Child(me).SetValueAsync(marker);
}

}  // namespace Corvin
