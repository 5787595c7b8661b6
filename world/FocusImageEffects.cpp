/*
 * Drives a full-screen blur shader from the followed car. Start sets the defaults and finds the
 * shader, Update turns speed and nitrous into blur size and circle, and OnRenderImage hands them
 * to the material. Until FindPlayer has supplied a car, the size and circle keep their start
 * values.
 */
#include "world/FocusImageEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"
#include "platform/render/Screen.h"

using namespace tolvan;

// Shared by all instances: Start overwrites them, and Update reads the centre and circle back from
// them.
float FocusImageEffects::ChangeCenterX = 0.5f;
float FocusImageEffects::ChangeCenterY = 0.5f;
float FocusImageEffects::ChangeSize = 0.15f;
float FocusImageEffects::ChangeEyes = 25;

void FocusImageEffects::Start() {
    _Size = DefSize;
    _Eyes = DefEye;
    ChangeCenterX = CenterX;
    ChangeCenterY = CenterY;
    ChangeSize = _Size;
    ChangeEyes = _Eyes;
    Shader = tolvan::Shader::Find(kShaderName);
    if (!SystemInfo::supportsImageEffects()) SetEnabled(false);
}

bool FocusImageEffects::NitrousBurning() const {
    // The controller's boost input is a button (0 or 1), so its own burning flag stands for
    // the pressed boost; reserve, gas and the switch keep their bounds.
    const VehicleController* car = controller.get();
    return car && car->burningNOS && car->NoS > kBurnReserve && car->gasInput >= kBurnGas && car->useNOS;
}

void FocusImageEffects::Update() {
    VehicleController* car = controller.get();
    if (car) speed = car->speed;
    if (NitrousBurning()) {
        UsingNOS = 2;
        ChangeEyes = DefEye / 1.5f;
    } else {
        UsingNOS = 1;
        ChangeEyes = DefEye;
    }
    if (!car) return;
    CenterX = ChangeCenterX;
    CenterY = ChangeCenterY;
    // 100 km/h gives 4, or 8 with nitrous; the upper limit is reached at 250 km/h, or 125 with
    // nitrous.
    _Size = std::clamp(speed * kSizePerKmh * static_cast<float>(UsingNOS), kMinSize, kMaxSize);
    _Eyes = ChangeEyes;
}

void FocusImageEffects::OnDisable() { Material.reset(); }

// The minimum of 0.15 is 0.75 steps, which rounds to 1, so the shader gets 0.2 rather than 0.
float FocusImageEffects::SnapSize(float size) {
    // nearbyint rounds halves to even under the default rounding mode.
    return std::nearbyint(size / kSizeStep) * kSizeStep;
}

void FocusImageEffects::OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) {
    tolvan::Material* m = CheckShaderAndCreateMaterial(Shader, Material).get();
    // Without a material the frame must still reach the destination, so it is copied unchanged.
    if (!m) return pass.Blit(source, destination);
    TimeX += Time::deltaTime();
    if (TimeX > kTimeWrap) TimeX = 0;
    // Keeps a Divider of 0 from causing a division by zero below.
    const int divider = std::max(1, Divider);
    m->SetFloat("_TimeX", TimeX);
    m->SetFloat("_CenterX", CenterX);
    m->SetFloat("_CenterY", CenterY);
    m->SetFloat("_Size", SnapSize(_Size));
    m->SetFloat("_Circle", _Eyes);
    m->SetVector("_ScreenResolution",
                 Vec4(static_cast<float>(Screen::width() / divider), static_cast<float>(Screen::height() / divider), 0, 0));
    pass.Blit(source, destination, m);
}
