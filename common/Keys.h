#pragma once
// The settings keys that more than one subsystem reads or writes, with their types and
// the value a reader uses when the key is missing. Booleans are ints 0/1.
#include <optional>
#include <string>
#include <string_view>

#include "common/RaceEnums.h"

namespace Vrak::Keys {

// Read with `missing` when the key is absent.
template <typename T>
struct Key {
    std::string_view name;
    T missing;
};

// Tested with has-key first: when it is absent the scene's own value stays.
template <typename T>
struct SceneKey {
    std::string_view name;
};

// Race hand-off: written just before a race scene loads, read when it wakes.
inline constexpr SceneKey<std::string_view> kPlayerVehicle{"PlayerVehicle"};  // absent: the default car resource
inline constexpr SceneKey<RaceType> kRaceType{"RaceType"};
inline constexpr SceneKey<AiDifficulty> kAiDifficulty{"AiDifficulty"};
inline constexpr SceneKey<int> kOpponents{"Opponents"};
inline constexpr SceneKey<int> kLaps{"Laps"};
inline constexpr SceneKey<int> kReverse{"Reverse"};
inline constexpr Key<int> kSER{"SER", 0};            // 1: special-event race on a lent car
inline constexpr Key<int> kEntryFee{"EntryFee", 0};  // already taken from "Currency"; paid back in the reward
inline constexpr Key<int> kCoverRace{"CoverRace", 0};  // 1: a won race leads on to the magazine cover

// Progress and identity.
inline constexpr Key<int> kCurrency{"Currency", 20000};  // the wallet's starting balance
inline constexpr Key<int> kReputation{"Reputation", 0};  // may be negative
inline constexpr Key<int> kWinnedRace{"WinnedRace", 0};
inline constexpr Key<std::string_view> kPlayerName{"PlayerName", ""};
inline constexpr Key<int> kMultiplayer{"Multiplayer", 0};  // 1: the next scene is joined through a room
inline constexpr Key<int> kLanguage{"Language", 1};        // column of "Various"; stored on the first start

// Developer toggles of the cheat console.
inline constexpr Key<int> kTrailerMode{"TrailerMode", 0};  // 1: replay recording and trailer cameras
inline constexpr Key<int> kArcadeMode{"ArcadeMode", 0};    // 1: the laser-race clock counts up
inline constexpr Key<int> kFPS{"FPS", 0};                  // 1: the frame-rate counter shows
inline constexpr Key<int> kModerator{"Moderator", 0};      // 1: the room chat's moderator commands
inline constexpr Key<int> kIloveZq{"IloveZq", 0};          // 1: the one-time console bonus was paid
inline constexpr Key<int> kUseCheat{"UseCheat", 0};        // 1: the console's money, reputation and moderator codes work

// Laser race.
inline constexpr Key<int> kCompletedLazerRace{"CompletedLazerRace", 0};  // non-zero once the last episode was won
inline constexpr Key<int> kLRSelectedEpisode{"LR_SelectedEpisode", 0};   // the episode the laser-race scene runs
std::string EpisodeUnlocked(int episode);  // "LR_EpisodeUnlocked_" + episode: 1 = open
std::string DecalsUnlock(int car);         // "DecalsUnlock_" + car index: 1 = the livery painter is bought

// The older garage and shops: a wallet and a chosen car of their own, apart from "Currency".
inline constexpr Key<int> kMoney{"Money", 50000};     // every older screen reads it with this default
inline constexpr Key<int> kCarSelected{"CarSelected", 0};  // the older garage's chosen car; the older spawner builds it

// The magazine cover's reputation; nothing in the game writes it yet.
inline constexpr Key<int> kCoverReputation{"CoverReputation", 0};

int Get(const Key<int>& key);
std::string Get(const Key<std::string_view>& key);
void Set(const Key<int>& key, int value);
void Set(const Key<std::string_view>& key, std::string_view value);

std::optional<int> GetIfPresent(const SceneKey<int>& key);
std::optional<std::string> GetIfPresent(const SceneKey<std::string_view>& key);
// A stored text that names no value reads as absent.
std::optional<RaceType> GetIfPresent(const SceneKey<RaceType>& key);
std::optional<AiDifficulty> GetIfPresent(const SceneKey<AiDifficulty>& key);
void Set(const SceneKey<int>& key, int value);
void Set(const SceneKey<std::string_view>& key, std::string_view value);
void Set(const SceneKey<RaceType>& key, RaceType value);
void Set(const SceneKey<AiDifficulty>& key, AiDifficulty value);

}  // namespace Vrak::Keys
