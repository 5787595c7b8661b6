/*
 * Carries out the profile's registration, log-in, user record, search, activity and avatar
 * requests against the backend. InitBackend must succeed first: it fills Auth, Database and
 * Storage with one shared client, and requests made earlier are refused. Most methods check their
 * input, start a task and finish in a main-thread continuation, which answers the caller's
 * callback and, for many requests, also raises an event on PellumManager. FinishLogIn and LogOut
 * keep UserIsLoggined and the ProfileController in step with the session, and UpdateUserActivity
 * relies on both. Reads and writes of user data go to one node per user id, avatars to a storage
 * path built from the same id.
 */
#include "social/profile/ProfileBackendController.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Texture2D.h"
#include "social/profile/PellumSolution.h"
#include "social/profile/PellumManager.h"
#include "social/profile/ProfileController.h"

namespace Pellum {

namespace Log = tolvan::Log;
using namespace tolvan::backend;

namespace {
// Canceled("X") gives "X was canceled." and Canceled("X", false) gives "X was canceled"; the flag
// keeps the wording that each calling method reports.
std::string Canceled(const std::string& name, bool fullStop = true) { return name + " was canceled" + (fullStop ? "." : ""); }
std::string Failed(const std::string& name, const TaskError& e) { return name + " encountered an error: " + e.FullText(); }

// Looked up again at each use instead of being kept, because continuations run later, when the
// manager may be gone. Callers test for null.
PellumManager* Manager() { return PellumManager::Instance().get(); }
// Without a manager the answer is false, so the e-mail gate in FinishLogIn is then off.
bool UseEmailConfirm() {
    PellumManager* m = Manager();
    return m && m->ProfileSettings.UseEmailConfirm;
}
// Null both when there is no manager and when the manager holds no profile, so one test at the
// caller covers the two cases.
ProfileController* Profile() {
    PellumManager* m = Manager();
    return m ? m->ProfileController.get() : nullptr;
}
}  // namespace

void ProfileBackendController::InitBackend(Callback<CallbackInitBackendMessage> callback) {
    auto client = Backend::DefaultInstance();
    // The continuation captures a Ref and tests it before touching members, since this component
    // may be destroyed while the check is running.
    tolvan::Ref<ProfileBackendController> self(this);
    client->CheckAndFixDependenciesAsync().ContinueWithOnMainThread([self, client, callback](Task<DependencyStatus> t) {
        CallbackInitBackendMessage record;
        // Both tests are needed: the check can complete without an error and still report that the
        // dependencies are not available.
        if (t.IsCompletedSuccessfully() && t.Result() == DependencyStatus::Available) {
            record.IsSuccess = true;
            if (self) {
                // The same default instances every time: a repeated start changes nothing.
                self->Auth = self->Database = self->Storage = client;
                self->BackendIsInited = true;
            }
        }
        // Raised after the members are set, so a subscriber that logs in straight from this event
        // finds Auth in place. The event comes before the callback here; several methods below do
        // it the other way round.
        if (PellumManager* m = Manager()) m->RaiseInitActions(record);
        if (callback) callback(record);
    });
}

// Creates the sign-in account and nothing more: no user record is written. The methods that go
// through RegisterThenWrite do both.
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
            // The event is for completed registrations; a failure or a cancel reaches just the
            // callback.
            if (PellumManager* m = Manager()) m->RaiseRegistrationActions(record);
        }
        if (callback) callback(record);
    });
}

// Second half of the two custom registrations. The caller passes a sign-in that has already been
// started; once it succeeds, the user record is written, and the registration counts as complete
// when that write has succeeded too. cancelStop is handed to Canceled for the full stop.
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
        // A custom id wins over the backend's own. With customId "p42" the record is stored under
        // "p42", whatever id the anonymous sign-in produced; with an empty customId the backend's
        // id is used.
        record.UserID = customId.empty() ? t.Result().UserId : customId;
        // Must come before SetUserData, which takes the node's name from this field and refuses an
        // empty one. This assignment is one reason the lambda is mutable.
        _user.UserID = record.UserID;
        // The sign-in has succeeded, but without the component nothing can write the record. The
        // caller still gets an answer: the user id, with IsComplete not set.
        if (!self) {
            if (callback) callback(record);
            return;
        }
        // SetUserData raises its own event before it calls back, so subscribers hear of the
        // written record first and of the registration second.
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
    // The empty custom id makes RegisterThenWrite store the record under the id that the token
    // sign-in returns.
    RegisterThenWrite(Auth->SignInWithCustomTokenAsync(_tokenID), "SignInWithCustomTokenAsync", true, "", std::move(_user),
                      std::move(callback));
}

