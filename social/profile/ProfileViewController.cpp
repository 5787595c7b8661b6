/*
 * Hosts the profile windows and holds the code behind two of them, the popup and the loading
 * window. A show request goes through Show, which builds the window if its slot is empty, raises
 * and activates it, then lets Restack put loading and popup back on top. A message code becomes
 * text in MessageFor, gets its action in ShowPopupMSG and reaches the popup component through
 * ShowPopupMessage. The action waits there until CloseWindow runs it and hides the popup through
 * the manager's view controller.
 */
#include "social/profile/ProfileViewController.h"

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "social/profile/LoadingViewController.h"
#include "social/profile/PellumManager.h"
#include "social/profile/PopupController.h"

namespace Pellum {

namespace Log = tolvan::Log;

// The text is cut after the marker and before the last " (", so "LogIn BackendException: Wrong
// password (17)" becomes "Wrong password". Text without the marker comes back whole, and an empty
// detail gives a general sentence and no log line.
std::string PlayerFacingError(const std::string& detail) {
    if (!detail.empty()) Log::Warningf("Profile: {}", detail);
    static const std::string kMarker = "BackendException: ";
    auto at = detail.find(kMarker);
    if (at == std::string::npos) return detail.empty() ? "Something went wrong. Try again." : detail;
    std::string message = detail.substr(at + kMarker.size());
    // Searching from the end keeps brackets inside the message: "Name (a) taken (12)" becomes
    // "Name (a) taken".
    auto code = message.rfind(" (");
    if (code != std::string::npos) message.erase(code);
    return message;
}

namespace {
const PellumSettings& Settings() {
    // Default settings stand in when there is no manager, so callers need no check. The object is
    // static because a reference to it leaves the function.
    static const PellumSettings none;
    PellumManager* m = PellumManager::Instance().get();
    return m ? m->ProfileSettings : none;
}
}  // namespace

// Returns the active window, or null if it could not be made. The slot then stays empty, so the
// next call tries again.
tolvan::SceneObject* ProfileViewController::Show(tolvan::Ref<tolvan::SceneObject>& slot, const std::string& templatePath) {
    if (!slot) {
        if (templatePath.empty() || !tolvan::World::HasTemplate(templatePath)) {
            Log::Errorf("Profile: no window template \"{}\"", templatePath);
            return nullptr;
        }
        slot = gameObject().world().Instantiate(templatePath, {0, 0, 0}, tolvan::Quat{1, 0, 0, 0}, &gameObject().transform());
        if (!slot) return nullptr;
    }
    slot->transform().SetAsLastSibling();
    slot->SetActive(true);
    // Must follow SetActive, because Restack moves only active windows. Showing log-in while
    // loading and popup are open leaves the order log-in, loading, popup.
    Restack();
    return slot.get();
}

// The slot stays filled, so the next Show reuses the same object with whatever state it still
// holds.
void ProfileViewController::Hide(tolvan::Ref<tolvan::SceneObject>& slot) {
    if (slot) slot->SetActive(false);
}

// The loading window covers the other windows, and a popup covers them all.
void ProfileViewController::Restack() {
    if (LoadingViewObject && LoadingViewObject->activeSelf()) LoadingViewObject->transform().SetAsLastSibling();
    if (PopupViewObject && PopupViewObject->activeSelf()) PopupViewObject->transform().SetAsLastSibling();
}

void ProfileViewController::ShowLogin() { Show(LoginViewObject, Settings().LoginWindowPrefab); }
void ProfileViewController::ShowRegistration() { Show(RegistrationViewObject, Settings().RegistrationWindowPrefab); }
void ProfileViewController::ShowRestorePassword() { Show(ResetPasswordViewObject, Settings().RestorePasswordWindowPrefab); }
void ProfileViewController::ShowLoading() { Show(LoadingViewObject, Settings().LoadingWindowPrefab); }
void ProfileViewController::ShowUserProfileView() { Show(UserViewObject, Settings().UserProfileWindowPrefab); }

void ProfileViewController::ShowPopupMessage(PopupMessage message) {
    tolvan::SceneObject* window = Show(PopupViewObject, Settings().PopupWindowPrefab);
    // Without a window the message is dropped together with its callback, so the follow-up action
    // does not run.
    if (!window) return;
    if (auto* popup = window->GetComponentInChildren<PopupController>()) popup->ShowMessage(message);
}

void ProfileViewController::ShowPopupMSG(ProfileMessageCode code, std::function<void()> callback) {
    // MessageFor leaves the callback null, so the action is attached here. The minimum length
    // matters only to the SmallPassword text.
    PopupMessage message = MessageFor(code, Settings().MinAllowPasswordCharacters);
    message.Callback = std::move(callback);
    ShowPopupMessage(std::move(message));
}

// A slot that was never filled counts as hidden. The list holds pointers so that the Refs are not
// copied.
bool ProfileViewController::AnyWindowShown() const {
    for (const auto* w : {&LoginViewObject, &RegistrationViewObject, &ResetPasswordViewObject, &LoadingViewObject, &UserViewObject,
                          &PopupViewObject})
        if (*w && (*w)->activeSelf()) return true;
    return false;
}

// A pure lookup that needs no window or manager. SmallPassword with a minimum of 6 reads "Password
// is too small. Min value is 6".
PopupMessage ProfileViewController::MessageFor(ProfileMessageCode code, int minPasswordCharacters) {
    switch (code) {
        case ProfileMessageCode::EmptyEmail: return {code, "Error", "Email is empty", nullptr};
        case ProfileMessageCode::EmptyFirstName: return {code, "Error", "First Name is empty", nullptr};
        case ProfileMessageCode::EmptyLastName: return {code, "Error", "Last Name is empty", nullptr};
        case ProfileMessageCode::EmptyNickName: return {code, "Error", "Nick Name is empty", nullptr};
        case ProfileMessageCode::EmptyPassword: return {code, "Error", "Password is empty", nullptr};
        case ProfileMessageCode::PasswordNotMatch: return {code, "Error", "Passwords do not match", nullptr};
        case ProfileMessageCode::EmailNotValid: return {code, "Error", "Email is not valid", nullptr};
        case ProfileMessageCode::SmallPassword:
            return {code, "Error", "Password is too small. Min value is " + std::to_string(minPasswordCharacters), nullptr};
        case ProfileMessageCode::RegistrationSuccess: return {code, "Success", "Registration Success!", nullptr};
        case ProfileMessageCode::RegistrationSuccessWithConfirm:
            return {code, "Success", "Registration Success! Please confirm your email address", nullptr};
        case ProfileMessageCode::EmailConfirm: return {code, "Error", "Please confirm your email address", nullptr};
        case ProfileMessageCode::FailedUploadImage: return {code, "Error", "Failed Upload Image", nullptr};
        // The first letter is the Cyrillic capital Es, as the message has always been shown.
        case ProfileMessageCode::RestorePassword: return {code, "Success", "\u0421heck your mail to continue", nullptr};
        default: break;
    }
    Log::Info("NOTHING");
    return {ProfileMessageCode::None, "", "", nullptr};
}

// ---- The popup and the loading windows

void PopupController::ShowMessage(const PopupMessage& message) {
    if (TitleLabel) TitleLabel->text = message.Title;
    if (MessageLabel) MessageLabel->text = message.Message;
    // The popup holds one action at a time: a new message replaces the previous one's action, even
    // with null.
    Callback = message.Callback;
}

void PopupController::CloseWindow() {
    // The action is taken out and the member cleared before the call, so it runs once even if it
    // leads back here. The popup is hidden only after the action returns.
    auto action = std::move(Callback);
    Callback = nullptr;
    if (action) action();
    if (PellumManager* m = PellumManager::Instance().get())
        if (m->ViewController) m->ViewController->HidePopupMessage();
}

void LoadingViewController::Update() {
    // Scaling by the frame time makes Speed a rate per unit of time, independent of the frame
    // rate.
    if (RotatorTarget) RotatorTarget->transform().Rotate(tolvan::Vec3{0, 0, 1}, Speed * tolvan::Time::deltaTime());
}

}  // namespace Pellum
