/*
 * Builds a whole city from a JSON description when its scene is loaded. The description is clamped
 * into a City, whose formulas place streets, blocks, ring road, lamps, walls and the driving loop,
 * so the geometry follows from a few numbers. Order matters: the weather dressing searches for
 * roads and buildings already made, and the session manager is wired before the panels that use
 * it. The optional places, props, traffic and particles come last, on the finished layout. Fields
 * of the wrong type throw, and the registered builder catches and logs that.
 */
#include "scenes/FreeRoamScene.h"

#include <cmath>

#include "online/CarMeeting.h"
#include "online/FreeRoamManager.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleDashboard.h"
#include "race/InputManager.h"
#include "race/Localization.h"
#include "platform/ui/RawImage.h"
#include "race/MinimapFollowTarget.h"
#include "race/SoundManager.h"
#include "race/WaypointCircuit.h"
#include "scenes/CameraEffects.h"
#include "scenes/BonusScenes.h"
#include "scenes/CityProps.h"
#include "scenes/CarMeetPlaces.h"
#include "scenes/FreeRoamPanels.h"
#include "scenes/HudSpeedometer.h"
#include "scenes/CityLooks.h"
#include "scenes/PhotoModeKit.h"
#include "scenes/PoliceTraffic.h"
#include "scenes/RaceHud.h"
#include "scenes/RoamSessionWiring.h"
#include "scenes/SceneCatalog.h"
#include "scenes/UiPlace.h"
#include "scenes/ParticleDressing.h"
#include "scenes/WeatherDressing.h"
#include "scenes/SkyAndReflections.h"
#include "scenes/MusicPlayer.h"
#include "world/RandomWeather.h"
#include "world/MobileSetInputTypeVC.h"
#include "world/PropSounds.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

constexpr int kMinimapTexture = 512;
const Color kAsphalt{0.22f, 0.22f, 0.24f, 1};
const Color kGrass{0.3f, 0.48f, 0.27f, 1};
const Color kSidewalk{0.62f, 0.6f, 0.56f, 1};
const Color kPlaza{0.72f, 0.66f, 0.55f, 1};
const Color kMarking{0.92f, 0.92f, 0.88f, 1};

// Sizes of a square grid centred on the origin, with one street more than there are blocks, so
// streets also run along the outer edges. The defaults give half() = (5 * 56 + 6 * 16) / 2 = 188,
// pitch() = 72, ring() = 188 + 24 + 10 = 222 and outer() = 232.
struct City {
    int blocks = 5;
    float block = 56, street = 16, kerb = 0.15f, ringGap = 24, ringWidth = 20;
    float half() const { return (blocks * block + (blocks + 1) * street) * 0.5f; }  // edge of the grid
    float pitch() const { return block + street; }
    // Centre of street i, for i from 0 to blocks inclusive: with the defaults street 0 lies at
    // -180 and street 5 at 180.
    float streetLine(int i) const { return -half() + street * 0.5f + i * pitch(); }
    // Centre of block i, for i from 0 to blocks - 1: with the defaults block 0 lies at -144 and
    // block 2 at 0.
    float blockCentre(int i) const { return -half() + street + block * 0.5f + i * pitch(); }
    float boundaryGap = 40, boundaryHeight = 4, boundaryThickness = 2;  // the wall round the city, past the ring road
    float ring() const { return half() + ringGap + ringWidth * 0.5f; }  // the ring road's centre line
    float outer() const { return ring() + ringWidth * 0.5f; }
};

// Makes a new material per call, so recolouring one object leaves others of the same colour alone.
std::shared_ptr<Material> Paint(Color c) {
    auto m = std::make_shared<Material>();
    m->SetColor(c);
    return m;
}

SceneObject& Visual(World& world, Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, Color color,
                    Transform* parent = nullptr) {
    // Has no collider, so a car passes through whatever is made by this alone. Callers that need a
    // solid object add the collider themselves.
    SceneObject& o = world.CreateObject(name, scene);
    if (parent) o.transform().SetParent(parent, false);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(Paint(color));
    return o;
}

// A solid box standing on the ground (or at `y` for its base).
SceneObject& Box(World& world, Scene& scene, const std::string& name, Vec3 centre, Vec3 size, Color color,
                 float yaw = 0, Transform* parent = nullptr) {
    SceneObject& o = Visual(world, scene, name, Mesh::Cube(size), color, parent);
    // The point given is the middle of the box, so callers add half the height: a 7 high lamp post
    // is placed at y 3.5 to stand on the ground.
    o.transform().SetPositionAndRotation(centre, Euler(0, yaw, 0));
    // The size is built into the mesh rather than into the scale, so the collider takes the same
    // numbers.
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
}

