#pragma once
// Draws the meshes of the loaded scenes for one view in render-queue order: lit by the sun
// (with a shadow map from the medium quality level), the ambient colour and the point and
// spot lights (the most important per pixel, the rest per vertex), with linear fog, each
// surface as its material's shader reads it. Meshes are uploaded once and kept until they
// are released (dynamic meshes are uploaded again every frame).
#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/window/FragmentCounter.h"
#include "platform/window/GlProgram.h"
#include "platform/window/StaticBatch.h"

namespace tolvan {
class World;
class Texture;
class RenderTexture;
class Light;
class Cubemap;
struct CubeView;
}

namespace tolvan::gl {

struct View {
    Mat4 view{1.0f};        // world to GL eye space (the game's Z forward becomes GL's -Z)
    Mat4 projection{1.0f};
    Vec3 eye{0, 0, 0};
    int cullingMask = ~0;
    float farClip = 1000;
    Vec4 viewport{0, 0, 1, 1};  // pixels: x, y, width, height of the target drawn
    bool mirrored = false;      // a reflection pass: front faces swap
    std::array<float, 32> layerCullDistances{};  // per layer, from the eye; 0 leaves the far clip
    // A small picture's pass: objects narrower than this share of their distance cover
    // less than a pixel and are skipped, and so are the particles and lines.
    float smallestSeen = 0;
};

struct Lighting {
    Vec3 sunDirection = Normalized(Vec3(0.3f, -1.0f, 0.5f));  // the way the light travels
    Color sunColor{1, 0.97f, 0.9f, 1};
    float sunIntensity = 1.0f;
    Color ambient{0.35f, 0.38f, 0.45f, 1};
    bool fog = false;
    Color fogColor{0.6f, 0.7f, 0.8f, 1};
    float fogStart = 0, fogEnd = 300;
    bool sunShadows = false;  // the sun's light casts shadows (the quality level decides how)
    bool softShadows = false;  // with wide, blurred edges
    // The sky's gradient that shiny surfaces mirror; without a sky material it follows the ambient.
    bool hasSky = false;
    Color skyTop{0.5f, 0.6f, 0.75f, 1}, skyHorizon{0.7f, 0.75f, 0.8f, 1}, skyGround{0.2f, 0.2f, 0.2f, 1};
    std::shared_ptr<Cubemap> skyCube;  // a sky material's picture ("_Tex"), drawn in place of the gradient
};

// The sky colours a gradient sky material holds ("_SkyTop", "_SkyHorizon", "_Ground"); false
// for any other material.
bool ReadSky(const Material* material, Lighting& lighting);

// The view of a camera with this pose: the game's left-handed space mirrored on Z.
Mat4 ViewMatrix(Vec3 position, Quat rotation);

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    void Draw(World& world, const View& view, const Lighting& lighting);
    // Fills the view with the lighting's sky gradient, sun or moon and, at night, stars; with
    // skyLast the next Draw puts it behind the surfaces it draws.
    void DrawSky(const View& view, const Lighting& lighting);
    // Draws one mesh with a colour (the window's own markers and debug shapes).
    void DrawMesh(const Mesh& mesh, const Mat4& model, Color color, const View& view, const Lighting& lighting);
    void ReleaseUnused();  // frees GPU copies of meshes and textures that no longer exist
    // Makes a render texture the target of what follows (null: the window). False if the
    // driver refused the framebuffer.
    bool BindTarget(const std::shared_ptr<RenderTexture>& target);
    // The framebuffer that stands for the window (0, or the frame drawn at the render size).
    void SetWindowTarget(GLuint framebuffer) { windowTarget_ = framebuffer; }
    // The GL texture the widgets draw a texture with; 0 while it has no picture (a render
    // texture no camera has drawn yet).
    GLuint UiTexture(const std::shared_ptr<Texture>& texture);

    // Draws one face (+X, -X, +Y, -Y, +Z, -Z) of a cubemap render target from the view's point.
    void DrawCubeFace(World& world, const CubeView& view, const Lighting& lighting, const std::shared_ptr<Cubemap>& target,
                      int face);
    // The GL cubemap of a picture or of a render target drawn at least once; 0 otherwise.
    GLuint CubeTextureOf(const std::shared_ptr<Cubemap>& cube);

    int drawCalls() const { return drawCalls_; }

