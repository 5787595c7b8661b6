/*
 * Puts the full set of image effects on a camera and records each in a CameraLoadOptions
 * component, which is returned as the one place to switch them. In a menu, four of them are then
 * turned off.
 */
#include "scenes/CameraEffects.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Antialiasing.h"
#include "platform/render/PostEffects.h"
#include "world/CameraLoadOptions.h"
#include "world/RandomWeather.h"

namespace tolvan::scenes {

CameraLoadOptions& AddCameraEffects(SceneObject& camera, RandomWeather* weather, SceneObject* sun, bool menu) {
    // Occlusion and fog work on the scene as drawn, the light effects on top, the blur last.
    auto& ssao = camera.AddComponent<AmbientOcclusionEffect>();
    auto& fog = camera.AddComponent<FogEffect>();
    auto& shafts = camera.AddComponent<SunShaftsEffect>();
    // Both sun and weather may be null; the effect is still added, with its reference left unset.
    if (sun) shafts.sunTransform = *sun;
    auto& bloom = camera.AddComponent<WeatherBloom>();
    if (weather) bloom.weather = *weather;
    auto& strong = camera.AddComponent<ContrastCurveEffect>();
    auto& mild = camera.AddComponent<ContrastImageEffect>();
    auto& blur = camera.AddComponent<FocusImageEffects>();
    auto* antialiasing = camera.GetComponent<Antialiasing>();
    // Reuses an antialiasing component the camera already has, so there are never two from this
    // call.
    if (!antialiasing) antialiasing = &camera.AddComponent<Antialiasing>();
    auto& gyro = camera.AddComponent<GyroCamera>();

    auto& options = camera.AddComponent<CameraLoadOptions>();
    options.IsMenu = menu;
    options.Bloom = bloom;
    options.Contrast = strong;
    options.ContrastLOW = mild;
    options.SSAO = ssao;
    options.MotionBlur = blur;
    options.SunShafts = shafts;
    options.Antialiasing = *antialiasing;
    options.Fog = fog;
    options.gyroCam = gyro;
    if (menu) {
        // The showroom previews what the options screen switches; the rest wait for a drive.
        for (Component* c : {static_cast<Component*>(&fog), static_cast<Component*>(&shafts),
                             static_cast<Component*>(&blur), static_cast<Component*>(&gyro)})
            c->SetEnabled(false);
        // Comes last because the options must already refer to all the effects when it runs.
        options.MenuImageEffects();
    }
    return options;
}

}  // namespace tolvan::scenes
