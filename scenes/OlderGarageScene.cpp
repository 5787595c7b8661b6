/*
 * Builds three scenes in code from one JSON description: a garage with repair, body kit, paint,
 * performance and stance screens, a shop menu for cars and tracks, and a showcase. Registration
 * hands World a builder for each scene; on load the builder gets the parsed description, raises
 * the workshop and hidden car models, creates the screen components, and wires their public fields
 * to the widgets it makes. Widgets call back through Ref handles, and a label component copies
 * screen state into text. The car's position in the JSON array is the index shared by the models
 * and the per-car lists, so their order must agree.
 */
#include "scenes/OlderGarageScene.h"
#include "scenes/SceneKit.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CarKeys.h"
#include "garage/CarRepairSystem.h"
#include "garage/CarSelector.h"
#include "garage/CarSetup.h"
#include "garage/ChangeColor.h"
#include "garage/DetailsTuning1.h"
#include "garage/PerformanceTuning.h"
#include "garage/TuningController.h"
#include "menus/Options.h"
#include "menus/RaceSelection.h"
#include "menus/Test.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "scenes/UiKit.h"
#include "world/CarSpawner.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

const Color kPanel{0.07f, 0.06f, 0.06f, 0.88f};
const Color kButton{0.26f, 0.22f, 0.2f, 1};
const Color kPrimary{0.95f, 0.5f, 0.12f, 1};
// Also the fallback for the showroom's accentColor, so a change here recolours the lift rails and
// wall strips of a description that sets none.
const Color kAccent{1, 0.62f, 0.2f, 1};
const Color kMuted{0.76f, 0.72f, 0.68f, 1};
const Color kWarning{0.95f, 0.3f, 0.22f, 1};

// Indexed by the body kit's CategorySelected. OlderGarageLabels checks that index against
// TuningController::kCategories and not against this array's length, so a category added there
// needs a name here too.
constexpr const char* kPartNames[] = {"FRONT BUMPER", "REAR BUMPER", "SIDE SKIRTS", "HOOD", "ROOF", "SPOILER", "WHEELS"};
// The label code checks the category against a literal 3, so that bound and this array have to
// change together.
constexpr const char* kUpgradeNames[] = {"ENGINE", "TURBO", "BRAKES"};

// The fallback covers a missing key, a value that is no array and an array shorter than three.
// Alpha comes out as 1 even when a fourth number is given: [0.2, 0.1, 0.1, 0.5] is opaque. An
// element that is not a number makes get<float> throw, which ends the scene's build in Register's
// catch.
Color ReadColor(const Json& j, const char* key, Color fallback) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return fallback;
    const auto& a = j[key];
    return Color{a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), 1};
}

// ---- Widgets

// The workshop's buttons are warm-coloured, not the main menu's blue.
Button& OlderButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, const std::string& caption,
                    std::function<void()> onClick, Color color = kButton) {
    return MakeButton(parent, name, anchor, offset, size, caption, std::move(onClick), {color, {}, 0.38f});
}

// A captioned slider row of a panel; `interactive` false makes a display-only bar.
Slider& SliderRow(SceneObject& parent, const std::string& caption, Vec2 offset, float width, float min, float max,
                  std::function<void(float)> onChange, bool interactive = true) {
    SceneObject& row = Place(parent, caption + " Row", kTopLeft, offset, {width, 36}).gameObject();
    Label(row, "Caption", kLeft, {0, 0}, {130, 36}, 17, TextAnchor::MiddleLeft, caption, kMuted);
    // The caption takes 130 of the 140 units, which leaves a gap of 10 before the bar: a row of
    // 382 gets a bar of 242, a row of 324 one of 184.
    const float barWidth = width - 140;
    SceneObject& o = Place(row, "Slider", kRight, {0, 0}, {barWidth, 20}).gameObject();
    Picture(o, "Back", kCentre, {0, 0}, {barWidth, 20}, "Bar", Color{1, 1, 1, 0.15f});
    RectTransform& fillArea = Place(o, "Fill Area", kCentre, {0, 0}, {barWidth, 20});
    Image& fill = Picture(fillArea.gameObject(), "Fill", kLeft, {0, 0}, {0, 20}, "Bar", kAccent);
    // The bar has to take whatever proportions the slider's value gives it, so the picture must
    // not hold on to its own aspect.
    fill.preserveAspect = false;
    fill.rectTransform()->Stretch();
    auto& slider = o.AddComponent<Slider>();
    slider.fillRect = fill.rectTransform();
    if (interactive) {
        // The area is narrower than the bar by the handle's own width of 22, so a handle centred
        // on either end of it stays inside the bar. For a bar of 242 the area is 220 wide: the
        // centre runs from 11 to 231 and the handle's edges from 0 to 242.
        RectTransform& handleArea = Place(o, "Handle Area", kCentre, {0, 0}, {barWidth - 22, 20});
        Image& handle = Picture(handleArea.gameObject(), "Handle", kCentre, {0, 0}, {22, 30}, "Button", Color::white());
        // Invisible, with alpha 0: it gives the slider's own object a graphic as large as the bar,
        // so the pointer has more to hit than the handle.
        Image& hit = o.AddComponent<Image>();
        hit.color = Color{0, 0, 0, 0};
        Tint(slider);
        slider.targetGraphic = handle;
        slider.handleRect = handle.rectTransform();
    } else {
        slider.interactable = false;
    }
    slider.minValue = min;
    slider.maxValue = max;
    // The listener is attached after the limits are set, so a value change caused by the new range
    // does not reach onChange. An empty function is not added, because calling one would throw
    // std::bad_function_call; the display-only bars pass {}.
    if (onChange) slider.onValueChanged.AddListener(std::move(onChange));
    return slider;
}

// Wraps a method without arguments as a button callback. The Ref is copied into the closure and
// tested at the click, so a button that outlives its component does nothing. C is deduced apart
// from T because the type of &Derived::Method names the base class when the method is inherited;
// with one parameter the two deductions would conflict.
template <typename T, typename C>
std::function<void()> Call(Ref<T> ref, void (C::*method)()) {
    return [ref, method] {
        if (ref) (ref.get()->*method)();
    };
}

// The slider counterpart of Call, with the same test at the moment of use. Here one T serves both
// the Ref and the method, so the setter must be declared in the component's own class and not in a
// base of it.
template <typename T>
std::function<void(float)> Setter(Ref<T> ref, void (T::*method)(float)) {
    return [ref, method](float v) {
        if (ref) (ref.get()->*method)(v);
    };
}

// ---- Showroom

