/*
 * Tests the profile manager from its records and events up to log-in, registration, mails and
 * saved credentials. The first tests need no server; the rest use a fixture that starts a server
 * in a new directory for each test, so every one begins without accounts. Requests complete while
 * the client is pumped, which Run does until the callback arrives. Many tests collect events and
 * callbacks in one list or counter, because the order in which the manager reports is part of what
 * callers depend on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "social/profile/CredentialVault.h"
#include "social/profile/PellumManager.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using namespace Pellum;
namespace fs = std::filesystem;

// The random number keeps runs side by side out of each other's files. The caller has to remove
// the directory; the fixture does so in TearDown.
fs::path Fresh(const std::string& name) {
    std::random_device rd;
    auto dir = fs::temp_directory_path() / ("tolvan-" + name + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

TEST(PellumRecords, UserJsonHasEveryMemberInOrderAndReadsLeniently) {
    // Compared as text, so a renamed, missing or reordered member fails here, and so does an empty
    // member left out.
    EXPECT_EQ(User().ToJson(),
              R"({"UserID":"","FullName":"","FirstName":"","LastName":"","Phone":"","DataRegistration":"","LastActivity":"","NickName":"","CustomValues":[]})");
    // The stored form differs from ToJson: a "CustomValue" object in place of the list, and a
    // number for the activity, which has to arrive as text.
    User u = User::FromJson(R"({"UserID":"u1","NickName":"Ace","CustomValue":{"Status":"hi"},"LastActivity":1700000000123})");
    EXPECT_EQ(u.UserID, "u1");
    EXPECT_EQ(u.NickName, "Ace");
    EXPECT_EQ(u.FullName, "");
    EXPECT_EQ(u.LastActivity, "1700000000123");  // the server's number, not a broken read
    // A list may also come as an object with "0" and "1" as keys. The second entry has no type or
    // value and still counts.
    User listed = User::FromJson(R"({"CustomValues":{"0":{"ValueID":"a","ValueType":1,"IntValue":4},"1":{"ValueID":"b"}}})");
    ASSERT_EQ(listed.CustomValues.size(), 2u);
    EXPECT_EQ(listed.CustomValues[0].IntValue, 4);
    // Text that cannot be parsed gives an empty User instead of an exception.
    EXPECT_EQ(User::FromJson("not json").UserID, "");

    PellumSettings s;
    EXPECT_EQ(s.GetValueTypeByKey("Status"), CustomValueType::String);
    // "Level" is declared twice and the first entry wins. Keys are case-sensitive, so "level" is
    // unknown and falls back to String.
    s.CustomValues = {{"Level", CustomValueType::Int}, {"Level", CustomValueType::Float}, {"Speed", CustomValueType::Float}};
    EXPECT_EQ(s.GetValueTypeByKey("Level"), CustomValueType::Int);
    EXPECT_EQ(s.GetValueTypeByKey("Speed"), CustomValueType::Float);
    EXPECT_EQ(s.GetValueTypeByKey("level"), CustomValueType::String);
    EXPECT_EQ(AvatarFileName(ImageSize::Size_256), "Image_Size_256.jpg");
    EXPECT_EQ(AvatarFileName(ImageSize::Origin), "Image_Origin.jpg");
}

// The first raise runs A, A and B, giving a = 2 and b = 1; C, added by B meanwhile, has to wait.
// The second runs the remaining A and C, giving a = 3 and b = 1 + 100 = 101.
TEST(PellumEvents, HandlersRunInOrderAndChangesDuringARaiseWaitForTheNext) {
    PellumEvent<CallbackLogOut> e;
    int a = 0, b = 0;
    int tag;
    e.Add(&tag, "A", [&](const CallbackLogOut&) { ++a; });
    e.Add(&tag, "A", [&](const CallbackLogOut&) { ++a; });
    e.Add(&tag, "B", [&](const CallbackLogOut&) {
        ++b;
        e.Add(&tag, "C", [&](const CallbackLogOut&) { b += 100; });
    });
    e.Raise({});
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    // Removes one of the two handlers with this owner and name, not both.
    e.Remove(&tag, "A");
    e.Remove(&tag, "B");
    e.Raise({});
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 101);
}

// Unlike a suite-wide server, this one lives for a single test, so addresses and ids can be reused
// freely between tests.
class Profile : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, which is why BaseUrl is read after Start. The
    // directory comes first because the server's data and the credential key both lie in it.
    void SetUp() override {
        data = Fresh("profile");
        backend::ServerOptions o;
        o.port = 0;
        o.dataDir = data / "server";
        o.log = [](LogLevel, const std::string&) {};
        server = std::make_unique<backend::BackendServer>(o);
        ASSERT_TRUE(server->Start());
        backend::Backend::ResetDefaultInstance();
        backend::Backend::SetServerAddress(server->BaseUrl());
        CredentialVault::SetKeyFile(data / "credentials.key");
        auto& obj = world.CreateObject("Pellum");
        profile = &obj.AddComponent<ProfileController>();
        adapter = &obj.AddComponent<ProfileBackendController>();
        manager = &obj.AddComponent<PellumManager>();
        client = backend::Backend::DefaultInstance();
        bool inited = false;
        manager->InitBackend([&](const CallbackInitBackendMessage& m) { inited = m.IsSuccess; });
        // The tests need a finished initialisation, so a failed or missing answer stops here and
        // the test body is not run.
        ASSERT_TRUE(client->PumpUntil([&] { return inited; }));
    }
    // The client goes before the server it talks to, and the directory goes last, once the server
    // has stopped using it.
    void TearDown() override {
        backend::Backend::ResetDefaultInstance();
        backend::Backend::SetServerAddress("");
        server->Stop();
        fs::remove_all(data);
    }
    // Returns a default R when no answer arrives; the failed expectation marks the test, but the
    // lines after the call still run.
    template <typename R>
    R Run(const std::function<void(Callback<R>)>& start) {
        std::optional<R> out;
        start([&](const R& r) { out = r; });
        EXPECT_TRUE(client->PumpUntil([&] { return out.has_value(); }, 20));
        return out.value_or(R{});
    }
    // Returns the new id but does not log the manager in. On the backend the new account stays
    // signed in, which the verification mail relies on.
    std::string Register(const std::string& email, const std::string& password = "secret123") {
        auto r = Run<CallbackRegistrationMessage>([&](auto cb) { manager->RegisterNewUser(email, password, cb); });
        EXPECT_TRUE(r.IsComplete) << r.ErrorMessage;
        return r.UserID;
    }
    // Opens the link of each mail whose subject contains "Verify", for whichever account it was
    // sent, as a player would from the inbox.
    void Verify() {
        for (auto& m : backend::BackendServer::ListOutbox(data / "server"))
            if (m.subject.find("Verify") != std::string::npos) {
                httplib_get(m.link);
            }
    }
    void httplib_get(const std::string& link);

    // Members are destroyed in reverse order, so client and server are gone before the world that
    // holds the components.
    tolvan::testing::TestWorld world;
    fs::path data;
    std::unique_ptr<backend::BackendServer> server;
    std::shared_ptr<backend::BackendClient> client;
    // Borrowed pointers: the components belong to objects in world and must not be deleted here.
    ProfileController* profile = nullptr;
    ProfileBackendController* adapter = nullptr;
    PellumManager* manager = nullptr;
};

}  // namespace

#include <httplib.h>

namespace {

// Expects a link that begins with the server's own address and cuts that off, leaving the path and
// query for the web client. A failed ASSERT ends this helper alone.
void Profile::httplib_get(const std::string& link) {
    httplib::Client web(server->BaseUrl());
    auto r = web.Get(link.substr(server->BaseUrl().size()).c_str());
    ASSERT_TRUE(r && r->status == 200);
}

TEST_F(Profile, TheVerificationGateSignsOutBeforeTheCallerHearsAndStillRaisesTheLogIn) {
    manager->ProfileSettings.UseEmailConfirm = true;
    Register("gate@example.com");
    EXPECT_FALSE(manager->IsUserLogined());  // registration alone logs nobody in
    std::vector<std::string> order;
    int tag;
    // Asks the manager from inside the handler, which shows that the state has already changed
    // when the event is raised.
    manager->AddOnLogOutAction(&tag, "out", [&](const CallbackLogOut&) {
        order.push_back(std::string("logout, still logged in: ") + (manager->IsUserLogined() ? "yes" : "no"));
    });
    manager->AddOnLoginAction(&tag, "in", [&](const CallbackLoginMessage& m) {
        order.push_back("login event code " + std::to_string(static_cast<int>(m.MessageCode)));
    });
    auto r = Run<CallbackLoginMessage>([&](auto cb) {
        // Notes the backend's state first and then passes the answer on to cb, which ends the wait
        // in Run.
        manager->LogIn("gate@example.com", "secret123", [&, cb](const CallbackLoginMessage& m) {
            order.push_back(std::string("callback, backend user: ") + (client->CurrentUser().Valid() ? "yes" : "no"));
            cb(m);
        });
    });
    // The event follows the caller's callback, yet it is in the list without further pumping, so
    // both happen before Run returns. The log-in event is raised although the log-in was turned
    // down.
    EXPECT_EQ(order, (std::vector<std::string>{"logout, still logged in: no", "callback, backend user: no", "login event code 11"}));
    EXPECT_FALSE(r.IsSuccess);
    EXPECT_EQ(r.MessageCode, ProfileMessageCode::EmailConfirm);
    // The refusal is told by the message code alone; there is no error text to show.
    EXPECT_EQ(r.ErrorMessage, "");
    EXPECT_FALSE(manager->IsUserLogined());

    // Once verified the same log-in goes through, and the record holds no password.
    bool sent = false;
    Register("other@example.com");  // leaves that account signed in on the backend
    // Takes no address: the mail goes to the account that Register left signed in on the backend,
    // so nothing may sign it out in between.
    manager->SendMailVerification([&](const CallbackSendVerificationEmail& m) { sent = m.IsSuccess; });
    ASSERT_TRUE(client->PumpUntil([&] { return sent; }));
    // Has to come before the log-in, since the gate is still on and would turn the account away
    // again.
    Verify();
    order.clear();
    auto ok = Run<CallbackLoginMessage>([&](auto cb) { manager->LogIn("other@example.com", "secret123", cb); });
    EXPECT_TRUE(ok.IsSuccess);
    EXPECT_EQ(ok.Gredentials.UserLogin, "other@example.com");
    // The answer carries the login name back but leaves the password blank.
    EXPECT_EQ(ok.Gredentials.UserPassword, "");
    EXPECT_TRUE(manager->IsUserLogined());
    EXPECT_EQ(profile->USER_ID(), ok.UserID);
    // One entry with code 0 and no log-out: the gate did not step in this time.
    EXPECT_EQ(order, std::vector<std::string>{"login event code 0"});
}

TEST_F(Profile, LogInOutcomesAndTheirEvents) {
    Register("u@example.com");
    int logins = 0, tag;
    manager->AddOnLoginAction(&tag, "count", [&](const CallbackLoginMessage&) { ++logins; });
    auto bad = Run<CallbackLoginMessage>([&](auto cb) { manager->LogIn("u@example.com", "wrong pass", cb); });
    EXPECT_FALSE(bad.IsSuccess);
    EXPECT_EQ(bad.ErrorMessage, "The password is invalid.");
    // A wrong password reaches the caller but raises no log-in event, unlike a refusal by the
    // verification gate.
    EXPECT_EQ(logins, 0);
    // The gate is off: an unverified address logs in.
    auto good = Run<CallbackLoginMessage>([&](auto cb) { manager->LogIn("u@example.com", "secret123", cb); });
    EXPECT_TRUE(good.IsSuccess);
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(profile->IsLogined());

    int logouts = 0;
    manager->AddOnLogOutAction(&tag, "out", [&](const CallbackLogOut&) { ++logouts; });
    int reported = 0;
    // No pumping follows, so event and callback both run inside the call. The second log-out has
    // nobody to log out and still succeeds, which makes both counters 2.
    manager->LogOut([&](const CallbackLogOut& r) { reported += r.IsSuccess; });
    manager->LogOut([&](const CallbackLogOut& r) { reported += r.IsSuccess; });
    EXPECT_EQ(logouts, 2);
    EXPECT_EQ(reported, 2);
    EXPECT_FALSE(manager->IsUserLogined());
    EXPECT_FALSE(profile->BACKEND_USER().Valid());

    // The caller's own id is taken over without a backend account: IsMine accepts it, while
    // IsLogined stays false.
    auto custom = Run<CallbackLoginMessage>([&](auto cb) { manager->LogInWithCustomAuthSystem("own-id-1", cb); });
    EXPECT_TRUE(custom.IsSuccess);
    EXPECT_EQ(custom.UserID, "own-id-1");
    EXPECT_EQ(profile->USER_ID(), "own-id-1");
    EXPECT_FALSE(profile->IsLogined());
    EXPECT_TRUE(profile->IsMine("own-id-1"));

    std::string token;
    // Minted from the data directory of the running server, so that server accepts the token.
    ASSERT_TRUE(backend::BackendServer::MintToken(data / "server", "tokUser", token));
    auto byToken = Run<CallbackLoginMessage>([&](auto cb) { manager->LogInWithCustomTokenID(token, cb); });
    EXPECT_TRUE(byToken.IsSuccess);
    EXPECT_EQ(profile->BACKEND_USER().UserId, "tokUser");
    // One extra character is enough to make the token invalid.
    auto forged = Run<CallbackLoginMessage>([&](auto cb) { manager->LogInWithCustomTokenID(token + "x", cb); });
    EXPECT_FALSE(forged.IsSuccess);
}

TEST_F(Profile, RegistrationsAndTheirNotices) {
    std::vector<std::string> order;
    int tag;
    // Both handlers write into the same list, so it shows which events came and in what order.
    manager->AddOnRegistrationAction(&tag, "r", [&](const CallbackRegistrationMessage&) { order.push_back("event"); });
    manager->AddOnSetUserDataCompleteAction(&tag, "s", [&](const CallbackSetUserDataMessage&) { order.push_back("record"); });
    auto r = Run<CallbackRegistrationMessage>([&](auto cb) {
        manager->RegisterNewUser("n@example.com", "secret123", [&, cb](const CallbackRegistrationMessage& m) {
            order.push_back("callback");
            cb(m);
        });
    });
    // No "record" entry: a plain registration writes no user data. The event comes before the
    // callback here, the other way round from a log-in.
    EXPECT_EQ(order, (std::vector<std::string>{"event", "callback"}));
    EXPECT_FALSE(manager->IsUserLogined());
    auto dup = Run<CallbackRegistrationMessage>([&](auto cb) { manager->RegisterNewUser("n@example.com", "secret123", cb); });
    EXPECT_FALSE(dup.IsComplete);
    // Just the start is compared; what follows it is the backend's own wording.
    EXPECT_EQ(dup.ErrorMessage.rfind("CreateUserWithEmailAndPasswordAsync encountered an error: BackendException: ", 0), 0u)
        << dup.ErrorMessage;

    // A custom-token registration writes the record under the token's user.
    order.clear();
    std::string token;
    ASSERT_TRUE(backend::BackendServer::MintToken(data / "server", "racer9", token));
    User u;
    u.NickName = "Nine";
    auto viaToken = Run<CallbackRegistrationMessage>([&](auto cb) { manager->RegisterNewUserWithCustomTokenID(token, u, cb); });
    EXPECT_TRUE(viaToken.IsComplete);
    EXPECT_EQ(viaToken.UserID, "racer9");
    // The user data is stored before the registration is announced, so a handler of that event can
    // already read the record.
    EXPECT_EQ(order, (std::vector<std::string>{"record", "event"}));
    // Reads the path straight from the backend, past the manager, to show under which user the
    // name was stored.
    auto stored = client->GetReference("Users/racer9/NickName").GetValueAsync();
    ASSERT_TRUE(client->PumpUntil([&] { return stored.IsCompleted(); }));
    EXPECT_EQ(stored.Result().ValueAsText(), "Nine");

    // A custom id the backend cannot vouch for gets no record: the write is refused.
    order.clear();
    auto foreign = Run<CallbackRegistrationMessage>([&](auto cb) { manager->RegisterNewUserWithCustomAuthSystem("someone", u, cb); });
    EXPECT_FALSE(foreign.IsComplete);
    // The caller learns of the failure from IsComplete; neither an error text nor an event goes
    // with it.
    EXPECT_EQ(foreign.ErrorMessage, "");
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(manager->IsUserLogined());
}

TEST_F(Profile, MailsReportAndLogTheirOutcome) {
    // Captures from the start of the test, so the check at its end covers the registration, where
    // the password is used.
    LogCapture log;
    auto reset = Run<CallbackSendResetPasswordEmail>([&](auto cb) { manager->SendResetPasswordEmail("nobody@example.com", cb); });
    EXPECT_FALSE(reset.IsSuccess);
    EXPECT_TRUE(log.Contains("SendPasswordResetEmailAsync encountered an error: "));
    Register("m@example.com");
    auto ok = Run<CallbackSendResetPasswordEmail>([&](auto cb) { manager->SendResetPasswordEmail("m@example.com", cb); });
    EXPECT_TRUE(ok.IsSuccess);
    EXPECT_TRUE(log.Contains("Password reset email sent successfully."));
    // Works without a log-in through the manager, because Register has left the account signed in
    // on the backend.
    auto v = Run<CallbackSendVerificationEmail>([&](auto cb) { manager->SendMailVerification(cb); });
    EXPECT_TRUE(v.IsSuccess);
    EXPECT_TRUE(log.Contains("Email sent successfully."));
    EXPECT_FALSE(log.Contains("secret123"));
}

TEST_F(Profile, LoggedOutOwnAccountWritesAreRefusedAndNothingIsWritten) {
    LogCapture log;
    // The refusal still answers through the callback, so a caller that waits for it is not left
    // hanging.
    auto r = Run<CallbackSetUserValue>([&](auto cb) { manager->SetUserNickName("Ghost", cb); });
    EXPECT_FALSE(r.IsSuccess);
    EXPECT_TRUE(log.Contains("To access PROFILE CONTROLLER - you must be logged first"));
    Register("w@example.com");
    auto users = client->GetReference("Users").GetValueAsync();
    ASSERT_TRUE(client->PumpUntil([&] { return users.IsCompleted(); }));
    // The whole "Users" node is absent: the refused write left nothing, and registering has not
    // made a record either.
    EXPECT_FALSE(users.Result().Exists());

    // The answer is dropped on purpose; the nickname write after it would fail without the log-in.
    Run<CallbackLoginMessage>([&](auto cb) { manager->LogIn("w@example.com", "secret123", cb); });
    auto named = Run<CallbackSetUserValue>([&](auto cb) { manager->SetUserNickName("Wes", cb); });
    EXPECT_TRUE(named.IsSuccess);
}

TEST_F(Profile, InitTwiceRaisesTwiceAndKeepsOneClient) {
    int raised = 0, tag;
    // Added after SetUp has already initialised once, so that earlier event is not counted and two
    // calls give 2.
    manager->AddOnInitAction(&tag, "i", [&](const CallbackInitBackendMessage&) { ++raised; });
    Run<CallbackInitBackendMessage>([&](auto cb) { manager->InitBackend(cb); });
    auto first = adapter->Auth;
    Run<CallbackInitBackendMessage>([&](auto cb) { manager->InitBackend(cb); });
    EXPECT_EQ(raised, 2);
    // The same Auth after the second call means that holders of the first one are not left with a
    // replaced client.
    EXPECT_EQ(adapter->Auth, first);
    EXPECT_TRUE(manager->IsBackendInited());
}

TEST_F(Profile, ASecondManagerRemovesItselfAndTheFirstStays) {
    EXPECT_EQ(PellumManager::Instance().get(), manager);
    auto& second = world.CreateObject("Pellum2");
    second.AddComponent<PellumManager>();
    // The check is made after one frame. The whole second object disappears, not just its extra
    // component.
    world.StepFrame();
    EXPECT_EQ(PellumManager::Instance().get(), manager);
    EXPECT_EQ(world.Find("Pellum2"), nullptr);
}

TEST_F(Profile, SavedCredentialsAreProtectedAndATamperedValueIsNoCredentials) {
    EXPECT_FALSE(manager->HasSavedCredentials());
    Settings::SetString("UserLogin", "c@example.com");
    EXPECT_FALSE(manager->HasSavedCredentials());  // a log-in without a password

    manager->SaveUserCredentials("c@example.com", "pa55word!");
    std::string stored = Settings::GetString("UserPassword");
    // The stored text must not contain the password in readable form.
    EXPECT_EQ(stored.find("pa55word"), std::string::npos);
    auto back = manager->GetSavedCredentials();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->UserLogin, "c@example.com");
    EXPECT_EQ(back->UserPassword, "pa55word!");
    struct stat st {};
    ASSERT_EQ(stat(CredentialVault::KeyFile().c_str(), &st), 0);
    // The lowest nine bits are the permissions; 0600 lets the owner read and write the key file
    // and gives nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string tampered = stored;
    // The replacement always differs from what was there: an A becomes B, and anything else
    // becomes A.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    Settings::SetString("UserPassword", tampered);
    // Both calls reject the altered value, so HasSavedCredentials does more than look for a stored
    // key.
    EXPECT_FALSE(manager->HasSavedCredentials());
    EXPECT_FALSE(manager->GetSavedCredentials());

    // A password found in the clear is handed back once and protected at once.
    Settings::SetString("UserPassword", "plain old");
    auto plain = manager->GetSavedCredentials();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->UserPassword, "plain old");
    EXPECT_TRUE(CredentialVault::IsProtected(Settings::GetString("UserPassword")));
    // The second read goes through the protected form and must give the same password.
    EXPECT_EQ(manager->GetSavedCredentials()->UserPassword, "plain old");

    // Another key (the file gone and made again) opens nothing.
    fs::remove(CredentialVault::KeyFile());
    // The stored value was protected under the removed key, so it can no longer be opened and
    // counts as no credentials.
    EXPECT_FALSE(manager->HasSavedCredentials());
    manager->ClearUserCredentials();
    EXPECT_FALSE(Settings::HasKey("UserLogin"));
    EXPECT_FALSE(Settings::HasKey("UserPassword"));
}

TEST_F(Profile, ProfileControllerAccessors) {
    LogCapture log;
    // Called for its log line; the result is not used.
    manager->PROFILE_CONTROLLER();
    EXPECT_TRUE(log.Contains("To access PROFILE CONTROLLER - you must be logged first"));
    // The picture and the loaded flag are independent: storing a null picture leaves the flag
    // false here and true further down.
    profile->SetCACHED_AVATAR(nullptr);
    EXPECT_FALSE(profile->PROFILE_IMAGE_LOADED());
    profile->SetPROFILE_IMAGE_LOADED(true);
    profile->SetCACHED_AVATAR(nullptr);
    EXPECT_TRUE(profile->PROFILE_IMAGE_LOADED());
    EXPECT_FALSE(manager->GetSystemDate().empty());
    manager->ProfileSettings.SystemDateFormat = "yyyy-MM-dd";
    // Four digits, two more pairs and two hyphens make 10 characters, whatever the date.
    EXPECT_EQ(manager->GetSystemDate().size(), 10u);
}

}  // namespace