void ProfileBackendController::RegisterNewUserWithCustomAuthSystem(const std::string& _userID, User _user,
                                                                   Callback<CallbackRegistrationMessage> callback) {
    if (!Auth) {
        if (callback) callback({false, "The backend has not started.", ""});
        return;
    }
    // The anonymous sign-in just opens a backend session; _userID names the record. An empty
    // _userID falls back to the anonymous account's id.
    RegisterThenWrite(Auth->SignInAnonymouslyAsync(), "SignInAnonymouslyAsync", false, _userID, std::move(_user),
                      std::move(callback));
}

// kind: 0 e-mail (with the gate), 1 custom token, 2 custom auth.
void ProfileBackendController::FinishLogIn(Task<BackendUser> signIn, const std::string& name, CallbackLoginMessage record,
                                           int kind, const std::string& customId, Callback<CallbackLoginMessage> callback) {
    // Held so that the continuation can test whether the component still exists; the result is
    // reported to the callback either way.
    tolvan::Ref<ProfileBackendController> self(this);
    signIn.ContinueWithOnMainThread([self, name, record, kind, customId, callback](Task<BackendUser> t) mutable {
        if (t.IsCanceled() || t.IsFaulted()) {
            // A failed sign-in carries the backend's bare message, without the call's name that
            // the registration methods put in front. It goes to the callback alone and raises no
            // log-in event.
            record.ErrorMessage = t.IsCanceled() ? Canceled(name) : t.Error().Message;
            if (callback) callback(record);
            return;
        }
        const BackendUser& u = t.Result();
        // The gate applies to e-mail log-ins alone. The backend has already signed the user in by
        // this point, so a user with an unconfirmed address has to be logged out again.
        // Subscribers therefore see a log-out first and then a log-in result whose MessageCode is
        // EmailConfirm.
        if (kind == 0 && UseEmailConfirm() && !u.IsEmailVerified) {
            record.MessageCode = ProfileMessageCode::EmailConfirm;
            if (self) self->LogOut(nullptr);
        } else {
            // Set before the callback and the event, so that code reacting to the log-in can call
            // UpdateUserActivity at once.
            if (self) self->UserIsLoggined = true;
            record.IsSuccess = true;
            // For kind 2 the caller's id is reported, not the anonymous account's: a log-in as
            // "p42" returns UserID "p42", while FUser still describes the anonymous backend user.
            record.UserID = kind == 2 ? customId : u.UserId;
            record.FUser = u;
            if (ProfileController* p = Profile()) {
                // The profile follows the same split. Later calls build node paths from its
                // USER_ID, so a custom log-in must store the custom id there, or they would
                // address another node.
                if (kind == 2) p->SetUSER_ID(customId);
                else p->SetBACKEND_USER(u);
            }
        }
        if (callback) callback(record);
        // Also raised when the e-mail gate turned the user away, so subscribers have to look at
        // IsSuccess before treating this as a log-in.
        if (PellumManager* m = Manager()) m->RaiseLoginActions(record);
    });
}

void ProfileBackendController::LogIn(const std::string& _login, const std::string& _password,
                                     Callback<CallbackLoginMessage> callback) {
    // Built before the Auth check, so that a refusal, a failed sign-in and a success all tell
    // which log-in they belong to.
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
    // Kind 1 skips the e-mail gate and keeps the user id that the token sign-in returns. The empty
    // record means no log-in name travels with the result.
    FinishLogIn(Auth->SignInWithCustomTokenAsync(_tokenID), "SignInWithCustomTokenAsync", {}, 1, "", std::move(callback));
}

