// The log-in, registration and password-reset windows.
#include <algorithm>

#include "common/Keys.h"
#include "menus/MenuManager.h"
#include "menus/PlayerNames.h"
#include "platform/core/Log.h"
#include "platform/ui/Utf8.h"
#include "social/profile/FogotPasswordViewController.h"
#include "social/profile/LoginViewController.h"
#include "social/profile/PellumManager.h"
#include "social/profile/RegistrationViewController.h"

namespace Pellum {

namespace {
PellumManager* Manager() { return PellumManager::Instance().get(); }
// Looked up afresh on each use, since backend answers arrive later and the manager or its view may
// be gone by then. Null if either is missing, so callers test it.
ProfileViewController* View() {
    PellumManager* m = Manager();
    return m ? m->ViewController.get() : nullptr;
}
const PellumSettings& Settings() {
    static const PellumSettings none;
    PellumManager* m = Manager();
    return m ? m->ProfileSettings : none;
}
// A field that is not wired up reads as empty text, so the checks treat it like one left blank.
std::string TextOf(const tolvan::Ref<tolvan::InputField>& field) { return field ? field->text() : std::string(); }
void Clear(const tolvan::Ref<tolvan::InputField>& field) {
    if (field) field->SetTextWithoutNotify("");
}
// "  a b " has its first non-blank at 2 and its last at 4, so three characters, "a b", are kept;
// inner blanks stay. Text of blanks alone returns early, because substr would throw on npos.
std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    auto b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}
// Lengths as UTF-16 code units: a character beyond the first plane counts twice.
size_t Utf16Length(const std::string& s) {
    size_t n = 0;
    // Next moves i past the character it reads, which is why the loop has no step of its own.
    for (size_t i = 0; i < s.size();) n += tolvan::utf8::Next(s, i) >= 0x10000 ? 2 : 1;
    return n;
}
// The action runs when the player closes the popup. With no view controller, neither the popup nor
// the action happens.
void Popup(ProfileMessageCode code, std::function<void()> action = nullptr) {
    if (ProfileViewController* v = View()) v->ShowPopupMSG(code, std::move(action));
}
void ErrorPopup(const std::string& detail) {
    if (ProfileViewController* v = View()) v->ShowPopupMessage({ProfileMessageCode::None, "Error", PlayerFacingError(detail), nullptr});
}
void HideLoading() {
    if (ProfileViewController* v = View()) v->HideLoading();
}
// A minimum of zero or less switches the check off; testing that first also keeps a negative value
// from becoming a huge size_t. With a minimum of 6, "pass1" is short, while three emoji beyond the
// first plane count as 6 and pass.
bool ShortPassword(const std::string& password, const PellumSettings& s) {
    return s.MinAllowPasswordCharacters > 0 && Utf16Length(password) < static_cast<size_t>(s.MinAllowPasswordCharacters);
}
}  // namespace

// ---- Log-in

void LoginViewController::ClearFields() {
    Clear(EmailInput);
    Clear(PasswordInput);
}

// The first failed check decides the message, so the order is what the player sees: blank fields
// come before format and length.
ProfileMessageCode LoginViewController::CheckError(const std::string& email, const std::string& password, const PellumSettings& s) {
    if (email.empty()) return ProfileMessageCode::EmptyEmail;
    if (password.empty()) return ProfileMessageCode::EmptyPassword;
    if (email.find(s.EmailValidationCharacter) == std::string::npos) return ProfileMessageCode::EmailNotValid;
    if (ShortPassword(password, s)) return ProfileMessageCode::SmallPassword;
    return ProfileMessageCode::None;
}

void LoginViewController::SendLogIn() {
    const std::string email = TextOf(EmailInput), password = TextOf(PasswordInput);
    ProfileMessageCode error = CheckError(email, password, Settings());
    if (error != ProfileMessageCode::None) return Popup(error);
    // The e-mail loses its surrounding blanks; a password is sent exactly as typed.
    OnLogin(Trim(email), password);
}

void LoginViewController::OnLogin(const std::string& email, const std::string& password) {
    PellumManager* m = Manager();
    if (!m) return;
    // Loading goes up before the request, so an answer that comes at once still finds it there to
    // hide.
    if (ProfileViewController* v = View()) v->ShowLoading();
    // What was sent is kept apart from the input fields, which the player may change before the
    // answer arrives.
    sent_ = {email, password};
    // The Ref is tested when the answer comes, so an answer that outlives this window is dropped.
    tolvan::Ref<LoginViewController> self(this);
    m->LogIn(email, password, [self](const CallbackLoginMessage& r) {
        if (self) self->OnLoginSuccess(r);
    });
}