// Flat painted strips merged into one mesh: the road markings.
void AddStrip(Mesh& out, Vec3 centre, float width, float length, float yaw) {
    auto quad = Mesh::Plane(width, length);
    const Quat turn = Euler(0, yaw, 0);
    // Taken before the new vertices go in, because the quad's indices count from 0 and must be
    // shifted to where its vertices land in the merged mesh.
    const int base = out.vertexCount();
    for (size_t k = 0; k < quad->vertices.size(); ++k) {
        out.vertices.push_back(centre + turn * quad->vertices[k]);
        out.normals.push_back(Vector3::up);
        // Keeps the three vertex arrays equally long even when the quad has no texture
        // coordinates.
        out.uv.push_back(quad->uv.empty() ? Vec2(0) : quad->uv[k]);
    }
    for (int index : quad->triangles) out.triangles.push_back(base + index);
}

Vec3 Point2(const Json& p, float y) {
    // Anything but a pair gives the origin at height y instead of an error; [3, -8] with y 0.6
    // gives (3, 0.6, -8).
    if (!p.is_array() || p.size() != 2) return {0, y, 0};
    return {p[0].get<float>(), y, p[1].get<float>()};
}

bool IsSquare(const Json& squares, int i, int j) {
    // Entries that are not pairs are passed over, so a malformed one turns no block into a square.
    for (const auto& s : squares)
        if (s.is_array() && s.size() == 2 && s[0].get<int>() == i && s[1].get<int>() == j) return true;
    return false;
}

// The loop the autopilot drives: the ring road's centre line with rounded corners.
std::vector<Vec3> RingLoop(const City& c, float cornerRadius, float spacing) {
    // Each of the four passes adds one straight and the rounded corner after it, starting at the
    // south end of the west side. With r = 222 and a corner radius of 30 the first straight runs
    // from (-222, -192) to (-222, 192).
    std::vector<Vec3> points;
    const float r = c.ring();
    const float straight = r - cornerRadius;
    // Corner centres in driving order: north along the west side first.
    const Vec3 corners[] = {{-straight, 0, straight}, {straight, 0, straight}, {straight, 0, -straight}, {-straight, 0, -straight}};
    const float startAngle[] = {180, 90, 0, -90};  // degrees from +X, turning clockwise seen from above
    for (int k = 0; k < 4; ++k) {
        const Vec3 from = k == 0 ? Vec3(-r, 0, -straight) : points.back();
        const Vec3 to = corners[k] + Vec3(std::cos(glm::radians(startAngle[k])), 0, std::sin(glm::radians(startAngle[k]))) * cornerRadius;
        // Rounding down makes the real gap at least the spacing asked for: 384 / 15 = 25.6 gives
        // 25 steps of 15.36. The minimum of one step avoids a division by zero on a very short
        // straight.
        const int steps = std::max(1, static_cast<int>(Distance(from, to) / spacing));
        // Later straights start at step 1, since their step 0 is the last corner's end point and
        // would be doubled.
        for (int s = k == 0 ? 0 : 1; s <= steps; ++s) points.push_back(from + (to - from) * (static_cast<float>(s) / static_cast<float>(steps)));
        // Six steps of 15 degrees turn the corner. The angle falls, which is clockwise from above,
        // and the last step lands on the start of the next straight.
        for (int a = 1; a <= 6; ++a) {
            const float angle = glm::radians(startAngle[k] - 90.0f * a / 6.0f);
            points.push_back(corners[k] + Vec3(std::cos(angle), 0, std::sin(angle)) * cornerRadius);
        }
    }
    // The fourth corner ends at (-222, -192), where the loop began, so that point is dropped to
    // avoid a gap of zero length.
    points.pop_back();  // the loop closes on its first point
    for (Vec3& p : points) p.y = 0.5f;
    return points;
}

Image& Panel(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color) {
    Image& image = Place(parent, name, anchor, offset, size).gameObject().AddComponent<Image>();
    image.color = color;
    // Off by default, so plain backgrounds do not block clicks; a panel meant as a button has to
    // turn it on again.
    image.raycastTarget = false;
    return image;
}

Text& Label(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, int fontSize,
            const std::string& text) {
    Text& t = Place(parent, name, anchor, offset, size).gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    // Lets text longer than its box run on sideways instead of wrapping inside it.
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}

