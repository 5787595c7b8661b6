// A window check (run it under Xvfb): a scene with a red box to +X, a blue one to -X, a
// blue marker to +X's +Z side and a green floor below, drawn into the +X and -X faces of a cubemap and read back. The face
// looking at a box shows it in its middle, the floor along its bottom rows and the dark
// background along its top rows; anything else means faces land where a surface does not
// sample them. Exits 0 when all holds.
#include <cstdio>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/CubemapRender.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"

using namespace tolvan;

namespace {

void Box(World& world, const char* name, Vec3 at, Vec3 size, Color colour) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube(size);
    auto material = std::make_shared<Material>("Unlit/Color");
    material->SetColor(colour);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
}

// Which of red, green, blue or none a pixel mostly is, however it is lit.
char Kind(Color32 p) {
    const int r = p.r, g = p.g, b = p.b;
    if (r < 30 && g < 30 && b < 30) return '.';
    if (r > 2 * (g + b)) return 'r';
    if (g > 2 * (r + b)) return 'g';
    if (b > 2 * (r + g)) return 'b';
    return '?';
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    Settings::Install(SettingsStore::InMemory());
    World world(1);
    world.System<RenderSystem>();
    RenderSettings::Reset();
    Box(world, "Red", {12, 0, 0}, {2, 6, 6}, Color{1, 0, 0, 1});
    Box(world, "Blue", {-12, 0, 0}, {2, 6, 6}, Color{0, 0, 1, 1});
    Box(world, "Floor", {0, -3, 0}, {80, 0.5f, 80}, Color{0, 1, 0, 1});
    Box(world, "Marker", {11, 0, 9}, {2, 3, 3}, Color{0, 0, 1, 1});  // to +X's left: +Z, as a viewer inside sees it

    auto cube = MakeCubemapTarget(32, "Check");
    cube->readBack = true;
    CubeView view;
    view.sky = false;
    view.background = Color{0, 0, 0, 1};
    bool drawn = false;
    WindowRunOptions options;
    options.maxFrames = 3;
    options.perFrame = [&] {
        if (drawn) return;
        drawn = RenderToCubemap(world, view, cube, (1 << 0) | (1 << 1));
    };
    std::string error;
    if (!RunWindowed(world, options, error)) {
        std::printf("No window (%s): run it under a display, e.g. xvfb-run -a -s \"-screen 0 1280x720x24\"\n", error.c_str());
        return 2;
    }
    if (!drawn || !cube->hasPicture()) {
        std::printf("FAIL: no face was read back\n");
        return 1;
    }
    const int n = cube->width();
    auto at = [&](int face, int x, int y) { return Kind(cube->faces()[static_cast<size_t>(face)][static_cast<size_t>(y * n + x)]); };
    struct Expect {
        int face, x, y;
        char kind;
        const char* what;
    } checks[] = {
        {0, n / 2, n / 2, 'r', "+X looks at the red box"},
        {1, n / 2, n / 2, 'b', "-X looks at the blue box"},
        {0, n / 8, n / 2, 'b', "+X has +Z on its left"},
        {0, n - 1 - n / 8, n / 2, '.', "+X has nothing on its right, -Z"},
        {0, n / 2, n - 1, 'g', "+X has the floor along its bottom"},
        {1, n / 2, n - 1, 'g', "-X has the floor along its bottom"},
        {0, n / 2, 0, '.', "+X has the background along its top"},
        {1, 1, 0, '.', "-X has the background along its top"},
    };
    int failed = 0;
    for (const Expect& e : checks) {
        const char got = at(e.face, e.x, e.y);
        const Color32 p = cube->faces()[static_cast<size_t>(e.face)][static_cast<size_t>(e.y * n + e.x)];
        std::printf("%s %s (face %d at %d,%d: %c %d %d %d)\n", got == e.kind ? "ok  " : "FAIL", e.what, e.face, e.x, e.y, got, p.r, p.g, p.b);
        failed += got != e.kind;
    }
    return failed == 0 ? 0 : 1;
}