void LoginViewController::OnRegistration() {
    if (ProfileViewController* v = View()) {
        v->HideLogin();
        v->ShowRegistration();
    }
}

void LoginViewController::OnFogotPassword() {
    if (ProfileViewController* v = View()) {
        v->HideLogin();
        v->ShowRestorePassword();
    }
}

void LoginViewController::Close() {
    if (ProfileViewController* v = View()) v->HideLogin();
}

// Takes failed log-ins too. A success goes on to load the user record, and the windows close only
// when that answer arrives; a failure shows a popup and hides loading at once.
void LoginViewController::OnLoginSuccess(const CallbackLoginMessage& result) {
    PellumManager* m = Manager();
    // Moved out and cleared before any return, so the password does not stay in this object once
    // the answer is in.
    UserCredentials sent = std::move(sent_);
    sent_ = {};
    if (!m) return;
    if (result.IsSuccess) {
        if (!TextOf(EmailInput).empty() && !TextOf(PasswordInput).empty() && m->ProfileSettings.AutoSaveUserCredentials)
            m->SaveUserCredentials(sent.UserLogin, sent.UserPassword);
        // Captures nothing and looks the manager up again, so the log-in can finish even if this
        // window is gone by then.
        m->GetUserData([](const CallbackGetUserDataMessage& record) {
            PellumManager* manager = Manager();
            if (!manager) return;
            if (ProfileController* p = manager->PROFILE_CONTROLLER()) p->SetCURRENT_USER_DATA(record.UserData);
            tolvan::Log::Info("Profile: logged in from the log-in window");
            if (ProfileViewController* v = View()) {
                v->HideLogin();
                v->HideLoading();
            }
            // The scene changes only if the settings allow it, a name is set and the world knows
            // that scene. It comes last, after the record is stored and the windows are hidden.
            const std::string& scene = manager->ProfileSettings.ProfileSceneName;
            if (manager->ProfileSettings.AllowToLoadScene && !scene.empty() && tolvan::World::HasScene(scene))
                tolvan::World::Current().LoadScene(scene);
        });
        // Returning here skips the HideLoading at the end, so loading stays up while the record is
        // being fetched.
        return;
    }
    // A message code of any kind leads to the confirm-your-email popup, and closing it brings
    // log-in back to the front. Without a code, the backend's error text is shown.
    if (result.MessageCode != ProfileMessageCode::None) {
        Popup(ProfileMessageCode::EmailConfirm, [] {
            if (ProfileViewController* v = View()) v->ShowLogin();
        });
    } else {
        ErrorPopup(result.ErrorMessage);
    }
    HideLoading();
}

// ---- Registration

void RegistrationViewController::OnEnable() {
    Clear(EmailInput);
    Clear(PasswordInput);
    Clear(ConfirmPasswordInput);
    // Offers the stored player name as the nick; a completed registration writes the chosen nick
    // back under the same key.
    if (NickNameInput) NickNameInput->SetTextWithoutNotify(Vrak::Keys::Get(Vrak::Keys::kPlayerName));
}

// As in the log-in window, the first failure wins. "abc" against "abd" with a minimum of 6 reports
// the mismatch, not the length.
ProfileMessageCode RegistrationViewController::CheckError(const std::string& email, const std::string& nick,
                                                          const std::string& password, const std::string& confirmation,
                                                          const PellumSettings& s) {
    if (email.empty()) return ProfileMessageCode::EmptyEmail;
    // The nick becomes the game's player name, so it passes the game's one name rule.
    if (Vrak::PlayerNames::Sanitize(nick).empty()) return ProfileMessageCode::EmptyNickName;
    if (password.empty()) return ProfileMessageCode::EmptyPassword;
    if (password != confirmation) return ProfileMessageCode::PasswordNotMatch;
    if (email.find(s.EmailValidationCharacter) == std::string::npos) return ProfileMessageCode::EmailNotValid;
    // The same minimum as the log-in window's: an account must be able to log in.
    if (ShortPassword(password, s)) return ProfileMessageCode::SmallPassword;
    return ProfileMessageCode::None;
}

