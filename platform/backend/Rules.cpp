/*
 * Decides who may write, listen to and see each part of the database, and which user the stored
 * data counts against. CanWrite picks a rule by the first path component and passes the write to a
 * helper for that kind of node; a refusal returns false and leaves its reason in why. Reading goes
 * through Redact, which walks down to the per-user level and returns a copy without what the
 * viewer may not see, or null when nothing is left. Nothing here keeps state or changes the tree,
 * so an answer holds only while the tree passed in stays as it was.
 */
#include "platform/backend/Rules.h"

#include <algorithm>
#include <cctype>

namespace tolvan::backend {

namespace {
// These nodes share the layout <top>/<owner>/List/<other user's id>. The write, listen, quota and
// redaction rules all branch on this test, so a name added here gets all of them at once; in
// OtherPairListWrite it would fall through to the UnreadMessages rule at the end.
bool IsPairList(const std::string& top) {
    return top == "UserFriends" || top == "UserRequestedFriends" || top == "UserPendingFriends" ||
           top == "UnreadMessages";
}

bool Exists(const Json& tree, const Path& path) { return Find(tree, path) != nullptr; }

// Returns false so that a rule can be written as "condition || Refuse(...)". why is set only on a
// refusal and keeps its old content when the write is allowed.
bool Refuse(std::string& why, const std::string& text) {
    why = text;
    return false;
}

// A value that names a user: what chat-list entries hold.
bool IsUserId(const Json& v) { return v.is_string() && ValidUserId(v.get_ref<const std::string&>()); }

// The stored 0 of friend and request entries: the presence of a list entry is what counts,
// so its value carries nothing.
bool IsZero(const Json& v) { return v.is_number_integer() && v.get<int64_t>() == 0 && !v.is_number_float(); }

// An entry of a pair list as its owner may store it.
bool OwnEntryValue(const std::string& top, const Json& v) {
    // Any plain value passes for a counter, but null, objects and arrays do not, so an entry
    // cannot grow children.
    if (top == "UnreadMessages") return v.is_number_integer() || v.is_string() || v.is_boolean() || v.is_number_float();
    return IsZero(v);
}

// A whole list ({id: entry}) or node ({"List": list}) of a pair list, as its owner writes it.
bool OwnListValue(const std::string& top, const Json& list) {
    if (!list.is_object()) return false;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (!OwnEntryValue(top, it.value())) return false;
    return true;
}

// The shape checks come before the Remove case, so a removal outside List or below an entry is
// refused as well. What remains is the node (2 components), its List (3) or one entry (4).
bool OwnPairListWrite(const std::string& top, const Path& path, WriteKind kind, const Json& value, std::string& why) {
    if (path.size() >= 3 && path[2] != "List") return Refuse(why, "only the List of this node may be written");
    if (path.size() > 4) return Refuse(why, "a list entry holds no children");
    if (kind == WriteKind::Remove) return true;
    if (kind == WriteKind::Increment)
        return (top == "UnreadMessages" && path.size() == 4) || Refuse(why, "not a counter");
    if (top == "UserRequestedFriends")
        return Refuse(why, "received requests are written by the users who send them; the owner may only remove them");
    // The expected value depends on the depth: UserFriends/u1 takes {"List": {"u2": 0}},
    // UserFriends/u1/List takes {"u2": 0}, and UserFriends/u1/List/u2 takes 0. The contains test
    // must stay ahead of value["List"], because a const lookup of a missing key is undefined. An
    // empty list passes.
    bool ok = path.size() == 4   ? OwnEntryValue(top, value)
              : path.size() == 3 ? OwnListValue(top, value)
                                 : value.is_object() && value.size() == 1 && value.contains("List") &&
                                       OwnListValue(top, value["List"]);
    return ok || Refuse(why, top == "UnreadMessages" ? "a counter holds a plain value" : "an entry holds the number 0");
}

bool OtherPairListWrite(const Json& tree, const std::string& uid, const std::string& top, const std::string& owner,
                        const Path& path, WriteKind kind, const Json& value, std::string& why) {
    // Under another user's node: only List/<own id>, and only as the flows need it.
    if (path.size() != 4 || path[2] != "List" || path[3] != uid)
        return Refuse(why, "only the entry keyed by your own id may be written here");
    if (top == "UserRequestedFriends") {
        if (kind == WriteKind::Remove) return true;  // taking the request back
        if (kind == WriteKind::Set && IsZero(value)) return true;  // asking for friendship
        return Refuse(why, "a friend request holds the number 0");
    }
    // The pending list is its owner's own record of requests sent, and the UserFriends rule below
    // takes an entry there as proof of consent. If others could add entries, they could make
    // themselves friends.
    if (top == "UserPendingFriends")
        return kind == WriteKind::Remove || Refuse(why, "only removal is allowed here");
    if (top == "UserFriends") {
        if (kind == WriteKind::Remove) return true;  // either side ends a friendship
        if (kind != WriteKind::Set || !IsZero(value)) return Refuse(why, "a friend entry holds the number 0");
        // Becoming the other user's friend needs that user's standing request to us,
        // in an entry only that user can have made.
        if (Exists(tree, {"UserPendingFriends", owner, "List", uid}) ||
            Exists(tree, {"UserRequestedFriends", uid, "List", owner}))
            return true;
        return Refuse(why, "no friend request from this user");
    }
    // UnreadMessages: one more unread message from us, nothing else.
    if (kind == WriteKind::Increment && value.is_number_integer() && value.get<int64_t>() == 1) return true;
    return Refuse(why, "only an increment by one is allowed here");
}

// A removal counts wherever it stands in the request, and one of a parent path, such as the whole
// list, covers the entries under it.
bool RemovedInRequest(const std::vector<RequestWrite>& request, const Path& path) {
    return std::any_of(request.begin(), request.end(),
                       [&](const RequestWrite& w) { return w.kind == WriteKind::Remove && IsPrefix(w.path, path); });
}

// A chat list is UserMessagesList/<owner>/<key> with a user id as the value. The owner may write
// the whole list or one entry; anyone else may touch only an entry that names them, or a key not
// yet in use.
bool ChatListWrite(const Json& tree, const std::string& uid, const Path& path, WriteKind kind, const Json& value,
                   std::string& why, const std::vector<RequestWrite>& request) {
    const std::string& owner = path[1];
    if (kind == WriteKind::Increment) return Refuse(why, "not a counter");
    if (owner == uid) {
        if (path.size() > 3) return Refuse(why, "a chat-list entry holds no children");
        if (kind == WriteKind::Remove) return true;
        if (path.size() == 3) return IsUserId(value) || Refuse(why, "a chat-list entry holds a user id");
        if (!value.is_object()) return Refuse(why, "a chat list maps keys to user ids");
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!IsUserId(it.value())) return Refuse(why, "a chat-list entry holds a user id");
        return true;
    }
    if (path.size() != 3) return Refuse(why, "only whole chat-list entries may be written here");
    const Json* current = Find(tree, path);
    // An absent entry passes, so a new key can be taken and removing a missing entry is no error.
    // An entry naming a third user can be neither overwritten nor removed.
    if (current && !(current->is_string() && current->get<std::string>() == uid))
        return Refuse(why, "this entry is not yours");
    if (kind == WriteKind::Remove) return true;
    // The entry names the chat of the two: its value is the writer's id.
    if (!(value.is_string() && value.get<std::string>() == uid)) return Refuse(why, "a chat-list entry must name its writer");
    // One entry per partner: the flows remove the old entry before (or with) the new one.
    if (const Json* list = Find(tree, {path[0], owner}); list && list->is_object())
        for (auto it = list->begin(); it != list->end(); ++it) {
            // The key being written is skipped, since replacing one's own entry under the same key
            // leaves just one. Another key that also holds uid blocks the write unless this
            // request removes it.
            if (it.key() == path[2] || !(it->is_string() && it->get<std::string>() == uid)) continue;
            if (!RemovedInRequest(request, {path[0], owner, it.key()}))
                return Refuse(why, "this list already has an entry naming you");
        }
    return true;
}

// The complete set of keys a message may have. Only UserID and TargetId are required, by the
// checks in ChatWrite; the others may be absent.
const char* const kMessageFields[] = {"Key", "BodyTXT", "DateCreated", "UserID", "FullName", "TargetId"};

bool ChatWrite(const Json& tree, const std::string& uid, const Path& path, WriteKind kind, const Json& value,
               std::string& why) {
    // An empty partner means uid is not one of the two in the key. The name found here is compared
    // with TargetId further down.
    std::string partner = ChatPartner(path[1], uid);
    if (partner.empty()) return Refuse(why, "not a chat of yours");
    if (path.size() == 4 && path[2] == "Typing") {
        if (path[3] != uid) return Refuse(why, "only your own typing entry");
        if (kind == WriteKind::Remove) return true;
        if (kind == WriteKind::Set && value.is_string() && value.get_ref<const std::string&>().size() <= 64) return true;
        return Refuse(why, "a typing entry holds a short text");
    }
    if (path.size() >= 4 && path[2] == "List") {
        if (path.size() > 4) return Refuse(why, "a message is written whole, once");
        if (kind != WriteKind::Set) return Refuse(why, "a sent message cannot be changed or removed");
        // Together with the refusal of every kind but Set, this makes messages write-once.
        // QuotaOwner relies on the stored UserID to name the sender, so that field must not change
        // later.
        if (Exists(tree, path)) return Refuse(why, "a sent message cannot be changed");
        if (!value.is_object()) return Refuse(why, "a message is an object of texts");
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (std::find(std::begin(kMessageFields), std::end(kMessageFields), it.key()) == std::end(kMessageFields))
                return Refuse(why, "a message has no field \"" + it.key() + "\"");
            if (!it->is_string()) return Refuse(why, "a message's fields are texts");
        }
        // The loop above has already made sure that every field is a string; value() would throw
        // on another type. A missing field reads as "", which matches neither uid nor partner, as
        // both are non-empty here, so the message is refused.
        if (value.value("UserID", "") != uid) return Refuse(why, "a message must carry its writer's id");
        if (value.value("TargetId", "") != partner) return Refuse(why, "a message's TargetId must be the chat partner");
        return true;
    }
    return Refuse(why, "only messages and typing entries may be written in a chat");
}
}  // namespace

