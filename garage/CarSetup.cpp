#include "garage/CarSetup.h"

#include <charconv>
#include <string_view>

#include "garage/DetailsLoader.h"
#include "garage/PerformanceLoader.h"
#include "garage/TuningLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "world/CarDamage.h"

namespace Vrak {
using namespace tolvan;
using Json = nlohmann::json;

namespace {
// The category names of the part objects, in the order of the keys.
constexpr std::string_view kPartNames[CarKeys::kBodyPartCount] = {"FrontBumper", "RearBumper", "SideSkirt", "Hood",
                                                                  "Roof",        "Spoiler",    "Rim",       "Exhaust"};
constexpr int kMaxParts = 64;

// The number after "Prefix_", or -1 when the name is not of that form.
int PartNumber(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix || name[prefix.size()] != '_') return -1;
    const std::string_view digits = name.substr(prefix.size() + 1);
    int n = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size() || n < 0 || n >= kMaxParts) return -1;
    return n;
}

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
}  // namespace

BodyKitParts FindBodyKitParts(SceneObject& car) {
    BodyKitParts parts;
    SceneObject* body = Child(car, "Body");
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

    if (!car.GetComponent<CarDamage>()) car.AddComponent<CarDamage>();
    auto& performance = car.AddComponent<PerformanceLoader>();
    performance.CarNumber = tuning.CarNumber;
    performance.Engine = Table(garage, "engine", &PerformanceLoader::Engines::HP);
    performance.Turbo = Table(garage, "turbo", &PerformanceLoader::Turbos::NM);
    performance.Brake = Table(garage, "brake", &PerformanceLoader::Brakes::BNM);
    performance.Clutch = Table(garage, "clutch", &PerformanceLoader::Clutchs::ShiftTime);
    performance.chassi = Table(garage, "chassis", &PerformanceLoader::Chassis::Armor);
    car.AddComponent<DetailsLoader>();
}

}  // namespace Vrak
