/*
 * Hands a roaming map's session manager its scene pieces by plain assignment, with the menu scene
 * and marker templates fixed here for each map that calls it. Nothing is checked, so a piece left
 * empty in the struct is passed on empty.
 */
#include "scenes/RoamSessionWiring.h"

#include "online/RoamSession.h"
#include "platform/render/Texture.h"
#include "race/MinimapFollowTarget.h"
#include "scenes/RaceHud.h"
#include "world/RandomWeather.h"

namespace tolvan::scenes {

void WireRoamSession(RoamSession& manager, const RoamSessionPieces& pieces) {
    manager.menuScene = "CarMenu";
    manager.RandomObjects = pieces.nightGroups;
    manager.Weather = pieces.weather;
    manager.MiniMapMat = pieces.mapMaterial;
    manager.MiniMapTexture = pieces.mapTexture;
    manager.MiniMapObj = pieces.minimap;
    manager.MiniMapCam = pieces.mapCamera;
    // These three are template names from RaceHud.h, not scene objects.
    manager.racerName = kNameTag;
    manager.PlayerPointer = kPlayerPointer;
    manager.OthersPointer = kOpponentPointer;
    manager.RefCam = pieces.mirror;
    manager.VoiceChatobj = pieces.voiceChat;
    manager.RacePanel = pieces.racePanel;
    manager.ChatButton = pieces.chatButton;
    manager.vehicleCamera = pieces.vehicleCamera;
    manager.dashboard = pieces.dashboard;
}

}  // namespace tolvan::scenes
