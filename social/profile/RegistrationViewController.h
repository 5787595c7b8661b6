/*
 * Declares a component that ties four input fields to the sending of a registration and to two
 * callbacks, one for the registration result and one for the result of setting user data.
 */
#pragma once
// The registration window: e-mail, nick name (the game's player name to start with),
// password and its confirmation.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {

class RegistrationViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::InputField> EmailInput;
    tolvan::Ref<tolvan::InputField> NickNameInput;
    tolvan::Ref<tolvan::InputField> PasswordInput;
    tolvan::Ref<tolvan::InputField> ConfirmPasswordInput;

    void OnEnable() override;
    // Static and given everything as arguments, so a set of entries can be checked without a
    // window or its input fields; the outcome is a message code, not a text.
    static ProfileMessageCode CheckError(const std::string& email, const std::string& nick, const std::string& password,
                                         const std::string& confirmation, const PellumSettings& settings);
    void SendRegistration();
    void OnRegistrationComplete(const CallbackRegistrationMessage& result);
    void OnSetUserDataComplete(const CallbackSetUserDataMessage& result);
    void CloseWindow();
    void CloseWindowManually();

private:
    UserCredentials sent_;
    std::string nick_;
};

}  // namespace Pellum