void ProfileBackendController::LogInWithCustomAuthSystem(const std::string& _userID, Callback<CallbackLoginMessage> callback) {
    if (!Auth) {
        if (callback) callback({false, "The backend has not started."});
        return;
    }
    // Kind 2 signs in anonymously and passes _userID on, which FinishLogIn reports and stores in
    // place of the backend's id.
    FinishLogIn(Auth->SignInAnonymouslyAsync(), "SignInAnonymouslyAsync", {}, 2, _userID, std::move(callback));
}

// The callback learns whether the mail was sent; the cause of a failure is written to the log and
// not put into the result.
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

// Reports in the same way as SendVerifcationEmail: a default record stands for failure and the log
// has the cause. No manager event is raised.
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

// The order matters. Event and callback run first, while the profile still holds the user, so
// handlers can read who is leaving. Sign-out, ClearUser and the flag follow, so a handler must not
// set up a new session here: the steps after it would undo it. Without a started backend the local
// state is cleared all the same.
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
    // The id becomes one segment of the node's path, so it is checked before a reference is built
    // from it. RegisterThenWrite depends on this refusal being answered through the callback as
    // well.
    if (!Database || _user.UserID.empty() || !tolvan::backend::ValidSegment(_user.UserID)) {
        record.ErrorMessage = "Set User Data encountered an error: no valid user id";
        if (callback) callback(record);
        return;
    }
    // Field by field in one update, so "CustomValue" and the server's "LastActivity" stay.
    nlohmann::json whole = nlohmann::json::parse(_user.ToJson());
    whole.erase("LastActivity");
    std::map<std::string, nlohmann::json> fields;
    // Each top-level key of the record becomes one entry of the update, so a nested value is
    // replaced as a whole under its key.
    for (auto it = whole.begin(); it != whole.end(); ++it) fields[it.key()] = it.value();
    auto node = Database->RootReference().Child(Constants::BackendRootUsersKey).Child(_user.UserID);
    node.UpdateChildrenAsync(fields).ContinueWithOnMainThread([record, callback](Task<void> t) mutable {
        if (t.IsCanceled()) record.ErrorMessage = "Set user data was canceled";
        else if (t.IsFaulted()) record.ErrorMessage = "Set User Data encountered an error: " + t.Error().FullText();
        else {
            record.IsSuccess = true;
            // Raised for a successful write, and before the callback. A refusal, a cancel or an
            // error reaches just the callback.
            if (PellumManager* m = Manager()) m->RaiseSetUserDataActions(record);
        }
        if (callback) callback(record);
    });
}

// ---- Single fields

namespace {
// A user node reference, or nothing for an id that cannot name a node.
std::optional<DatabaseReference> UserNode(const std::shared_ptr<BackendClient>& db, const std::string& id) {
    // Checks the form of the id, not whether such a user exists: a reference to an absent node is
    // still returned, and a read through it finds nothing.
    if (!db || !ValidSegment(id)) return std::nullopt;
    return db->RootReference().Child(Constants::BackendRootUsersKey).Child(id);
}

// A cancelled task gives an empty text, so callers have to decide by IsSuccess and not by whether
// there is a message.
std::string ErrorOf(const TaskError& e, bool cancelled) { return cancelled ? std::string() : e.Message; }

// Invariant culture, whatever the player's locale: a stored "1.5" reads the same everywhere.
template <typename T>
bool ParseInvariant(const std::string& text, T& out) {
    // from_chars reads no locale, but it also takes neither leading spaces nor a plus sign. Both
    // are stepped over by hand first, so "  +7" reads as 7.
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    if (b < e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    // from_chars accepts "inf" and "nan" as valid floating-point text, so these are turned away
    // separately.
    if constexpr (std::is_floating_point_v<T>)
        if (ec == std::errc() && !std::isfinite(out)) return false;
    // The whole text must be used up. Reading "1.5" as an integer stops at the point with the
    // value 1, and p != e then rejects it instead of cutting it to 1. A number too large for T is
    // reported through ec.
    return ec == std::errc() && p == e;
}
}  // namespace

// The callback runs when a text or a number was found. A bad id, a failed read and an absent value
// all end without a call, so a caller must not wait for one.
void ProfileBackendController::GetField(const std::string& _userID, const std::string& key, FieldCallback callback) {
    auto node = UserNode(Database, _userID);
    if (!node) return;
    node->Child(key).GetValueAsync().ContinueWithOnMainThread([callback](Task<DataSnapshot> t) {
        if (!t.IsCompletedSuccessfully() || !t.Result().Exists()) return;
        const Json& v = t.Result().Value();
        if (!v.is_string() && !v.is_number()) return;  // a map or a flag is no field text
        if (callback) callback(t.Result().ValueAsText());
    });
}

void ProfileBackendController::SetField(const std::string& _userID, const std::string& key, const std::string& _value,
                                        Callback<CallbackSetUserValue> callback) {
    auto node = UserNode(Database, _userID);
    if (!node) {
        // UserNode returns nothing for both causes, so Database is tested again to name the right
        // one.
        if (callback) callback({false, Database ? "No valid user id." : "The backend has not started."});
        return;
    }
    // The value is stored as text, also for fields that look like numbers. Just this one child is
    // written; the rest of the record stays as it is.
    node->Child(key).SetValueAsync(_value).ContinueWithOnMainThread([callback](Task<void> t) {
        CallbackSetUserValue record;
        record.IsSuccess = t.IsCompletedSuccessfully();
        if (!record.IsSuccess) record.ErrorMessage = ErrorOf(t.Error(), t.IsCanceled());
        if (callback) callback(record);
    });
}

// One use defines a getter and setter pair: PELLUM_FIELD(Phone, key) produces GetUserPhone and
// SetUserPhone. A new field needs both declared in the class and a line in the list below.
// Comments cannot go inside, as the backslashes join the lines into one.
#define PELLUM_FIELD(Name, Key)                                                                                      \
    void ProfileBackendController::GetUser##Name(const std::string& id, FieldCallback cb) { GetField(id, Key, std::move(cb)); } \
    void ProfileBackendController::SetUser##Name(const std::string& id, const std::string& v, Callback<CallbackSetUserValue> cb) { \
        SetField(id, Key, v, std::move(cb));                                                                         \
    }