// Where the city's weather puts its lamps, signs, vents, tunnel and wet square.
void DressCityWeather(World& world, Scene& scene, const City& c, const Json& squares, RandomWeather& weather,
                      SceneObject& sun, SceneObject& camera) {
    // Gathers places and objects first and hands them over in one call at the end. It has to run
    // after the roads and buildings exist, since it collects them from the scene.
    WeatherSite site;
    site.weather = &weather;
    site.sun = &sun;
    site.sunLight = sun.GetComponent<Light>();
    site.camera = &camera;
    // Lamps on the pavements halfway along every block, facing the street.
    for (int i = 0; i <= c.blocks; ++i)
        for (int k = 0; k < c.blocks; ++k) {
            // Lamps stand 0.6 inside the block east of the street. The last street has no block on
            // that side, so its lamps go on the west side and face the other way: with the
            // defaults x is -172.6 for street 0 and 172.6 for street 5.
            const float x = c.streetLine(i) + (i < c.blocks ? c.street * 0.5f - 0.6f : -c.street * 0.5f + 0.6f);
            const Vec3 facing = i < c.blocks ? Vec3(-1, 0, 0) : Vec3(1, 0, 0);
            site.lampPoints.push_back({{x, c.kerb, c.blockCentre(k)}, LookRotation(facing)});
        }
    // And round the ring road, on its inner side.
    const float inner = c.ring() - c.ringWidth * 0.5f - 1;
    // Covers the west, east and south sides. With the defaults d runs from -182 to 178 in steps of
    // 60, seven places per side and 21 lamps. The north side, part of which lies under the tunnel,
    // gets none here.
    for (float d = -c.ring() + 40; d < c.ring() - 40; d += 60) {
        site.lampPoints.push_back({{-inner, 0, d}, LookRotation({-1, 0, 0})});
        site.lampPoints.push_back({{inner, 0, d}, LookRotation({1, 0, 0})});
        site.lampPoints.push_back({{d, 0, -inner}, LookRotation({0, 0, -1})});
    }
    // Up to four signs, one per block along street 2, or along the last street of a smaller city.
    // They hang 7 up and half a metre past the street's edge.
    for (int k = 0; k < std::min(4, c.blocks); ++k)
        site.signPoints.push_back({{c.streetLine(std::min(2, c.blocks)) + c.street * 0.5f + 0.5f, 7, c.blockCentre(k)},
                                   LookRotation({-1, 0, 0})});
    // Vents sit on crossings along a diagonal: with five blocks the first is at streets 1 and 4,
    // which is x -108, z 108.
    for (int k = 1; k <= std::min(3, c.blocks); ++k) site.steamPoints.push_back({c.streetLine(k), 0.1f, c.streetLine(c.blocks - k)});
    // The tunnel over the north side of the ring road.
    site.tunnel = true;
    // The pose looks along +X, the way the north side runs, so the size reads as width across the
    // road, height, and length along it.
    site.roofed = {{0, 0, c.ring()}, LookRotation({1, 0, 0})};
    site.roofedSize = {c.ringWidth + 2, 7, 70};
    // Takes the first well-formed square and stops. The indices are clamped, so an entry outside
    // the grid still lands on a block.
    for (const auto& sq : squares)
        if (sq.is_array() && sq.size() == 2) {
            const int i = std::clamp(sq[0].get<int>(), 0, c.blocks - 1), k = std::clamp(sq[1].get<int>(), 0, c.blocks - 1);
            site.wetSquare = Pose{{c.blockCentre(i), 0.09f, c.blockCentre(k)}, Identity()};
            site.wetSquareSize = c.block * 0.9f;
            break;
        }
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>(true)) {
        SceneObject& o = r->gameObject();
        if (&o.scene() != &scene) continue;
        // Objects are picked by name, so renaming the road planes or the buildings where they are
        // made would silently leave them out here.
        if (o.name() == "Ring Road" || o.name() == "Streets") site.roads.push_back(&o);
        else if (o.name().find(" Building ") != std::string::npos) site.buildings.push_back(&o);
    }
    DressWeather(world, scene, site);
}

}  // namespace

