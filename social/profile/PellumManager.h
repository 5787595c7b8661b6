/*
 * Gathers the settings, the controllers and the event lists in one component, which PellumSolution
 * and other callers reach through Instance(). Awake hands straight over to Init. An operation
 * takes its arguments and an optional callback that receives a result record, while the events
 * carry records of the same kinds to listeners registered beforehand. Two macros write out the
 * repetitive declarations and are undefined right after their use. The fields instance and
 * IsInited are static and so shared by all managers; the other fields belong to one object.
 */
#pragma once
// The profile component's single entry point, kept across scene loads: the settings, the
// controllers, the ten events, the saved log-in and the forwarders of the adapter.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "social/profile/PellumEvent.h"
#include "social/profile/PellumRecords.h"
#include "social/profile/PellumSolution.h"
#include "social/profile/ProfileBackendController.h"
#include "social/profile/ProfileController.h"
#include "social/profile/ProfileViewController.h"

namespace Pellum {

class PellumManager : public tolvan::Component {
public:
    // Held by value, so a pointer to it, such as the one Settings() in PellumSolution.cpp returns,
    // is valid only as long as the manager itself.
    PellumSettings ProfileSettings;
    tolvan::Ref<PellumSolution> ProfileSolution;
    // May be empty: PellumSolution tests the pointer before each use and simply shows no window
    // when there is none.
    tolvan::Ref<ProfileViewController> ViewController;
    tolvan::Ref<Pellum::ProfileController> ProfileController;
    tolvan::Ref<ProfileBackendController> BackendController;
    // Each event is typed by the record it hands out, so a listener for one kind cannot be added
    // to another by mistake. The members are public, yet the Add, Remove and Raise methods further
    // down are the shorter way in.
    PellumEvent<CallbackInitBackendMessage> OnInitActions;
    PellumEvent<CallbackLoginMessage> OnLoginActions;
    PellumEvent<CallbackRegistrationMessage> OnRegistrationActions;
    PellumEvent<CallbackSetUserDataMessage> OnSetUserDataActions;
    PellumEvent<CallbackGetUserDataMessage> OnGetUserDataActions;
    PellumEvent<CallBackUploadImage> OnUploadAvatarActions;
    PellumEvent<CallbackGetProfileImage> OnGetProfileImageActions;
    PellumEvent<CallbackLogOut> OnLogOutActions;
    PellumEvent<CallbackSetUserCustomValue> OnSetCustomDataActions;
    PellumEvent<CallbackGetUserCustomValue> OnGetCustomDataActions;
    static inline bool IsInited = false;
    // PellumSolution::OnDestroy reads this field directly instead of calling Instance(), and
    // checks it for null, as the manager may already be gone at that point.
    static inline tolvan::Ref<PellumManager> instance;

    static tolvan::Ref<PellumManager> Instance();

    void Awake() override { Init(); }
    void OnDestroy() override;
    void Init();
    void LoadSettings();
    // Clears a scene after the log-in that is the log-in scene itself, which would reload for ever.
    static void RefuseLoopingScenes(PellumSettings& s);
    void LoadControllers();

    Pellum::ProfileController* PROFILE_CONTROLLER();
    ProfileBackendController* BACKEND_CONTROLLER();
    // Returns a borrowed pointer: the Ref keeps its hold, the caller must not delete it and must
    // expect null. PROFILE_SOLUTION works the same way, while PROFILE_SETTING returns a reference
    // and needs no check.
    ProfileViewController* VIEW_CONTROLLER() { return ViewController.get(); }
    const PellumSettings& PROFILE_SETTING() const { return ProfileSettings; }
    PellumSolution* PROFILE_SOLUTION() { return ProfileSolution.get(); }
    // Decides in PellumSolution::Init whether InitBackend is called at all, and in CheckLogin
    // whether a log-in can go ahead or the backend has to be started first.
    bool IsBackendInited();
    bool IsUserLogined();
    std::string GetSystemDate() const;

    // ---- Saved credentials
    bool HasSavedCredentials();
    // The optional must hold a value before it is dereferenced; PellumSolution::CheckLogin asks
    // HasSavedCredentials first and leaves early when that says no.
    std::optional<UserCredentials> GetSavedCredentials();
    void SaveUserCredentials(const std::string& _mail, const std::string& _password);
    // PellumSolution::OnLogOut calls this before it loads the log-in scene, because that scene may
    // start an automatic log-in from whatever is still saved.
    void ClearUserCredentials();

