/*
 * Furnishes the showroom from the "showroom" section of the looks data: a turning disc, background
 * cars, standing figures and an animated sign. Cars and figures are built in full for each spot,
 * switched off and handed to a chooser component on that spot. Materials are shared on purpose:
 * the pointer given to a script is the one its renderers use, so a change made by the script shows
 * on the model. Missing or malformed entries are skipped or replaced by defaults, so the rest
 * still gets built.
 */
#include "scenes/ShowroomDressing.h"

#include <string>

#include "garage/CarContainerAnimation.h"
#include "garage/CarSetup.h"
#include "garage/DetailsBehaviour.h"
#include "garage/RandomBackgroundCar.h"
#include "garage/RandomCharacterOnMenu.h"
#include "garage/SpriteMaterialMaker.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/CarShapes.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "scenes/LooksAssets.h"
#include "scenes/SceneKit.h"
#include "scenes/TrackDressing.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

// Anything but exactly three numbers gives the fallback, so a spot without a usable position ends
// up at the origin.
Vec3 VecOf(const Json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Makes a new material per call; pieces share one only where the same pointer is passed on to
// them.
std::shared_ptr<Material> Plain(Color c) {
    auto m = std::make_shared<Material>();
    m->SetColor(c);
    return m;
}

// Takes a ready material, where the SceneKit overloads make one from a colour, so several pieces
// can share it. When a mesh is passed, size is not used.
SceneObject& Block(SceneObject& parent, const std::string& name, Vec3 at, Vec3 size, const std::shared_ptr<Material>& m,
                   std::shared_ptr<Mesh> mesh = nullptr) {
    SceneObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(at);
    o.AddComponent<MeshFilter>().sharedMesh = mesh ? std::move(mesh) : Mesh::Cube(size);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(m);
    return o;
}

// A player car's looks only, its body pieces sharing one material for the paint.
bool BuildBackgroundCar(World& world, SceneObject& root, const Json& definition, const std::shared_ptr<Material>& body) {
    // Lives until the function returns, so the batch spans the building, the stripping and the
    // painting.
    World::AwakeBatch batch(world);
    if (!BuildVehicle(root, definition)) return false;
    // The pieces are looked up on the complete vehicle. StripToLooks keeps the renderers, so these
    // references can still be painted after it.
    const Vrak::PaintPieces pieces = Vrak::FindPaintPieces(root, definition);
    StripToLooks(world, root);
    for (const auto& r : pieces.body)
        if (r) r->SetSharedMaterial(body);
    return true;
}

// A standing figure about 1.75 m tall, facing its local forward.
SceneObject& Figure(SceneObject& parent, const std::string& name, const Json& outfit) {
    SceneObject& f = parent.CreateChild(name);
    const auto shirt = Plain(LooksAssets::ColorOf(outfit.value("shirt", Json()), Color{0.6f, 0.2f, 0.2f, 1}));
    const auto trousers = Plain(LooksAssets::ColorOf(outfit.value("trousers", Json()), Color{0.15f, 0.15f, 0.2f, 1}));
    const auto skin = Plain(LooksAssets::ColorOf(outfit.value("skin", Json()), Color{0.9f, 0.75f, 0.6f, 1}));
    const auto dark = Plain(Color{0.08f, 0.07f, 0.06f, 1});
    // Mirrors the limbs about x = 0. A leg 0.86 tall centred at 0.43 starts at height 0, so the
    // figure's origin is at its soles and a spot's position is the floor under it. The torso
    // starts at 0.85, just below the top of the legs, which leaves no gap.
    for (float side : {-1.0f, 1.0f}) {
        Block(f, side < 0 ? "Left Leg" : "Right Leg", {side * 0.1f, 0.43f, 0}, {0.15f, 0.86f, 0.18f}, trousers);
        Block(f, side < 0 ? "Left Shoe" : "Right Shoe", {side * 0.1f, 0.04f, 0.04f}, {0.15f, 0.08f, 0.27f}, dark);
        Block(f, side < 0 ? "Left Arm" : "Right Arm", {side * 0.27f, 1.16f, 0}, {0.11f, 0.6f, 0.13f}, shirt);
        Block(f, side < 0 ? "Left Hand" : "Right Hand", {side * 0.27f, 0.82f, 0}, {0.09f, 0.1f, 0.1f}, skin);
    }
    Block(f, "Torso", {0, 1.16f, 0}, {0.42f, 0.62f, 0.24f}, shirt);
    Block(f, "Neck", {0, 1.5f, 0}, {0.1f, 0.08f, 0.1f}, skin);
    Block(f, "Head", {0, 1.63f, 0}, {0.2f, 0.2f, 0.2f}, skin, CarShapes::Cylinder({0.2f, 0.24f, 0.22f}, true, 14));
    Block(f, "Hair", {0, 1.75f, -0.01f}, {0.22f, 0.06f, 0.23f}, dark);
    // Built switched off, since each spot holds one figure per outfit and all of them stand in the
    // same place.
    f.SetActive(false);
    return f;
}

}  // namespace

