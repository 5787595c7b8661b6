/*
 * Fits a built car with its tuning, damage, performance, detail and paint components, using the
 * car's named children and its JSON description. AddCarSetup is the entry: it collects the
 * body-kit parts first, hands them to the tuning loader, fills the performance tables, and ends
 * with paint, where the paintable pieces are found and the neon and shadow objects are created.
 * The body and wheel children must exist before that call, because the references and lists are
 * filled once here and not refreshed.
 */
#include "garage/CarSetup.h"

#include "garage/PaintAssets.h"

#include <charconv>
#include <string_view>

#include "garage/DetailsLoader.h"
#include "garage/LoadNeon.h"
#include "garage/PaintLoader_Net.h"
#include "garage/PerformanceLoader.h"
#include "garage/TuningLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "world/CarDamage.h"

namespace Vrak {
using namespace tolvan;
using Json = nlohmann::json;

namespace {
// The category names of the part objects, in the order of the keys.
constexpr std::string_view kPartNames[CarKeys::kBodyPartCount] = {"FrontBumper", "RearBumper", "SideSkirt", "Hood",
                                                                  "Roof",        "Spoiler",    "Rim",       "Exhaust"};
// Bounds the resize in Collect, which grows a list to the number in a child's name. The highest
// number accepted is 63.
constexpr int kMaxParts = 64;

// The number after "Prefix_", or -1 when the name is not of that form.
int PartNumber(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix || name[prefix.size()] != '_') return -1;
    const std::string_view digits = name.substr(prefix.size() + 1);
    int n = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole tail must be a number in range: "Rim_2" gives 2, while "Rim_2b", "Rim_-1" and
    // "Rim_64" give -1.
    if (error != std::errc() || end != digits.data() + digits.size() || n < 0 || n >= kMaxParts) return -1;
    return n;
}

// Places parts by the number in their name, so the order of the children does not matter; of two
// with the same number the later child wins. Closing gaps shifts what follows: Hood_0 and Hood_2
// end up as entries 0 and 1, so an index into the list can differ from the number in the name.
void Collect(SceneObject* parent, std::string_view prefix, BodyKitParts::PartList& into) {
    if (!parent) return;
    for (const auto& child : parent->children()) {
        const int n = PartNumber(child->name(), prefix);
        if (n < 0) continue;
        if (static_cast<int>(into.size()) <= n) into.resize(static_cast<size_t>(n) + 1);
        into[static_cast<size_t>(n)] = child.get();
    }
    // A gap in the numbers would be a part that can be chosen but shows nothing.
    std::erase_if(into, [](const Ref<SceneObject>& p) { return !p; });
}

SceneObject* Child(SceneObject& car, std::string_view path) {
    Transform* t = car.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Builds one record per array entry and sets the one field given. An entry that is not a number
// still gets a record, with that field untouched, so later levels keep their index: [100, null,
// 120] gives three records, with 120 at index 2. A missing key or a non-array gives an empty
// table.
template <typename Record, typename Field>
std::vector<Record> Table(const Json& garage, const char* key, Field Record::*field) {
    std::vector<Record> table;
    auto it = garage.find(key);
    if (it == garage.end() || !it->is_array()) return table;
    for (const Json& v : *it) {
        Record r;
        if (v.is_number()) r.*field = v.get<float>();
        table.push_back(r);
    }
    return table;
}
std::vector<float> ColourOf(const Json& j) {
    std::vector<float> c;
    if (j.is_array())
        for (const Json& v : j)
            if (v.is_number()) c.push_back(v.get<float>());
    // Alpha is filled in so that [1, 0, 0] and [1, 0, 0, 1] compare equal when FindPaintPieces
    // matches a part against the body colour.
    if (c.size() == 3) c.push_back(1);
    return c;
}

void AddPaint(SceneObject& car, const Json& definition) {
    auto& paint = car.AddComponent<PaintLoader_Net>();
    PaintPieces pieces = FindPaintPieces(car, definition);
    paint.BodyParts = pieces.body;
    // Kept the same length as BodyParts, one index per piece.
    paint.BodyIndex.assign(pieces.body.size(), 0);
    paint.GlassPart = pieces.glass;
    paint.WheelParts = pieces.rims;
    // The neon must exist before the shadow is made, since the shadow takes its position and mesh
    // from it.
    SceneObject& neon = AddNeonGlow(car, definition);
    paint.projector = neon;
    // The shop's pictures, in the shop's order: the stored codes pick the same ones here.
    const Json garage = definition.is_object() ? definition.value("garage", Json::object()) : Json::object();
    paint.rustyColor = PaintAssets::Rust(garage.value("carNumber", 0));
    paint.BodyLivery = PaintAssets::Liveries();
    paint.GlassLivery = PaintAssets::GlassDecals();
    paint.NeonTXT = PaintAssets::NeonShapes();
    paint.NeonFallOff = PaintAssets::NeonFalloff();
    // The ground shadow, which a lit neon replaces at the lowest quality.
    SceneObject& shadow = car.CreateChild("Shadow");
    // Slightly below the neon, so the two planes do not lie at the same height: a neon at -0.41
    // puts the shadow at -0.415.
    shadow.transform().SetLocalPosition(neon.transform().localPosition() - Vec3(0, 0.005f, 0));
    if (auto* plane = neon.GetComponent<MeshFilter>()) shadow.AddComponent<MeshFilter>().sharedMesh = plane->sharedMesh;
    auto dark = std::make_shared<Material>("Shadow");
    dark->SetColor(Color{0, 0, 0, 1});
    dark->SetMainTexture(PaintAssets::Shadow());
    shadow.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(dark));
    paint.Shadow = shadow;
    auto& neonLoader = car.AddComponent<LoadNeon>();
    neonLoader.Neon = neon;
    neonLoader.Shadow = shadow;
    paint.neonLoader = neonLoader;
}
}  // namespace