// The workshop: floor, a lift platform, walls with strip lights, lamps and the camera.
void BuildWorkshop(World& world, Scene& scene, const Json& room, Vec3 cameraAt, Vec3 lookAt) {
    // RenderSettings is static state shared by the scenes, so fog and ambient light are set here
    // outright and do not depend on what was there before.
    RenderSettings::fog = false;
    RenderSettings::ambientLight = Color{0.46f, 0.44f, 0.42f, 1};
    SceneObject& sun = world.CreateObject("Directional Light", scene);
    sun.transform().SetRotation(Euler(50, 150, 0));
    auto& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = Color{1, 0.95f, 0.88f, 1};
    light.intensity = 1.05f;

    SceneObject& shop = world.CreateObject("Workshop", scene);
    SceneObject& floor = shop.CreateChild("Floor");
    floor.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(80, 80);
    auto floorMaterial = std::make_shared<Material>("Standard");
    floorMaterial->SetColor(ReadColor(room, "floorColor", {0.11f, 0.1f, 0.09f, 1}));
    floor.AddComponent<MeshRenderer>().SetSharedMaterial(floorMaterial);
    // The depth follows the width at 0.8, so the default of 7.5 gives a deck 7.5 wide and 6 deep.
    // The deck is 0.2 high and centred at 0.1, which puts its top at 0.2; BuildCars adds that same
    // 0.2 when it sets a car down, so the two numbers must change together.
    const float size = room.value("turntableSize", 7.5f);
    const Color accent = ReadColor(room, "accentColor", kAccent);
    Block(shop, "Lift", {0, 0.1f, 0}, {size, 0.2f, size * 0.8f}, ReadColor(room, "turntableColor", {0.3f, 0.28f, 0.26f, 1}));
    // Rails and posts are placed from the deck's edge and follow its size. With 7.5 the edge is at
    // 3.75: the rail is centred at 3.9 and 0.3 wide, so it starts exactly there, and the post is
    // centred at 4.35, clear of the rail's outer side at 4.05.
    for (int side : {-1, 1}) {
        Block(shop, side < 0 ? "Lift Rail Left" : "Lift Rail Right", {side * (size / 2 + 0.15f), 0.12f, 0}, {0.3f, 0.24f, size * 0.8f},
              accent, true);
        Block(shop, side < 0 ? "Post Left" : "Post Right", {side * (size / 2 + 0.6f), 1.6f, 1.8f}, {0.3f, 3.2f, 0.3f},
              Color{0.35f, 0.33f, 0.32f, 1});
    }
    const Color wall = ReadColor(room, "wallColor", {0.2f, 0.17f, 0.14f, 1});
    // One wall is laid out on its parent's +z side, and the parent is turned by 0, 90, 180 and 270
    // degrees, so a change below applies to the four walls alike. The panel is 28 wide at a
    // distance of 14, so neighbours meet at the corners. Its inner face is at 13.8, and the strips
    // reach from 13.7 to 13.8, just in front of it.
    for (int k = 0; k < 4; ++k) {
        SceneObject& side = shop.CreateChild("Wall " + std::to_string(k + 1));
        side.transform().SetLocalRotation(Euler(0, 90.0f * static_cast<float>(k), 0));
        Block(side, "Panel", {0, 4.5f, 14}, {28, 9, 0.4f}, wall);
        Block(side, "Light Strip", {0, 6.2f, 13.75f}, {24, 0.25f, 0.1f}, Color{0.95f, 0.92f, 0.85f, 1}, true);
        Block(side, "Accent Strip", {0, 0.6f, 13.75f}, {26, 0.08f, 0.1f}, accent, true);
        Block(side, "Bench", {-6, 0.5f, 12.8f}, {6, 1, 1.4f}, Color{0.28f, 0.24f, 0.2f, 1});
    }
    // The lamps hang at 45, 135, 225 and 315 degrees on a circle of radius 6, towards the room's
    // corners and not its walls. The first one is at about (4.24, 5, 4.24).
    for (int i = 0; i < 4; ++i) {
        SceneObject& bulb = shop.CreateChild("Lamp " + std::to_string(i + 1));
        const float a = glm::radians(45.0f + 90.0f * static_cast<float>(i));
        bulb.transform().SetLocalPosition({std::cos(a) * 6, 5, std::sin(a) * 6});
        auto& lamp = bulb.AddComponent<Light>();
        lamp.type = LightType::Point;
        lamp.range = 14;
        lamp.intensity = 1.1f;
        lamp.color = Color{1, 0.93f, 0.84f, 1};
    }

    SceneObject& cameraObject = world.CreateObject("Main Camera", scene);
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = ReadColor(room, "backgroundColor", {0.06f, 0.05f, 0.05f, 1});
    camera.fieldOfView = 45;
    camera.farClipPlane = 150;
    cameraObject.AddComponent<AudioListener>();
    // The position goes first: LookAt works out the direction from where the camera stands at the
    // time of the call.
    cameraObject.transform().SetPosition(cameraAt);
    cameraObject.transform().LookAt(lookAt);
}

// The car's looks only, as the menu's showroom shows it.
bool BuildModel(World& world, SceneObject& root, const Json& definition) {
    // The batch ends when the function returns, so StripToLooks has run before it closes. After a
    // false return, whatever BuildVehicle had put under root is left to the caller, which hides
    // the object.
    World::AwakeBatch batch(world);
    if (!BuildVehicle(root, definition)) return false;
    StripToLooks(world, root);
    return true;
}

// One entry of the car list. A null root means that the car has no model; definition is filled
// together with root and is read again later to find the paint pieces and to place the neon glow.
struct CarModel {
    Ref<SceneObject> root;
    Json definition;
};

// Every car of the description on the lift, hidden; an entry whose model is missing keeps
// its place in the list (the car index is the position) with no model.
std::vector<CarModel> BuildCars(World& world, Scene& scene, const Json& data) {
    std::vector<CarModel> models;
    SceneObject& vehicles = world.CreateObject("Vehicles", scene);
    // Each array element yields exactly one entry, even one that is no object or whose model fails
    // to build. The scene builders rely on this when they read the same array again and index
    // models[i] next to cars[i].
    for (const Json& c : data.value("cars", Json::array())) {
        const std::string resource = c.is_object() ? c.value("resourceName", std::string()) : std::string();
        auto definition = Resources::LoadJson("PlayerVehicles/" + resource + ".json");
        SceneObject& model = vehicles.CreateChild(resource + " Model");
        CarModel m;
        if (!definition || !BuildModel(world, model, *definition)) {
            Log::Errorf("The older garage's car \"{}\" has no model", resource);
        } else {
            const Json wheels = definition->value("wheels", Json::object());
            // Stands the tyres on the lift: 0.2 for the deck's top, plus the wheel radius, minus
            // the height at which the wheels are mounted. With the defaults that is 0.2 + 0.34 +
            // 0.1 = 0.64; the wheel centre is then at 0.54 and the tyre's lowest point at 0.2.
            model.transform().SetLocalPosition({0, 0.2f + wheels.value("radius", 0.34f) - wheels.value("mountY", -0.1f), 0});
            model.transform().SetLocalRotation(Euler(0, 128, 0));
            m.root = model;
            m.definition = *definition;
        }
        // This also hides an object whose build failed, so a half-built car does not stand on the
        // lift.
        model.SetActive(false);
        models.push_back(std::move(m));
    }
    return models;
}

// Past the end of the list the last price goes on: with [100, 250], index 0 costs 100 and index 3
// costs 250. A value that is no array, an empty array or an entry that is no integer gives 0, and
// negative prices are raised to 0. The test for empty must come first, since size() - 1 would wrap
// around on an empty list.
int PriceAt(const Json& prices, size_t k) {
    if (!prices.is_array() || prices.empty()) return 0;
    const Json& p = prices[std::min(k, prices.size() - 1)];
    return p.is_number_integer() ? std::max(0, p.get<int>()) : 0;
}

// Paints a 64 by 64 livery picture from the entry's colours and pattern name. A pattern name not
// handled below leaves k at 0 and gives a plain picture in the first colour. Colours that are no
// array of at least three values are skipped.
std::shared_ptr<Texture2D> LiveryTexture(const Json& entry) {
    auto texture = std::make_shared<Texture2D>(64, 64);
    std::vector<Color> colours;
    for (const Json& c : entry.value("colors", Json::array()))
        if (c.is_array() && c.size() >= 3) colours.push_back(Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1});
    // At least one colour is needed, because the pixel loop takes k modulo the number of colours.
    if (colours.empty()) colours.push_back(Color::white());
    const std::string pattern = entry.value("pattern", std::string("plain"));
    const size_t n = colours.size();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Stripes put colour 1 in columns 24 to 29 and 34 to 39. The checker alternates
            // colours 0 and 1 in squares of 8 pixels. Bands share the height among the colours:
            // with three, rows 0 to 21 take the first, 22 to 42 the second and 43 to 63 the third.
            // The modulo below brings k back to 0 for a livery with one colour, so stripes and
            // checker come out plain.
            size_t k = 0;
            if (pattern == "stripes") k = (x >= 24 && x < 30) || (x >= 34 && x < 40) ? 1 : 0;
            else if (pattern == "checker") k = ((x / 8) + (y / 8)) % 2;
            else if (pattern == "bands") k = static_cast<size_t>(y * static_cast<int>(n) / 64);
            texture->SetPixel(x, y, colours[k % n]);
        }
    texture->Apply();
    return texture;
}

// ---- Scene glue

// Shows one of the screens' panels at a time.
class OlderTabs : public Component {
public:
    // The position in this list is the tab number that Show receives, so it must follow the order
    // of the tab buttons. An index outside the list hides the panels and shows none.
    std::vector<Ref<SceneObject>> panels;
    void Show(int index) {
        for (size_t k = 0; k < panels.size(); ++k)
            if (panels[k]) panels[k]->SetActive(static_cast<int>(k) == index);
    }
};

