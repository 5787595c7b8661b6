#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "BackendTestSupport.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Calendar.h"
#include "platform/services/Gallery.h"
#include "platform/services/Leaderboard.h"
#include "platform/services/RewardedVideo.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using Ads::LocalVideoService;
using Ads::ShowResult;

TEST(Calendar, DatesCompareAsWholeDays) {
    Calendar::SetTodayOverride(Calendar::Date{2026, 3, 5});
    // The number is the date written as digits: 2026 * 10000 + 3 * 100 + 5 = 20260305.
    EXPECT_EQ(Calendar::TodayNumber(), 20260305);
    Calendar::SetTodayOverride(Calendar::Date{2026, 4, 5});
    EXPECT_NE(Calendar::TodayNumber(), 20260305);  // same day of the month, another date
    Calendar::SetTodayOverride(std::nullopt);
    // With the override cleared the date is no longer known beforehand, so only its ranges can be
    // checked.
    Calendar::Date now = Calendar::Today();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
}

// The callbacks given to the service write into result, which stays empty until one runs. That
// lets a test tell a clip still playing from one that has ended in some way.
class LocalVideo : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    LocalVideoService service;
    std::optional<ShowResult> result;

    void SetUp() override {
        // A new store in memory, so a "NoVideoOffers" left by an earlier test cannot switch the
        // offers off here.
        Settings::Install(SettingsStore::InMemory());
        LocalVideoService::SetNeverReady(false);
    }
    void TearDown() override { LocalVideoService::SetNeverReady(false); }
    // Brings the service to the point where a clip is playing. A failed ASSERT in here leaves only
    // this helper, and the calling test goes on.
    void ShowWhenReady() {
        service.Initialize("tolvan");
        EXPECT_FALSE(service.IsReady());  // a moment to load first
        world.StepSeconds(LocalVideoService::kReadyAfterSeconds + 0.1);
        ASSERT_TRUE(service.IsReady());
        service.Show("rewardedVideo", [this](ShowResult r) { result = r; });
    }
};

TEST_F(LocalVideo, AWatchedClipFinishesAndAClosedOneIsSkipped) {
    ShowWhenReady();
    EXPECT_FALSE(service.IsReady());  // one clip at a time
    // Stops one second before the end, where no result may have come yet; the 1.2 seconds that
    // follow pass the end by 0.2.
    world.StepSeconds(LocalVideoService::kClipSeconds - 1);
    EXPECT_FALSE(result);
    world.StepSeconds(1.2);
    EXPECT_EQ(result, ShowResult::Finished);
    // The clip's object gets one more frame before it must be gone from the world.
    world.StepFrame();
    EXPECT_EQ(world.Find("Rewarded Video"), nullptr);

    result.reset();
    // The service is ready for the next clip without another Initialize.
    ASSERT_TRUE(service.IsReady());
    service.Show("rewardedVideo", [this](ShowResult r) { result = r; });
    world.StepSeconds(1);
    SceneObject* close = world.Find("Close");
    ASSERT_NE(close, nullptr);
    close->GetComponent<Button>()->Press();
    world.StepFrame();
    EXPECT_EQ(result, ShowResult::Skipped);
}

TEST_F(LocalVideo, NeverReadyFailsEveryShow) {
    // Either the setting or the static switch must be enough, so each round turns on one of them
    // and undoes it before the next.
    for (bool bySetting : {false, true}) {
        SCOPED_TRACE(bySetting ? "setting" : "switch");
        result.reset();
        if (bySetting) Settings::SetInt("NoVideoOffers", 1);
        else LocalVideoService::SetNeverReady(true);
        service.Initialize("tolvan");
        world.StepSeconds(2);
        EXPECT_FALSE(service.IsReady());
        service.Show("rewardedVideo", [this](ShowResult r) { result = r; });
        // No time is stepped after Show, so the failure has to be reported from within the call.
        EXPECT_EQ(result, ShowResult::Failed);
        LocalVideoService::SetNeverReady(false);
        Settings::DeleteKey("NoVideoOffers");
    }
}

class LeaderboardOverHttp : public backend::testing::BackendFixture {};

