#include "platform/backend/Rules.h"

namespace tolvan::backend {

namespace {
bool IsPairList(const std::string& top) {
    return top == "UserFriends" || top == "UserRequestedFriends" || top == "UserPendingFriends" ||
           top == "UnreadMessages";
}

bool Exists(const Json& tree, const Path& path) { return Find(tree, path) != nullptr; }

bool Refuse(std::string& why, const std::string& text) {
    why = text;
    return false;
}
}  // namespace

bool ChatKeyHasUser(const std::string& key, const std::string& uid) {
    if (uid.empty() || key.size() < uid.size() + 2) return false;
    if (key.compare(0, uid.size() + 1, uid + "-") == 0) return true;
    return key.compare(key.size() - uid.size() - 1, std::string::npos, "-" + uid) == 0;
}

bool CanWrite(const Json& tree, const std::string& uid, const Path& path, WriteKind kind, const Json& value,
              std::string& why) {
    if (uid.empty()) return Refuse(why, "sign in first");
    if (path.size() < 2) return Refuse(why, "writes at this level are not allowed");
    const std::string& top = path[0];
    const std::string& owner = path[1];

    if (top == "Users") return owner == uid || Refuse(why, "only the owner writes a user record");

    if (IsPairList(top)) {
        if (owner == uid) return true;
        // Under another user's node: only List/<own id>, and only as the flows need it.
        if (path.size() != 4 || path[2] != "List" || path[3] != uid)
            return Refuse(why, "only the entry keyed by your own id may be written here");
        if (top == "UserRequestedFriends") {
            if (kind == WriteKind::Increment) return Refuse(why, "not a counter");
            return true;  // asking for friendship, or taking the request back
        }
        if (top == "UserPendingFriends")
            return kind == WriteKind::Remove || Refuse(why, "only removal is allowed here");
        if (top == "UserFriends") {
            if (kind == WriteKind::Remove) return true;
            if (kind == WriteKind::Increment) return Refuse(why, "not a counter");
            // Becoming the other user's friend needs that user's request to us.
            if (Exists(tree, {"UserPendingFriends", owner, "List", uid}) ||
                Exists(tree, {"UserRequestedFriends", uid, "List", owner}))
                return true;
            return Refuse(why, "no friend request from this user");
        }
        // UnreadMessages: one more unread message from us, nothing else.
        if (kind == WriteKind::Increment && value.is_number_integer() && value.get<int64_t>() == 1) return true;
        return Refuse(why, "only an increment by one is allowed here");
    }

    if (top == "UserMessagesList") {
        if (owner == uid) return true;
        if (path.size() != 3) return Refuse(why, "only whole chat-list entries may be written here");
        const Json* current = Find(tree, path);
        if (current && !(current->is_string() && current->get<std::string>() == uid))
            return Refuse(why, "this entry is not yours");
        if (kind == WriteKind::Remove) return true;
        if (kind == WriteKind::Set && value.is_string() && value.get<std::string>() == uid) return true;
        return Refuse(why, "a chat-list entry must name its writer");
    }

    if (top == "UserMessages") {
        if (!ChatKeyHasUser(owner, uid)) return Refuse(why, "not a chat of yours");
        if (path.size() == 4 && path[2] == "Typing")
            return (path[3] == uid && kind != WriteKind::Increment) || Refuse(why, "only your own typing entry");
        if (path.size() >= 4 && path[2] == "List") {
            if (kind == WriteKind::Increment) return Refuse(why, "not a counter");
            const Json* existing = Find(tree, {path[0], path[1], path[2], path[3]});
            if (existing && !(existing->is_object() && existing->value("UserID", "") == uid))
                return Refuse(why, "this message is not yours");
            if (path.size() == 4 && kind == WriteKind::Set &&
                !(value.is_object() && value.value("UserID", "") == uid))
                return Refuse(why, "a message must carry its writer's id");
            if (path.size() > 4 && path[4] == "UserID") return Refuse(why, "a message's writer cannot change");
            return true;
        }
        return Refuse(why, "only messages and typing entries may be written in a chat");
    }

    return Refuse(why, "unknown database node");
}

namespace {
Json RedactAt(const Json& value, Path& at, const std::string& uid) {
    size_t d = at.size();
    if (d == 0 || d == 1) {
        if (d == 1 && at[0] != "Users" && !IsPairList(at[0]) && at[0] != "UserMessagesList" &&
            at[0] != "UserMessages")
            return Json();
        if (!value.is_object()) return d == 0 ? Json() : Json();
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            at.push_back(it.key());
            Json v = RedactAt(it.value(), at, uid);
            at.pop_back();
            if (!v.is_null()) out[it.key()] = std::move(v);
        }
        return out.empty() ? Json() : out;
    }
    const std::string& top = at[0];
    const std::string& owner = at[1];
    if (top == "UserMessages") return ChatKeyHasUser(owner, uid) ? value : Json();
    if (owner == uid) return value;
    if (top == "Users") {
        if (d >= 3) return at[2] == "Phone" ? Json() : value;
        if (!value.is_object()) return value;
        Json out = value;
        out.erase("Phone");
        return out.empty() ? Json() : out;
    }
    if (IsPairList(top)) {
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

Json Redact(const Json& value, const Path& path, const std::string& uid) {
    if (uid.empty() || value.is_null()) return Json();
    Path at = path;
    return RedactAt(value, at, uid);
}

}  // namespace tolvan::backend
