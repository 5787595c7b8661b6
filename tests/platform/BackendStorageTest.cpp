/*
 * Stores files and scores through signed-in clients and checks what comes back. A file is written
 * in its owner's folder, can be read by another user, and gets a new download address with each
 * replacement, which is then fetched over plain HTTP. Scores are kept one per user. Steps within a
 * test build on what the earlier ones stored.
 */
#include <httplib.h>

#include "BackendTestSupport.h"

namespace tolvan::backend::testing {
namespace {

using BackendStorage = BackendFixture;

TEST_F(BackendStorage, FilesRoundTripWithinTheLimitsAndOnlyInTheOwnFolder) {
    auto a = NewClient(), b = NewClient();
    std::string A = Wait(a, a->SignInAnonymouslyAsync()).Result().UserId;
    std::string B = Wait(b, b->SignInAnonymouslyAsync()).Result().UserId;
    auto avatar = a->StorageRoot().Child("UsersData/" + A + "/Avatar/Image_Size_256.jpg");
    std::string bytes(1000, '\0');
    // Cut to a byte, i * 7 takes all 256 values in the first 256 steps, since 7 and 256 share no
    // factor. Zero bytes and bytes above 127 must therefore survive too.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    auto put = Wait(a, avatar.PutBytesAsync(bytes));
    ASSERT_TRUE(put.IsCompletedSuccessfully()) << put.Error().FullText();

    auto read = Wait(b, b->StorageRoot().Child(avatar.PathText()).GetBytesAsync(4194304));
    ASSERT_TRUE(read.IsCompletedSuccessfully()) << read.Error().FullText();
    EXPECT_EQ(read.Result(), bytes);
    EXPECT_TRUE(Wait(a, avatar.GetBytesAsync(999)).IsFaulted());  // larger than the caller's limit
    EXPECT_EQ(Wait(a, a->StorageRoot().Child("UsersData/" + A + "/Avatar/none.jpg").GetBytesAsync(10)).Error().Code,
              "object-not-found");

    struct Case {
        const char* what;
        std::string path;
        size_t size;
        // A path's form and its owner give different codes: the climbing path begins with a's own
        // folder, yet ends in invalid-path, not permission-denied.
        std::string code;
    } refused[] = {
        {"another user's folder", "UsersData/" + B + "/Avatar/x.jpg", 10, "permission-denied"},
        {"outside the users' folders", "Other/" + A + "/x", 10, "invalid-path"},
        {"climbing out", "UsersData/" + A + "/../x", 10, "invalid-path"},
        {"over the server's limit", "UsersData/" + A + "/big.bin", 64 * 1024 + 1, "file-too-large"},
    };
    for (auto& c : refused)
        EXPECT_EQ(Wait(a, a->StorageRoot().Child(c.path).PutBytesAsync(std::string(c.size, 'x'))).Error().Code, c.code) << c.what;
}

TEST_F(BackendStorage, DownloadAddressesChangeWithTheContentAndTheOldOneStops) {
    auto a = NewClient();
    std::string A = Wait(a, a->SignInAnonymouslyAsync()).Result().UserId;
    auto file = a->StorageRoot().Child("UsersData/" + A + "/Avatar/Image_Size_256.jpg");
    EXPECT_EQ(Wait(a, file.GetDownloadUrlAsync()).Error().Code, "object-not-found");
    Wait(a, file.PutBytesAsync("first"));
    std::string u1 = Wait(a, file.GetDownloadUrlAsync()).Result();
    EXPECT_EQ(Wait(a, file.GetDownloadUrlAsync()).Result(), u1);  // stable while unchanged
    Wait(a, file.PutBytesAsync("second"));
    std::string u2 = Wait(a, file.GetDownloadUrlAsync()).Result();
    EXPECT_NE(u1, u2);
    // The same bytes again, so the new address cannot depend on the content alone.
    Wait(a, file.PutBytesAsync("second"));
    EXPECT_NE(Wait(a, file.GetDownloadUrlAsync()).Result(), u2);  // every replacement is a new version

    httplib::Client web(server->BaseUrl());
    // Get takes a path, so the base address is cut off; url has to begin with it.
    auto path = [&](const std::string& url) { return url.substr(server->BaseUrl().size()); };
    EXPECT_EQ(web.Get(path(u1).c_str())->status, 404);
    auto now = web.Get(path(Wait(a, file.GetDownloadUrlAsync()).Result()).c_str());
    EXPECT_EQ(now->status, 200);
    EXPECT_EQ(now->body, "second");
}

TEST_F(BackendStorage, TheLeaderboardListsOneScorePerSignedInUserHighToLow) {
    for (auto [name, score] : std::vector<std::pair<std::string, int>>{{"ann", 30}, {"bo", 50}, {"cy", 30}, {"di", 10}}) {
        auto c = NewClient();
        Wait(c, c->SignInAnonymouslyAsync());
        ASSERT_TRUE(Wait(c, c->AddScoreAsync(name, score)).IsCompletedSuccessfully());
    }
    // Taken before nobody is created, while di's client is still the last.
    auto c = clients.back();  // di
    EXPECT_TRUE(Wait(c, c->AddScoreAsync("", 5)).IsFaulted());
    EXPECT_EQ(Wait(c, c->AddScoreAsync("di", -1)).Error().Code, "invalid-argument");
    // Still positive, so refused for its size, not its sign; the cast keeps the shift in 64 bits.
    EXPECT_EQ(Wait(c, c->AddScoreAsync("di", int64_t(1) << 62)).Error().Code, "invalid-argument");
    ASSERT_TRUE(Wait(c, c->AddScoreAsync("di", 20)).IsCompletedSuccessfully());  // replaces di's 10
    auto nobody = NewClient();
    EXPECT_EQ(Wait(nobody, nobody->AddScoreAsync("eve", 99)).Error().Code, "not-signed-in");
    auto list = Wait(c, c->GetScoresAsync(10)).Result();
    // Five accepted calls from four users give four entries, and the refused ones added none.
    // ASSERT, because the indexes below need all four.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Name, "bo");
    EXPECT_EQ(list[1].Name, "ann");  // ties keep the earlier score first
    EXPECT_EQ(list[2].Name, "cy");
    EXPECT_EQ(list[3].Name, "di");
    EXPECT_EQ(list[3].Score, 20);
}

}  // namespace
}  // namespace tolvan::backend::testing
