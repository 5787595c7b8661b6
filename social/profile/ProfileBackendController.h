#pragma once
// The profile component's door to the backend: start-up, registration, log-in with the
// e-mail verification gate, the two mails, log-out, and the whole-record write the custom
// registrations need. Every result reaches the caller's callback on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/BackendClient.h"
#include "platform/engine/Component.h"
#include "social/profile/PellumRecords.h"

namespace Pellum {

template <typename R>
using Callback = std::function<void(const R&)>;

class ProfileBackendController : public tolvan::Component {
public:
    std::shared_ptr<tolvan::backend::BackendClient> Auth;
    std::shared_ptr<tolvan::backend::BackendClient> Database;
    std::shared_ptr<tolvan::backend::BackendClient> Storage;
    bool BackendIsInited = false;
    bool UserIsLoggined = false;

    void InitBackend(Callback<CallbackInitBackendMessage> callback);
    void RegisterNewUser(const std::string& _email, const std::string& _password, Callback<CallbackRegistrationMessage> callback);
    void RegisterNewUserWithCustomTokenID(const std::string& _tokenID, User _user, Callback<CallbackRegistrationMessage> callback);
    void RegisterNewUserWithCustomAuthSystem(const std::string& _userID, User _user, Callback<CallbackRegistrationMessage> callback);
    void LogIn(const std::string& _login, const std::string& _password, Callback<CallbackLoginMessage> callback);
    void LogInWithCustomTokenID(const std::string& _tokenID, Callback<CallbackLoginMessage> callback);
    void LogInWithCustomAuthSystem(const std::string& _userID, Callback<CallbackLoginMessage> callback);
    void SendVerifcationEmail(Callback<CallbackSendVerificationEmail> callback);
    void SendResetPasswordEmail(const std::string& _mail, Callback<CallbackSendResetPasswordEmail> callback);
    void LogOut(Callback<CallbackLogOut> callback);
    bool IsUserLoggined() const { return UserIsLoggined; }
    bool IsBackendInited() const { return BackendIsInited; }

    // The record's fields under "Users"/id; the node's custom values and server-written
    // activity time stay as they are.
    void SetUserData(User _user, Callback<CallbackSetUserDataMessage> callback);
    void SetUserNickName(const std::string& _userID, const std::string& _value, Callback<CallbackSetUserValue> callback);

private:
    void RegisterThenWrite(tolvan::backend::Task<tolvan::backend::BackendUser> signIn, const std::string& requestName,
                           bool cancelStop, const std::string& customId, User _user, Callback<CallbackRegistrationMessage> callback);
    void FinishLogIn(tolvan::backend::Task<tolvan::backend::BackendUser> t, const std::string& requestName,
                     CallbackLoginMessage record, int kind, const std::string& customId, Callback<CallbackLoginMessage> callback);
};

}  // namespace Pellum
