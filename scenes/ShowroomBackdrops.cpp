/*
 * Builds one closed room per backdrop listed in the menu data and lets the player step through
 * them. BuildBackdrops fills the parallel lists of a ChangeEnvironment and leaves the first room
 * active; BackdropControl then reads those lists, so it has to run second. The arrows call
 * BackdropPicker::Step, which works out the next index and passes it to the ChangeEnvironment.
 */
#include "scenes/ShowroomBackdrops.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"
#include "scenes/UiKit.h"
#include "world/ChangeEnvironment.h"
#include "world/EnvironmentSound.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

constexpr int kCubemapSize = 64;
constexpr float kAmbientVolume = 0.8f;

// Needs an array of at least three entries, and the first three must be numbers. A fourth is
// ignored: the alpha is 1 in any case.
Color ColorAt(const Json& j, const char* key, Color fallback) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return fallback;
    const Json& c = j[key];
    return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1};
}

// Steps through the backdrops and names the one shown.
class BackdropPicker : public Component {
public:
    Ref<ChangeEnvironment> environments;
    Ref<Text> label;
    std::vector<std::string> names;
    // Starts at 0 to match the room that BuildBackdrops leaves active.
    int shown = 0;

    void Step(int by) {
        if (!environments || environments->environment.empty()) return;
        const int count = static_cast<int>(environments->environment.size());
        // Wraps both ways. The inner remainder can be negative in C++, so count is added before
        // the second one: with three rooms, stepping back from 0 gives -1, then 2.
        shown = ((shown + by) % count + count) % count;
        environments->ChangeEnvironmentVoid(shown);
        // Names are copied separately from the rooms, so the index is checked against their own
        // count; a room without a name changes the view and leaves the label as it was.
        if (label && static_cast<size_t>(shown) < names.size()) label->text = names[static_cast<size_t>(shown)];
    }
};

}  // namespace

ChangeEnvironment& BuildBackdrops(World& world, Scene& scene, SceneObject& owner, const Json& menu, Vec3 turntable, Color accent) {
    auto& environments = owner.AddComponent<ChangeEnvironment>();
    // Heard only while the music is quiet; the chosen backdrop's clip plays on it.
    SceneObject& ambient = world.CreateObject("Ambient Sound", scene);
    auto& source = ambient.AddComponent<AudioSource>();
    source.loop = true;
    source.playOnAwake = true;
    source.volume = kAmbientVolume;
    ambient.AddComponent<EnvironmentSound>();
    environments.Source = source;

    const Json list = menu.value("backdrops", Json::array());
    if (list.empty()) Log::Warning("The menu lists no showroom backdrops; the showroom stands bare");
    // Distance from the middle to each wall's centre, and so half a wall's length: 16 gives walls
    // 32 long that meet at the corners.
    const float reach = 16;
    int index = 0;
    for (const Json& b : list) {
        // The suffix added here is what BackdropControl cuts off again to get the name on the
        // label, so the two must change together.
        SceneObject& env = world.CreateObject(b.value("name", "Backdrop") + " Backdrop", scene);
        const Color wall = ColorAt(b, "wallColor", {0.16f, 0.18f, 0.22f, 1});
        const Color strip = ColorAt(b, "stripColor", {0.9f, 0.92f, 1, 1});
        const Color low = ColorAt(b, "lowStripColor", accent);
        const Color lamp = ColorAt(b, "lightColor", {1, 0.96f, 0.9f, 1});
        const float height = b.value("wallHeight", 9.0f);
        for (int k = 0; k < 4; ++k) {
            SceneObject& side = env.CreateChild("Wall " + std::to_string(k + 1));
            // The wall and its strips are placed once in the side's local frame, and turning that
            // frame by 0, 90, 180 and 270 degrees closes the room. The wall is 0.4 thick, so its
            // inner face is at 15.8; a strip centred at 15.75 and 0.1 thick lies right against it.
            side.transform().SetLocalRotation(Euler(0, 90.0f * static_cast<float>(k), 0));
            Block(world, scene, &side, "Panel", {0, height / 2, reach}, {2 * reach, height, 0.4f}, wall);
            Block(world, scene, &side, "Light Strip", {0, 6.5f, reach - 0.25f}, {2 * reach - 4, 0.6f, 0.1f}, strip, true);
            Block(world, scene, &side, "Accent Strip", {0, 0.5f, reach - 0.25f}, {2 * reach - 2, 0.2f, 0.1f}, low, true);
        }
        for (int i = 0; i < 4; ++i) {
            SceneObject& bulb = env.CreateChild("Lamp " + std::to_string(i + 1));
            // The lamps stand on the diagonals, 6 out from the turntable and 5 above it. The
            // first, at 45 degrees, is offset by about (4.24, 5, 4.24).
            const float a = glm::radians(45.0f + 90.0f * static_cast<float>(i));
            bulb.transform().SetLocalPosition(turntable + Vec3(std::cos(a) * 6, 5, std::sin(a) * 6));
            auto& light = bulb.AddComponent<Light>();
            light.type = LightType::Point;
            light.range = 14;
            light.intensity = b.value("lightIntensity", 1.2f);
            light.color = lamp;
        }
        env.SetActive(index == 0);
        // Room, reflection and sound are each added once per backdrop, even where the data names
        // no cubemap or clip, because the three lists share one index.
        environments.environment.push_back(env);
        environments.Reflection.push_back(Cubemap::Load(b.value("cubemap", ""), kCubemapSize));
        environments.EnvSound.push_back(AudioClip::Load(b.value("clip", "")));
        ++index;
    }
    // The first backdrop is what the showroom opens on: its reflection and its sound.
    if (!environments.Reflection.empty()) RenderSettings::customReflection = environments.Reflection.front();
    if (!environments.EnvSound.empty()) {
        source.clip = environments.EnvSound.front();
        source.pitch = 1.2f;
    }
    return environments;
}

void BackdropControl(SceneObject& panel, ChangeEnvironment& environments, Vec2 offset) {
    SceneObject& box = Panel(panel, "Backdrop", kBottom, offset, {236, 66}, Color{0.04f, 0.05f, 0.07f, 0.7f});
    Label(box, "Caption", kTop, {0, -4}, {150, 22}, 16, TextAnchor::UpperCenter, "BACKDROP", kUiMuted);
    auto& picker = box.AddComponent<BackdropPicker>();
    picker.environments = environments;
    for (const auto& e : environments.environment) {
        // A reference that is gone still adds an empty name, which keeps the names in step with
        // the rooms.
        std::string name = e ? e->name() : "";
        // Cuts at the last occurrence, so "Garage Backdrop" shows as "Garage", and an entry
        // without a name, built as "Backdrop Backdrop", shows as "Backdrop".
        if (const auto cut = name.rfind(" Backdrop"); cut != std::string::npos) name.resize(cut);
        picker.names.push_back(name);
    }
    picker.label = Label(box, "Name", kBottom, {0, 4}, {150, 36}, 22, TextAnchor::LowerCenter,
                         picker.names.empty() ? "" : picker.names.front());
    Ref<BackdropPicker> p = picker;
    ArrowButton(box, "Previous Backdrop", kLeft, {4, 0}, 44, false, [p] { if (p) p->Step(-1); });
    ArrowButton(box, "Next Backdrop", kRight, {-4, 0}, 44, true, [p] { if (p) p->Step(1); });
}

}  // namespace tolvan::scenes
