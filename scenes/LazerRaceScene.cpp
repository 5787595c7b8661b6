/*
 * Builds the laser-race district from a JSON description: ground, roads, towers, gate, weather,
 * HUD and session, plus pads and a guide line when episodes are on. RegisterLazerRaceScenes
 * registers two scenes over the same map, one run by LazerRaceManager and one by FreeRoamManager.
 * The description fills a Map, which turns block and street numbers into positions, and LoopLine
 * gives the one list of points that road, kerbs, lamps, autopilot circuit and road graph share.
 * The session is wired after the camera, weather and HUD it refers to exist, and the panels and
 * race parts are added to it after that.
 */
#include "scenes/LazerRaceScene.h"

#include <algorithm>
#include <cmath>

#include "online/CarMeeting.h"
#include "online/FreeRoamManager.h"
#include "online/LR_FinishLine.h"
#include "online/LazerRaceManager.h"
#include "online/PathRender.h"
#include "online/PlatformManager.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/physics/NavMeshSurface.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleDashboard.h"
#include "race/InputManager.h"
#include "race/Localization.h"
#include "race/MinimapFollowTarget.h"
#include "race/SoundManager.h"
#include "race/WaypointCircuit.h"
#include "scenes/CameraEffects.h"
#include "scenes/CarMeetPlaces.h"
#include "scenes/FreeRoamPanels.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/HudSpeedometer.h"
#include "scenes/PhotoModeKit.h"
#include "scenes/RaceHud.h"
#include "scenes/RaceRoomTransit.h"
#include "scenes/RoamSessionWiring.h"
#include "scenes/SceneCatalog.h"
#include "scenes/UiKit.h"
#include "scenes/SkyAndReflections.h"
#include "scenes/MusicPlayer.h"
#include "scenes/WeatherDressing.h"
#include "world/RandomWeather.h"
#include "world/MobileSetInputTypeVC.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

constexpr int kMinimapTexture = 512;
constexpr int kNight = 2;
constexpr float kPadRadius = 12.5f;  // 25 m across
constexpr int kCommentaryClips = 16;
const Color kAsphalt{0.15f, 0.15f, 0.19f, 1};
const Color kGround{0.06f, 0.08f, 0.1f, 1};
const Color kPavement{0.26f, 0.26f, 0.32f, 1};
const Color kPlaza{0.24f, 0.2f, 0.32f, 1};
const Color kCyan{0.1f, 0.95f, 1, 1};
const Color kMagenta{1, 0.15f, 0.8f, 1};
const Color kLaser{0.2f, 1, 0.55f, 1};

// The district's measures in metres. There is one more street than blocks, so streetLine takes 0
// to blocks and blockCentre 0 to blocks - 1. With the defaults half() is (4 * 60 + 5 * 18) / 2 =
// 165, the street lines run from -156 to 156 in steps of 78, the block centres from -117 to 117,
// and loop() is 165 + 20 + 11 = 196. These are offsets from the middle; At() adds the centre.
struct Map {
    Vec3 centre;
    int blocks = 4;
    float block = 60, street = 18, gap = 20, width = 22, corner = 48;
    float half() const { return (blocks * block + (blocks + 1) * street) * 0.5f; }
    float pitch() const { return block + street; }
    float streetLine(int i) const { return -half() + street * 0.5f + i * pitch(); }
    float blockCentre(int i) const { return -half() + street + block * 0.5f + i * pitch(); }
    float loop() const { return half() + gap + width * 0.5f; }  // the loop's centre line
    Vec3 At(float x, float z, float up = 0) const { return centre + Vec3(x, up, z); }
};

// Each call makes a material of its own, so recolouring one object leaves the others alone.
// Glowing things use the unlit shader and show their full colour in the dark.
std::shared_ptr<Material> Paint(Color c, bool glow = false) {
    auto m = std::make_shared<Material>(glow ? "Unlit/Color" : "Standard");
    m->SetColor(c);
    return m;
}

// Gives an object something to draw but no collider, so cars pass through it. The caller sets the
// position afterwards.
SceneObject& Visual(World& world, Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, Color color,
                    bool glow = false, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, scene);
    if (parent) o.transform().SetParent(parent, false);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(Paint(color, glow));
    return o;
}

// A cube that can be hit, its collider the same size as its mesh. The centre is a world position,
// set after parenting, so the parent's place does not shift it.
SceneObject& Box(World& world, Scene& scene, const std::string& name, Vec3 centre, Vec3 size, Color color,
                 Transform* parent = nullptr, bool glow = false) {
    SceneObject& o = Visual(world, scene, name, Mesh::Cube(size), color, glow, parent);
    o.transform().SetPosition(centre);
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
}

// The loop's centre line: a square with broad round bends, counter-clockwise seen from
// above and starting on the south side, so a car at the gate facing +X drives it in order.
std::vector<Vec3> LoopLine(const Map& m, float spacing) {
    std::vector<Vec3> points;
    // The bend radius c is cut to at least 1 m less than r, so the bend centres, s from the middle
    // on both axes, stay apart. Defaults: r 196, c 48, s 148.
    const float r = m.loop(), c = std::min(m.corner, r - 1), s = r - c;
    const Vec3 centres[] = {{s, 0, -s}, {s, 0, s}, {-s, 0, s}, {-s, 0, -s}};
    const float start[] = {-90, 0, 90, 180};
    for (int k = 0; k < 4; ++k) {
        // A quarter bend of radius 48 is 75.4 m long, which at a spacing of 12 gives 6 steps of 15
        // degrees, and so 7 points with both ends. Small bends still get 4 steps.
        const int arc = std::max(4, static_cast<int>(c * glm::half_pi<float>() / spacing));
        for (int a = 0; a <= arc; ++a) {
            const float angle = glm::radians(start[k] + 90.0f * static_cast<float>(a) / static_cast<float>(arc));
            points.push_back(centres[k] + Vec3(std::cos(angle), 0, std::sin(angle)) * c);
        }
        const Vec3 from = points.back();
        const Vec3 to = centres[(k + 1) % 4] + Vec3(std::cos(glm::radians(start[(k + 1) % 4])), 0,
                                                      std::sin(glm::radians(start[(k + 1) % 4]))) * c;
        // Fills the straight up to the next bend without its two ends, which the bends supply.
        // With the defaults it is 296 m long: 24 steps, 23 points, and 4 * (7 + 23) = 120 points
        // for the whole loop. The first point is not repeated at the end, so users of the line
        // must wrap round.
        const int steps = std::max(1, static_cast<int>(Distance(from, to) / spacing));
        for (int st = 1; st < steps; ++st) points.push_back(from + (to - from) * (static_cast<float>(st) / static_cast<float>(steps)));
    }
    return points;
}

