/*
 * Converts the race enums to text and back through one table per enum. Race type and difficulty
 * use the same table in both directions, so every listed value survives the round trip; race state
 * is only turned into text here. Two templates do the scanning for all the tables.
 */
#include "common/RaceEnums.h"

#include <array>
#include <utility>

namespace Vrak {
namespace {

// These texts are also what the settings store holds. The count must equal the rows: a larger one
// would add entries with an empty name, and empty text would then parse as a value.
constexpr std::array<std::pair<RaceType, std::string_view>, 7> kRaceTypes{{
    {RaceType::Circuit, "Circuit"},
    {RaceType::LapKnockout, "LapKnockout"},
    {RaceType::TimeTrial, "TimeTrial"},
    {RaceType::SpeedTrap, "SpeedTrap"},
    {RaceType::Checkpoints, "Checkpoints"},
    {RaceType::Elimination, "Elimination"},
    {RaceType::Drift, "Drift"},
}};

constexpr std::array<std::pair<AiDifficulty, std::string_view>, 3> kDifficulties{{
    {AiDifficulty::Easy, "Easy"},
    {AiDifficulty::Medium, "Medium"},
    {AiDifficulty::Hard, "Hard"},
}};

constexpr std::array<std::pair<RaceState, std::string_view>, 8> kRaceStates{{
    {RaceState::StartingGrid, "StartingGrid"},
    {RaceState::Racing, "Racing"},
    {RaceState::Paused, "Paused"},
    {RaceState::Complete, "Complete"},
    {RaceState::KnockedOut, "KnockedOut"},
    {RaceState::Replay, "Replay"},
    {RaceState::freeRoaming, "freeRoaming"},
    {RaceState::Null, "Null"},
}};

// The returned view points into a string literal, so it stays valid for the whole run. A value
// without a row gives an empty view.
template <typename E, size_t N>
std::string_view NameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    for (const auto& [v, name] : table)
        if (v == value) return name;
    return {};
}

// The comparison is exact: "Drift" parses, "drift" gives nullopt.
template <typename E, size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view text) {
    for (const auto& [v, name] : table)
        if (name == text) return v;
    return std::nullopt;
}

}  // namespace

std::string_view ToString(RaceType value) { return NameOf(kRaceTypes, value); }
std::string_view ToString(AiDifficulty value) { return NameOf(kDifficulties, value); }
std::string_view ToString(RaceState value) { return NameOf(kRaceStates, value); }

std::optional<RaceType> ParseRaceType(std::string_view text) { return ValueOf(kRaceTypes, text); }
std::optional<AiDifficulty> ParseAiDifficulty(std::string_view text) { return ValueOf(kDifficulties, text); }

}  // namespace Vrak
