/*
 * Typed access to the settings store, where the key's type selects the overload and with it the
 * stored form. Key reads hand the key's own default to the store, while SceneKey reads ask HasKey
 * first and return nullopt, leaving the fallback to the caller. Race type and difficulty are
 * stored as their names and parsed back on reading.
 */
#include "common/Keys.h"

#include "common/OptionKeys.h"

#include "platform/store/SettingsStore.h"

namespace Vrak::Keys {
namespace Settings = tolvan::Settings;

int Get(const Key<int>& key) { return Settings::GetInt(key.name, key.missing); }
std::string Get(const Key<std::string_view>& key) { return Settings::GetString(key.name, key.missing); }
void Set(const Key<int>& key, int value) { Settings::SetInt(key.name, value); }
void Set(const Key<std::string_view>& key, std::string_view value) { Settings::SetString(key.name, value); }
float Get(const Key<float>& key) { return Settings::GetFloat(key.name, key.missing); }
void Set(const Key<float>& key, float value) { Settings::SetFloat(key.name, value); }

// The number is appended in plain decimal, unpadded: episode 3 gives "LR_EpisodeUnlocked_3".
std::string EpisodeUnlocked(int episode) { return "LR_EpisodeUnlocked_" + std::to_string(episode); }
std::string DecalsUnlock(int car) { return "DecalsUnlock_" + std::to_string(car); }

std::optional<int> GetIfPresent(const SceneKey<int>& key) {
    // Testing for the key keeps a stored 0 apart from an absent key, which a read with a default
    // could not do.
    if (!Settings::HasKey(key.name)) return std::nullopt;
    return Settings::GetInt(key.name);
}

std::optional<std::string> GetIfPresent(const SceneKey<std::string_view>& key) {
    if (!Settings::HasKey(key.name)) return std::nullopt;
    return Settings::GetString(key.name);
}

std::optional<RaceType> GetIfPresent(const SceneKey<RaceType>& key) {
    if (!Settings::HasKey(key.name)) return std::nullopt;
    // A second way to nullopt: the key exists, but its text matches no name in the race type
    // table.
    return ParseRaceType(Settings::GetString(key.name));
}

std::optional<AiDifficulty> GetIfPresent(const SceneKey<AiDifficulty>& key) {
    if (!Settings::HasKey(key.name)) return std::nullopt;
    return ParseAiDifficulty(Settings::GetString(key.name));
}

void Set(const SceneKey<int>& key, int value) { Settings::SetInt(key.name, value); }
void Set(const SceneKey<std::string_view>& key, std::string_view value) { Settings::SetString(key.name, value); }
// Since the name is stored and not the number, reordering the enum leaves saved values readable,
// but renaming a text in its table makes them read as absent.
void Set(const SceneKey<RaceType>& key, RaceType value) { Settings::SetString(key.name, ToString(value)); }
void Set(const SceneKey<AiDifficulty>& key, AiDifficulty value) { Settings::SetString(key.name, ToString(value)); }

}  // namespace Vrak::Keys
