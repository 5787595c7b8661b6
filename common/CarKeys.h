#pragma once
// The settings keys bound to one car, for the garage's shops and the car-side loaders
// alike: the car index (its place in the menu's car list) or the car name in front of a
// fixed text, sometimes with an item index after it. The texts are kept exactly as saves
// already hold them, odd spellings included. Also the livery code.
#include <array>
#include <string>
#include <string_view>

namespace Vrak::CarKeys {

// A key of the car index with the value each side reads when it is missing.
template <typename T>
struct IndexKey {
    std::string_view suffix;
    T garageDefault;  // what the shops read
    T carDefault;     // what the loaders on a spawned car read
};

// ---- Body kit: eight categories; part 0 of each is the stock part.
enum class BodyPart { FrontBumper, RearBumper, SideSkirt, Hood, Roof, Spoiler, Wheels, Exhaust };
inline constexpr int kBodyPartCount = 8;

struct BodyPartKeys {
    std::string_view fitted;  // after the car index; 0 when missing on both sides
    std::string_view bought;  // between the car name and the part index
};
inline constexpr std::array<BodyPartKeys, kBodyPartCount> kBodyParts{{
    {"FrontBumperSelected", "_FrontBumper_"},
    {"RearBumperSelected", "_RearBumper_"},
    {"SideSkirtSelected", "_SideSkirt_"},
    {"HoodSelected", "_Hood_"},
    {"RoofSelected", "_Roof_"},
    {"SpoilerSelected", "_Spoiler_"},
    {"WheelSelected", "_Wheels_"},
    {"ExhaustSelected", "_Exhaust_"},
}};

std::string FittedPart(int car, BodyPart part);
std::string PartBought(std::string_view carName, BodyPart part, int index);

// ---- Performance: eight parts; level 0 of each is stock and free.
enum class Upgrade { Engine, Turbo, Clutch, Brake, N2O, Chassis, Suspension, Tire };
inline constexpr int kUpgradeCount = 8;

struct UpgradeKeys {
    std::string_view fitted;    // after the car index; 0 when missing
    std::string_view unlocked;  // between the car name and the level
    std::string_view stats;     // after the car name: the stat bar the fit recomputes; empty for none
};
inline constexpr std::array<UpgradeKeys, kUpgradeCount> kUpgrades{{
    {"_EngineLevelSelected_", "_EngineUnlocked_", "_EngineStats"},
    {"_TurboLevelSelected_", "_TurboUnlocked_", "_TurboStats"},
    {"_ClutchLevelSelected_", "_ClutchUnloked_", ""},
    {"_BrakeLevelSelected_", "_BrakeUnlocked_", "_BrakeStats"},
    {"_N2OLevelSelected_", "_N2OUnlocked_", ""},
    {"_ChassisLevelSelected_", "_ChassisUnlocked_", ""},
    {"_SuspensionLevelSelected_", "_SuspensionUnlocked_", ""},
    {"_TireLevelSelected_", "_TireUnlocked_", "_HandlingStats"},
}};

std::string FittedLevel(int car, Upgrade part);
std::string LevelUnlocked(std::string_view carName, Upgrade part, int level);
// Empty for the parts whose fit changes no bar.
std::string StatsKey(std::string_view carName, Upgrade part);

// ---- Stance (after the car name; floats, 0 when missing).
inline constexpr std::string_view kFrontCamber = "_FrontCamber";
inline constexpr std::string_view kBackCamber = "_BackCamber";
inline constexpr std::string_view kFrontOffset = "_FrontOffset";
inline constexpr std::string_view kBackOffset = "_BackOffset";
inline constexpr std::string_view kFrontHeight = "_FrontHeight";
inline constexpr std::string_view kSteerAngle = "_SteerAngle";
inline constexpr std::string_view kUnlockedDetails = "_UnlockedDetails";
inline constexpr std::string_view kBackHeight = "_BackHeight";
// Angles (camber, steer angle) within (-2, 2) degrees are stored as 0.
float SnapAngle(float degrees);
// Offsets and heights within (-0.00005, 0.00005) slider units are stored as 0.
float SnapDistance(float units);
// The stance editor's slider ranges; a car takes no value beyond them.
struct StanceRange {
    float min, max;
};
inline constexpr StanceRange kCamberRange{-15.0f, 15.0f};      // degrees
inline constexpr StanceRange kOffsetRange{-0.1f, 0.1f};        // slider units
inline constexpr StanceRange kHeightRange{-0.1f, 0.1f};        // slider units
inline constexpr StanceRange kSteerAngleRange{-10.0f, 20.0f};  // degrees added to the car's own

// ---- Paint and extras (after the car index).
inline constexpr IndexKey<int> kBodyCol{"BodyCol", -1, 0};  // -1: no colour chosen
inline constexpr IndexKey<int> kSpecCol{"SpecCol", 1, 1};
inline constexpr IndexKey<float> kOpacity{"Opacity", 3.0f, 3.0f};
inline constexpr IndexKey<int> kLivery{"Livery", -2, -2};  // the livery code below
inline constexpr IndexKey<int> kGlassCol{"GlassCol", 0, 0};
inline constexpr IndexKey<int> kGlassDecal{"GlassDecal", 0, 0};
inline constexpr IndexKey<int> kWheelCol{"WheelCol", 2, 2};
inline constexpr IndexKey<int> kNeonCol{"neonCol", 0, 0};  // 0: no neon
inline constexpr IndexKey<float> kPulseSpeed{"PulseSpeed", 0.0f, 0.0f};
inline constexpr IndexKey<int> kNeonShape{"NeonShape", 0, 0};
inline constexpr IndexKey<int> kN2oCol{"n2oCol", 0, 0};
inline constexpr IndexKey<int> kSmokeCol{"SmokeCol", 0, 0};
inline constexpr IndexKey<int> kHupe{"Hupe", 0, 0};
inline constexpr IndexKey<float> kHupePitch{"HupePitch", 1.0f, 1.0f};
// Bought flags of the paint shop: car index, this text, the item index.
inline constexpr std::string_view kBodyColUnlocked = "BodyCol_unlocked";
inline constexpr std::string_view kLiveryUnlocked = "Livery_Unlocked";
inline constexpr std::string_view kGlassColUnlocked = "GlassCol_Unlocked";
inline constexpr std::string_view kGlassDecalUnlocked = "GlassDecal_Unlcoked";
inline constexpr std::string_view kNeonColUnlocked = "neonCol_unlocked";
inline constexpr std::string_view kN2oColUnlocked = "n2oCol_Unlcoked";
inline constexpr std::string_view kSmokeColUnlocked = "SmokeCol_Unlocked";
inline constexpr std::string_view kHupeUnlocked = "Hupe_Unlocked";
inline constexpr std::string_view kWheelColUnlocked = "WheelCol_Unlocked";

// Keys built from the car index or name.
std::string ForCar(int car, std::string_view suffix);
std::string ForCar(std::string_view carName, std::string_view suffix);
std::string ForCarItem(int car, std::string_view text, int item);
std::string ForCarItem(std::string_view carName, std::string_view text, int item);

int Read(int car, const IndexKey<int>& key, bool garage);
float Read(int car, const IndexKey<float>& key, bool garage);

// A bought or unlocked flag counts only when it reads exactly 1.
bool IsBought(std::string_view key);

// ---- The livery code: what a car's body shows on its livery layer.
enum class LiveryKind { None, Rust, Preset, Painted, Unknown };
struct Livery {
    LiveryKind kind = LiveryKind::Unknown;
    int index = 0;  // the preset's number, or the painted slot 0..4
};
inline constexpr int kFirstPaintedLivery = 99;
inline constexpr int kPaintedSlots = 5;
// -1 none, -2 rust, 0..98 a preset, 99..103 painted slots 0..4; anything else is Unknown
// and leaves the layer as it is.
Livery ClassifyLivery(int code);

}  // namespace Vrak::CarKeys