// Walks the described parts rather than the children of "Body", so a child that the description
// does not list gets no paint. Parts with no object or no renderer are passed over.
PaintPieces FindPaintPieces(SceneObject& car, const Json& definition) {
    PaintPieces pieces;
    const Json body = definition.is_object() ? definition.value("body", Json::object()) : Json::object();
    const std::vector<float> bodyColour = ColourOf(body.value("color", Json()));
    SceneObject* visual = Child(car, "Body");
    const Json parts = definition.is_object() ? definition.value("parts", Json::array()) : Json::array();
    if (visual && parts.is_array()) {
        for (const Json& p : parts) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) continue;
            SceneObject* piece = Child(*visual, p["name"].get<std::string>());
            auto* renderer = piece ? piece->GetComponent<MeshRenderer>() : nullptr;
            if (!renderer) continue;
            // Glass is tested first, so it stays out of the body list even when its colour
            // matches. A part without a colour of its own counts as body; one with a different
            // colour is left out and keeps it.
            if (piece->name() == "Glass") pieces.glass = renderer;
            else if (!p.contains("color") || ColourOf(p["color"]) == bodyColour) pieces.body.push_back(renderer);
        }
    }
    for (const char* corner : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"}) {
        SceneObject* wheel = Child(car, std::string("Wheels/") + corner + "WheelModel");
        if (!wheel) continue;
        // The same name test as the body-kit search, so each numbered rim with a renderer is
        // taken, not just one set per wheel.
        for (const auto& child : wheel->children())
            if (PartNumber(child->name(), "Rim") >= 0)
                if (auto* r = child->GetComponent<MeshRenderer>()) pieces.rims.push_back(r);
    }
    return pieces;
}

SceneObject& AddNeonGlow(SceneObject& car, const Json& definition) {
    const Json body = definition.is_object() ? definition.value("body", Json::object()) : Json::object();
    const Json wheels = definition.is_object() ? definition.value("wheels", Json::object()) : Json::object();
    // Mount height less radius is the lowest point of the wheel, and 0.03 lifts the plane above
    // it. The defaults give -0.1 - 0.34 + 0.03 = -0.41.
    const float ground = wheels.value("mountY", -0.1f) - wheels.value("radius", 0.34f) + 0.03f;
    const Json size = body.value("size", Json::array({1.8, 0.55, 4.2}));
    // One bad entry falls back alone; a size that is not an array of three falls back as a whole.
    // The defaults give a plane of 1.8 * 1.35 = 2.43 by 4.2 * 1.15 = 4.83, larger than the body so
    // that the glow shows around it.
    auto along = [&](size_t k, float fallback) {
        return size.is_array() && size.size() == 3 && size[k].is_number() ? size[k].get<float>() : fallback;
    };
    SceneObject& neon = car.CreateChild("Neon");
    neon.transform().SetLocalPosition({0, ground, 0});
    neon.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(along(0, 1.8f) * 1.35f, along(2, 4.2f) * 1.15f);
    auto glow = std::make_shared<Material>("Neon");
    glow->SetColor(Color{0, 0, 0, 1});
    neon.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(glow));
    neon.SetActive(false);
    return neon;
}

