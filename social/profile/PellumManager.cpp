/*
 * Gives the game one entry point to user accounts: a single published manager loads the settings,
 * finds its child controllers and hands requests to the backend component. Results come back
 * through callbacks, and macros write the forwarding in three forms: plain calls, calls on the own
 * account, which first need a logged-in user's id, and calls that need no log-in here. A request
 * that finds no backend, or no user where one is needed, is refused on the spot. The manager also
 * keeps the saved log-in in the settings store, with the password passed through CredentialVault.
 */
#include "social/profile/PellumManager.h"

#include <chrono>
#include <ctime>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "social/profile/CredentialVault.h"
#include "social/profile/ManagerLifetime.h"

namespace Pellum {

namespace Log = tolvan::Log;
namespace Settings = tolvan::Settings;

// Searches the current world when nothing is published yet, so the manager returned may not have
// run Init.
tolvan::Ref<PellumManager> PellumManager::Instance() { return PublishedManager<PellumManager>(); }

void PellumManager::Init() {
    if (initDone_) return;  // a second wake-up of the same manager changes nothing
    // A copy that loses to a started manager stops here, before it loads settings or controllers,
    // and initDone_ stays false.
    if (!PublishManager(*this, instance)) return;
    LoadSettings();
    LoadControllers();
    initDone_ = true;
    // Raised last: PublishManager drops a later copy only once this is true. Until then, another
    // manager that wakes up takes over the published place instead.
    IsInited = true;
}

// Clears the published instance and IsInited only if this object is the published one, so a
// dropped copy leaves the running manager in place.
void PellumManager::OnDestroy() { ForgetManager(*this); }

void PellumManager::LoadSettings() {
    if (auto j = tolvan::Resources::LoadJson("Scriptable/PellumSettings.json")) ProfileSettings = PellumSettings::FromJson(*j);
    else Log::Error("Profile: Scriptable/PellumSettings.json is missing; the profile runs on its defaults");
    // Has to follow the load, since it edits the settings just read; after a missing file it
    // checks the defaults.
    RefuseLoopingScenes(ProfileSettings);
}

// Steps in only when all four conditions hold. With automatic log-in and scene loading on and both
// scenes named "Menu", the profile scene name becomes empty; automatic log-in itself stays on.
void PellumManager::RefuseLoopingScenes(PellumSettings& s) {
    // Each log-in would load the log-in scene, whose start logs in again: refused.
    if (s.AutoLoginOnStart && s.AllowToLoadScene && !s.ProfileSceneName.empty() && s.ProfileSceneName == s.LoginSceneName) {
        Log::Errorf("Profile: the scene after a log-in, \"{}\", is the log-in scene; it is not loaded after a log-in", s.ProfileSceneName);
        s.ProfileSceneName.clear();
    }
}

void PellumManager::LoadControllers() {
    ViewController = GetComponentInChildren<ProfileViewController>();
    // The type needs its namespace here, because inside the class the plain name finds the member
    // of the same name.
    ProfileController = GetComponentInChildren<Pellum::ProfileController>();
    BackendController = GetComponentInChildren<ProfileBackendController>();
    ProfileSolution = GetComponentInChildren<PellumSolution>();
}

// The log-in check only logs: the controller is returned either way, and null means that no such
// component was found. Callers that need a user must test IsUserLogined themselves, as OwnId does.
Pellum::ProfileController* PellumManager::PROFILE_CONTROLLER() {
    if (!IsUserLogined()) Log::Error("To access PROFILE CONTROLLER - you must be logged first");
    return ProfileController.get();
}

ProfileBackendController* PellumManager::BACKEND_CONTROLLER() {
    // This check also looks the component up if it is still unset, so it has to run before the
    // pointer is returned. A backend that is found but not initialised is logged and still
    // returned.
    if (!IsBackendInited()) Log::Error("To access BACKEND CONTROLLER - you must be inited first. Call init method");
    return BackendController.get();
}

bool PellumManager::IsBackendInited() {
    if (!BackendController) BackendController = GetComponentInChildren<ProfileBackendController>();
    return BackendController && BackendController->IsBackendInited();
}

// Does no lookup of its own: the answer is false until LoadControllers, InitBackend or
// IsBackendInited has found the backend.
bool PellumManager::IsUserLogined() { return BackendController && BackendController->IsUserLoggined(); }

namespace {
// The date and time format patterns of the settings: yyyy yy MM M dd d HH H hh h mm m ss s tt.
std::string FormatDate(const std::tm& t, const std::string& format) {
    // Works on runs of one repeated character, whose length picks the form. For 5 March 2024,
    // 14:07, "dd/M/yy h:mm tt" gives "05/3/24 2:07 PM". There is no quoting, so a pattern letter
    // inside literal text is read as a field too.
    std::string out;
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        size_t n = 1;
        while (i + n < format.size() && format[i + n] == c) ++n;
        // Twelve-hour clock: hours 0 and 12 both show as 12, and 13 shows as 1.
        int h12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
        switch (c) {
            // Four or more letters give the full year, one to three the last two digits: 2005
            // becomes "05".
            case 'y': out += n >= 4 ? std::to_string(t.tm_year + 1900) : two((t.tm_year + 1900) % 100); break;
            case 'M': out += n >= 2 ? two(t.tm_mon + 1) : std::to_string(t.tm_mon + 1); break;
            case 'd': out += n >= 2 ? two(t.tm_mday) : std::to_string(t.tm_mday); break;
            case 'H': out += n >= 2 ? two(t.tm_hour) : std::to_string(t.tm_hour); break;
            case 'h': out += n >= 2 ? two(h12) : std::to_string(h12); break;
            case 'm': out += n >= 2 ? two(t.tm_min) : std::to_string(t.tm_min); break;
            case 's': out += n >= 2 ? two(t.tm_sec) : std::to_string(t.tm_sec); break;
            case 't': out += t.tm_hour < 12 ? (n >= 2 ? "AM" : "A") : (n >= 2 ? "PM" : "P"); break;
            // Separators and unknown letters are copied through with their full run length.
            default: out.append(n, c);
        }
        i += n;
    }
    return out;
}
}  // namespace

