#pragma once
// The graphics options' image effects on a scene's main camera, in the order they filter
// the picture, with the options component that switches them.
class CameraLoadOptions;
class RandomWeather;

namespace tolvan {
class SceneObject;
}

namespace tolvan::scenes {

// Gameplay cameras get every effect and the speed blur; the menu camera (menu) the ones the
// options screen previews, the others switched off.
CameraLoadOptions& AddCameraEffects(SceneObject& camera, RandomWeather* weather, SceneObject* sun, bool menu);

}  // namespace tolvan::scenes
