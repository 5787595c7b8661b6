/*
 * Builds the garage's shop panels (performance, body kit, stance and paint) on the menu canvas and
 * wires them to the shop scripts the menu hub holds. BuildGaragePanels first turns the vehicle
 * JSON into per-car records, matched by index to the hub's showroom cars, so the hub's scripts,
 * canvas and showroom models must exist before it runs. Buttons and sliders then call into the
 * shops through Ref handles that are tested at call time, since the callbacks outlive the build.
 * The labels flow the other way: a component on the canvas reads the shops' state and rewrites the
 * texts. At the end the same buttons are listed as rows for keys and controllers, and a cancel
 * handler closes an open shop before the garage itself.
 */
#include "scenes/GaragePanels.h"

#include <functional>
#include <string>

#include "garage/CarSetup.h"
#include "garage/LoadNeon.h"
#include "garage/VrakBodyTuning.h"
#include "garage/VrakDetailsTuning.h"
#include "garage/PaintAssets.h"
#include "garage/PaintLoader_Net.h"
#include "garage/VrakPaintTuning.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "race/PlayerData.h"
#include "platform/assets/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "garage/VrakPerformanceTuning.h"
#include "menus/MenuInput.h"
#include "menus/MenuManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "race/Localization.h"
#include "scenes/UiKit.h"
#include "world/MobileSetBehaviuorVC.h"
#include "world/CarHupe.h"
#include "world/Hupe.h"
#include "world/N2O.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;
using Vrak::MenuManager;

const Color kPanel = UiPanel(0.86f);

// Indexed by the paint shop's CategorySelected, with kCategories as the bound, so the array needs
// an entry for each category in the category's own order.
constexpr const char* kPaintNames[] = {"BODY COLOUR", "LIVERY", "GLASS TINT", "GLASS DECAL", "NEON",
                                       "NITROUS FLAME", "TYRE SMOKE", "HORN", "WHEEL COLOUR"};
// Names for the first six neon shapes; GarageLabels shows a higher index by number, so index 7
// reads "Shape 8".
constexpr const char* kNeonShapes[] = {"Glow", "Frame", "Side bars", "Cross", "Arrows", "Dots"};
// The paint sections' object names, by category.
constexpr const char* kPaintSections[] = {"Body", "Livery", "Glass", "Decal", "Neon", "Nitrous", "Smoke", "Horn", "Wheel"};
// The handling presets by their stored number.
constexpr const char* kHandlingPresets[] = {"Drift", "Semi-arcade", "Custom"};
// In the performance shop's category order. LateUpdate tests the index against a literal 8, so a
// change in length has to be made there too.
constexpr const char* kUpgradeNames[] = {"ENGINE", "TURBO", "CLUTCH", "BRAKES", "NITROUS", "CHASSIS", "SUSPENSION", "TYRES"};
// In the body shop's category order, also read behind a literal bound of 8.
constexpr const char* kPartNames[] = {"FRONT BUMPER", "REAR BUMPER", "SIDE SKIRTS", "HOOD",
                                      "ROOF",         "SPOILER",     "WHEELS",      "EXHAUST"};

// Fixes the arrow size at 52 for the shops' steppers; the flag picks the direction the arrow
// points.
Button& Arrow(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, bool right, std::function<void()> onClick) {
    return ArrowButton(parent, name, anchor, offset, 52, right, std::move(onClick));
}

