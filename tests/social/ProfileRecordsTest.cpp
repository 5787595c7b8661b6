/*
 * Runs the profile code against a real loopback server and checks search, record reads, custom
 * values, avatars and refused writes, then tests picture scaling and the form checks with no
 * server. The fixture keeps one server and two accounts for the whole suite, while each test gets
 * its own world, manager and client. Calls are asynchronous: Run starts one and pumps the client
 * until its callback has filled the result. What a test writes into an account stays there for the
 * tests after it, so those that rewrite a record put the same names and phone back.
 */
#include <gtest/gtest.h>


#include "platform/backend/BackendServer.h"
#include "platform/core/Log.h"
#include "platform/render/ImageCodec.h"
#include "platform/store/SettingsStore.h"
#include "social/profile/CredentialVault.h"
#include "social/profile/LoginViewController.h"
#include "social/profile/PellumManager.h"
#include "social/profile/RegistrationViewController.h"
#include "social/profile/TextureScale.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using namespace Pellum;

// Two accounts on a loopback backend; one manager that logs in as either.
class ProfileRecords : public tolvan::testing::SuiteServerTest<ProfileRecords> {
protected:
    // The server is started once per suite, so the ids kept in ann and bob still name existing
    // accounts when the second test begins.
    static void SetUpTestSuite() { StartServer("records"); }
    // The address is set before DefaultInstance is asked for a client, and client is assigned
    // before the first Run, which pumps it.
    void SetUp() override {
        backend::Backend::ResetDefaultInstance();
        backend::Backend::SetServerAddress(server->BaseUrl());
        CredentialVault::SetKeyFile(data / "credentials.key");
        auto& obj = world.CreateObject("Pellum");
        profile = &obj.AddComponent<ProfileController>();
        obj.AddComponent<ProfileBackendController>();
        manager = &obj.AddComponent<PellumManager>();
        client = backend::Backend::DefaultInstance();
        Run<CallbackInitBackendMessage>([&](auto cb) { manager->InitBackend(cb); });
        // The accounts are made once: password hashing is slow under the sanitizers.
        if (ann.empty()) {
            // Filled by the first SetUp; later tests find ann non-empty and skip this block,
            // records included.
            ann = Register("ann@example.com");
            bob = Register("bob@example.com");
            // Each record is written while its owner is logged in, because a write into another
            // account is refused, as a test below shows.
            LogInAs("ann@example.com");
            User a;
            // The values are chosen to overlap: "Ann" is also a prefix of Bob's last name "Annex",
            // Ann's nick "Bob" differs from Bob's "bo" in case, and the phones share "555" but
            // part at the fourth digit.
            a.UserID = ann, a.FirstName = "Ann", a.NickName = "Bob", a.Phone = "5551234";
            Run<CallbackSetUserDataMessage>([&](auto cb) { manager->SetUserData(a, cb); });
            LogInAs("bob@example.com");
            User b;
            b.UserID = bob, b.LastName = "Annex", b.NickName = "bo", b.Phone = "5559999";
            Run<CallbackSetUserDataMessage>([&](auto cb) { manager->SetUserData(b, cb); });
        }
    }
    // The default client and its address are static, so they would otherwise outlive this test.
    void TearDown() override {
        backend::Backend::ResetDefaultInstance();
        backend::Backend::SetServerAddress("");
    }
    // Turns a callback call into a plain one. The answer is copied into out, which also ends the
    // pumping. If no answer comes, the expectation fails and a default R is returned, so the test
    // goes on and its later checks run on empty values.
    template <typename R>
    R Run(const std::function<void(Callback<R>)>& start) {
        std::optional<R> out;
        start([&](const R& r) { out = r; });
        EXPECT_TRUE(client->PumpUntil([&] { return out.has_value(); }, 20));
        return out.value_or(R{});
    }
    // Uses the same fixed password as LogInAs, so each address registered here can be logged in by
    // address alone.
    std::string Register(const std::string& email) {
        auto r = Run<CallbackRegistrationMessage>([&](auto cb) { manager->RegisterNewUser(email, "secret123", cb); });
        EXPECT_TRUE(r.IsComplete) << r.ErrorMessage;
        return r.UserID;
    }
    // A failed ASSERT returns from this helper, not from the test that called it; the test then
    // goes on without the log-in.
    void LogInAs(const std::string& email) {
        auto r = Run<CallbackLoginMessage>([&](auto cb) { manager->LogIn(email, "secret123", cb); });
        ASSERT_TRUE(r.IsSuccess) << r.ErrorMessage;
    }
    // Keeps the ids in the order of the answer, since the cases compare order and repeats as well
    // as membership.
    std::vector<std::string> Search(const std::string& text) {
        auto r = Run<CallbackSearchUsers>([&](auto cb) { manager->SearchUsers(text, cb); });
        EXPECT_TRUE(r.IsSuccess);
        std::vector<std::string> ids;
        for (auto& u : r.Users) ids.push_back(u.UserID);
        return ids;
    }
    // Pumps a while for answers that may never come.
    void Settle() {
        // Fifty rounds with a sleep of 2 ms make at least 100 ms in which a late answer could
        // still arrive.
        for (int i = 0; i < 50; ++i) {
            client->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static inline std::string ann, bob;
    tolvan::testing::TestWorld world;
    std::shared_ptr<backend::BackendClient> client;
    ProfileController* profile = nullptr;
    PellumManager* manager = nullptr;
};

// Bob is logged in by the end of the first SetUp, so the log-in as Ann decides whose phone counts
// as the own one.
TEST_F(ProfileRecords, SearchMatchesPrefixesInFieldOrderEachUserOnceAndHidesOthersPhones) {
    LogInAs("ann@example.com");
    struct Case {
        std::string search;
        std::vector<std::string> ids;
    } cases[] = {
        {"Ann", {ann, bob}},  // Ann's first name before Bob's last name
        {"Bo", {ann}},        // case-sensitive: "bo" is not found, Ann's nick is
        {"bo", {bob}},
        {"", {bob, ann}},     // every user once: Bob's empty first name sorts before "Ann"
        {"5551", {ann}},      // the own phone is searchable
        {"5559", {}},         // another's is not
        {"Zed", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Search(c.search), c.ids) << "search \"" << c.search << "\"";
}

TEST_F(ProfileRecords, ReadsOfMissingThingsAndWritesIntoAnotherAccount) {
    LogInAs("bob@example.com");
    // The address of tag serves as the handler's owner key; its value is not used.
    int events = 0, tag;
    manager->AddOnGetUserDataCompleteAction(&tag, "count", [&](const CallbackGetUserDataMessage&) { ++events; });
    auto missing = Run<CallbackGetUserDataMessage>([&](auto cb) { manager->GetUserDataByID("nobody", cb); });
    EXPECT_FALSE(missing.IsSuccess);
    // The event is raised for a failed read too, not just for a found user.
    EXPECT_EQ(events, 1);
    auto other = Run<CallbackGetUserDataMessage>([&](auto cb) { manager->GetUserDataByID(ann, cb); });
    EXPECT_EQ(other.UserData.NickName, "Bob");
    EXPECT_EQ(other.UserData.Phone, "");  // another's phone is not read

    // Unlike GetUserDataByID, these two getters stay silent when they have nothing to give: an
    // unknown user has no name, and Ann's phone is withheld from Bob. The counter would show a
    // callback with an empty string.
    int calls = 0;
    manager->GetUserFullNameByID("nobody", [&](const std::string&) { ++calls; });
    manager->GetUserPhoneByID(ann, [&](const std::string&) { ++calls; });
    std::string nick;
    manager->GetUserNickNameByID(ann, [&](const std::string& v) { nick = v; });
    // The nickname is asked for last, so its arrival shows that the backend is answering; Settle
    // then leaves time for a stray callback from the two calls before it.
    ASSERT_TRUE(client->PumpUntil([&] { return !nick.empty(); }));
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(nick, "Bob");

    // Bob is logged in and names Ann's id, so the refusal must come with a text, not just a false
    // flag.
    auto foreign = Run<CallbackSetUserCustomValue>([&](auto cb) { manager->SetCustomValueByUserID(ann, "Status", "hacked", cb); });
    EXPECT_FALSE(foreign.IsSuccess);
    EXPECT_FALSE(foreign.ErrorMessage.empty());
    auto picture = std::make_shared<Texture2D>(8, 8);
    auto upload = Run<CallBackUploadImage>([&](auto cb) { manager->UploadAvatar({picture, ann}, cb); });
    // IsFinish means that the upload has ended, whatever the outcome; success has to be read from
    // IsSuccess.
    EXPECT_TRUE(upload.IsFinish);
    EXPECT_FALSE(upload.IsSuccess);
}

TEST_F(ProfileRecords, CustomValuesActivityAndAWholeRecordWriteThatKeepsThem) {
    LogInAs("ann@example.com");
    // The declared type decides how a value is read back. "Status" is not listed and is therefore
    // read as a String.
    manager->ProfileSettings.CustomValues = {{"Level", CustomValueType::Int}, {"Speed", CustomValueType::Float}};
    auto set = [&](const std::string& id, const nlohmann::json& v) {
        EXPECT_TRUE(Run<CallbackSetUserCustomValue>([&](auto cb) { manager->SetCustomValue(id, v, cb); }).IsSuccess);
    };
    // Returns the whole answer and checks nothing, because some reads below are meant to fail.
    auto get = [&](const std::string& id) { return Run<CallbackGetUserCustomValue>([&](auto cb) { manager->GetCustomValue(id, cb); }); };
    set("Status", "racing");
    set("Level", 7);
    set("Speed", "1.5");  // text, read back as a Float whatever the locale
    set("Bad", "x");
    // Declared after the write, so "x" was stored with no type against it; the read then has to
    // make an Int of it and fails.
    manager->ProfileSettings.CustomValues.push_back({"Bad", CustomValueType::Int});

    EXPECT_EQ(get("Status").CustomValue.StringValue, "racing");
    EXPECT_EQ(get("Level").CustomValue.IntValue, 7);
    EXPECT_FLOAT_EQ(get("Speed").CustomValue.FloatValue, 1.5f);
    auto bad = get("Bad");
    EXPECT_FALSE(bad.IsSuccess);
    auto never = get("Never");
    EXPECT_FALSE(never.IsSuccess);
    // A failed read still names the user and the value it was for, so a handler can tell which
    // request it belongs to.
    EXPECT_EQ(never.UserID, ann);
    EXPECT_EQ(never.ValueID, "Never");

    auto stamp = Run<CallbackGetServerTimestamp>([&](auto cb) { manager->GetServerTimestamp(cb); });
    ASSERT_TRUE(stamp.IsSuccess);
    // The bound fits a count of milliseconds; a stamp in seconds, near 1.7 thousand million, would
    // fall far below it.
    EXPECT_GT(std::stoll(stamp.Data), 1600000000000LL);
    auto own = Run<CallbackGetUserActivity>([&](auto cb) { manager->GetUserLastActivity(ann, cb); });
    // The last activity reads back as the very text that the timestamp request returned.
    EXPECT_EQ(own.Data, stamp.Data);

    // Names and phone repeat what SetUp wrote, because the search test relies on them and the
    // account is shared. "text" as LastActivity is a decoy: the stored stamp must survive the
    // write.
    User again = profile->CURRENT_USER_DATA();
    again.UserID = ann, again.FirstName = "Ann", again.NickName = "Bob", again.Phone = "5551234", again.LastActivity = "text";
    ASSERT_TRUE(Run<CallbackSetUserDataMessage>([&](auto cb) { manager->SetUserData(again, cb); }).IsSuccess);
    EXPECT_EQ(get("Status").CustomValue.StringValue, "racing");
    EXPECT_EQ(Run<CallbackGetUserActivity>([&](auto cb) { manager->GetUserLastActivity(ann, cb); }).Data, stamp.Data);
}

TEST_F(ProfileRecords, AvatarsAreFittedStoredAsJpegAndOnlyTheOwnOneIsCached) {
    // The longer side is brought down to 256 and the other follows, with the fraction dropped:
    // 600x1000 is scaled by 0.256, and 153.6 becomes 153. A picture already within the limit, such
    // as 100x50, is not enlarged.
    struct Fit {
        int w, h, fw, fh;
    } fits[] = {{1024, 512, 256, 128}, {600, 1000, 153, 256}, {100, 50, 100, 50}, {1000, 1000, 256, 256}};
    for (const Fit& f : fits) {
        int w = 0, h = 0;
        PellumSolution::FitSize(f.w, f.h, ImageSize::Size_256, w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(f.fw, f.fh)) << f.w << "x" << f.h;
    }

    LogInAs("bob@example.com");
    auto picture = std::make_shared<Texture2D>(1024, 512);
    ASSERT_TRUE(Run<CallBackUploadImage>([&](auto cb) { manager->UploadAvatar({picture, bob}, cb); }).IsSuccess);
    EXPECT_EQ(picture->width(), 256);  // the caller's picture is fitted in place
    auto first = Run<CallbackGetProfileImage>([&](auto cb) { manager->GetProfileImage({bob, ImageSize::Size_256}, cb); });
    ASSERT_TRUE(first.IsSuccess);
    // Probes the downloaded bytes themselves, so the format and the 256x128 size are those of the
    // stored file, not of the picture in memory.
    auto info = ProbeImage(first.ImageBytes);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->png);
    EXPECT_EQ(std::make_pair(info->width, info->height), std::make_pair(256, 128));
    ASSERT_TRUE(profile->PROFILE_IMAGE_LOADED());
    EXPECT_EQ(profile->CACHED_AVATAR()->width(), 256);

    ASSERT_TRUE(Run<CallBackUploadImage>([&](auto cb) { manager->UploadAvatar({std::make_shared<Texture2D>(100, 50), bob}, cb); }).IsSuccess);
    auto url = Run<CallbackGetProfileImageURL>([&](auto cb) { manager->GetProfileImageURL(ImageSize::Size_256, cb); });
    EXPECT_TRUE(url.IsSuccess);
    EXPECT_NE(url.DownloadUrl, first.DownloadUrl);  // a new picture, a new address
    // No picture was stored under the 512 size, and the lookup fails instead of falling back to
    // the 256 one.
    EXPECT_FALSE(Run<CallbackGetProfileImageURL>([&](auto cb) { manager->GetProfileImageURL(ImageSize::Size_512, cb); }).IsSuccess);

    // Cleared after Bob's own download had set it, so a true value at the end could come from
    // nothing but the request for Ann's picture.
    profile->SetPROFILE_IMAGE_LOADED(false);
    int events = 0, tag;
    manager->AddOnGetProfileImageAction(&tag, "count", [&](const CallbackGetProfileImage&) { ++events; });
    // Ann has no avatar, as the upload into her account was refused; the event is still raised for
    // the failure.
    auto none = Run<CallbackGetProfileImage>([&](auto cb) { manager->GetProfileImage({ann, ImageSize::Size_256}, cb); });
    EXPECT_FALSE(none.IsSuccess);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(profile->PROFILE_IMAGE_LOADED());  // another's download leaves the own cache alone
}

TEST(TextureScale, BandsAndThreadsGiveTheOneThreadPicture) {
    using B = TextureScale::ThreadData;
    // Ten rows over four threads give 10 / 4 = 2 rows each, and the last band takes the remainder,
    // rows 6 to 9. The end of a band is exclusive, and one row asked of eight threads stays a
    // single band.
    EXPECT_EQ(TextureScale::Bands(10, 4), (std::vector<B>{{0, 2}, {2, 4}, {4, 6}, {6, 10}}));
    EXPECT_EQ(TextureScale::Bands(10, 1), (std::vector<B>{{0, 10}}));
    EXPECT_EQ(TextureScale::Bands(1, 8), (std::vector<B>{{0, 1}}));

    // Red follows x and green follows y, so a row or column taken from the wrong place changes the
    // pixels.
    auto make = [](int w, int h) {
        Texture2D t(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t.SetPixel(x, y, Color{x / float(w), y / float(h), 0.5f, 1});
        return t;
    };
    Texture2D threaded = make(300, 200), single = make(300, 200);
    TextureScale::processorsOverride = 4;
    TextureScale::Bilinear(threaded, 97, 61);
    TextureScale::processorsOverride = 1;
    TextureScale::Bilinear(single, 97, 61);
    // Exact equality, not a tolerance: the number of bands must not influence a single pixel.
    EXPECT_EQ(threaded.GetPixels32(), single.GetPixels32());
    // A source one pixel wide or high has no neighbour to blend with: nothing is read past it.
    Texture2D column = make(1, 40), row = make(40, 1);
    TextureScale::processorsOverride = 4;
    TextureScale::Bilinear(column, 1, 9);
    TextureScale::Bilinear(row, 7, 1);
    // The override is static, so a forced count of 4 would otherwise stay in force for later
    // tests.
    TextureScale::processorsOverride = 0;
    EXPECT_EQ(column.height(), 9);
    EXPECT_EQ(row.width(), 7);
}

TEST(ProfileWindows, PopupTableAndTheFormsChecksInOrder) {
    LogCapture log;
    // The second argument is the minimum length, which is worked into this message.
    EXPECT_EQ(ProfileViewController::MessageFor(ProfileMessageCode::SmallPassword, 6).Message, "Password is too small. Min value is 6");
    // The first character is two escaped bytes, not an ASCII C, so a plainly typed "Check" would
    // not compare equal.
    EXPECT_EQ(ProfileViewController::MessageFor(ProfileMessageCode::RestorePassword, 6).Message, "\xD0\xA1heck your mail to continue");
    EXPECT_EQ(ProfileViewController::MessageFor(ProfileMessageCode::RegistrationSuccess, 6).Title, "Success");
    auto none = ProfileViewController::MessageFor(ProfileMessageCode::None, 6);
    EXPECT_EQ(none.Title + none.Message, "");
    EXPECT_TRUE(log.Contains("NOTHING"));

    PellumSettings s;
    s.EmailValidationCharacter = "@";
    s.MinAllowPasswordCharacters = 6;
    using C = ProfileMessageCode;
    // With both fields empty the email is reported first. "12345" is one short of the minimum of 6
    // and "123456" just reaches it. Six spaces pass as a password, so blanks count as characters
    // there.
    struct Login {
        std::string email, password;
        C code;
    } logins[] = {{"", "", C::EmptyEmail}, {"a@b", "", C::EmptyPassword}, {"ab", "secret", C::EmailNotValid},
                  {"a@b", "12345", C::SmallPassword}, {"a@b", "123456", C::None}, {" a@b ", "      ", C::None}};
    for (const Login& l : logins) EXPECT_EQ(LoginViewController::CheckError(l.email, l.password, s), l.code) << l.email;
    // A nick of blanks and a bar counts as empty. Two empty passwords match each other but are
    // reported as empty, and "secret1" against "secret2" is a mismatch although both are long
    // enough.
    struct Reg {
        std::string email, nick, password, confirm;
        C code;
    } regs[] = {{"", "N", "secret1", "secret1", C::EmptyEmail}, {"a@b", " | ", "secret1", "secret1", C::EmptyNickName},
                {"a@b", "N", "", "", C::EmptyPassword},          {"a@b", "N", "secret1", "secret2", C::PasswordNotMatch},
                {"ab", "N", "secret1", "secret1", C::EmailNotValid}, {"a@b", "N", "short", "short", C::SmallPassword},
                {"a@b", "N", "secret1", "secret1", C::None}};
    for (const Reg& r : regs) EXPECT_EQ(RegistrationViewController::CheckError(r.email, r.nick, r.password, r.confirm, s), r.code);
    // Both the prefixes up to "BackendException: " and the code in brackets at the end are cut,
    // leaving the sentence between them.
    EXPECT_EQ(PlayerFacingError("CreateUserWithEmailAndPasswordAsync encountered an error: BackendException: The email address is "
                                "already in use by another account. (email-already-in-use)"),
              "The email address is already in use by another account.");
}

}  // namespace