// What the screens keep only as numbers or pictures: category and part names, the
// condition and the colour sliders' positions. The body-kit and stance screens follow the
// selector's car through their SetCarSelected.
class OlderGarageLabels : public Component {
public:
    Ref<Vrak::CarSelector> selector;
    Ref<Vrak::CarRepairSystem> repair;
    Ref<Vrak::TuningController> kit;
    Ref<Vrak::ChangeColor> colour;
    Ref<Vrak::PerformanceTuning> perf;
    Ref<Vrak::DetailsTuning1> stance;
    Ref<Text> condition, partName, partNumber, upgradeName, liveryName;
    std::vector<std::string> liveryNames;
    // Pairs a slider with the ChangeColor field it displays. The pointer to member lets one loop
    // refresh rows that stand for different fields.
    std::vector<std::pair<Ref<Slider>, float Vrak::ChangeColor::*>> colourSliders;
    // Starts at -1, so car 0 counts as a change too and is passed on at the first late update.
    int followed = -1;

    void LateUpdate() override {
        if (!selector) return;
        // The selector is the one source of the current car; the other screens are brought into
        // line here, late in the frame, and do not need to know the selector. The comparisons with
        // their own index avoid selecting a car again that they already have.
        const int car = selector->CarSelected;
        if (car != followed) {
            followed = car;
            if (kit && kit->TuningCarSelected != car) kit->SetCarSelected(car);
            if (stance && stance->CarSelected != car) stance->SetCarSelected(car);
        }
        // The index is checked against the repair list before use. CarLife is cut to a whole
        // number and not rounded, so 99.7 reads 99%.
        if (repair && condition && car >= 0 && car < static_cast<int>(repair->Car.size()))
            condition->text = "CONDITION " + std::to_string(static_cast<int>(repair->Car[static_cast<size_t>(car)].CarLife)) + "%";
        if (kit && partName) {
            const int c = kit->CategorySelected;
            partName->text = c >= 0 && c < Vrak::TuningController::kCategories ? kPartNames[c] : "";
            if (partNumber) {
                const int k = kit->Selection(c);
                // The count includes the stock part at position 0, which is why the total shown is
                // one less: with a count of 4 the label reads Stock, then Part 1 of 3 up to Part 3
                // of 3. A count of 0 is tested first and reads None.
                const int count = kit->PartCount(c);
                partNumber->text = count == 0 ? "None" : k == 0 ? "Stock" : "Part " + std::to_string(k) + " of " + std::to_string(count - 1);
            }
        }
        if (perf && upgradeName) {
            const int c = perf->CategorySelected;
            upgradeName->text = c >= 0 && c < 3 ? kUpgradeNames[c] : "";
        }
        if (colour) {
            for (auto& [slider, field] : colourSliders)
                if (slider) slider->SetValueWithoutNotify((*colour).*field);
            if (liveryName) {
                const int l = colour->SelectedLivery;
                // A selected livery outside the name list, such as a negative index, gets the
                // general name.
                liveryName->text = l >= 0 && l < static_cast<int>(liveryNames.size()) ? liveryNames[static_cast<size_t>(l)] : "Garage livery";
            }
        }
    }
};

// Makes the canvas and top bar common to the three scenes. The wallet label comes back through
// money, which the caller passes in as an empty Ref; the label starts blank, and a screen has to
// be given it as its MoneyText to fill it.
SceneObject& MakeCanvas(World& world, Scene& scene, const std::string& title, Ref<Text>& money) {
    SceneObject& canvasObject = world.CreateObject("UI", scene);
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    // The builders find this bar again by the name "Top Bar" to put their navigation buttons on
    // it. Under another name the lookup would return null and the buttons would be left out
    // without a message.
    SceneObject& top = Panel(canvasObject, "Top Bar", kTop, {0, 0}, {1280, 64}, Color{0.05f, 0.04f, 0.04f, 0.85f});
    Text& name = Label(top, "Title", kLeft, {24, 0}, {420, 56}, 32, TextAnchor::MiddleLeft, title, kAccent);
    name.fontStyle = FontStyle::Bold;
    SceneObject& wallet = Place(top, "Money", kRight, {-24, 0}, {250, 44}).gameObject();
    Picture(wallet, "Coin", kLeft, {0, 0}, {34, 34}, "Coin");
    money = Label(wallet, "Amount", kLeft, {42, 0}, {208, 44}, 26, TextAnchor::MiddleLeft, "", kAccent);
    return canvasObject;
}

// The dim behind a not-enough-money panel: the screens switch it on and off.
Image& Dim(SceneObject& canvas) {
    Image& dim = Place(canvas, "Blur", kCentre, {0, 0}, {0, 0}).gameObject().AddComponent<Image>();
    // Placed with no size and then stretched, so it covers the canvas at whatever size the window
    // gives it.
    dim.rectTransform()->Stretch();
    dim.color = Color{0, 0, 0, 0.6f};
    dim.raycastTarget = false;
    // The image component is switched off and not its object, because the screens hold it as an
    // Image in their Blur field.
    dim.SetEnabled(false);
    return dim;
}

// Makes the hidden panel that reports a shortage of money. Its OK button hides the panel first and
// then runs onBack, where the scene tells its screens. The closure keeps a Ref and not the local
// reference, since it runs long after this function has returned.
SceneObject& NotMoneyPanel(SceneObject& canvas, std::function<void()> onBack) {
    SceneObject& panel = Panel(canvas, "Not Money", kCentre, {0, 0}, {520, 230}, Color{0.09f, 0.07f, 0.07f, 0.97f});
    Picture(panel, "Coin", kTop, {0, -26}, {46, 46}, "Coin");
    Label(panel, "Title", kTop, {0, -82}, {480, 40}, 30, "NOT ENOUGH MONEY", kWarning);
    Ref<SceneObject> self = panel;
    OlderButton(panel, "Ok Button", kBottom, {0, 22}, {200, 58}, "OK", [self, onBack = std::move(onBack)] {
        if (self) self->SetActive(false);
        if (onBack) onBack();
    }, kPrimary);
    panel.SetActive(false);
    return panel;
}

// The panels made here share one place on the right of the canvas, so in the garage they lie on
// top of each other and OlderTabs must leave just one of them active.
SceneObject& ScreenPanel(SceneObject& canvas, const std::string& name, const std::string& title) {
    SceneObject& panel = Panel(canvas, name, kRight, {-24, -20}, {430, 500}, kPanel);
    Label(panel, "Title", kTop, {0, -14}, {400, 38}, 28, title, kAccent).fontStyle = FontStyle::Bold;
    return panel;
}

// ---- "OlderGarage"