// Gives null when the path does not resolve, so callers test the result in an if. Paths may step
// down through children, as in "Wheels/FrontLeftWheelModel".
SceneObject* FindChild(SceneObject& root, std::string_view path) {
    Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// The value the paint shop shows in its current category, and the range it steps over.
int& PaintValue(VrakPaintTuning& s) {
    // The result is a reference to the shop's own field. StepPaint only reads it and stores
    // through the shop's setters, so writing here directly would skip whatever a setter does
    // besides storing. Categories without a case of their own fall to the wheel colour.
    switch (s.CategorySelected) {
        case VrakPaintTuning::BodyColour: return s.BodyColIndex;
        case VrakPaintTuning::LiveryCategory: return s.SelectedLivery;
        case VrakPaintTuning::GlassColour: return s.glassColIndex;
        case VrakPaintTuning::GlassDecal: return s.glassDecalsIndex;
        case VrakPaintTuning::NeonCategory: return s.neonColIndex;
        case VrakPaintTuning::N2O: return s.n2oColIndex;
        case VrakPaintTuning::Smoke: return s.SmokeColIndex;
        case VrakPaintTuning::Horn: return s.HupeIndex;
        default: return s.WheelColIndex;
    }
}
// Both ends are inclusive. The low end is below zero where a category has choices that are not in
// its list.
std::pair<int, int> PaintRange(const VrakPaintTuning& s) {
    // The last index of a list, held at 0 for an empty one. That keeps high at or above low, so
    // StepPaint's count is at least 1 and its modulo cannot divide by zero.
    auto top = [](size_t n) { return std::max(0, static_cast<int>(n) - 1); };
    switch (s.CategorySelected) {
        // -1 stands for the factory colour, one step below the first list entry.
        case VrakPaintTuning::BodyColour: return {-1, top(s.BodyCol.size())};
        // -2 is rust and -1 is no livery. Three liveries give -2 to 2, five stops; an empty list
        // gives top 0 less 1, so -2 to -1, and no livery index is offered.
        case VrakPaintTuning::LiveryCategory: return {-2, top(s._Liverys.size()) - (s._Liverys.empty() ? 1 : 0)};
        case VrakPaintTuning::GlassColour: return {0, top(s.glassCol.size())};
        case VrakPaintTuning::GlassDecal: return {0, top(s.GlassDecals.size())};
        case VrakPaintTuning::NeonCategory: return {0, top(s.neonCol.size())};
        case VrakPaintTuning::N2O: return {0, top(s.n2oCol.size())};
        // A fixed range of nine values, not measured from a list as the others are.
        case VrakPaintTuning::Smoke: return {0, 8};
        case VrakPaintTuning::Horn: return {0, top(s.HupeClips.size())};
        // Wheel colours are counted on the body colour list, so the two categories share one
        // palette.
        default: return {0, top(s.BodyCol.size())};
    }
}
std::string PaintValueText(VrakPaintTuning& s) {
    const int v = PaintValue(s);
    // Factory has to be caught first, since -1 would otherwise run on to the plain number.
    if (s.CategorySelected == VrakPaintTuning::BodyColour && v < 0) return "Factory";
    // Handled before the zero test because livery 0 is a real picture. Liveries are shown counted
    // from one: stored 0 reads "Livery 1".
    if (s.CategorySelected == VrakPaintTuning::LiveryCategory) return v == -2 ? "Rust" : v == -1 ? "None" : "Livery " + std::to_string(v + 1);
    // Index 0 is the stock choice except for wheels, where it is a plain colour and reads "Colour
    // 0".
    if (v == 0 && s.CategorySelected != VrakPaintTuning::WheelColour) return "Stock";
    if (s.CategorySelected == VrakPaintTuning::Horn) return "Horn " + std::to_string(v);
    return "Colour " + std::to_string(v);
}
// Moves the current category's value by delta and wraps at both ends of its range. The value
// arrows reach the shop through here.
void StepPaint(VrakPaintTuning& s, int delta) {
    const auto [low, high] = PaintRange(s);
    const int count = high - low + 1;
    // The value is shifted to start at 0, wrapped, then shifted back. The second modulo is needed
    // because % keeps a negative sign in C++. With a range of -2 to 2, stepping back from -2 gives
    // -1 % 5 = -1, then 4, then 2.
    const int v = low + (((PaintValue(s) - low + delta) % count) + count) % count;
    // This switch, PaintValue and PaintRange must agree on which category falls to which field;
    // otherwise a value measured in one list would be stored for another.
    switch (s.CategorySelected) {
        case VrakPaintTuning::BodyColour: s.SetBody(v); break;
        case VrakPaintTuning::LiveryCategory: s.SetLivery(v); break;
        case VrakPaintTuning::GlassColour: s.SetGlass(v); break;
        case VrakPaintTuning::GlassDecal: s.SetGlassDecals(v); break;
        case VrakPaintTuning::NeonCategory: s.SetNeon(v); break;
        case VrakPaintTuning::N2O: s.SetN2O(v); break;
        case VrakPaintTuning::Smoke: s.SetSmoke(v); break;
        case VrakPaintTuning::Horn: s.SetHupe(v); break;
        default: s.SetWheel(v); break;
    }
}

// The shops' category names, which the shops keep only as pictures.
class GarageLabels : public Component {
public:
    // The refs are filled in by BuildGaragePanels. One left empty, as the paint ones are when
    // there is no paint shop, is passed over in LateUpdate.
    Ref<VrakPerformanceTuning> performance;
    Ref<VrakBodyTuning> body;
    Ref<Text> upgradeName, partName, partNumber;
    Ref<VrakPaintTuning> paint;
    Ref<Text> paintName, paintValue, paintSpecular, paintShape;
    Ref<Slider> paintFinish;

    // Reads the shops' current state on each call instead of being told of changes, so a new way
    // to change a category or value needs no extra code here to keep the texts right.
    void LateUpdate() override {
        if (performance && upgradeName) {
            const int c = performance->CategorySelected;
            // An index outside the table blanks the name instead of reading past the array.
            upgradeName->text = c >= 0 && c < 8 ? kUpgradeNames[c] : "";
        }
        if (paint && paintName) {
            const int c = paint->CategorySelected;
            paintName->text = c >= 0 && c < VrakPaintTuning::kCategories ? kPaintNames[c] : "";
            if (paintValue) paintValue->text = PaintValueText(*paint);
            // The stored index starts at 0 and the text at 1, so index 0 reads "Highlight 1".
            if (paintSpecular) paintSpecular->text = "Highlight " + std::to_string(paint->SpecularColIndex + 1);
            if (paintShape) {
                const int k = paint->neonShapeIndex;
                paintShape->text = k >= 0 && k < static_cast<int>(std::size(kNeonShapes)) ? kNeonShapes[k] : "Shape " + std::to_string(k + 1);
            }
            // Follows changes the slider did not make, such as stored paint being loaded. The
            // silent setter keeps the slider's listener from sending the same value back to
            // SetOpacity, and the comparison skips the write while the two agree.
            if (paintFinish && paintFinish->value() != paint->OpacityValue) paintFinish->SetValueWithoutNotify(paint->OpacityValue);
        }
        if (body && partName) {
            const int c = body->CategorySelected;
            partName->text = c >= 0 && c < 8 ? kPartNames[c] : "";
            if (partNumber) {
                const int k = body->Shown();
                // Part 0 is the stock one and is counted in PartCount, hence the minus one: with a
                // count of 4 and part 2 shown, the text is "Part 2 of 3".
                partNumber->text = k == 0 ? "Stock" : "Part " + std::to_string(k) + " of " + std::to_string(body->PartCount() - 1);
            }
        }
    }
};

// The pictures of a shop's categories, in its category order (Garage/Shops.json).
std::vector<Sprite> ShopPictures(const char* shop) {
    // Returns the full list or an empty one, because the shop looks pictures up by category
    // number.
    std::vector<Sprite> pictures;
    const auto data = Resources::LoadJson("Garage/Shops.json");
    // The object test comes first because indexing a JSON array or number by key throws.
    if (!data || !data->is_object() || !(*data)[shop].is_array()) {
        Log::Errorf("Garage/Shops.json lists no \"{}\" pictures: the shop shows its category names only", shop);
        return pictures;
    }
    for (const Json& name : (*data)[shop]) {
        // An entry that is not a string becomes an empty sprite and so is reported and rejected by
        // the same test as a picture that failed to load.
        Sprite picture = name.is_string() ? SpriteSheet::Picture("Garage/" + name.get<std::string>() + ".png") : Sprite{};
        if (!picture.texture) {
            Log::Errorf("A picture of the \"{}\" shop is missing: it shows its category names only", shop);
            return {};  // a gap would shift every later category
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// The current category's picture beside its name, and the neighbours' beyond the arrows.
template <typename Shop>
void CategoryPictures(SceneObject& panel, Shop& shop, const char* name) {
    // Works for whichever shop type has these four image members, so the performance and body
    // shops share it. The list is stored even when empty, and then no image objects are made.
    shop.CategoryImage = ShopPictures(name);
    if (shop.CategoryImage.empty()) return;
    // The images start without a sprite, and the neighbours are drawn at 60 percent opacity so
    // that the middle one stands out as current.
    shop.PreviuosCategoryImageUI = Picture(panel, "Previous Category Picture", kTop, {-290, -62}, {40, 40}, Sprite{}, Color{1, 1, 1, 0.6f});
    shop.CategoryImageUI = Picture(panel, "Category Picture", kTop, {-160, -62}, {48, 48}, Sprite{}, Color::white());
    shop.NextCategoryImageUI = Picture(panel, "Next Category Picture", kTop, {290, -62}, {40, 40}, Sprite{}, Color{1, 1, 1, 0.6f});
    // The pictures are decoration and must not take pointer hits meant for the controls around
    // them.
    for (auto* image : {shop.PreviuosCategoryImageUI.get(), shop.CategoryImageUI.get(), shop.NextCategoryImageUI.get()})
        image->raycastTarget = false;
}

// Gives one record per entry in "vehicles", malformed ones included, so a record's index stays the
// vehicle's index.
std::vector<VrakPerformanceTuning::Cars> PerformanceRecords(const Json& data) {
    std::vector<VrakPerformanceTuning::Cars> cars;
    for (const Json& v : data.value("vehicles", Json::array())) {
        VrakPerformanceTuning::Cars c;
        // value() throws on JSON that is not an object, so a bad vehicle entry is swapped for an
        // empty object and ends up with zeros and empty level lists.
        const Json p = v.is_object() ? v.value("performance", Json::object()) : Json::object();
        // The name comes from the performance block, then from the vehicle's resourceName, then
        // stays empty.
        c.CarName = p.value("carName", v.is_object() ? v.value("resourceName", std::string()) : std::string());
        c.HorsePower = p.value("horsePower", 0.0f);
        c.Torque = p.value("torque", 0.0f);
        c.Handling = p.value("handling", 0.0f);
        c.BrakeTorque = p.value("brakeTorque", 0.0f);
        // Fills one upgrade list from the array under key. The lists hold different record types,
        // so the list and the bonus member come in as generic arguments.
        auto levels = [&](const char* key, auto& list, const char* bonus, auto field) {
            for (const Json& l : p.value(key, Json::array())) {
                // A bad level is dropped, not replaced, so the ones after it move up: three
                // entries with a number in the middle give two levels.
                if (!l.is_object()) continue;
                auto& r = list.emplace_back();
                // A negative price is stored as 0, so buying a level cannot add money.
                r.price = std::max(0, l.value("price", 0));
                // Upgrades with no bonus pass nullptr as the member. The branch has to be if
                // constexpr, because applying .* to nullptr would not compile.
                if constexpr (!std::is_same_v<decltype(field), std::nullptr_t>) r.*field = l.value(bonus, 0.0f);
            }
        };
        // Four of the eight upgrades carry a bonus figure (engine, turbo, brake and tire); the
        // other four pass an empty key that is not read, and store a price alone.
        levels("engine", c.CarEngine, "HP", &VrakPerformanceTuning::Engine::HP);
        levels("turbo", c.CarTurbo, "NM", &VrakPerformanceTuning::Turbo::NM);
        levels("clutch", c.CarClutch, "", nullptr);
        levels("brake", c.CarBrake, "BNM", &VrakPerformanceTuning::Brake::BNM);
        levels("n2o", c.CarN2O, "", nullptr);
        levels("chassis", c.CarChassis, "", nullptr);
        levels("suspension", c.CarSuspension, "", nullptr);
        levels("tire", c.CarTire, "Hand", &VrakPerformanceTuning::Tire::Hand);
        cars.push_back(std::move(c));
    }
    return cars;
}

// Joins two sources by index: prices and names from the JSON, part objects from the hub's showroom
// models. The hub's menuVehicles must therefore be filled already, and in the same order as
// "vehicles".
std::vector<VrakBodyTuning::TuningCars> BodyKitRecords(const Json& data, MenuManager& hub) {
    std::vector<VrakBodyTuning::TuningCars> cars;
    const Json vehicles = data.value("vehicles", Json::array());
    // Counted by index, not by element, because the same i selects the showroom model below.
    for (size_t i = 0; i < vehicles.size(); ++i) {
        const Json& v = vehicles[i];
        VrakBodyTuning::TuningCars c;
        const Json b = v.is_object() ? v.value("bodyKit", Json::object()) : Json::object();
        // Same fallback as in the performance records: the block's own carName, then resourceName,
        // then empty.
        c.CarName = b.value("carName", v.is_object() ? v.value("resourceName", std::string()) : std::string());
        for (const Json& price : b.value("partPrices", Json::array()))
            if (price.is_number_integer()) c.PartPrices.push_back(std::max(0, price.get<int>()));
        c.WheelPrice = std::max(0, b.value("wheelPrice", 0));
        c.SpoilerPrice = std::max(0, b.value("spoilerPrice", 0));
        for (const Json& price : b.value("variousPrice", Json::array()))
            if (price.is_number_integer()) c.VariousPrice.push_back(std::max(0, price.get<int>()));
        // A vehicle past the end of the showroom list, or one whose model is absent, still gets
        // its record and prices, but with empty part lists.
        if (i < hub.menuVehicles.size() && hub.menuVehicles[i].vehicle) {
            // The showroom model's parts, in the same order as the spawned car's.
            Vrak::BodyKitParts parts = Vrak::FindBodyKitParts(*hub.menuVehicles[i].vehicle);
            using P = Vrak::CarKeys::BodyPart;
            c.FrontBumpers = parts.lists[static_cast<int>(P::FrontBumper)];
            c.RearBumpers = parts.lists[static_cast<int>(P::RearBumper)];
            c.SideSkirts = parts.lists[static_cast<int>(P::SideSkirt)];
            c.Hoods = parts.lists[static_cast<int>(P::Hood)];
            c.Roofs = parts.lists[static_cast<int>(P::Roof)];
            c.spoilers = parts.lists[static_cast<int>(P::Spoiler)];
            // The general Wheels list serves as the front right corner; the other three corners
            // come in lists of their own.
            c.WheelsFR = parts.lists[static_cast<int>(P::Wheels)];
            c.WheelsFL = parts.wheelsFL;
            c.WheelsRL = parts.wheelsRL;
            c.WheelsRR = parts.wheelsRR;
            c.Exhaust = parts.lists[static_cast<int>(P::Exhaust)];
        }
        cars.push_back(std::move(c));
    }
    return cars;
}

// Notes the wheel and body nodes of each showroom car with the positions they have now. Those
// become the stock values, so this has to run before a stance is applied to a model.
std::vector<VrakDetailsTuning::Cars> StanceRecords(const Json& data, MenuManager& hub) {
    std::vector<VrakDetailsTuning::Cars> cars;
    const Json vehicles = data.value("vehicles", Json::array());
    for (size_t i = 0; i < vehicles.size(); ++i) {
        const Json& v = vehicles[i];
        VrakDetailsTuning::Cars c;
        const Json b = v.is_object() ? v.value("bodyKit", Json::object()) : Json::object();
        c.name = b.value("carName", v.is_object() ? v.value("resourceName", std::string()) : std::string());
        if (i < hub.menuVehicles.size() && hub.menuVehicles[i].vehicle) {
            SceneObject& model = *hub.menuVehicles[i].vehicle;
            // Looks up one node and stores both the handle and its local position. If the path is
            // not found, the handle stays empty and the position keeps its default.
            auto take = [&](const char* path, Ref<SceneObject>& node, Vec3& stock) {
                if (SceneObject* o = FindChild(model, path)) {
                    node = o;
                    stock = o->transform().localPosition();
                }
            };
            take("Wheels/FrontLeftWheelModel", c.WheelFL, c.StockWheelFL);
            take("Wheels/FrontRightWheelModel", c.WheelFR, c.StockWheelFR);
            take("Wheels/RearLeftWheelModel", c.WheelRL, c.StockWheelRL);
            take("Wheels/RearRightWheelModel", c.WheelRR, c.StockWheelRR);
            take("Body", c.Body, c.StockBody);
        }
        cars.push_back(std::move(c));
    }
    return cars;
}

// Builds a caption and a slider by hand from nested rectangles. The value is left for the caller
// to set; the paint shop uses it as well for its finish and pulse sliders.
Slider& StanceSlider(SceneObject& parent, const std::string& caption, Vec2 offset, Vrak::CarKeys::StanceRange range,
                     std::function<void(float)> onChange) {
    SceneObject& row = Place(parent, caption + " Row", kTopLeft, offset, {340, 40}).gameObject();
    Label(row, "Caption", kLeft, {0, 0}, {140, 40}, 18, caption, kUiMuted);
    SceneObject& o = Place(row, "Slider", kRight, {0, 0}, {190, 22}).gameObject();
    Picture(o, "Back", kCentre, {0, 0}, {190, 22}, "Bar", Color{1, 1, 1, 0.15f});
    RectTransform& fillArea = Place(o, "Fill Area", kCentre, {0, 0}, {190, 22});
    Image& fill = Picture(fillArea.gameObject(), "Fill", kLeft, {0, 0}, {0, 22}, "Bar", kUiAccent);
    // Made with zero width and then stretched over the fill area, since the slider sizes the fill
    // from here on.
    fill.rectTransform()->Stretch();
    // The track is 166 wide, not 190, because the handle is 24 wide. Its centre can move 83 to
    // either side and its edge 12 further, which is 95, exactly the end of the bar.
    RectTransform& handleArea = Place(o, "Handle Area", kCentre, {0, 0}, {166, 22});
    Image& handle = Picture(handleArea.gameObject(), "Handle", kCentre, {0, 0}, {24, 32}, "Button", Color::white());
    // A fully transparent image over the whole bar, there to be hit by the pointer and not to be
    // seen.
    Image& hit = o.AddComponent<Image>();
    hit.color = Color{0, 0, 0, 0};
    auto& slider = o.AddComponent<Slider>();
    Tint(slider);
    slider.targetGraphic = handle;
    slider.fillRect = fill.rectTransform();
    slider.handleRect = handle.rectTransform();
    // The limits are set before the listener is added, so setting them cannot call into the shop
    // while the panel is still being built.
    slider.minValue = range.min;
    slider.maxValue = range.max;
    slider.onValueChanged.AddListener(std::move(onChange));
    return slider;
}

}  // namespace

// Call it once per menu canvas: it adds new objects and rows on each run and does not look for
// ones made earlier.
void BuildGaragePanels(World& world, MenuManager& hub, const Json& data) {
    (void)world;
    // These three are required. The stance and paint scripts, the customise panel and the stat
    // bars are optional, and their parts are skipped when absent.
    if (!hub.performanceScript || !hub.bodyScript || !hub.TuningMenu) {
        Log::Error("The garage has no menu hub to sit on; its shops are left out");
        return;
    }
    VrakPerformanceTuning& perf = *hub.performanceScript;
    VrakBodyTuning& body = *hub.bodyScript;
    SceneObject& tuning = *hub.TuningMenu;
    SceneObject* canvas = tuning.parent();
    // The panels are made as siblings of the garage menu, so without a parent there is nowhere to
    // put them and nothing is built.
    if (!canvas) return;

    // One list with a single clip, given to the performance, body and paint shops alike.
    const auto fit = std::vector<std::shared_ptr<AudioClip>>{AudioClip::Load("UiTick")};
    perf.car = PerformanceRecords(data);
    perf.LocalizationManager = hub.LocalizationManager;
    perf.MainMenu = hub.mainPanel;
    perf.TuningMenu = hub.TuningMenu;
    perf.CarStats = hub.vehicleStats;
    // Set early because the stance and paint shops copy body.ButtonSound further down.
    perf.ButtonSound = body.ButtonSound = AudioClip::Load("UiTick");
    perf.BuySound = body.BuySound = AudioClip::Load("Checkpoint");
    perf.NotMoneySound = body.NotMoneySound = AudioClip::Load("UiTick");
    perf.FitSound = body.FitSound = fit;
    // Reads the showroom models through the hub, so the models must be in place by now.
    body.TuningCar = BodyKitRecords(data, hub);
    body.CarSelectorScript = hub;
    body.LocalizationManager = hub.LocalizationManager;
    body.MainMenu = hub.mainPanel;
    body.TuningMenu = hub.TuningMenu;
    body.CarStats = hub.vehicleStats;
    // Front, rear, side, front, above, behind, front corner, behind.
    body.CategoryViews = {{0, 10, 6.5f}, {180, 10, 6.5f}, {90, 6, 7}, {15, 30, 6}, {60, 40, 7}, {160, 22, 6.5f}, {40, 6, 6}, {200, 4, 5.5f}};

    // The callbacks below capture these handles by value, not the references above, and test them
    // when they run.
    Ref<MenuManager> h = hub;
    Ref<VrakPerformanceTuning> p = perf;
    Ref<VrakBodyTuning> b = body;
    // Empty when the hub has no stance script; the button, the panel and its key rows then drop
    // out together.
    Ref<VrakDetailsTuning> d = hub.detailsScript;
    // Binds a handle and a method into a callback without arguments that does nothing once the
    // object is gone. Both types are deduced, so it serves the hub and the shops alike.
    auto call = [](auto ref, auto method) {
        return [ref, method] {
            if (ref) (ref.get()->*method)();
        };
    };

    // The garage menu: a button for each shop.
    if (SceneObject* note = FindChild(tuning, "Note")) note->SetActive(false);
    // The row of buttons sets the width: four of 230, centred from -375 to 375 in steps of 250,
    // reach from -490 to 490 and so fit in 1000. The height leaves room for the paint button above
    // them.
    if (auto* rt = tuning.GetComponent<RectTransform>()) rt->sizeDelta = {1000, 290};
    Button& openPerf = MakeButton(tuning, "Performance Button", kBottom, {-375, 88}, {230, 60}, "PERFORMANCE",
                                  call(p, &VrakPerformanceTuning::OpenPerformanceTuning), kUiPrimary);
    Button& openBody = MakeButton(tuning, "Body Kit Button", kBottom, {-125, 88}, {230, 60}, "BODY KIT",
                                  call(b, &VrakBodyTuning::OpenBodyTuning), kUiPrimary);
    // Without a stance script the slot at 125 stays empty; the other buttons do not close up.
    Button* openStance = d ? &MakeButton(tuning, "Stance Button", kBottom, {125, 88}, {230, 60}, "STANCE",
                                         call(d, &VrakDetailsTuning::OpenBodyTuning), kUiPrimary)
                           : nullptr;
    // The existing Back button is moved to the end of the row, the fourth slot.
    if (SceneObject* back = FindChild(tuning, "Back Button"))
        if (auto* rt = back->GetComponent<RectTransform>()) rt->anchoredPosition = {375, 88};
    // The customise screen leads into the garage.
    Button* toGarage = nullptr;
    // Without a customise panel toGarage stays null, which the key rows at the end test for.
    if (hub.customizePanel) {
        if (SceneObject* note = FindChild(*hub.customizePanel, "Note")) note->SetActive(false);
        toGarage = &MakeButton(*hub.customizePanel, "Garage Button", kTop, {0, -80}, {300, 56}, "PARTS AND TUNING",
                               call(h, &MenuManager::Back), kUiPrimary);
    }

    // ---- The performance shop's panel.
    Image& perfBack = Picture(*canvas, "Performance Tuning", kBottom, {0, 24}, {760, 260}, "Panel", kPanel);
    // The background takes pointer hits, so a click between the buttons does not go through to
    // what lies behind the panel.
    perfBack.raycastTarget = true;
    SceneObject& perfPanel = perfBack.gameObject();
    perf.PerformanceTuning = perfPanel;
    Label(perfPanel, "Title", kTop, {0, -8}, {700, 34}, 26, "PERFORMANCE", kUiAccent);
    Button& catPrev = Arrow(perfPanel, "Previous Category", kTop, {-230, -62}, false, call(p, &VrakPerformanceTuning::PreviousCategory));
    Text& upgradeName = Label(perfPanel, "Category", kTop, {0, -62}, {400, 40}, 28);
    Button& catNext = Arrow(perfPanel, "Next Category", kTop, {230, -62}, true, call(p, &VrakPerformanceTuning::NextCategory));
    CategoryPictures(perfPanel, perf, "performance");
    Button& lvPrev = Arrow(perfPanel, "Previous Level", kTop, {-200, -116}, false, call(p, &VrakPerformanceTuning::PreviousLevel));
    perf.LevelText = Label(perfPanel, "Level", kTop, {0, -116}, {300, 40}, 26, "", Color::white());
    Button& lvNext = Arrow(perfPanel, "Next Level", kTop, {200, -116}, true, call(p, &VrakPerformanceTuning::NextLevel));
    perf.PerformancePrice = Label(perfPanel, "Price", kTop, {305, -116}, {140, 40}, 24, "", kUiAccent);
    // Buy and Fit stand on exactly the same spot. Both objects are handed to the shop below so it
    // can show the one that applies.
    Button& perfBuy = MakeButton(perfPanel, "Buy Button", kBottom, {-120, 18}, {220, 56}, "BUY", call(p, &VrakPerformanceTuning::BuyPerformance), kUiPrimary);
    Button& perfFit = MakeButton(perfPanel, "Fit Button", kBottom, {-120, 18}, {220, 56}, "FIT", call(p, &VrakPerformanceTuning::FitPerformance), kUiPrimary);
    Button& perfClose = MakeButton(perfPanel, "Close Button", kBottom, {140, 18}, {220, 56}, "BACK", call(p, &VrakPerformanceTuning::ClosePerformanceTuning));
    perf.Buy = perfBuy.gameObject();
    perf.Fit = perfFit.gameObject();
    // Where the stat bars stand outside the shop and inside it (beside the shop's panel).
    if (hub.vehicleStats) {
        // The bars' present anchor, position and size are copied to a marker before the shop can
        // move them, so the way back is recorded. The second marker has the same size but hangs
        // from the top left corner.
        if (auto* stats = hub.vehicleStats->GetComponent<RectTransform>()) {
            RectTransform& outside = Place(*canvas, "Car Stats Position", stats->anchorMin, stats->anchoredPosition, stats->sizeDelta);
            RectTransform& inside = Place(*canvas, "Car Stats Position Performance", kTopLeft, {24, -86}, stats->sizeDelta);
            perf.CarStatsPosition = outside.gameObject();
            perf.CarStatsPositionPerformance = inside.gameObject();
        }
    }
    // Hidden once its children are made; the shop opens it through the PerformanceTuning handle.
    perfPanel.SetActive(false);

    // ---- The body-kit shop's panel.
    Image& bodyBack = Picture(*canvas, "Body Tuning", kBottom, {0, 24}, {760, 260}, "Panel", kPanel);
    bodyBack.raycastTarget = true;
    SceneObject& bodyPanel = bodyBack.gameObject();
    body.BodyTuningMenu = bodyPanel;
    Label(bodyPanel, "Title", kTop, {0, -8}, {700, 34}, 26, "BODY KIT", kUiAccent);
    Button& partCatPrev = Arrow(bodyPanel, "Previous Category", kTop, {-230, -62}, false, call(b, &VrakBodyTuning::PreviousTuningCategory));
    Text& partName = Label(bodyPanel, "Category", kTop, {0, -62}, {400, 40}, 28);
    Button& partCatNext = Arrow(bodyPanel, "Next Category", kTop, {230, -62}, true, call(b, &VrakBodyTuning::NextTuningCategory));
    CategoryPictures(bodyPanel, body, "body");
    Button& partPrev = Arrow(bodyPanel, "Previous Part", kTop, {-200, -116}, false, call(b, &VrakBodyTuning::PreviousTuningPart));
    Text& partNumber = Label(bodyPanel, "Part", kTop, {0, -116}, {300, 40}, 26);
    Button& partNext = Arrow(bodyPanel, "Next Part", kTop, {200, -116}, true, call(b, &VrakBodyTuning::NextTuningPart));
    body.PartPrice = Label(bodyPanel, "Price", kTop, {305, -116}, {140, 40}, 24, "", kUiAccent);
    // Buy and Fit share one place here too, shifted left to make room for Undo.
    Button& bodyBuy = MakeButton(bodyPanel, "Buy Button", kBottom, {-240, 18}, {200, 56}, "BUY", call(b, &VrakBodyTuning::BuyPart), kUiPrimary);
    Button& bodyFit = MakeButton(bodyPanel, "Fit Button", kBottom, {-240, 18}, {200, 56}, "FIT", call(b, &VrakBodyTuning::SelectTuningPart), kUiPrimary);
    // Undo and the closing button both call Back; Undo leaves the panel open afterwards.
    Button& bodyUndo = MakeButton(bodyPanel, "Undo Button", kBottom, {0, 18}, {200, 56}, "UNDO", call(b, &VrakBodyTuning::Back));
    // The fitted parts are restored before the panel closes, so a part that was only tried on does
    // not stay on the model.
    Button& bodyClose = MakeButton(bodyPanel, "Close Button", kBottom, {240, 18}, {200, 56}, "BACK", [b] {
        if (!b) return;
        b->Back();  // the model goes back to its fitted parts
        b->CloseBodyTuning();
    });
    body.Buy = bodyBuy.gameObject();
    body.Fit = bodyFit.gameObject();
    bodyPanel.SetActive(false);

    // ---- The stance editor's panel.
    using Row = Vrak::MenuInput::Row;
    // Makes a key row act by pressing the real button, so keys and pointer run the same code. A
    // button that is gone is ignored.
    auto press = [](Button& button) { return [r = Ref<Button>(button)] { if (r) r->Press(); }; };
    // Declared outside the block because the rows and the cancel handler at the end use them. They
    // stay empty when there is no stance shop.
    Ref<Button> stanceClose;
    Ref<Dropdown> stanceDrop;
    std::vector<Row> stanceRows;
    if (d) {
        VrakDetailsTuning& stance = *d;
        // The models' current positions are taken as stock here, ahead of the sliders that can
        // move them.
        stance.car = StanceRecords(data, hub);
        stance.CarSelectorScript = hub;
        stance.LocalizationManager = hub.LocalizationManager;
        stance.behaviour = hub.behaviourScript;
        stance.ButtonSound = body.ButtonSound;
        stance.MainMenu = hub.mainPanel;
        stance.TuningMenu = hub.TuningMenu;
        stance.CarStats = hub.vehicleStats;
        Image& stanceBack = Picture(*canvas, "Details Tuning", kBottom, {0, 24}, {860, 290}, "Panel", kPanel);
        stanceBack.raycastTarget = true;
        SceneObject& panel = stanceBack.gameObject();
        stance.DetailsTuningMenu = panel;
        Label(panel, "Title", kTop, {0, -8}, {700, 34}, 26, "STANCE", kUiAccent);
        // The counterpart of call for methods that take a slider's value.
        auto setter = [d](void (VrakDetailsTuning::*method)(float)) {
            return [d, method](float v) {
                if (d) (d.get()->*method)(v);
            };
        };
        using namespace Vrak::CarKeys;
        // Two pages: the wheels' tilt and track, then height, steering and the handling preset.
        SceneObject& wheelsPage = Place(panel, "Wheels Page", kCentre, {0, 0}, {760, 250}).gameObject();
        SceneObject& handlingPage = Place(panel, "Handling Page", kCentre, {0, 0}, {760, 250}).gameObject();
        // The wheels page comes first, matching the 1/2 and 2/2 in the titles and the page left
        // visible below.
        stance.panels = {wheelsPage, handlingPage};
        Label(wheelsPage, "Page Title", kTopLeft, {24, -8}, {260, 34}, 18, TextAnchor::MiddleLeft, "CAMBER AND TRACK  1/2", kUiMuted);
        Label(handlingPage, "Page Title", kTopLeft, {24, -8}, {260, 34}, 18, TextAnchor::MiddleLeft, "HEIGHT AND HANDLING  2/2", kUiMuted);
        Slider& fc = StanceSlider(wheelsPage, "FRONT CAMBER", {20, -60}, kCamberRange, setter(&VrakDetailsTuning::SetFrontCamber));
        Slider& rc = StanceSlider(wheelsPage, "REAR CAMBER", {20, -110}, kCamberRange, setter(&VrakDetailsTuning::SetBackCamber));
        Slider& fo = StanceSlider(wheelsPage, "FRONT TRACK", {400, -60}, kOffsetRange, setter(&VrakDetailsTuning::SetFrontOffSet));
        Slider& ro = StanceSlider(wheelsPage, "REAR TRACK", {400, -110}, kOffsetRange, setter(&VrakDetailsTuning::SetBackOffSet));
        Slider& fh = StanceSlider(handlingPage, "RIDE HEIGHT", {20, -60}, kHeightRange, setter(&VrakDetailsTuning::SetFrontHeight));
        Slider& sa = StanceSlider(handlingPage, "STEERING", {20, -110}, kSteerAngleRange, setter(&VrakDetailsTuning::SetSteerAngle));
        Label(handlingPage, "Handling Caption", kTopLeft, {400, -60}, {140, 40}, 18, "HANDLING", kUiMuted);
        Image& dropFace = Picture(handlingPage, "Handling", kTopLeft, {550, -60}, {190, 40}, "Button", kUiButton);
        dropFace.raycastTarget = true;
        auto& drop = dropFace.gameObject().AddComponent<Dropdown>();
        Tint(drop);
        drop.captionText = Label(dropFace.gameObject(), "Label", kCentre, {0, 0}, {180, 40}, 18);
        drop.itemFontSize = 18;
        // SelectBehavior receives the option's position in this list, so the order of
        // kHandlingPresets is the stored number and must not be rearranged.
        for (const char* preset : kHandlingPresets) drop.options.push_back({preset, {}});
        // Updates the caption now that there are options to show. It runs before the listener is
        // added, so it cannot select a preset.
        drop.RefreshShownValue();
        drop.onValueChanged.AddListener([d](int i) {
            if (d) d->SelectBehavior(i);
        });
        if (hub.behaviourScript) hub.behaviourScript->drop = drop;
        stanceDrop = drop;
        // Placed on the panel, not on a page, so it stays in view when the pages change.
        Button& nextPage = MakeButton(panel, "Next Page Button", kTopRight, {-20, -8}, {170, 40}, "NEXT PAGE",
                                      call(d, &VrakDetailsTuning::NextPanel));
        // Leaves the wheels page as the one shown on first opening. Objects can still be added to
        // the hidden page, as the steering value is below.
        handlingPage.SetActive(false);
        stance.FrontCamberSlider = fc;
        stance.RearCamberSlider = rc;
        stance.FrontOffSetSlider = fo;
        stance.RearOffSetSlider = ro;
        stance.FrontHeighSlider = fh;
        stance.SteerAngleSlider = sa;
        stance.SteerAngleValueText = Label(handlingPage, "Steer Value", kTopLeft, {364, -110}, {70, 40}, 18, "", Color::white());
        stance.PriceText = Label(panel, "Price", kBottom, {-240, 74}, {200, 30}, 22, "", kUiAccent);
        Button& buy = MakeButton(panel, "Buy Button", kBottom, {-240, 18}, {200, 56}, "BUY", call(d, &VrakDetailsTuning::Back), kUiPrimary);
        Button& apply = MakeButton(panel, "Apply Button", kBottom, {-240, 18}, {200, 56}, "APPLY", call(d, &VrakDetailsTuning::ApplyTuning), kUiPrimary);
        Button& reset = MakeButton(panel, "Reset Button", kBottom, {0, 18}, {200, 56}, "RESET", call(d, &VrakDetailsTuning::ResetStace));
        // Load comes before closing so that slider changes that were not applied are undone on the
        // model.
        Button& close = MakeButton(panel, "Close Button", kBottom, {240, 18}, {200, 56}, "BACK", [d] {
            if (!d) return;
            d->Load();  // the model goes back to the stored stance
            d->CloseBodyTuning();
        });
        stanceClose = close;
        stance.BuyButton = buy.gameObject();
        stance.ApplyButton = apply.gameObject();
        // Moves a slider by a share of its own range, so one key press feels alike on sliders with
        // different limits: 0.05 on a range of 0 to 10 is a step of 0.5.
        auto nudge = [](Slider& s, float share) {
            return [r = Ref<Slider>(s), share] {
                if (r) r->SetValue(r->value() + share * (r->maxValue - r->minValue));
            };
        };
        stanceRows.push_back(Row{&nextPage.gameObject(), {}, {}, {}});
        // The sliders are listed in the order they stand on the two pages, with a step of five
        // percent to either side.
        for (Slider* s : {&fc, &rc, &fo, &ro, &fh, &sa}) stanceRows.push_back(Row{&s->gameObject(), nudge(*s, -0.05f), nudge(*s, 0.05f), {}});
        // Steps the dropdown with wrap-around: with three presets, one back from 0 gives (-1 + 3)
        // % 3 = 2. The empty test also keeps n from being zero in the modulo.
        auto pick = [r = Ref<Dropdown>(drop)](int delta) {
            return [r, delta] {
                if (!r || r->options.empty()) return;
                const int n = static_cast<int>(r->options.size());
                r->SetValue(((r->value() + delta) % n + n) % n);
            };
        };
        stanceRows.push_back(Row{&drop.gameObject(), pick(-1), pick(1), pick(1)});
        stanceRows.push_back(Row{&buy.gameObject(), {}, {}, {}});
        stanceRows.push_back(Row{&apply.gameObject(), {}, {}, {}});
        stanceRows.push_back(Row{&reset.gameObject(), {}, {}, {}});
        stanceRows.push_back(Row{&close.gameObject(), {}, {}, {}});
        // Hidden last, as the other panels are; opening it is up to the shop.
        panel.SetActive(false);
    }

    // ---- The paint shop: one body, glass, wheel and neon material per showroom car.
    Ref<VrakPaintTuning> paintRef = hub.paintScript;
    Ref<Button> paintClose;
    Ref<Text> paintName, paintValue, paintSpecular, paintShape;
    Ref<Slider> paintFinish;
    std::vector<Row> paintRows;
    Button* openPaint = nullptr;
    if (paintRef) {
        VrakPaintTuning& shop = *paintRef;
        shop.CarSelectorScript = hub;
        shop.LocalizationManager = hub.LocalizationManager;
        shop.CarStats = hub.vehicleStats;
        shop.ButtonSound = body.ButtonSound;
        shop.FitSounds = fit;
        // Each showroom vehicle adds one entry to each of the four material lists, even if it is
        // null, so the lists keep the same index as menuVehicles.
        for (auto& v : hub.menuVehicles) {
            std::shared_ptr<Material> bodyMat, glassMat, wheelMat, neonMat;
            auto definition = Resources::LoadJson("PlayerVehicles/" + v.resourceName + ".json");
            if (v.vehicle && definition) {
                Vrak::PaintPieces pieces = Vrak::FindPaintPieces(*v.vehicle, *definition);
                // Copies the first renderer's material and puts the copy on the whole group. One
                // colour change then paints all its pieces, and the material they came with is
                // left as it was. An empty group gives null.
                auto share = [](std::vector<Ref<MeshRenderer>> list) {
                    std::shared_ptr<Material> m;
                    for (auto& r : list) {
                        if (!r) continue;
                        if (!m) m = std::make_shared<Material>(*r->sharedMaterial());
                        r->SetSharedMaterial(m);
                    }
                    return m;
                };
                bodyMat = share(pieces.body);
                // The glass is a single renderer, wrapped in a list so the same helper can copy
                // its material.
                glassMat = share({pieces.glass});
                wheelMat = share(pieces.rims);
                SceneObject& glow = Vrak::AddNeonGlow(*v.vehicle, *definition);
                // A black glow adds no light, so the showroom car keeps its glow on for the shop to colour.
                v.vehicle->AddComponent<::Neon>().neon = glow;
                // The glow's material is taken as it is, without a copy, so colouring it changes
                // the glow object directly.
                neonMat = glow.GetComponent<MeshRenderer>()->sharedMaterial();
                // The factory colour is what a car with no colour chosen shows.
                if (bodyMat && shop.Mat.empty()) shop.Paint = bodyMat->color();
            }
            // Pushed after the test for an empty Mat above. That order is what limits the factory
            // colour to the first vehicle; if the first has no body material, a null is pushed and
            // later cars do not set it either.
            shop.Mat.push_back(bodyMat);
            shop.GMat.push_back(glassMat);
            shop.WheelMats.push_back(wheelMat);
            shop.Nmat.push_back(neonMat);
        }
        // The shop's pictures: the lists the cars read too, so a stored index is the same picture.
        shop._Liverys = Vrak::PaintAssets::Liveries();
        shop.GlassDecals = Vrak::PaintAssets::GlassDecals();
        shop.Shapes = Vrak::PaintAssets::NeonShapes();
        for (const auto& v : hub.menuVehicles) {
            auto definition = Resources::LoadJson("PlayerVehicles/" + v.resourceName + ".json");
            const Json garage = definition && definition->is_object() ? definition->value("garage", Json::object()) : Json::object();
            // A car without a carNumber uses its place in the list: the size is read before the
            // push, so the third car gets 2.
            shop.RustyTextures.push_back(Vrak::PaintAssets::Rust(garage.value("carNumber", static_cast<int>(shop.RustyTextures.size()))));
        }
        shop.CategoryImage = Vrak::PaintAssets::CategoryPictures();
        shop.SprayLoadSound = AudioClip::Load("Spray");
        // Uses the canvas's audio source if there is one and adds one otherwise, so that the menu
        // does not gain a second.
        shop.AuSource = canvas->GetComponent<AudioSource>() ? canvas->GetComponent<AudioSource>() : &canvas->AddComponent<AudioSource>();

        Image& paintBack = Picture(*canvas, "Paint Tuning", kBottom, {0, 24}, {760, 330}, "Panel", kPanel);
        paintBack.raycastTarget = true;
        SceneObject& panel = paintBack.gameObject();
        panel.SetActive(false);
        shop.HupeSource = panel.AddComponent<AudioSource>();
        // Keeps the horn quiet when the panel is opened; it should sound on request.
        shop.HupeSource->playOnAwake = false;
        panel.AddComponent<Clacson>();  // H plays the horn shown
        // The flame colours and horns every car carries, in the cars' own order.
        shop.n2oCol.assign(N2O::Palette().begin(), N2O::Palette().end());
        // The order is the meaning of the stored horn index, so it has to be the list the cars
        // use.
        shop.HupeClips = CarHupe::HornClips();
        // The guard matters because front() on an empty list is undefined.
        if (!shop.HupeClips.empty()) shop.HupeSource->clip = shop.HupeClips.front();
        Label(panel, "Title", kTop, {0, -8}, {700, 34}, 26, "PAINT", kUiAccent);
        Button& catPrev = Arrow(panel, "Previous Category", kTop, {-230, -56}, false, call(paintRef, &VrakPaintTuning::PreviousTuningCategory));
        // Made here and not by CategoryPictures, since this shop's pictures come from PaintAssets
        // and stand at other offsets.
        shop.PreviuosCategoryImageUI = Picture(panel, "Previous Category Picture", kTop, {-300, -56}, {40, 40}, Sprite{}, Color{1, 1, 1, 0.6f});
        shop.CategoryImageUI = Picture(panel, "Category Picture", kTop, {-160, -56}, {52, 52}, Sprite{}, Color::white());
        paintName = Label(panel, "Category", kTop, {10, -56}, {250, 40}, 26);
        Button& catNext = Arrow(panel, "Next Category", kTop, {230, -56}, true, call(paintRef, &VrakPaintTuning::NextTuningCategory));
        shop.NextCategoryImageUI = Picture(panel, "Next Category Picture", kTop, {300, -56}, {40, 40}, Sprite{}, Color{1, 1, 1, 0.6f});
        // Both value arrows go through StepPaint, which finds the list and limits for the category
        // shown at the time of the click.
        auto step = [paintRef](int delta) {
            return [paintRef, delta] {
                if (paintRef) StepPaint(*paintRef, delta);
            };
        };
        Button& valPrev = Arrow(panel, "Previous Value", kTop, {-230, -110}, false, step(-1));
        paintValue = Label(panel, "Value", kTop, {0, -110}, {300, 40}, 24, "", Color::white());
        Button& valNext = Arrow(panel, "Next Value", kTop, {230, -110}, true, step(1));
        shop.PaintPrice = Label(panel, "Price", kTop, {322, -110}, {116, 40}, 20, "", kUiAccent);

        // One section per category below the value; the shop shows the current one.
        for (int c = 0; c < VrakPaintTuning::kCategories; ++c) {
            // Sections are pushed in category order and looked up by category number just below,
            // so none may be left out. They start hidden.
            SceneObject& section = Place(panel, std::string("Section ") + kPaintSections[c], kTop, {0, -160}, {740, 98}).gameObject();
            shop.Panels.push_back(section);
            section.SetActive(false);
        }
        SceneObject& bodySection = *shop.Panels[VrakPaintTuning::BodyColour];
        const char* tabs[] = {"Colour Tab", "Specular Tab", "Finish Tab"};
        const char* tabCaptions[] = {"COLOUR", "SPECULAR", "FINISH"};
        // Tabs and sub-panels are two parallel lists: tab i opens BodyPanels[i], so both must keep
        // the order colour, specular, finish.
        std::vector<Ref<Button>> tabButtons;
        for (int i = 0; i < 3; ++i)
            tabButtons.push_back(MakeButton(bodySection, tabs[i], kTop, {-170.0f + 170.0f * i, -2}, {160, 40}, tabCaptions[i], [paintRef, i] {
                if (paintRef) paintRef->SetBodyPanels(i);
            }));
        for (const char* name : {"Colour Panel", "Specular Panel", "Finish Panel"}) {
            SceneObject& sub = Place(bodySection, name, kBottom, {0, 0}, {740, 46}).gameObject();
            shop.BodyPanels.push_back(sub);
            sub.SetActive(false);
        }
        Label(*shop.BodyPanels[0], "Hint", kCentre, {0, 0}, {600, 40}, 18, "The arrows above choose the body colour", kUiMuted);
        // Highlights step through the body colour list with wrap-around: with ten colours, one on
        // from 9 gives 0 and one back from 0 gives 9. An empty list returns early, before the
        // modulo.
        auto specularStep = [paintRef](int delta) {
            return [paintRef, delta] {
                if (!paintRef || paintRef->BodyCol.empty()) return;
                const int n = static_cast<int>(paintRef->BodyCol.size());
                paintRef->SetSpecular(((paintRef->SpecularColIndex + delta) % n + n) % n);
            };
        };
        Button& specPrev = Arrow(*shop.BodyPanels[1], "Previous Specular", kCentre, {-230, 0}, false, specularStep(-1));
        Text& specular = Label(*shop.BodyPanels[1], "Specular", kCentre, {0, 0}, {300, 40}, 20, "", Color::white());
        Button& specNext = Arrow(*shop.BodyPanels[1], "Next Specular", kCentre, {230, 0}, true, specularStep(1));
        // The finish goes from 0 to the loader's largest blur. GarageLabels writes the shop's
        // value back to this slider without calling the listener.
        Slider& finish = StanceSlider(*shop.BodyPanels[2], "FINISH", {200, -3}, {0, PaintLoader_Net::kMaxBlur}, [paintRef](float v) {
            if (paintRef) paintRef->SetOpacity(v);
        });
        SceneObject& liverySection = *shop.Panels[VrakPaintTuning::LiveryCategory];
        Button& removeLivery = MakeButton(liverySection, "Remove Livery Button", kTop, {0, -2}, {240, 44}, "REMOVE LIVERY",
                                          call(paintRef, &VrakPaintTuning::RemoveLivery));
        SceneObject& neonSection = *shop.Panels[VrakPaintTuning::NeonCategory];
        // The same wrapping step over the neon shapes. Its limit is the number of loaded pictures,
        // not the number of names in kNeonShapes.
        auto shapeStep = [paintRef](int delta) {
            return [paintRef, delta] {
                if (!paintRef || paintRef->Shapes.empty()) return;
                const int n = static_cast<int>(paintRef->Shapes.size());
                paintRef->SetNeonShape(((paintRef->neonShapeIndex + delta) % n + n) % n);
            };
        };
        Button& shapePrev = Arrow(neonSection, "Previous Shape", kTop, {-230, -24}, false, shapeStep(-1));
        Text& shapeName = Label(neonSection, "Shape", kTop, {0, -24}, {300, 40}, 20, "", Color::white());
        Button& shapeNext = Arrow(neonSection, "Next Shape", kTop, {230, -24}, true, shapeStep(1));
        Slider& pulseSlider = StanceSlider(neonSection, "NEON PULSE", {200, -50}, {0, 3}, [paintRef](float v) {
            if (paintRef) paintRef->SetNeonPulseSpeed(v);
        });
        // The shop keeps the slider as well as being called by it, so it can set the slider to a
        // pulse speed of its own.
        shop.NeonPulseSlider = pulseSlider;

        // The spray over the showroom car when a body colour is bought or applied.
        Ref<Spray> spray;
        // The spray hangs under the first showroom car's parent, not under the car. If there is no
        // car, no model or no parent, the stage is null, no spray is made and sprayBody does
        // nothing.
        if (SceneObject* stage = hub.menuVehicles.empty() || !hub.menuVehicles.front().vehicle ? nullptr
                                  : hub.menuVehicles.front().vehicle->transform().parent() ? &hub.menuVehicles.front().vehicle->transform().parent()->gameObject() : nullptr) {
            SceneObject& can = stage->CreateChild("Spray");
            can.transform().SetLocalPosition({0, 1.2f, 0});
            // A single burst: 120 particles a second for 0.6 seconds is about 72, well below the
            // cap of 200. With a life of 0.8 seconds the last are gone after about 1.4.
            auto& particles = can.AddComponent<ParticleSystem>();
            particles.playOnAwake = false;
            particles.loop = false;
            particles.duration = 0.6f;
            particles.emissionRate = 120;
            particles.maxParticles = 200;
            particles.startLifetime = 0.8f;
            particles.startSpeed = 2.5f;
            particles.startSize = 0.25f;
            auto& sprayScript = can.AddComponent<Spray>();
            sprayScript.paintTuning = paintRef;
            sprayScript.system = particles;
            sprayScript.source = can.AddComponent<AudioSource>();
            // Relies on SprayLoadSound having been loaded above.
            sprayScript.clip = shop.SprayLoadSound;
            spray = sprayScript;
        }
        // Runs for a chosen body colour alone: other categories and the factory colour, index -1,
        // get no spray.
        auto sprayBody = [paintRef, spray] {
            if (paintRef && spray && paintRef->CategorySelected == VrakPaintTuning::BodyColour && paintRef->BodyColIndex >= 0)
                spray->SprayAction(paintRef->BodyColIndex);
        };
        Button& buy = MakeButton(panel, "Buy Button", kBottom, {-240, 18}, {200, 56}, "BUY", [paintRef, sprayBody] {
            if (!paintRef) return;
            // BuyColor's outcome is read from the balance. A fall from 1000 to 800 means a sale
            // and starts the spray; an unchanged balance means a refusal and does not.
            const int money = Vrak::PlayerData::currency;
            paintRef->BuyColor();
            if (Vrak::PlayerData::currency < money) sprayBody();
        }, kUiPrimary);
        Button& apply = MakeButton(panel, "Apply Button", kBottom, {-240, 18}, {200, 56}, "APPLY", [paintRef, sprayBody] {
            if (!paintRef) return;
            paintRef->FitColor();
            paintRef->PlayFitSound();
            sprayBody();
        }, kUiPrimary);
        Ref<SceneObject> panelRef = panel;
        Ref<SceneObject> tuningRef = tuning;
        // Unlike the other shops, paint is opened and closed by the lambdas here, which swap the
        // panel and the garage menu themselves.
        Button& close = MakeButton(panel, "Close Button", kBottom, {240, 18}, {200, 56}, "BACK", [paintRef, panelRef, tuningRef] {
            if (paintRef) paintRef->Back();  // the showroom car goes back to its stored paint
            if (panelRef) panelRef->SetActive(false);
            if (tuningRef) tuningRef->SetActive(true);
        });
        paintClose = close;
        shop.BuyButton = buy.gameObject();
        shop.ApplyButton = apply.gameObject();
        // Both handles are tested before anything is hidden, so the garage menu cannot vanish
        // without the paint panel taking its place. The panel is active before the shop is
        // started, and the body section begins on its first tab.
        openPaint = &MakeButton(tuning, "Paint Button", kBottom, {0, 160}, {230, 56}, "PAINT", [paintRef, panelRef, tuningRef] {
            if (!paintRef || !panelRef) return;
            if (tuningRef) tuningRef->SetActive(false);
            panelRef->SetActive(true);
            paintRef->PaintStart();
            paintRef->NextSection();  // shows the current category's section and reloads the stored paint
            paintRef->SetBodyPanels(0);
        }, kUiPrimary);
        paintSpecular = specular;
        paintShape = shapeName;
        paintFinish = finish;
        // Finds the open tab by asking the sub-panels, with 0 if none is active. Adding 3 before
        // the modulo keeps a step back from 0 positive: (0 - 1 + 3) % 3 = 2.
        auto tabStep = [paintRef](int delta) {
            return [paintRef, delta] {
                if (!paintRef) return;
                int shown = 0;
                for (size_t i = 0; i < paintRef->BodyPanels.size(); ++i)
                    if (paintRef->BodyPanels[i] && paintRef->BodyPanels[i]->activeSelf()) shown = static_cast<int>(i);
                paintRef->SetBodyPanels((shown + delta + 3) % 3);
            };
        };
        // On the Buy and Apply rows left and right still change the value, so a player can browse
        // without leaving the button. The three tabs share one row, anchored on the first.
        paintRows = {Row{&paintName->gameObject(), press(catPrev), press(catNext), {}},
                     Row{&paintValue->gameObject(), press(valPrev), press(valNext), {}},
                     Row{&tabButtons[0]->gameObject(), tabStep(-1), tabStep(1), {}},
                     Row{&specular.gameObject(), press(specPrev), press(specNext), {}},
                     Row{&finish.gameObject(), {}, {}, {}},
                     Row{&removeLivery.gameObject(), {}, {}, {}},
                     Row{&shapeName.gameObject(), press(shapePrev), press(shapeNext), {}},
                     Row{&pulseSlider.gameObject(), {}, {}, {}},
                     Row{&buy.gameObject(), press(valPrev), press(valNext), {}},
                     Row{&apply.gameObject(), press(valPrev), press(valNext), {}},
                     Row{&close.gameObject(), {}, {}, {}}};
    }

    // Sits on the canvas and not on a panel, so one component serves the shops whichever of them
    // is open.
    auto& labels = canvas->AddComponent<GarageLabels>();
    labels.paint = paintRef;
    labels.paintName = paintName;
    labels.paintValue = paintValue;
    labels.paintSpecular = paintSpecular;
    labels.paintShape = paintShape;
    labels.paintFinish = paintFinish;
    labels.performance = perf;
    labels.body = body;
    labels.upgradeName = upgradeName;
    labels.partName = partName;
    labels.partNumber = partNumber;

    // Keys and controllers: the rows of whichever panel shows.
    if (auto* input = canvas->GetComponent<Vrak::MenuInput>()) {
        // The garage menu and the shops share this one state's list, so rows of hidden panels are
        // in it too.
        auto& rows = input->rows[static_cast<size_t>(MenuManager::State::TuningMenu)];
        // These four inserts all go to the front, so they are written in reverse: the finished
        // order is performance, body kit, stance, paint, then the rows that were there before.
        if (openPaint) rows.insert(rows.begin(), Row{&openPaint->gameObject(), {}, {}, {}});
        if (openStance) rows.insert(rows.begin(), Row{&openStance->gameObject(), {}, {}, {}});
        rows.insert(rows.begin(), Row{&openBody.gameObject(), {}, {}, {}});
        rows.insert(rows.begin(), Row{&openPerf.gameObject(), {}, {}, {}});
        rows.push_back(Row{&upgradeName.gameObject(), press(catPrev), press(catNext), {}});
        rows.push_back(Row{&perf.LevelText->gameObject(), press(lvPrev), press(lvNext), {}});
        // Left and right on Buy and Fit change the level, as on the level row itself.
        rows.push_back(Row{&perfBuy.gameObject(), press(lvPrev), press(lvNext), {}});
        rows.push_back(Row{&perfFit.gameObject(), press(lvPrev), press(lvNext), {}});
        rows.push_back(Row{&perfClose.gameObject(), {}, {}, {}});
        rows.push_back(Row{&partName.gameObject(), press(partCatPrev), press(partCatNext), {}});
        rows.push_back(Row{&partNumber.gameObject(), press(partPrev), press(partNext), {}});
        rows.push_back(Row{&bodyBuy.gameObject(), press(partPrev), press(partNext), {}});
        rows.push_back(Row{&bodyFit.gameObject(), press(partPrev), press(partNext), {}});
        rows.push_back(Row{&bodyUndo.gameObject(), {}, {}, {}});
        rows.push_back(Row{&bodyClose.gameObject(), {}, {}, {}});
        // Both lists are empty when their shop is absent, so no test is needed.
        rows.insert(rows.end(), stanceRows.begin(), stanceRows.end());
        rows.insert(rows.end(), paintRows.begin(), paintRows.end());
        if (toGarage) {
            auto& customRows = input->rows[static_cast<size_t>(MenuManager::State::Customize)];
            // Put first, ahead of the rows the customise screen already has.
            customRows.insert(customRows.begin(), Row{&toGarage->gameObject(), {}, {}, {}});
        }
        // Escape or B leaves an open shop before it leaves the garage.
        input->onCancel = [p, b, d, stanceClose, stanceDrop, paintClose, closeBody = Ref<Button>(bodyClose)] {
            // An open preset list is the innermost layer, so it goes first; the stance panel stays
            // open for the next press.
            if (stanceDrop && stanceDrop->IsExpanded()) {
                stanceDrop->Hide();
                return true;
            }
            // The paint shop is judged by whether its button is visible, since its opening and
            // closing happen in this file; the others are judged by their Activate flag.
            if (paintClose && paintClose->gameObject().activeInHierarchy()) {
                paintClose->Press();
                return true;
            }
            if (d && d->Activate && stanceClose) {
                // Presses the button instead of calling CloseBodyTuning, so the stored stance is
                // loaded back first.
                stanceClose->Press();
                return true;
            }
            if (p && p->Activate) {
                // Closed directly, because this shop's BACK button does nothing more than this
                // call.
                p->ClosePerformanceTuning();
                return true;
            }
            if (b && b->Activate && closeBody) {
                // Goes through the button so that parts tried on are taken off before closing.
                closeBody->Press();
                return true;
            }
            // No shop was open, so the cancel is left to the caller.
            return false;
        };
    }
}

}  // namespace tolvan::scenes
