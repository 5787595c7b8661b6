/*
 * Defines the plain data that the manager, the solution and the controllers pass to each other,
 * with hardly any behaviour of its own. A request record goes into an operation and a callback
 * record comes out of it, while User and PellumSettings also have a JSON form, implemented in
 * PellumRecords.cpp. The success flags start as false, so a record nobody filled in reads as a
 * failure.
 */
#pragma once
// The profile component's vocabulary: the user record and its JSON form, custom values,
// avatar sizes, credentials, message codes, key names, the settings asset, and the
// request and result records of every operation.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/render/Texture.h"

namespace Pellum {

// The numbers are written to JSON by User::ToJsonObject and checked against 0 to 2 when read, so
// existing ones must not be renumbered and a new type needs that check widened.
enum class CustomValueType { String = 0, Int = 1, Float = 2 };

// ValueType tells which of the three value fields counts. All three are written and read
// regardless, the unused ones with their defaults.
struct CustomValue {
    std::string ValueID;
    CustomValueType ValueType = CustomValueType::String;
    int32_t IntValue = 0;
    std::string StringValue;
    float FloatValue = 0;
};

struct User {
    std::string UserID;
    std::string FullName;
    std::string FirstName;
    std::string LastName;
    std::string Phone;
    std::string DataRegistration;
    std::string LastActivity;
    std::string NickName;
    // Entries keep their order in JSON. Nothing here forbids two entries with the same ValueID.
    std::vector<CustomValue> CustomValues;

    // Every member in declaration order; empty texts as "", the list as an array.
    std::string ToJson() const;
    // For callers that embed the record in a larger document; ToJson is the same object dumped as
    // text.
    nlohmann::ordered_json ToJsonObject() const;
    // Missing members stay empty, unknown ones are ignored, and a number where text is
    // expected reads as its decimal form (the server writes "LastActivity" as a time).
    static User FromJson(const std::string& text);
    static User FromJsonObject(const nlohmann::json& j);
};

// The number is the longest side in pixels that PellumSolution::FitSize allows, so it is used in
// arithmetic and not just as a label. Origin is 0 and means no scaling.
enum class ImageSize { Origin = 0, Size_1024 = 1024, Size_512 = 512, Size_256 = 256, Size_128 = 128 };
const char* ImageSizeName(ImageSize size);
std::string AvatarFileName(ImageSize size);  // "Image_Size_256.jpg"

struct UserCredentials {
    std::string UserLogin;
    std::string UserPassword;
};

enum class ProfileMessageCode {
    // None stands for no message of its own: PellumSolution then shows the error text instead.
    None = 0,
    EmptyEmail = 1,
    EmptyFirstName = 2,
    EmptyLastName = 3,
    EmptyNickName = 4,
    EmptyPassword = 5,
    PasswordNotMatch = 6,
    EmailNotValid = 7,
    SmallPassword = 8,
    RegistrationSuccess = 9,
    RegistrationSuccessWithConfirm = 10,
    EmailConfirm = 11,
    FailedUploadImage = 12,
    RestorePassword = 13,
};

// static inline lets the header be included in many source files while each text exists once.
// Several of these equal member names in User's JSON, such as "FullName" and "LastActivity"; a
// change here has to be made in PellumRecords.cpp as well.
struct Constants {
    static inline const std::string LoginSaveKey = "UserLogin";
    static inline const std::string PasswordSaveKey = "UserPassword";
    static inline const std::string BackendRootUsersKey = "Users";
    static inline const std::string UserFullNameKey = "FullName";
    static inline const std::string UserLastNameKey = "LastName";
    static inline const std::string UserFirstNameKey = "FirstName";
    static inline const std::string UserNickNameKey = "NickName";
    static inline const std::string UserRegistrationDateKey = "DataRegistration";
    static inline const std::string UserPhoneKey = "Phone";
    static inline const std::string UserCustomValueKey = "CustomValue";
    static inline const std::string UserActivityKey = "LastActivity";
    static inline const std::string RootUserStorageKey = "UsersData";
    static inline const std::string UserStorageAvatarKey = "Avatar";
};

// The initial values double as the defaults for FromJson, which starts from a fresh object and
// overwrites only what the asset gives in the expected type.
struct PellumSettings {
    bool UseApiOnly = false;
    int MinAllowPasswordCharacters = 0;
    std::string EmailValidationCharacter;
    bool UseEmailConfirm = false;
    bool AutoSaveUserCredentials = false;
    bool AutoLoginOnStart = false;
    std::string SystemDateFormat;
    // Governs the scene changes in PellumSolution both after a log-in and after a log-out.
    bool AllowToLoadScene = true;
    std::string LoginSceneName;
    std::string ProfileSceneName;
    std::string LoginWindowPrefab, RegistrationWindowPrefab, LoadingWindowPrefab, PopupWindowPrefab,
        UserProfileWindowPrefab, RestorePasswordWindowPrefab;
    // Stays 50 when the asset has no number under this name.
    int UploadImageQuality = 50;
    ImageSize ProfileAvatarSize = ImageSize::Origin;
    std::string DefaultAvatarTexture;
    // Serves as the list of known custom keys and their types, which GetValueTypeByKey searches.
    std::vector<CustomValue> CustomValues;

