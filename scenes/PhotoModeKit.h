#pragma once
// The camera and picture pieces every gameplay scene shares: the light and main camera,
// photo mode (its panel, shutter and the HUD's photo button), the pause menu's shutter, the
// minimap's zoom button, the mirror's camera and the gyroscope's roll on the gameplay camera.
#include <memory>

#include "platform/engine/Ref.h"
#include "platform/core/math.h"
#include "platform/render/Color.h"

namespace tolvan {
class World;
class Scene;
class SceneObject;
class Button;
class Camera;
class Light;
class VehicleCamera;
class Material;
class RenderTexture;
}  // namespace tolvan
class FreeRoamManager;
class LazerRaceManager;
class MiniMapZoom;
class PhotoModePlus;
class TakeAscreenShotPause;
namespace Vrak {
class MinimapFollowTarget;
class RaceManager;
}

namespace tolvan::scenes {

// A driving scene's fog and ambient light, and its one sun or moon.
struct SceneLight {
    Color ambient;
    Color fog;
    float fogStart = 0;
    float fogEnd = 0;
    Vec3 angles;  // the light's rotation
    Color color;
    float intensity = 1;
};
// The light "Directional Light" with the render settings above.
Light& AddSceneLight(World& world, Scene& scene, const SceneLight& light);
// The tagged "Main Camera", seeing to farClip over the fog's colour.
Camera& AddMainCamera(World& world, Scene& scene, float farClip);

struct PhotoSite {
    SceneObject& hud;          // what photo mode hides and the shot brings back
    SceneObject& buttonPanel;  // where the photo button goes: the racing panel
    SceneObject* minimap = nullptr;
    VehicleCamera* camera = nullptr;  // the gameplay camera
    FreeRoamManager* freeRoam = nullptr;
    Vrak::RaceManager* race = nullptr;
    LazerRaceManager* laser = nullptr;
};

// The object "Photo Mode" with the shutter, and its panel "Photo Panel" in a canvas of its
// own, "Photo Mode UI", over the HUD.
PhotoModePlus& BuildPhotoMode(World& world, Scene& scene, const PhotoSite& site);

// A "Photo Button" in the pause panel: pictures of the game without the pause menu.
TakeAscreenShotPause& AddPauseShutter(World& world, Scene& scene, SceneObject& pausePanel, Vec2 offset, SceneObject& hud,
                                      SceneObject* minimap, Camera* camera);
// The same on a button the pause panel made in its own look.
TakeAscreenShotPause& AddPauseShutter(World& world, Scene& scene, Button& button, SceneObject& hud, SceneObject* minimap,
                                      Camera* camera);

// The minimap's picture in its panel: the view of a camera that follows the player's car,
// drawn through the material the managers put the camera's texture into.
struct MinimapView {
    std::shared_ptr<RenderTexture> texture;
    std::shared_ptr<Material> material;
    Camera& camera;
    Vrak::MinimapFollowTarget& follower;
};
MinimapView AddMinimapView(World& world, Scene& scene, SceneObject& minimapPanel, int textureSize);

// A "Zoom Button" in the minimap's corner.
MiniMapZoom& AddMinimapZoom(SceneObject& minimapPanel, Camera& mapCamera);

// The "Mirror Camera", looking back from the roof and used only with the reflection
// option: off until a session turns it on. It draws every layer unless told.
SceneObject& AddMirrorCamera(World& world, Scene& scene, int cullingMask = -1);

// The gyroscope's roll, when the option "gyro" is on (off, the camera carries none).
void AddGyroCamera(SceneObject& camera);

// The main camera that follows the player's car: seeing the layers of cullingMask, heard
// from when listener is set, with the gyro's roll after the follow and the sky and
// reflections round it.
VehicleCamera& AddChaseCamera(World& world, Scene& scene, float farClip, int cullingMask, bool listener);

}  // namespace tolvan::scenes
