#include <gtest/gtest.h>

#include <optional>

#include "BackendTestSupport.h"
#include "platform/services/Calendar.h"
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
    EXPECT_EQ(Calendar::TodayNumber(), 20260305);
    Calendar::SetTodayOverride(Calendar::Date{2026, 4, 5});
    EXPECT_NE(Calendar::TodayNumber(), 20260305);  // same day of the month, another date
    Calendar::SetTodayOverride(std::nullopt);
    Calendar::Date now = Calendar::Today();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
}

class LocalVideo : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    LocalVideoService service;
    std::optional<ShowResult> result;

    void SetUp() override {
        Settings::Install(SettingsStore::InMemory());
        LocalVideoService::SetNeverReady(false);
    }
    void TearDown() override { LocalVideoService::SetNeverReady(false); }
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
    world.StepSeconds(LocalVideoService::kClipSeconds - 1);
    EXPECT_FALSE(result);
    world.StepSeconds(1.2);
    EXPECT_EQ(result, ShowResult::Finished);
    world.StepFrame();
    EXPECT_EQ(world.Find("Rewarded Video"), nullptr);

    result.reset();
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
    for (bool bySetting : {false, true}) {
        SCOPED_TRACE(bySetting ? "setting" : "switch");
        result.reset();
        if (bySetting) Settings::SetInt("NoVideoOffers", 1);
        else LocalVideoService::SetNeverReady(true);
        service.Initialize("tolvan");
        world.StepSeconds(2);
        EXPECT_FALSE(service.IsReady());
        service.Show("rewardedVideo", [this](ShowResult r) { result = r; });
        EXPECT_EQ(result, ShowResult::Failed);
        LocalVideoService::SetNeverReady(false);
        Settings::DeleteKey("NoVideoOffers");
    }
}

class LeaderboardOverHttp : public backend::testing::BackendFixture {};

TEST_F(LeaderboardOverHttp, ScoresComeBackHighToLow) {
    auto client = NewClient();
    LeaderboardService service(client);
    service.AddScore("Ana", 300);
    service.AddScore("Bo", 9000);
    service.AddScore("Cy", -40);
    // A load waits for the scores still being sent.
    service.LoadScores();
    ASSERT_TRUE(client->PumpUntil([&] { return service.state() != LeaderboardService::LoadState::Loading; }, 20));
    ASSERT_EQ(service.state(), LeaderboardService::LoadState::Loaded);
    auto list = service.ToListHighToLow();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Name, "Bo");
    EXPECT_EQ(list[1].Score, 300);
    EXPECT_EQ(list[2].Score, -40);
}

TEST(LeaderboardOffline, AServerThatDoesNotAnswerFailsTheLoad) {
    auto client = backend::BackendClient::Create("http://127.0.0.1:1");
    LeaderboardService service(client);
    service.LoadScores();
    ASSERT_TRUE(client->PumpUntil([&] { return service.state() != LeaderboardService::LoadState::Loading; }, 20));
    EXPECT_EQ(service.state(), LeaderboardService::LoadState::Failed);
    EXPECT_TRUE(service.ToListHighToLow().empty());
    client->Shutdown();
}

}  // namespace