// The full name is a field of its own: setting the first or last name through these methods does
// not change it.
PELLUM_FIELD(FullName, Constants::UserFullNameKey)
PELLUM_FIELD(LastName, Constants::UserLastNameKey)
PELLUM_FIELD(FirstName, Constants::UserFirstNameKey)
PELLUM_FIELD(NickName, Constants::UserNickNameKey)
PELLUM_FIELD(Phone, Constants::UserPhoneKey)
#undef PELLUM_FIELD

void ProfileBackendController::GetUserRegistrationDate(const std::string& id, FieldCallback cb) {
    // Written out by hand because the macro would also define a setter, and the registration date
    // has none here.
    GetField(id, Constants::UserRegistrationDateKey, std::move(cb));
}

// ---- Whole records

void ProfileBackendController::GetUserData(const std::string& _userID, Callback<CallbackGetUserDataMessage> callback) {
    // Shared by the early refusal and the continuation, so both answer alike: callback first, then
    // the event. The event is raised for failures too, unlike in SetUserData.
    auto finish = [callback](const CallbackGetUserDataMessage& record) {
        if (callback) callback(record);
        if (PellumManager* m = Manager()) m->RaiseGetUserDataActions(record);
    };
    auto node = UserNode(Database, _userID);
    if (!node) return finish({});
    node->GetValueAsync().ContinueWithOnMainThread([finish](Task<DataSnapshot> t) {
        CallbackGetUserDataMessage record;
        // A user record must be an object. An absent node or a plain value is reported as not
        // successful, not as an empty user.
        if (t.IsCompletedSuccessfully() && t.Result().Value().is_object()) {
            record.IsSuccess = true;
            record.UserData = User::FromJsonObject(t.Result().Value());
        }
        finish(record);
    });
}

// ---- Custom values