void RegistrationViewController::SendRegistration() {
    PellumManager* m = Manager();
    if (!m) return;
    const std::string email = TextOf(EmailInput), nick = TextOf(NickNameInput), password = TextOf(PasswordInput);
    ProfileMessageCode error = CheckError(email, nick, password, TextOf(ConfirmPasswordInput), m->ProfileSettings);
    if (error != ProfileMessageCode::None) return Popup(error);
    // Credentials and nick are fixed before the request, because the answer uses them after the
    // fields may have changed. The nick is kept in its sanitized form, which is what the record
    // and the game receive.
    sent_ = {Trim(email), password};
    nick_ = Vrak::PlayerNames::Sanitize(nick);
    tolvan::Ref<RegistrationViewController> self(this);
    m->RegisterNewUser(sent_.UserLogin, sent_.UserPassword, [self](const CallbackRegistrationMessage& r) {
        if (self) self->OnRegistrationComplete(r);
    });
    if (ProfileViewController* v = View()) v->ShowLoading();
}

// Second step of registration: the account exists, and now its record is written under the id the
// backend returned. OnSetUserDataComplete reports the outcome of that write.
void RegistrationViewController::OnRegistrationComplete(const CallbackRegistrationMessage& result) {
    PellumManager* m = Manager();
    if (!m) return;
    if (!result.IsComplete) {
        ErrorPopup(result.ErrorMessage);
        HideLoading();
        return;
    }
    User user;
    user.UserID = result.UserID;
    user.DataRegistration = m->GetSystemDate();
    user.NickName = nick_;
    tolvan::Ref<RegistrationViewController> self(this);
    m->SetUserData(user, [self](const CallbackSetUserDataMessage& r) {
        if (self) self->OnSetUserDataComplete(r);
    });
    if (m->ProfileSettings.AutoSaveUserCredentials) m->SaveUserCredentials(sent_.UserLogin, sent_.UserPassword);
    // Cleared only after the optional save above has used it; nick_ is still needed below.
    sent_ = {};
    // The local name and the menu field change without waiting for the record write to succeed.
    Vrak::Keys::Set(Vrak::Keys::kPlayerName, nick_);
    if (auto menu = Vrak::MenuManager::instance; menu && menu->playerName) menu->playerName->SetTextWithoutNotify(nick_);
}

void RegistrationViewController::OnSetUserDataComplete(const CallbackSetUserDataMessage& result) {
    PellumManager* m = Manager();
    ProfileViewController* v = View();
    tolvan::Ref<RegistrationViewController> self(this);
    // Runs when a success popup is closed and leads to the log-in check. The error popup gets no
    // such action, so closing it only hides the popup.
    auto close = [self] {
        if (self) self->CloseWindow();
    };
    if (!result.IsSuccess) {
        ErrorPopup(result.ErrorMessage);
    } else if (m && m->ProfileSettings.UseEmailConfirm) {
        // With confirmation on, the registration window stays open behind the popup and the
        // verification mail is requested; otherwise the window is hidden before the popup appears.
        Popup(ProfileMessageCode::RegistrationSuccessWithConfirm, close);
        m->SendMailVerification();
    } else {
        if (v) v->HideRegistration();
        Popup(ProfileMessageCode::RegistrationSuccess, close);
    }
    HideLoading();
}

// Hides nothing itself: what comes next is left to CheckLogin.
void RegistrationViewController::CloseWindow() {
    PellumManager* m = Manager();
    if (m && m->ProfileSolution) m->ProfileSolution->CheckLogin();
}

// Leaving by hand goes straight back to log-in, without the log-in check that CloseWindow makes.
void RegistrationViewController::CloseWindowManually() {
    if (ProfileViewController* v = View()) {
        v->HideRegistration();
        v->ShowLogin();
    }
}

// ---- Password reset

void FogotPasswordViewController::ResetPassword() {
    const std::string email = Trim(TextOf(EmailInput));
    if (TextOf(EmailInput).empty()) return Popup(ProfileMessageCode::EmptyEmail);
    PellumManager* m = Manager();
    if (!m) return;
    tolvan::Ref<FogotPasswordViewController> self(this);
    m->SendResetPasswordEmail(email, [self](const CallbackSendResetPasswordEmail& r) {
        if (self) self->OnResetPasswordSuccess(r);
    });
}

void FogotPasswordViewController::OnResetPasswordSuccess(const CallbackSendResetPasswordEmail& result) {
    if (!result.IsSuccess) return;
    tolvan::Ref<FogotPasswordViewController> self(this);
    // The way back to log-in hangs on closing the popup, so the reset window stays open until the
    // player has dismissed the message.
    Popup(ProfileMessageCode::RestorePassword, [self] {
        if (self) self->BackToLogin();
    });
}

void FogotPasswordViewController::BackToLogin() {
    if (ProfileViewController* v = View()) {
        v->ShowLogin();
        v->HideRestorePassword();
    }
}

}  // namespace Pellum