TEST_F(LeaderboardOverHttp, ScoresComeBackHighToLow) {
    // Three players, each signed in anonymously by the service: one score each.
    std::vector<std::unique_ptr<LeaderboardService>> players;
    for (auto [name, score] : std::vector<std::pair<std::string, int>>{{"Ana", 300}, {"Bo", 9000}, {"Cy", 40}}) {
        players.push_back(std::make_unique<LeaderboardService>(NewClient()));
        players.back()->AddScore(name, score);
    }
    auto client = clients.back();
    LeaderboardService& service = *players.back();
    service.AddScore("Cy", 45);   // replaces Cy's own score
    service.AddScore("Cy", -40);  // outside the game's range: refused, and logged
    // A load waits for the scores still being sent.
    for (auto& p : players) p->LoadScores();
    // The test relies on clients[i] being the client behind players[i]: pumping another one would
    // not move that player's load forward.
    for (size_t i = 0; i < players.size(); ++i)
        ASSERT_TRUE(clients[i]->PumpUntil([&] { return players[i]->state() != LeaderboardService::LoadState::Loading; }, 20));
    // The first loads may have been answered before another player's score arrived, so one player
    // loads again now that all have finished.
    players[0]->LoadScores();  // after every score landed
    ASSERT_TRUE(clients[0]->PumpUntil([&] { return players[0]->state() != LeaderboardService::LoadState::Loading; }, 20));
    ASSERT_EQ(players[0]->state(), LeaderboardService::LoadState::Loaded);
    auto list = players[0]->ToListHighToLow();
    ASSERT_EQ(list.size(), 3u);
    // The order must be Bo with 9000, Ana with 300, Cy with 45. Cy's 40 was replaced, and the
    // refused -40 left no trace.
    EXPECT_EQ(list[0].Name, "Bo");
    EXPECT_EQ(list[1].Score, 300);
    EXPECT_EQ(list[2].Score, 45);
    EXPECT_TRUE(client->CurrentUser().Valid());
}

TEST(LeaderboardOffline, AServerThatDoesNotAnswerFailsTheLoad) {
    // Nothing is expected to listen on port 1 of the local machine, so the load has to end as
    // failed rather than stay loading.
    auto client = backend::BackendClient::Create("http://127.0.0.1:1");
    LeaderboardService service(client);
    service.LoadScores();
    ASSERT_TRUE(client->PumpUntil([&] { return service.state() != LeaderboardService::LoadState::Loading; }, 20));
    EXPECT_EQ(service.state(), LeaderboardService::LoadState::Failed);
    EXPECT_TRUE(service.ToListHighToLow().empty());
    client->Shutdown();
}

}  // namespace

namespace gallery_tests {

using namespace tolvan;
namespace fs = std::filesystem;

class GalleryAlbum : public ::testing::Test {
protected:
    // The pictures folder sits in a fresh folder of its own, so a file that escapes the album
    // is found there and never confused with what other programs leave in the temp folder.
    fs::path root = fs::temp_directory_path() / ("tolvan-gallery-" + std::to_string(::getpid()));
    // Built from root, so it has to be declared after it.
    fs::path folder = root / "Pictures";
    void SetUp() override {
        // Clears what an earlier process with the same id may have left. The pictures folder is
        // not created here, so the first save has to make it.
        fs::remove_all(root);
        Gallery::SetPicturesFolderOverride(folder);
    }
    void TearDown() override {
        Gallery::SetPicturesFolderOverride(std::nullopt);
        fs::remove_all(root);
    }
    // Makes a picture of one colour through the texture's own encoder, so size and colour are
    // known when it is loaded again.
    static std::vector<uint8_t> Png(int w, int h, Color32 c) {
        Texture2D t(w, h);
        std::vector<Color32> pixels(static_cast<size_t>(w) * h, c);
        t.SetPixels32(pixels);
        return t.EncodeToPNG();
    }
};

TEST_F(GalleryAlbum, AFixedNameIsReplacedAndFoundAgain) {
    fs::path path = Gallery::SavePath("Tolvan_Livery", "Livery_31.png");
    EXPECT_EQ(path, folder / "Tolvan_Livery" / "Livery_31.png");
    // SavePath only works out the path. Nothing has been written yet, so the properties are empty
    // and loading gives null.
    EXPECT_TRUE(Gallery::GetImageProperties(path).mimeType.empty());
    EXPECT_EQ(Gallery::LoadImageAtPath(path, kShippedPictureBudget), nullptr);

    ASSERT_EQ(Gallery::SaveImageToGallery(Png(4, 2, {255, 0, 0, 255}), "Tolvan_Livery", "Livery_31.png"), path);
    // The second picture differs in size and colour, so reading 8 x 4 below proves that it took
    // the first one's place.
    ASSERT_EQ(Gallery::SaveImageToGallery(Png(8, 4, {0, 0, 255, 128}), "Tolvan_Livery", "Livery_31.png"), path);
    Gallery::ImageProperties props = Gallery::GetImageProperties(path);
    EXPECT_EQ(props.mimeType, "image/png");
    EXPECT_EQ(props.width, 8);
    EXPECT_EQ(props.height, 4);
    auto texture = Gallery::LoadImageAtPath(path, kShippedPictureBudget);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixels32()[0], (Color32{0, 0, 255, 128}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "Tolvan_Livery"), fs::directory_iterator()), 1);
}