void ProfileBackendController::SetUserCustomValue(const std::string& _userID, const std::string& _valueID,
                                                  const nlohmann::json& _value, Callback<CallbackSetUserCustomValue> callback) {
    // Refusals, failures and successes all pass through here, so subscribers have to check
    // IsSuccess. The user and value ids are filled in for a success.
    auto finish = [callback](const CallbackSetUserCustomValue& record) {
        if (callback) callback(record);
        if (PellumManager* m = Manager()) m->RaiseOnSetCustomDataActions(record);
    };
    CallbackSetUserCustomValue record;
    auto node = UserNode(Database, _userID);
    // Null, arrays and objects are refused, which matches what GetUserCustomValue accepts when it
    // reads a value back. JSON cannot express infinity or NaN, so such floats are refused too;
    // is_number_float is tested first, so get<double> runs on a floating-point value.
    if (!node || !ValidSegment(_valueID) || !(_value.is_string() || _value.is_number() || _value.is_boolean()) ||
        (_value.is_number_float() && !std::isfinite(_value.get<double>()))) {
        record.ErrorMessage = "A custom value needs a valid user, a valid name and a text, number or truth value.";
        return finish(record);
    }
    node->Child(Constants::UserCustomValueKey).Child(_valueID).SetValueAsync(_value).ContinueWithOnMainThread(
        [finish, _userID, _valueID](Task<void> t) {
            CallbackSetUserCustomValue record;
            if (t.IsCompletedSuccessfully()) {
                record.IsSuccess = true;
                record.ValueID = _valueID;
                record.UserID = _userID;
            } else {
                record.ErrorMessage = ErrorOf(t.Error(), t.IsCanceled());
            }
            finish(record);
        });
}

void ProfileBackendController::GetUserCustomValue(const std::string& _userID, const std::string& _valueID,
                                                  Callback<CallbackGetUserCustomValue> callback) {
    auto finish = [callback](const CallbackGetUserCustomValue& record) {
        if (callback) callback(record);
        if (PellumManager* m = Manager()) m->RaiseOnGetCustomDataActions(record);
    };
    auto node = UserNode(Database, _userID);
    if (!node || !ValidSegment(_valueID)) {
        CallbackGetUserCustomValue record;
        record.ErrorMessage = "No valid user or value name.";
        return finish(record);
    }
    // The type comes from the settings, not from the stored value, and is fixed before the request
    // starts. Without a manager the value is handed over as text.
    CustomValueType type = CustomValueType::String;
    if (PellumManager* m = Manager()) type = m->ProfileSettings.GetValueTypeByKey(_valueID);
    node->Child(Constants::UserCustomValueKey).Child(_valueID).GetValueAsync().ContinueWithOnMainThread(
        [finish, _userID, _valueID, type](Task<DataSnapshot> t) {
            CallbackGetUserCustomValue record;
            if (!t.IsCompletedSuccessfully()) {
                record.ErrorMessage = ErrorOf(t.Error(), t.IsCanceled());
                return finish(record);
            }
            // Filled in before the value is looked at, so that an absent or unreadable value is
            // still reported with the ids it was asked for.
            record.UserID = _userID;
            record.ValueID = _valueID;
            const Json& v = t.Result().Value();
            if (!(v.is_string() || v.is_number() || v.is_boolean())) return finish(record);  // absent, or no plain value
            // Numbers and texts take the same route from here, so a declared Float is found
            // whether it was stored as 1.5 or as "1.5".
            const std::string text = t.Result().ValueAsText();
            CustomValue value;
            value.ValueID = _valueID;
            value.ValueType = type;
            bool ok = true;
            // The declared type decides. A stored "1.5" gives 1.5 for Float, the text "1.5" for
            // String, and an error for Int, because ParseInvariant does not round.
            if (type == CustomValueType::Float) ok = ParseInvariant(text, value.FloatValue);
            else if (type == CustomValueType::Int) ok = ParseInvariant(text, value.IntValue);
            else value.StringValue = text;
            if (!ok) {
                record.ErrorMessage = "The stored value of " + _valueID + " is not " +
                                      (type == CustomValueType::Int ? "a whole number." : "a number.");
                return finish(record);
            }
            record.IsSuccess = true;
            record.CustomValue = value;
            finish(record);
        });
}

// ---- Lists and search

void ProfileBackendController::GetAllUsers(Callback<CallbackGetAllUsers> callback) {
    if (!Database) {
        if (callback) callback({});
        return;
    }
    // Fetches the node that holds all users in one read, so time and memory grow with the number
    // of users.
    Database->RootReference().Child(Constants::BackendRootUsersKey).GetValueAsync().ContinueWithOnMainThread(
        [callback](Task<DataSnapshot> t) {
            CallbackGetAllUsers record;
            // With no users node at all the result is left unsuccessful. Entries that are not
            // objects are skipped below without failing the rest.
            if (t.IsCompletedSuccessfully() && t.Result().Exists()) {
                record.IsSuccess = true;
                for (const DataSnapshot& child : t.Result().Children())
                    if (child.Value().is_object()) record.Users.push_back(User::FromJsonObject(child.Value()));
            }
            if (callback) callback(record);
        });
}

