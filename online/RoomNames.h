#pragma once
// How the game meets other players in the room service: the version string, the rooms'
// names and limits, and the scene a room's name leads to.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/NetTypes.h"

namespace tolvan {
class NetClient;
}

namespace RoomNames {

inline constexpr std::string_view kGameVersion = "TOLVAN";
inline constexpr int kMaxPlayers = 4;
inline constexpr std::string_view kSeparator = " | ";
inline constexpr std::string_view kFreeRoamScene = "FreeRoaming";
inline constexpr std::string_view kLazerRaceFreeRoamScene = "LazerRaceFreeRoam";
inline constexpr size_t kTrackSceneLength = 6;  // online track scenes have names this long

// "FreeRoaming | Ann".
std::string FreeRoamRoom(std::string_view scene, std::string_view playerName);
// "Portio | Circuit | 3 laps | Ann".
std::string RaceRoom(std::string_view scene, std::string_view raceType, int laps, std::string_view playerName);

// The name tried when that one is taken by another room: "Ovalis | ... | Ann 2" for the
// second attempt, " 3" for the third.
std::string Retried(std::string_view roomName, int attempt);

// The scene a joiner of that room loads: a free-roam scene its name begins with, else the
// first six characters; none for a shorter name, which no launch of the game makes.
std::optional<std::string> SceneOfRoom(std::string_view roomName);

// A row of the room list: the name, nine blanks, "2/4 Drivers".
std::string RowText(const tolvan::RoomInfo& room);

// The first room of the list whose name begins with the scene's name, or none.
std::optional<std::string> FirstRoomOf(const std::vector<tolvan::RoomInfo>& rooms, std::string_view scene);

// Connects with the game's version string when the client has no connection at all;
// otherwise the existing connection serves. True when a connect was issued.
bool ConnectIfIdle(tolvan::NetClient& client);

}  // namespace RoomNames
