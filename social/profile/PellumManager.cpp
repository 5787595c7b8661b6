#include "social/profile/PellumManager.h"

#include <chrono>
#include <ctime>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "social/profile/CredentialVault.h"

namespace Pellum {

namespace Log = tolvan::Log;
namespace Settings = tolvan::Settings;

tolvan::Ref<PellumManager> PellumManager::Instance() {
    if (!instance)
        if (tolvan::World* w = tolvan::World::CurrentOrNull()) instance = w->FindObjectOfType<PellumManager>();
    return instance;
}

void PellumManager::Init() {
    if (initDone_) return;  // a second wake-up of the same manager changes nothing
    tolvan::Ref<PellumManager> published = instance;
    if (published && published.get() != this && IsInited) {
        tolvan::Destroy(gameObject());
        return;
    }
    instance = this;
    tolvan::DontDestroyOnLoad(gameObject());
    LoadSettings();
    LoadControllers();
    initDone_ = true;
    IsInited = true;
}

void PellumManager::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
        IsInited = false;
    }
}

void PellumManager::LoadSettings() {
    if (auto j = tolvan::Resources::LoadJson("Scriptable/PellumSettings.json")) ProfileSettings = PellumSettings::FromJson(*j);
}

void PellumManager::LoadControllers() {
    ViewController = GetComponentInChildren<ProfileViewController>();
    ProfileController = GetComponentInChildren<Pellum::ProfileController>();
    BackendController = GetComponentInChildren<ProfileBackendController>();
    ProfileSolution = GetComponentInChildren<PellumSolution>();
}

Pellum::ProfileController* PellumManager::PROFILE_CONTROLLER() {
    if (!IsUserLogined()) Log::Error("To access PROFILE CONTROLLER - you must be logged first");
    return ProfileController.get();
}

ProfileBackendController* PellumManager::BACKEND_CONTROLLER() {
    if (!IsBackendInited()) Log::Error("To access BACKEND CONTROLLER - you must be inited first. Call init method");
    return BackendController.get();
}

bool PellumManager::IsBackendInited() {
    if (!BackendController) BackendController = GetComponentInChildren<ProfileBackendController>();
    return BackendController && BackendController->IsBackendInited();
}

bool PellumManager::IsUserLogined() { return BackendController && BackendController->IsUserLoggined(); }

namespace {
// The date and time format patterns of the settings: yyyy yy MM M dd d HH H hh h mm m ss s tt.
std::string FormatDate(const std::tm& t, const std::string& format) {
    std::string out;
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        size_t n = 1;
        while (i + n < format.size() && format[i + n] == c) ++n;
        int h12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
        switch (c) {
            case 'y': out += n >= 4 ? std::to_string(t.tm_year + 1900) : two((t.tm_year + 1900) % 100); break;
            case 'M': out += n >= 2 ? two(t.tm_mon + 1) : std::to_string(t.tm_mon + 1); break;
            case 'd': out += n >= 2 ? two(t.tm_mday) : std::to_string(t.tm_mday); break;
            case 'H': out += n >= 2 ? two(t.tm_hour) : std::to_string(t.tm_hour); break;
            case 'h': out += n >= 2 ? two(h12) : std::to_string(h12); break;
            case 'm': out += n >= 2 ? two(t.tm_min) : std::to_string(t.tm_min); break;
            case 's': out += n >= 2 ? two(t.tm_sec) : std::to_string(t.tm_sec); break;
            case 't': out += t.tm_hour < 12 ? (n >= 2 ? "AM" : "A") : (n >= 2 ? "PM" : "P"); break;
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
    localtime_r(&now, &local);
    return FormatDate(local, ProfileSettings.SystemDateFormat.empty() ? "MM/dd/yyyy HH:mm:ss" : ProfileSettings.SystemDateFormat);
}

// ---- Saved credentials

std::optional<UserCredentials> PellumManager::GetSavedCredentials() {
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
    if (!plain) return std::nullopt;
    c.UserPassword = *plain;
    return c;
}

bool PellumManager::HasSavedCredentials() { return GetSavedCredentials().has_value(); }

void PellumManager::SaveUserCredentials(const std::string& _mail, const std::string& _password) {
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
    return p && IsUserLogined() ? p->USER_ID() : std::string();
}

void PellumManager::InitBackend(Callback<CallbackInitBackendMessage> callback) {
    if (!BackendController) BackendController = GetComponentInChildren<ProfileBackendController>();
    if (BackendController) BackendController->InitBackend(std::move(callback));
}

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

void PellumManager::SetUserNickName(const std::string& _value, Callback<CallbackSetUserValue> callback) {
    ProfileBackendController* b = BACKEND_CONTROLLER();
    std::string id = OwnId();
    if (!b || id.empty()) {
        // Logged out: refused here, so nothing is written under an empty id.
        if (callback) callback({false, "No user is logged in."});
        return;
    }
    b->SetUserNickName(id, _value, std::move(callback));
}

}  // namespace Pellum