void ProfileBackendController::SearchUsers(const std::string& _search, Callback<CallbackSearchUsers> callback) {
    if (!Database) {
        if (callback) callback({});
        return;
    }
    // A query orders by a single field, so each field needs a query of its own. The order of this
    // list is also the order in which the matches are gathered.
    static const std::string kFields[] = {Constants::UserFirstNameKey, Constants::UserLastNameKey, Constants::UserFullNameKey,
                                          Constants::UserNickNameKey, Constants::UserPhoneKey};
    auto users = Database->RootReference().Child(Constants::BackendRootUsersKey);
    // Shared with the continuation, which reads the results long after this function has returned.
    auto queries = std::make_shared<std::vector<Task<DataSnapshot>>>();
    // WhenAll waits on the untyped cores, while the typed tasks in queries keep the results. Both
    // lists are filled together, one entry per field.
    std::vector<std::shared_ptr<TaskCore>> cores;
    for (const std::string& field : kFields) {
        // U+F8FF sorts after every ordinary character: the range is every text starting with the search.
        queries->push_back(users.OrderByChild(field).StartAt(_search).EndAt(_search + "\uF8FF").GetValueAsync());
        cores.push_back(queries->back().core());
    }
    // The combined task's own result is ignored. Each query is checked by itself, so one that
    // failed adds nothing while the matches of the others are still shown.
    WhenAll(cores, Database->queue()).ContinueWithOnMainThread([queries, callback](Task<void>) {
        CallbackSearchUsers record;
        record.IsSuccess = true;
        std::vector<std::string> seen;
        for (const Task<DataSnapshot>& q : *queries) {
            if (!q.IsCompletedSuccessfully() || !q.Result().Exists()) continue;
            for (const DataSnapshot& child : q.Result().Children()) {
                if (!child.Value().is_object()) continue;
                // One user can match several fields: a search for "Ann" finds first name "Ann" and
                // full name "Ann Lee" on the same record. The node's key identifies the user, so
                // the second match is dropped.
                if (std::find(seen.begin(), seen.end(), child.Key()) != seen.end()) continue;
                record.Users.push_back(User::FromJsonObject(child.Value()));
                seen.push_back(child.Key());
            }
        }
        if (callback) callback(record);
    });
}

// ---- Activity

void ProfileBackendController::UpdateUserActivity(Callback<CallbackSetUserActivity> callback) {
    ProfileController* p = Profile();
    auto node = UserNode(Database, p ? p->USER_ID() : std::string());
    // Needs a usable id as well as a finished log-in. FinishLogIn sets the flag and fills the
    // profile before it answers, so a call from its callback passes.
    if (!node || !UserIsLoggined) {
        if (callback) callback({false, "No user is logged in."});
        return;
    }
    // The server fills in the time, so a wrong clock on the player's device has no effect on it.
    node->Child(Constants::UserActivityKey).SetServerTimestampAsync().ContinueWithOnMainThread([callback](Task<void> t) {
        CallbackSetUserActivity record;
        record.IsSuccess = t.IsCompletedSuccessfully();
        if (!record.IsSuccess) record.ErrorMessage = ErrorOf(t.Error(), t.IsCanceled());
        if (callback) callback(record);
    });
}

void ProfileBackendController::GetUserLastActivity(const std::string& _userID, Callback<CallbackGetUserActivity> callback) {
    auto node = UserNode(Database, _userID);
    if (!node) {
        if (callback) callback({false, "No valid user id.", ""});
        return;
    }
    node->Child(Constants::UserActivityKey).GetValueAsync().ContinueWithOnMainThread([callback](Task<DataSnapshot> t) {
        CallbackGetUserActivity record;
        // A user without a recorded activity gives no success and no message, which sets that case
        // apart from a failed read with an error text.
        if (!t.IsCompletedSuccessfully()) record.ErrorMessage = ErrorOf(t.Error(), t.IsCanceled());
        else if (t.Result().Value().is_number()) {
            record.IsSuccess = true;
            record.Data = t.Result().ValueAsText();
        }
        if (callback) callback(record);
    });
}