    // ---- Forwarders
    void InitBackend(Callback<CallbackInitBackendMessage> callback = nullptr);
    // The callback defaults to null here and in the other forwarders, so a caller that does not
    // care about the outcome leaves it out, as PellumSolution::FinishLogIn does with
    // SetUserNickName.
    void RegisterNewUser(const std::string& _email, const std::string& _password, Callback<CallbackRegistrationMessage> callback = nullptr);
    void RegisterNewUser(const UserCredentials& _credentials, Callback<CallbackRegistrationMessage> callback = nullptr);
    void RegisterNewUserWithCustomTokenID(const std::string& _tokenID, const User& _user, Callback<CallbackRegistrationMessage> callback = nullptr);
    void RegisterNewUserWithCustomAuthSystem(const std::string& _userID, const User& _user, Callback<CallbackRegistrationMessage> callback = nullptr);
    void LogIn(const std::string& _login, const std::string& _password, Callback<CallbackLoginMessage> callback = nullptr);
    void LogIn(const UserCredentials& _credentials, Callback<CallbackLoginMessage> callback = nullptr);
    void LogInWithCustomTokenID(const std::string& _tokenID, Callback<CallbackLoginMessage> callback = nullptr);
    void LogInWithCustomAuthSystem(const std::string& _userID, Callback<CallbackLoginMessage> callback = nullptr);
    void SendMailVerification(Callback<CallbackSendVerificationEmail> callback = nullptr);
    void SendResetPasswordEmail(const std::string& _mail, Callback<CallbackSendResetPasswordEmail> callback = nullptr);
    void LogOut(Callback<CallbackLogOut> callback = nullptr);
    void SetUserData(const User& _user, Callback<CallbackSetUserDataMessage> callback = nullptr);
    void GetUserData(Callback<CallbackGetUserDataMessage> callback = nullptr);
    // The ByID forms name the user explicitly; the forms without an id have no such parameter and
    // concern the logged-in user, whose id OwnId() supplies or reports as missing.
    void GetUserDataByID(const std::string& _userID, Callback<CallbackGetUserDataMessage> callback = nullptr);
    using FieldCallback = ProfileBackendController::FieldCallback;
// Declares three methods for one text field. The ## operator pastes the field name in, so Phone
// gives GetUserPhone, GetUserPhoneByID and SetUserPhone. A search for the full method name
// therefore finds no declaration here. Renaming an argument below renames all three methods.
#define PELLUM_FIELD_FORWARDS(Name)                                                                          \
    void GetUser##Name(FieldCallback callback = nullptr);                                                    \
    void GetUser##Name##ByID(const std::string& _userID, FieldCallback callback = nullptr);                  \
    void SetUser##Name(const std::string& _value, Callback<CallbackSetUserValue> callback = nullptr);
    // The macro body brings its own semicolons, so these lines need none.
    PELLUM_FIELD_FORWARDS(FullName)
    PELLUM_FIELD_FORWARDS(LastName)
    PELLUM_FIELD_FORWARDS(FirstName)
    PELLUM_FIELD_FORWARDS(NickName)
    PELLUM_FIELD_FORWARDS(Phone)
#undef PELLUM_FIELD_FORWARDS
    void GetUserRegistrationDate(FieldCallback callback = nullptr);
    // The registration date is declared by hand because it has the two getters but no setter,
    // which the macro would add.
    void GetUserRegistrationDateByID(const std::string& _userID, FieldCallback callback = nullptr);
    // Takes any JSON value, whereas GetCustomValue answers with a record holding a typed
    // CustomValue.
    void SetCustomValue(const std::string& _valueID, const nlohmann::json& _value, Callback<CallbackSetUserCustomValue> callback = nullptr);
    void SetCustomValueByUserID(const std::string& _userID, const std::string& _valueID, const nlohmann::json& _value,
                                Callback<CallbackSetUserCustomValue> callback = nullptr);
    void GetCustomValue(const std::string& _valueID, Callback<CallbackGetUserCustomValue> callback = nullptr);
    void GetCustomValueByUserID(const std::string& _userID, const std::string& _valueID,
                                Callback<CallbackGetUserCustomValue> callback = nullptr);
    void GetAllUsers(Callback<CallbackGetAllUsers> callback = nullptr);
    void SearchUsers(const std::string& _searchValue, Callback<CallbackSearchUsers> callback = nullptr);
    void UpdateUserActivity(Callback<CallbackSetUserActivity> callback = nullptr);
    void GetServerTimestamp(Callback<CallbackGetServerTimestamp> callback = nullptr);
    void GetUserLastActivity(const std::string& _userID, Callback<CallbackGetUserActivity> callback = nullptr);
    void UploadAvatar(const RequestUploadImage& _request, Callback<CallBackUploadImage> callback = nullptr);
    void GetProfileImage(const RequestGetProfileImage& _request, Callback<CallbackGetProfileImage> callback = nullptr);
    void GetProfileImageURL(ImageSize _size, Callback<CallbackGetProfileImageURL> callback = nullptr);
    void GetProfileImageURLByUserID(const std::string& _userID, ImageSize _size,
                                    Callback<CallbackGetProfileImageURL> callback = nullptr);