std::string PellumManager::GetSystemDate() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the local struct, unlike localtime, whose result sits in a buffer shared with other
    // callers.
    localtime_r(&now, &local);
    return FormatDate(local, ProfileSettings.SystemDateFormat.empty() ? "MM/dd/yyyy HH:mm:ss" : ProfileSettings.SystemDateFormat);
}

// ---- Saved credentials

std::optional<UserCredentials> PellumManager::GetSavedCredentials() {
    // Both halves must be present; a login without a password, or the reverse, counts as nothing
    // saved.
    if (!Settings::HasKey(Constants::LoginSaveKey) || !Settings::HasKey(Constants::PasswordSaveKey)) return std::nullopt;
    std::string stored = Settings::GetString(Constants::PasswordSaveKey);
    UserCredentials c{Settings::GetString(Constants::LoginSaveKey), ""};
    if (!CredentialVault::IsProtected(stored)) {
        // A password left in the clear is protected at once, not at the next save.
        c.UserPassword = stored;
        if (auto p = CredentialVault::Protect(stored)) {
            Settings::SetString(Constants::PasswordSaveKey, *p);
            Settings::Flush();
        }
        return c;
    }
    auto plain = CredentialVault::Unprotect(stored);
    // A value that does not open reads as no saved log-in, but both keys stay in the store until
    // they are overwritten or cleared.
    if (!plain) return std::nullopt;
    c.UserPassword = *plain;
    return c;
}

// Does the full read rather than a key check, so a password that no longer opens counts as absent.
// It may also write to the store, when it meets one that is not yet protected.
bool PellumManager::HasSavedCredentials() { return GetSavedCredentials().has_value(); }

void PellumManager::SaveUserCredentials(const std::string& _mail, const std::string& _password) {
    // Protection comes before either write, so a failure leaves an earlier saved pair whole
    // instead of a new login beside an old password.
    auto p = CredentialVault::Protect(_password);
    if (!p) return;  // never stored in the clear
    Settings::SetString(Constants::LoginSaveKey, _mail);
    Settings::SetString(Constants::PasswordSaveKey, *p);
    Settings::Flush();
}

void PellumManager::ClearUserCredentials() {
    Settings::DeleteKey(Constants::LoginSaveKey);
    Settings::DeleteKey(Constants::PasswordSaveKey);
}

// ---- Forwarders