void BuildOlderGarage(World& world, Scene& scene, const Json& data) {
    World::AwakeBatch batch(world);
    BuildWorkshop(world, scene, data.value("showroom", Json::object()), {3.0f, 2.3f, -8.6f}, {1.0f, 0.6f, 0});
    std::vector<CarModel> models = BuildCars(world, scene, data);
    // The same array that BuildCars has just walked, so cars[i] and models[i] describe one car.
    const Json cars = data.value("cars", Json::array());

    SceneObject& screens = world.CreateObject("Older Garage", scene);
    auto& source = screens.AddComponent<AudioSource>();
    source.playOnAwake = false;
    const auto click = AudioClip::Load("UiClick");
    const auto purchase = AudioClip::Load("UiPurchase");
    const auto refused = AudioClip::Load("UiTick");
    const std::vector<std::shared_ptr<AudioClip>> fits{AudioClip::Load("Checkpoint"), AudioClip::Load("UiArrow")};

    auto& selector = screens.AddComponent<Vrak::CarSelector>();
    auto& repair = screens.AddComponent<Vrak::CarRepairSystem>();
    auto& kit = screens.AddComponent<Vrak::TuningController>();
    auto& colour = screens.AddComponent<Vrak::ChangeColor>();
    auto& perf = screens.AddComponent<Vrak::PerformanceTuning>();
    auto& stance = screens.AddComponent<Vrak::DetailsTuning1>();
    selector.ButtonSound = repair.ButtonSound = kit.ButtonSound = colour.ButtonSound = perf.ButtonSound = stance.ButtonSound = click;
    selector.BuySound = kit.BuySound = perf.BuySound = purchase;
    repair.RepairSound = purchase;
    selector.NotMoneySound = repair.NotMoneySound = kit.NotMoneySound = perf.NotMoneySound = refused;
    kit.FitSound = perf.FitSound = fits;
    colour.SprayLoadSound = AudioClip::Load("UiArrow");

    for (const Json& l : data.value("liveries", Json::array()))
        if (l.is_object()) colour.Livery.push_back(LiveryTexture(l));

    // Per car, one entry goes into each of eight lists: those of the five screens other than
    // paint, and the three material lists of the paint screen. A car without a model still gets
    // its entries, with null objects and materials, because skipping one would shift the index of
    // the cars behind it.
    for (size_t i = 0; i < cars.size(); ++i) {
        // An entry that is no object is replaced by an empty one: value() throws on other types,
        // while an empty object simply yields the defaults.
        const Json c = cars[i].is_object() ? cars[i] : Json::object();
        // This is the name that the repair, body kit, performance and stance entries share. It
        // falls back to resourceName, and the selector's own name falls back to it in turn, so an
        // entry with resourceName alone uses that text throughout.
        const std::string carName = c.value("carName", c.value("resourceName", std::string()));
        SceneObject* model = models[i].root.get();

        Vrak::CarSelector::Cars s;
        s.name = c.value("name", carName);
        s.carObj = model;
        s.price = std::max(0, c.value("price", 0));
        s.Torque = c.value("torque", 0.0f);
        s.HorsePower = c.value("horsePower", 0.0f);
        s.BrakeTorque = c.value("brakeTorque", 0.0f);
        // Copied and not moved, because the torque, power and brake figures in s are read again
        // below for the performance entry.
        selector.car.push_back(s);

        Vrak::CarRepairSystem::Cars r;
        r.CarName = carName;
        // Entries that are no integers are dropped and the later ones move up: [100, "x", 300]
        // becomes [100, 300]. PriceAt, in contrast, keeps the positions and reads such an entry as
        // 0.
        for (const Json& p : c.value("repairPrices", Json::array()))
            if (p.is_number_integer()) r.DamagePrice.push_back(std::max(0, p.get<int>()));

        Vrak::TuningController::TuningCars k;
        k.CarName = carName;
        Vrak::PerformanceTuning::Cars p;
        p.CarName = carName;
        p.Torque = s.Torque, p.HorsePower = s.HorsePower, p.BrakeTorque = s.BrakeTorque;
        // Upgrade levels keep the order of the JSON. They have to be objects: value() throws on
        // anything else, and Register's catch then ends the build.
        for (const Json& l : c.value("engine", Json::array())) p.CarEngine.push_back({std::max(0, l.value("price", 0)), l.value("HP", 0.0f)});
        for (const Json& l : c.value("turbo", Json::array())) p.CarTurbo.push_back({std::max(0, l.value("price", 0)), l.value("NM", 0.0f)});
        for (const Json& l : c.value("brake", Json::array())) p.CarBrake.push_back({std::max(0, l.value("price", 0)), l.value("BNM", 0.0f)});
        Vrak::DetailsTuning1::Cars d;
        d.name = carName;
        std::shared_ptr<Material> bodyMat, glassMat, neonMat;

        // What follows needs real objects to point at. Without a model the part lists stay empty
        // and the three materials null, while names and prices have been entered already.
        if (model) {
            // Scorch marks along the flanks for a car in poor condition.
            SceneObject& damage = model->CreateChild("Damage");
            // Three blocks on either side, 0.92 from the middle, climb from front to back or back
            // to front in equal steps: heights 0.15, 0.27 and 0.39 at z of -0.9, -0.1 and 0.7.
            for (int side : {-1, 1})
                for (int m = 0; m < 3; ++m)
                    Block(damage, "Scorch", {side * 0.92f, 0.15f + 0.12f * static_cast<float>(m), -0.9f + 0.8f * static_cast<float>(m)},
                          {0.05f, 0.18f, 0.55f}, Color{0.05f, 0.04f, 0.04f, 1});
            damage.SetActive(false);
            r.Damage = damage;

            Vrak::BodyKitParts parts = Vrak::FindBodyKitParts(*model);
            const Json partPrices = c.value("partPrices", Json::array());
            // Copies the found parts of one category into the kit's list and prices them by
            // position. The six categories draw on the same partPrices, so part 2 costs the same
            // as a bumper and as a spoiler.
            auto fill = [&](std::vector<Vrak::TuningController::Part>& list, int category) {
                const auto& found = parts.lists[category];
                for (size_t n = 0; n < found.size(); ++n) list.push_back({found[n], PriceAt(partPrices, n), false});
            };
            fill(k.FrontBumpers, 0), fill(k.RearBumpers, 1), fill(k.SideSkirts, 2), fill(k.Hoods, 3), fill(k.Roofs, 4), fill(k.spoilers, 5);
            const Json wheelPrices = c.value("wheelPrices", Json::array());
            // The front right list decides how many wheel sets there are. The other three corners
            // may hold fewer, so their sizes are checked one by one, and a missing wheel leaves
            // its Ref null.
            const auto& fr = parts.lists[static_cast<int>(Vrak::CarKeys::BodyPart::Wheels)];
            for (size_t n = 0; n < fr.size(); ++n) {
                Vrak::TuningController::WheelSet set;
                set.WheelFR = fr[n];
                if (n < parts.wheelsRR.size()) set.WheelRR = parts.wheelsRR[n];
                if (n < parts.wheelsFL.size()) set.WheelFL = parts.wheelsFL[n];
                if (n < parts.wheelsRL.size()) set.WheelRL = parts.wheelsRL[n];
                set.Price = PriceAt(wheelPrices, n);
                k.Wheels.push_back(set);
            }

            // Records a node together with its local position as built, which the stance screen
            // receives as the stock position. It has to run before anything moves the wheels or
            // body. A path that is not found leaves the node null.
            auto take = [&](const char* path, Ref<SceneObject>& node, Vec3& stock) {
                if (Transform* t = model->transform().Find(path)) {
                    node = &t->gameObject();
                    stock = t->localPosition();
                }
            };
            take("Wheels/FrontLeftWheelModel", d.WheelFL, d.StockWheelFL);
            take("Wheels/FrontRightWheelModel", d.WheelFR, d.StockWheelFR);
            take("Wheels/RearLeftWheelModel", d.WheelRL, d.StockWheelRL);
            take("Wheels/RearRightWheelModel", d.WheelRR, d.StockWheelRR);
            take("Body", d.Body, d.StockBody);

            // One body, glass and neon material per car, which the editor colours.
            Vrak::PaintPieces pieces = Vrak::FindPaintPieces(*model, models[i].definition);
            // Gives the listed renderers one common material, so that a single colour change
            // reaches them all. It is a copy of the first renderer's material, which keeps the
            // paint off whatever else uses the original; the other renderers give up their own.
            // Null entries are skipped, and a list without a renderer returns null.
            auto share = [](const std::vector<Ref<MeshRenderer>>& list) {
                std::shared_ptr<Material> m;
                for (const auto& renderer : list) {
                    if (!renderer) continue;
                    if (!m) m = std::make_shared<Material>(*renderer->sharedMaterial());
                    renderer->SetSharedMaterial(m);
                }
                return m;
            };
            bodyMat = share(pieces.body);
            glassMat = share({pieces.glass});
            SceneObject& glow = Vrak::AddNeonGlow(*model, models[i].definition);
            glow.SetActive(true);  // a black glow adds no light
            // The renderer is used without a test, so the object returned by AddNeonGlow must have
            // a MeshRenderer. Its material is taken as it is and not copied as for body and glass.
            neonMat = glow.GetComponent<MeshRenderer>()->sharedMaterial();
        }
        repair.Car.push_back(std::move(r));
        kit.TuningCar.push_back(std::move(k));
        perf.car.push_back(std::move(p));
        stance.car.push_back(std::move(d));
        colour.Mat.push_back(bodyMat);
        colour.GMat.push_back(glassMat);
        colour.Nmat.push_back(neonMat);
    }

    Ref<Text> money;
    SceneObject& canvas = MakeCanvas(world, scene, "OLDER GARAGE", money);
    selector.MoneyText = money;
    // Handles for the button callbacks, which run after this function has returned. A Ref can be
    // copied into a closure and tested there before use.
    Ref<Vrak::CarSelector> sel = selector;
    Ref<Vrak::CarRepairSystem> rep = repair;
    Ref<Vrak::TuningController> tk = kit;
    Ref<Vrak::ChangeColor> col = colour;
    Ref<Vrak::PerformanceTuning> pf = perf;
    Ref<Vrak::DetailsTuning1> st = stance;
    // Put on the canvas and not on one of the panels, so it goes on refreshing its labels while
    // the tabs switch panels off.
    auto& labels = canvas.AddComponent<OlderGarageLabels>();
    labels.selector = sel, labels.repair = rep, labels.kit = tk, labels.colour = col, labels.perf = pf, labels.stance = st;
    for (const Json& l : data.value("liveries", Json::array())) labels.liveryNames.push_back(l.value("name", std::string("Livery")));

    if (SceneObject* top = canvas.transform().Find("Top Bar") ? &canvas.transform().Find("Top Bar")->gameObject() : nullptr) {
        // The offsets count from the right edge and leave room for the wallet, which reaches to
        // -274. The buttons are 150 wide with gaps of 10: -300 to -450, -460 to -610 and -620 to
        // -770.
        OlderButton(*top, "Menu Button", kRight, {-300, 0}, {150, 44}, "SHOPS", [] { World::Current().LoadScene(kOlderMenuScene); });
        OlderButton(*top, "Showcase Button", kRight, {-620, 0}, {150, 44}, "SHOWCASE", [] { World::Current().LoadScene(kOlderShowcaseScene); });
        OlderButton(*top, "Exit Button", kRight, {-460, 0}, {150, 44}, "EXIT", [] {
            // The main menu is registered elsewhere and that can fail, so without it the button
            // does nothing.
            if (World::HasScene("CarMenu")) World::Current().LoadScene("CarMenu");
        });
    }

    // ---- The car: name, state, price, bars and its actions.
    SceneObject& carPanel = Panel(canvas, "Car Panel", kTopLeft, {24, -84}, {360, 330}, kPanel);
    Label(carPanel, "Caption", kTop, {0, -12}, {330, 24}, 16, "CAR", kMuted);
    selector.CarName = Label(carPanel, "Car Name", kTop, {0, -40}, {330, 44}, 32);
    selector.CarName->fontStyle = FontStyle::Bold;
    selector.Locked = Label(carPanel, "Locked", kTop, {-80, -88}, {160, 30}, 20, "", kMuted);
    selector.CarPrice = Label(carPanel, "Price", kTop, {80, -88}, {160, 30}, 22, "", kAccent);
    selector.CarTorqueUI = SliderRow(carPanel, "TORQUE", {18, -126}, 324, 0, 1, {}, false);
    selector.CarHpUI = SliderRow(carPanel, "POWER", {18, -166}, 324, 0, 1, {}, false);
    selector.CarBrakeUI = SliderRow(carPanel, "BRAKES", {18, -206}, 324, 0, 1, {}, false);
    // Buy and Select fill the same rectangle. The selector receives both objects, so that it can
    // show the one that fits the car's state; the kit, performance and track panels are arranged
    // in the same way.
    selector.Buy = OlderButton(carPanel, "Buy Button", kBottom, {-80, 20}, {150, 56}, "BUY", Call(sel, &Vrak::CarSelector::BuyFunc), kPrimary).gameObject();
    selector.Select = OlderButton(carPanel, "Select Button", kBottom, {-80, 20}, {150, 56}, "SELECT", Call(sel, &Vrak::CarSelector::SelectFunc), kPrimary).gameObject();
    OlderButton(carPanel, "Back Button", kBottom, {85, 20}, {150, 56}, "BACK", Call(sel, &Vrak::CarSelector::BackFunc));
    ArrowButton(canvas, "Previous Car", kLeft, {400, -150}, 64, false, Call(sel, &Vrak::CarSelector::Previous));
    ArrowButton(canvas, "Next Car", kRight, {-470, -150}, 64, true, Call(sel, &Vrak::CarSelector::Next));

    // ---- Repair.
    SceneObject& repairPanel = ScreenPanel(canvas, "Repair Panel", "REPAIR");
    labels.condition = Label(repairPanel, "Condition", kTop, {0, -64}, {400, 34}, 24);
    Picture(repairPanel, "Coin", kTop, {-58, -100}, {24, 24}, "Coin");
    repair.PlayerMoney = Label(repairPanel, "Wallet", kTop, {12, -100}, {120, 30}, 20, TextAnchor::MiddleLeft, "", kMuted);
    SceneObject& fine = Place(repairPanel, "Main Menu", kTop, {0, -150}, {400, 200}).gameObject();
    Picture(fine, "Star", kTop, {0, -10}, {64, 64}, "Star", kAccent);
    Label(fine, "Note", kTop, {0, -90}, {380, 60}, 20, "This car needs no work.", kMuted);
    // In this scene MainMenu is just the note that the car needs no work. It lies where the
    // CarDamaged group lies, and that group starts hidden so the two do not overlap at first.
    repair.MainMenu = fine;
    SceneObject& damaged = Place(repairPanel, "Car Damaged", kTop, {0, -150}, {400, 320}).gameObject();
    Label(damaged, "Title", kTop, {0, -6}, {380, 36}, 26, "DAMAGED", kWarning).fontStyle = FontStyle::Bold;
    Label(damaged, "Caption", kTop, {0, -56}, {380, 28}, 18, "REPAIR PRICE", kMuted);
    repair.RepairPrice = Label(damaged, "Repair Price", kTop, {0, -90}, {380, 40}, 30, "", kAccent);
    OlderButton(damaged, "Repair Button", kTop, {-95, -170}, {170, 56}, "REPAIR", Call(rep, &Vrak::CarRepairSystem::Repair), kPrimary);
    OlderButton(damaged, "Back Button", kTop, {95, -170}, {170, 56}, "LATER", Call(rep, &Vrak::CarRepairSystem::Back));
    repair.CarDamaged = damaged;
    damaged.SetActive(false);

    // ---- Body kit.
    SceneObject& kitPanel = ScreenPanel(canvas, "Body Kit Panel", "BODY KIT");
    ArrowButton(kitPanel, "Previous Category", kTop, {-170, -80}, 48, false, Call(tk, &Vrak::TuningController::PreviousTuningCategory));
    labels.partName = Label(kitPanel, "Category", kTop, {0, -80}, {280, 40}, 24);
    ArrowButton(kitPanel, "Next Category", kTop, {170, -80}, 48, true, Call(tk, &Vrak::TuningController::NextTuningCategory));
    ArrowButton(kitPanel, "Previous Part", kTop, {-170, -150}, 48, false, Call(tk, &Vrak::TuningController::PreviousTuningPart));
    labels.partNumber = Label(kitPanel, "Part", kTop, {0, -150}, {280, 40}, 24);
    ArrowButton(kitPanel, "Next Part", kTop, {170, -150}, 48, true, Call(tk, &Vrak::TuningController::NextTuningPart));
    kit.Locked = Label(kitPanel, "Locked", kTop, {-90, -220}, {180, 34}, 20, "", kMuted);
    kit.PartPrice = Label(kitPanel, "Price", kTop, {90, -220}, {180, 34}, 24, "", kAccent);
    kit.Buy = OlderButton(kitPanel, "Buy Button", kBottom, {-100, 24}, {180, 56}, "BUY", Call(tk, &Vrak::TuningController::BuyPart), kPrimary).gameObject();
    kit.Fit = OlderButton(kitPanel, "Fit Button", kBottom, {-100, 24}, {180, 56}, "FIT", Call(tk, &Vrak::TuningController::SelectTuningPart), kPrimary).gameObject();
    OlderButton(kitPanel, "Undo Button", kBottom, {100, 24}, {180, 56}, "UNDO", Call(tk, &Vrak::TuningController::Back));
    kit.MoneyText = Label(kitPanel, "Wallet", kBottom, {0, 96}, {380, 30}, 20, "", kMuted);

    // ---- Paint.
    SceneObject& paintPanel = ScreenPanel(canvas, "Paint Panel", "PAINT");
    colour.SectionText = Label(paintPanel, "Section", kTop, {-60, -62}, {200, 34}, 24);
    OlderButton(paintPanel, "Section Button", kTop, {120, -62}, {150, 44}, "SWITCH", Call(col, &Vrak::ChangeColor::NextSection));
    // The two sections cover the same area of the panel; the screen holds both in order to switch
    // between them, and the details start hidden.
    SceneObject& bodySection = Place(paintPanel, "Body Section", kTop, {0, -100}, {430, 300}).gameObject();
    SceneObject& detailsSection = Place(paintPanel, "Details Section", kTop, {0, -100}, {430, 300}).gameObject();
    using CC = Vrak::ChangeColor;
    // Ties a slider to the paint screen in both directions: a drag goes through the setter, and
    // OlderGarageLabels copies the field back to the slider. The two must belong to the same
    // quantity, or the slider would jump to another value on the next frame. Rows are 36 high and
    // 40 apart, so the seventh, at -248, ends at 284 within the section's 300.
    auto colourRow = [&](SceneObject& section, const char* caption, float y, void (CC::*set)(float), float CC::*field) {
        Slider& s = SliderRow(section, caption, {24, y}, 382, 0, 1, Setter(col, set));
        labels.colourSliders.emplace_back(s, field);
    };
    colourRow(bodySection, "RED", -8, &CC::SetR, &CC::R);
    colourRow(bodySection, "GREEN", -48, &CC::SetG, &CC::G);
    colourRow(bodySection, "BLUE", -88, &CC::SetB, &CC::B);
    colourRow(bodySection, "GLOSS", -128, &CC::SetGloss, &CC::Glossiness);
    colourRow(bodySection, "METAL", -168, &CC::SetMetal, &CC::Metallic);
    // Returns a step callback for one direction. The inner closure copies col and by, as
    // stepLivery itself is gone by the time of a click.
    auto stepLivery = [col](int by) {
        return [col, by] {
            if (!col || col->Livery.empty()) return;
            const int n = static_cast<int>(col->Livery.size());
            // With no valid selection the step starts beside the list: forward from -1, which
            // lands on livery 0, and backward from 0, which hands -1 to Wrap. A valid selection
            // just moves by one. The empty list has returned above, so n is at least 1 here.
            const int from = col->SelectedLivery >= 0 && col->SelectedLivery < n ? col->SelectedLivery : (by > 0 ? -1 : 0);
            col->SetLivery(Vrak::Older::Wrap(from + by, n));
        };
    };
    ArrowButton(bodySection, "Previous Texture", kTop, {-170, -238}, 44, false, stepLivery(-1));
    labels.liveryName = Label(bodySection, "Texture", kTop, {0, -238}, {280, 36}, 20);
    ArrowButton(bodySection, "Next Texture", kTop, {170, -238}, 44, true, stepLivery(1));
    colourRow(detailsSection, "GLASS RED", -8, &CC::SetGlassR, &CC::gR);
    colourRow(detailsSection, "GLASS GREEN", -48, &CC::SetGlassG, &CC::gG);
    colourRow(detailsSection, "GLASS BLUE", -88, &CC::SetGlassB, &CC::gB);
    colourRow(detailsSection, "GLASS SHADE", -128, &CC::SetGlassA, &CC::gA);
    colourRow(detailsSection, "NEON RED", -168, &CC::SetNeonR, &CC::nR);
    colourRow(detailsSection, "NEON GREEN", -208, &CC::SetNeonG, &CC::nG);
    colourRow(detailsSection, "NEON BLUE", -248, &CC::SetNeonB, &CC::nB);
    colour.BodySection = bodySection;
    colour.DetailsSection = detailsSection;
    detailsSection.SetActive(false);
    OlderButton(paintPanel, "Confirm Button", kBottom, {0, 24}, {220, 56}, "CONFIRM", Call(col, &Vrak::ChangeColor::ConfirmColor), kPrimary);

    // ---- Performance.
    SceneObject& perfPanel = ScreenPanel(canvas, "Performance Panel", "PERFORMANCE");
    ArrowButton(perfPanel, "Previous Category", kTop, {-170, -80}, 48, false, Call(pf, &Vrak::PerformanceTuning::PreviousCategory));
    labels.upgradeName = Label(perfPanel, "Category", kTop, {0, -80}, {280, 40}, 24);
    ArrowButton(perfPanel, "Next Category", kTop, {170, -80}, 48, true, Call(pf, &Vrak::PerformanceTuning::NextCategory));
    ArrowButton(perfPanel, "Previous Level", kTop, {-170, -150}, 48, false, Call(pf, &Vrak::PerformanceTuning::PreviousLevel));
    perf.LevelText = Label(perfPanel, "Level", kTop, {0, -150}, {280, 40}, 24);
    ArrowButton(perfPanel, "Next Level", kTop, {170, -150}, 48, true, Call(pf, &Vrak::PerformanceTuning::NextLevel));
    perf.PerformancePrice = Label(perfPanel, "Price", kTop, {0, -220}, {300, 34}, 26, "", kAccent);
    perf.Buy = OlderButton(perfPanel, "Buy Button", kBottom, {0, 24}, {220, 56}, "BUY", Call(pf, &Vrak::PerformanceTuning::BuyPerformance), kPrimary).gameObject();
    perf.Fit = OlderButton(perfPanel, "Fit Button", kBottom, {0, 24}, {220, 56}, "FIT", Call(pf, &Vrak::PerformanceTuning::FitPerformance), kPrimary).gameObject();
    perf.MoneyText = Label(perfPanel, "Wallet", kBottom, {0, 96}, {380, 30}, 20, "", kMuted);

    // ---- Stance.
    SceneObject& stancePanel = ScreenPanel(canvas, "Stance Panel", "STANCE");
    using DT = Vrak::DetailsTuning1;
    namespace K = Vrak::CarKeys;
    // The slider ends come from the ranges in CarKeys, so a change there moves them too. Front and
    // rear share a range for camber, for track and for height.
    stance.FrontCamberSlider = SliderRow(stancePanel, "FRONT CAMBER", {24, -64}, 382, K::kCamberRange.min, K::kCamberRange.max, Setter(st, &DT::SetFrontCamber));
    stance.RearCamberSlider = SliderRow(stancePanel, "REAR CAMBER", {24, -110}, 382, K::kCamberRange.min, K::kCamberRange.max, Setter(st, &DT::SetBackCamber));
    stance.FrontOffSetSlider = SliderRow(stancePanel, "FRONT TRACK", {24, -156}, 382, K::kOffsetRange.min, K::kOffsetRange.max, Setter(st, &DT::SetFrontOffSet));
    stance.RearOffSetSlider = SliderRow(stancePanel, "REAR TRACK", {24, -202}, 382, K::kOffsetRange.min, K::kOffsetRange.max, Setter(st, &DT::SetBackOffSet));
    stance.FrontHeighSlider = SliderRow(stancePanel, "RIDE HEIGHT", {24, -248}, 382, K::kHeightRange.min, K::kHeightRange.max, Setter(st, &DT::SetFrontHeight));
    stance.RearHeighSlider = SliderRow(stancePanel, "REAR HEIGHT", {24, -294}, 382, K::kHeightRange.min, K::kHeightRange.max, Setter(st, &DT::SetBackHeight));
    Label(stancePanel, "Note", kBottom, {0, 96}, {380, 30}, 18, "Free of charge", kMuted);
    OlderButton(stancePanel, "Save Button", kBottom, {0, 24}, {220, 56}, "SAVE", Call(st, &Vrak::DetailsTuning1::Back), kPrimary);

    // ---- The tabs along the bottom.
    auto& tabs = canvas.AddComponent<OlderTabs>();
    // The order must match tabNames below, since the button's number k is what Show compares with
    // the position in this list.
    tabs.panels = {repairPanel, kitPanel, paintPanel, perfPanel, stancePanel};
    Ref<OlderTabs> tabRef = tabs;
    const char* tabNames[] = {"REPAIR", "BODY KIT", "PAINT", "PERFORMANCE", "STANCE"};
    for (int k = 0; k < 5; ++k) {
        // The buttons are centred on the middle one: k - 2 runs from -2 to 2, which gives offsets
        // of -340, -170, 0, 170 and 340, and a width of 160 leaves gaps of 10. The closure copies
        // k, because the loop variable does not live until the click.
        OlderButton(canvas, std::string(tabNames[k]) + " Tab", kBottom, {170.0f * static_cast<float>(k - 2), 24}, {160, 54},
                   tabNames[k], [tabRef, k, sel] {
                       if (sel) sel->genBut();
                       if (tabRef) tabRef->Show(k);
                   });
    }
    // The garage opens on the performance tab. The call also hides the other four panels, which
    // have been active since they were made.
    tabs.Show(3);

    // The dim and one panel that answers every screen's shortage, over everything.
    Image& dim = Dim(canvas);
    selector.Blur = perf.Blur = dim;
    // The panel does not know which screen opened it, so its OK button reports to the three that
    // share it. NotMoneyBack must therefore do no harm in a screen that had no shortage.
    SceneObject& notMoney = NotMoneyPanel(canvas, [sel, pf, tk] {
        if (sel) sel->NotMoneyBack();
        if (pf) pf->NotMoneyBack();
        if (tk) tk->NotMoneyBack();
    });
    selector.NotMoney = kit.NotMoney = perf.NotMoney = notMoney;
}

