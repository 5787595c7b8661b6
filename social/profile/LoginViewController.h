#pragma once
// The log-in window: e-mail and password, checked here before anything is sent.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {

class LoginViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::InputField> EmailInput;
    tolvan::Ref<tolvan::InputField> PasswordInput;

    void OnEnable() override { ClearFields(); }
    void ClearFields();
    // The first failing check, or None.
    static ProfileMessageCode CheckError(const std::string& email, const std::string& password, const PellumSettings& settings);
    void SendLogIn();
    void OnLogin(const std::string& email, const std::string& password);
    void OnRegistration();
    void OnFogotPassword();
    void OnLoginSuccess(const CallbackLoginMessage& result);
    void Close();  // back to the menu without logging in

private:
    UserCredentials sent_;  // what this window sent, saved once the log-in is through
};

}  // namespace Pellum