std::string PellumManager::OwnId() {
    Pellum::ProfileController* p = PROFILE_CONTROLLER();
    // An empty string stands for nobody logged in, and the own-account macro below refuses on it.
    return p && IsUserLogined() ? p->USER_ID() : std::string();
}

void PellumManager::InitBackend(Callback<CallbackInitBackendMessage> callback) {
    // Looks the component up directly, since BACKEND_CONTROLLER would log an error for a backend
    // that is not initialised yet, which is the normal state here.
    if (!BackendController) BackendController = GetComponentInChildren<ProfileBackendController>();
    if (BackendController) BackendController->InitBackend(std::move(callback));
}

// Expands to a whole function body and relies on a parameter named callback. Without a backend
// component the callback gets the default record at once, so the caller is not left waiting.
#define PELLUM_FORWARD(call, empty)                          \
    if (ProfileBackendController* b = BACKEND_CONTROLLER()) \
        b->call;                                            \
    else if (callback)                                      \
        callback(empty);

void PellumManager::RegisterNewUser(const std::string& _email, const std::string& _password,
                                    Callback<CallbackRegistrationMessage> callback) {
    PELLUM_FORWARD(RegisterNewUser(_email, _password, callback), CallbackRegistrationMessage{})
}
void PellumManager::RegisterNewUser(const UserCredentials& c, Callback<CallbackRegistrationMessage> callback) {
    // Unpacks the pair into the two-string overload, so both ways in share one refusal path; LogIn
    // does the same.
    RegisterNewUser(c.UserLogin, c.UserPassword, std::move(callback));
}
void PellumManager::RegisterNewUserWithCustomTokenID(const std::string& _tokenID, const User& _user,
                                                     Callback<CallbackRegistrationMessage> callback) {
    PELLUM_FORWARD(RegisterNewUserWithCustomTokenID(_tokenID, _user, callback), CallbackRegistrationMessage{})
}
void PellumManager::RegisterNewUserWithCustomAuthSystem(const std::string& _userID, const User& _user,
                                                        Callback<CallbackRegistrationMessage> callback) {
    PELLUM_FORWARD(RegisterNewUserWithCustomAuthSystem(_userID, _user, callback), CallbackRegistrationMessage{})
}
void PellumManager::LogIn(const std::string& _login, const std::string& _password, Callback<CallbackLoginMessage> callback) {
    PELLUM_FORWARD(LogIn(_login, _password, callback), CallbackLoginMessage{})
}
void PellumManager::LogIn(const UserCredentials& c, Callback<CallbackLoginMessage> callback) {
    LogIn(c.UserLogin, c.UserPassword, std::move(callback));
}
void PellumManager::LogInWithCustomTokenID(const std::string& _tokenID, Callback<CallbackLoginMessage> callback) {
    PELLUM_FORWARD(LogInWithCustomTokenID(_tokenID, callback), CallbackLoginMessage{})
}
void PellumManager::LogInWithCustomAuthSystem(const std::string& _userID, Callback<CallbackLoginMessage> callback) {
    PELLUM_FORWARD(LogInWithCustomAuthSystem(_userID, callback), CallbackLoginMessage{})
}
void PellumManager::SendMailVerification(Callback<CallbackSendVerificationEmail> callback) {
    PELLUM_FORWARD(SendVerifcationEmail(callback), CallbackSendVerificationEmail{})
}
void PellumManager::SendResetPasswordEmail(const std::string& _mail, Callback<CallbackSendResetPasswordEmail> callback) {
    PELLUM_FORWARD(SendResetPasswordEmail(_mail, callback), CallbackSendResetPasswordEmail{})
}
void PellumManager::LogOut(Callback<CallbackLogOut> callback) {
    PELLUM_FORWARD(LogOut(callback), CallbackLogOut{})
}
void PellumManager::SetUserData(const User& _user, Callback<CallbackSetUserDataMessage> callback) {
    PELLUM_FORWARD(SetUserData(_user, callback), CallbackSetUserDataMessage{})
}
#undef PELLUM_FORWARD

// Own-account operations: refused while nobody is logged in, so nothing goes under an empty id.
#define PELLUM_OWN(call, refusal)                              \
    ProfileBackendController* b = BACKEND_CONTROLLER();      \
    const std::string id = OwnId();                          \
    if (!b || id.empty()) {                                  \
        refusal;                                             \
        return;                                              \
    }                                                        \
    b->call;
