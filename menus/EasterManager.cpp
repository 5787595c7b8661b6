/*
 * Start places the car and launches the countdown, which runs beside the fades as separate
 * coroutines. The countdown starts the fade-out and later loads the menu, while Update only turns
 * the set.
 */
#include "menus/EasterManager.h"

#include "common/Keys.h"
#include "race/DataLoader.h"
#include "platform/vehicle/VehicleController.h"

namespace Vrak {

void EasterManager::Start() {
    SpawnCar();
    StartCoroutine(CountDownFunction());
    if (UseFade) StartCoroutine(FadeIn());
}

void EasterManager::SpawnCar() {
    std::string path = ResourceFolder + Keys::GetIfPresent(Keys::kPlayerVehicle).value_or(std::string(kDefaultPlayerVehicle));
    if (!World::HasTemplate(path)) {
        // A car sold in an older version, or a hand-edited key: the default car stands in.
        const std::string fallback = ResourceFolder + std::string(kDefaultPlayerVehicle);
        Log::Warningf("No car \"{}\" for the bonus scene; \"{}\" is used", path, fallback);
        path = fallback;
    }
    // The car appears at this object's own position and rotation, so moving the object moves the
    // starting place.
    SceneObject* car = gameObject().world().Instantiate(path, transform().position(), transform().rotation());
    if (!car) {
        Log::Errorf("No car \"{}\": the bonus scene runs without one", path);
        return;
    }
    PlayerCar = car;
    if (auto* controller = car->GetComponent<VehicleController>()) {
        controller->canControl = true;
        controller->NGear = false;
    }
    if (vehicleCamera) vehicleCamera->SetPlayerCar(car);
}

void EasterManager::Update() {
    if (easter) easter->transform().Rotate(Vec3(0, 0, 1), kTurnPerFrame, Space::Self);
}

Routine EasterManager::CountDownFunction() {
    // One pass takes a second. From 5, the fade-out starts after about two seconds and the menu
    // loads after about five.
    while (MaxTime >= 0) {
        co_await Wait(1);
        MaxTime -= 1;
        if (UseFade && MaxTime == 3) StartCoroutine(FadeOut());
        if (MaxTime == 0) SceneManager::LoadScene(kMenuScene);
    }
}

void EasterManager::SetFadeAlpha(float a) {
    Color c = fade->color;
    c.a = a;
    fade->color = c;
}

Routine EasterManager::FadeIn() {
    co_await Wait(WaitTime);
    if (!fade || fade->color.a < 0) co_return;
    SetFadeAlpha(1);
    while (fade && fade->color.a > 0) {
        // The image can disappear while the coroutine is suspended, so it is tested again before
        // its alpha is written.
        co_await NextFrame();
        if (fade) SetFadeAlpha(fade->color.a - Time::deltaTime() * FadeSpeed);
    }
}

Routine EasterManager::FadeOut() {
    if (!fade) co_return;
    // Starts from fully clear whatever alpha the fade-in left; at FadeSpeed 1 it takes about a
    // second.
    SetFadeAlpha(0);
    while (fade && fade->color.a < 1) {
        co_await NextFrame();
        if (fade) SetFadeAlpha(fade->color.a + Time::deltaTime() * FadeSpeed);
    }
}

}  // namespace Vrak