// "{0}" takes the lowest number from 1 that is free in the album, for screenshots and covers
// alike; a deleted picture's number is used again.
TEST_F(GalleryAlbum, APatternTakesTheLowestFreeNumber) {
    const auto png = Png(2, 2, {1, 2, 3, 255});
    // Gives the file name the gallery chose, or a text that matches no expected name when the save
    // failed.
    auto save = [&](const char* pattern) {
        auto path = Gallery::SaveImageToGallery(png, "Tolvan", pattern);
        return path ? path->filename().string() : std::string("(not saved)");
    };
    EXPECT_EQ(save("Screen{0}.png"), "Screen1.png");
    EXPECT_EQ(save("Screen{0}.png"), "Screen2.png");
    // Each pattern counts for itself: Screen1 and Screen2 exist, yet the first magazine gets
    // number 1.
    EXPECT_EQ(save("Magazine{0}.png"), "Magazine1.png");
    EXPECT_EQ(save("Screen{0}.png"), "Screen3.png");
    // Leaves 1 and 3 taken, so the next save fills 2 and the one after it goes on with 4.
    fs::remove(folder / "Tolvan" / "Screen2.png");
    EXPECT_EQ(save("Screen{0}.png"), "Screen2.png");
    EXPECT_EQ(save("Screen{0}.png"), "Screen4.png");
    EXPECT_EQ(save("Magazine{0}.png"), "Magazine2.png");
}

TEST_F(GalleryAlbum, NamesThatLeaveTheAlbumAreRefused) {
    // Names with a folder part are refused, and so are the empty name and the two dot names, which
    // name no file.
    for (std::string_view name : {"../x.png", "a/b.png", "..", "", "."}) {
        EXPECT_TRUE(Gallery::SavePath("Tolvan", name).empty()) << name;
        LogCapture log;
        EXPECT_FALSE(Gallery::SaveImageToGallery(Png(1, 1, {}), "Tolvan", name)) << name;
        EXPECT_TRUE(log.Contains("not a plain file name")) << name;
    }
    // The album name is held to the same rule as the file name.
    EXPECT_TRUE(Gallery::SavePath("../Tolvan", "x.png").empty());
    EXPECT_FALSE(fs::exists(folder.parent_path() / "x.png"));
}

TEST_F(GalleryAlbum, AFailedSaveIsReported) {
    fs::create_directories(folder);
    // A plain file now has the album's name, so the folder cannot be created and the save must
    // fail with a log line instead of throwing.
    std::ofstream(folder / "Tolvan") << "a file where the album folder should be";
    LogCapture log;
    EXPECT_FALSE(Gallery::SaveImageToGallery(Png(1, 1, {}), "Tolvan", "Magazine{0}.png"));
    EXPECT_TRUE(log.Contains("cannot make the album folder"));
}

TEST_F(GalleryAlbum, LoadingScalesTheLongerSideDown) {
    auto path = Gallery::SaveImageToGallery(Png(1024, 256, {9, 9, 9, 255}), "Tolvan", "big.png");
    ASSERT_TRUE(path);
    // The longer side, 1024, is brought down to 512, a factor of one half, so the height goes from
    // 256 to 128.
    auto texture = Gallery::LoadImageAtPath(*path, kShippedPictureBudget, 512);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 512);
    EXPECT_EQ(texture->height(), 128);
    // A limit of -1 means no limit, and the picture keeps its full width.
    EXPECT_EQ(Gallery::LoadImageAtPath(*path, kShippedPictureBudget, -1)->width(), 1024);
}

}  // namespace gallery_tests