// Unlike the own-account form, this refuses only when the backend component is missing and asks
// for no log-in. Both forms declare locals and return from the function, so they fit once in a
// void method. The refusal is pasted in as code: a comma in it outside parentheses would split the
// macro argument, as braces do not protect it.
#define PELLUM_ANY(call, refusal)                            \
    ProfileBackendController* b = BACKEND_CONTROLLER();      \
    if (!b) {                                                \
        refusal;                                             \
        return;                                              \
    }                                                        \
    b->call;
// Without the closing semicolon, so that it can be passed as a refusal, where the surrounding
// macro adds one.
#define PELLUM_REFUSE(Record)                                \
    if (callback) callback(Record{})
// The braced list takes on whatever record type the callback expects, so the field setters and
// UpdateUserActivity can share it.
#define PELLUM_REFUSE_VALUE                                  \
    if (callback) callback({false, "No user is logged in."})

// When refused, the caller's callback runs first and the raise follows with the same default
// record, so general listeners hear of the failure as well.
void PellumManager::GetUserData(Callback<CallbackGetUserDataMessage> callback) {
    PELLUM_OWN(GetUserData(id, callback), {
        CallbackGetUserDataMessage none;
        if (callback) callback(none);
        RaiseGetUserDataActions(none);
    })
}
void PellumManager::GetUserDataByID(const std::string& _userID, Callback<CallbackGetUserDataMessage> callback) {
    PELLUM_ANY(GetUserData(_userID, callback), {
        CallbackGetUserDataMessage none;
        if (callback) callback(none);
        RaiseGetUserDataActions(none);
    })
}

// Writes three methods for each field: Phone gives GetUserPhone, GetUserPhoneByID and
// SetUserPhone, and each needs its declaration in the class. A refused setter answers with an
// error, while the getters' refusal is empty and leaves the callback uncalled.
#define PELLUM_FIELD_FORWARDS(Name)                                                                                     \
    void PellumManager::GetUser##Name(FieldCallback callback) { PELLUM_OWN(GetUser##Name(id, callback), {}) }           \
    void PellumManager::GetUser##Name##ByID(const std::string& _userID, FieldCallback callback) {                       \
        PELLUM_ANY(GetUser##Name(_userID, callback), {})                                                                \
    }                                                                                                                   \
    void PellumManager::SetUser##Name(const std::string& _value, Callback<CallbackSetUserValue> callback) {             \
        PELLUM_OWN(SetUser##Name(id, _value, callback), PELLUM_REFUSE_VALUE)                                            \
    }
PELLUM_FIELD_FORWARDS(FullName)
PELLUM_FIELD_FORWARDS(LastName)
PELLUM_FIELD_FORWARDS(FirstName)
PELLUM_FIELD_FORWARDS(NickName)
PELLUM_FIELD_FORWARDS(Phone)
#undef PELLUM_FIELD_FORWARDS

void PellumManager::GetUserRegistrationDate(FieldCallback callback) { PELLUM_OWN(GetUserRegistrationDate(id, callback), {}) }
// Reading comes in both forms, but there is no setter for this value here, which is why it stands
// outside the field macro.
void PellumManager::GetUserRegistrationDateByID(const std::string& _userID, FieldCallback callback) {
    PELLUM_ANY(GetUserRegistrationDate(_userID, callback), {})
}