void BuildFreeRoamScene(World& world, Scene& scene, const Json& j) {
    World::AwakeBatch batch(world);
    world.CreateObject("Mobile Steering", scene).AddComponent<MobileSetInputTypeVC>();
    RegisterMarkerTemplates();
    City c;
    // Out-of-range values are pulled to the nearest limit, so 40 blocks become 12 and 0 becomes 1.
    // This keeps the later loops and divisions in bounds; a missing field takes the default.
    c.blocks = std::clamp(j.value("blocks", 5), 1, 12);
    c.block = std::clamp(j.value("blockSize", 56.0f), 20.0f, 200.0f);
    c.street = std::clamp(j.value("streetWidth", 16.0f), 8.0f, 40.0f);
    c.kerb = std::clamp(j.value("sidewalkHeight", 0.15f), 0.05f, 0.4f);
    c.ringGap = std::clamp(j.value("ringGap", 24.0f), 4.0f, 100.0f);
    c.ringWidth = std::clamp(j.value("ringWidth", 20.0f), 10.0f, 40.0f);
    const Json squares = j.value("squares", Json::array());
    const Json heights = j.value("buildingHeight", Json::array({10, 48}));
    // Any list that is not a pair gives the default heights of 10 and 48.
    const float lowest = heights.size() == 2 ? heights[0].get<float>() : 10;
    const float tallest = heights.size() == 2 ? heights[1].get<float>() : 48;

    // Look and light: an evening-blue sky over a clear day.
    SceneObject& sun = AddSceneLight(world, scene,
                                     {.ambient = Color{0.45f, 0.47f, 0.52f, 1},
                                      .fog = Color{0.64f, 0.72f, 0.8f, 1},
                                      .fogStart = 200,
                                      .fogEnd = 1100,
                                      .angles = {48, -35, 0},
                                      .color = Color{1, 0.95f, 0.86f, 1}}).gameObject();

    auto& follow = AddChaseCamera(world, scene, 1300, kWorldViewMask, true);
    SceneObject& cameraObject = follow.gameObject();
    AddRefreshedProbe(world, scene, 0, 3, 0, 2);
    AddMusic(world, scene, Vrak::Music::Place::Race, false);
    // Starts high outside the west side, looking at the centre; with the defaults that is (-252,
    // 40, -60).
    cameraObject.transform().SetPosition({-c.ring() - 30, 40, -60});
    cameraObject.transform().LookAt({0, 0, 0});

    // The ground, the roads, the green between the grid and the ring road.
    SceneObject& ground = Visual(world, scene, "Ground", Mesh::Plane(4000, 4000, 8, 8), kGrass);
    // The wide ground plane is what the cars drive on: the road planes above it are drawn only and
    // have no colliders.
    ground.AddComponent<MeshCollider>().SetSharedMesh(ground.GetComponent<MeshFilter>()->sharedMesh);
    // Drawn as a full square; the park strip laid over it leaves just the ring showing, and the
    // streets cover the park's middle. The layers rise from 0.02 to 0.04 and 0.06 so that
    // overlapping planes do not flicker.
    Visual(world, scene, "Ring Road", Mesh::Plane(2 * c.outer(), 2 * c.outer()), kAsphalt)
        .transform().SetPosition({0, 0.02f, 0});
    Visual(world, scene, "Park Strip", Mesh::Plane(2 * (c.ring() - c.ringWidth * 0.5f), 2 * (c.ring() - c.ringWidth * 0.5f)), kGrass)
        .transform().SetPosition({0, 0.04f, 0});
    Visual(world, scene, "Streets", Mesh::Plane(2 * c.half(), 2 * c.half()), kAsphalt).transform().SetPosition({0, 0.06f, 0});

    // Road markings: dashes down every street and round the ring.
    auto marks = std::make_shared<Mesh>("Road Markings");
    // Dashes of 4 repeat every 10, leaving gaps of 6. The same pass marks a north-south street and
    // the east-west street of the same index.
    for (int i = 0; i <= c.blocks; ++i)
        for (float d = -c.half() + 4; d < c.half() - 4; d += 10) {
            AddStrip(*marks, {c.streetLine(i), 0.08f, d}, 0.3f, 4, 0);
            AddStrip(*marks, {d, 0.08f, c.streetLine(i)}, 0.3f, 4, 90);
        }
    // The ring's dashes lie at 0.04, between the ring road at 0.02 and the height of the street
    // markings at 0.08.
    for (float d = -c.ring(); d < c.ring(); d += 10)
        for (float side : {-1.0f, 1.0f}) {
            AddStrip(*marks, {side * c.ring(), 0.04f, d}, 0.3f, 4, 0);
            AddStrip(*marks, {d, 0.04f, side * c.ring()}, 0.3f, 4, 90);
        }
    // The vertices were appended by hand, so the bounds are worked out once after the last strip;
    // with stale bounds the mesh could be culled while in view.
    marks->RecalculateBounds();
    Visual(world, scene, "Road Markings", marks, kMarking);

    // Blocks: a raised pavement with buildings, or an open square.
    SceneObject& cityBlocks = world.CreateObject("Blocks", scene);
    std::vector<Vec3> squareCentres;
    for (int i = 0; i < c.blocks; ++i)
        for (int k = 0; k < c.blocks; ++k) {
            const Vec3 centre{c.blockCentre(i), 0, c.blockCentre(k)};
            const std::string name = fmt::format("Block {}-{}", i, k);
            if (IsSquare(squares, i, k)) {
                Visual(world, scene, name + " Square", Mesh::Plane(c.block, c.block), kPlaza, &cityBlocks.transform())
                    .transform().SetPosition(centre + Vec3(0, 0.07f, 0));
                // Kept for the traffic, looks and particles placed at the end, which are given
                // these centres instead of reading the description again.
                squareCentres.push_back(centre);
                continue;
            }
            Box(world, scene, name + " Pavement", centre + Vec3(0, c.kerb * 0.5f, 0), {c.block, c.kerb, c.block}, kSidewalk, 0,
                &cityBlocks.transform());
            // Two to four buildings per block, heights from a fixed pattern so the skyline is the same every run.
            const int seed = i * 7 + k * 13;
            const int count = 2 + seed % 3;
            const float inset = 4;
            // With the default block, 48 is left inside the insets: two buildings get lots of 24,
            // three get 16. Four stand two by two, so they also get 24.
            const float lot = (c.block - 2 * inset) / static_cast<float>(count == 4 ? 2 : count);
            for (int b = 0; b < count; ++b) {
                // The remainder keeps the height between the two limits. For block 1-2 the range
                // is 48 - 10 + 1 = 39: 1221 % 39 = 12 gives a height of 22, and the second
                // building has 1274 % 39 = 26, so 36.
                const float h = lowest + std::fmod(static_cast<float>(seed * 37 + b * 53), tallest - lowest + 1);
                Vec3 size, at;
                if (count == 4) {
                    size = {lot - 3, h, lot - 3};
                    // b % 2 picks the column and b / 2, as a whole number, the row: building 3
                    // gets +0.5 lot both ways.
                    at = centre + Vec3((b % 2 - 0.5f) * lot, c.kerb + h * 0.5f, (b / 2 - 0.5f) * lot);
                } else {
                    // Two or three buildings stand side by side along x and run nearly the full
                    // depth of the block, 56 - 8 - 6 = 42.
                    size = {lot - 3, h, c.block - 2 * inset - 6};
                    at = centre + Vec3(-c.block * 0.5f + inset + lot * (b + 0.5f), c.kerb + h * 0.5f, 0);
                }
                // Five steps of tint from 0 to 0.2, also taken from the seed, so neighbouring
                // buildings differ in shade.
                const float tint = 0.05f * static_cast<float>((seed + b) % 5);
                const Color facade{0.55f + tint, 0.55f + tint * 0.6f, 0.6f - tint * 0.5f, 1};
                Box(world, scene, fmt::format("{} Building {}", name, b + 1), at, size, facade, 0, &cityBlocks.transform());
            }
        }

    // Ramps in the squares: tilted slabs to jump from.
    SceneObject& ramps = world.CreateObject("Ramps", scene);
    for (const auto& r : j.value("ramps", Json::array())) {
        const Json at = r.value("square", Json::array({0, 0}));
        const Vec3 centre{c.blockCentre(std::clamp(at[0].get<int>(), 0, c.blocks - 1)), 0,
                          c.blockCentre(std::clamp(at[1].get<int>(), 0, c.blocks - 1))};
        const float length = r.value("length", 14.0f), width = r.value("width", 8.0f), height = r.value("height", 2.0f);
        // The slope follows from rise and length: 2 over 14 is about 8.1 degrees.
        const float pitch = glm::degrees(std::atan2(height, length));
        const float slab = 0.6f;
        SceneObject& ramp = Visual(world, scene, "Ramp", Mesh::Cube({width, slab, length}), Color{0.85f, 0.45f, 0.1f, 1},
                                   &ramps.transform());
        // Half the rise less half the slab puts the middle of the top face near y 1 for a rise of
        // 2. The top then runs from about ground level at one end to about 2 at the other.
        ramp.transform().SetPositionAndRotation(centre + Vec3(0, height * 0.5f - slab * 0.5f, 0),
                                                Euler(-pitch, r.value("yaw", 0.0f), 0));
        ramp.AddComponent<BoxCollider>().SetSize({width, slab, length});
    }

    // Street lights at the crossings; their lamps are lit in groups at night.
    std::vector<std::string> groupNames;
    for (const auto& g : j.value("nightObjectGroups", Json::array()))
        if (g.is_string()) groupNames.push_back(g.get<std::string>());
    // At least one group must exist, because the lamps below pick theirs with a remainder by the
    // number of groups.
    if (groupNames.empty()) groupNames.push_back("All");
    std::vector<Ref<SceneObject>> nightGroups;
    SceneObject& poles = world.CreateObject("Street Lights", scene);
    for (const std::string& g : groupNames) {
        SceneObject& group = world.CreateObject("Night Lights " + g, scene);
        // Starts off, and with it the lamps parented to it later, so the groups can be switched as
        // a whole.
        group.SetActive(false);
        nightGroups.emplace_back(&group);
    }
    for (int i = 0; i <= c.blocks; ++i)
        for (int k = 0; k <= c.blocks; ++k) {
            // Lamp posts stand 0.8 past the street's edge on both axes, clear of the crossing.
            const Vec3 corner{c.streetLine(i) + c.street * 0.5f + 0.8f, 0, c.streetLine(k) + c.street * 0.5f + 0.8f};
            Vrak::AddCrashSound(Box(world, scene, "Lamp Post", corner + Vec3(0, 3.5f, 0), {0.3f, 7, 0.3f},
                                    Color{0.25f, 0.26f, 0.28f, 1}, 0, &poles.transform()));
            // Numbers the quarters of the city from 0 to 3: x above 0 and z below 0 give 1 + 2 =
            // 3. With four groups each quarter has its own; with two, quarter 3 uses group 1; with
            // one, they share it.
            const int quadrant = (corner.x > 0 ? 1 : 0) + (corner.z < 0 ? 2 : 0);
            SceneObject& group = *nightGroups[quadrant % nightGroups.size()];
            // The lamp belongs to the night group and not to the post, so the post stays visible
            // and solid while the lamp is off.
            SceneObject& lamp = Visual(world, scene, "Lamp", Mesh::Cube({0.8f, 0.3f, 0.8f}), Color{1, 0.9f, 0.6f, 1},
                                       &group.transform());
            lamp.transform().SetPosition(corner + Vec3(0, 7.1f, 0));
            auto& bulb = lamp.AddComponent<Light>();
            bulb.type = LightType::Point;
            bulb.range = 28;
            bulb.color = Color{1, 0.85f, 0.55f, 1};
        }
    // Trees beyond the ring road, so the city has an edge.
    for (int t = 0; t < 48; ++t) {
        // Twelve trees per side, spread from one corner to the other: dividing by 11 puts the last
        // one exactly at the far end.
        const float along = -c.outer() + (2 * c.outer()) * static_cast<float>(t % 12) / 11.0f;
        // The distance from the ring's outer edge varies between 8 and 20 in a fixed pattern. That
        // stays inside the boundary wall, which stands 40 out.
        const float out = c.outer() + 8 + static_cast<float>((t * 7) % 5) * 3;
        const Vec3 at = t < 12 ? Vec3(along, 0, out) : t < 24 ? Vec3(along, 0, -out) : t < 36 ? Vec3(out, 0, along) : Vec3(-out, 0, along);
        const float h = 6 + static_cast<float>(t % 4);
        Visual(world, scene, "Tree", Mesh::Cube({3, h, 3}), Color{0.16f, 0.36f + 0.04f * static_cast<float>(t % 3), 0.17f, 1})
            .transform().SetPosition(at + Vec3(0, h * 0.5f, 0));
    }

    // The city's boundary: a concrete wall round it all, past the trees, that a car cannot
    // leave by, so the streets do not go on into an endless empty plain.
    {
        SceneObject& boundary = world.CreateObject("City Boundary", scene);
        const float edge = c.outer() + c.boundaryGap;
        // One wall thickness is added so the walls meet and close the corners: with the defaults
        // the edge is 272 and the span 546.
        const float span = 2 * edge + c.boundaryThickness;
        const Vec3 along{span, c.boundaryHeight, c.boundaryThickness};
        const Color concrete{0.55f, 0.55f, 0.53f, 1};
        const float y = c.boundaryHeight * 0.5f;
        Vrak::AddCrashSound(Box(world, scene, "North Wall", {0, y, edge}, along, concrete, 0, &boundary.transform()));
        Vrak::AddCrashSound(Box(world, scene, "South Wall", {0, y, -edge}, along, concrete, 0, &boundary.transform()));
        // The east and west walls reuse the same box, turned by 90 degrees.
        Vrak::AddCrashSound(Box(world, scene, "East Wall", {edge, y, 0}, along, concrete, 90, &boundary.transform()));
        Vrak::AddCrashSound(Box(world, scene, "West Wall", {-edge, y, 0}, along, concrete, 90, &boundary.transform()));
    }

    // The loop the autopilot drives.
    SceneObject& loop = world.CreateObject(kFreeRoamLoop, scene);
    auto& circuit = loop.AddComponent<Vrak::WaypointCircuit>();
    int node = 0;
    // Nodes go into the list in driving order, which the autopilot follows when it copies their
    // positions. A radius or spacing missing from the description becomes 30 or 15.
    for (Vec3 p : RingLoop(c, j.value("loopCornerRadius", 30.0f), j.value("loopSpacing", 15.0f))) {
        SceneObject& n = loop.CreateChild(fmt::format("Node {:03}", node++));
        n.transform().SetPosition(p);
        circuit.waypointList.items.emplace_back(&n);
    }

    // Services the car and the HUD use.
    SceneObject& services = world.CreateObject("Services", scene);
    services.AddComponent<Vrak::Localization>();
    services.AddComponent<Vrak::InputManager>();
    services.AddComponent<Vrak::SoundManager>();
    SceneObject& weatherObject = world.CreateObject("Weather", scene);
    auto& weather = weatherObject.AddComponent<::RandomWeather>();
    // Placed after the roads and buildings, which it finds by name, and after the weather
    // component it is given.
    DressCityWeather(world, scene, c, squares, weather, sun, cameraObject);
    AddCameraEffects(cameraObject, &weather, &sun, false);

    // The HUD: speed, chat button, minimap, fade.
    SceneObject& canvas = world.CreateObject("Free Roam HUD", scene);
    canvas.AddComponent<Canvas>().sortingOrder = 10;
    AddOrbitDragArea(canvas, follow);
    // A plain container without a picture: what hangs on it, such as the speed text and the pause
    // button, can be hidden together.
    SceneObject& racePanel = Place(canvas, "Race Panel", {0.5f, 0.5f}, {0, 0}, {1920, 1080}).gameObject();
    Text& speed = Label(racePanel, "Speed", {0.5f, 0}, {0, 30}, {500, 100}, 72, "");
    auto& dashboard = racePanel.AddComponent<VehicleDashboard>();
    speed.gameObject().AddComponent<HudSpeedometer>().speedText = speed;
    Image& chatFace = Panel(canvas, "Chat Button", {1, 1}, {-20, -20}, {160, 90}, Color{0.18f, 0.22f, 0.32f, 1});
    // Panel turns this off, so it has to be set again for the chat button to receive clicks.
    chatFace.raycastTarget = true;
    // Must be there before BuildFreeRoamPanels runs, which looks for it to attach the click that
    // opens the chat.
    chatFace.gameObject().AddComponent<Button>();
    Label(chatFace.gameObject(), "Caption", {0.5f, 0.5f}, {0, 0}, {160, 90}, 36, "CHAT").color = Color::white();
    SceneObject& minimap = Panel(canvas, "Minimap", {0, 0}, {30, 30}, {320, 320}, Color{0, 0, 0, 0.35f}).gameObject();
    minimap.SetActive(false);
    MinimapView map = AddMinimapView(world, scene, minimap, kMinimapTexture);
    AddMinimapZoom(minimap, map.camera);
    SceneObject& voice = world.CreateObject("Voice Chat Control", scene);
    SceneObject& mirror = AddMirrorCamera(world, scene, kWorldViewMask);

    // The meet markers in two squares, shown by the win count.
    auto marker = [&](const char* name, const char* key, Color color) -> Ref<SceneObject> {
        // A missing key, or no meetPoints at all, falls back to block 0-0. The indices are clamped
        // to the grid.
        const Json points = j.value("meetPoints", Json::object());
        const Json at = points.value(key, Json::array({0, 0}));
        const Vec3 centre{c.blockCentre(std::clamp(at[0].get<int>(), 0, c.blocks - 1)), 0,
                          c.blockCentre(std::clamp(at[1].get<int>(), 0, c.blocks - 1))};
        SceneObject& o = Visual(world, scene, name, Mesh::Cube({6, 0.2f, 6}), color);
        // Moved 18 from the block's centre on both axes: in a default block, 28 from centre to
        // edge, the 6 wide plate covers 15 to 21.
        o.transform().SetPosition(centre + Vec3(18, 0.12f, 18));
        o.SetActive(false);
        return Ref<SceneObject>(&o);
    };

    // The session manager, with the network view its messages go through (gone offline).
    SceneObject& session = world.CreateObject("FreeRoamManager", scene);
    session.AddComponent<NetworkView>();
    session.AddComponent<AudioSource>();
    auto& meet = session.AddComponent<CarMeeting>();
    // The meet is given the list of track scenes before it is handed to the manager further down.
    meet.RaceScenes = TrackScenes();
    auto& manager = session.AddComponent<FreeRoamManager>();
    for (const auto& p : j.value("singlePlayerSpawn", Json::array())) {
        SceneObject& point = session.CreateChild("Single Player Spawn");
        // Each description entry becomes a child object 0.6 above the ground; one that is not a
        // pair of coordinates ends up at the origin.
        point.transform().SetPosition(Point2(p, 0.6f));
        manager.SinglePlayerSpawn.emplace_back(&point);
    }
    for (const auto& p : j.value("multiPlayerSpawn", Json::array())) {
        SceneObject& point = session.CreateChild("Multi Player Spawn");
        point.transform().SetPosition(Point2(p, 0.6f));
        manager.MultiPlayerSpawn.emplace_back(&point);
    }
    // Comes before the panels: they read the manager's vehicleCamera, so the chase camera has to
    // be handed over first.
    WireRoamSession(manager, {nightGroups, weather, map.material, map.texture, minimap, map.follower, mirror, voice, racePanel,
                              chatFace.gameObject(), follow, dashboard});
    manager.meet = meet;
    // Both markers are made inactive and reach the manager as references, through which other code
    // can show or remove them.
    manager.CoverMeet = marker("Cover Meet", "cover", Color{0.9f, 0.2f, 0.6f, 1});
    manager.SpecialRaceMeet = marker("Special Event Meet", "special", Color{0.2f, 0.6f, 0.95f, 1});

    BuildFreeRoamPanels(world, scene, j, {canvas, racePanel, chatFace.gameObject(), minimap, map.material}, manager);

    // Last child of the HUD, so it covers everything while it fades out.
    Image& fade = Panel(canvas, "Screen Fade", {0.5f, 0.5f}, {0, 0}, {0, 0}, Color{0, 0, 0, 1});
    // The panel was given no size; stretching makes it follow the canvas at whatever resolution.
    fade.rectTransform()->Stretch();
    manager.screenFade = fade;
    // Meets are placed unless the description says "meets": false, so a ground without them has to
    // opt out.
    if (j.value("meets", true)) PlaceCarMeets(world, scene, manager, c.ringWidth);
    PlaceFreeRoamBonus(world, scene);
    PlaceCityProps(world, scene, j.value("props", Json::object()), {canvas, cameraObject});
    // Bundles the clamped sizes with the collected square centres, so the steps below work with
    // the same numbers the streets were built from.
    const CityLayout layout{c.blocks, c.block, c.street, c.ring(), c.ringWidth, squareCentres};
    PlacePoliceAndTraffic(world, scene, layout);
    PlaceCityLooks(world, scene, layout);
    PlaceCityParticles(world, scene, squareCentres);
}

bool RegisterFreeRoamScene() {
    // The description is read and checked once, at registration. On failure no builder is
    // registered and the caller gets false.
    auto json = Resources::LoadJson("FreeRoam/" + kFreeRoamScene);
    if (!json || !json->is_object()) {
        Log::Errorf("No city description FreeRoam/{}.json: no free roam", kFreeRoamScene);
        return false;
    }
    // The lambda carries its own copy of the description, so the scene can be built again on a
    // later load.
    World::RegisterScene(kFreeRoamScene, [city = *json](World& w, Scene& s) {
        try {
            // The exception is caught here, so a bad field ends the building with a log line and
            // does not travel up into the scene load.
            BuildFreeRoamScene(w, s, city);
        } catch (const nlohmann::json::exception& e) {
            Log::Errorf("The city description has a field of the wrong type: {}", e.what());
        }
    });
    return true;
}

}  // namespace tolvan::scenes