// Gets the server's time by writing it into the user's own activity field and reading it back. It
// therefore needs a logged-in user, costs two round trips and refreshes that user's last activity
// as a side effect.
void ProfileBackendController::GetServerTimestamp(Callback<CallbackGetServerTimestamp> callback) {
    tolvan::Ref<ProfileBackendController> self(this);
    UpdateUserActivity([self, callback](const CallbackSetUserActivity& written) {
        if (!written.IsSuccess || !self) {
            if (callback) callback({});
            return;
        }
        // Looked up again because the user may have logged out while the write was under way.
        ProfileController* p = Profile();
        auto node = UserNode(self->Database, p ? p->USER_ID() : std::string());
        if (!node) {
            if (callback) callback({});
            return;
        }
        node->Child(Constants::UserActivityKey).GetValueAsync().ContinueWithOnMainThread([callback](Task<DataSnapshot> t) {
            CallbackGetServerTimestamp record;
            if (!t.IsCompletedSuccessfully()) record.ErrorMessage = ErrorOf(t.Error(), t.IsCanceled());
            else if (t.Result().Value().is_number()) {
                record.IsSuccess = true;
                record.Data = t.Result().ValueAsText();
            }
            if (callback) callback(record);
        });
    });
}

// ---- Avatars

namespace {
// Uploads and both kinds of read build the path here, so they agree on it: storage root, user id,
// avatar folder, then a file name that depends on the size.
std::optional<StorageReference> AvatarFile(const std::shared_ptr<BackendClient>& storage, const std::string& id, ImageSize size) {
    if (!storage || !ValidSegment(id)) return std::nullopt;
    return storage->StorageRoot()
        .Child(Constants::RootUserStorageKey)
        .Child(id)
        .Child(Constants::UserStorageAvatarKey)
        .Child(AvatarFileName(size));
}
}  // namespace

void ProfileBackendController::UploadAvatar(RequestUploadImage _request, Callback<CallBackUploadImage> callback) {
    // Every outcome goes to the callback first and then to the subscribers, refusals included.
    auto finish = [callback](const CallBackUploadImage& record) {
        if (callback) callback(record);
        if (PellumManager* m = Manager()) m->RaiseUploadAvatarActions(record);
    };
    // A null picture and one of another type both come out as null here and are refused below.
    auto texture = std::dynamic_pointer_cast<tolvan::Texture2D>(_request.Texture);
    int quality = 50;
    // A setting outside the range is pulled to its nearest end: 0 becomes 1 and 250 becomes 100.
    // Without a manager the quality stays 50.
    if (PellumManager* m = Manager()) quality = std::clamp(m->ProfileSettings.UploadImageQuality, 1, 100);
    std::vector<std::shared_ptr<TaskCore>> uploads;
    auto tasks = std::make_shared<std::vector<Task<void>>>();
    bool refused = !texture || !Storage;
    for (ImageSize size : {ImageSize::Size_256}) {
        auto file = AvatarFile(Storage, _request.OwnerId, size);
        if (refused || !file) {
            refused = true;
            break;
        }
        // Works in place, so the caller's picture is itself changed. Should more sizes join the
        // list, each would start from the result of the one before, not from the picked picture.
        PellumSolution::ResizeTexture(*texture, size);
        std::vector<uint8_t> jpg = texture->EncodeToJPG(quality);
        // Stops before an empty file could be stored in place of the user's present avatar.
        if (jpg.empty()) {
            refused = true;
            break;
        }
        // Built from a pair of iterators, so zero bytes inside the JPEG are kept; a C string would
        // end at the first one.
        tasks->push_back(file->PutBytesAsync(std::string(jpg.begin(), jpg.end())));
        uploads.push_back(tasks->back().core());
    }
    // Must return before WhenAll below uses Storage, since a null Storage is one of the reasons
    // for a refusal.
    if (refused) {
        Log::Error("Profile: an avatar upload needs a picture, a valid owner and a started backend");
        return finish({true, false});
    }
    WhenAll(uploads, Storage->queue()).ContinueWithOnMainThread([tasks, finish](Task<void>) {
        CallBackUploadImage record;
        record.IsFinish = true;
        // all_of is true for an empty list, but a list without uploads cannot get here: either a
        // file was queued or the refusal above has returned.
        record.IsSuccess = std::all_of(tasks->begin(), tasks->end(), [](const Task<void>& t) { return t.IsCompletedSuccessfully(); });
        finish(record);
    });
}

