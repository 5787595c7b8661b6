/*
 * Checks the MD5 helper, then the avatar cache alone on a folder of its own, then the cache's
 * address lookup against a real server. The cache keeps a JSON index beside one picture file per
 * user, and the tests compare both the entries in memory and the bytes on disk. The data folder is
 * static state of the controller, so it is set before a controller is made and cleared afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/core/Md5.h"
#include "platform/render/Texture2D.h"
#include "social/FriendsLiveFixture.h"

namespace {

using namespace tolvan;
using namespace Corvin;
namespace fs = std::filesystem;

// The lengths matter as well as the text: MD5 works in blocks of 64 bytes and adds at least 9
// bytes of padding. The 62 characters of the sixth case therefore spill into a second block
// through padding alone, and the 80 of the last one through the text itself.
TEST(Md5, TheReferenceVectors) {
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.text), c.hex) << c.text;
    EXPECT_EQ(CorvinCacheController::GetMd5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// The cache alone, in a folder of its own.
class Cache : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache gets a subfolder of the fresh folder, so a file written one level too high
        // still lands where FilesAround looks and TearDown cleans up.
        folder = tolvan::testing::FreshFolder("avatar-cache") / "data";
        CorvinCacheController::SetDataFolder(folder);
        cache = Make();
    }
    void TearDown() override {
        CorvinCacheController::SetDataFolder({});
        fs::remove_all(folder.parent_path());
    }
    // A fresh controller on the same folder, as the next run of the game would have.
    CorvinCacheController* Make() {
        // Controllers made earlier stay in the world, which owns them. The frame after
        // AddComponent lets the new one start before a test uses it.
        auto* c = &world.CreateObject("Cache").AddComponent<CorvinCacheController>();
        world.StepFrame();
        return c;
    }
    std::string Text(const fs::path& file) {
        // Binary mode keeps the bytes as they are on disk. A missing file reads as empty text, so
        // a comparison fails instead of throwing.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static SaveAvatarResponse Picture(const std::string& id, const std::string& url, const std::string& bytes) { return {id, url, bytes}; }
    // Every file anywhere below the folder's parent, as paths relative to that parent.
    std::set<std::string> FilesAround() {
        std::set<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(folder.parent_path()))
            if (e.is_regular_file()) out.insert(fs::relative(e.path(), folder.parent_path()).string());
        return out;
    }

    tolvan::testing::TestWorld world;
    fs::path folder;
    CorvinCacheController* cache = nullptr;
};

TEST_F(Cache, SavesKeepOneEntryPerUserInAddOrderAndTheNextRunReadsThemBack) {
    EXPECT_EQ(cache->AbsolutePath, folder.string() + "/");
    EXPECT_TRUE(cache->SavedData.UserDatabase.empty());
    EXPECT_FALSE(fs::exists(folder / "UserDictioanary.json"));  // a missing index writes nothing

    cache->SaveAvatarToDisk(Picture("a", "http://h/a?token=1", "AAAA"));
    // The whole text is compared, which fixes key order and spacing too. The index holds the MD5
    // of the address, so the address with its token does not appear in it.
    EXPECT_EQ(Text(folder / "UserDictioanary.json"),
              R"({"UserDatabase":[{"UserID":"a","AvatarUrl":")" + Md5Hex("http://h/a?token=1") + R"("}]})");
    EXPECT_EQ(Text(folder / "a"), "AAAA");
    cache->SaveAvatarToDisk(Picture("b", "http://h/b", "BB"));
    cache->SaveAvatarToDisk(Picture("a", "http://h/a?token=2", "A2"));  // in place: a stays first
    EXPECT_EQ(Text(folder / "a"), "A2");
    EXPECT_EQ(Text(folder / "UserDictioanary.json"),
              R"({"UserDatabase":[{"UserID":"a","AvatarUrl":")" + Md5Hex("http://h/a?token=2") +
                  R"("},{"UserID":"b","AvatarUrl":")" + Md5Hex("http://h/b") + R"("}]})");

    CorvinCacheController* next = Make();
    ASSERT_EQ(next->SavedData.UserDatabase.size(), 2u);
    EXPECT_EQ(next->SavedData.UserDatabase[0].UserID, "a");
    EXPECT_TRUE(next->ContainUserID("b"));
    EXPECT_FALSE(next->ContainUserID("B"));  // ids are compared exactly
    // The stored value is the digest in hex, 32 characters whatever the length of the address.
    EXPECT_EQ(next->GetDataByID("b")->AvatarUrl.size(), 32u);
    EXPECT_TRUE(next->HasCachedAvatar("b"));
    EXPECT_FALSE(next->HasCachedAvatar("c"));
    // ReadText gives empty text for a missing picture, while Read gives no value; a caller who
    // must notice the absence needs Read.
    EXPECT_EQ(next->ReadText("c"), "");
    EXPECT_FALSE(next->Read("c").has_value());
}

TEST_F(Cache, IdsThatAreNoPlainNameStayInsideTheFolderUnderTheirMd5) {
    const std::string longId(200, 'x');
    // These ids would climb out of the folder, name a subfolder or an absolute path, give no name
    // at all, be very long, or overwrite the index itself. Each must get a hashed name and still
    // be found again under its original id.
    for (const std::string& id : {std::string("../x"), std::string("a/b"), std::string(""), longId, std::string("/etc/passwd"),
                                  std::string(".."), std::string("UserDictioanary.json")}) {
        cache->SaveAvatarToDisk(Picture(id, "http://h/" + id, "pic of " + id));
        EXPECT_EQ(CorvinCacheController::FileNameFor(id), "avatar." + Md5Hex(id)) << id;
        EXPECT_TRUE(cache->HasCachedAvatar(id)) << id;
        EXPECT_EQ(cache->ReadText(id), "pic of " + id) << id;
    }
    EXPECT_EQ(CorvinCacheController::FileNameFor("Ok_id-7"), "Ok_id-7");
    EXPECT_NE(CorvinCacheController::FileNameFor("UserDictioanary.json"), "UserDictioanary.json");
    // An id of 128 plain characters keeps its name, whereas the one of 200 above is hashed.
    EXPECT_EQ(CorvinCacheController::FileNameFor(std::string(128, 'y')), std::string(128, 'y'));
    std::set<std::string> files = FilesAround();
    EXPECT_EQ(files.size(), 8u) << ::testing::PrintToString(files);  // seven pictures and the index
    EXPECT_EQ(Make()->SavedData.UserDatabase.size(), 7u);  // the index survived the id that shares its name
    // rfind with start 0 can match only at the beginning, so this asks whether the path starts
    // with "data/".
    for (const auto& f : files) EXPECT_EQ(f.rfind("data/", 0), 0u) << f;

    // A directory where a user's picture would go is not the cache's to replace.
    fs::create_directories(folder / "backend" / "keep");
    // "backend" is a plain name and is used unhashed, so the picture's path is exactly that of the
    // directory. Neither saving nor removing may delete it, and "keep" shows that its content
    // stays too.
    cache->SaveAvatarToDisk(Picture("backend", "http://h/x", "not here"));
    EXPECT_TRUE(fs::is_directory(folder / "backend" / "keep"));
    cache->Remove("backend");
    EXPECT_TRUE(fs::is_directory(folder / "backend" / "keep"));
}

TEST_F(Cache, PastTheCapTheOldestEntryGoesWithItsPicture) {
    // Fills the cache exactly to the cap, with u0 as the oldest entry.
    for (size_t i = 0; i < CorvinCacheController::kMaxCachedUsers; ++i) cache->SaveAvatarToDisk(Picture("u" + std::to_string(i), "http://h", "p"));
    EXPECT_TRUE(cache->HasCachedAvatar("u0"));
    cache->SaveAvatarToDisk(Picture("u0", "http://h/new", "p2"));  // an update makes no room
    EXPECT_EQ(cache->SavedData.UserDatabase.size(), CorvinCacheController::kMaxCachedUsers);
    // One entry too many pushes out the first in add order. That is u0 although it was written
    // last, because an update keeps its old place; u1 moves to the front.
    cache->SaveAvatarToDisk(Picture("late", "http://h", "p"));
    EXPECT_EQ(cache->SavedData.UserDatabase.size(), CorvinCacheController::kMaxCachedUsers);
    EXPECT_FALSE(cache->ContainUserID("u0"));
    EXPECT_FALSE(fs::exists(folder / "u0"));
    EXPECT_EQ(cache->SavedData.UserDatabase.front().UserID, "u1");
    EXPECT_EQ(cache->SavedData.UserDatabase.back().UserID, "late");
}

TEST_F(Cache, ABrokenIndexStartsEmptyAndOddEntriesAreDropped) {
    struct Case {
        const char* text;
        size_t entries;
    } cases[] = {
        {"not json", 0},
        {R"({"UserDatabase":{}})", 0},
        {R"([1,2])", 0},
        {R"({"UserDatabase":[{"UserID":"a","AvatarUrl":"x"},{"UserID":7,"AvatarUrl":"y"},"z",{"UserID":"a","AvatarUrl":"dup"},{"UserID":"b"}]})", 1},
    };
    // Nothing has been saved yet, and an ofstream creates no folders.
    fs::create_directories(folder);
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadDictionary reads it.
        std::ofstream(folder / "UserDictioanary.json", std::ios::binary | std::ios::trunc) << c.text;
        cache->LoadDictionary();
        EXPECT_EQ(cache->SavedData.UserDatabase.size(), c.entries) << c.text;
    }
    // In the last case the first "a" is kept. The number as id, the bare string, the second "a"
    // and the entry without an address are dropped, which leaves 1 of 5.
    EXPECT_EQ(cache->GetDataByID("a")->AvatarUrl, "x");
}

TEST_F(Cache, ACachedPictureDecodesAndAnythingElseGivesNone) {
    // Width and height differ so that swapping them would show.
    Texture2D red(3, 2, TextureFormat::RGBA32, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) red.SetPixel(x, y, Color(1, 0, 0, 1));
    std::vector<uint8_t> png = red.EncodeToPNG();
    cache->SaveAvatarToDisk(Picture("red", "http://h/red", std::string(png.begin(), png.end())));
    auto texture = cache->GetCachedUserAvatar("red");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    cache->SaveAvatarToDisk(Picture("junk", "http://h/junk", "no picture"));
    // Bytes that do not decode and a user without a picture give the same empty result, although
    // "junk" was saved.
    EXPECT_FALSE(cache->GetCachedUserAvatar("junk"));
    EXPECT_FALSE(cache->GetCachedUserAvatar("nobody"));
}

// The address lookup goes to the real storage: a new upload gives a new address.
using CacheLookup = tolvan::testing::FriendsLive;

TEST_F(CacheLookup, TheSameAddressFetchesNothingANewOneOnceAndAPictureWithoutEntryOnce) {
    StartBackend();
    Player bo = Standalone("Bo");
    LogInAnn();
    auto upload = [&](const std::string& bytes) {
        auto t = bo.client->StorageRoot().Child("UsersData/Bo/Avatar/" + Pellum::AvatarFileName(ImageSize::Size_256)).PutBytesAsync(bytes);
        ASSERT_TRUE(PumpAll([&] { return t.IsCompleted(); }));
        ASSERT_TRUE(t.IsCompletedSuccessfully());
    };
    // Counted once the lookup has had time to answer, success or not.
    auto fetches = [&](const std::string& id) {
        // The counter is shared with the callback, which may still run after this lambda has
        // returned.
        auto calls = std::make_shared<int>(0);
        cache->CheckForNewAvatar(id, [calls] { ++*calls; });
        Settle(0.3);
        return *calls;
    };
    upload("first");
    std::string url;
    // Asks for the current address, so that the entry saved below carries the one the lookup will
    // find.
    profile->GetProfileImageURLByUserID("Bo", ImageSize::Size_256, [&](const Pellum::CallbackGetProfileImageURL& r) { url = r.DownloadUrl; });
    ASSERT_TRUE(PumpAll([&] { return !url.empty(); }));

    cache->Write("Bo", {'o', 'l', 'd'});  // a picture the index does not know
    EXPECT_EQ(fetches("Bo"), 1);
    cache->SaveAvatarToDisk({"Bo", url, "first"});
    EXPECT_EQ(fetches("Bo"), 0);
    upload("second");
    // The upload goes to the same path but changes the address, so its digest no longer matches
    // the index and one fetch follows.
    EXPECT_EQ(fetches("Bo"), 1);
    EXPECT_EQ(fetches("Nobody"), 0);  // no picture stored: the lookup fails, nothing is fetched
}

}  // namespace