// Writes under the logged-in user's id. A refusal carries a message, set by name on the record,
// and goes to the callback before the raise.
void PellumManager::SetCustomValue(const std::string& _valueID, const nlohmann::json& _value,
                                   Callback<CallbackSetUserCustomValue> callback) {
    PELLUM_OWN(SetUserCustomValue(id, _valueID, _value, callback), {
        CallbackSetUserCustomValue none;
        none.ErrorMessage = "No user is logged in.";
        if (callback) callback(none);
        RaiseOnSetCustomDataActions(none);
    })
}
// The id comes from the caller and is not compared with the logged-in user. Only a missing backend
// refuses, so the record keeps its default message instead of the log-in one.
void PellumManager::SetCustomValueByUserID(const std::string& _userID, const std::string& _valueID, const nlohmann::json& _value,
                                           Callback<CallbackSetUserCustomValue> callback) {
    PELLUM_ANY(SetUserCustomValue(_userID, _valueID, _value, callback), {
        CallbackSetUserCustomValue none;
        if (callback) callback(none);
        RaiseOnSetCustomDataActions(none);
    })
}
// Mirrors SetCustomValue, with the read's own record and raise.
void PellumManager::GetCustomValue(const std::string& _valueID, Callback<CallbackGetUserCustomValue> callback) {
    PELLUM_OWN(GetUserCustomValue(id, _valueID, callback), {
        CallbackGetUserCustomValue none;
        none.ErrorMessage = "No user is logged in.";
        if (callback) callback(none);
        RaiseOnGetCustomDataActions(none);
    })
}
void PellumManager::GetCustomValueByUserID(const std::string& _userID, const std::string& _valueID,
                                           Callback<CallbackGetUserCustomValue> callback) {
    PELLUM_ANY(GetUserCustomValue(_userID, _valueID, callback), {
        CallbackGetUserCustomValue none;
        if (callback) callback(none);
        RaiseOnGetCustomDataActions(none);
    })
}
void PellumManager::GetAllUsers(Callback<CallbackGetAllUsers> callback) { PELLUM_ANY(GetAllUsers(callback), PELLUM_REFUSE(CallbackGetAllUsers)) }
// Like GetAllUsers, this can go out with nobody logged in as far as this class is concerned.
void PellumManager::SearchUsers(const std::string& _searchValue, Callback<CallbackSearchUsers> callback) {
    PELLUM_ANY(SearchUsers(_searchValue, callback), PELLUM_REFUSE(CallbackSearchUsers))
}
void PellumManager::UpdateUserActivity(Callback<CallbackSetUserActivity> callback) {
    // The id is not passed on; the own-account form serves here for its log-in check, and
    // GetServerTimestamp uses it the same way.
    PELLUM_OWN(UpdateUserActivity(callback), PELLUM_REFUSE_VALUE)
}
void PellumManager::GetServerTimestamp(Callback<CallbackGetServerTimestamp> callback) {
    PELLUM_OWN(GetServerTimestamp(callback), PELLUM_REFUSE(CallbackGetServerTimestamp))
}
// Reads the activity of whichever user is named, so unlike the two calls above it needs no log-in
// here.
void PellumManager::GetUserLastActivity(const std::string& _userID, Callback<CallbackGetUserActivity> callback) {
    PELLUM_ANY(GetUserLastActivity(_userID, callback), PELLUM_REFUSE(CallbackGetUserActivity))
}
// The request goes to the backend as it is, with no own id added.
void PellumManager::UploadAvatar(const RequestUploadImage& _request, Callback<CallBackUploadImage> callback) {
    PELLUM_ANY(UploadAvatar(_request, callback), {
        CallBackUploadImage none;
        none.IsFinish = true;
        if (callback) callback(none);
        RaiseUploadAvatarActions(none);
    })
}
// A refusal reaches both the callback and the general listeners, whereas the two address getters
// below answer the callback alone.
void PellumManager::GetProfileImage(const RequestGetProfileImage& _request, Callback<CallbackGetProfileImage> callback) {
    PELLUM_ANY(GetProfileImage(_request, callback), {
        CallbackGetProfileImage none;
        if (callback) callback(none);
        RaiseGetProfileImageActions(none);
    })
}
// Fills in the own id and so needs a log-in; the variant below takes any id and does not.
void PellumManager::GetProfileImageURL(ImageSize _size, Callback<CallbackGetProfileImageURL> callback) {
    PELLUM_OWN(GetProfileImageURL(id, _size, callback), PELLUM_REFUSE(CallbackGetProfileImageURL))
}
void PellumManager::GetProfileImageURLByUserID(const std::string& _userID, ImageSize _size,
                                               Callback<CallbackGetProfileImageURL> callback) {
    PELLUM_ANY(GetProfileImageURL(_userID, _size, callback), PELLUM_REFUSE(CallbackGetProfileImageURL))
}

#undef PELLUM_OWN
#undef PELLUM_ANY
#undef PELLUM_REFUSE
#undef PELLUM_REFUSE_VALUE

}  // namespace Pellum
