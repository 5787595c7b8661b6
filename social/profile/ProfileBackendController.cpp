#include "social/profile/ProfileBackendController.h"

#include "platform/core/Log.h"
#include "social/profile/PellumManager.h"
#include "social/profile/ProfileController.h"

namespace Pellum {

namespace Log = tolvan::Log;
using namespace tolvan::backend;

namespace {
std::string Canceled(const std::string& name, bool fullStop = true) { return name + " was canceled" + (fullStop ? "." : ""); }
std::string Failed(const std::string& name, const TaskError& e) { return name + " encountered an error: " + e.FullText(); }

PellumManager* Manager() { return PellumManager::Instance().get(); }
bool UseEmailConfirm() {
    PellumManager* m = Manager();
    return m && m->ProfileSettings.UseEmailConfirm;
}
ProfileController* Profile() {
    PellumManager* m = Manager();
    return m ? m->ProfileController.get() : nullptr;
}
}  // namespace

void ProfileBackendController::InitBackend(Callback<CallbackInitBackendMessage> callback) {
    auto client = Backend::DefaultInstance();
    tolvan::Ref<ProfileBackendController> self(this);
    client->CheckAndFixDependenciesAsync().ContinueWithOnMainThread([self, client, callback](Task<DependencyStatus> t) {
        CallbackInitBackendMessage record;
        if (t.IsCompletedSuccessfully() && t.Result() == DependencyStatus::Available) {
            record.IsSuccess = true;
            if (self) {
                // The same default instances every time: a repeated start changes nothing.
                self->Auth = self->Database = self->Storage = client;
                self->BackendIsInited = true;
            }
        }
        if (PellumManager* m = Manager()) m->RaiseInitActions(record);
        if (callback) callback(record);
    });
}

void ProfileBackendController::RegisterNewUser(const std::string& _email, const std::string& _password,
                                               Callback<CallbackRegistrationMessage> callback) {
    if (!Auth) {
        Log::Error("Profile: the backend has not started");
        if (callback) callback({false, "The backend has not started.", ""});
        return;
    }
    const std::string name = "CreateUserWithEmailAndPasswordAsync";
    Auth->CreateUserWithEmailAndPasswordAsync(_email, _password).ContinueWithOnMainThread([name, callback](Task<BackendUser> t) {
        CallbackRegistrationMessage record;
        if (t.IsCanceled()) record.ErrorMessage = Canceled(name, false);
        else if (t.IsFaulted()) record.ErrorMessage = Failed(name, t.Error());
        else {
            record.UserID = t.Result().UserId;
            record.IsComplete = true;
            if (PellumManager* m = Manager()) m->RaiseRegistrationActions(record);
        }
        if (callback) callback(record);
    });
}

void ProfileBackendController::RegisterThenWrite(Task<BackendUser> signIn, const std::string& name, bool cancelStop,
                                                 const std::string& customId, User _user,
                                                 Callback<CallbackRegistrationMessage> callback) {
    tolvan::Ref<ProfileBackendController> self(this);
    signIn.ContinueWithOnMainThread([self, name, cancelStop, customId, _user, callback](Task<BackendUser> t) mutable {
        CallbackRegistrationMessage record;
        if (t.IsCanceled() || t.IsFaulted()) {
            record.ErrorMessage = t.IsCanceled() ? Canceled(name, cancelStop) : Failed(name, t.Error());
            if (callback) callback(record);
            return;
        }
        record.UserID = customId.empty() ? t.Result().UserId : customId;
        _user.UserID = record.UserID;
        if (!self) {
            if (callback) callback(record);
            return;
        }
        self->SetUserData(_user, [record, callback](const CallbackSetUserDataMessage& written) mutable {
            if (written.IsSuccess) {
                record.IsComplete = true;
                if (PellumManager* m = Manager()) m->RaiseRegistrationActions(record);
            }
            if (callback) callback(record);
        });
    });
}

void ProfileBackendController::RegisterNewUserWithCustomTokenID(const std::string& _tokenID, User _user,
                                                                Callback<CallbackRegistrationMessage> callback) {
    if (!Auth) {
        if (callback) callback({false, "The backend has not started.", ""});
        return;
    }
    RegisterThenWrite(Auth->SignInWithCustomTokenAsync(_tokenID), "SignInWithCustomTokenAsync", true, "", std::move(_user),
                      std::move(callback));
}

void ProfileBackendController::RegisterNewUserWithCustomAuthSystem(const std::string& _userID, User _user,
                                                                   Callback<CallbackRegistrationMessage> callback) {
    if (!Auth) {
        if (callback) callback({false, "The backend has not started.", ""});
        return;
    }
    RegisterThenWrite(Auth->SignInAnonymouslyAsync(), "SignInAnonymouslyAsync", false, _userID, std::move(_user),
                      std::move(callback));
}

// kind: 0 e-mail (with the gate), 1 custom token, 2 custom auth.
void ProfileBackendController::FinishLogIn(Task<BackendUser> signIn, const std::string& name, CallbackLoginMessage record,
                                           int kind, const std::string& customId, Callback<CallbackLoginMessage> callback) {
    tolvan::Ref<ProfileBackendController> self(this);
    signIn.ContinueWithOnMainThread([self, name, record, kind, customId, callback](Task<BackendUser> t) mutable {
        if (t.IsCanceled() || t.IsFaulted()) {
            record.ErrorMessage = t.IsCanceled() ? Canceled(name) : t.Error().Message;
            if (callback) callback(record);
            return;
        }
        const BackendUser& u = t.Result();
        if (kind == 0 && UseEmailConfirm() && !u.IsEmailVerified) {
            record.MessageCode = ProfileMessageCode::EmailConfirm;
            if (self) self->LogOut(nullptr);
        } else {
            if (self) self->UserIsLoggined = true;
            record.IsSuccess = true;
            record.UserID = kind == 2 ? customId : u.UserId;
            record.FUser = u;
            if (ProfileController* p = Profile()) {
                if (kind == 2) p->SetUSER_ID(customId);
                else p->SetBACKEND_USER(u);
            }
        }
        if (callback) callback(record);
        if (PellumManager* m = Manager()) m->RaiseLoginActions(record);
    });
}

void ProfileBackendController::LogIn(const std::string& _login, const std::string& _password,
                                     Callback<CallbackLoginMessage> callback) {
    CallbackLoginMessage record;
    // The e-mail only: the result goes to every subscriber, so it carries no password.
    record.Gredentials.UserLogin = _login;
    if (!Auth) {
        record.ErrorMessage = "The backend has not started.";
        if (callback) callback(record);
        return;
    }
    FinishLogIn(Auth->SignInWithEmailAndPasswordAsync(_login, _password), "SignInWithEmailAndPasswordAsync", record, 0, "",
                std::move(callback));
}

void ProfileBackendController::LogInWithCustomTokenID(const std::string& _tokenID, Callback<CallbackLoginMessage> callback) {
    if (!Auth) {
        if (callback) callback({false, "The backend has not started."});
        return;
    }
    FinishLogIn(Auth->SignInWithCustomTokenAsync(_tokenID), "SignInWithCustomTokenAsync", {}, 1, "", std::move(callback));
}

void ProfileBackendController::LogInWithCustomAuthSystem(const std::string& _userID, Callback<CallbackLoginMessage> callback) {
    if (!Auth) {
        if (callback) callback({false, "The backend has not started."});
        return;
    }
    FinishLogIn(Auth->SignInAnonymouslyAsync(), "SignInAnonymouslyAsync", {}, 2, _userID, std::move(callback));
}

void ProfileBackendController::SendVerifcationEmail(Callback<CallbackSendVerificationEmail> callback) {
    if (!Auth) {
        Log::Error("Profile: the backend has not started");
        if (callback) callback({});
        return;
    }
    const std::string name = "SendEmailVerificationAsync";
    Auth->SendEmailVerificationAsync().ContinueWithOnMainThread([name, callback](Task<void> t) {
        CallbackSendVerificationEmail record;
        if (t.IsCanceled()) Log::Error(Canceled(name));
        else if (t.IsFaulted()) Log::Error(Failed(name, t.Error()));
        else {
            record.IsSuccess = true;
            Log::Info("Email sent successfully.");
        }
        if (callback) callback(record);
    });
}

void ProfileBackendController::SendResetPasswordEmail(const std::string& _mail, Callback<CallbackSendResetPasswordEmail> callback) {
    if (!Auth) {
        Log::Error("Profile: the backend has not started");
        if (callback) callback({});
        return;
    }
    const std::string name = "SendPasswordResetEmailAsync";
    Auth->SendPasswordResetEmailAsync(_mail).ContinueWithOnMainThread([name, callback](Task<void> t) {
        CallbackSendResetPasswordEmail record;
        if (t.IsCanceled()) Log::Error(Canceled(name));
        else if (t.IsFaulted()) Log::Error(Failed(name, t.Error()));
        else {
            record.IsSuccess = true;
            Log::Info("Password reset email sent successfully.");
        }
        if (callback) callback(record);
    });
}

void ProfileBackendController::LogOut(Callback<CallbackLogOut> callback) {
    CallbackLogOut record;
    record.IsSuccess = true;
    if (PellumManager* m = Manager()) m->RaiseLogOutActions(record);
    if (callback) callback(record);
    if (Auth) Auth->SignOut();
    if (ProfileController* p = Profile()) p->ClearUser();
    UserIsLoggined = false;
}

void ProfileBackendController::SetUserData(User _user, Callback<CallbackSetUserDataMessage> callback) {
    CallbackSetUserDataMessage record;
    record.UserID = _user.UserID;
    if (!Database || _user.UserID.empty() || !tolvan::backend::ValidSegment(_user.UserID)) {
        record.ErrorMessage = "Set User Data encountered an error: no valid user id";
        if (callback) callback(record);
        return;
    }
    // Field by field in one update, so "CustomValue" and the server's "LastActivity" stay.
    nlohmann::json whole = nlohmann::json::parse(_user.ToJson());
    whole.erase("LastActivity");
    std::map<std::string, nlohmann::json> fields;
    for (auto it = whole.begin(); it != whole.end(); ++it) fields[it.key()] = it.value();
    auto node = Database->RootReference().Child(Constants::BackendRootUsersKey).Child(_user.UserID);
    node.UpdateChildrenAsync(fields).ContinueWithOnMainThread([record, callback](Task<void> t) mutable {
        if (t.IsCanceled()) record.ErrorMessage = "Set user data was canceled";
        else if (t.IsFaulted()) record.ErrorMessage = "Set User Data encountered an error: " + t.Error().FullText();
        else {
            record.IsSuccess = true;
            if (PellumManager* m = Manager()) m->RaiseSetUserDataActions(record);
        }
        if (callback) callback(record);
    });
}

void ProfileBackendController::SetUserNickName(const std::string& _userID, const std::string& _value,
                                               Callback<CallbackSetUserValue> callback) {
    if (!Database || _userID.empty()) {
        if (callback) callback({false, "No user is logged in."});
        return;
    }
    Database->RootReference()
        .Child(Constants::BackendRootUsersKey)
        .Child(_userID)
        .Child(Constants::UserNickNameKey)
        .SetValueAsync(_value)
        .ContinueWithOnMainThread([callback](Task<void> t) {
            CallbackSetUserValue record;
            record.IsSuccess = t.IsCompletedSuccessfully();
            if (t.IsFaulted()) record.ErrorMessage = t.Error().Message;
            if (callback) callback(record);
        });
}

}  // namespace Pellum
