/*
 * Runs clients against a backend server and checks the account flows from end to end: creating
 * accounts, signing in and out, tokens, mailed links, throttling and the way tasks end. A request
 * returns a Task whose answer arrives as the client is pumped, so most calls go through Wait
 * before the test reads Result or the error code. The tests also work on the server's data folder
 * directly, to mint tokens, read the outbox and search the stored files. The last test turns to
 * shutdown, where open requests must end as cancelled and the client must be freed.
 */
#include <httplib.h>

#include <fstream>

#include "BackendTestSupport.h"

namespace tolvan::backend::testing {
namespace {

using BackendAuth = BackendFixture;

// The last mail of a kind in the outbox, through the listing the tool prints.
OutboxMail LastMail(const std::filesystem::path& data, const std::string& subjectWord) {
    // Later matches overwrite earlier ones, so the last in the listing wins. Without a match an
    // empty mail comes back, which the callers notice by its address or link.
    OutboxMail found;
    for (auto& m : BackendServer::ListOutbox(data))
        if (m.subject.find(subjectWord) != std::string::npos) found = m;
    return found;
}

TEST_F(BackendAuth, AccountCreationAndSignInErrorsCarryTheServersCodes) {
    // This account must exist before the table runs: the duplicate and wrong-password cases depend
    // on its address being taken.
    auto owner = SignedIn("taken@example.com");
    struct Case {
        const char* what;
        bool create;
        std::string email, password, code;
    } cases[] = {
        {"duplicate e-mail", true, "taken@example.com", "secret123", "email-already-in-use"},
        {"duplicate e-mail in other case", true, "Taken@Example.com", "secret123", "email-already-in-use"},
        {"malformed e-mail", true, "not-an-address", "secret123", "invalid-email"},
        {"empty e-mail", true, "", "secret123", "invalid-email"},
        {"short password", true, "new@example.com", "12345", "weak-password"},
        {"blank password", true, "new@example.com", "", "weak-password"},
        {"wrong password", false, "taken@example.com", "secret124", "wrong-password"},
        {"unknown user", false, "nobody@example.com", "secret123", "user-not-found"},
        {"malformed sign-in e-mail", false, "nobody", "secret123", "invalid-email"},
    };
    // One client serves all the cases. The last check in the loop shows that a failure leaves
    // nobody signed in, so no case starts with a user left by the one before.
    auto c = NewClient();
    for (const Case& k : cases) {
        auto t = Wait(c, k.create ? c->CreateUserWithEmailAndPasswordAsync(k.email, k.password)
                                  : c->SignInWithEmailAndPasswordAsync(k.email, k.password));
        ASSERT_TRUE(t.IsFaulted()) << k.what;
        EXPECT_EQ(t.Error().Code, k.code) << k.what;
        EXPECT_FALSE(t.Error().Message.empty()) << k.what;
        EXPECT_NE(t.Error().FullText().find(t.Error().Message), std::string::npos) << k.what;
        EXPECT_FALSE(c->CurrentUser().Valid()) << k.what;
    }
}

TEST_F(BackendAuth, CreateSignOutAndSignInKeepOneUserIdAndStoreNoClearPassword) {
    auto c = NewClient();
    auto created = Wait(c, c->CreateUserWithEmailAndPasswordAsync("p@example.com", "correct horse"));
    ASSERT_TRUE(created.IsCompletedSuccessfully());
    std::string uid = created.Result().UserId;
    EXPECT_EQ(c->CurrentUser().UserId, uid);  // a new account is left signed in
    EXPECT_FALSE(created.Result().IsEmailVerified);
    c->SignOut();
    EXPECT_FALSE(c->CurrentUser().Valid());
    // The user id is real and was this client's own a moment ago, so what the write lacks is a
    // session.
    auto denied = Wait(c, c->GetReference("Users/" + uid + "/NickName").SetValueAsync("x"));
    EXPECT_EQ(denied.Error().Code, "not-signed-in");
    // The capital P is deliberate: addresses match without regard to case, so this has to reach
    // the same account and id.
    auto again = Wait(c, c->SignInWithEmailAndPasswordAsync("P@example.com", "correct horse"));
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(again.Result().UserId, uid);

    // The server is stopped first so that it is not writing to the files while they are searched.
    server->Stop();
    for (auto& f : std::filesystem::directory_iterator(data)) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find("correct horse"), std::string::npos) << f.path();
    }
}

