/*
 * Pins the setting keys that hold a car's parts, upgrades, colours and stance, along with the
 * rules for reading the values behind them. The first test compares built keys with literal text;
 * the others store values under such keys, or pass codes and measures straight to the helpers. The
 * fixture gives each test an empty in-memory store, so nothing bought or painted in one test shows
 * up in another.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/CarKeys.h"
#include "platform/store/SettingsStore.h"

using namespace Vrak::CarKeys;

namespace {

class CarKeysTest : public ::testing::Test {
protected:
    void SetUp() override { tolvan::Settings::Install(tolvan::SettingsStore::InMemory()); }
};

TEST_F(CarKeysTest, KeysAreSpelledAsSavesHoldThem) {
    struct Case {
        std::string built, expected;
    };
    // The expected texts are literal on purpose, uneven spellings such as Unloked and Unlcoked
    // included: a key spelled differently would no longer find the value saved under it. The same
    // part can also differ between keys, Wheel when fitted and Wheels when bought. Tire keeps its
    // stats under Handling, and Clutch has no stats key, shown by an empty string.
    const Case cases[] = {
        {FittedPart(3, BodyPart::FrontBumper), "3FrontBumperSelected"},
        {FittedPart(11, BodyPart::Wheels), "11WheelSelected"},
        {FittedPart(0, BodyPart::Exhaust), "0ExhaustSelected"},
        {PartBought("Gtr", BodyPart::Spoiler, 2), "Gtr_Spoiler_2"},
        {PartBought("Gtr", BodyPart::Wheels, 1), "Gtr_Wheels_1"},
        {PartBought("Gtr", BodyPart::SideSkirt, 1), "Gtr_SideSkirt_1"},
        {FittedLevel(3, Upgrade::N2O), "3_N2OLevelSelected_"},
        {FittedLevel(3, Upgrade::Tire), "3_TireLevelSelected_"},
        {LevelUnlocked("Gtr", Upgrade::Clutch, 1), "Gtr_ClutchUnloked_1"},
        {LevelUnlocked("Gtr", Upgrade::Engine, 2), "Gtr_EngineUnlocked_2"},
        {StatsKey("Gtr", Upgrade::Engine), "Gtr_EngineStats"},
        {StatsKey("Gtr", Upgrade::Tire), "Gtr_HandlingStats"},
        {StatsKey("Gtr", Upgrade::Clutch), ""},
        {ForCarItem(3, kBodyColUnlocked, 12), "3BodyCol_unlocked12"},
        {ForCarItem(3, kGlassDecalUnlocked, 4), "3GlassDecal_Unlcoked4"},
        {ForCarItem(3, kN2oColUnlocked, 0), "3n2oCol_Unlcoked0"},
        {ForCarItem(3, kNeonColUnlocked, 5), "3neonCol_unlocked5"},
        {ForCarItem(3, kLiveryUnlocked, 101), "3Livery_Unlocked101"},
        {ForCar("Gtr", kFrontCamber), "Gtr_FrontCamber"},
        {ForCar(-1, kLivery.suffix), "-1Livery"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST_F(CarKeysTest, AnUntouchedCarReadsTheDefaultsOfEachSide) {
    // The last argument picks the side, true for the garage and false for the car, and so the
    // fallback for a key that is not stored.
    EXPECT_EQ(Read(4, kBodyCol, true), -1) << "the garage sees no colour chosen";
    EXPECT_EQ(Read(4, kBodyCol, false), 0) << "the car paints colour 0";
    EXPECT_EQ(Read(4, kLivery, true), -2);
    EXPECT_EQ(Read(4, kLivery, false), -2);
    EXPECT_EQ(Read(4, kWheelCol, false), 2);
    EXPECT_EQ(Read(4, kSpecCol, false), 1);
    EXPECT_FLOAT_EQ(Read(4, kOpacity, false), 3.0f);
    EXPECT_FLOAT_EQ(Read(4, kHupePitch, true), 1.0f);
    EXPECT_EQ(Read(4, kNeonCol, false), 0);
    tolvan::Settings::SetInt("4BodyCol", 7);
    EXPECT_EQ(Read(4, kBodyCol, true), 7);
    // The number leads the key, so 14BodyCol contains 4BodyCol; the stored 7 must not be found
    // through that overlap.
    EXPECT_EQ(Read(14, kBodyCol, true), -1) << "car 14 does not read car 4's key";
}

TEST_F(CarKeysTest, OnlyAStoredOneCountsAsBought) {
    const std::string key = PartBought("Gtr", BodyPart::Hood, 1);
    EXPECT_FALSE(IsBought(key));
    // 2 and -1 are there because a test for "not zero" would take them as bought.
    for (int stored : {0, 2, -1}) {
        tolvan::Settings::SetInt(key, stored);
        EXPECT_FALSE(IsBought(key)) << stored;
    }
    tolvan::Settings::SetInt(key, 1);
    EXPECT_TRUE(IsBought(key));
}

TEST_F(CarKeysTest, LiveryCodesAndStanceSnapping) {
    struct Case {
        int code;
        LiveryKind kind;
        int index;
    };
    // Covers both ends of each range. Presets run from 0 to 98 and keep their code as index;
    // painted ones run from 99 to 103 and count from 99, so 103 gives 4. Codes just outside, 104
    // and -3, are Unknown with index 0.
    const Case liveries[] = {{-1, LiveryKind::None, 0},    {-2, LiveryKind::Rust, 0},     {0, LiveryKind::Preset, 0},
                             {98, LiveryKind::Preset, 98}, {99, LiveryKind::Painted, 0},  {103, LiveryKind::Painted, 4},
                             {104, LiveryKind::Unknown, 0}, {-3, LiveryKind::Unknown, 0}};
    for (const Case& c : liveries) {
        const Livery l = ClassifyLivery(c.code);
        EXPECT_EQ(l.kind, c.kind) << c.code;
        EXPECT_EQ(l.index, c.index) << c.code;
    }
    // Small angles of either sign fall to 0, while exactly 2 is kept, so the limit itself belongs
    // to the kept side; 0.0001 does the same for distances.
    EXPECT_EQ(SnapAngle(1.9f), 0);
    EXPECT_EQ(SnapAngle(-1.9f), 0);
    EXPECT_EQ(SnapAngle(2), 2);
    EXPECT_EQ(SnapAngle(-2), -2);
    EXPECT_EQ(SnapDistance(0.00004f), 0);
    EXPECT_EQ(SnapDistance(0.0001f), 0.0001f);
}

}  // namespace
