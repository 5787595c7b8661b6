/*
 * Turns user records, custom values and settings into JSON and back. Reading is tolerant: the
 * small helpers Text and Number look up a member and give an empty text or a fallback when it is
 * absent or of another type, so the records come out with usable defaults instead of an exception.
 * User and PellumSettings share ReadCustomValue for their list entries. Writing goes through
 * User::ToJsonObject, whose member names must match those read in User::FromJsonObject.
 */
#include "social/profile/PellumRecords.h"

#include <cmath>

namespace Pellum {

namespace {
using nlohmann::json;
using nlohmann::ordered_json;

std::string Text(const json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    if (it->is_number_unsigned()) return std::to_string(it->get<uint64_t>());
    // dump writes 2.5 as "2.5", where std::to_string would give "2.500000". Booleans, null, arrays
    // and objects fall through to the empty text below.
    if (it->is_number_float()) return it->dump();
    return {};
}

// Goes through double, so a fraction is cut off for an integer T: 1.9 read as int gives 1. A text
// such as "12" is not a number here and gives the fallback.
template <typename T>
T Number(const json& j, const char* name, T fallback) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    if (!std::isfinite(v)) return fallback;
    return static_cast<T>(v);
}

CustomValue ReadCustomValue(const json& j) {
    CustomValue v;
    if (!j.is_object()) return v;
    v.ValueID = Text(j, "ValueID");
    int type = Number<int>(j, "ValueType", 0);
    // Only 0, 1 and 2 name a type. A stored 3 or -1 becomes String rather than an enum value that
    // no code expects.
    v.ValueType = type >= 0 && type <= 2 ? static_cast<CustomValueType>(type) : CustomValueType::String;
    // Read as double so that the range can be checked before the cast, which is undefined for a
    // value that does not fit. 3000000000 gives 0; every int32_t is exact in a double, so valid
    // values lose nothing.
    double i = Number<double>(j, "IntValue", 0);
    v.IntValue = i >= INT32_MIN && i <= INT32_MAX ? static_cast<int32_t>(i) : 0;
    v.StringValue = Text(j, "StringValue");
    v.FloatValue = Number<float>(j, "FloatValue", 0);
    return v;
}

// Lists come back from the database as arrays, or as maps keyed "0", "1", ...
std::vector<CustomValue> ReadCustomValues(const json& j) {
    // The map form is read by counting up from "0" and stops at the first gap: with keys "0" and
    // "2" only the first entry is taken. Counting also keeps numeric order, where iterating the
    // map would put "10" before "2".
    std::vector<CustomValue> out;
    auto it = j.find("CustomValues");
    if (it == j.end()) return out;
    if (it->is_array())
        for (const auto& e : *it) out.push_back(ReadCustomValue(e));
    else if (it->is_object())
        for (size_t i = 0; it->contains(std::to_string(i)); ++i) out.push_back(ReadCustomValue((*it)[std::to_string(i)]));
    return out;
}
}  // namespace

// Uses ordered_json because the plain json type sorts its members by name; the order of these
// assignments is the order in the text.
ordered_json User::ToJsonObject() const {
    ordered_json j;
    j["UserID"] = UserID;
    j["FullName"] = FullName;
    j["FirstName"] = FirstName;
    j["LastName"] = LastName;
    j["Phone"] = Phone;
    j["DataRegistration"] = DataRegistration;
    j["LastActivity"] = LastActivity;
    j["NickName"] = NickName;
    // Set before the loop so that a user without custom values still gets an empty array, not a
    // missing member.
    j["CustomValues"] = ordered_json::array();
    for (const CustomValue& v : CustomValues) {
        ordered_json c;
        c["ValueID"] = v.ValueID;
        c["ValueType"] = static_cast<int>(v.ValueType);
        c["IntValue"] = v.IntValue;
        c["StringValue"] = v.StringValue;
        c["FloatValue"] = v.FloatValue;
        j["CustomValues"].push_back(c);
    }
    return j;
}

std::string User::ToJson() const { return ToJsonObject().dump(); }