TEST_F(BackendAuth, ASignInRightAfterASignOutKeepsItsNewSession) {
    auto c = SignedIn("quick@example.com");
    const std::string uid = c->CurrentUser().UserId;
    // The sign-out ends every session of the account; sent at once, the sign-in must not be
    // among them, however the two requests would otherwise race.
    for (int round = 0; round < 10; ++round) {
        c->SignOut();
        auto again = Wait(c, c->SignInWithEmailAndPasswordAsync("quick@example.com", "secret123"));
        ASSERT_TRUE(again.IsCompletedSuccessfully()) << round;
        // A completed sign-in alone would not show that its session survived the sign-out. A write
        // that needs the session does.
        auto write = Wait(c, c->GetReference("Users/" + uid + "/NickName").SetValueAsync("Quick" + std::to_string(round)));
        ASSERT_TRUE(write.IsCompletedSuccessfully()) << round << ": " << write.Error().FullText();
    }
}

TEST_F(BackendAuth, CustomTokensSignInTheirUserAndForgedOnesFail) {
    std::string token, error;
    ASSERT_TRUE(BackendServer::MintToken(data, "player7", token, &error)) << error;
    auto c = NewClient();
    auto t = Wait(c, c->SignInWithCustomTokenAsync(token));
    ASSERT_TRUE(t.IsCompletedSuccessfully()) << t.Error().FullText();
    EXPECT_EQ(t.Result().UserId, "player7");

    std::string expired, other;
    // The negative lifetime makes a token that has already run out when it is minted.
    ASSERT_TRUE(BackendServer::MintToken(data, "player7", expired, nullptr, -10));
    // Minted from another folder and so with another key: well formed and for the same user, but
    // not valid on this server.
    ASSERT_TRUE(BackendServer::MintToken(FreshFolder("otherkey"), "player7", other));
    std::string tampered = token;
    // Changes one character a third of the way in, and surely to a different one: an 'A' becomes
    // 'B', anything else becomes 'A'.
    tampered[tampered.size() / 3] = tampered[tampered.size() / 3] == 'A' ? 'B' : 'A';
    for (const std::string& bad : {expired, other, tampered, std::string("nonsense"), std::string()}) {
        auto f = Wait(c, c->SignInWithCustomTokenAsync(bad));
        ASSERT_TRUE(f.IsFaulted());
        EXPECT_EQ(f.Error().Code, "invalid-token");
    }
    // Chat keys join two ids with "-": an id holding one, or any sign, gets no token.
    for (const char* bad : {"../x", "a-b", "player_7", ""}) EXPECT_FALSE(BackendServer::MintToken(data, bad, token)) << bad;
}

TEST_F(BackendAuth, AnonymousSignInsGetFreshIds) {
    auto c = NewClient();
    // The second sign-in is made while the first user is still signed in on the same client, so
    // differing ids show that an existing session is not reused.
    auto a = Wait(c, c->SignInAnonymouslyAsync());
    auto b = Wait(c, c->SignInAnonymouslyAsync());
    ASSERT_TRUE(a.IsCompletedSuccessfully() && b.IsCompletedSuccessfully());
    EXPECT_TRUE(a.Result().IsAnonymous);
    EXPECT_NE(a.Result().UserId, b.Result().UserId);
}