    // What every renderer drew since the counters were cleared, over all views and passes
    // (benches read them): draw calls, triangles sent, meshes left out as outside the view, and
    // pieces of still scenery drawn merged.
    struct DrawTotals {
        int64_t draws = 0, triangles = 0, culled = 0, batched = 0;
    };
    static DrawTotals& Totals();
    // Off draws every mesh in reach whether or not it lies in the view: the baseline benches
    // compare the cull with.
    static inline bool viewCulling = true;
    // Off draws each piece of still scenery on its own instead of merged with the pieces drawn alike.
    static inline bool staticBatching = true;
    // On draws the sky after the surfaces that hide it wholly, only where they left the view
    // empty, instead of over the whole view before them.
    static inline bool skyLast = true;
    // On draws those surfaces near to far by their centres. Off as shipped: the dome of far
    // hills that follows the camera then comes first and is drawn over, so a race frame writes
    // more, not less (the window bench shows both).
    static inline bool frontToBack = false;
    // On counts each pass's fragments into FragmentCounter::totals() (benches ask for it).
    static inline bool countFragments = false;

private:
    // Pieces of one batch drawn by one call: their ranges of the merged mesh and the lights
    // each of them picked alike.
    struct BatchDraw {
        const StaticBatch* batch = nullptr;
        std::vector<int> lights;
        std::vector<GLsizei> counts;
        std::vector<const void*> offsets;
    };
    struct DrawItem;
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        bool opaqueColours = true;  // no vertex colour is see-through
        size_t vertexCount = 0;
    };
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    void Fill(GpuMesh& gpu, const Mesh& mesh);
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        GLuint texture = 0, framebuffer = 0, depth = 0;
        int width = 0, height = 0, updates = -1;
        bool opaque = false;  // a picture without a see-through texel
    };
    GLuint TextureOf(const std::shared_ptr<Texture>& texture);
    GpuTexture& Slot(const std::shared_ptr<Texture>& texture);
    void Setup(const View& view, const Lighting& lighting);
    // The paint and texture properties of a material (none: a plain surface).
    void SetSurface(const Material* material);
    // With ranges, only those index ranges of the mesh, in one call.
    void DrawGpu(const GpuMesh& gpu, const Mat4& model, Color color, GLuint texture, GLuint reflection, bool glow = false,
                 const BatchDraw* ranges = nullptr);
    void DrawEffects(World& world, const View& view);
    // Draws the shadow casters into the sun's map; false when this level draws no shadows.
    bool ShadowPass(World& world, const View& view, const Lighting& lighting);
    struct SceneLight {
        const Light* light;
        Vec3 position, direction;
    };
    // The point and spot lights of one object, per pixel and per vertex.
    void SetLights(const std::vector<SceneLight>& lights, int layer, Vec3 centre, float radius, Vec3 focus);
    // The two halves of that: the lights picked (index * 2, plus 1 for per vertex, in the
    // lights' order), and setting them.
    static void ChooseLights(const std::vector<SceneLight>& lights, int layer, Vec3 centre, float radius, Vec3 focus,
                             std::vector<int>& chosen);
    void ApplyLights(const std::vector<SceneLight>& lights, const std::vector<int>& chosen);

    Program program_;
    Program sky_;
    Program depth_;
    GLuint skyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 0;
    Mat4 shadowMatrix_{1.0f};
    int shadowTaps_ = 0;
    float shadowTexel_ = 0;
    float time_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    GpuMesh scratch_;
    Mesh effects_;  // this frame's particles and lines
    GLuint white_ = 0;
    int drawCalls_ = 0;
    GLuint windowTarget_ = 0;
    GLuint drawingInto_ = 0;  // the cubemap a face is being drawn into: no surface may mirror it meanwhile
    GLuint shownCube_ = 0;    // the cubemap bound for surfaces to mirror
    bool intoTexture_ = false;  // a camera's render texture is the target
    FragmentCounter fragments_;
    // The sky asked for before a view's surfaces, drawn by Draw behind them.
    bool skyPending_ = false;
    View skyView_;
    Lighting skyLighting_;
    void DrawSkyNow(const View& view, const Lighting& lighting, bool behind);
    StaticBatches batches_;
    std::vector<BatchDraw> batchDraws_;
    std::vector<char> batchSeen_;
    PassKind PassNow() const { return drawingInto_ ? PassKind::CubeFace : intoTexture_ ? PassKind::Texture : PassKind::Window; }
    // The cubemap a surface mirrors: its material's "_Cube", else the scene's reflection.
    void SetMirror(const Material* material);
};

}  // namespace tolvan::gl