    CustomValueType GetValueTypeByKey(const std::string& _key) const;
    // The asset's JSON; absent fields keep their defaults.
    static PellumSettings FromJson(const nlohmann::json& j);
};

struct RequestUploadImage {
    // Shared ownership, so the picture stays alive for as long as any copy of the request exists.
    std::shared_ptr<tolvan::Texture> Texture;
    std::string OwnerId;
};

struct RequestGetProfileImage {
    std::string Id;
    ImageSize Size = ImageSize::Origin;
};

struct CallbackInitBackendMessage { bool IsSuccess = false; };
struct CallbackLoginMessage {
    bool IsSuccess = false;
    std::string ErrorMessage;
    // Filled in when a failure has a message of its own; otherwise ErrorMessage explains it.
    ProfileMessageCode MessageCode = ProfileMessageCode::None;
    std::string UserID;
    UserCredentials Gredentials;  // the e-mail only: a password never travels to subscribers
    tolvan::backend::BackendUser FUser;
};
// The flag is called IsComplete here, not IsSuccess as in the other results, so generic code
// cannot treat them alike.
struct CallbackRegistrationMessage {
    bool IsComplete = false;
    std::string ErrorMessage;
    std::string UserID;
};
struct CallbackLogOut { bool IsSuccess = false; };
struct CallbackSendVerificationEmail { bool IsSuccess = false; };
struct CallbackSendResetPasswordEmail { bool IsSuccess = false; };
struct CallbackSetUserDataMessage {
    bool IsSuccess = false;
    std::string ErrorMessage;
    std::string UserID;
};
struct CallbackGetUserDataMessage {
    bool IsSuccess = false;
    User UserData;
};
struct CallbackSetUserValue {
    bool IsSuccess = false;
    std::string ErrorMessage;
};
struct CallbackSetUserCustomValue {
    bool IsSuccess = false;
    std::string ErrorMessage;
    // UserID and ValueID travel back with the result because a listener on the manager's event did
    // not make the call and could not otherwise tell which value it concerns.
    std::string UserID;
    std::string ValueID;
};
struct CallbackGetUserCustomValue {
    bool IsSuccess = false;
    std::string ErrorMessage;
    std::string UserID;
    std::string ValueID;
    // The type is qualified because the member of the same name would otherwise clash with it
    // inside this struct.
    Pellum::CustomValue CustomValue;
};
struct CallbackGetAllUsers {
    bool IsSuccess = false;
    std::vector<User> Users;
};
struct CallbackSearchUsers {
    bool IsSuccess = false;
    std::vector<User> Users;
};
struct CallbackSetUserActivity {
    bool IsSuccess = false;
    std::string ErrorMessage;
};
struct CallbackGetUserActivity {
    bool IsSuccess = false;
    std::string ErrorMessage;
    // Time values are passed as text, like LastActivity in User.
    std::string Data;
};
struct CallbackGetServerTimestamp {
    bool IsSuccess = false;
    std::string ErrorMessage;
    std::string Data;
};
// Has two flags: IsFinish apart from IsSuccess. PellumSolution::OnImageUploaded looks at IsSuccess
// alone.
struct CallBackUploadImage {
    bool IsFinish = false;
    bool IsSuccess = false;
};
struct CallbackGetProfileImage {
    bool IsSuccess = false;
    std::vector<uint8_t> ImageBytes;
    std::string DownloadUrl;
};
// Carries the address without the bytes, for callers that do not need the picture itself;
// CallbackGetProfileImage has room for both.
struct CallbackGetProfileImageURL {
    bool IsSuccess = false;
    std::string DownloadUrl;
};

}  // namespace Pellum