TEST_F(BackendAuth, TheVerificationLinkInTheOutboxVerifiesTheAddress) {
    auto c = SignedIn("v@example.com");
    ASSERT_TRUE(Wait(c, c->SendEmailVerificationAsync()).IsCompletedSuccessfully());
    OutboxMail mail = LastMail(data, "Verify");
    EXPECT_EQ(mail.to, "v@example.com");
    // rfind from position 0 is a starts-with test. The link must begin with the server's address,
    // because the requests below cut off that many characters to get the path.
    ASSERT_EQ(mail.link.rfind(server->BaseUrl(), 0), 0u) << mail.link;

    httplib::Client web(server->BaseUrl());
    auto page = web.Get(mail.link.substr(server->BaseUrl().size()).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    auto reused = web.Get(mail.link.substr(server->BaseUrl().size()).c_str());
    EXPECT_EQ(reused->status, 400);  // a link works once

    // The account was verified through the web page, behind the client's back, so a new sign-in is
    // used to fetch the flag as it now stands.
    c->SignOut();
    auto t = Wait(c, c->SignInWithEmailAndPasswordAsync("v@example.com", "secret123"));
    ASSERT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_TRUE(t.Result().IsEmailVerified);

    auto anon = NewClient();
    Wait(anon, anon->SignInAnonymouslyAsync());
    EXPECT_TRUE(Wait(anon, anon->SendEmailVerificationAsync()).IsFaulted());  // no address to send to
}

TEST_F(BackendAuth, TheResetLinkSetsANewPasswordAndEndsOldSessions) {
    // This client holds a session from before the reset. The reset itself is asked for by a second
    // client that is not signed in.
    auto c = SignedIn("r@example.com", "old password");
    auto other = NewClient();
    EXPECT_EQ(Wait(other, other->SendPasswordResetEmailAsync("nobody@example.com")).Error().Code, "user-not-found");
    ASSERT_TRUE(Wait(other, other->SendPasswordResetEmailAsync("r@example.com")).IsCompletedSuccessfully());
    OutboxMail mail = LastMail(data, "Reset");
    ASSERT_FALSE(mail.link.empty());
    // Skips the five characters of "code=" and takes all that follows, which relies on the code
    // being the link's last parameter.
    std::string code = mail.link.substr(mail.link.find("code=") + 5);

    httplib::Client web(server->BaseUrl());
    // Opening this link does not use up its code, unlike the verification link: the posts below
    // still send the same one.
    EXPECT_EQ(web.Get(mail.link.substr(server->BaseUrl().size()).c_str())->status, 200);
    httplib::Params tooShort{{"mode", "resetPassword"}, {"code", code}, {"password", "abc"}};
    // A refused password does not spend the code either, since the next post succeeds with it.
    EXPECT_EQ(web.Post("/auth/action", tooShort)->status, 400);
    httplib::Params good{{"mode", "resetPassword"}, {"code", code}, {"password", "new password"}};
    EXPECT_EQ(web.Post("/auth/action", good)->status, 200);

    std::string uid = c->CurrentUser().UserId;
    // Nothing has told this client of the reset; it writes with the session it already had, which
    // must no longer count.
    auto stale = Wait(c, c->GetReference("Users/" + uid + "/NickName").SetValueAsync("x"));
    EXPECT_EQ(stale.Error().Code, "not-signed-in");
    EXPECT_EQ(Wait(other, other->SignInWithEmailAndPasswordAsync("r@example.com", "old password")).Error().Code,
              "wrong-password");
    EXPECT_TRUE(Wait(other, other->SignInWithEmailAndPasswordAsync("r@example.com", "new password")).IsCompletedSuccessfully());
}

TEST_F(BackendAuth, RepeatedWrongPasswordsAreThrottled) {
    SignedIn("t@example.com");
    auto c = NewClient();
    std::string last;
    // Eleven wrong guesses, of which just the last code is kept. The test thus pins no exact
    // threshold, only that the limit has been reached by the eleventh.
    for (int i = 0; i < 11; ++i) last = Wait(c, c->SignInWithEmailAndPasswordAsync("t@example.com", "guess" + std::to_string(i))).Error().Code;
    EXPECT_EQ(last, "too-many-requests");
}

TEST_F(BackendAuth, TasksHaveExactlyOneOutcomeOnTheMainThread) {
    auto c = NewClient();
    auto t = c->SignInAnonymouslyAsync();
    int calls = 0;
    // Counts how often the task ends. Cancel runs this within the call, so the count is 1 before
    // anything is pumped, and the server's late answer must not raise it.
    t.ContinueWithOnMainThread([&](Task<BackendUser>) { ++calls; });
    t.Cancel();  // before the answer arrives
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_EQ(calls, 1);
    // Gives the real answer time to arrive, so the checks after it would catch a cancelled task
    // that changes its outcome.
    Settle(c, 0.5);
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(c->CurrentUser().Valid());  // a cancelled sign-in is not taken

    auto down = BackendClient::Create("http://127.0.0.1:1");
    auto f = down->CheckAndFixDependenciesAsync();
    ASSERT_TRUE(down->PumpUntil([&] { return f.IsCompleted(); }));
    // For this check an unreachable server is a result, not a fault, while the sign-in below
    // faults with "network-error". Callers have to handle the two differently.
    EXPECT_EQ(f.Result(), DependencyStatus::UnavailableOther);
    auto g = down->SignInAnonymouslyAsync();
    ASSERT_TRUE(down->PumpUntil([&] { return g.IsCompleted(); }));
    EXPECT_EQ(g.Error().Code, "network-error");

    auto ok = Wait(c, c->CheckAndFixDependenciesAsync());
    EXPECT_EQ(ok.Result(), DependencyStatus::Available);

    // Await-all ends after every task, whatever their outcomes.
    auto a = c->SignInAnonymouslyAsync();
    // This one is bound to fail, so the group mixes a success with a fault. The combined task
    // still succeeds, and each task's own error has to be read from that task.
    auto b = c->SignInWithEmailAndPasswordAsync("nobody@example.com", "secret123");
    auto all = WhenAll({a.core(), b.core()}, c->queue());
    Wait(c, all);
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted());
    EXPECT_TRUE(all.IsCompletedSuccessfully());
}

