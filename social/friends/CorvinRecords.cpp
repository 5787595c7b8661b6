/*
 * Turns chat messages into JSON and back, reads the settings asset, and picks the name to show for
 * a user. Both readers start from a default-built record and overwrite a field only when the JSON
 * holds a value of the right type, so incomplete data gives a usable record instead of an error.
 */
#include "social/friends/CorvinRecords.h"

namespace Corvin {

using json = nlohmann::json;

// Returns a reference into user, not a copy, so it must not outlive that object; do not keep the
// result of a call on a temporary User.
const std::string& DisplayNameOf(const User& user, NameDisplayOption option) {
    switch (option) {
        case NameDisplayOption::LAST_NAME: return user.LastName;
        case NameDisplayOption::FIRST_NAME: return user.FirstName;
        case NameDisplayOption::NICKNAME: return user.NickName;
        // Covers FULL_NAME and also any number outside the enum.
        default: return user.FullName;
    }
}

nlohmann::ordered_json Message::ToJsonObject() const {
    // ordered_json keeps the order of insertion. The plain json type would sort the members by
    // name and put BodyTXT before Key.
    nlohmann::ordered_json j;
    j["Key"] = Key;
    j["BodyTXT"] = BodyTXT;
    j["DateCreated"] = DateCreated;
    j["UserID"] = UserID;
    j["FullName"] = FullName;
    j["TargetId"] = TargetId;
    return j;
}

// Gives compact text on one line. The strings must be valid UTF-8, because dump() throws on
// anything else.
std::string Message::ToJson() const { return ToJsonObject().dump(); }

Message Message::FromJsonObject(const json& j, const std::string& nodeKey) {
    Message m;
    auto text = [&](const char* name, std::string& out) {
        if (j.is_object())
            if (auto it = j.find(name); it != j.end() && it->is_string()) out = it->get<std::string>();
    };
    text("BodyTXT", m.BodyTXT);
    text("DateCreated", m.DateCreated);
    text("UserID", m.UserID);
    text("FullName", m.FullName);
    text("TargetId", m.TargetId);
    // For example, {"Key":"old","BodyTXT":"hi","UserID":5} read with nodeKey "k1" gives Key "k1",
    // BodyTXT "hi" and an empty UserID, since 5 is not text.
    m.Key = nodeKey;
    return m;
}

namespace {
template <typename E>
E EnumField(const json& j, const char* name, E fallback, std::initializer_list<std::pair<const char*, E>> names) {
    auto it = j.find(name);
    if (it == j.end()) return fallback;
    // The first matching pair wins, by exact name or by number. For DisplayName, "NICKNAME" and 3
    // both give NICKNAME, while "nickname" and 7 match nothing and return the fallback.
    for (const auto& [n, v] : names)
        if ((it->is_string() && it->get<std::string>() == n) || (it->is_number_integer() && it->get<int>() == static_cast<int>(v)))
            return v;
    return fallback;
}
}  // namespace

CorvinSettings CorvinSettings::FromJson(const json& j) {
    CorvinSettings s;
    if (!j.is_object()) return s;
    // Only true and false count: 1 or "true" leaves the default in place.
    auto flag = [&](const char* name, bool& out) {
        if (auto it = j.find(name); it != j.end() && it->is_boolean()) out = it->get<bool>();
    };
    auto text = [&](const char* name, std::string& out) {
        if (auto it = j.find(name); it != j.end() && it->is_string()) out = it->get<std::string>();
    };
    flag("UseApiOnly", s.UseApiOnly);
    if (auto it = j.find("ActivityUpdateInterval"); it != j.end() && it->is_number()) s.ActivityUpdateInterval = it->get<float>();
    // Takes whole numbers only, so 7.5 here keeps the default 15, whereas the interval above
    // accepts both 7 and 7.5.
    if (auto it = j.find("ValidOnlineTimeMinute"); it != j.end() && it->is_number_integer()) s.ValidOnlineTimeMinute = it->get<int>();
    flag("ForceAddToFriends", s.ForceAddToFriends);
    flag("EnableInGameNotification", s.EnableInGameNotification);
    flag("EnableCacheUsersAvatar", s.EnableCacheUsersAvatar);
    // The field's current value is passed as the fallback, so the default is stated once, in the
    // struct.
    s.FriendsAvatarSize = EnumField<ImageSize>(j, "FriendsAvatarSize", s.FriendsAvatarSize,
                                               {{"Origin", ImageSize::Origin}, {"Size_1024", ImageSize::Size_1024},
                                                {"Size_512", ImageSize::Size_512}, {"Size_256", ImageSize::Size_256},
                                                {"Size_128", ImageSize::Size_128}});
    s.DisplayName = EnumField<NameDisplayOption>(j, "DisplayName", s.DisplayName,
                                                 {{"FULL_NAME", NameDisplayOption::FULL_NAME},
                                                  {"LAST_NAME", NameDisplayOption::LAST_NAME},
                                                  {"FIRST_NAME", NameDisplayOption::FIRST_NAME},
                                                  {"NICKNAME", NameDisplayOption::NICKNAME}});
    flag("ShowOnlyDefaultAvatar", s.ShowOnlyDefaultAvatar);
    text("FriendsListUIPrefab", s.FriendsListUIPrefab);
    text("PopupUIPrefab", s.PopupUIPrefab);
    text("MessageWindowsPrefab", s.MessageWindowsPrefab);
    text("NotificationPrefab", s.NotificationPrefab);
    return s;
}

}  // namespace Corvin