// ---- "OlderMenu"

void BuildOlderMenu(World& world, Scene& scene, const Json& data) {
    World::AwakeBatch batch(world);
    BuildWorkshop(world, scene, data.value("showroom", Json::object()), {3.0f, 2.3f, -8.6f}, {1.0f, 0.6f, 0});
    std::vector<CarModel> models = BuildCars(world, scene, data);
    const Json cars = data.value("cars", Json::array());

    SceneObject& screens = world.CreateObject("Older Menu", scene);
    auto& source = screens.AddComponent<AudioSource>();
    source.playOnAwake = false;
    const auto click = AudioClip::Load("UiClick");
    const auto purchase = AudioClip::Load("UiPurchase");
    const auto refused = AudioClip::Load("UiTick");
    // Vrak::Test is the car shop of this scene: it takes the same kind of car list, labels, bars
    // and buttons as CarSelector does in the garage.
    auto& shop = screens.AddComponent<Vrak::Test>();
    auto& tracks = screens.AddComponent<Vrak::RaceSelection>();
    auto& options = screens.AddComponent<Vrak::Options>();
    shop.ButtonSound = tracks.ButtonSound = options.ButtonSound = click;
    shop.BuySound = tracks.BuySound = purchase;
    shop.NotMoneySound = tracks.NotMoneySound = refused;
    // Options::Back is a sound clip; the method behind the panel's Back button is BackVoid.
    options.Back = AudioClip::Load("UiArrow");
    for (size_t i = 0; i < cars.size(); ++i) {
        const Json c = cars[i].is_object() ? cars[i] : Json::object();
        Vrak::Test::Cars s;
        s.name = c.value("name", std::string());
        // May be null for a car whose model is missing; its name, price and figures are listed all
        // the same.
        s.carObj = models[i].root;
        s.price = std::max(0, c.value("price", 0));
        s.Torque = c.value("torque", 0.0f);
        s.HorsePower = c.value("horsePower", 0.0f);
        s.BrakeTorque = c.value("brakeTorque", 0.0f);
        shop.car.push_back(s);
    }
    for (const Json& t : data.value("tracks", Json::array())) {
        // Unlike cars, a bad track entry can be dropped: no other list made here runs alongside
        // the tracks, so nothing loses its index.
        if (!t.is_object()) continue;
        Vrak::RaceSelection::Tracks r;
        r.name = t.value("name", std::string());
        r.SceneName = t.value("sceneName", std::string());
        r.price = std::max(0, t.value("price", 0));
        // Without the key no picture is looked up, and the track keeps its default image.
        if (t.contains("image")) r.image = SpriteSheet::Picture(t.value("image", std::string()));
        tracks.track.push_back(std::move(r));
    }

    Ref<Text> money;
    SceneObject& canvas = MakeCanvas(world, scene, "OLDER MENU", money);
    shop.MoneyText = money;
    Ref<Vrak::Test> sh = shop;
    Ref<Vrak::RaceSelection> tr = tracks;
    Ref<Vrak::Options> op = options;
    if (Transform* top = canvas.transform().Find("Top Bar")) {
        OlderButton(top->gameObject(), "Garage Button", kRight, {-300, 0}, {150, 44}, "GARAGE", [] { World::Current().LoadScene(kOlderGarageScene); });
        OlderButton(top->gameObject(), "Exit Button", kRight, {-460, 0}, {150, 44}, "EXIT", [] {
            if (World::HasScene("CarMenu")) World::Current().LoadScene("CarMenu");
        });
    }

    // ---- Cars.
    SceneObject& carPanel = Panel(canvas, "Car Shop", kTopLeft, {24, -84}, {360, 330}, kPanel);
    Label(carPanel, "Caption", kTop, {0, -12}, {330, 24}, 16, "CAR SHOP", kMuted);
    shop.CarName = Label(carPanel, "Car Name", kTop, {0, -40}, {330, 44}, 32);
    shop.CarName->fontStyle = FontStyle::Bold;
    shop.Locked = Label(carPanel, "Locked", kTop, {-80, -88}, {160, 30}, 20, "", kMuted);
    shop.CarPrice = Label(carPanel, "Price", kTop, {80, -88}, {160, 30}, 22, "", kAccent);
    shop.CarTorqueUI = SliderRow(carPanel, "TORQUE", {18, -126}, 324, 0, 1, {}, false);
    shop.CarHpUI = SliderRow(carPanel, "POWER", {18, -166}, 324, 0, 1, {}, false);
    shop.CarBrakeUI = SliderRow(carPanel, "BRAKES", {18, -206}, 324, 0, 1, {}, false);
    shop.Buy = OlderButton(carPanel, "Buy Button", kBottom, {-80, 20}, {150, 56}, "BUY", Call(sh, &Vrak::Test::BuyFunc), kPrimary).gameObject();
    shop.Select = OlderButton(carPanel, "Select Button", kBottom, {-80, 20}, {150, 56}, "SELECT", Call(sh, &Vrak::Test::SelectFunc), kPrimary).gameObject();
    OlderButton(carPanel, "Back Button", kBottom, {85, 20}, {150, 56}, "BACK", Call(sh, &Vrak::Test::BackFunc));
    ArrowButton(canvas, "Previous Car", kLeft, {400, -150}, 64, false, Call(sh, &Vrak::Test::Previous));
    ArrowButton(canvas, "Next Car", kRight, {-470, -150}, 64, true, Call(sh, &Vrak::Test::Next));

    // ---- Tracks.
    SceneObject& trackPanel = ScreenPanel(canvas, "Track Shop", "TRACKS");
    // The frame is 392 by 222 around a picture of 384 by 216, so a dark border of 4 shows at the
    // sides and 3 above and below. The picture keeps its aspect, so one of another shape is fitted
    // inside.
    Image& frame = Picture(trackPanel, "Frame", kTop, {0, -62}, {392, 222}, "Panel", Color{0.02f, 0.02f, 0.02f, 1});
    Image& preview = Picture(frame.gameObject(), "Track Image", kCentre, {0, 0}, {384, 216}, "");
    preview.preserveAspect = true;
    tracks.TrackImage = preview;
    ArrowButton(trackPanel, "Previous Track", kTop, {-180, -306}, 44, false, Call(tr, &Vrak::RaceSelection::Previous));
    tracks.TrackName = Label(trackPanel, "Track Name", kTop, {0, -306}, {300, 36}, 24);
    ArrowButton(trackPanel, "Next Track", kTop, {180, -306}, 44, true, Call(tr, &Vrak::RaceSelection::Next));
    tracks.StateText = Label(trackPanel, "State", kTop, {-100, -352}, {180, 30}, 20, "", kMuted);
    tracks.TrackPrice = Label(trackPanel, "Price", kTop, {100, -352}, {180, 30}, 22, "", kAccent);
    Label(trackPanel, "Best Caption", kTop, {-60, -390}, {160, 28}, 18, "BEST SCORE", kMuted);
    tracks.BestScoreText = Label(trackPanel, "Best Score", kTop, {80, -390}, {120, 28}, 20);
    tracks.Buy = OlderButton(trackPanel, "Buy Button", kBottom, {0, 24}, {220, 56}, "BUY", Call(tr, &Vrak::RaceSelection::BuyFunc), kPrimary).gameObject();
    tracks.Select = OlderButton(trackPanel, "Race Button", kBottom, {0, 24}, {220, 56}, "RACE", Call(tr, &Vrak::RaceSelection::SelectFunc), kPrimary).gameObject();

    // ---- Options, over the shops and their dim.
    Image& dim = Dim(canvas);
    shop.Blur = tracks.Blur = options.Blur = dim;
    SceneObject& optionsPanel = Panel(canvas, "Options", kCentre, {0, 0}, {560, 440}, Color{0.08f, 0.07f, 0.07f, 0.97f});
    Label(optionsPanel, "Title", kTop, {0, -16}, {500, 40}, 30, "OPTIONS", kAccent).fontStyle = FontStyle::Bold;
    // Builds one option line. The label is handed back through value, a reference to the Options
    // field that will show the setting, so the component can write its text there.
    auto optionRow = [&](const char* caption, float y, Ref<Text>& value, std::function<void()> down, std::function<void()> up) {
        Label(optionsPanel, std::string(caption) + " Caption", kTopLeft, {36, y}, {180, 40}, 20, TextAnchor::MiddleLeft, caption, kMuted);
        ArrowButton(optionsPanel, std::string(caption) + " Down", kTopLeft, {230, y}, 40, false, std::move(down));
        value = Label(optionsPanel, std::string(caption) + " Value", kTopLeft, {280, y}, {200, 40}, 22);
        ArrowButton(optionsPanel, std::string(caption) + " Up", kTopLeft, {484, y}, 40, true, std::move(up));
    };
    optionRow("RESOLUTION", -78, options.ResolutionOutput, Call(op, &Vrak::Options::PreviousResolution), Call(op, &Vrak::Options::NextResolution));
    // A setting with two states: both arrows run the same change, so either direction flips it.
    // Bloom works the same way.
    optionRow("FULL SCREEN", -130, options.FullScreenOutput, Call(op, &Vrak::Options::ChangeFullScreen), Call(op, &Vrak::Options::ChangeFullScreen));
    optionRow("QUALITY", -182, options.QualityOutput, Call(op, &Vrak::Options::PreviousQuality), Call(op, &Vrak::Options::NextQuality));
    optionRow("BLOOM", -234, options.BloomOutput, Call(op, &Vrak::Options::ChangeBloom), Call(op, &Vrak::Options::ChangeBloom));
    Label(optionsPanel, "Name Caption", kTopLeft, {36, -286}, {180, 40}, 20, TextAnchor::MiddleLeft, "DRIVER NAME", kMuted);
    Image& nameFace = Picture(optionsPanel, "Player Name", kTopLeft, {230, -286}, {294, 42}, "Button", Color{0.16f, 0.13f, 0.12f, 1});
    // The face must take pointer hits, because the input field sits on this same object and is
    // reached through it.
    nameFace.raycastTarget = true;
    auto& field = nameFace.gameObject().AddComponent<InputField>();
    Tint(field);
    field.characterLimit = 20;
    field.textComponent = Label(nameFace.gameObject(), "Text", kCentre, {0, 0}, {270, 42}, 20, TextAnchor::MiddleLeft, "", Color::white());
    // Text and placeholder have the same rectangle, so the hint stands exactly where the typed
    // name will appear.
    field.placeholder = Label(nameFace.gameObject(), "Placeholder", kCentre, {0, 0}, {270, 42}, 20, TextAnchor::MiddleLeft, "Your name", kMuted);
    options.PlayerNameInput = field;
    Ref<SceneObject> optionsRef = optionsPanel;
    // Options is given the dim, the value labels and the name field but not the panel itself, so
    // this closure and the one of the Options button below switch the panel. Both tell the
    // component first and change the panel afterwards.
    OlderButton(optionsPanel, "Back Button", kBottom, {0, 22}, {200, 56}, "BACK", [op, optionsRef] {
        if (op) op->BackVoid();
        if (optionsRef) optionsRef->SetActive(false);
    });
    optionsPanel.SetActive(false);
    OlderButton(canvas, "Options Button", kBottom, {0, 24}, {220, 54}, "OPTIONS", [op, optionsRef] {
        if (op) op->OpenOptions();
        if (optionsRef) optionsRef->SetActive(true);
    });

    // One panel serves both shops, and both are told when it closes. For the tracks the call is
    // Back, where the car shop has NotMoneyBack.
    SceneObject& notMoney = NotMoneyPanel(canvas, [sh, tr] {
        if (sh) sh->NotMoneyBack();
        if (tr) tr->Back();
    });
    shop.NotMoney = tracks.NotMoney = notMoney;
}

