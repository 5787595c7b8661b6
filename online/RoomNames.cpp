/*
 * Builds room names that start with a scene name, and reads the scene back out of such a name.
 * Creating, listing and joining depend on that shared format, since the name is what tells a
 * joiner which scene to load. The connection helper gives its callers one version string.
 */
#include "online/RoomNames.h"

#include <fmt/format.h>

#include "platform/net/Network.h"

namespace RoomNames {

namespace {
bool BeginsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}
}  // namespace

std::string FreeRoamRoom(std::string_view scene, std::string_view playerName) {
    return fmt::format("{}{}{}", scene, kSeparator, playerName);
}

std::string RaceRoom(std::string_view scene, std::string_view raceType, int laps, std::string_view playerName) {
    return fmt::format("{}{}{}{}{} laps{}{}", scene, kSeparator, raceType, kSeparator, laps, kSeparator, playerName);
}

std::string Retried(std::string_view roomName, int attempt) {
    return attempt <= 1 ? std::string(roomName) : fmt::format("{} {}", roomName, attempt);
}

// The free-roam names are tested first because they are longer than six characters: the cut alone
// would turn "FreeRoaming | Ann" into "FreeRo". "Portio | Circuit | 3 laps | Ann" gives "Portio".
std::optional<std::string> SceneOfRoom(std::string_view roomName) {
    if (BeginsWith(roomName, kFreeRoamScene)) return std::string(kFreeRoamScene);
    if (BeginsWith(roomName, kLazerRaceFreeRoamScene)) return std::string(kLazerRaceFreeRoamScene);
    if (roomName.size() < kTrackSceneLength) return std::nullopt;
    return std::string(roomName.substr(0, kTrackSceneLength));
}

std::string RowText(const tolvan::RoomInfo& room) {
    return fmt::format("{}         {}/{} Drivers", room.Name(), room.PlayerCount(), room.MaxPlayers());
}

// Matches by name alone, in list order; an empty scene matches the first room.
std::optional<std::string> FirstRoomOf(const std::vector<tolvan::RoomInfo>& rooms, std::string_view scene) {
    for (const auto& room : rooms)
        if (BeginsWith(room.Name(), scene)) return room.Name();
    return std::nullopt;
}

// False means either that the client was not idle or that the connect call itself returned false.
bool ConnectIfIdle(tolvan::NetClient& client) {
    if (client.State() != tolvan::ClientState::Idle) return false;
    return tolvan::Network::ConnectUsingSettings(client, std::string(kGameVersion));
}

}  // namespace RoomNames
