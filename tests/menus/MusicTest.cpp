/*
 * Checks the code that picks and plays sounds: the background music and its place switcher, two
 * song selectors, the loading jingle and the button sounds. Clips are created in memory with
 * numbered names, so T1 or R0 tells which list and entry was picked. Some tests ask Clip() for the
 * next entry directly, others step the world and look at the audio source. The music player is
 * reached through a shared instance, which its fixture clears after each test.
 */
#include <gtest/gtest.h>

#include "common/OptionKeys.h"
#include "menus/ButtonSounds.h"
#include "menus/Music.h"
#include "support/TestWorld.h"
#include "world/ChangePlace.h"

namespace {

using namespace tolvan;
using Vrak::ClipRef;
using Vrak::Music;

std::vector<ClipRef> Clips(const std::string& prefix, int n, float seconds = 1) {
    std::vector<ClipRef> out;
    // The length is given in samples at a rate of 1000 per second, so 0.5 seconds becomes 500
    // samples.
    for (int i = 0; i < n; ++i) out.push_back(AudioClip::Create(prefix + std::to_string(i), static_cast<int>(seconds * 1000), 1, 1000));
    return out;
}

class MusicPlayer : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    Music& Make(int tuning, int race, int laser, float seconds = 1) {
        // Keeps the player from waking until its playlists are filled; by the time Make() returns,
        // it has drawn its random start from their length.
        World::AwakeBatch batch(world);
        SceneObject& o = world.CreateObject("Music");
        o.AddComponent<AudioSource>().playOnAwake = false;
        auto& m = o.AddComponent<Music>();
        m.Tuningclip = Clips("T", tuning, seconds);
        m.RacingClips = Clips("R", race, seconds);
        m.LazerRaceClips = Clips("L", laser, seconds);
        return m;
    }
    // The instance outlives the world. Left set, it would make the next test's player take itself
    // for a second one.
    void TearDown() override { Music::instance = nullptr; }
};

TEST_F(MusicPlayer, EachPlaylistPlaysInOrderWrapsAndContinuesWhereItStopped) {
    Music& m = Make(3, 2, 1);
    EXPECT_GE(m.StartFromTuning, 0);
    EXPECT_LT(m.StartFromTuning, 3) << "a random start within the playlist";
    // One past the last entry. The pick wraps to T0 and the counter moves on after each pick, so
    // after T1 it stands at 2, which is why the return to this place gives T2.
    m.StartFromTuning = 3;
    EXPECT_EQ(m.Clip()->name(), "T0") << "after the last comes the first";
    EXPECT_EQ(m.Clip()->name(), "T1");
    m.state = Music::Place::Race;
    m.StartFromRace = 1;
    EXPECT_EQ(m.Clip()->name(), "R1");
    EXPECT_EQ(m.Clip()->name(), "R0");
    m.state = Music::Place::Tuning;
    EXPECT_EQ(m.Clip()->name(), "T2") << "a return to a place goes on with its playlist";
    // No place has this value. The first tuning clip is returned and the counter stays at 3, where
    // picking T2 left it.
    m.state = static_cast<Music::Place>(7);
    EXPECT_EQ(m.Clip()->name(), "T0");
    EXPECT_EQ(m.StartFromTuning, 3) << "a state outside the places changes no counter";
}

TEST_F(MusicPlayer, AnEmptyPlaylistPlaysNothing) {
    Music& m = Make(1, 0, 0);
    world.StepFrame();
    m.state = Music::Place::LazerRace;
    EXPECT_EQ(m.Clip(), nullptr);
    // Has to cope with the null clip and leave the source silent.
    m.NextSong();
    EXPECT_FALSE(m.Source->isPlaying());
}

