#pragma once
// The profile component's window host: each of the six windows is made from its template
// the first time it is shown, then only shown and hidden. Message codes become popups.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {

struct PopupMessage {
    ProfileMessageCode MSGCode = ProfileMessageCode::None;
    std::string Title;
    std::string Message;
    std::function<void()> Callback;
};

// A backend error as a player reads it: the message without the request's name, the error's
// type and its code; the whole text goes to the log.
std::string PlayerFacingError(const std::string& detail);

class ProfileViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> LoginViewObject;
    tolvan::Ref<tolvan::SceneObject> RegistrationViewObject;
    tolvan::Ref<tolvan::SceneObject> ResetPasswordViewObject;
    tolvan::Ref<tolvan::SceneObject> LoadingViewObject;
    tolvan::Ref<tolvan::SceneObject> UserViewObject;
    tolvan::Ref<tolvan::SceneObject> PopupViewObject;

    void ShowLogin();
    void HideLogin() { Hide(LoginViewObject); }
    void ShowRegistration();
    void HideRegistration() { Hide(RegistrationViewObject); }
    void ShowRestorePassword();
    void HideRestorePassword() { Hide(ResetPasswordViewObject); }
    void ShowLoading();
    void HideLoading() { Hide(LoadingViewObject); }
    void ShowUserProfileView();
    void HideUserProfileView() { Hide(UserViewObject); }
    void ShowPopupMessage(PopupMessage message);
    void HidePopupMessage() { Hide(PopupViewObject); }
    void ShowPopupMSG(ProfileMessageCode code, std::function<void()> callback);

    // The popup table: title and text of a code.
    static PopupMessage MessageFor(ProfileMessageCode code, int minPasswordCharacters);
    bool AnyWindowShown() const;

private:
    tolvan::SceneObject* Show(tolvan::Ref<tolvan::SceneObject>& slot, const std::string& templatePath);
    static void Hide(tolvan::Ref<tolvan::SceneObject>& slot);
    void Restack();
};

}  // namespace Pellum