void ProfileBackendController::GetProfileImage(RequestGetProfileImage _request, Callback<CallbackGetProfileImage> callback) {
    // One way out for a bad id, a failed download and a failed address request: a default record
    // to the callback, then to the subscribers.
    auto fail = [callback]() {
        CallbackGetProfileImage record;
        if (callback) callback(record);
        if (PellumManager* m = Manager()) m->RaiseGetProfileImageActions(record);
    };
    auto file = AvatarFile(Storage, _request.Id, _request.Size);
    if (!file) return fail();
    const std::string id = _request.Id;
    // Two requests run one after the other, the bytes and then the download address, and both must
    // succeed. The reference is copied out of the optional, which is gone by the time the
    // continuation runs.
    file->GetBytesAsync(kMaxAvatarBytes).ContinueWithOnMainThread([file = *file, fail, callback, id](Task<std::string> bytes) {
        if (!bytes.IsCompletedSuccessfully()) return fail();
        // The finished bytes task is captured along, so the downloaded data stays available until
        // the address arrives.
        file.GetDownloadUrlAsync().ContinueWithOnMainThread([bytes, fail, callback, id](Task<std::string> url) {
            if (!url.IsCompletedSuccessfully()) return fail();
            CallbackGetProfileImage record;
            record.IsSuccess = true;
            const std::string& b = bytes.Result();
            record.ImageBytes.assign(b.begin(), b.end());
            record.DownloadUrl = url.Result();
            // The bytes are handed over undecoded and before the cached avatar is replaced. The
            // decode below serves just the player's own picture.
            if (callback) callback(record);
            PellumManager* m = Manager();
            ProfileController* p = Profile();
            // Pictures of other users pass through to the callback and the event, but must not
            // replace the cached avatar of the logged-in player.
            if (m && p && m->IsUserLogined() && p->IsMine(id)) {
                // Stored bytes are anybody's upload: the header is checked before a decode.
                auto info = tolvan::ProbeImage(record.ImageBytes);
                // Widened to 64 bits before multiplying: a header claiming 70000 by 70000 gives
                // 4,900,000,000, which a 32-bit int cannot hold, so the comparison would be
                // meaningless.
                if (info && int64_t(info->width) * info->height <= kMaxAvatarPixels) {
                    auto picture = std::make_shared<tolvan::Texture2D>(2, 2, tolvan::TextureFormat::RGBA32, false);
                    // The texture starts as a 2 by 2 placeholder that LoadImage fills. It becomes
                    // the cached avatar after a successful decode; otherwise the former one stays.
                    if (picture->LoadImage(record.ImageBytes, {1 << 24, kMaxAvatarPixels})) p->SetCACHED_AVATAR(picture);
                } else {
                    Log::Warning("Profile: the stored avatar is no picture of a size this game shows");
                }
            }
            // Raised last, so a subscriber that redraws the avatar on this event already finds the
            // new picture in the profile. It is raised even when the decode was refused, as the
            // download itself succeeded.
            if (m) m->RaiseGetProfileImageActions(record);
        });
    });
}

// Fetches just the address, for callers that do not need the bytes. It leaves the cached avatar
// alone and raises no event.
void ProfileBackendController::GetProfileImageURL(const std::string& _userID, ImageSize _size,
                                                  Callback<CallbackGetProfileImageURL> callback) {
    auto file = AvatarFile(Storage, _userID, _size);
    if (!file) {
        if (callback) callback({});
        return;
    }
    file->GetDownloadUrlAsync().ContinueWithOnMainThread([callback](Task<std::string> t) {
        CallbackGetProfileImageURL record;
        if (t.IsCompletedSuccessfully()) {
            record.IsSuccess = true;
            record.DownloadUrl = t.Result();
        }
        if (callback) callback(record);
    });
}

}  // namespace Pellum
