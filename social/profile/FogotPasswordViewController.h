#pragma once
// The password-reset window: one e-mail field and the send button.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {

class FogotPasswordViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::InputField> EmailInput;

    void OnEnable() override {
        if (EmailInput) EmailInput->SetTextWithoutNotify("");
    }
    void ResetPassword();
    void OnResetPasswordSuccess(const CallbackSendResetPasswordEmail& result);
    void BackToLogin();
};

}  // namespace Pellum
