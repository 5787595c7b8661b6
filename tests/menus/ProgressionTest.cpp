/*
 * Checks the ways a player gains or spends progress outside ordinary races: awards, the daily
 * jackpot, the special event, the rewarded video and the leaderboard. Each fixture builds its menu
 * objects by hand, steps the world through frames or seconds, and then compares the labels with
 * the settings store. The store is what carries over between visits, since Revisit() replaces the
 * scene but leaves the keys. Tests that depend on the day fix the date, those that depend on
 * chance fix the seed, and the leaderboard talks to a real backend server started on a local port.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>
#include <filesystem>

#include "common/Keys.h"
#include "menus/Advertise.h"
#include "menus/JackPot.h"
#include "menus/LeaderBoard.h"
#include "menus/ReputationManager.h"
#include "menus/EventInvitation.h"
#include "online/FreeRoamManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendServer.h"
#include "platform/net/Reachability.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Format.h"
#include "race/PlayerData.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
namespace Keys = Vrak::Keys;
using Calendar::Date;

// The default of -999 keeps a missing key distinct from a stored 0, which matters for checks such
// as "SER" being 0.
int Stored(const char* key, int missing = -999) { return Settings::GetInt(key, missing); }

// A new visit in the same world: the last visit's objects go, the store stays.
void Revisit(World& w) {
    // The scene's builder is empty, so a visit starts with just what the test creates next.
    // Fixture pointers into the old scene must be assigned again before use.
    World::RegisterScene("Blank", [](World&, Scene&) {});
    w.LoadSceneNow("Blank");
}

// Fixes today as 5 March 2026, so a run that crosses midnight cannot change the outcome. Derived
// fixtures with their own SetUp or TearDown must call these.
class DatedTest : public ::testing::Test {
protected:
    void SetUp() override { Calendar::SetTodayOverride(Date{2026, 3, 5}); }
    void TearDown() override { Calendar::SetTodayOverride(std::nullopt); }
};

// ---- Awards

class Awards : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    Vrak::ReputationManager* awards = nullptr;
    Ref<Text> text;

    // Builds the session for one mode. The stored switch and the manager's IsMultiplayer are set
    // to the same mode, and all of it is in place before the first frame starts the component.
    Vrak::ReputationManager& Scene(bool online) {
        // The manager reads the mode from the stored switch when it starts.
        Keys::Set(Keys::kMultiplayer, online ? 1 : 0);
        SceneObject& session = world.CreateObject("Free Roam");
        auto& manager = session.AddComponent<FreeRoamManager>();
        manager.IsMultiplayer = online;
        awards = &session.AddComponent<Vrak::ReputationManager>();
        awards->manager = manager;
        text = world.CreateObject("Award Text").AddComponent<Text>();
        // The two heights, 20 here and 300 for the top marker, let the dashboard test tell which
        // place the text took.
        text->transform().SetLocalPosition({10, 20, 0});
        awards->repText = text;
        awards->RepTextTopPosition = world.CreateObject("Top");
        awards->RepTextTopPosition->transform().SetLocalPosition({10, 300, 0});
        return *awards;
    }
};

TEST_F(Awards, OfflinePaysMoneyOnlyAndOnlinePaysBoth) {
    Settings::SetInt("Currency", 1000);
    Settings::SetInt("Reputation", 100);
    // Offline the 50 reputation is dropped, leaving 100, while the money goes from 1000 to 1500
    // and is the part the text mentions.
    Scene(false);
    world.StepFrame();
    awards->AddReputationAndMoney(50, 500);
    EXPECT_EQ(Stored("Currency"), 1500);
    EXPECT_EQ(Stored("Reputation"), 100);
    EXPECT_EQ(text->text, "+500$");

    // A fresh store, so the online half does not start from the 1500 just earned.
    Settings::Install(SettingsStore::InMemory());
    Settings::SetInt("Currency", 1000);
    Scene(true);
    world.StepFrame();
    // Two awards, each with one amount at zero. Both totals must be right afterwards, and the text
    // shows the latest award, not the sum.
    awards->AddReputationAndMoney(0, 500);
    awards->AddReputationAndMoney(50, 0);
    EXPECT_EQ(Stored("Currency"), 1500);
    EXPECT_EQ(Stored("Reputation"), 50);
    EXPECT_EQ(text->text, "+50R");
    world.StepSeconds(2.2);
    EXPECT_LE(text->color.a, 0.0f);  // faded out after its second on screen
}

TEST_F(Awards, KeysWrittenByOthersBetweenAwardsAreKeptAndANewPlayerStartsFromTheWallet) {
    Scene(true);
    world.StepFrame();
    awards->AddReputationAndMoney(10, 100);
    // With no wallet stored, the award is added to the key's own default for a new player;
    // starting from 0 would wipe out the starting money.
    EXPECT_EQ(Stored("Currency"), Keys::kCurrency.missing + 100);  // no second default of 0
    // Another writer changes the keys between two awards. The next award must add to what is
    // stored now, 50000 + 100; a total remembered by the component would overwrite the prize.
    Settings::SetInt("Currency", 50000);  // e.g. a laser-race prize
    Settings::SetInt("Reputation", 400);
    awards->AddReputationAndMoney(10, 100);
    EXPECT_EQ(Stored("Currency"), 50100);
    EXPECT_EQ(Stored("Reputation"), 410);
}

TEST_F(Awards, TheTextMovesClearOfTheDashboardOnlyWhenItIsOn) {
    for (int dash : {1, 0}) {
        SCOPED_TRACE(dash);
        Settings::SetInt("DashBoard", dash);
        Scene(false);
        world.StepFrame();
        // The text's own height of 20 is kept when the dashboard is off; when it is on, the height
        // comes from the marker at 300.
        EXPECT_FLOAT_EQ(text->transform().localPosition().y, dash ? 300.0f : 20.0f);
    }
}

// ---- Jackpot

class Jackpot : public DatedTest {
protected:
    // Held by pointer so that a test can replace it with a world of another frame length.
    std::unique_ptr<tolvan::testing::TestWorld> world = std::make_unique<tolvan::testing::TestWorld>();
    Vrak::JackPot* pot = nullptr;

    // Plays one menu visit up to its first frame. The pool and the cards are filled in before that
    // frame, so the component starts with them complete.
    Vrak::JackPot& Visit(std::vector<int> pool = {100, 2000, 30000}) {
        Revisit(*world);
        SceneObject& hub = world->CreateObject("Menu Manager");
        pot = &hub.AddComponent<Vrak::JackPot>();
        pot->UI = world->CreateObject("Jackpot");
        pot->Rewards = std::move(pool);
        for (int i = 0; i < 3; ++i) {
            SceneObject& card = pot->UI->CreateChild("Card");
            card.AddComponent<Image>();
            // Cards and Texts grow together: index k means the same card in both, and in
            // CardsReward as well.
            pot->Cards.push_back(card);
            pot->Texts.push_back(card.CreateChild("Prize").AddComponent<Text>());
        }
        world->StepFrame();
        return *pot;
    }
    bool Shown() const { return pot->UI->activeSelf(); }
};

TEST_F(Jackpot, ShowsOnceADayByWholeDate) {
    struct Step {
        Date today;
        bool pick;
        bool shown;
    } steps[] = {
        {{2026, 3, 5}, false, true},   // first run
        {{2026, 3, 5}, true, true},    // closed without a pick: the prize still waits
        {{2026, 3, 5}, false, false},  // paid today
        {{2026, 4, 5}, false, true},   // same day of the next month
    };
    // Numbers the visits in failure messages, because three of the four steps share a date.
    int visit = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++visit);
        Calendar::SetTodayOverride(s.today);
        Visit();
        EXPECT_EQ(Shown(), s.shown);
        if (s.pick) {
            pot->SelectCard(0);
            // Lets the reveal and the payment finish; the next Visit() removes these objects, and
            // an unpaid prize would go with them.
            world->StepSeconds(5);
        }
    }
}

TEST_F(Jackpot, PaysThePickedCardsDrawOnceEvenWithSlowFrames) {
    // A normal and a coarse frame length. Payment must happen once in both, however many frames
    // the animation is cut into.
    for (float frame : {1.0f / 30, 0.1f}) {
        SCOPED_TRACE(frame);
        world = std::make_unique<tolvan::testing::TestWorld>(frame);
        Settings::SetInt("Currency", 1000);
        Visit();
        pot->SelectCard(1);
        pot->SelectCard(2);  // ignored
        // An assertion and not an expectation, since the lines below index all three entries.
        ASSERT_EQ(pot->CardsReward.size(), 3u);
        const int prize = pot->CardsReward[1];
        // By now every card shows its prize, not just the picked one. The money and the closing of
        // the window are checked after the second wait.
        world->StepSeconds(2.5);
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(pot->Texts[k]->text, FormatN0(pot->CardsReward[k]) + "$");
        world->StepSeconds(2.5);
        EXPECT_EQ(Stored("Currency"), 1000 + prize);
        EXPECT_FALSE(Shown());
        // The date is stored as year * 10000 + month * 100 + day: 2026, 3, 5 gives 20260305. That
        // is why the fifth of another month counts as a new day.
        EXPECT_EQ(Stored("RewardDay"), 20260305);
    }
}

TEST_F(Jackpot, AnEmptyPrizePoolShowsNoWindow) {
    Visit({});
    EXPECT_FALSE(Shown());
    // With nothing to draw, even a direct pick must not mark the day as paid, or a prize would be
    // lost once the pool is filled.
    pot->SelectCard(0);
    world->StepSeconds(4);
    EXPECT_FALSE(Settings::HasKey("RewardDay"));
}

// ---- Special event

class Invitation : public ::testing::Test {
protected:
    std::unique_ptr<tolvan::testing::TestWorld> world = std::make_unique<tolvan::testing::TestWorld>();
    Vrak::SpecialEvent* event = nullptr;

    // One test installs its own quality names and levels, which would otherwise outlast it.
    void TearDown() override { QualitySettings::Reset(); }
    // One menu visit on a world of this seed; true when the invitation showed.
    bool Visit(uint64_t seed, std::vector<int> fees = {0, 5000}) {
        Revisit(*world);
        // Seeded after the old scene has gone and before the component exists, so the component's
        // draws start from a known point.
        world->random().Seed(seed);
        World::RegisterScene("City11", [](World&, Scene&) {});
        SceneObject& hub = world->CreateObject("Menu Manager");
        event = &hub.AddComponent<Vrak::SpecialEvent>();
        event->EnterFee = std::move(fees);
        event->SpecialEventUI = world->CreateObject("Invitation");
        // Hidden beforehand, so the value returned below reflects what the component did.
        event->SpecialEventUI->SetActive(false);
        event->MainMenuUI = world->CreateObject("Main");
        event->enterFeeTXT = world->CreateObject("Fee").AddComponent<Text>();
        // A marker text: if it is still there after the visit, the component left the label alone.
        event->enterFeeTXT->text = "scene text";
        event->MessageTXT = world->CreateObject("Message").AddComponent<Text>();
        world->StepSeconds(1.2);
        return event->SpecialEventUI->activeSelf();
    }
};

TEST_F(Invitation, OnlyAPlayerAbove250IsInvitedOnAboutOneVisitInFour) {
    // The limit is strict: 250 is not enough, 251 is.
    for (int rep : {250, 251}) {
        SCOPED_TRACE(rep);
        int invited = 0;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            Settings::Install(SettingsStore::InMemory());
            Settings::SetInt("Reputation", rep);
            // Starts at 1 so that the 0 checked below must have been written by the visit, whether
            // or not it invited the player.
            Settings::SetInt("SER", 1);
            if (Visit(seed)) ++invited;
            EXPECT_EQ(Stored("SER"), 0);
        }
        // One in four of 40 visits is about 10; the accepted range, 3 to 24, is wide on purpose.
        // The seeds are fixed, so the count is the same on each run.
        if (rep == 250) EXPECT_EQ(invited, 0);
        else EXPECT_TRUE(invited > 2 && invited < 25) << invited;
    }
}

// Finds the first seed whose opening draw gives an invitation. It repeats the component's own
// draw, Range(0, 4) == 1, so a change to that draw, or another draw placed before it, has to be
// matched here.
uint64_t InvitingSeed() {
    for (uint64_t seed = 1;; ++seed) {
        Random r(seed);
        if (r.Range(0, 4) == 1) return seed;
    }
}

TEST_F(Invitation, TheFeeTextAndItsColour) {
    struct Case {
        int fee, money;
        const char* text;
        bool red;
    } cases[] = {
        {5000, 20000, "5000 $", false}, {5000, 5000, "5000 $", true}, {0, 20000, " Free", false},
        {0, 0, " Free", true},          {-1, 20000, "scene text", false},
    };
    // Red means the wallet does not exceed the fee, so 5000 against 5000 is red, and so is a free
    // race with no money at all. A fee of -1 leaves the scene's text and colour as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fee);
        Settings::Install(SettingsStore::InMemory());
        Settings::SetInt("Reputation", 1000);
        Settings::SetInt("Currency", c.money);
        // A pool of one fee makes the choice certain, so the case decides which fee is shown.
        ASSERT_TRUE(Visit(InvitingSeed(), {c.fee}));
        EXPECT_EQ(event->enterFeeTXT->text, c.text);
        EXPECT_EQ(event->enterFeeTXT->color == Color::red(), c.red);
        EXPECT_NE(event->MessageTXT->text.find(" Team Invited you to take part to an important event."), std::string::npos);
    }
}

TEST_F(Invitation, AcceptingWritesTheHandOffAndTakesTheFee) {
    for (int quality : {2, 3}) {
        SCOPED_TRACE(quality);
        Settings::Install(SettingsStore::InMemory());
        Settings::SetInt("Reputation", 1000);
        Settings::SetInt("Currency", 8000);
        // Level 3 needs a fourth name to exist, and both must be set before the visit.
        QualitySettings::SetNames({"Low", "Medium", "High", "Extreme"});
        QualitySettings::SetQualityLevel(quality);
        ASSERT_TRUE(Visit(InvitingSeed(), {5000}));
        event->Play();
        // 8000 - 5000 = 3000. The fee is also kept under EntryFee, and SER becomes 1, the value a
        // later visit resets to 0.
        EXPECT_EQ(Stored("Currency"), 3000);
        EXPECT_EQ(Stored("EntryFee"), 5000);
        EXPECT_EQ(Stored("SER"), 1);
        EXPECT_EQ(Stored("Multiplayer"), 0);
        EXPECT_EQ(Settings::GetString("AiDifficulty"), "Hard");
        // Up to level 2 there are 3 opponents; above it there are 5.
        EXPECT_EQ(Stored("Opponents"), quality <= 2 ? 3 : 5);
        // The type is drawn at random, so any of the three is accepted.
        const std::string type = Settings::GetString("RaceType");
        EXPECT_TRUE(type == "Circuit" || type == "LapKnockout" || type == "Elimination") << type;
        world->StepSeconds(1);
        EXPECT_EQ(world->activeScene().name(), "City11");
    }
}

TEST_F(Invitation, LapsStayWithin10To14) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        Settings::Install(SettingsStore::InMemory());
        // The result is ignored: Play() writes the laps even when the invitation did not show, so
        // each of the 30 seeds adds a sample.
        Visit(seed, {0});
        event->Play();
        const int laps = Stored("Laps");
        EXPECT_TRUE(laps >= 10 && laps <= 14) << laps;
        world->StepSeconds(1);  // the race scene's load ends this visit
    }
}

TEST_F(Invitation, AWalletShortOfTheFeeRefusesTheRace) {
    Settings::SetInt("Reputation", 1000);
    Settings::SetInt("Currency", 4999);
    ASSERT_TRUE(Visit(InvitingSeed(), {5000}));
    event->Play();
    world->StepSeconds(1);
    EXPECT_EQ(Stored("Currency"), 4999);
    // SER is really stored as 0 here, since a missing key would read -999. EntryFee must be absent
    // altogether.
    EXPECT_EQ(Stored("SER"), 0);
    EXPECT_FALSE(Settings::HasKey("EntryFee"));
    EXPECT_NE(world->activeScene().name(), "City11");
}

// ---- Rewarded video gate

class FakeVideos : public Ads::VideoService {
public:
    bool ready = true;
    int shows = 0;
    // Holds the callback until the test calls Answer(), so a test decides when a video ends and
    // how.
    Ads::ResultCallback pending;
    void Initialize(const std::string&) override {}
    bool IsReady() override { return ready; }
    void Show(const std::string& placement, Ads::ResultCallback cb) override {
        EXPECT_EQ(placement, "rewardedVideo");
        ++shows;
        pending = std::move(cb);
    }
    void Answer(Ads::ShowResult r) {
        // Moved out before the call, so a callback that started another show could store a new one
        // without replacing the function being run. With nothing pending, Answer() does nothing.
        auto cb = std::move(pending);
        if (cb) cb(r);
    }
};

class AdGate : public DatedTest {
protected:
    std::unique_ptr<tolvan::testing::TestWorld> world = std::make_unique<tolvan::testing::TestWorld>();
    // Shared, because the test keeps steering the same object that the ad code uses.
    std::shared_ptr<FakeVideos> videos = std::make_shared<FakeVideos>();
    Vrak::SkipAdvertise* gate = nullptr;
    Vrak::Advertise* ad = nullptr;

    void SetUp() override {
        // Overriding SetUp hides the base version, so the fixed date has to be set by calling it
        // explicitly.
        DatedTest::SetUp();
        Ads::SetService(videos);
        Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        Ads::SetService(nullptr);
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
        DatedTest::TearDown();
    }
    // One start of the offer scene; true when the offer shows.
    bool Start(bool skip = false) {
        Revisit(*world);
        // There are two exits: "Next" is where the gate goes when it makes no offer, "Profile" is
        // where the offer leads afterwards. The scene reached therefore tells which path ran.
        World::RegisterScene("Next", [](World&, Scene&) {});
        World::RegisterScene("Profile", [](World&, Scene&) {});
        SceneObject& o = world->CreateObject("Advertise");
        gate = &o.AddComponent<Vrak::SkipAdvertise>();
        gate->Skip = skip;
        gate->NextScene = "Next";
        gate->UI = world->CreateObject("Offer");
        // Hidden first, so an active panel after the first frame means the gate chose to offer.
        gate->UI->SetActive(false);
        ad = &o.AddComponent<Vrak::Advertise>();
        ad->livello = "Profile";
        ad->MainText = world->CreateObject("Main Text").AddComponent<Text>();
        ad->LoadText = world->CreateObject("Load Text").AddComponent<Text>();
        ad->WatchButton = world->CreateObject("Watch");
        world->StepFrame();
        return gate->UI->activeSelf();
    }
    std::string SceneAfter() {
        // Gives the scene change time to complete before the name is read.
        world->StepSeconds(1);
        return world->activeScene().name();
    }
};

TEST_F(AdGate, OffersOncePerDateWhileTheNetworkIsThere) {
    Settings::SetInt("Currency", 500);
    ASSERT_TRUE(Start());
    EXPECT_EQ(ad->MainText->text, "!WATCH A VIDEO TO GET 10,000 GAME MONEY!");
    ad->ShowRewardedVideo();
    videos->Answer(Ads::ShowResult::Skipped);
    EXPECT_EQ(SceneAfter(), "Profile");
    // A skipped video pays nothing and does not use up the day, which the next Start() relies on.
    EXPECT_EQ(Stored("Currency"), 500);

    ASSERT_TRUE(Start());  // skipped: offered again
    ad->ShowRewardedVideo();
    videos->Answer(Ads::ShowResult::Finished);
    // 500 + 10000, checked before another frame runs: the payment belongs to the callback and does
    // not wait for the notice.
    EXPECT_EQ(Stored("Currency"), 10500);
    world->StepFrame();
    EXPECT_EQ(ad->MainText->text, "VIDEO COMPLETED: +10,000 GAME MONEY!") << "the reward is said on screen";
    EXPECT_TRUE(gate->UI->activeSelf());
    EXPECT_FALSE(ad->WatchButton->activeSelf());
    // The offer stays up for the notice time, so the scene change is looked for after that wait.
    world->StepSeconds(ad->RewardNoticeSeconds);
    EXPECT_EQ(SceneAfter(), "Profile");

    EXPECT_FALSE(Start());  // watched today
    EXPECT_EQ(SceneAfter(), "Next");
    // A comparison by day of the month alone would take this fifth for the one already used.
    Calendar::SetTodayOverride(Date{2026, 4, 5});
    EXPECT_TRUE(Start());  // the same day of the next month is another date
}

TEST_F(AdGate, NoNetworkOrSkipNeverOffers) {
    Network::SetReachabilityOverride(NetworkReachability::NotReachable);
    EXPECT_FALSE(Start());
    EXPECT_EQ(SceneAfter(), "Next");
    Network::SetReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    // The network is reachable again here, so it is Skip alone that prevents the offer.
    EXPECT_FALSE(Start(true));
    EXPECT_EQ(SceneAfter(), "Next");
}

TEST_F(AdGate, ANewPlayersRewardAddsToTheStartingWallet) {
    ASSERT_TRUE(Start());
    ad->ShowRewardedVideo();
    videos->Answer(Ads::ShowResult::Finished);
    EXPECT_EQ(Stored("Currency"), Keys::kCurrency.missing + 10000);
    // The running copy must match the store; code that reads PlayerData would otherwise still see
    // the old balance.
    EXPECT_EQ(Vrak::PlayerData::currency, Keys::kCurrency.missing + 10000);
}

TEST_F(AdGate, OnlyThePressThatStartsAVideoUsesTheButton) {
    // Set before Start(), so the button is already hidden during the first frames.
    videos->ready = false;
    ASSERT_TRUE(Start());
    world->StepFrame();
    EXPECT_FALSE(ad->WatchButton->activeSelf());
    EXPECT_EQ(ad->LoadText->text, "LOADING");
    ad->ShowRewardedVideo();  // not ready: nothing happens and the button stays usable
    EXPECT_EQ(videos->shows, 0);
    videos->ready = true;
    world->StepFrame();
    EXPECT_TRUE(ad->WatchButton->activeSelf());
    ad->ShowRewardedVideo();
    // A second press while the video is pending must not start another one.
    ad->ShowRewardedVideo();
    EXPECT_EQ(videos->shows, 1);
    videos->Answer(Ads::ShowResult::Failed);
    EXPECT_EQ(SceneAfter(), "Profile");
    // A failed video leaves this key unwritten.
    EXPECT_FALSE(Settings::HasKey("Hour"));
}

// ---- Leaderboard

TEST(LeaderboardSubmission, PassesProgressOnInStepsAndNeverSubmitsNothing) {
    struct Case {
        std::optional<int> stored;
        int reputation;
        int submitted, storedAfter;
    } cases[] = {
        {std::nullopt, 3000, 3000, 3000},    // the first refresh seeds and submits
        {3000, 7999, 7999, 7999},            // within the step
        {3000, 8000, 7999, 7999},            // a jump goes on in steps
        {std::nullopt, 15000, 15000, 15000}, // a first refresh at any reputation
        {std::nullopt, 0, 0, 0},
        {100, -50, 0, -50},
    };
    // A submission goes at most 4999 above the last one: from 3000, 7999 passes whole but 8000 is
    // cut to 7999, leaving the rest for later refreshes. With nothing stored, any value passes at
    // once. A negative reputation submits 0 yet is stored as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reputation);
        Settings::Install(SettingsStore::InMemory());
        // An empty optional leaves the key absent, which is different from storing 0: it marks a
        // first refresh.
        if (c.stored) Settings::SetInt("Pr3vR3p", *c.stored);
        EXPECT_EQ(Vrak::LeaderBoard::NextSubmission(c.reputation), c.submitted);
        EXPECT_EQ(Stored("Pr3vR3p"), c.storedAfter);
    }
}

class LeaderboardPanel : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    // The process id in the name keeps test runs at the same time out of each other's data.
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("tolvan-leaders-" + std::to_string(::getpid()));
    std::unique_ptr<backend::BackendServer> server;
    std::shared_ptr<backend::BackendClient> client;
    Vrak::LeaderBoard* board = nullptr;

    void TearDown() override {
        // The client is shut down before the server it talks to, and the folder goes last, once
        // nothing is serving from it.
        if (client) client->Shutdown();
        if (server) server->Stop();
        std::filesystem::remove_all(data);
    }
    void Serve() {
        std::filesystem::remove_all(data);
        backend::ServerOptions o;
        // Any free port will do; the client takes the actual one from BaseUrl(), which is why the
        // server must be started first.
        o.port = 0;
        o.dataDir = data;
        o.log = [](LogLevel, const std::string&) {};
        server = std::make_unique<backend::BackendServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        client = backend::BackendClient::Create(server->BaseUrl());
    }
    // Creates the rows and hands the board its service. The client is read at this point, so
    // Serve(), or an assignment to client, has to come earlier.
    Vrak::LeaderBoard& Panel(int rows) {
        board = &world.CreateObject("Leaders").AddComponent<Vrak::LeaderBoard>();
        for (int i = 0; i < rows; ++i) {
            board->LeaderNames.push_back(world.CreateObject("Name").AddComponent<Text>());
            board->LeaderReps.push_back(world.CreateObject("Rep").AddComponent<Text>());
            board->RepImage.push_back(world.CreateObject("Badge").AddComponent<Image>());
        }
        // Nine badges, 0 to 8, named by index so that a test can read off which one a row
        // received.
        for (int b = 0; b < 9; ++b) board->reps[static_cast<size_t>(b)].name = "Badge" + std::to_string(b);
        board->dl = std::make_shared<LeaderboardService>(client);
        return *board;
    }
    void Refresh() {
        board->StartLeaderBoard();
        board->StartLeaderBoard();  // a second press while one runs is ignored
        // Gives up after 200 rounds of at least 5 ms, so a refresh that hangs fails the check
        // below and does not block the run. The client has to be pumped along with the world for
        // its answers to arrive.
        for (int i = 0; i < 200 && board->Refreshing(); ++i) {
            if (client) client->Pump();
            world.StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(board->Refreshing());
    }
};

TEST_F(LeaderboardPanel, ListsTheTopPlayersWithBadgesAndDashesBeyondThem) {
    Serve();
    // Holds markup and is too long on purpose, to test the clipping and the plain-text display
    // together.
    Settings::SetString("PlayerName", "<b>Me</b> with a very long name indeed");
    Settings::SetInt("Reputation", 1500);
    // Another player's score: one entry per signed-in user.
    auto top = backend::BackendClient::Create(server->BaseUrl());
    auto signedIn = top->SignInAnonymouslyAsync();
    ASSERT_TRUE(top->PumpUntil([&] { return signedIn.IsCompleted(); }));
    auto posted = top->AddScoreAsync("Top", 100000);
    // The sign-in and the score are each awaited, so the other player is on the board before the
    // panel refreshes.
    ASSERT_TRUE(top->PumpUntil([&] { return posted.IsCompleted(); }));
    ASSERT_TRUE(posted.IsCompletedSuccessfully()) << posted.Error().FullText();
    top->Shutdown();
    Panel(3);
    Refresh();
    // Two entries: the other player and this one, whose 1500 was submitted by the refresh itself.
    EXPECT_EQ(board->LeadersCount, 2);
    EXPECT_EQ(board->LeaderNames[0]->text, "Top");
    EXPECT_EQ(board->LeaderReps[0]->text, "100,000R");
    EXPECT_EQ(board->RepImage[0]->sprite.name, "Badge8");
    // The first 20 characters, with the tags counted as ordinary text.
    EXPECT_EQ(board->LeaderNames[1]->text, "<b>Me</b> with a ver");  // plain text, clipped
    EXPECT_FALSE(board->LeaderNames[1]->supportRichText);
    // 1500 is the lowest reputation that earns badge 4.
    EXPECT_EQ(board->RepImage[1]->sprite.name, "Badge4");
    EXPECT_EQ(board->LeaderNames[2]->text, "- - -");
    EXPECT_EQ(board->LeaderReps[2]->text, "");
    EXPECT_FALSE(board->RepImage[2]->enabled()) << "no badge: not a blank white square";
}

TEST_F(LeaderboardPanel, AServiceThatDoesNotAnswerSaysSoOnce) {
    client = backend::BackendClient::Create("http://127.0.0.1:1");
    // No server was started, so the refresh has to end by itself with an error inside the time
    // Refresh() allows.
    Panel(2);
    Refresh();
    EXPECT_EQ(board->LeaderNames[0]->text, Vrak::LeaderBoard::kNoConnectionText);
    // The message takes the first row and the others stay blank, so it is not repeated down the
    // list.
    EXPECT_EQ(board->LeaderNames[1]->text, "");
    for (auto& badge : board->RepImage) EXPECT_FALSE(badge->enabled());
}

TEST_F(LeaderboardPanel, AnEmptyBoardSaysItIsEmptyNotUnreachable) {
    Serve();
    Settings::SetInt("Reputation", 0);  // nothing to submit
    Panel(2);
    Refresh();
    EXPECT_EQ(board->LeadersCount, 0);
    // The server answered with no entries, which must read differently from a failed connection.
    EXPECT_EQ(board->LeaderNames[0]->text, Vrak::LeaderBoard::kEmptyBoardText);
}

}  // namespace