User User::FromJsonObject(const json& j) {
    User u;
    if (!j.is_object()) return u;
    u.UserID = Text(j, "UserID");
    u.FullName = Text(j, "FullName");
    u.FirstName = Text(j, "FirstName");
    u.LastName = Text(j, "LastName");
    u.Phone = Text(j, "Phone");
    u.DataRegistration = Text(j, "DataRegistration");
    u.LastActivity = Text(j, "LastActivity");
    u.NickName = Text(j, "NickName");
    u.CustomValues = ReadCustomValues(j);
    return u;
}

// With exceptions switched off, parse returns a discarded value for malformed text. That is no
// object, so FromJsonObject answers with an empty User.
User User::FromJson(const std::string& text) { return FromJsonObject(json::parse(text, nullptr, false)); }

// These texts are used both in avatar file names and as the names accepted in the settings, so
// changing one affects stored pictures and settings alike.
const char* ImageSizeName(ImageSize size) {
    switch (size) {
        case ImageSize::Size_1024: return "Size_1024";
        case ImageSize::Size_512: return "Size_512";
        case ImageSize::Size_256: return "Size_256";
        case ImageSize::Size_128: return "Size_128";
        default: return "Origin";
    }
}

std::string AvatarFileName(ImageSize size) { return std::string("Image_") + ImageSizeName(size) + ".jpg"; }

// The first entry with the key wins if there are duplicates; an unknown key counts as String.
CustomValueType PellumSettings::GetValueTypeByKey(const std::string& _key) const {
    for (const CustomValue& v : CustomValues)
        if (v.ValueID == _key) return v.ValueType;
    return CustomValueType::String;
}

PellumSettings PellumSettings::FromJson(const json& j) {
    PellumSettings s;
    if (!j.is_object()) return s;
    // Writes to out only when the member exists with the right type, so a "true" in quotes leaves
    // the default alone. The text helper below does the same for strings.
    auto flag = [&](const char* n, bool& out) {
        if (j.contains(n) && j[n].is_boolean()) out = j[n];
    };
    auto text = [&](const char* n, std::string& out) {
        if (j.contains(n) && j[n].is_string()) out = j[n];
    };
    flag("UseApiOnly", s.UseApiOnly);
    s.MinAllowPasswordCharacters = Number<int>(j, "MinAllowPasswordCharacters", s.MinAllowPasswordCharacters);
    text("EmailValidationCharacter", s.EmailValidationCharacter);
    flag("UseEmailConfirm", s.UseEmailConfirm);
    flag("AutoSaveUserCredentials", s.AutoSaveUserCredentials);
    flag("AutoLoginOnStart", s.AutoLoginOnStart);
    text("SystemDateFormat", s.SystemDateFormat);
    flag("AllowToLoadScene", s.AllowToLoadScene);
    text("LoginSceneName", s.LoginSceneName);
    text("ProfileSceneName", s.ProfileSceneName);
    text("LoginWindowPrefab", s.LoginWindowPrefab);
    text("RegistrationWindowPrefab", s.RegistrationWindowPrefab);
    text("LoadingWindowPrefab", s.LoadingWindowPrefab);
    text("PopupWindowPrefab", s.PopupWindowPrefab);
    text("UserProfileWindowPrefab", s.UserProfileWindowPrefab);
    text("RestorePasswordWindowPrefab", s.RestorePasswordWindowPrefab);
    s.UploadImageQuality = Number<int>(j, "UploadImageQuality", s.UploadImageQuality);
    // By number or by name ("Size_256"), as the asset chooses.
    int size = Number<int>(j, "ProfileAvatarSize", 0);
    std::string sizeName;
    text("ProfileAvatarSize", sizeName);
    // A name leaves size at 0, which matches Origin. Origin must therefore come first: for
    // "Size_256" the loop sets Origin, then overwrites it with Size_256. The number 256 matches
    // once, and 300 matches nothing and keeps the default.
    for (ImageSize v : {ImageSize::Origin, ImageSize::Size_1024, ImageSize::Size_512, ImageSize::Size_256, ImageSize::Size_128})
        if (static_cast<int>(v) == size || sizeName == ImageSizeName(v)) s.ProfileAvatarSize = v;
    text("DefaultAvatarTexture", s.DefaultAvatarTexture);
    if (j.contains("CustomValues") && j["CustomValues"].is_array())
        for (const auto& e : j["CustomValues"]) s.CustomValues.push_back(ReadCustomValue(e));
    return s;
}

}  // namespace Pellum