// ---- "OlderShowcase": the car chosen in the older garage, built where the lift stands.
void BuildOlderShowcase(World& world, Scene& scene, const Json& data) {
    World::AwakeBatch batch(world);
    BuildWorkshop(world, scene, data.value("showroom", Json::object()), {3.0f, 2.3f, -8.6f}, {1.0f, 0.6f, 0});
    std::vector<CarModel> models = BuildCars(world, scene, data);  // the hidden originals it copies
    SceneObject& spawnerObject = world.CreateObject("Car Spawner", scene);
    auto& spawner = spawnerObject.AddComponent<CarSpawner>();
    // Null roots go in as well, so the position in the spawner's list stays the car index of the
    // description.
    for (const CarModel& m : models) spawner.Cars.push_back(m.root);
    // The first car that has a model supplies the spot, including its height above the lift. If
    // none has one, the spawner stays where it was created.
    for (const CarModel& m : models)
        if (m.root) {
            spawnerObject.transform().SetPosition(m.root->transform().position());  // on the lift, as the garage shows it
            break;
        }
    Ref<Text> money;
    SceneObject& canvas = MakeCanvas(world, scene, "SHOWCASE", money);
    if (Transform* top = canvas.transform().Find("Top Bar"))
        OlderButton(top->gameObject(), "Back Button", kRight, {-300, 0}, {150, 44}, "BACK", [s = Ref<CarSpawner>(spawner)] {
            if (s) s->Back(kOlderGarageScene);
        });
}