// A flat band along a closed line, `offset` metres sideways of it (left is positive).
std::shared_ptr<Mesh> Band(const std::vector<Vec3>& line, float offset, float width, float y, const std::string& name) {
    auto mesh = std::make_shared<Mesh>(name);
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        // The direction comes from the neighbours on both sides, wrapping at the ends, so the band
        // bends smoothly and has no seam. Going along +X, left is +Z, which on the south side is
        // the inside of the loop.
        const Vec3 along = Normalized(line[(i + 1) % n] - line[(i + n - 1) % n]);
        const Vec3 left{-along.z, 0, along.x};
        for (float side : {offset - width * 0.5f, offset + width * 0.5f}) {
            // Each point adds two vertices, right edge first and then left, so point i owns 2i and
            // 2i + 1; the triangles below count on that order.
            mesh->vertices.push_back(line[i] + left * side + Vec3(0, y, 0));
            mesh->normals.push_back(Vector3::up);
            mesh->uv.push_back({side > offset ? 1.0f : 0.0f, static_cast<float>(i)});
        }
    }
    for (size_t i = 0; i < n; ++i) {
        // Two triangles join each point to the next. The remainder ties the last point back to
        // vertices 0 and 1, which closes the band.
        const int a = static_cast<int>(2 * i), b = static_cast<int>(2 * ((i + 1) % n));
        for (int index : {a, a + 1, b, b, a + 1, b + 1}) mesh->triangles.push_back(index);
    }
    mesh->RecalculateBounds();
    return mesh;
}

// A flat ring (or a disc with inner 0) lying on the ground.
std::shared_ptr<Mesh> Ring(float inner, float outer, int segments, const std::string& name) {
    auto mesh = std::make_shared<Mesh>(name);
    // Each segment adds an inner and an outer vertex, and the last segment joins back to the
    // first. With inner 0 the inner vertices all fall on the middle, which leaves a filled disc; u
    // then runs from 0 in the middle to 1 at the rim.
    for (int s = 0; s < segments; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 dir{std::cos(a), 0, std::sin(a)};
        for (float r : {inner, outer}) {
            mesh->vertices.push_back(dir * r);
            mesh->normals.push_back(Vector3::up);
            mesh->uv.push_back({r / outer, 0});
        }
    }
    for (int s = 0; s < segments; ++s) {
        const int a = 2 * s, b = 2 * ((s + 1) % segments);
        for (int index : {a, a + 1, b, b, a + 1, b + 1}) mesh->triangles.push_back(index);
    }
    mesh->RecalculateBounds();
    return mesh;
}

// Entries that are not pairs are passed over. A pair that does not hold numbers throws, and
// RegisterLazerRaceScenes catches that.
bool IsPlaza(const Json& plazas, int i, int k) {
    for (const auto& p : plazas)
        if (p.is_array() && p.size() == 2 && p[0].get<int>() == i && p[1].get<int>() == k) return true;
    return false;
}

// An index outside the list or an entry that is not a pair gives the middle of the map. Block
// numbers are held to the grid: with 4 blocks, the pair 5, -1 becomes block 3, 0, at x 117 and z
// -117 from the centre.
Vec3 PlazaCentre(const Map& m, const Json& plazas, int index) {
    if (index < 0 || index >= static_cast<int>(plazas.size()) || !plazas[index].is_array() || plazas[index].size() != 2) return m.centre;
    const int i = std::clamp(plazas[index][0].get<int>(), 0, m.blocks - 1), k = std::clamp(plazas[index][1].get<int>(), 0, m.blocks - 1);
    return m.At(m.blockCentre(i), m.blockCentre(k));
}

