// Eight cars drifting in circles with tyre smoke at "particles" High, in a 1280x720 window
// (run it under Xvfb for Mesa's software renderer): particles alive and drawn, and the
// milliseconds of a frame, beside the same scene with the smoke held off.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBatch.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleWheel.h"
#include "platform/window/GameWindow.h"
#include "scenes/SceneCatalog.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCars = 8;
constexpr long kFrames = 300;

// Run's perFrame callback adds up alive and drawn as sums, and they become means only after the
// window has closed. A Pass of zeros is what a failed run returns.
struct Pass {
    double msPerFrame = 0;
    double alive = 0, drawn = 0;  // mean per frame
};

// Plays the yard once in a window, with the tyre smoke on or off, in a world of its own so that no
// particles carry over between passes. The per-frame work is the same in both, which leaves the
// smoke as the difference.
Pass Run(bool smoke, const std::string& shot) {
    World world(1);
    world.System<PhysicsWorld>();
    world.System<RenderSystem>();
    world.LoadSceneNow("Bench Yard");
    std::vector<SceneObject*> cars;
    std::vector<ParticleSystem*> smokes;
    for (int i = 0; i < kCars; ++i) {
        SceneObject* car = world.Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 0.6f, 0), Identity());
        if (!car) return {};
        // The callback writes each car's pose every frame; a kinematic body is not pushed off that
        // path by gravity or contacts.
        if (auto* body = car->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
        for (VehicleWheel* w : car->GetComponentsInChildren<VehicleWheel>()) {
            // Can be null for a wheel without smoke, hence the checks in the loops below.
            smokes.push_back(w->wheelSmoke.get());
            w->wheelSmoke = nullptr;  // the bench, not the grip, decides when it smokes
        }
        cars.push_back(car);
    }
    Pass pass;
    long frame = 0;
    ParticleView view;
    std::vector<ParticleBatch> batches;
    WindowRunOptions options;
    options.maxFrames = kFrames;
    options.screenshot = shot;
    // Captures locals by reference, which is sound because RunWindowed calls it while they are
    // still in scope.
    options.perFrame = [&] {
        // Time comes from the frame count at a fixed 1/30 s, not from the clock, so both passes
        // drive the same poses however fast they render.
        const float t = static_cast<float>(frame++) / 30.0f;
        for (int i = 0; i < kCars; ++i) {
            // Sideways round a circle each: the body turned 35 degrees off its path.
            const float a = t * 0.9f + static_cast<float>(i) * 6.2831853f / kCars;
            // Two rows of four, 24 apart; the integer division i / 4 picks the row. Car 5 circles
            // (-12, 0, 12). With a radius of 9, neighbouring circles stay 6 apart.
            const Vec3 centre(static_cast<float>(i % 4) * 24 - 36, 0, static_cast<float>(i / 4) * 24 - 12);
            // The position is (sin a, cos a), so the direction of travel is a yaw of a + 90
            // degrees, and 35 more makes the slide. At a = 0 the car moves along +x and faces 125
            // degrees.
            cars[static_cast<size_t>(i)]->transform().SetPositionAndRotation(
                centre + Vec3(std::sin(a) * 9, 0.6f, std::cos(a) * 9), Euler(0, a * 57.29578f + 90 + 35, 0));
        }
        for (ParticleSystem* s : smokes)
            if (s) s->emissionEnabled = smoke;
        int alive = 0;
        // Counts the wheels' systems only; the drawn figure below comes from the batches of the
        // whole world, so it can include other particles.
        for (ParticleSystem* s : smokes)
            if (s) alive += s->particleCount();
        pass.alive += alive;
        if (Camera* cam = Camera::main()) {
            view.eye = cam->transform().position();
            view.right = cam->transform().right();
            view.up = cam->transform().up();
        }
        // Runs inside the timed window, so its cost is part of msPerFrame.
        BuildParticleBatches(world, view, batches);
        for (const ParticleBatch& b : batches) pass.drawn += b.particles;
    };
    std::string error;
    const auto start = Clock::now();
    if (!RunWindowed(world, options, error)) {
        std::printf("No window (%s): run it under a display, e.g. xvfb-run -a -s \"-screen 0 1280x720x24\"\n", error.c_str());
        return {};
    }
    // The time spans the whole RunWindowed call, with whatever it does before and after the
    // frames, spread over kFrames: 6 s would give 20 ms.
    pass.msPerFrame = std::chrono::duration<double>(Clock::now() - start).count() / kFrames * 1e3;
    pass.alive /= static_cast<double>(kFrames);
    pass.drawn /= static_cast<double>(kFrames);
    return pass;
}

// Registered in main as the builder of "Bench Yard". From a height of 32, a pitch of 28 degrees
// meets the ground about 60 ahead, near z = -2, so the camera looks at the middle of the yard.
void BuildYard(World& world, Scene& scene) {
    SceneObject& camera = world.CreateObject("Main Camera", scene);
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    camera.transform().SetPosition({0, 32, -62});
    camera.transform().SetRotation(Euler(28, 0, 0));
    SceneObject& sun = world.CreateObject("Sun", scene);
    sun.AddComponent<Light>().type = LightType::Directional;
    sun.transform().SetRotation(Euler(50, 30, 0));
    SceneObject& ground = world.CreateObject("Ground", scene);
    // Large enough for every circle: they reach 45 from the middle in x and 21 in z.
    ground.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(160, 120);
    auto asphalt = std::make_shared<Material>();
    asphalt->SetColor(Color{0.22f, 0.22f, 0.24f, 1});
    ground.AddComponent<MeshRenderer>().SetSharedMaterial(asphalt);
}

}  // namespace

int main(int argc, char** argv) {  // argv[1]: a PNG of the smoke pass's last frame
    Log::SetQuiet(true);
    Resources::Initialise();
    Settings::Install(SettingsStore::InMemory());
    Settings::SetInt("particles", 3);
    scenes::RegisterAll();
    // Has to come before the first Run, which loads the scene by this name.
    World::RegisterScene("Bench Yard", BuildYard);
    const Pass base = Run(false, "");
    const Pass smoke = Run(true, argc > 1 ? argv[1] : "");
    std::printf("%d cars drifting, particles High    %12s %12s\n", kCars, "no smoke", "smoke");
    std::printf("tyre smoke alive (mean)              %12.0f %12.0f\n", base.alive, smoke.alive);
    std::printf("particles drawn, exhaust too (mean)  %12.0f %12.0f\n", base.drawn, smoke.drawn);
    std::printf("frame                                %9.2f ms %9.2f ms\n", base.msPerFrame, smoke.msPerFrame);
    return 0;
}
