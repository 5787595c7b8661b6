#pragma once
// The race framework's enums. RaceType and AiDifficulty reach the settings store and the
// network as their value names, compared case-sensitively: "circuit" is not Circuit.
#include <optional>
#include <string_view>

namespace Vrak {

enum class RaceType { Circuit = 0, LapKnockout = 1, TimeTrial = 2, SpeedTrap = 3, Checkpoints = 4, Elimination = 5, Drift = 6 };
enum class AiDifficulty { Easy = 0, Medium = 1, Hard = 2 };
enum class RaceState { StartingGrid = 0, Racing = 1, Paused = 2, Complete = 3, KnockedOut = 4, Replay = 5, freeRoaming = 6, Null = 7 };
enum class TimerType { CountUp = 0, CountDown = 1 };
enum class AISpawnType { Randomized = 0, Order = 1 };

std::string_view ToString(RaceType value);
std::string_view ToString(AiDifficulty value);
std::string_view ToString(RaceState value);  // for log lines only; never stored

// The value whose name is exactly `text`; no value for any other text.
std::optional<RaceType> ParseRaceType(std::string_view text);
std::optional<AiDifficulty> ParseAiDifficulty(std::string_view text);

}  // namespace Vrak