// The roads as a graph: every crossing of the grid, each street run on to the loop, and
// the loop's own points; plazas join their four corners.
std::shared_ptr<RoadGraphAgent> Roads(const Map& m, const std::vector<Vec3>& loop, const Json& plazas) {
    auto g = std::make_shared<RoadGraphAgent>();
    const int n = m.blocks + 1;
    // Crossings are numbered row by row: with 4 blocks n is 5, and crossing 2, 3 is node 13. The
    // nodes are pushed in this same order, before any others, because the edges are made from the
    // formula alone.
    auto crossing = [n](int i, int k) { return i * n + k; };
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) g->nodes.push_back(m.At(m.streetLine(i), m.streetLine(k), 0.25f));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            // Looks just to the next crossing in each direction, so every piece of street is
            // entered once: 40 edges for 5 by 5 crossings.
            if (i + 1 < n) g->edges.push_back({crossing(i, k), crossing(i + 1, k)});
            if (k + 1 < n) g->edges.push_back({crossing(i, k), crossing(i, k + 1)});
        }
    // The loop's points follow the crossings, so point a of the loop is node loopStart + a.
    const int loopStart = static_cast<int>(g->nodes.size());
    for (const Vec3& p : loop) g->nodes.push_back(m.centre + p + Vec3(0, 0.25f, 0));
    const int count = static_cast<int>(loop.size());
    for (int a = 0; a < count; ++a) g->edges.push_back({loopStart + a, loopStart + (a + 1) % count});
    // Each street leaves the grid at both ends and meets the loop at its nearest point.
    auto nearestLoop = [&](Vec3 at) {
        int best = loopStart;
        for (int a = 0; a < count; ++a)
            if (Distance(g->nodes[loopStart + a], at) < Distance(g->nodes[best], at)) best = loopStart + a;
        return best;
    };
    for (int i = 0; i < n; ++i)
        for (int k : {0, n - 1}) {
            // The crossing is moved outward by the gap before the search, so the street runs
            // straight on to the loop. The first line serves the south and north ends, the second
            // the west and east ends; a corner crossing is linked both ways.
            g->edges.push_back({crossing(i, k), nearestLoop(g->nodes[crossing(i, k)] + Vec3(0, 0, k == 0 ? -m.gap : m.gap))});
            g->edges.push_back({crossing(k, i), nearestLoop(g->nodes[crossing(k, i)] + Vec3(k == 0 ? -m.gap : m.gap, 0, 0))});
        }
    for (size_t p = 0; p < plazas.size(); ++p) {
        if (!plazas[p].is_array() || plazas[p].size() != 2) continue;
        // Held to the last block, so i + 1 and k + 1 below are still valid crossings.
        const int i = std::clamp(plazas[p][0].get<int>(), 0, m.blocks - 1), k = std::clamp(plazas[p][1].get<int>(), 0, m.blocks - 1);
        const int node = static_cast<int>(g->nodes.size());
        g->nodes.push_back(PlazaCentre(m, plazas, static_cast<int>(p)) + Vec3(0, 0.25f, 0));
        for (auto [di, dk] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) g->edges.push_back({node, crossing(i + di, k + dk)});
    }
    g->reach = m.pitch();
    return g;
}

// Text that lets clicks through, so the caption on the chat button does not block the button, and
// that may run past its box rather than wrap.
Text& HudLabel(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, int fontSize,
               const std::string& text, Color color) {
    Text& t = Label(parent, name, anchor, offset, size, fontSize, text, color);
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.raycastTarget = false;
    return t;
}

}  // namespace