BodyKitParts FindBodyKitParts(SceneObject& car) {
    BodyKitParts parts;
    SceneObject* body = Child(car, "Body");
    // Wheels are skipped because their rims hang under the wheel models, not under "Body"; the
    // calls below collect them corner by corner. Gaps are closed separately in each list, so the
    // four corners need the same rim numbers for one index to mean the same set.
    for (int k = 0; k < CarKeys::kBodyPartCount; ++k)
        if (static_cast<CarKeys::BodyPart>(k) != CarKeys::BodyPart::Wheels) Collect(body, kPartNames[k], parts.lists[k]);
    Collect(Child(car, "Wheels/FrontRightWheelModel"), "Rim", parts.lists[static_cast<int>(CarKeys::BodyPart::Wheels)]);
    Collect(Child(car, "Wheels/FrontLeftWheelModel"), "Rim", parts.wheelsFL);
    Collect(Child(car, "Wheels/RearLeftWheelModel"), "Rim", parts.wheelsRL);
    Collect(Child(car, "Wheels/RearRightWheelModel"), "Rim", parts.wheelsRR);
    return parts;
}

void AddCarSetup(SceneObject& car, const Json& definition) {
    const Json garage = definition.is_object() ? definition.value("garage", Json::object()) : Json::object();
    BodyKitParts parts = FindBodyKitParts(car);
    using CarKeys::BodyPart;
    auto& tuning = car.AddComponent<TuningLoader>();
    tuning.CarNumber = garage.value("carNumber", 0);
    // The name falls back from the garage section to the description's own name, then to the
    // object's.
    tuning.CarName = garage.value("carName", definition.value("name", car.name()));
    tuning.FrontBumpers = parts.lists[static_cast<int>(BodyPart::FrontBumper)];
    tuning.RearBumpers = parts.lists[static_cast<int>(BodyPart::RearBumper)];
    tuning.SideSkirts = parts.lists[static_cast<int>(BodyPart::SideSkirt)];
    tuning.Hoods = parts.lists[static_cast<int>(BodyPart::Hood)];
    tuning.Roofs = parts.lists[static_cast<int>(BodyPart::Roof)];
    tuning.spoilers = parts.lists[static_cast<int>(BodyPart::Spoiler)];
    tuning.WheelFR = parts.lists[static_cast<int>(BodyPart::Wheels)];
    tuning.WheelFL = parts.wheelsFL;
    tuning.WheelRL = parts.wheelsRL;
    tuning.WheelRR = parts.wheelsRR;
    tuning.Exhausts = parts.lists[static_cast<int>(BodyPart::Exhaust)];

    // A damage model already on the car is kept, so it does not end up with two.
    if (!car.GetComponent<CarDamage>()) car.AddComponent<CarDamage>();
    auto& performance = car.AddComponent<PerformanceLoader>();
    performance.CarNumber = tuning.CarNumber;
    performance.Engine = Table(garage, "engine", &PerformanceLoader::Engines::HP);
    performance.Turbo = Table(garage, "turbo", &PerformanceLoader::Turbos::NM);
    performance.Brake = Table(garage, "brake", &PerformanceLoader::Brakes::BNM);
    performance.Clutch = Table(garage, "clutch", &PerformanceLoader::Clutchs::ShiftTime);
    performance.chassi = Table(garage, "chassis", &PerformanceLoader::Chassis::Armor);
    car.AddComponent<DetailsLoader>();
    AddPaint(car, definition);
}

}  // namespace Vrak