// Cancelling at shut-down runs continuations, and one may ask again, as a retry does. What
// it asks must end too: a task left running keeps the continuations that hold the client.
TEST_F(BackendAuth, AShutDownClientEndsWhatItsCancelledRequestsAskAgainAndIsFreed) {
    auto c = BackendClient::Create(server->BaseUrl());
    std::weak_ptr<BackendClient> weak = c;
    auto first = c->CheckAndFixDependenciesAsync();
    Task<DependencyStatus> again;
    bool againCancelled = false;
    // Both continuations capture the client by value. A task that kept them after ending would
    // keep the client alive as well, and the weak pointer at the end would not expire.
    first.ContinueWithOnMainThread([c, &again, &againCancelled](Task<DependencyStatus>) {
        again = c->CheckAndFixDependenciesAsync();
        again.ContinueWithOnMainThread([c, &againCancelled](Task<DependencyStatus> t) { againCancelled = t.IsCanceled(); });
    });
    c->Shutdown();  // the first answer is never pumped
    EXPECT_TRUE(first.IsCanceled());
    // The handle starts out empty, so a valid one shows that the continuation ran inside Shutdown
    // and made its second request there.
    ASSERT_TRUE(again.Valid());
    EXPECT_TRUE(again.IsCanceled());
    EXPECT_TRUE(againCancelled);
    // Nothing asked of a shut-down client runs later, nor is kept.
    bool later = false;
    c->CheckAndFixDependenciesAsync().ContinueWithOnMainThread([&later](Task<DependencyStatus>) { later = true; });
    // Pumping by hand runs whatever is still queued, so a false flag afterwards means the
    // continuation was dropped and not just waiting.
    c->queue()->Pump();
    EXPECT_FALSE(later);
    // The test's own task handles are cleared first. After c.reset() the test holds nothing more,
    // so the weak pointer tells whether anything else still keeps the client.
    first = {};
    again = {};
    c.reset();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace tolvan::backend::testing
