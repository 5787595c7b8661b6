#pragma once
// The developer's network scenes: the lobby "Dev_Lobby" (the room list on the developer
// GUI) and the test ground "RTv2_0" it leads to, a flat ground built by the free-roam
// builder with the gather key, the online-only and offline-only markers and the quick join.
namespace tolvan::scenes {

inline constexpr const char* kDevLobbyScene = "Dev_Lobby";
inline constexpr const char* kTestGroundScene = "RTv2_0";

void RegisterDevScenes();

}  // namespace tolvan::scenes