TEST_F(MusicPlayer, AnEndedClipIsFollowedWithinTwoSeconds) {
    Music& m = Make(2, 0, 0, 0.5f);
    m.StartFromTuning = 0;
    m.NextSong();
    EXPECT_EQ(m.Source->clip->name(), "T0");
    // T0 ends after half a second. T1 is just as long and still playing at 2.1, so it began after
    // 1.6: the player does not follow at the very moment a clip ends.
    world.StepSeconds(2.1);
    EXPECT_EQ(m.Source->clip->name(), "T1");
    EXPECT_TRUE(m.Source->isPlaying());
}

TEST_F(MusicPlayer, ASecondPlayerRemovesItselfAcrossASceneReload) {
    // The builder runs at each load, so the second load creates another player beside the one that
    // survived the first scene.
    World::RegisterScene("MusicTestScene", [](World& w, Scene& s) {
        World::AwakeBatch batch(w);
        SceneObject& o = w.CreateObject("Music", s);
        o.AddComponent<AudioSource>().playOnAwake = false;
        o.AddComponent<Music>().Tuningclip = Clips("T", 2);
        w.CreateObject("Place", s).AddComponent<ChangePlace>();
    });
    world.LoadSceneNow("MusicTestScene");
    world.StepFrames(2);
    Music* first = Music::instance.get();
    ASSERT_NE(first, nullptr);
    world.LoadSceneNow("MusicTestScene");
    // Gives the second player time to remove itself before the count.
    world.StepFrames(2);
    EXPECT_EQ(world.FindObjectsOfType<Music>().size(), 1u);
    EXPECT_EQ(Music::instance.get(), first);
}

TEST_F(MusicPlayer, ThePlaceSwitcherSetsPlacePlaysAndTakesTheMusicVolume) {
    Music& m = Make(1, 2, 0);
    Settings::SetFloat("VOLUME", 0.25f);
    ChangePlace* made = nullptr;
    {
        // The place must be set before the switcher wakes. When this block closes, the switcher
        // wakes and sets the player's state, clip and volume without a frame being stepped.
        World::AwakeBatch batch(world);
        made = &world.CreateObject("Place").AddComponent<ChangePlace>();
        made->place = Music::Place::Race;
    }
    ChangePlace& place = *made;
    EXPECT_EQ(m.state, Music::Place::Race);
    ASSERT_TRUE(m.Source->clip);
    EXPECT_EQ(m.Source->clip->name()[0], 'R');
    EXPECT_FLOAT_EQ(m.Source->volume, 0.25f);
    // Changes the source and the stored setting together, so the new volume also holds later.
    place.ChangeVolume(0.8f);
    EXPECT_FLOAT_EQ(m.Source->volume, 0.8f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("VOLUME"), 0.8f);
}

TEST(MusicSelectors, TheFirstSelectorStartsAtEntryOneAndWraps) {
    tolvan::testing::TestWorld world;
    auto& o = world.CreateObject("Selector");
    o.AddComponent<AudioSource>().playOnAwake = false;
    auto& s = o.AddComponent<Vrak::MusicSelector>();
    s.SectionName = Vrak::MusicSelector::Section::Race;
    for (const auto& c : Clips("S", 3)) s.RaceMusic.push_back({c, c->name()});
    std::string order;
    // Dropping the "S" leaves the entry's digit. This selector advances before it picks, unlike
    // Music, so from 0 it gives 1, 2, 0 and then the same again.
    for (int i = 0; i < 6; ++i) order += s.Clip()->name().substr(1);
    EXPECT_EQ(order, "120120");
    s.SectionName = Vrak::MusicSelector::Section::Tuning;
    s.TuningMusic = {{Clips("One", 1)[0], "One"}};
    EXPECT_EQ(s.Clip()->name(), "One0");
    EXPECT_EQ(s.Clip()->name(), "One0") << "one song repeats";
    s.SectionName = Vrak::MusicSelector::Section::Music;
    EXPECT_EQ(s.Clip(), nullptr) << "an empty list plays nothing";
}