// Accepts 1 to 128 letters or digits. A valid id thus never contains the "-" that separates the
// two ids of a chat key. The cast is needed because isalnum is undefined for negative char values.
bool ValidUserId(std::string_view uid) {
    return !uid.empty() && uid.size() <= 128 &&
           std::all_of(uid.begin(), uid.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool ChatKeyHasUser(const std::string& key, const std::string& uid) { return !ChatPartner(key, uid).empty(); }

// Returns the other id of a "<id>-<id>" key, or an empty string when uid is on neither side. For
// "ab-cd", uid "ab" gives "cd" and "cd" gives "ab", while "a" gives nothing because the dash has
// to match too.
std::string ChatPartner(const std::string& key, const std::string& uid) {
    // The shortest match is uid, a dash and one more character. This also keeps the subtraction
    // for the suffix test from wrapping below zero.
    if (uid.empty() || key.size() < uid.size() + 2) return {};
    if (key.compare(0, uid.size() + 1, uid + "-") == 0) return key.substr(uid.size() + 1);
    if (key.compare(key.size() - uid.size() - 1, std::string::npos, "-" + uid) == 0)
        return key.substr(0, key.size() - uid.size() - 1);
    return {};
}

bool CanWrite(const Json& tree, const std::string& uid, const Path& path, WriteKind kind, const Json& value,
              std::string& why, const std::vector<RequestWrite>& request) {
    if (uid.empty()) return Refuse(why, "sign in first");
    // The rules below, and the helpers they call, read path[1] without checking the length again.
    if (path.size() < 2) return Refuse(why, "writes at this level are not allowed");
    const std::string& top = path[0];
    const std::string& owner = path[1];

    if (top == "Users") return owner == uid || Refuse(why, "only the owner writes a user record");
    if (IsPairList(top))
        return owner == uid ? OwnPairListWrite(top, path, kind, value, why)
                            : OtherPairListWrite(tree, uid, top, owner, path, kind, value, why);
    if (top == "UserMessagesList") return ChatListWrite(tree, uid, path, kind, value, why, request);
    if (top == "UserMessages") return ChatWrite(tree, uid, path, kind, value, why);
    return Refuse(why, "unknown database node");
}

bool CanListen(const std::string& uid, const Path& path, std::string& why) {
    if (uid.empty()) return Refuse(why, "sign in first");
    if (path.size() < 2) return Refuse(why, "a listener watches one user's node or one chat, not a whole level");
    const std::string& top = path[0];
    if (top == "Users") return true;  // others see the public fields only
    if (IsPairList(top) || top == "UserMessagesList")
        return path[1] == uid || Refuse(why, "another user's lists are private");
    if (top == "UserMessages") return ChatKeyHasUser(path[1], uid) || Refuse(why, "not a chat of yours");
    return Refuse(why, "unknown database node");
}

// Names the group of viewers who get the same redacted value for a path. Everyone but the owner
// sees a user record without Phone, and both partners see a chat whole, so these share "*"; other
// views depend on the viewer's own id. "*" cannot clash with a valid id, which is alphanumeric.
std::string ViewClass(const Path& path, const std::string& uid) {
    if (path.size() >= 2 && path[0] == "Users" && path[1] != uid) return "*";
    if (path.size() >= 2 && path[0] == "UserMessages") return "*";
    return uid;
}

// Lists and records count against the user whose node they are in, even when someone else wrote
// the entry; messages count against their sender. An empty result means that no single user can be
// named, as for a whole chat.
std::string QuotaOwner(const Json& tree, const Path& path, const Json* node) {
    if (path.size() < 2) return {};
    const std::string& top = path[0];
    if (top == "Users" || IsPairList(top) || top == "UserMessagesList") return path[1];
    if (top != "UserMessages" || path.size() < 4) return {};
    if (path[2] == "Typing") return path[3];
    if (path[2] != "List") return {};
    // node stands for the message only when the path ends at it. For a deeper path it would be a
    // single field, so the message is looked up in the tree to find its UserID.
    const Json* message = path.size() == 4 && node ? node : Find(tree, {path[0], path[1], path[2], path[3]});
    if (!message || !message->is_object()) return {};
    auto it = message->find("UserID");
    return it != message->end() && it->is_string() ? it->get<std::string>() : std::string();
}

namespace {
// at is the path of value and is shared by the whole recursion, so each push_back needs its
// pop_back. Recursion stops at depth 2, where the per-user rules decide on the value as a whole.
Json RedactAt(const Json& value, Path& at, const std::string& uid) {
    size_t d = at.size();
    if (d == 0 || d == 1) {
        if (d == 1 && at[0] != "Users" && !IsPairList(at[0]) && at[0] != "UserMessagesList" &&
            at[0] != "UserMessages")
            return Json();
        if (!value.is_object()) return Json();
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            at.push_back(it.key());
            Json v = RedactAt(it.value(), at, uid);
            at.pop_back();
            // Hidden children are left out rather than stored as null, and an object left empty
            // becomes null itself, so a viewer cannot tell hidden data from absent data.
            if (!v.is_null()) out[it.key()] = std::move(v);
        }
        return out.empty() ? Json() : out;
    }
    const std::string& top = at[0];
    const std::string& owner = at[1];
    if (top == "UserMessages") return ChatKeyHasUser(owner, uid) ? value : Json();
    if (owner == uid) return value;
    if (top == "Users") {
        // At this depth the path may point at the field itself or below it, so the name is checked
        // in the path; at depth 2 the field is erased from a copy instead.
        if (d >= 3) return at[2] == "Phone" ? Json() : value;
        if (!value.is_object()) return value;
        Json out = value;
        out.erase("Phone");
        return out.empty() ? Json() : out;
    }
    if (IsPairList(top)) {
        // Another user's pair list shows only the entry keyed by the viewer, wrapped again so that
        // the result has the shape expected at this depth: List and id at depth 2, the id alone at
        // depth 3.
        if (d == 2) {
            const Json* mine = Find(value, {"List", uid});
            if (!mine) return Json();
            return Json{{"List", Json{{uid, *mine}}}};
        }
        if (at[2] != "List") return Json();
        if (d == 3) {
            const Json* mine = Find(value, {uid});
            if (!mine) return Json();
            return Json{{uid, *mine}};
        }
        return at[3] == uid ? value : Json();
    }
    if (top == "UserMessagesList") {
        // Entries are picked by value here, not by key, since the value holds the user id. A
        // viewer sees the same entries that ChatListWrite lets them replace or remove.
        if (d == 2) {
            if (!value.is_object()) return Json();
            Json out = Json::object();
            for (auto it = value.begin(); it != value.end(); ++it)
                if (it->is_string() && it->get<std::string>() == uid) out[it.key()] = *it;
            return out.empty() ? Json() : out;
        }
        if (d == 3) return value.is_string() && value.get<std::string>() == uid ? value : Json();
        return Json();
    }
    return Json();
}
}  // namespace

// True means that Redact would return the value unchanged, so this has to stay in step with the
// cases in RedactAt that return value whole. False does not mean hidden: part of the value, or
// even all of it, may still be visible.
bool SeesWhole(const Path& path, const std::string& uid) {
    if (uid.empty() || path.size() < 2) return false;
    if (path[0] == "UserMessages") return ChatKeyHasUser(path[1], uid);
    return path[1] == uid && (path[0] == "Users" || IsPairList(path[0]) || path[0] == "UserMessagesList");
}

Json Redact(const Json& value, const Path& path, const std::string& uid) {
    if (uid.empty() || value.is_null()) return Json();
    // RedactAt extends and shortens its path while walking, so it works on a copy of the caller's.
    Path at = path;
    return RedactAt(value, at, uid);
}

}  // namespace tolvan::backend