    // ---- Events
#define PELLUM_EVENT(Event, Record, AddName, RemoveName, RaiseName)                                          \
    void AddName(const void* object, const std::string& method, PellumEvent<Record>::Fn fn) { Event.Add(object, method, std::move(fn)); } \
    void RemoveName(const void* object, const std::string& method) { Event.Remove(object, method); }        \
    void RaiseName(const Record& r) { Event.Raise(r); }
    // Here the macro yields AddOnInitAction, RemoveOnInitAction and RaiseInitActions, all working
    // on OnInitActions. A listener is named by its object and a method text, since a
    // std::function-like callable cannot be compared with another. Remove must therefore be given
    // the same pair as Add: PellumSolution passes this and "OnLogOut" both times. The names are
    // spelled out for each event because they follow no single pattern, as
    // RemoveOnUploadCompleteAction shows.
    PELLUM_EVENT(OnInitActions, CallbackInitBackendMessage, AddOnInitAction, RemoveOnInitAction, RaiseInitActions)
    PELLUM_EVENT(OnLoginActions, CallbackLoginMessage, AddOnLoginAction, RemoveOnLoginAction, RaiseLoginActions)
    PELLUM_EVENT(OnRegistrationActions, CallbackRegistrationMessage, AddOnRegistrationAction, RemoveOnRegistrationAction,
                 RaiseRegistrationActions)
    PELLUM_EVENT(OnSetUserDataActions, CallbackSetUserDataMessage, AddOnSetUserDataCompleteAction,
                 RemoveOnSetUserDataCompleteAction, RaiseSetUserDataActions)
    PELLUM_EVENT(OnGetUserDataActions, CallbackGetUserDataMessage, AddOnGetUserDataCompleteAction,
                 RemoveOnGetUserDataCompleteAction, RaiseGetUserDataActions)
    PELLUM_EVENT(OnUploadAvatarActions, CallBackUploadImage, AddOnUploadAvatarCompleteAction, RemoveOnUploadCompleteAction,
                 RaiseUploadAvatarActions)
    PELLUM_EVENT(OnGetProfileImageActions, CallbackGetProfileImage, AddOnGetProfileImageAction, RemoveOnGetProfileImageAction,
                 RaiseGetProfileImageActions)
    PELLUM_EVENT(OnLogOutActions, CallbackLogOut, AddOnLogOutAction, RemoveOnLogOutAction, RaiseLogOutActions)
    PELLUM_EVENT(OnSetCustomDataActions, CallbackSetUserCustomValue, AddOnSetCustomDataAction, RemoveOnSetCustomDataAction,
                 RaiseOnSetCustomDataActions)
    PELLUM_EVENT(OnGetCustomDataActions, CallbackGetUserCustomValue, AddOnGetCustomDataAction, RemoveOnGetCustomDataAction,
                 RaiseOnGetCustomDataActions)
#undef PELLUM_EVENT

private:
    // The logged-in user's id, or empty (and the error logged) when nobody is logged in.
    std::string OwnId();
    // Kept per object, unlike the static IsInited, which outlives any one manager.
    bool initDone_ = false;
};

}  // namespace Pellum
