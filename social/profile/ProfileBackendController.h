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
    void GetUserData(const std::string& _userID, Callback<CallbackGetUserDataMessage> callback);

    // One text field of a record. A read that fails or finds nothing calls nothing.
    using FieldCallback = std::function<void(const std::string&)>;
    void GetUserFullName(const std::string& _userID, FieldCallback callback);
    void GetUserLastName(const std::string& _userID, FieldCallback callback);
    void GetUserFirstName(const std::string& _userID, FieldCallback callback);
    void GetUserNickName(const std::string& _userID, FieldCallback callback);
    void GetUserPhone(const std::string& _userID, FieldCallback callback);
    void GetUserRegistrationDate(const std::string& _userID, FieldCallback callback);
    void SetUserFullName(const std::string& _userID, const std::string& _value, Callback<CallbackSetUserValue> callback);
    void SetUserLastName(const std::string& _userID, const std::string& _value, Callback<CallbackSetUserValue> callback);
    void SetUserFirstName(const std::string& _userID, const std::string& _value, Callback<CallbackSetUserValue> callback);
    void SetUserNickName(const std::string& _userID, const std::string& _value, Callback<CallbackSetUserValue> callback);
    void SetUserPhone(const std::string& _userID, const std::string& _value, Callback<CallbackSetUserValue> callback);

    // A text, a number or a truth value, stored as the backend stores that type.
    void SetUserCustomValue(const std::string& _userID, const std::string& _valueID, const nlohmann::json& _value,
                            Callback<CallbackSetUserCustomValue> callback);
    // Read back by the type the settings declare for the id, in the invariant number format.
    void GetUserCustomValue(const std::string& _userID, const std::string& _valueID,
                            Callback<CallbackGetUserCustomValue> callback);
    void GetAllUsers(Callback<CallbackGetAllUsers> callback);
    // Prefix matches on first, last, full and nick name and phone, each user once, at its first match.
    void SearchUsers(const std::string& _search, Callback<CallbackSearchUsers> callback);
    void UpdateUserActivity(Callback<CallbackSetUserActivity> callback);
    void GetUserLastActivity(const std::string& _userID, Callback<CallbackGetUserActivity> callback);
    void GetServerTimestamp(Callback<CallbackGetServerTimestamp> callback);

    // ---- Avatars: "UsersData"/id/"Avatar"/"Image_Size_256.jpg"
    void UploadAvatar(RequestUploadImage _request, Callback<CallBackUploadImage> callback);
    void GetProfileImage(RequestGetProfileImage _request, Callback<CallbackGetProfileImage> callback);
    void GetProfileImageURL(const std::string& _userID, ImageSize _size, Callback<CallbackGetProfileImageURL> callback);

    // Avatar downloads stop here; an upload of this system stays far below it.
    static constexpr int64_t kMaxAvatarBytes = 4194304;
    // A stored avatar is decoded only within this many pixels: the header can claim any size.
    static constexpr int64_t kMaxAvatarPixels = 2048 * 2048;

private:
    void GetField(const std::string& _userID, const std::string& key, FieldCallback callback);
    void SetField(const std::string& _userID, const std::string& key, const std::string& _value,
                  Callback<CallbackSetUserValue> callback);
    void RegisterThenWrite(tolvan::backend::Task<tolvan::backend::BackendUser> signIn, const std::string& requestName,
                           bool cancelStop, const std::string& customId, User _user, Callback<CallbackRegistrationMessage> callback);
    void FinishLogIn(tolvan::backend::Task<tolvan::backend::BackendUser> t, const std::string& requestName,
                     CallbackLoginMessage record, int kind, const std::string& customId, Callback<CallbackLoginMessage> callback);
};

}  // namespace Pellum