// Builds either scene; episodes chooses the manager and adds the pads, guide and race texts.
// Missing fields take the defaults given here. A field of the wrong type throws a JSON exception,
// so call this where that is caught, as RegisterLazerRaceScenes does.
void BuildLazerRaceScene(World& world, Scene& scene, const Json& j, bool episodes) {
    // Lives until the function returns, so the whole scene is made inside one batch, including the
    // fields set after AddComponent.
    World::AwakeBatch batch(world);
    world.CreateObject("Mobile Steering", scene).AddComponent<MobileSetInputTypeVC>();
    RegisterMarkerTemplates();
    Map m;
    const Json centre = j.value("centre", Json::array({0, 0}));
    m.centre = {centre.size() == 2 ? centre[0].get<float>() : 0, std::clamp(j.value("groundHeight", 0.0f), -50.0f, 50.0f),
                centre.size() == 2 ? centre[1].get<float>() : 0};
    // The limits keep at least one block and a positive size for everything. The corner radius is
    // cut again in LoopLine: the smallest map has a loop half-side of 32, so a radius of 150 ends
    // up as 31 there.
    m.blocks = std::clamp(j.value("blocks", 4), 1, 8);
    m.block = std::clamp(j.value("blockSize", 60.0f), 30.0f, 200.0f);
    m.street = std::clamp(j.value("streetWidth", 18.0f), 8.0f, 40.0f);
    m.gap = std::clamp(j.value("loopGap", 20.0f), 4.0f, 100.0f);
    m.width = std::clamp(j.value("loopWidth", 22.0f), 10.0f, 40.0f);
    m.corner = std::clamp(j.value("loopCornerRadius", 48.0f), 10.0f, 150.0f);
    const Json plazas = j.value("plazas", Json::array());
    const Json heights = j.value("buildingHeight", Json::array({14, 60}));
    const float lowest = heights.size() == 2 ? heights[0].get<float>() : 14;
    const float tallest = heights.size() == 2 ? heights[1].get<float>() : 60;
    const float y0 = m.centre.y;

    // A night look whatever the clock says: the district is built for its lights.
    Light& light = AddSceneLight(world, scene,
                                 {.ambient = Color{0.3f, 0.3f, 0.42f, 1},
                                  .fog = Color{0.03f, 0.03f, 0.08f, 1},
                                  .fogStart = 120,
                                  .fogEnd = 900,
                                  .angles = {55, 30, 0},
                                  .color = Color{0.45f, 0.5f, 0.75f, 1},
                                  .intensity = 0.8f});
    // The same light is handed to the weather and to the camera effects below, so they all work on
    // one object.
    SceneObject& moon = light.gameObject();

    // Defined once; a later scene finds the layer already there.
    if (Layers::NameToLayer("Minimap") < 0) Layers::Define(kMinimapLayer, "Minimap");
    // The mask leaves out the minimap layer, so the driving view does not show the wide guide line
    // drawn for the map.
    auto& follow = AddChaseCamera(world, scene, 1000, ~(1 << kMinimapLayer), true);
    SceneObject& cameraObject = follow.gameObject();
    AddMusic(world, scene, Vrak::Music::Place::LazerRace, false);
    // A first view from beyond the south-west corner, 40 m up and looking at the middle; with the
    // defaults that is x -226, z -196.
    cameraObject.transform().SetPosition(m.At(-m.loop() - 30, -m.loop(), 40));
    cameraObject.transform().LookAt(m.centre);

    // Ground, the loop with its glowing kerbs, the grid's streets and the links between them.
    SceneObject& ground = Visual(world, scene, "Ground", Mesh::Plane(3000, 3000, 8, 8), kGround);
    ground.transform().SetPosition(m.centre);
    ground.AddComponent<MeshCollider>().SetSharedMesh(ground.GetComponent<MeshFilter>()->sharedMesh);
    const std::vector<Vec3> loop = LoopLine(m, 12);
    SceneObject& loopRoad = Visual(world, scene, "Loop Road", Band(loop, 0, m.width, 0.03f, "Loop Road"), kAsphalt);
    loopRoad.transform().SetPosition(m.centre);
    for (float side : {-1.0f, 1.0f}) {
        // Side -1 is right of the driving direction, the outside of the loop. At the default width
        // the strip's middle lies 11 - 0.3 = 10.7 m from the centre line, so its outer edge at
        // 10.95 stays just on the road.
        SceneObject& kerb = Visual(world, scene, side < 0 ? "Outer Kerb Glow" : "Inner Kerb Glow",
                                   Band(loop, side * (m.width * 0.5f - 0.3f), 0.5f, 0.06f, "Kerb"), side < 0 ? kMagenta : kCyan, true);
        kerb.transform().SetPosition(m.centre);
    }
    SceneObject& centreLine = Visual(world, scene, "Loop Centre Line", Band(loop, 0, 0.25f, 0.05f, "Centre Line"),
                                     Color{0.9f, 0.9f, 1, 1}, true);
    centreLine.transform().SetPosition(m.centre);
    // One asphalt sheet serves for all streets, with the blocks laid on top of it. It reaches
    // half() + gap each way, 185 m by default, which is where the loop road's inner edge begins
    // (196 - 11).
    const float gridSize = 2 * m.half() + 2 * m.gap;
    Visual(world, scene, "Streets", Mesh::Plane(gridSize, gridSize), kAsphalt).transform().SetPosition(m.At(0, 0, 0.02f));

    // Blocks: a raised pavement with dark towers banded with light, or an open plaza.
    SceneObject& blocks = world.CreateObject("Blocks", scene);
    for (int i = 0; i < m.blocks; ++i)
        for (int k = 0; k < m.blocks; ++k) {
            const Vec3 c = m.At(m.blockCentre(i), m.blockCentre(k));
            const std::string name = fmt::format("Block {}-{}", i, k);
            const Color edge = (i + k) % 2 ? kCyan : kMagenta;
            // A plaza gets neither pavement nor towers, so nothing on it stops a car.
            if (IsPlaza(plazas, i, k)) {
                Visual(world, scene, name + " Plaza", Mesh::Plane(m.block, m.block), kPlaza, false, &blocks.transform())
                    .transform().SetPosition(c + Vec3(0, 0.04f, 0));
                Visual(world, scene, name + " Plaza Rim", Ring(m.block * 0.5f - 0.6f, m.block * 0.5f - 0.1f, 48, "Rim"), edge,
                       true, &blocks.transform()).transform().SetPosition(c + Vec3(0, 0.06f, 0));
                continue;
            }
            // 0.16 m high and centred at 0.08, so it stands on the ground; unlike the flat
            // surfaces it has a collider and is a real kerb.
            Box(world, scene, name + " Pavement", c + Vec3(0, 0.08f, 0), {m.block, 0.16f, m.block}, kPavement, &blocks.transform());
            // The kerb's glow: a lit strip round the pavement's foot.
            for (int s = 0; s < 4; ++s) {
                // Strips 0 and 1 run along X on the south and north sides, 2 and 3 along Z on the
                // west and east. Each is 0.2 thick and centred 0.1 outside the block, so it
                // touches the pavement's side without cutting into it.
                const bool alongX = s < 2;
                const float off = (s % 2 ? 1 : -1) * (m.block * 0.5f + 0.1f);
                const Vec3 at = c + (alongX ? Vec3(0, 0.1f, off) : Vec3(off, 0.1f, 0));
                Visual(world, scene, name + " Kerb Glow", Mesh::Cube(alongX ? Vec3(m.block, 0.14f, 0.2f) : Vec3(0.2f, 0.14f, m.block)), edge,
                       true, &blocks.transform()).transform().SetPosition(at);
            }
            // The look of a block follows from its place in the grid and not from chance, so the
            // same description gives the same towers at every load.
            const int seed = i * 5 + k * 11;
            const int count = 1 + seed % 3;
            for (int b = 0; b < count; ++b) {
                // The remainder spreads the heights between the two limits. Block 1-2 has seed 27
                // and one tower: 27 * 41 = 1107, remainder 26 by 47, so it is 14 + 26 = 40 m high
                // with the default limits.
                const float h = lowest + std::fmod(static_cast<float>(seed * 41 + b * 67), tallest - lowest + 1);
                // The towers share the block's width less 5 m at each end, and each is 4 m
                // narrower than its lot. Three towers on the narrowest block of 30 m still come
                // out about 2.7 m wide.
                const float lot = (m.block - 10) / static_cast<float>(count);
                const Vec3 size{lot - 4, h, m.block - 16};
                const Vec3 at = c + Vec3(-m.block * 0.5f + 5 + lot * (b + 0.5f), 0.16f + h * 0.5f, 0);
                const Color facade{0.1f + 0.02f * static_cast<float>(b), 0.1f, 0.14f + 0.03f * static_cast<float>(seed % 3), 1};
                SceneObject& tower = Box(world, scene, fmt::format("{} Building {}", name, b + 1), at, size, facade, &blocks.transform());
                // Window bands every few floors, cyan or magenta by turns.
                for (float band = 6; band < h - 2; band += 7) {
                    const Color lit = static_cast<int>(band) % 2 ? kCyan : Color{1, 0.75f, 0.35f, 1};
                    Visual(world, scene, "Window Band", Mesh::Cube({size.x + 0.1f, 0.6f, size.z + 0.1f}),
                           Color{lit.r * 0.8f, lit.g * 0.8f, lit.b * 0.8f, 1}, true, &tower.transform())
                        .transform().SetLocalPosition({0, band - h * 0.5f, 0});
                }
            }
        }

    // Lamps round the loop, lit blue and pink by turns.
    SceneObject& lamps = world.CreateObject("Loop Lamps", scene);
    // Every fourth point gets a lamp, 30 on the default loop. As p is a multiple of 4, p % 8 is 0
    // for every second lamp, which gives the change of colour.
    for (size_t p = 0; p < loop.size(); p += 4) {
        const Vec3 along = Normalized(loop[(p + 1) % loop.size()] - loop[p]);
        // Points to the right of the driving direction, so the posts, which have colliders, stand
        // outside the loop, 2 m clear of the road.
        const Vec3 out = Vec3(along.z, 0, -along.x) * (m.width * 0.5f + 2);
        const Vec3 at = m.centre + loop[p] + out;
        Box(world, scene, "Lamp Post", at + Vec3(0, 4, 0), {0.3f, 8, 0.3f}, Color{0.2f, 0.2f, 0.25f, 1}, &lamps.transform());
        SceneObject& head = Visual(world, scene, "Lamp", Mesh::Cube({0.9f, 0.3f, 0.9f}), p % 8 ? kCyan : kMagenta, true, &lamps.transform());
        head.transform().SetPosition(at + Vec3(0, 8.1f, 0));
        auto& bulb = head.AddComponent<Light>();
        bulb.type = LightType::Point;
        bulb.range = 30;
        bulb.color = p % 8 ? kCyan : kMagenta;
    }

    // Night objects: one group may be shown by the session at night.
    std::vector<Ref<SceneObject>> nightGroups;
    std::vector<std::string> groupNames;
    for (const auto& g : j.value("nightObjectGroups", Json::array()))
        if (g.is_string()) groupNames.push_back(g.get<std::string>());
    for (size_t g = 0; g < groupNames.size(); ++g) {
        SceneObject& group = world.CreateObject("Night " + groupNames[g], scene);
        group.SetActive(false);
        for (int b = 0; b < 4; ++b) {
            // Four beams a quarter turn apart; each group is turned 0.4 radians further than the
            // one before, so that neighbouring groups do not stand in the same places.
            const float a = glm::half_pi<float>() * static_cast<float>(b) + 0.4f * static_cast<float>(g);
            const Vec3 at = m.centre + Vec3(std::cos(a), 0, std::sin(a)) * (m.half() * 0.55f);
            SceneObject& beam = Visual(world, scene, "Sky Beam", Mesh::Cube({1.2f, 120, 1.2f}), g % 2 ? kMagenta : kLaser, true,
                                       &group.transform());
            beam.transform().SetPosition(at + Vec3(0, 60, 0));
        }
        nightGroups.emplace_back(&group);
    }

    // The start and finish gate in its three stages, with the finish trigger behind it.
    const float gateX = j.value("gateAlong", -40.0f), southZ = -m.loop();
    SceneObject& gate = world.CreateObject("Start Gate", scene);
    gate.transform().SetPosition(m.At(gateX, southZ));
    for (float side : {-1.0f, 1.0f})
        Box(world, scene, "Gate Pillar", m.At(gateX, southZ + side * (m.width * 0.5f + 1.5f), 5), {1.5f, 10, 1.5f},
            Color{0.15f, 0.15f, 0.2f, 1}, &gate.transform());
    std::vector<Ref<SceneObject>> stages;
    const std::pair<const char*, Color> stageLooks[] = {{"Gate Red", {1, 0.1f, 0.1f, 1}},
                                                        {"Gate Amber", {1, 0.65f, 0.05f, 1}},
                                                        {"Gate Green", {0.1f, 1, 0.3f, 1}}};
    for (const auto& [name, color] : stageLooks) {
        SceneObject& stage = world.CreateObject(name, scene);
        stage.transform().SetParent(&gate.transform(), false);
        stage.transform().SetPosition(m.At(gateX, southZ));
        Visual(world, scene, "Beam", Mesh::Cube({0.6f, 0.8f, m.width + 3}), color, true, &stage.transform())
            .transform().SetPosition(m.At(gateX, southZ, 9.6f));
        auto& glow = stage.AddComponent<Light>();
        glow.type = LightType::Point;
        glow.range = 25;
        glow.color = color;
        // Compared as a std::string because name is a plain char pointer, and two pointers would
        // compare addresses. Green alone is lit at first; the stages are stored as red, amber,
        // green, and FinishLines takes them in that order.
        stage.SetActive(name == std::string("Gate Green"));
        stages.emplace_back(&stage);
    }
    SceneObject& finish = world.CreateObject("Finish Trigger", scene);
    // 8 m past the gate in the driving direction. The box is 4 m wider than the road, so a car on
    // the road cannot pass beside it, and being a trigger it does not stop the car.
    finish.transform().SetPosition(m.At(gateX + 8, southZ, 2));
    finish.AddComponent<BoxCollider>().SetSize({2, 4, m.width + 4});
    finish.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& finishLine = finish.AddComponent<LR_FinishLine>();

    // The loop the autopilot drives.
    SceneObject& autoLoop = world.CreateObject(kFreeRoamLoop, scene);
    auto& circuit = autoLoop.AddComponent<Vrak::WaypointCircuit>();
    for (size_t p = 0; p < loop.size(); ++p) {
        SceneObject& node = autoLoop.CreateChild(fmt::format("Node {:03}", p));
        node.transform().SetPosition(m.centre + loop[p] + Vec3(0, 0.5f, 0));
        circuit.waypointList.items.emplace_back(&node);
    }

    SceneObject& services = world.CreateObject("Services", scene);
    auto& localization = services.AddComponent<Vrak::Localization>();
    services.AddComponent<Vrak::InputManager>();
    services.AddComponent<Vrak::SoundManager>();
    SceneObject& weatherObject = world.CreateObject("Weather", scene);
    auto& weather = weatherObject.AddComponent<::RandomWeather>();
    weather.TestMode = true;  // offline always night; online the clock decides
    weather.State = kNight;
    weather.sun = moon;
    weather.sunLight = light;
    {
        // The weather's own pieces: lamps down the grid's outer streets, lit signs at the
        // plazas, a cover over the loop's north side; the map keeps its own road and tower looks.
        WeatherSite site;
        site.weather = &weather;
        site.sun = &moon;
        site.sunLight = &light;
        site.camera = &cameraObject;
        for (int i = 0; i <= m.blocks; ++i)
            for (int k : {0, m.blocks}) {
                const float side = k == 0 ? 1.0f : -1.0f;  // towards the grid
                // Puts the lamp at the outer side of the southernmost and northernmost streets,
                // turned to the grid. At the first crossing of the default map that is x -156 + 9
                // = -147 and z -156 - 10 = -166, facing +Z.
                site.lampPoints.push_back({m.At(m.streetLine(i) + m.street * 0.5f, m.streetLine(k) - side * (m.street * 0.5f + 1)),
                                           LookRotation(Vec3(0, 0, side))});
            }
        for (size_t p = 0; p < plazas.size(); ++p)
            site.signPoints.push_back({PlazaCentre(m, plazas, static_cast<int>(p)) + Vec3(0, 5, -m.block * 0.5f + 1), Identity()});
        // The quarter turn lays the cover's 40 m length along the north road, which runs in X; its
        // width is the road plus 2 m on each side.
        site.roofed = {m.At(0, m.loop()), LookRotation(Vec3(1, 0, 0))};
        site.roofedSize = {m.width + 4, 8, 40};
        DressWeather(world, scene, site);
    }
    AddCameraEffects(cameraObject, &weather, &moon, false);

    // The HUD: speed, chat button, minimap, fade; the clock and energy bar in a race.
    SceneObject& canvas = world.CreateObject("Laser Race HUD", scene);
    canvas.AddComponent<Canvas>().sortingOrder = 10;
    // Speed, clock, countdown and energy bar all hang under this panel, so switching it hides or
    // shows them together, while chat button and minimap stay apart on the canvas.
    SceneObject& racePanel = Place(canvas, "Race Panel", {0.5f, 0.5f}, {0, 0}, {1920, 1080}).gameObject();
    Text& speed = HudLabel(racePanel, "Speed", {0.5f, 0}, {0, 30}, {500, 100}, 72, "", Color::white());
    auto& dashboard = racePanel.AddComponent<VehicleDashboard>();
    speed.gameObject().AddComponent<HudSpeedometer>().speedText = speed;
    Image& chatFace = Place(canvas, "Chat Button", {1, 1}, {-20, -20}, {160, 90}).gameObject().AddComponent<Image>();
    chatFace.color = Color{0.18f, 0.22f, 0.32f, 1};
    chatFace.gameObject().AddComponent<Button>();
    HudLabel(chatFace.gameObject(), "Caption", {0.5f, 0.5f}, {0, 0}, {160, 90}, 36, "CHAT", Color::white());
    SceneObject& minimap = Panel(canvas, "Minimap", {0, 0}, {30, 30}, {320, 320}, Color{0, 0, 0, 0.45f});
    minimap.SetActive(false);
    MinimapView map = AddMinimapView(world, scene, minimap, kMinimapTexture);
    AddMinimapZoom(minimap, map.camera);
    SceneObject& voice = world.CreateObject("Voice Chat Control", scene);
    SceneObject& mirror = AddMirrorCamera(world, scene);

    // Makes a hidden 6 m mat 20 m east and north of a block's centre, which is still on a block of
    // the default size. A point that is not in the description falls on block 0, 0.
    auto marker = [&](const char* name, const char* key, Color color) -> Ref<SceneObject> {
        const Json points = j.value("meetPoints", Json::object());
        const Json at = points.value(key, Json::array({0, 0}));
        const Vec3 c = m.At(m.blockCentre(std::clamp(at[0].get<int>(), 0, m.blocks - 1)), m.blockCentre(std::clamp(at[1].get<int>(), 0, m.blocks - 1)));
        SceneObject& o = Visual(world, scene, name, Mesh::Cube({6, 0.2f, 6}), color, true);
        o.transform().SetPosition(c + Vec3(20, 0.12f, 20));
        o.SetActive(false);
        return Ref<SceneObject>(&o);
    };

    SceneObject& session = world.CreateObject(episodes ? "LazerRaceManager" : "FreeRoamManager", scene);
    session.AddComponent<NetworkView>();
    session.AddComponent<AudioSource>();
    auto& meet = session.AddComponent<CarMeeting>();
    meet.RaceScenes = TrackScenes();
    // Both managers are RoamSessions: race stays null in the free-roam scene and guards the
    // episode parts below, while roam is set in either case and takes the wiring they share.
    RoamSession* roam = nullptr;
    LazerRaceManager* race = nullptr;
    if (episodes) {
        race = &session.AddComponent<LazerRaceManager>();
        roam = race;
    } else {
        auto& free = session.AddComponent<FreeRoamManager>();
        free.IsLazerRace = true;
        for (const auto& p : j.value("multiPlayerSpawn", Json::array())) {
            if (!p.is_array() || p.size() != 2) continue;
            SceneObject& point = session.CreateChild("Multi Player Spawn");
            // The first number is metres along X from the map's middle, the second metres north of
            // the loop's south line: 10, 3 gives x 10 and z -193 on the default map, 0.6 m above
            // the ground.
            point.transform().SetPosition(m.At(p[0].get<float>() + 0, southZ + p[1].get<float>(), 0.6f));
            free.MultiPlayerSpawn.emplace_back(&point);
        }
        roam = &free;
    }
    RoamSession& manager = *roam;
    for (const auto& p : j.value("singlePlayerSpawn", Json::array())) {
        if (!p.is_number()) continue;
        SceneObject& point = session.CreateChild("Single Player Spawn");
        // One number is enough here, as these places all lie on the centre line of the south road.
        point.transform().SetPosition(m.At(p.get<float>(), southZ, 0.6f));
        manager.SinglePlayerSpawn.emplace_back(&point);
    }
    // The braces fill a struct by position, so a new or moved field needs the same change here.
    // Everything in the list has been made by this point.
    WireRoamSession(manager, {nightGroups, weather, map.material, map.texture, minimap, map.follower, mirror, voice, racePanel,
                              chatFace.gameObject(), follow, dashboard});
    manager.meet = meet;
    manager.CoverMeet = marker("Cover Meet", "cover", Color{0.9f, 0.2f, 0.6f, 1});
    manager.SpecialRaceMeet = marker("Special Event Meet", "special", Color{0.2f, 0.6f, 0.95f, 1});

    BuildFreeRoamPanels(world, scene, j, {canvas, racePanel, chatFace.gameObject(), minimap, map.material}, manager);
    for (Ref<SceneObject>* held : {&stages[0], &stages[1]}) (*held)->SetActive(false);

    if (race) {
        finishLine.Manager = *race;
        race->FinishLines = stages;
        race->LocalizationManager = localization;
        // Looked up before the commentary and pad sources are added to the same object, so it
        // cannot return one of those two.
        race->Source = session.GetComponent<AudioSource>();
        race->CountDownSFX = AudioClip::Load("LazerRace/Beep");
        race->TelecronacaSource = session.AddComponent<AudioSource>();
        race->TelecronacaSource->playOnAwake = false;
        // Loads Commentary00 to Commentary15; the two digits are part of the names.
        for (int c = 0; c < kCommentaryClips; ++c)
            race->TelecronacaClips.push_back(AudioClip::Load(fmt::format("LazerRace/Commentary{:02}", c)));
        race->PlatformSource = session.AddComponent<AudioSource>();
        race->PlatformSource->playOnAwake = false;
        // The order counts, as the clips are told apart by their place in the list: 0 charge, 1
        // lost, 2 filled.
        for (const char* clip : {"LazerRace/PlatformCharge", "LazerRace/PlatformLost", "LazerRace/PlatformFilled"})
            race->PlatformClips.push_back(AudioClip::Load(clip));

        // The run's texts over the driving HUD: the clock, its bonus, the countdown words.
        SceneObject& clock = Panel(racePanel, "Clock", {0.5f, 1}, {0, -20}, {220, 96}, UiPanel(0.7f));
        race->TimeLeftUI = HudLabel(clock, "Time Left", {0.5f, 0.5f}, {0, 0}, {220, 96}, 64, "0", Color::white());
        race->TimeToAddUI = HudLabel(racePanel, "Time Bonus", {0.5f, 1}, {0, -140}, {300, 60}, 44, "", kLaser);
        race->CountDownUI = HudLabel(racePanel, "Countdown", {0.5f, 0.5f}, {0, 160}, {1200, 120}, 84, "", kUiAccent);
        SceneObject& bar = Panel(racePanel, "Energy Bar", {0.5f, 0}, {0, 150}, {520, 46}, UiPanel(0.75f));
        HudLabel(bar, "Caption", {0.5f, 0.5f}, {0, 40}, {520, 30}, 24, "ENERGY", kUiMuted);
        Image& fill = Place(bar, "Fill", {0.5f, 0.5f}, {0, 0}, {500, 30}).gameObject().AddComponent<Image>();
        fill.color = kLaser;
        fill.type = ImageType::Filled;
        fill.fillMethod = FillMethod::Horizontal;
        fill.raycastTarget = false;
        // A horizontal fill shows just the given share of the picture, so the bar starts out
        // empty; the whole bar is hidden as well until it is wanted.
        fill.SetFillAmount(0);
        bar.SetActive(false);
        race->EnergyBar = bar;
        race->EnergyBarFill = fill;

        // The guide: a line on the road and the same line on the minimap's layer.
        // The way is found on the map's navigation mesh (streets, plazas, the loop and the open
        // ground between, the towers cut out); the road graph answers where the mesh has none.
        auto& navigation = world.CreateObject("Navigation", scene).AddComponent<NavMeshSurface>();
        // Covers the loop road to its outer edge with 10 m to spare on each side: 2 * (196 + 11) +
        // 20 = 434 by default.
        const float reach = 2 * (m.loop() + m.width * 0.5f) + 20;
        navigation.area = Bounds(m.At(0, 0, 2), {reach, 24, reach});
        navigation.settings.agentRadius = 1.6f;
        navigation.settings.cellSize = 1.0f;  // a car's way needs no finer cells, and the map loads faster
        SceneObject& guide = world.CreateObject("Guide", scene);
        auto& path = guide.AddComponent<PathRender>();
        auto agent = std::make_shared<NavMeshGuideAgent>();
        agent->agent = guide.CreateChild("Guide Agent").AddComponent<NavMeshAgent>();
        // The graph is made from the same loop points and plazas as the visible map, so a way it
        // gives keeps to the drawn roads.
        agent->fallback = Roads(m, loop, plazas);
        path.Agent = agent;
        // Both lines are made alike and handed out as Refs for PathRender to hold; the colour goes
        // into the unlit material as well as into both ends of the line.
        auto line = [&](const char* name, float width, Color color) {
            SceneObject& o = guide.CreateChild(name);
            auto& lr = o.AddComponent<LineRenderer>();
            lr.material = Paint(color, true);
            lr.startWidth = lr.endWidth = width;
            lr.startColor = lr.endColor = color;
            return Ref<LineRenderer>(&lr);
        };
        path.lr = line("World Line", 0.8f, Color{0.2f, 1, 0.55f, 0.8f});
        // Ten times as wide as the line on the road, so that it can be seen at the minimap's
        // scale. Its layer, set next, is masked out of the driving camera.
        path.lrMiniMap = line("Minimap Line", 8, kLaser);
        path.lrMiniMap->gameObject().SetLayer(kMinimapLayer);
        race->PathRender = path;

        // The episodes: each a group of round pads, shown only when it is played.
        int e = 0;
        for (const Json& ep : j.value("episodes", Json::array())) {
            LazerRaceManager::Episode episode;
            episode.StartTime = std::clamp(ep.value("startTime", 60), 0, 3600);
            SceneObject& group = world.CreateObject(fmt::format("Episode {}", e), scene);
            // Hidden from the start, together with all its pads; the episode keeps the group so
            // that it can be shown later.
            group.SetActive(false);
            episode.EpisodeObj = group;
            int p = 0;
            for (const Json& pad : ep.value("platforms", Json::array())) {
                Vec3 at = m.centre;
                // A plaza number wins over a loop position, and a pad with neither lies in the
                // middle of the map. The loop pair is metres from that middle and is not moved on
                // to the road: 196, 0 is the middle of the default east side.
                if (pad.contains("plaza")) at = PlazaCentre(m, plazas, pad.value("plaza", 0));
                else if (pad.contains("loop") && pad["loop"].is_array() && pad["loop"].size() == 2)
                    at = m.At(pad["loop"][0].get<float>(), pad["loop"][1].get<float>());
                SceneObject& o = group.CreateChild(fmt::format("Platform {}", ++p));
                // The pad's origin is 1.5 m up, half the trigger's height, so the trigger stands
                // on the ground. The flat parts are lowered to match: pad face at 0.06 m above the
                // ground, unlit ring at 0.08, lit ring at 0.1, so the lit ring covers the unlit
                // one.
                o.transform().SetPosition(at + Vec3(0, 1.5f, 0));
                auto& trigger = o.AddComponent<BoxCollider>();
                // A square of 20 m, so it reaches 10 m along the axes and about 14 m at the
                // corners, against the drawn circle's 12.5. A car near the ring can therefore be
                // inside or outside, depending on the side.
                trigger.SetSize({kPadRadius * 1.6f, 3, kPadRadius * 1.6f});
                trigger.SetIsTrigger(true);
                auto& platform = o.AddComponent<PlatformManager>();
                platform.Manager = *race;
                SceneObject& off = Visual(world, scene, "Energy Off", Ring(kPadRadius - 1.2f, kPadRadius, 64, "Pad Ring"),
                                          Color{0.15f, 0.35f, 0.3f, 1}, true, &o.transform());
                off.transform().SetLocalPosition({0, -1.42f, 0});
                // Holds the lit ring, the light column and the lamp, so one switch turns the whole
                // lit look on. The column is 40 m high and centred 18.5 above the origin, which
                // puts its foot on the ground.
                SceneObject& on = world.CreateObject("Energy On", scene);
                on.transform().SetParent(&o.transform(), false);
                Visual(world, scene, "Ring", Ring(kPadRadius - 1.6f, kPadRadius, 64, "Pad Ring Lit"), kLaser, true, &on.transform())
                    .transform().SetLocalPosition({0, -1.4f, 0});
                Visual(world, scene, "Light Column", Mesh::Cube({2, 40, 2}), kLaser, true, &on.transform())
                    .transform().SetLocalPosition({0, 18.5f, 0});
                auto& glow = on.AddComponent<Light>();
                glow.type = LightType::Point;
                glow.range = 30;
                glow.color = kLaser;
                on.SetActive(false);
                Visual(world, scene, "Pad", Ring(0, kPadRadius - 1.2f, 64, "Pad"), Color{0.05f, 0.2f, 0.18f, 1}, false, &o.transform())
                    .transform().SetLocalPosition({0, -1.44f, 0});
                platform.EnergyOff.emplace_back(&off);
                platform.EnergyOn.emplace_back(&on);
                episode.Platforms.emplace_back(&platform);
            }
            race->Episodes.push_back(std::move(episode));
            ++e;
        }
        // A race opened online without a room finds one of this scene, or makes it.
        AddQuickJoin(world, scene);

        // Restart from the pause panel: the episode again from the gate.
        if (manager.PausePanel) {
            // The panel is made larger to leave room for the extra button. PausePanel is tested
            // first, and this has to come after the free-roam panels are built.
            if (auto* rect = manager.PausePanel->GetComponent<RectTransform>()) rect->sizeDelta = {520, 570};
            Ref<LazerRaceManager> r = *race;
            MakeButton(*manager.PausePanel, "Restart Button", {0.5f, 1}, {0, -410}, {400, 80}, "RESTART", [r] {
                if (r) r->Restart();
            });
        }
    }
    (void)y0;

    // Opaque black at first, so the scene is not seen until the fade is lifted. It is added after
    // the other HUD pieces made here, so it lies over them, and it takes no clicks, so the buttons
    // work beneath it even when it has gone clear.
    Image& fade = Place(canvas, "Screen Fade", {0.5f, 0.5f}, {0, 0}, {0, 0}).gameObject().AddComponent<Image>();
    fade.color = Color{0, 0, 0, 1};
    fade.raycastTarget = false;
    fade.rectTransform()->Stretch();
    manager.screenFade = fade;
    PlaceCarMeets(world, scene, manager, m.width);
}

// Answers false, with neither scene registered, when the description is missing or is not an
// object.
bool RegisterLazerRaceScenes() {
    auto json = Resources::LoadJson("LazerRace/LazerRace");
    if (!json || !json->is_object()) {
        Log::Error("No laser-race map description LazerRace/LazerRace.json: no laser race");
        return false;
    }
    // Each builder keeps its own copy of the description, because it runs when its scene is
    // loaded, after this function has returned.
    for (bool episodes : {true, false})
        World::RegisterScene(episodes ? kLazerRaceScene : kLazerRaceFreeRoamScene, [map = *json, episodes](World& w, Scene& s) {
            // A field of the wrong type is logged here, so the exception does not reach the scene
            // loader; whatever came after that field is then not built.
            try {
                BuildLazerRaceScene(w, s, map, episodes);
            } catch (const nlohmann::json::exception& e) {
                Log::Errorf("The laser-race map description has a field of the wrong type: {}", e.what());
            }
        });
    return true;
}

}  // namespace tolvan::scenes
