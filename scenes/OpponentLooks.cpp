/*
 * Builds the variants a kit car may wear and hands them to the random components as lists; nothing
 * is drawn at random here. It works out the body's edges from the description again, finds the
 * finished parts by name, then adds kit pieces, rims, paint links and the ground planes in turn.
 * The painted pieces start on the body's own material and are then tied to the body's RandomColor,
 * so the car keeps one paint. The size defaults must stay equal to those in BuildKitCar, or the
 * pieces would not meet the body.
 */
#include "scenes/OpponentLooks.h"

#include <string>

#include "garage/RandomAiColor.h"
#include "garage/RandomColor.h"
#include "garage/RandomNeon.h"
#include "garage/RandomTuning.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/CarShapes.h"
#include "scenes/LooksAssets.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

const Color kDark{0.1f, 0.1f, 0.11f, 1};
const Color kCarbon{0.05f, 0.05f, 0.06f, 1};
const Color kAccent{0.95f, 0.7f, 0.1f, 1};

std::shared_ptr<Material> Plain(Color c) {
    auto m = std::make_shared<Material>();
    m->SetColor(c);
    return m;
}

// A null mesh means a plain cube of the given size; when a mesh is passed, the size is not used.
SceneObject& Piece(SceneObject& parent, const std::string& name, Vec3 position, Vec3 size, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material) {
    SceneObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    o.AddComponent<MeshFilter>().sharedMesh = mesh ? std::move(mesh) : Mesh::Cube(size);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

// Follows the same rule as ReadVec3 in the car builder, so a malformed size ends in the fallback
// in both places.
Vec3 SizeOf(const Json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The glow map a model carries, picked by the model's name so kit cars differ in where
// they glow, and the same on every platform.
std::shared_ptr<Texture> GlowOf(const std::string& model, const std::vector<std::shared_ptr<Texture>>& glows) {
    if (glows.empty()) return nullptr;
    size_t sum = 0;
    // Unsigned bytes keep letters beyond ASCII from turning negative where char is signed. "AB"
    // gives 65 * 31 + 66 = 2081, which with four glow maps picks number 1.
    for (unsigned char c : model) sum = sum * 31 + c;
    return glows[sum % glows.size()];
}

}  // namespace

void AddOpponentLooks(SceneObject& root, const Json& car) {
    const Json& looks = LooksAssets::Section("opponents");
    const Json body = car.value("body", Json::object());
    const Vec3 size = SizeOf(body.value("size", Json()), {1.8f, 0.5f, 4.1f});
    const float clearance = body.value("clearance", 0.3f);
    const float w = size.x, h = size.y, l = size.z;
    // With the defaults the body runs from 0.3 to 0.8 in height and from -2.05 to 2.05 in length,
    // and the front is the positive end.
    const float bottom = clearance, top = clearance + h, front = l * 0.5f, rear = -l * 0.5f;
    const Json cabin = body.value("cabin", Json::object());
    const Vec3 cabinSize = SizeOf(cabin.value("size", Json()), {w - 0.2f, 0.4f, l * 0.45f});
    const float cabinZ = cabin.value("offset", -0.2f);
    const float roofY = top + cabinSize.y;

    SceneObject* bodyObject = root.transform().Find("Body") ? &root.transform().Find("Body")->gameObject() : nullptr;
    auto* bodyRenderer = bodyObject ? bodyObject->GetComponent<MeshRenderer>() : nullptr;
    // Leaves before anything is added, so a root without a drawn body stays as it was.
    if (!bodyRenderer) return;
    const auto liveries = LooksAssets::Pictures(looks, "liveries");
    // The painted pieces share the body's material: each renderer copies it on first paint.
    const auto paint = bodyRenderer->sharedMaterial() ? bodyRenderer->sharedMaterial() : Plain(Color::white());
    // Set on the shared material, so the painted kit pieces carry the same glow map.
    if (auto glow = GlowOf(root.name(), LooksAssets::Pictures(looks, "glows"))) paint->SetTexture("_EmissionMap", glow);
    const auto dark = Plain(kDark), carbon = Plain(kCarbon), accent = Plain(kAccent);
    using CarShapes::Wedge;
    using CarShapes::Wing;

    SceneObject& kit = root.CreateChild("Body Kit");
    auto& tuning = root.AddComponent<RandomTuning>();
    std::vector<SceneObject*> painted;
    auto add = [&](RandomTuning::PartList& list, const std::string& name, Vec3 at, Vec3 s, std::shared_ptr<Mesh> mesh,
                   const std::shared_ptr<Material>& m) {
        // The list's size before the append is the piece's index, so FrontBumper_0 is entry 0 of
        // its list.
        SceneObject& p = Piece(kit, name + "_" + std::to_string(list.size()), at, s, std::move(mesh), m);
        // Compares the material itself, not its colour: only pieces given the paint object follow
        // the car's paint, while dark, carbon and accent pieces keep theirs.
        if (m == paint) painted.push_back(&p);
        list.emplace_back(&p);
    };
    // Pieces are sized as shares of the body and sink into it a little to leave no gap: on a 4.1
    // long body this one spans z 2.00 to 2.16, and the nose is at 2.05.
    add(tuning.FrontBumpers, "FrontBumper", {0, bottom + 0.12f, front + 0.03f}, {w * 0.98f, 0.24f, 0.16f}, nullptr, paint);
    add(tuning.FrontBumpers, "FrontBumper", {0, bottom + 0.1f, front + 0.08f}, {w, 0.3f, 0.26f},
        Wedge({w, 0.3f, 0.26f}), dark);
    add(tuning.FrontBumpers, "FrontBumper", {0, bottom + 0.06f, front + 0.14f}, {w * 1.04f, 0.22f, 0.4f},
        Wedge({w * 1.04f, 0.22f, 0.4f}), carbon);
    add(tuning.RearBumpers, "RearBumper", {0, bottom + 0.12f, rear - 0.03f}, {w * 0.98f, 0.24f, 0.16f}, nullptr, paint);
    add(tuning.RearBumpers, "RearBumper", {0, bottom + 0.12f, rear - 0.07f}, {w, 0.32f, 0.24f}, nullptr, dark);
    add(tuning.RearBumpers, "RearBumper", {0, bottom + 0.08f, rear - 0.12f}, {w * 1.02f, 0.2f, 0.34f}, nullptr, carbon);
    add(tuning.SideSkirts, "SideSkirt", {0, bottom + 0.03f, 0}, {w * 1.01f, 0.06f, l * 0.5f}, nullptr, dark);
    add(tuning.SideSkirts, "SideSkirt", {0, bottom + 0.02f, 0}, {w * 1.07f, 0.12f, l * 0.62f}, nullptr, dark);
    add(tuning.SideSkirts, "SideSkirt", {0, bottom + 0.02f, 0}, {w * 1.1f, 0.1f, l * 0.66f}, nullptr, accent);
    add(tuning.Hoods, "Hood", {0, top + 0.01f, front - l * 0.2f}, {w * 0.72f, 0.03f, l * 0.3f}, nullptr, paint);
    add(tuning.Hoods, "Hood", {0, top + 0.05f, front - l * 0.22f}, {w * 0.36f, 0.1f, l * 0.22f},
        Wedge({w * 0.36f, 0.1f, l * 0.22f}), carbon);
    add(tuning.Hoods, "Hood", {0, top + 0.02f, front - l * 0.2f}, {w * 0.74f, 0.05f, l * 0.32f}, nullptr, carbon);
    // Roof pieces use the cabin's height, offset and size, so they move with a cabin the file
    // shifts or resizes.
    add(tuning.Roofs, "Roof", {0, roofY + 0.01f, cabinZ}, {cabinSize.x * 0.8f, 0.025f, cabinSize.z * 0.6f}, nullptr, paint);
    add(tuning.Roofs, "Roof", {0, roofY + 0.05f, cabinZ}, {w * 0.3f, 0.1f, cabinSize.z * 0.4f},
        Wedge({w * 0.3f, 0.1f, cabinSize.z * 0.4f}), carbon);
    {
        // An empty object fills slot 0, so "no spoiler" is an entry like the others and the first
        // real one is named Spoiler_1.
        SceneObject& none = kit.CreateChild("Spoiler_0");  // stock: no spoiler
        tuning.spoilers.emplace_back(&none);
    }
    add(tuning.spoilers, "Spoiler", {0, top + 0.03f, rear + 0.12f}, {w * 0.8f, 0.06f, 0.22f},
        Wedge({w * 0.8f, 0.06f, 0.22f}), paint);
    add(tuning.spoilers, "Spoiler", {0, top + 0.17f, rear + 0.2f}, {w * 0.9f, 0.3f, 0.32f}, Wing({w * 0.9f, 0.3f, 0.32f}),
        carbon);
    add(tuning.spoilers, "Spoiler", {0, top + 0.3f, rear + 0.22f}, {w * 0.98f, 0.56f, 0.36f},
        Wing({w * 0.98f, 0.56f, 0.36f}), accent);

    // Rim sets: the model's own first, then two other designs, on every wheel alike.
    auto& colours = root.AddComponent<RandomAiColor>();
    colours.WheelColors = LooksAssets::Pictures(looks, "rims");
    colours.GlassTexture = LooksAssets::Picture(looks.value("glass", ""));
    // Without a cabin the glass part stays unset.
    if (Transform* c = root.transform().Find("Cabin")) colours.GlassParts = c->gameObject().GetComponent<MeshRenderer>();
    struct Corner {
        const char* name;
        RandomTuning::PartList* list;
    };
    const Corner corners[] = {{"FL", &tuning.WheelFL}, {"FR", &tuning.WheelFR}, {"RL", &tuning.WheelRL}, {"RR", &tuning.WheelRR}};
    for (const Corner& corner : corners) {
        Transform* wheel = root.transform().Find(std::string("Wheel Models/") + corner.name);
        Transform* stock = wheel ? wheel->Find("Rim") : nullptr;
        // A wheel without a model or a rim is passed over, and its list stays empty.
        if (!stock) continue;
        corner.list->emplace_back(&stock->gameObject());
        auto* stockRenderer = stock->gameObject().GetComponent<MeshRenderer>();
        auto* stockFilter = stock->gameObject().GetComponent<MeshFilter>();
        // Measured from the mesh so the new rims fit any wheel radius. The fallback of 0.44 is
        // close to 1.3 times the default radius of 0.34.
        const Vec3 rimSize = stockFilter && stockFilter->sharedMesh ? stockFilter->sharedMesh->bounds.size() : Vec3(0.26f, 0.44f, 0.44f);
        // The designs are added in the same order at each corner, so one index means one design
        // all round. The new rims share the stock rim's material.
        for (int spokes : {8, 0}) {
            SceneObject& rim = Piece(wheel->gameObject(), "Rim_" + std::to_string(corner.list->size()), Vector3::zero,
                                     rimSize, CarShapes::Rim(rimSize, spokes),
                                     stockRenderer ? stockRenderer->sharedMaterial() : Plain(Color::white()));
            corner.list->emplace_back(&rim);
        }
        // Takes in all the designs and not just one, so a wheel colour can reach whichever rim is
        // shown: three for a corner, twelve for four wheels.
        for (const auto& r : *corner.list) colours.WheelsParts.emplace_back(r->GetComponent<MeshRenderer>());
    }

    // One paint for the car: the body draws it, the painted kit pieces copy it.
    auto& colour = bodyObject->AddComponent<RandomColor>();
    colour.LiveryTexture = liveries;
    for (SceneObject* p : painted) {
        auto& copy = p->AddComponent<RandomColor>();
        // These take their paint from the body's component instead of drawing one, so that
        // component has to exist first.
        copy.Controller = false;
        copy.script = colour;
        copy.LiveryTexture = liveries;
    }

    // A neon, or a shadow where the draw gives none.
    const float ground = 0.03f;
    // Lies 0.01 above the shadow so the two planes do not coincide. At 1.35 times the body's width
    // it shows past the sides: 2.43 for a width of 1.8.
    SceneObject& neon = Piece(root, "Neon", {0, ground + 0.01f, 0}, {}, Mesh::Plane(w * 1.35f, l * 1.15f),
                              std::make_shared<Material>("Neon"));
    // Starts hidden; RandomNeon below is given both this object and the shadow.
    neon.SetActive(false);
    auto shadowMaterial = Plain(Color{0, 0, 0, 1});
    shadowMaterial->SetMainTexture(LooksAssets::Picture(looks.value("shadow", "")));
    SceneObject& shadow = Piece(root, "Shadow", {0, ground, 0}, {}, Mesh::Plane(w * 1.2f, l * 1.1f), shadowMaterial);
    auto& randomNeon = root.AddComponent<RandomNeon>();
    randomNeon.NeonProjector = neon.GetComponent<MeshRenderer>();
    randomNeon.Neon = neon;
    randomNeon.Shadow = shadow;
    randomNeon.NeonTexture = LooksAssets::Picture(looks.value("neonShape", ""));
    randomNeon.FallOffTexture = LooksAssets::Picture(looks.value("neonFalloff", ""));
    // A missing or malformed list leaves the colours empty, and black stands in for a colour that
    // cannot be read.
    if (auto it = looks.find("neonColors"); it != looks.end() && it->is_array())
        for (const Json& c : *it) randomNeon.colors.push_back(LooksAssets::ColorOf(c, Color::black()));
}

}  // namespace tolvan::scenes
