/*
 * Answers which value kind a settings key holds, from a table built at compile time out of the key
 * constants themselves. Each entry takes its name from the constant and its kind from the
 * constant's template type, so changing a key's type there changes the answer here too. KindOf
 * then scans the table for the name.
 */
#include "common/KeyKinds.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "common/OptionKeys.h"

namespace Vrak::Keys {
namespace {

using tolvan::script::ValueKind;

struct Kind {
    std::string_view name;
    ValueKind kind;
};

// The kind follows from the C++ type alone. Whatever is neither int nor float falls through to
// Text, so a key of a new type, bool for instance, would count as text until it gets a branch.
template <typename T>
constexpr ValueKind KindFor() {
    if constexpr (std::is_same_v<T, int>) return ValueKind::Int;
    else if constexpr (std::is_same_v<T, float>) return ValueKind::Float;
    else return ValueKind::Text;  // text, and the enums stored as their names
}
// Key and SceneKey are unrelated templates, hence one overload for each; T is deduced from the
// constant. kOpponents, a SceneKey<int>, becomes {"Opponents", Int}.
template <typename T>
constexpr Kind Entry(const Key<T>& key) { return {key.name, KindFor<T>()}; }
template <typename T>
constexpr Kind Entry(const SceneKey<T>& key) { return {key.name, KindFor<T>()}; }

// The list is kept by hand: a key constant left out of it gets nullopt from KindOf. The array's
// size is deduced, so adding a key takes just one more line.
constexpr std::array kKinds{
    Entry(kPlayerVehicle),
    Entry(kRaceType),
    Entry(kAiDifficulty),
    Entry(kOpponents),
    Entry(kLaps),
    Entry(kReverse),
    Entry(kSER),
    Entry(kEntryFee),
    Entry(kCoverRace),
    Entry(kCurrency),
    Entry(kReputation),
    Entry(kWinnedRace),
    Entry(kPlayerName),
    Entry(kMultiplayer),
    Entry(kLanguage),
    Entry(kTrailerMode),
    Entry(kArcadeMode),
    Entry(kFPS),
    Entry(kModerator),
    Entry(kIloveZq),
    Entry(kUseCheat),
    Entry(kCompletedLazerRace),
    Entry(kLRSelectedEpisode),
    Entry(kMoney),
    Entry(kCarSelected),
    Entry(kCoverReputation),
    Entry(kMasterVolume),
    Entry(kVolume),
    Entry(kMusicVolume),
    Entry(kMobileControlType),
    Entry(kAutoAcceleration),
    Entry(kMobileController),
    Entry(kVibration),
    Entry(kHelpValue),
    Entry(kArrowHelper),
    Entry(kRacerName),
    Entry(kVoice),
    Entry(kAutoMultiplayer),
    Entry(kDashBoard),
    Entry(kAlphaUI),
    Entry(kCamera),
    Entry(kQualityLevel),
    Entry(kResFactor),
    Entry(kNativeX),
    Entry(kNativeY),
    Entry(kRendDist),
    Entry(kBloom),
    Entry(kContrast),
    Entry(kMotionBlur),
    Entry(kAntialiasing),
    Entry(kSSAO),
    Entry(kFog),
    Entry(kFilters),
    Entry(kParticles),
    Entry(kSkid),
    Entry(kReflection),
    Entry(kGyro),
    Entry(kFullScreen),
    Entry(kLeaderboardServer),
    Entry(kNoVideoOffers),
};

}  // namespace

// Names must match exactly, letter case included: "filters" is found, "Filters" is not.
std::optional<ValueKind> KindOf(std::string_view key) {
    auto it = std::find_if(kKinds.begin(), kKinds.end(), [&](const Kind& k) { return k.name == key; });
    if (it == kKinds.end()) return std::nullopt;
    return it->kind;
}

}  // namespace Vrak::Keys