void DressShowroom(World& world, Scene& scene, SceneObject& vehicles, Vec3 tableTop) {
    const Json& data = LooksAssets::Section("showroom");
    SceneObject& room = world.CreateObject("Showroom Dressing", scene);

    // The turntable: the cars turn about its centre, on a disc that turns with them.
    const float speed = data.value("turntableSpeed", 0.5f);
    const Vec3 centre = vehicles.transform().position();
    // Compares x and z alone, so a difference in height does not matter. If the container is more
    // than 0.01 off the centre, neither the turning cars nor the disc is set up.
    if (glm::length(Vec3(tableTop.x - centre.x, 0, tableTop.z - centre.z)) > 0.01f) {
        Log::Warning("The showroom's turntable is not under the car container; the cars stand still");
    } else {
        vehicles.AddComponent<CarContainerAnimation>().RotationIntensity = speed;
        SceneObject& disc = world.CreateObject("Turntable Disc", scene);
        // Raised by 0.01 so that the disc does not share a plane with the table's surface.
        disc.transform().SetPosition(tableTop + Vec3(0, 0.01f, 0));
        disc.AddComponent<CarContainerAnimation>().RotationIntensity = speed;
        SceneObject& face = Block(disc, "Face", Vector3::zero, {}, Plain(Color{0.22f, 0.23f, 0.26f, 1}),
                                  CarShapes::Cylinder({6.8f, 6.8f, 0.02f}, false, 48));
        // The cylinder is laid flat on this child and not on the disc, so the disc keeps an
        // upright axis to turn about and the marks can be placed in its level frame.
        face.transform().SetLocalRotation(Euler(90, 0, 0));
        const auto mark = Plain(Color{1, 0.78f, 0.1f, 1});
        for (int k = 0; k < 8; ++k) {
            SceneObject& arm = disc.CreateChild("Mark " + std::to_string(k + 1));
            // Turning an empty arm places its lamp on the circle without any trigonometry: eight
            // steps of 45 degrees, each lamp 3.15 out from the centre.
            arm.transform().SetLocalRotation(Euler(0, 45.0f * static_cast<float>(k), 0));
            Block(arm, "Lamp", {0, 0.015f, 3.15f}, {0.35f, 0.01f, 0.12f}, mark);
        }
    }

    // Background cars: one of each spot's list, in one of the paints.
    const auto paints = LooksAssets::Pictures(data, "paints");
    int spotNumber = 0;
    for (const Json& spot : data.value("backgroundSpots", Json::array())) {
        if (!spot.is_object()) continue;
        SceneObject& place = room.CreateChild("Background Car " + std::to_string(++spotNumber));
        place.transform().SetPosition(VecOf(spot.value("position", Json()), Vector3::zero));
        place.transform().SetRotation(Euler(0, spot.value("yaw", 0.0f), 0));
        auto& chooser = place.AddComponent<RandomBackgroundCar>();
        for (const Json& name : spot.value("cars", Json::array())) {
            if (!name.is_string()) continue;
            auto definition = Resources::LoadJson("PlayerVehicles/" + name.get<std::string>() + ".json");
            if (!definition) continue;  // logged by the loader
            SceneObject& model = place.CreateChild(name.get<std::string>());
            const Json wheels = definition->value("wheels", Json::object());
            // Lifts the model until its wheels touch the spot's floor. The wheel centre is at
            // mountY and its lowest point a radius below that: with 0.34 and -0.1 the model goes
            // up by 0.44.
            model.transform().SetLocalPosition({0, wheels.value("radius", 0.34f) - wheels.value("mountY", -0.1f), 0});
            // One material per car: the body pieces and the chooser's entry get the same pointer,
            // so a new paint reaches the whole body and no other car.
            auto body = Plain(Color::white());
            body->SetFloat("_Glossiness", 0.8f);
            body->SetFloat("_Metallic", 0.3f);
            if (!BuildBackgroundCar(world, model, *definition, body)) {
                // A failed build may leave parts behind, so the model is removed and does not
                // enter the chooser's list.
                world.Destroy(model);
                continue;
            }
            model.SetActive(false);
            chooser.Cars.push_back({model, paints, body});
        }
    }

    // Figures: each spot shows one at random; a spot's quality level removes it below that level.
    const Json outfits = data.value("outfits", Json::array());
    // Counting starts again for the second kind of spot. Entries that are no objects are passed
    // over before the count, so the names run without gaps.
    spotNumber = 0;
    for (const Json& spot : data.value("characterSpots", Json::array())) {
        if (!spot.is_object() || !outfits.is_array()) continue;
        SceneObject& place = room.CreateChild("Character Spot " + std::to_string(++spotNumber));
        place.transform().SetPosition(VecOf(spot.value("position", Json()), Vector3::zero));
        place.transform().SetRotation(Euler(0, spot.value("yaw", 0.0f), 0));
        place.AddComponent<DetailsBehaviour>().QualityLevel = spot.value("qualityLevel", 1);
        auto& chooser = place.AddComponent<RandomCharacterOnMenu>();
        int k = 0;
        // Each spot gets a full set of its own, because a figure has a single parent: four spots
        // and three outfits make twelve figures.
        for (const Json& outfit : outfits)
            if (outfit.is_object()) chooser.characters.emplace_back(&Figure(place, "Character " + std::to_string(++k), outfit));
    }

    // The sign over the back wall, its lamps chasing along it.
    const auto frames = LooksAssets::Pictures(data, "signFrames");
    // Without frames there is no sign at all, and front() below relies on the list not being
    // empty.
    if (!frames.empty()) {
        SceneObject& sign = room.CreateChild("Sign");
        // With the table at the origin this is 0.1 in front of the backdrop walls' inner face at
        // 15.8, so the board is not buried in the wall.
        sign.transform().SetPosition(tableTop + Vec3(0, 7.6f, 15.7f));
        sign.AddComponent<MeshFilter>().sharedMesh = DoubleSidedBoard(10, 1.2f, 1);
        auto material = Plain(Color::white());
        material->SetColor("_EmissionColor", Color{0.45f, 0.45f, 0.45f, 1});
        material->SetMainTexture(frames.front());
        sign.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        auto& animation = sign.AddComponent<SpriteMaterialMaker>();
        animation.frames = frames;
        animation.UpdateSpeed = data.value("signSpeed", 0.25f);
        // The animation gets the very material the renderer shows, so a frame set on it appears on
        // the board.
        animation.SpriteMaterial = material;
        sign.AddComponent<DetailsBehaviour>().QualityLevel = 1;
    }
}

}  // namespace tolvan::scenes