// Wraps a builder so that the description is read and checked at each load of the scene and not
// once at the start. The closure keeps the name as a bare pointer, so it must point to text that
// lasts as long as the registration, as the scene name constants do.
void Register(const char* name, void (*build)(World&, Scene&, const Json&)) {
    World::RegisterScene(name, [build, name](World& w, Scene& s) {
        auto loaded = Resources::LoadJson("Menu/OlderGarage.json");
        // The builders call value() on the description straight away, which throws on anything but
        // an object, so other JSON is turned away here.
        if (!loaded || !loaded->is_object()) {
            Log::Errorf("The description Menu/OlderGarage.json is missing; \"{}\" stays empty", name);
            return;
        }
        // The builders convert fields without checking each type and leave a mismatch to this
        // catch. The build stops at the field that threw. Exceptions other than those of the JSON
        // library pass through.
        try {
            build(w, s, *loaded);
        } catch (const nlohmann::json::exception& e) {
            Log::Errorf("Menu/OlderGarage.json has a field of the wrong type: {}", e.what());
        }
    });
}

}  // namespace

// Either the three scenes are registered or none is. The check looks just for the file's presence;
// whether its content can be used shows when a scene is loaded. Registration builds nothing, so a
// true result does not mean that the cars have models.
bool RegisterOlderGarageScenes() {
    if (!Resources::Exists("Menu/OlderGarage.json")) {
        Log::Error("No older garage: assets/Menu/OlderGarage.json is missing");
        return false;
    }
    Register(kOlderGarageScene, BuildOlderGarage);
    Register(kOlderMenuScene, BuildOlderMenu);
    Register(kOlderShowcaseScene, BuildOlderShowcase);
    return true;
}

}  // namespace tolvan::scenes