TEST(MusicSelectors, TheSecondSelectorStepsBothWaysAndShowsTheName) {
    tolvan::testing::TestWorld world;
    auto& o = world.CreateObject("Selector");
    o.AddComponent<AudioSource>().playOnAwake = false;
    auto& s = o.AddComponent<Vrak::MusicSelector2>();
    s.SongNameText = o.CreateChild("Name").AddComponent<Text>();
    for (const auto& c : Clips("M", 3, 100)) s.Music.push_back({c, "Song " + c->name()});
    s.SectionName = "Music";
    s.PreviousSong();
    EXPECT_EQ(s.MusicClip, 2) << "back from the first is the last";
    EXPECT_EQ(s.SongNameText->text, "Song M2");
    s.NextSong();
    EXPECT_EQ(s.MusicClip, 0);
    // The section is plain text here, so it can name a list that does not exist; the song and its
    // shown name then stay as they were.
    s.SectionName = "Nowhere";
    s.NextSong();
    EXPECT_EQ(s.SongNameText->text, "Song M0") << "a section with no list does nothing";
}

TEST(LoadingJingle, PlaysOnlyAboveThreeTenthsVolume) {
    struct Case {
        float volume;
        bool plays;
    } cases[] = {{0.3f, false}, {0.0f, false}, {0.31f, true}, {1.0f, true}};
    // The limit is strict: 0.3 itself stays silent and 0.31 plays. Each volume gets its own world,
    // so no sound carries over.
    for (const Case& c : cases) {
        tolvan::testing::TestWorld world;
        Settings::SetFloat("VOLUME", c.volume);
        auto& o = world.CreateObject("Loading");
        auto& source = o.AddComponent<AudioSource>();
        source.playOnAwake = false;
        auto& j = o.AddComponent<Vrak::LoadVolumeLoading>();
        j.Source = source;
        // Three seconds long, so a jingle that started is still playing after the single frame
        // below.
        j.clips = Clips("J", 2, 3);
        world.StepFrame();
        EXPECT_EQ(source.isPlaying(), c.plays) << c.volume;
        if (c.plays) {
            EXPECT_FLOAT_EQ(source.volume, c.volume);
        }
    }
}

TEST(LoadingJingle, LeavesTheWorldsRandomSequenceAsItWas) {
    // The seeded race after the loading screen must run the same whichever jingle played.
    auto next = [](bool jingle) {
        tolvan::testing::TestWorld world;
        Settings::SetFloat("VOLUME", 1.0f);
        auto& o = world.CreateObject("Loading");
        if (jingle) {
            auto& j = o.AddComponent<Vrak::LoadVolumeLoading>();
            j.Source = o.AddComponent<AudioSource>();
            j.clips = Clips("J", 2, 3);
        }
        world.StepFrame();
        // The two worlds differ only in the jingle. An equal next value means that choosing
        // between its two clips drew nothing from the world's generator.
        return world.random().Value();
    };
    EXPECT_EQ(next(true), next(false));
}

TEST(UiSounds, AClipIndexWithoutAClipIsIgnored) {
    tolvan::testing::TestWorld world;
    auto& o = world.CreateObject("Hub");
    o.AddComponent<AudioSource>().playOnAwake = false;
    auto& sounds = o.AddComponent<ButtonSounds>();
    sounds.Clips = Clips("B", 10);
    world.StepFrame();
    sounds.Sound(9);
    ASSERT_TRUE(sounds.Source->clip);
    EXPECT_EQ(sounds.Source->clip->name(), "B9");
    // Ten clips give indexes 0 to 9, so 10 is the first past the end. B9 must remain on the source
    // after each of these calls.
    for (int bad : {10, -1, 1000}) {
        sounds.Sound(bad);
        EXPECT_EQ(sounds.Source->clip->name(), "B9") << bad;
    }
    sounds.Sound(1);
    EXPECT_EQ(sounds.Source->clip->name(), "B1") << "a new sound replaces the one playing";
}

}  // namespace
