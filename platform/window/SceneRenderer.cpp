/*
 * Draws a world for one camera view with OpenGL: shadow map, sky, meshes, then lines and
 * particles. Init has to succeed first; Draw then runs the shadow pass, sets the view's state,
 * gathers and sorts what is in sight, and draws it item by item. Meshes and textures are uploaded
 * on first use and cached by address beside a weak reference, so a reused address is noticed.
 * Uniforms and GL state outlive each draw call, so a helper either puts back what it changes or
 * relies on Setup to set it again.
 */
#include "platform/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/LightPaths.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBatch.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderSurface.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Cubemap.h"

namespace tolvan::gl {
namespace {
// The fragment shader declares its light arrays with this length and ApplyLights sizes its local
// arrays by it, so the three have to change together.
constexpr int kMaxPixelLights = 12;
// Equals the length of the vertex shader's light arrays. ApplyLights stores these lights in arrays
// of kMaxPixelLights entries, so this may not grow beyond that count.
constexpr int kMaxVertexLights = 4;
// Per-pixel lights a road or the ground may take, whatever the level's count for objects.
constexpr int kWideMeshPixelLights = 12;

// A point or spot light as the shaders read it: position and range, colour times intensity
// and the cone's outer cosine (below -1: a point light), the cone's axis and inner cosine.
constexpr const char* kLightMaths = R"(
float Reach(vec3 world, vec4 pos, vec4 color, vec4 dir, out vec3 L) {
    vec3 d = pos.xyz - world;
    float dist = length(d);
    L = d / max(dist, 0.0001);
    float r = clamp(1.0 - (dist * dist) / (pos.w * pos.w), 0.0, 1.0);
    float a = r * r;
    if (color.w > -1.5) a *= smoothstep(color.w, dir.w, dot(-L, dir.xyz));
    return a;
}
// How much of a light a wet surface mirrors: a lamp's glowing head is seen from well outside
// the cone it lights and from further than it lights, so cone and reach are widened.
float Glare(vec3 world, vec4 pos, vec4 color, vec4 dir, out vec3 L) {
    vec3 d = pos.xyz - world;
    float dist = length(d);
    L = d / max(dist, 0.0001);
    float reach = pos.w * 1.8;
    float a = clamp(1.0 - (dist * dist) / (reach * reach), 0.0, 1.0);
    if (color.w > -1.5) a *= smoothstep(color.w - 0.6, color.w, dot(-L, dir.xyz));
    return a;
}
)";

// Comes first in the joined vertex source because GLSL wants the version line ahead of other code.
// The four attribute locations match the pointers Fill sets up: position, normal, colour, texture
// coordinates.
constexpr const char* kVertexHead = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uShadowMatrix;
uniform int uVertexCount;
uniform vec4 uVertexPos[4];
uniform vec4 uVertexColor[4];
uniform vec4 uVertexDir[4];
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out float vDepth;
out vec3 vWorld;
out vec3 vVertexLight;
out vec4 vShadow;
)";
// Lights beyond the per-pixel ones are summed here per vertex and blended across the triangle,
// which is cheaper but coarser. The view looks down -Z, so the negated eye Z gives a depth that
// grows with distance, as the fog sums expect.
constexpr const char* kVertexBody = R"(
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vec4 eye = uView * world;
    vNormal = uNormalMatrix * aNormal;
    vec3 n = normalize(vNormal);
    vVertexLight = vec3(0.0);
    for (int i = 0; i < uVertexCount; ++i) {
        vec3 L;
        float a = Reach(world.xyz, uVertexPos[i], uVertexColor[i], uVertexDir[i], L);
        vVertexLight += uVertexColor[i].rgb * a * max(dot(n, L), 0.0);
    }
    vShadow = uShadowMatrix * world;
    vColor = aColor;
    vUv = aUv;
    vDepth = -eye.z;
    gl_Position = uProjection * eye;
}
)";

// Each "uHas" switch tells the body whether the sampler beside it holds a real picture, since
// SetSurface binds a white texel to the units it does not need. The shadow sampler is a comparing
// one: a read returns how far the place is lit, not a stored depth.
constexpr const char* kFragmentHead = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in float vDepth;
in vec3 vWorld;
in vec3 vVertexLight;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2D uReflection;
uniform int uHasReflection;
uniform int uUnlit;
uniform vec4 uViewport;
uniform vec3 uEye;
uniform vec4 uUvTransform;
uniform sampler2D uDecal;
uniform int uHasDecal;
uniform sampler2D uDamage;
uniform int uHasDamage;
uniform vec3 uHighlightColor;
uniform float uShininess;
uniform float uEnvAmount;
uniform vec3 uEmission;
uniform sampler2D uEmissionMap;
uniform int uHasEmissionMap;
uniform int uKind;
uniform sampler2D uDetail;
uniform int uDetailMode;
uniform vec4 uDetailUv;
uniform sampler2D uBump;
uniform int uHasBump;
uniform vec4 uBumpUv;
uniform float uBumpStrength;
uniform sampler2D uMask;
uniform int uHasMask;
uniform float uMaskEnv;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform float uTime;
uniform int uPixelCount;
uniform vec4 uPixelPos[12];
uniform vec4 uPixelColor[12];
uniform vec4 uPixelDir[12];
uniform sampler2DShadow uShadowMap;
uniform int uShadowTaps;
uniform float uShadowTexel;
uniform samplerCube uCube;
uniform int uHasCube;
out vec4 fragColor;
)";
// Builds the paint from texture, detail, decal and damage in that order, so scratches lie over a
// livery. Unlit surfaces leave early; others add ambient, sun times shadow, vertex lights and
// pixel lights, then mirror, highlight, streaks and glow, with fog last. Fog from 50 to 150 leaves
// f = 0.5 at depth 100, half surface and half fog. Reach falls off as a squared curve: range 10 at
// distance 5 gives 1 - 25/100 = 0.75, then 0.5625.
constexpr const char* kFragmentBody = R"(
vec3 Sky(vec3 d) {
    float y = d.y;
    return y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(clamp(y, 0.0, 1.0), 0.6))
                    : mix(uSkyHorizon, uSkyGround, pow(clamp(-y * 3.0, 0.0, 1.0), 0.5));
}
float Shadow() {
    if (uShadowTaps == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= 0.0015;
    float lit;
    if (uShadowTaps == 1) {
        lit = texture(uShadowMap, p);
    } else {
        float o = uShadowTexel * 0.75;
        lit = 0.25 * (texture(uShadowMap, p + vec3(-o, -o, 0.0)) + texture(uShadowMap, p + vec3(o, -o, 0.0)) +
                      texture(uShadowMap, p + vec3(-o, o, 0.0)) + texture(uShadowMap, p + vec3(o, o, 0.0)));
        if (uShadowTaps >= 8) {
            // A soft light's wider penumbra: four more taps further out on the axes.
            float w = uShadowTexel * 2.5;
            lit = 0.5 * lit + 0.125 * (texture(uShadowMap, p + vec3(-w, 0.0, 0.0)) + texture(uShadowMap, p + vec3(w, 0.0, 0.0)) +
                                       texture(uShadowMap, p + vec3(0.0, -w, 0.0)) + texture(uShadowMap, p + vec3(0.0, w, 0.0)));
        }
    }
    // Fades out towards the map's edges so its end is not seen as a line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, lit, fade);
}
// A light mirrored by a wet surface: a highlight stretched along the surface towards the eye
// and narrow across it, as the lamps of a wet street at night draw long streaks.
float Streak(vec3 n, vec3 v, vec3 L) {
    vec3 h = normalize(v + L);
    vec3 along = v - n * dot(v, n);
    float len = length(along);
    if (len < 1e-4) return pow(max(dot(n, h), 0.0), 200.0);
    along /= len;
    vec3 across = cross(n, along);
    float hn = max(dot(h, n), 0.05);
    float ta = dot(h, along) / hn / 0.55, tb = dot(h, across) / hn / 0.07;
    return exp(-(ta * ta + tb * tb));
}
// A normal map's direction turned into the surface's frame, built from the screen-space
// change of place and texture coordinates, so no tangents need storing.
vec3 Bumped(vec3 n, vec2 uv, vec3 t) {
    vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
    vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    vec3 T = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 B = dp2perp * duv1.y + dp1perp * duv2.y;
    float len = max(dot(T, T), dot(B, B));
    if (len < 1e-12) return n;
    float inv = inversesqrt(len);
    return normalize(mat3(T * inv, B * inv, n) * t);
}
void main() {
    vec2 uv = vUv * uUvTransform.xy + uUvTransform.zw;
    vec4 base = uColor * vColor * texture(uTexture, uv);
    if (uDetailMode == 1) {
        // A tiled grain about mid-grey: darker and lighter specks over the picture.
        base.rgb *= texture(uDetail, vUv * uDetailUv.xy + uDetailUv.zw).rgb * 2.0;
    } else if (uDetailMode == 2) {
        // Water's second layer drifts against the first.
        vec3 second = texture(uDetail, vUv * uDetailUv.xy + uDetailUv.zw + vec2(uTime * 0.021, -uTime * 0.013)).rgb;
        base.rgb *= mix(vec3(1.0), second * 1.15, 0.6);
    }
    if (uHasDecal != 0) {
        // A livery or decal picture over the paint, by its own alpha.
        vec4 decal = texture(uDecal, vUv);
        base.rgb = mix(base.rgb, decal.rgb, decal.a);
    }
    if (uHasDamage != 0) {
        // Scratches and dents over paint and livery alike, by their own alpha.
        vec4 damage = texture(uDamage, vUv);
        base.rgb = mix(base.rgb, damage.rgb, damage.a);
        base.a = max(base.a, damage.a * 0.9);
    }
    if (uHasReflection != 0) {
        // A planar mirror's texture is the scene seen from the mirrored camera: it lines up
        // with the screen, so it is read at the fragment's place in the viewport.
        vec2 screen = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
        base.rgb = mix(base.rgb, texture(uReflection, screen).rgb, 0.6);
    }
    if (uUnlit != 0) {
        vec3 glow = base.rgb + uEmission;
        if (uFog != 0) {
            // Fog hides an added glow; an unlit surface fades into the fog's colour.
            float f = clamp((uFogRange.y - vDepth) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
            glow = uUnlit == 2 ? glow * f : mix(uFogColor, glow, f);
        }
        fragColor = vec4(glow, base.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    if (uHasBump != 0) {
        vec2 buv = vUv * uBumpUv.xy + uBumpUv.zw;
        if (uKind == 3) buv += vec2(uTime * 0.03, uTime * 0.017);
        vec3 t = texture(uBump, buv).xyz * 2.0 - 1.0;
        t.xy *= uBumpStrength;
        n = Bumped(n, buv, normalize(t));
    }
    // Where the surface mirrors: wet patches of a road, the glass of a facade.
    float mask = uHasMask != 0 ? texture(uMask, uv).r : 0.0;
    if (uKind == 1) base.rgb *= mix(1.0, 0.5, mask);  // wet asphalt is darker
    vec3 v = normalize(uEye - vWorld);
    float shadow = Shadow();
    float sunFacing = dot(n, -uSunDirection);
    vec3 light = uAmbient + uSunColor * max(sunFacing, 0.0) * shadow + vVertexLight;
    vec3 specular = vec3(0.0);
    bool shiny = dot(uHighlightColor, uHighlightColor) > 0.0;
    // Wet road: what the "_Reflection" mask marks mirrors the sun or moon and the lamps.
    float wet = uKind == 1 ? mask : 0.0;
    vec3 streaks = vec3(0.0);
    if (wet > 0.0 && sunFacing > 0.0) streaks += uSunColor * shadow * Streak(n, v, -uSunDirection);
    // Normalised so a tighter highlight is also a brighter one.
    float norm = (uShininess + 8.0) / 25.0;
    if (shiny && sunFacing > 0.0)
        specular += uSunColor * shadow * pow(max(dot(n, normalize(v - uSunDirection)), 0.0), uShininess);
    for (int i = 0; i < uPixelCount; ++i) {
        vec3 L;
        float a = Reach(vWorld, uPixelPos[i], uPixelColor[i], uPixelDir[i], L);
        float facing = dot(n, L);
        if (wet > 0.0) {
            vec3 G;
            float g = Glare(vWorld, uPixelPos[i], uPixelColor[i], uPixelDir[i], G);
            if (g > 0.0 && dot(n, G) > 0.0) streaks += uPixelColor[i].rgb * g * Streak(n, v, G);
        }
        if (a <= 0.0 || facing <= 0.0) continue;
        light += uPixelColor[i].rgb * a * facing;
        if (shiny) specular += uPixelColor[i].rgb * a * pow(max(dot(n, normalize(v + L)), 0.0), uShininess);
    }
    vec3 lit = base.rgb * light;
    float envAmount = uEnvAmount + mask * uMaskEnv;
    if (envAmount > 0.0) {
        vec3 r = reflect(-v, n);
        float fresnel = 0.25 + 0.75 * pow(1.0 - max(dot(n, v), 0.0), 4.0);
        vec3 seen = uHasCube != 0 ? texture(uCube, r).rgb : Sky(r);
        lit = mix(lit, seen, clamp(envAmount * fresnel, 0.0, 1.0));
    }
    float highlight = uHasMask != 0 && uKind == 1 ? 0.25 + 1.25 * mask : 1.0;
    lit += uHighlightColor * specular * norm * highlight;
    // The streaks break up over the tarmac's grain, as on a real wet road.
    float grain = uDetailMode == 1 ? texture(uDetail, vUv * uDetailUv.xy + uDetailUv.zw).r * 2.0 : 1.0;
    lit += streaks * wet * 0.9 * clamp(grain, 0.3, 1.7);
    // An emission map says where the surface glows; without one all of it does.
    lit += uEmission * (uHasEmissionMap != 0 ? texture(uEmissionMap, uv).rgb : vec3(1.0));
    if (uFog != 0) {
        float f = clamp((uFogRange.y - vDepth) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        lit = mix(uFogColor, lit, f);
    }
    fragColor = vec4(lit, base.a);
}
)";

// The shadow casters seen from the sun: depth only.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPos, 1.0); }
)";
// An empty body is enough: the depth value is written by the fixed part of the pipeline, and the
// shadow framebuffer has no colour attachment.
constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole view; each pixel looks up its direction.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
// Each pixel is taken back to a world point on the far plane, and its direction from the eye picks
// the colour. The gradient repeats the one in Sky() of the main fragment shader; change both
// together or reflections will no longer match the sky behind them. The star hash passes for
// values from 0.9975 up, about one direction cell in 400.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uStars;
uniform samplerCube uSkyCube;
uniform int uHasSkyCube;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w - uEye);
    float y = d.y;
    vec3 c = y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uSkyHorizon, uSkyGround, pow(clamp(-y * 3.0, 0.0, 1.0), 0.5));
    // A sky picture holds its clouds and the sun's glow; the disc and the stars, finer than its
    // texels, are drawn here.
    if (uHasSkyCube != 0) c = texture(uSkyCube, d).rgb;
    // The sun (or the moon) as a disc with a halo, dimmed as it sets.
    float toSun = max(dot(d, -uSunDirection), 0.0);
    float up = smoothstep(-0.05, 0.05, -uSunDirection.y);
    c += uSunColor * up * (smoothstep(0.9994, 0.9997, toSun) * 2.5 + (uHasSkyCube != 0 ? 0.0 : pow(toSun, 48.0) * 0.35));
    if (uStars > 0.0 && y > 0.0) {
        vec3 cell = floor(d * 260.0);
        float h = fract(sin(dot(cell, vec3(12.9898, 78.233, 45.164))) * 43758.5453);
        c += vec3(step(0.9975, h) * uStars * smoothstep(0.02, 0.25, y));
    }
    fragColor = vec4(c, 1.0);
}
)";
}  // namespace

// Inverts the camera's placement, then flips Z. For a camera at the origin without rotation, a
// point at (0, 0, 5) in front of it lands at (0, 0, -5) in eye space. The flip also reverses the
// winding on screen, which Setup allows for when it chooses the front face.
Mat4 ViewMatrix(Vec3 position, Quat rotation) {
    // Built from position and rotation alone, so a scale on the camera's object never reaches the
    // view.
    Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    // GL looks down -Z; the game looks down +Z, so the eye space is mirrored on Z.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

// Deletes the GL objects held by this renderer, which needs the context they were made in to be
// current. The zero tests skip names that were never generated.
SceneRenderer::~SceneRenderer() {
    auto release = [](GpuMesh& g) {
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ebo) glDeleteBuffers(1, &g.ebo);
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
    };
    for (auto& [key, gpu] : meshes_) release(gpu);
    release(scratch_);
    // Only textures that served as a render target own a framebuffer and a depth buffer; the
    // others have just the texture name.
    for (auto& [key, t] : textures_) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        if (t.texture) glDeleteTextures(1, &t.texture);
    }
    if (white_) glDeleteTextures(1, &white_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
}

// Builds the three programs and the few objects shared by all draws. It stops at the first program
// that fails and hands the same error string to each Build, so a false return means the renderer
// is not ready to draw.
bool SceneRenderer::Init(std::string& error) {
    // The shared light functions sit between head and body in both stages: they must follow the
    // version line and come before main, which calls them.
    const std::string vertex = std::string(kVertexHead) + kLightMaths + kVertexBody;
    const std::string fragment = std::string(kFragmentHead) + kLightMaths + kFragmentBody;
    if (!program_.Build(vertex, fragment, error)) return false;
    if (!sky_.Build(kSkyVertex, kSkyFragment, error)) return false;
    if (!depth_.Build(kDepthVertex, kDepthFragment, error)) return false;
    // The sky has no vertex data, yet a core profile context refuses to draw without a vertex
    // array bound, hence this empty one.
    glGenVertexArrays(1, &skyVao_);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    // One opaque white texel: multiplying by it leaves a colour unchanged. Its name doubles as the
    // mark for "no picture", which callers of TextureOf compare against.
    const uint32_t pixel = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Seamless cube filtering stays off: a software renderer pays a third of a frame for it, and
    // the seams of a small, soft reflection hardly show.
    return true;
}

// Turns a mesh into one interleaved vertex buffer and one index buffer, replacing whatever the
// entry held. It serves both the cached meshes, through Upload, and the scratch entry that is
// refilled for each one-off draw.
void SceneRenderer::Fill(GpuMesh& gpu, const Mesh& mesh) {
    // The vertex array remembers the attribute layout and the buffers behind it, so this part runs
    // once per entry. Later fills replace the storage but keep the buffer names, so the layout
    // stays valid.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        // Twelve floats, 48 bytes, make one vertex: position at float 0, normal at 3, colour at 6
        // and texture coordinates at 10. The order must match the insert below and the attribute
        // locations in the vertex shader.
        constexpr GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    }
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * 12);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3 p = mesh.vertices[i];
        // A mesh may carry fewer normals, colours or coordinates than vertices; the missing ones
        // become up, white and (0, 0), so the buffer always holds full vertices.
        Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up;
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0, 0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    // Indices that point past the vertices would read out of bounds on the GPU.
    std::vector<GLuint> indices;
    indices.reserve(mesh.triangles.size());
    // A tail that does not make up a triangle is left out: with 7 indices, t takes 0 and 3 and the
    // last index is ignored.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        int n = mesh.vertexCount();
        // The whole triangle goes, not just the bad index, so the remaining indices stay in groups
        // of three. Triangles after a dropped one move forward in the buffer, so ranges counted in
        // the mesh's own list fit only when none is dropped.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        indices.insert(indices.end(), {static_cast<GLuint>(a), static_cast<GLuint>(b), static_cast<GLuint>(c)});
    }
    // Bound before the index buffer because that binding is stored in the current vertex array;
    // with another one bound, the call below would redirect that mesh's indices.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 mesh.isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 mesh.isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    // Counts the indices kept, not those in the mesh. It can be zero, in which case DrawGpu and
    // the shadow pass skip the mesh.
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    gpu.vertexCount = mesh.vertices.size();
    // True for an empty colour list as well, which agrees with the white used above for missing
    // colours. Draw asks this before it treats a mesh as hiding what lies behind it.
    gpu.opaqueColours = std::all_of(mesh.colors.begin(), mesh.colors.end(), [](const Color& c) { return c.a >= 1; });
}

// Returns the GPU copy of a mesh and sends it again when needed. The caller may keep the pointer
// for the rest of the view, as DrawItem does, so entries must not move when others are added or be
// erased meanwhile.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    auto [it, added] = meshes_.try_emplace(mesh.get());
    GpuMesh& gpu = it->second;
    // The key is only an address, which a new mesh can receive after the old one is gone. The weak
    // reference tells the two apart: expired, or owned by another mesh, means the stored buffers
    // belong to something else.
    bool stale = added || gpu.source.expired() || gpu.source.lock() != mesh;
    // Edits in place are noticed only through the vertex count. A mesh whose points move while
    // their number stays the same has to be marked dynamic, which sends it again at each call.
    if (stale || mesh->isDynamic() || gpu.vertexCount != mesh->vertices.size()) {
        gpu.source = mesh;
        Fill(gpu, *mesh);
    }
    return &gpu;
}

// Finds or makes the cache entry for a texture and makes sure it has a GL name. It uploads nothing
// itself; TextureOf and BindTarget decide what goes into the storage.
SceneRenderer::GpuTexture& SceneRenderer::Slot(const std::shared_ptr<Texture>& texture) {
    auto [it, added] = textures_.try_emplace(texture.get());
    GpuTexture& gpu = it->second;
    if (!added && gpu.source.lock() != texture) {  // the address was reused by a new texture
        if (gpu.framebuffer) glDeleteFramebuffers(1, &gpu.framebuffer);
        if (gpu.depth) glDeleteRenderbuffers(1, &gpu.depth);
        if (gpu.texture) glDeleteTextures(1, &gpu.texture);
        // Resetting the entry also forgets the old size and version, so the new texture is
        // uploaded in full and not taken for one already sent.
        gpu = GpuTexture{};
    }
    gpu.source = texture;
    if (!gpu.texture) glGenTextures(1, &gpu.texture);
    return gpu;
}

// Gives the GL name to sample for a texture, uploading it first if its content changed. The white
// texel stands in for null, for kinds of texture not handled here and for a render texture that
// has no content yet. An upload binds to the active texture unit, which the callers here leave at
// unit 0.
GLuint SceneRenderer::TextureOf(const std::shared_ptr<Texture>& texture) {
    if (!texture) return white_;
    GpuTexture& gpu = Slot(texture);
    if (auto* t2 = dynamic_cast<Texture2D*>(texture.get())) {
        // The update count catches new pixels and the size catches a resize; when all three match,
        // the call costs no GL work.
        if (gpu.updates != t2->updateCount() || gpu.width != t2->width() || gpu.height != t2->height()) {
            glBindTexture(GL_TEXTURE_2D, gpu.texture);
            // The count is compared with width times height before the upload because GL reads
            // that many pixels from the pointer, whatever the array really holds.
            const auto& pixels = t2->GetPixels32();
            if (pixels.size() == static_cast<size_t>(t2->width()) * static_cast<size_t>(t2->height()))
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // A single pixel with alpha below 255 clears this flag. Draw then no longer lets the
            // surface take part in the near-to-far ordering.
            gpu.opaque = std::all_of(pixels.begin(), pixels.end(), [](const Color32& p) { return p.a == 255; });
            bool linear = texture->filterMode != FilterMode::Point;
            // No smaller mipmap levels are ever supplied, so the minifying filter must be one that
            // does not ask for them. Filter and wrap modes are read only along with an upload, so
            // changing them alone shows at the next pixel update.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            GLint wrap = texture->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            gpu.updates = t2->updateCount();
            gpu.width = t2->width();
            gpu.height = t2->height();
        }
        return gpu.texture;
    }
    // A render texture gets its picture in one of two ways: pixels drawn by the processor and
    // uploaded here, or drawing by the GPU through BindTarget. Once it owns a framebuffer the
    // upload is skipped, so it cannot overwrite what the GPU drew.
    if (auto* rt = dynamic_cast<RenderTexture*>(texture.get())) {
        // A processor-drawn canvas is uploaded when its picture changed, so the material
        // that samples it shows this frame's drawing.
        if (rt->contentVersion() > 0 && !gpu.framebuffer &&
            (gpu.updates != rt->contentVersion() || gpu.width != rt->width() || gpu.height != rt->height())) {
            const auto& pixels = rt->pixels();
            if (pixels.size() == static_cast<size_t>(rt->width()) * static_cast<size_t>(rt->height())) {
                glBindTexture(GL_TEXTURE_2D, gpu.texture);
                // The four numbers are used as left, top, right and bottom in array order, with
                // right and bottom just outside the rectangle.
                const auto changed = rt->TakeChangedRect();
                // Same size as last time means the storage already exists and can be patched;
                // otherwise the else branch allocates it and sends the whole picture.
                if (gpu.width == rt->width() && gpu.height == rt->height()) {
                    // Only the rectangle drawn since the last upload.
                    const int x0 = std::clamp(changed[0], 0, rt->width()), y0 = std::clamp(changed[1], 0, rt->height());
                    // The far edges are clamped from the near ones up, so a reversed or outlying
                    // rectangle ends up empty instead of negative. On a canvas 256 wide, (10, 20,
                    // 30, 25) sends 20 by 5 pixels starting at element 20 * 256 + 10 = 5130.
                    const int x1 = std::clamp(changed[2], x0, rt->width()), y1 = std::clamp(changed[3], y0, rt->height());
                    if (x1 > x0 && y1 > y0) {
                        // The rectangle's rows lie a full canvas width apart in memory; without
                        // this GL would take them as packed tightly and shear the picture.
                        glPixelStorei(GL_UNPACK_ROW_LENGTH, rt->width());
                        glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                                        pixels.data() + static_cast<size_t>(y0) * rt->width() + x0);
                        // The row length is context state, not part of the texture. Left set, it
                        // would make later uploads step through their pixels with this canvas's
                        // width.
                        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                    }
                } else {
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rt->width(), rt->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                }
                gpu.updates = rt->contentVersion();
                gpu.width = rt->width();
                gpu.height = rt->height();
            }
        }
        // A recorded width means the storage was allocated by the upload above or by BindTarget;
        // before that, sampling the name would give nothing useful.
        return gpu.width > 0 ? gpu.texture : white_;
    }
    return white_;
}

// Same lookup for interface drawing, but "no picture" comes back as 0, so a caller needs no
// knowledge of the white texel.
GLuint SceneRenderer::UiTexture(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    const GLuint name = TextureOf(texture);
    return name == white_ ? 0 : name;
}

// Directs drawing into a render texture, or to the window's framebuffer when target is null. It
// only binds; setting the viewport and clearing are left to the caller.
bool SceneRenderer::BindTarget(const std::shared_ptr<RenderTexture>& target) {
    // Kept in step with the framebuffer really bound: the failure path below sets it back to false
    // when it returns to the window.
    intoTexture_ = target != nullptr;
    if (!target) {
        glBindFramebuffer(GL_FRAMEBUFFER, windowTarget_);
        return true;
    }
    GpuTexture& gpu = Slot(target);
    // Storage is made on first use as a target, again after a resize, and also when the entry so
    // far only held an uploaded picture and has no framebuffer.
    if (gpu.width != target->width() || gpu.height != target->height() || !gpu.framebuffer) {
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
        // A null pointer allocates without filling, so the content is undefined until the target
        // is cleared or drawn over.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, target->width(), target->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A resize keeps the framebuffer and depth names and replaces only their storage, so
        // nothing is leaked when a target changes size often.
        if (!gpu.framebuffer) glGenFramebuffers(1, &gpu.framebuffer);
        if (!gpu.depth) glGenRenderbuffers(1, &gpu.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, gpu.depth);
        // The depth buffer belongs to this target alone, so hidden surfaces are sorted out in the
        // texture as in the window.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target->width(), target->height());
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu.depth);
        gpu.width = target->width();
        gpu.height = target->height();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    // If the driver rejects the combination, drawing goes back to the window, so that later calls
    // do not hit an unusable framebuffer. False tells the caller that its picture would land in
    // the wrong place.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, windowTarget_);
        intoTexture_ = false;
        return false;
    }
    return true;
}

// Copies the sky colours of a material into the lighting. The "_SkyTop" property decides whether
// it is a sky material at all; without it the lighting is left untouched. A "_Tex" that is not a
// cubemap casts to null, and the sky then keeps its gradient.
bool ReadSky(const Material* m, Lighting& l) {
    if (!m || !m->HasProperty("_SkyTop")) return false;
    l.hasSky = true;
    l.skyTop = m->GetColor("_SkyTop");
    l.skyHorizon = m->GetColor("_SkyHorizon");
    l.skyGround = m->GetColor("_Ground");
    if (m->HasProperty("_Tex")) l.skyCube = std::dynamic_pointer_cast<Cubemap>(m->GetTexture("_Tex"));
    return true;
}

namespace {
Vec3 Rgb(Color c) { return Vec3(c.r, c.g, c.b); }

// The sky that shiny surfaces mirror when no sky material says otherwise.
void SkyColours(const Lighting& l, Vec3& top, Vec3& horizon, Vec3& ground) {
    // Colours read by ReadSky win. Otherwise one is mixed from the ambient and sun light, the same
    // for zenith and horizon, so reflections follow the scene's brightness.
    if (l.hasSky) {
        top = Rgb(l.skyTop), horizon = Rgb(l.skyHorizon), ground = Rgb(l.skyGround);
        return;
    }
    // With ambient 0.2 and a sun of 1 this gives 0.2 * 1.6 + 0.35 = 0.67 for the sky and 0.07 for
    // the ground.
    const Vec3 sky = Rgb(l.ambient) * 1.6f + Rgb(l.sunColor * l.sunIntensity) * 0.35f;
    top = horizon = sky;
    ground = Rgb(l.ambient) * 0.35f;
}

// Shadow map size and the half-width in metres it covers, by quality level: none at the
// lowest, a coarse map from the next, a finer and softer one from the one after.
struct ShadowLevel {
    // Size is the map's edge in texels, and 0 means no shadows. Taps is how many places the
    // fragment shader reads per pixel; that shader knows 0, 1, the four-tap blur and, from 8 up, a
    // wider one.
    int size = 0, taps = 0;
    float reach = 0;
};
// Levels above 1 share the finer map. One texel covers 90 m / 1024, about 9 cm, at level 1 and 120
// m / 2048, about 6 cm, from level 2 on.
ShadowLevel ShadowFor(int level) {
    if (level <= 0) return {};
    if (level == 1) return {1024, 1, 45};
    return {2048, 4, 60};
}
}  // namespace

// Sets what stays the same for a whole view and brings the GL state to a known start. It has to
// run after ShadowPass and after a sky drawn at once, as both leave another program bound and
// culling and blending off.
void SceneRenderer::Setup(const View& view, const Lighting& lighting) {
    program_.Use();
    program_.Set("uView", view.view);
    program_.Set("uProjection", view.projection);
    // This is the way the light travels, so the shaders negate it to get the direction towards the
    // sun.
    program_.Set("uSunDirection", Normalized(lighting.sunDirection));
    Color sun = lighting.sunColor * lighting.sunIntensity;
    program_.Set("uSunColor", Vec3(sun.r, sun.g, sun.b));
    program_.Set("uAmbient", Vec3(lighting.ambient.r, lighting.ambient.g, lighting.ambient.b));
    program_.Set("uFog", lighting.fog ? 1 : 0);
    program_.Set("uFogColor", Vec3(lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b));
    program_.Set("uFogRange", Vec2(lighting.fogStart, lighting.fogEnd));
    Vec3 top, horizon, ground;
    SkyColours(lighting, top, horizon, ground);
    program_.Set("uSkyTop", top);
    program_.Set("uSkyHorizon", horizon);
    program_.Set("uSkyGround", ground);
    program_.Set("uTime", time_);
    // Samplers keep fixed texture units: DrawGpu binds 0 and 1, SetSurface 2 to 6 and 8, Draw
    // binds the shadow map to 7, and the cube sits on 9. A new texture needs a unit of its own
    // here and at the place that binds it.
    program_.Set("uTexture", 0);
    program_.Set("uReflection", 1);
    program_.Set("uDecal", 2);
    program_.Set("uDamage", 8);
    program_.Set("uEmissionMap", 3);
    program_.Set("uDetail", 4);
    program_.Set("uBump", 5);
    program_.Set("uMask", 6);
    program_.Set("uShadowMap", 7);
    program_.Set("uCube", 9);  // a unit of its own: a 2D and a cube sampler may not share one
    program_.Set("uHasCube", 0);
    // Cleared together with the uniform above and the binding below, so the remembered cube never
    // claims more than is really bound.
    shownCube_ = 0;
    glActiveTexture(GL_TEXTURE9);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Unit 0 is the resting choice: uploads in TextureOf bind to whichever unit is active, and
    // would otherwise replace one of the special textures.
    glActiveTexture(GL_TEXTURE0);
    // Shadows and local lights start switched off. Draw turns them on after this call, while
    // DrawMesh leaves them so and gets sun and ambient light only.
    program_.Set("uShadowTaps", 0);
    program_.Set("uShadowMatrix", Mat4(1.0f));
    program_.Set("uPixelCount", 0);
    program_.Set("uVertexCount", 0);
    program_.Set("uKind", 0);
    program_.Set("uEye", view.eye);
    program_.Set("uViewport", view.viewport);
    glEnable(GL_DEPTH_TEST);
    // Equal depths pass as well. The sky drawn behind the scene sits exactly at the far plane's
    // depth of 1 and would fail a strict test against the cleared buffer.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors Z, so the game's clockwise fronts stay clockwise on screen; a mirror pass swaps them.
    glFrontFace(view.mirrored != GL::invertCulling ? GL_CCW : GL_CW);
    // Blending stays on for opaque surfaces too; with an alpha of 1 the formula simply replaces
    // the colour below.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Translates a material's properties into the shader's uniforms and texture units. Each value
// starts from a neutral default and is sent whether or not the material has it, so nothing of the
// previously drawn surface shows on this one. A null material gives a plain matt surface.
void SceneRenderer::SetSurface(const Material* m) {
    Vec4 uv(1, 1, 0, 0), detailUv(1, 1, 0, 0), bumpUv(1, 1, 0, 0);
    GLuint decal = 0, emissionMap = 0, detail = 0, bump = 0, mask = 0, damage = 0;
    Vec3 highlight(0), emission(0);
    float shininess = 32, env = 0, maskEnv = 0, bumpStrength = 1;
    int detailMode = 0;
    ShaderSurface surface;
    // Gives 0 when the property is missing, holds no texture or has no picture yet, so a plain
    // test for zero decides each "uHas" switch. The tiling is written only once a texture is
    // found; otherwise the caller's default of scale 1 and offset 0 stands.
    auto texture = [&](const char* property, Vec4* tiling = nullptr) -> GLuint {
        if (!m->HasProperty(property)) return 0;
        auto t = m->GetTexture(property);
        if (!t) return 0;
        if (tiling) {
            const Vec2 s = m->GetTextureScale(property), o = m->GetTextureOffset(property);
            *tiling = Vec4(s.x, s.y, o.x, o.y);
        }
        const GLuint name = TextureOf(t);
        return name == white_ ? 0 : name;
    };
    if (m) {
        surface = SurfaceOf(m->shader);
        const Vec2 scale = m->mainTextureScale(), offset = m->mainTextureOffset();
        uv = Vec4(scale.x, scale.y, offset.x, offset.y);
        decal = texture("_DecalLayer");
        damage = texture("_DamageTex");
        const bool painted = m->HasProperty("_SpecColor");
        // "_Blur" softens the paint's mirror: 0 a sharp gloss, 6 and above a satin finish.
        const float blur = m->HasProperty("_Blur") ? std::clamp(m->GetFloat("_Blur") / 6.0f, 0.0f, 1.0f) : 0.5f;
        // Paint starts from its blur: "_Blur" 3 gives 3 / 6 = 0.5 and so a gloss of 0.5. An
        // explicit "_Glossiness" then replaces that value altogether.
        float gloss = painted ? 1.0f - blur : 0.0f;
        if (m->HasProperty("_Glossiness")) gloss = std::clamp(m->GetFloat("_Glossiness"), 0.0f, 1.0f);
        const float metallic = m->HasProperty("_Metallic") ? std::clamp(m->GetFloat("_Metallic"), 0.0f, 1.0f) : 0.0f;
        if (painted) {
            const Color c = m->GetColor("_SpecColor");
            // A duller paint also loses strength in its highlight: at gloss 0.5 the colour is
            // scaled by 0.35 + 0.325 = 0.675, and it never drops below 0.35.
            highlight = Vec3(c.r, c.g, c.b) * (0.35f + 0.65f * gloss);
        }
        // Plain materials skip this and mirror nothing. For paint of gloss 0.5 without metal, the
        // exponent becomes 8 + 60 = 68 and the mirror share 0.08 + 0.15 = 0.23.
        if (painted || gloss > 0 || metallic > 0) {
            shininess = 8.0f + 120.0f * gloss;
            env = 0.08f + 0.3f * gloss + 0.35f * metallic;
        }
        if (m->HasProperty("_EmissionColor")) {
            const Color e = m->GetColor("_EmissionColor");
            emission = Vec3(e.r, e.g, e.b);
            emissionMap = texture("_EmissionMap");
        }
        // The three tests fetch into the same slot, so the last layer found is the one used. Mode
        // 1 multiplies a still grain over the picture; mode 2 lets a second layer drift with time.
        if (surface.mainTex2 && (detail = texture("_MainTex2", &detailUv))) detailMode = 1;
        if (surface.detailTex && (detail = texture("_DetailTex", &detailUv))) detailMode = 1;
        if (surface.secondTex && (detail = texture("_SecondTex", &detailUv))) detailMode = 2;
        if (surface.bumpMap) bump = texture("_BumpMap", &bumpUv);
        if (surface.reflectionMask) mask = texture("_Reflection");
        // Here the picture itself carries the glow's colour, so it is multiplied by plain white in
        // place of "_EmissionColor".
        if (surface.emissionTex && (emissionMap = texture("_Emission"))) emission = Vec3(1);
        switch (surface.kind) {
            case SurfaceKind::Road:
                // "_Shininess" is a share of the sharpest highlight; a wet road mirrors the sky.
                if (m->HasProperty("_Shininess")) shininess = 4 + 124 * std::clamp(m->GetFloat("_Shininess"), 0.0f, 1.0f);
                // A road without its own highlight colour gets no ordinary highlight; its shine
                // comes from the mask through mirror and streaks.
                if (!painted) highlight = Vec3(0);
                // The shader adds mask times maskEnv to env. With gloss 0 a dry spot mirrors 0.02
                // and a fully wet one 0.02 + 0.75 = 0.77, before the viewing angle scales it.
                env = 0.02f + 0.18f * gloss;
                maskEnv = 0.75f;
                bumpStrength = 0.6f;
                break;
            case SurfaceKind::Building:
                // Only where the mask marks glass does a facade mirror more; the walls keep the
                // env worked out above.
                maskEnv = 0.55f;
                break;
            // Water keeps a highlight colour the material gives and otherwise uses a bright one.
            // Its sharpness and mirror share are fixed, overriding whatever gloss was read before.
            case SurfaceKind::Water:
                highlight = painted ? highlight : Vec3(0.9f);
                shininess = 96;
                env = 0.55f;
                bumpStrength = 0.5f;
                break;
            default: break;
        }
    }
    // The fragment shader compares this number with the literals 1, for the wet road, and 3, for
    // drifting bumps, so the enum's values and the shader have to change together.
    program_.Set("uKind", static_cast<int>(surface.kind));
    program_.Set("uUvTransform", uv);
    program_.Set("uHasDecal", decal ? 1 : 0);
    program_.Set("uHasDamage", damage ? 1 : 0);
    program_.Set("uHighlightColor", highlight);
    program_.Set("uShininess", shininess);
    program_.Set("uEnvAmount", env);
    program_.Set("uEmission", emission);
    program_.Set("uHasEmissionMap", emissionMap ? 1 : 0);
    program_.Set("uDetailMode", detailMode);
    program_.Set("uDetailUv", detailUv);
    program_.Set("uHasBump", bump ? 1 : 0);
    program_.Set("uBumpUv", bumpUv);
    program_.Set("uBumpStrength", bumpStrength);
    program_.Set("uHasMask", mask ? 1 : 0);
    program_.Set("uMaskEnv", maskEnv);
    // Binding waits until the lookups above are done, because an upload inside them binds its
    // texture to the active unit. The unit numbers repeat those given to the samplers in Setup.
    const std::pair<GLenum, GLuint> units[] = {{GL_TEXTURE2, decal}, {GL_TEXTURE3, emissionMap}, {GL_TEXTURE4, detail},
                                               {GL_TEXTURE5, bump}, {GL_TEXTURE6, mask}, {GL_TEXTURE8, damage}};
    for (auto [unit, name] : units) {
        glActiveTexture(unit);
        // Units without a picture get the white texel, so no texture from the previous surface
        // stays bound there.
        glBindTexture(GL_TEXTURE_2D, name ? name : white_);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Picks and sends the lights for a single mesh. Merged scenery takes the two steps apart: its
// lists are chosen while pieces are grouped and applied when the group is drawn.
void SceneRenderer::SetLights(const std::vector<SceneLight>& lights, int layer, Vec3 centre, float radius, Vec3 focus) {
    thread_local std::vector<int> chosen;
    ChooseLights(lights, layer, centre, radius, focus, chosen);
    ApplyLights(lights, chosen);
}

// Writes the picked lights as numbers, light index times two, plus 1 for a per-vertex light. Light
// 5 per vertex becomes 11, and ApplyLights reads back 11 & 1 = 1 and 11 / 2 = 5. One plain list
// per mesh lets Draw compare two pieces with a single test for equality.
void SceneRenderer::ChooseLights(const std::vector<SceneLight>& lights, int layer, Vec3 centre, float radius, Vec3 focus,
                                 std::vector<int>& chosen) {
    thread_local std::vector<LightCandidate> candidates;
    thread_local std::vector<size_t> which;
    // The buffers outlive the call to save allocations, so what the previous mesh left in them
    // must go first.
    chosen.clear();
    candidates.clear();
    which.clear();
    for (size_t i = 0; i < lights.size(); ++i) {
        const Light& l = *lights[i].light;
        if (!(l.cullingMask & Layers::Mask(layer))) continue;
        const float importance = LightImportance(l, lights[i].position, centre, radius, focus);
        if (importance <= 0) continue;
        candidates.push_back({l.renderMode, importance});
        // Candidates are numbered without the lights skipped above, so this keeps the way back: if
        // light 0 is masked out, candidate 0 stands for light 1.
        which.push_back(i);
    }
    const int budget = PixelLightBudget(QualitySettings::pixelLightCount(), radius, kWideMeshPixelLights);
    // The two limits keep the result within the shader's arrays. ApplyLights does not count again,
    // so a list that did not come through here must respect them too.
    const auto paths = ChooseLightPaths(candidates, budget, kMaxPixelLights, kMaxVertexLights);
    for (size_t k = 0; k < paths.size(); ++k)
        if (paths[k] != LightPath::Off) chosen.push_back(static_cast<int>(which[k]) * 2 + (paths[k] == LightPath::Pixel ? 0 : 1));
}

// Packs the picked lights into the three vectors per light that the shaders read. Row 0 holds
// per-pixel lights and row 1 per-vertex ones, in the order chosen.
void SceneRenderer::ApplyLights(const std::vector<SceneLight>& lights, const std::vector<int>& chosen) {
    Vec4 pos[2][kMaxPixelLights], colour[2][kMaxPixelLights], dir[2][kMaxPixelLights];
    int count[2] = {0, 0};
    for (const int pick : chosen) {
        const int p = pick & 1;
        const SceneLight& s = lights[static_cast<size_t>(pick / 2)];
        const Light& l = *s.light;
        const Color c = l.color * l.intensity;
        // A spot's light fades over the outer fifth of its cone.
        const float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
        // A spot angle of 60 gives a half angle of 30 degrees: the outer cosine is 0.866 and the
        // inner one, at 24 degrees, 0.914. A point light gets -2, which no cosine can reach, and
        // the shader's test against -1.5 then skips the cone.
        const bool spot = l.type == LightType::Spot;
        const int n = count[p]++;
        pos[p][n] = Vec4(s.position, l.range);
        colour[p][n] = Vec4(c.r, c.g, c.b, spot ? std::cos(half) : -2.0f);
        dir[p][n] = Vec4(s.direction, spot ? std::cos(half * 0.8f) : 1.0f);
    }
    // The counts are sent even when zero, since the shader loops by them. Old array entries beyond
    // the count stay in the program but are never read.
    program_.Set("uPixelCount", count[0]);
    if (count[0]) {
        program_.Set("uPixelPos", pos[0], count[0]);
        program_.Set("uPixelColor", colour[0], count[0]);
        program_.Set("uPixelDir", dir[0], count[0]);
    }
    program_.Set("uVertexCount", count[1]);
    if (count[1]) {
        program_.Set("uVertexPos", pos[1], count[1]);
        program_.Set("uVertexColor", colour[1], count[1]);
        program_.Set("uVertexDir", dir[1], count[1]);
    }
}

// Issues the draw for one mesh, or for chosen ranges of a merged one. Surface and lights must
// already be set; this adds placement, colour and the first two textures.
void SceneRenderer::DrawGpu(const GpuMesh& gpu, const Mat4& model, Color color, GLuint texture, GLuint reflection, bool glow,
                            const BatchDraw* ranges) {
    if (gpu.indexCount == 0) return;
    program_.Set("uModel", model);
    // Normals need the inverse transpose: under uneven scaling the model matrix alone would tilt
    // them off the surface and light it wrongly.
    program_.Set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(model))));
    program_.Set("uColor", color.ToVec4());
    program_.Set("uHasReflection", reflection ? 1 : 0);
    // Value 2 marks added light, which the shader fades to black in fog. Value 1, used for
    // effects, fades towards the fog's colour instead.
    program_.Set("uUnlit", glow ? 2 : 0);
    if (glow) {
        // Light added to what lies below: black adds nothing, so an unlit glow is invisible.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // A glow tests depth but writes none, so it cannot hide something drawn later behind it.
        glDepthMask(GL_FALSE);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, reflection ? reflection : white_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(gpu.vao);
    // Counts and offsets are parallel lists. The offsets are byte positions in the index buffer
    // passed as pointers, as GL expects while an index buffer is bound.
    if (ranges) {
        glMultiDrawElements(GL_TRIANGLES, ranges->counts.data(), GL_UNSIGNED_INT, ranges->offsets.data(),
                            static_cast<GLsizei>(ranges->counts.size()));
        for (const GLsizei n : ranges->counts) Totals().triangles += n / 3;
    } else {
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        Totals().triangles += gpu.indexCount / 3;
    }
    // This count restarts with each Draw, whereas the totals run on across views and renderers.
    ++drawCalls_;
    ++Totals().draws;
    // Back to the blending and depth writes that Setup chose, because the next item sets only what
    // differs from them.
    if (glow) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
    }
}

// One mesh to draw this view, with what sorting and lighting it needs.
struct SceneRenderer::DrawItem {
    // Items are filled by position in Draw's brace lists, so a new field belongs after these or in
    // both lists as well. The pointers are borrowed from the world and last for this one view.
    MeshRenderer* renderer;
    // May be null: such a mesh is drawn white, in the ordinary geometry queue.
    Material* material;
    Mat4 model;
    Vec3 centre;
    // Radius of a sphere around the mesh in world units, or 1e6 for a mesh without measured
    // bounds.
    float radius;
    // From the eye to the centre, not to the nearest point; used for sorting.
    float distance;
    int queue;
    int batchDraw = -1;  // pieces of still scenery merged: drawn in place of the renderer's mesh
    bool covers = false;  // hides what lies behind it wholly: opaque and written to the depth buffer
    GpuMesh* gpu = nullptr;  // once uploaded this view (a changing mesh is sent again by each upload)
};

namespace {
// Gives the matrix an object is drawn with, which can differ from its transform while a physics
// body above it is between two steps. The shadow and colour passes both use it, so a moving object
// and its shadow stay together.
Mat4 DrawnModel(SceneObject& object, float fraction) {
    Mat4 model = object.transform().localToWorldMatrix();
    // Bodies move in fixed steps; between them the drawn pose is blended so motion stays smooth.
    if (auto* body = object.GetComponentInParent<Rigidbody>()) {
        Vec3 p;
        Quat q;
        if (body->interpolatedPose(fraction, p, q)) {
            const Transform& bt = body->transform();
            Mat4 now = glm::translate(Mat4(1.0f), bt.position()) * glm::mat4_cast(bt.rotation());
            Mat4 then = glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q);
            // Undoes the body's present pose and applies the blended one, which keeps the object's
            // own offset and scale. With the body at x = 10, blended to 9.5, a wheel at 11 is
            // drawn at 10.5.
            model = then * glm::inverse(now) * model;
        }
    }
    return model;
}
}  // namespace

// Renders depth from the sun into the shadow map and stores the matrix, taps and texel size for
// Draw. It returns false when the view has no shadows. Framebuffer and viewport are put back at
// the end; program, culling, blending and depth test are left for Setup to set.
bool SceneRenderer::ShadowPass(World& world, const View& view, const Lighting& lighting) {
    const ShadowLevel level = ShadowFor(QualitySettings::GetQualityLevel());
    if (!lighting.sunShadows || level.size == 0 || view.mirrored) return false;
    // Read before the map is made, which binds its own framebuffer.
    GLint previous = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The texture is allocated again only when a change of quality asks for another size.
    if (shadowSize_ != level.size) {
        if (!shadowMap_) glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, level.size, level.size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The shader reads this map through a comparing sampler, whose results are undefined
        // unless the comparison is switched on in the texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        // With no colour attached, the framebuffer would count as incomplete if it still named a
        // colour buffer to draw to or read from. The setting is stored in the framebuffer, so once
        // is enough.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowSize_ = level.size;
    }
    // The map covers the ground ahead of the eye, where shadows are seen.
    const Vec3 sun = Normalized(lighting.sunDirection);
    const Mat4 cameraToWorld = glm::inverse(view.view);
    Vec3 ahead = -Vec3(cameraToWorld[2]);  // the view's -Z is the way the eye looks
    // Only the heading counts, so looking up or down does not pull the map off the ground. Looking
    // straight down leaves no heading at all, and the next line then falls back to +Z.
    ahead.y = 0;
    ahead = Magnitude(ahead) > 1e-3f ? Normalized(ahead) : Vec3(0, 0, 1);
    // At reach 45 the centre lies 27 m ahead, so on flat ground under a high sun the map runs from
    // about 18 m behind the eye to 72 m in front.
    const Vec3 focus = view.eye + ahead * (level.reach * 0.6f);
    // The up vector may not be parallel to the view direction, or lookAt divides by zero; a nearly
    // vertical sun therefore takes Z as up.
    const Vec3 up = std::abs(sun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const float depth = 400;
    // The light's eye stands 200 m back from the focus, so the 400 m depth range reaches equally
    // far before and behind it. The onMap test relies on that half range.
    const Mat4 lightView = glm::lookAt(focus - sun * (depth * 0.5f), focus, up);
    Mat4 projection = glm::ortho(-level.reach, level.reach, -level.reach, level.reach, 0.0f, depth);
    // Whole texel steps as the eye moves, so shadow edges do not crawl.
    Vec4 origin = projection * lightView * Vec4(0, 0, 0, 1);
    // Clip space from -1 to 1 spans the whole map, so one unit is half its size in texels. On the
    // 1024 map an origin at 100.3 texels is shifted by -0.3 / 512 and lands on texel 100.
    const float half = static_cast<float>(level.size) * 0.5f;
    projection[3][0] += (std::round(origin.x * half) - origin.x * half) / half;
    projection[3][1] += (std::round(origin.y * half) - origin.y * half) / half;
    const Mat4 lightViewProjection = projection * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, level.size, level.size);
    glDisable(GL_SCISSOR_TEST);
    // Clearing obeys the depth mask, so it has to be on or last frame's shadows would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a surface cast, so a thin sheet or open mesh throws a shadow whichever way it
    // faces the sun.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the sun. Together with the small bias in the
    // shader this stops a lit surface from shading itself in stripes.
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    depth_.Set("uLightViewProjection", lightViewProjection);
    if (countFragments) fragments_.Begin(PassKind::Shadow, static_cast<int64_t>(level.size) * level.size);
    const float fraction = world.fixedStepFraction();
    // A plain distance, not a square. The corner of the map's square lies 1.41 times reach from
    // its centre, so a circle of 1.8 times takes it in with room to spare: 81 m against 64 m at
    // reach 45.
    const float reach2 = level.reach * 1.8f;
    // Beside the map, or wholly before or behind its depth range, a caster leaves nothing on it.
    auto onMap = [&](Vec3 centre, float radius) {
        // The offset from the focus is split into a part along the sun, checked against the depth
        // range, and the rest, checked against the map's width. The radius is subtracted, so a
        // sphere that only touches still counts.
        const Vec3 off = centre - focus;
        const float along = Dot(off, sun);
        return Magnitude(off - sun * along) - radius <= reach2 && std::abs(along) - radius <= depth * 0.5f;
    };
    const std::vector<StaticBatch>& batches = batches_.batches();
    // One flag per batch. With batching off the list is empty, and the loop below takes that as a
    // sign not to look up batches at all.
    std::vector<char> seen(staticBatching ? batches.size() : 0, 0);
    BatchDraw ranges;
    auto drawDepth = [&](GpuMesh* gpu, const Mat4& model, const BatchDraw* pieces) {
        if (gpu->indexCount == 0) return;
        depth_.Set("uModel", model);
        glBindVertexArray(gpu->vao);
        if (pieces) {
            glMultiDrawElements(GL_TRIANGLES, pieces->counts.data(), GL_UNSIGNED_INT, pieces->offsets.data(),
                                static_cast<GLsizei>(pieces->counts.size()));
            for (const GLsizei n : pieces->counts) Totals().triangles += n / 3;
        } else {
            glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
            Totals().triangles += gpu->indexCount / 3;
        }
        ++drawCalls_;
        ++Totals().draws;
    };
    // Meshes are not tested against the camera's view here, because something out of sight can
    // still throw its shadow into the picture.
    for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        // Only Off is left out. A renderer set to cast shadows without being seen passes here and
        // is skipped in Draw.
        if (!renderer->enabled() || renderer->shadowCastingMode == ShadowCastingMode::Off) continue;
        SceneObject& object = renderer->gameObject();
        if (!(view.cullingMask & Layers::Mask(object.layer()))) continue;
        // A batch's casters on the map are drawn by one call when its first piece is met.
        if (const int bi = seen.empty() ? -1 : batches_.BatchIndexOf(renderer); bi >= 0) {
            if (seen[static_cast<size_t>(bi)]) continue;
            seen[static_cast<size_t>(bi)] = 1;
            const StaticBatch& b = batches[static_cast<size_t>(bi)];
            ranges.counts.clear();
            ranges.offsets.clear();
            for (const StaticBatch::Source& s : b.sources)
                if (onMap(s.centre, s.radius)) {
                    ranges.counts.push_back(s.drawnCount);
                    ranges.offsets.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(s.firstDrawn) * sizeof(GLuint)));
                }
            // Merged pieces are already in world space, so the model matrix is the identity.
            // Nothing is uploaded when no piece touches the map.
            if (!ranges.counts.empty()) drawDepth(Upload(b.mesh), Mat4(1.0f), &ranges);
            continue;
        }
        auto* filter = object.GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh || filter->sharedMesh->triangles.empty()) continue;
        auto material = renderer->sharedMaterial();
        if (material) {
            const ShaderSurface s = SurfaceOf(material->shader);
            if (s.kind == SurfaceKind::Glow || s.kind == SurfaceKind::Water || s.kind == SurfaceKind::Sky) continue;
            // See-through surfaces throw no shadow, since a depth map can only hold a full one. An
            // alpha of 0.5 or more in an unblended queue still counts as solid.
            if (RenderQueueOf(*material) >= RenderQueue::kFirstBlended || material->color().a < 0.5f) continue;
        }
        Mat4 model = DrawnModel(object, fraction);
        const Bounds& b = filter->sharedMesh->bounds;
        // Extents of zero mean that the mesh has no measured size; it is then drawn into the map
        // without a test.
        if (b.extents.x > 0 || b.extents.y > 0 || b.extents.z > 0) {
            const Vec3 centre = Vec3(model * Vec4(b.center, 1.0f));
            // The length of the half extents, scaled, gives a sphere around the whole box
            // whichever way it is turned; absolute scale keeps mirrored objects from shrinking it.
            const float radius = Magnitude(b.extents * glm::abs(object.transform().lossyScale()));
            if (!onMap(centre, radius)) continue;
        }
        drawDepth(Upload(filter->sharedMesh), model, nullptr);
    }
    if (countFragments) fragments_.End();
    // The offset is global state and would otherwise shift the depth of the visible scene too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Maps clip space to texture space: -1 becomes 0, 0 becomes 0.5 and 1 stays 1. The shader can
    // then use the result directly as map coordinates and depth.
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    shadowMatrix_ = bias * lightViewProjection;
    // A soft light (the weather's sun and moon) blurs its edges at every level that has shadows.
    shadowTaps_ = lighting.softShadows ? 8 : level.taps;
    shadowTexel_ = 1.0f / static_cast<float>(level.size);
    return true;
}

// Either paints the sky at once or, with skyLast set, only notes it for the next Draw. In the
// second case it has to be called before that Draw, which then spends sky shading only on pixels
// left open by solid surfaces.
void SceneRenderer::DrawSky(const View& view, const Lighting& lighting) {
    if (!skyLast) {
        DrawSkyNow(view, lighting, false);
        return;
    }
    skyPending_ = true;
    skyView_ = view;
    skyLighting_ = lighting;
}

// Paints the sky over the current view. With behind set it runs in the middle of Draw's loop, so
// it tests depth and puts the main program back afterwards; without it, Setup is expected to
// follow.
void SceneRenderer::DrawSkyNow(const View& view, const Lighting& lighting, bool behind) {
    Vec3 top, horizon, ground;
    SkyColours(lighting, top, horizon, ground);
    sky_.Use();
    // Lets the fragment shader turn a place on the screen back into a world direction.
    sky_.Set("uInverseViewProjection", glm::inverse(view.projection * view.view));
    sky_.Set("uEye", view.eye);
    sky_.Set("uSkyTop", top);
    sky_.Set("uSkyHorizon", horizon);
    sky_.Set("uSkyGround", ground);
    sky_.Set("uSunDirection", Normalized(lighting.sunDirection));
    const Color sun = lighting.sunColor * lighting.sunIntensity;
    sky_.Set("uSunColor", Rgb(sun));
    // Stars come out where the zenith is nearly black.
    const float zenith = std::max({top.x, top.y, top.z});
    // No stars show while the zenith's strongest channel is at 0.06 or above. At 0.04 the result
    // is 0.5 * 0.8 = 0.4, and from 0.02 down it stays at the full 0.8.
    sky_.Set("uStars", std::clamp((0.06f - zenith) / 0.04f, 0.0f, 1.0f) * 0.8f);
    const GLuint cube = CubeTextureOf(lighting.skyCube);
    sky_.Set("uSkyCube", 0);
    sky_.Set("uHasSkyCube", cube ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    // Behind what is drawn: only where the depth is still the cleared far plane's.
    if (behind) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The corners come from the vertex number alone, so an empty vertex array and three vertices
    // cover the screen.
    glBindVertexArray(skyVao_);
    if (countFragments) fragments_.Begin(PassNow(), 0, true);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (countFragments) fragments_.End();
    ++drawCalls_;
    glBindVertexArray(0);
    // Depth writes have to be on again for the meshes that follow and for the next depth clear.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // The items still to be drawn expect the main program, culling and blending as Setup left
    // them.
    if (behind) {
        program_.Use();
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
    }
}

// One count shared by every renderer in the process, made on first call. Nothing in the drawing
// code sets it back, so a caller interested in one frame compares two readings.
SceneRenderer::DrawTotals& SceneRenderer::Totals() {
    static DrawTotals totals;
    return totals;
}

namespace {

// The six planes bounding what a view sees, each facing inwards with its normal of unit length,
// from the rows of projection x view.
std::array<Vec4, 6> FrustumPlanes(const Mat4& clip) {
    // GLM indexes a matrix by column, so the transpose makes t[i] the i-th row. A point is inside
    // when -w <= x <= w, and likewise for y and z, which gives the sums and differences with the
    // last row.
    const glm::mat4 t = glm::transpose(clip);
    std::array<Vec4, 6> planes{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Scaling all four components makes a plane's value a distance in world units, so it can be
    // compared with a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    return planes;
}

// Whether any of a bounding sphere lies inside the planes: a mesh wholly outside one of them
// cannot reach a pixel of the view.
bool SphereInFrustum(const std::array<Vec4, 6>& planes, Vec3 centre, float radius) {
    // A centre 3 units outside a plane is rejected with radius 2 and kept with radius 4. Near the
    // corners a sphere may pass though it misses the view, which costs a draw but never loses a
    // mesh.
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace

// Renders the whole world for one view into the framebuffer already bound. Preparation comes
// first, then gathering and culling, then sorting, and finally the draws with a pending sky
// slipped in between; effects come last because they blend over the rest.
void SceneRenderer::Draw(World& world, const View& view, const Lighting& lighting) {
    drawCalls_ = 0;
    time_ = world.time();
    if (countFragments) fragments_.Collect(false);
    // Brought up to date before the shadow pass, since that pass and the main loop both draw from
    // the merged meshes.
    if (staticBatching) batches_.Update(world);
    else batches_.Clear();
    // Has to come before Setup, which switches back to the main program and undoes the pass's
    // changes to culling, blending and depth test.
    const bool shadows = ShadowPass(world, view, lighting);
    Setup(view, lighting);
    if (shadows) {
        program_.Set("uShadowMatrix", shadowMatrix_);
        program_.Set("uShadowTaps", shadowTaps_);
        program_.Set("uShadowTexel", shadowTexel_);
        glActiveTexture(GL_TEXTURE7);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glActiveTexture(GL_TEXTURE0);
    }
    if (countFragments)
        fragments_.Begin(PassNow(), static_cast<int64_t>(view.viewport.z) * static_cast<int64_t>(view.viewport.w));
    const QualityPreset& quality = QualitySettings::current();
    // Equals the far plane at full quality. The tests below then skip the distance check, as the
    // projection already cuts there.
    const float drawDistance = view.farClip * quality.drawDistance;
    const float fraction = world.fixedStepFraction();

    const Mat4 cameraToWorld = glm::inverse(view.view);
    const Vec3 ahead = -Normalized(Vec3(cameraToWorld[2]));
    const Vec3 focus = view.eye + ahead * 15.0f;  // a little way ahead of the eye
    const std::array<Vec4, 6> frustum = FrustumPlanes(view.projection * view.view);
    std::vector<SceneLight> lights;
    for (Light* light : world.FindObjectsOfType<Light>()) {
        // The sun reaches the shader through the lighting, so directional lights are left out and
        // would otherwise take up places meant for lamps.
        if (!light->isActiveAndEnabled() || light->type == LightType::Directional) continue;
        const Vec3 at = light->transform().position();
        // A light whose reach lies wholly behind the eye lights nothing in view.
        if (Dot(at - view.eye, ahead) < -light->range) continue;
        lights.push_back({light, at, light->transform().forward()});
    }

    // A batch's pieces are tested one by one as the renderer tests any mesh; those drawn that
    // picked the same lights are drawn by one call, from their ranges of the merged mesh.
    const std::vector<StaticBatch>& batches = batches_.batches();
    // The same rule as in the shadow pass: an empty list means batching is off, and renderers are
    // then handled one by one.
    batchSeen_.assign(staticBatching ? batches.size() : 0, 0);
    batchDraws_.clear();
    std::vector<int> chosen;
    // Sorts the visible pieces of one batch into groups that share the same lights. Each group
    // becomes one item in the draw list and one entry with index ranges in batchDraws_.
    auto drawBatch = [&](const StaticBatch& b, std::vector<DrawItem>& items) {
        // The search for a matching group starts here, because earlier entries belong to other
        // batches and so to other meshes.
        const size_t first = batchDraws_.size();
        for (const StaticBatch::Source& s : b.sources) {
            const float distance = Magnitude(s.centre - view.eye);
            if (drawDistance < view.farClip && distance - s.radius > drawDistance) continue;
            if (const float limit = view.layerCullDistances[static_cast<size_t>(b.layer & 31)];
                limit > 0 && distance - s.radius > limit)
                continue;
            // Drops what would look tiny. With smallestSeen at 0.02, a radius of 0.5 at distance
            // 50.5 compares 0.5 with 50 * 0.02 = 1 and is skipped. Zero turns the test off, and an
            // eye inside the sphere makes the right side negative, so the piece stays.
            if (s.radius < (distance - s.radius) * view.smallestSeen) continue;
            if (viewCulling && !SphereInFrustum(frustum, s.centre, s.radius)) {
                ++Totals().culled;
                continue;
            }
            ChooseLights(lights, b.layer, s.centre, s.radius, focus, chosen);
            size_t k = first;
            while (k < batchDraws_.size() && batchDraws_[k].lights != chosen) ++k;
            if (k == batchDraws_.size()) {
                batchDraws_.push_back({&b, chosen, {}, {}});
                // The item takes centre, size and distance from the group's first piece, so
                // sorting treats the whole group as standing there. It stores an index and not a
                // pointer, as batchDraws_ can still grow and move.
                items.push_back({s.renderer.get(), b.material.get(), Mat4(1.0f), s.centre, s.radius, distance,
                                 RenderQueueOf(*b.material), static_cast<int>(k)});
            }
            // Counts and offsets grow together, one pair per piece; DrawGpu passes them to GL as
            // parallel lists.
            batchDraws_[k].counts.push_back(s.drawnCount);
            batchDraws_[k].offsets.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(s.firstDrawn) * sizeof(GLuint)));
            ++Totals().batched;
        }
    };
    std::vector<DrawItem> items;
    for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        SceneObject& object = renderer->gameObject();
        if (!(view.cullingMask & Layers::Mask(object.layer()))) continue;
        auto* filter = object.GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh || filter->sharedMesh->triangles.empty()) continue;
        // Such a mesh has already left its mark in the shadow pass and must not be seen itself.
        if (renderer->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
        // A batch takes the place of its first piece met in the drawing order.
        if (const int bi = batchSeen_.empty() ? -1 : batches_.BatchIndexOf(renderer); bi >= 0) {
            if (!batchSeen_[static_cast<size_t>(bi)]) drawBatch(batches[static_cast<size_t>(bi)], items);
            // Marked even if all pieces were culled, so the batch's other renderers do not start
            // the same tests again.
            batchSeen_[static_cast<size_t>(bi)] = 1;
            continue;
        }
        Material* material = renderer->sharedMaterial().get();
        Mat4 model = DrawnModel(object, fraction);
        const Bounds& b = filter->sharedMesh->bounds;
        const bool measured = b.extents.x > 0 || b.extents.y > 0 || b.extents.z > 0;
        // Without measured bounds the object's own position has to serve as the centre.
        const Vec3 centre = measured ? Vec3(model * Vec4(b.center, 1.0f)) : Vec3(model[3]);
        // A mesh that never measured itself is lit as if it were everywhere and always drawn.
        const float radius = measured ? Magnitude(b.extents * glm::abs(object.transform().lossyScale())) : 1e6f;
        const float distance = Magnitude(centre - view.eye);
        // A lower quality level stops drawing sooner.
        if (measured && drawDistance < view.farClip && distance - radius > drawDistance) continue;
        // A layer's own cull distance stops it sooner (small props long before the far plane).
        if (const float limit = view.layerCullDistances[static_cast<size_t>(object.layer() & 31)];
            measured && limit > 0 && distance - radius > limit)
            continue;
        if (measured && radius < (distance - radius) * view.smallestSeen) continue;
        if (viewCulling && measured && !SphereInFrustum(frustum, centre, radius)) {
            ++Totals().culled;
            continue;
        }
        items.push_back({renderer, material, model, centre, radius, distance,
                         material ? RenderQueueOf(*material) : RenderQueue::kGeometry});
    }
    // Queue order; see-through queues from far to near so each blends over what lies behind.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue >= RenderQueue::kFirstBlended) return a.distance > b.distance;
        // Neither comes first, so the stable sort keeps solid items of one queue in the order they
        // were gathered.
        return false;
    });
    // The leading surfaces that hide what lies behind them look the same in any order, so they
    // are drawn near to far and the depth test spares shading what a nearer one hides; the sky
    // goes behind them, before the first that lets what lies behind show through (blended,
    // glowing or with see-through colours).
    auto meshOf = [&](DrawItem& item) {
        // Uploading on first need also lets the loop below read whether the vertex colours are
        // opaque; the draw loop later reuses the same entry.
        if (!item.gpu)
            item.gpu = Upload(item.batchDraw >= 0 ? batchDraws_[static_cast<size_t>(item.batchDraw)].batch->mesh
                                                  : item.renderer->gameObject().GetComponent<MeshFilter>()->sharedMesh);
        return item.gpu;
    };
    // Counts the run of solid items at the front. It ends at the first one that shows something
    // behind it, even if solid ones follow, because moving those ahead would break the queue
    // order.
    size_t leading = 0;
    for (; leading < items.size(); ++leading) {
        DrawItem& item = items[leading];
        const Material* m = item.material;
        if (item.queue >= RenderQueue::kFirstBlended || (m && SurfaceOf(m->shader).kind == SurfaceKind::Glow) ||
            (m ? m->color().a : 1.0f) < 1 || !meshOf(item)->opaqueColours)
            break;
        std::shared_ptr<Texture> picture = m ? m->mainTexture() : nullptr;
        if (!picture && m && m->HasProperty("_ShadowTex")) picture = m->GetTexture("_ShadowTex");
        // TextureOf has to be asked first: it uploads a changed picture and thereby refreshes the
        // opaque flag read on its right.
        if (picture && (TextureOf(picture) == white_ || !Slot(picture).opaque)) break;
        item.covers = true;
    }
    if (frontToBack)
        std::stable_sort(items.begin(), items.begin() + static_cast<long>(leading),
                         [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    // Taken over and cleared at once, so a later Draw without a new DrawSky does not repeat an old
    // sky.
    bool skyDue = skyPending_;
    skyPending_ = false;
    for (DrawItem& item : items) {
        Material* material = item.material;
        const ShaderSurface surface = material ? SurfaceOf(material->shader) : ShaderSurface{};
        Color color = material ? material->color() : Color::white();
        // A projected glow (the neon) draws its shape picture when it has no main texture.
        std::shared_ptr<Texture> picture = material ? material->mainTexture() : nullptr;
        if (!picture && material && material->HasProperty("_ShadowTex")) picture = material->GetTexture("_ShadowTex");
        GpuMesh* gpu = meshOf(item);
        GLuint texture = TextureOf(picture);
        // Placed before the item's own settings, since drawing the sky switches programs and
        // rebinds texture unit 0.
        if (skyDue && !item.covers) {
            DrawSkyNow(skyView_, skyLighting_, true);
            skyDue = false;
        }
        GLuint reflection = 0;
        if (material && material->HasProperty("_ReflectionTex"))
            if (auto tex = material->GetTexture("_ReflectionTex")) reflection = TextureOf(tex);
        // A reflection texture that was never drawn into counts as none; mixing in the white texel
        // would bleach the surface.
        if (reflection == white_) reflection = 0;
        const bool glow = surface.kind == SurfaceKind::Glow;
        const bool blended = item.queue >= RenderQueue::kFirstBlended;
        SetSurface(material);
        SetMirror(material);
        const BatchDraw* merged = item.batchDraw >= 0 ? &batchDraws_[static_cast<size_t>(item.batchDraw)] : nullptr;
        // A merged group brings the list its pieces agreed on. A glow is drawn unlit, so no lights
        // are chosen for it.
        if (merged) ApplyLights(lights, merged->lights);
        else if (!glow) SetLights(lights, item.renderer->gameObject().layer(), item.centre, item.radius, focus);
        // Set for each item, because a renderer that refuses shadows shares the program with its
        // neighbours.
        program_.Set("uShadowTaps", shadows && item.renderer->receiveShadows ? shadowTaps_ : 0);
        // Blended surfaces test depth but do not write it, so they never cut holes into others
        // drawn after them. Glows are left out here because DrawGpu handles their depth mask
        // itself.
        if (blended && !glow) glDepthMask(GL_FALSE);
        DrawGpu(*gpu, item.model, color, texture, reflection, glow, merged);
        if (blended && !glow) glDepthMask(GL_TRUE);
    }
    // Reached with the sky still due when the whole list was solid or empty; the open pixels need
    // their sky all the same.
    if (skyDue) DrawSkyNow(skyView_, skyLighting_, true);
    // The effects use the same program without lights, so the last item's lamps and shadows are
    // switched off.
    program_.Set("uPixelCount", 0);
    program_.Set("uVertexCount", 0);
    program_.Set("uShadowTaps", 0);
    // A view that drops small things also goes without lines and particles.
    if (view.smallestSeen <= 0) DrawEffects(world, view);
    if (countFragments) fragments_.End();
    glBindVertexArray(0);
}

void SceneRenderer::DrawEffects(World& world, const View& view) {
    // Lines as flat ribbons in one unlit batch; then each particle system with its picture,
    // blended far to near or added to what lies behind.
    Mesh& batch = effects_;
    batch.Clear();
    batch.MarkDynamic();
    Mat4 cameraToWorld = glm::inverse(view.view);
    // The camera's own axes in world space, handed to the particle builder together with the eye.
    Vec3 right = Normalized(Vec3(cameraToWorld[0]));
    Vec3 up = Normalized(Vec3(cameraToWorld[1]));
    // Corners go round the quad: the first two take colour ca, the last two cb. Both triangles
    // share the diagonal from a to c.
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb) {
        int base = batch.vertexCount();
        for (Vec3 v : {a, b, c, d}) batch.vertices.push_back(v);
        batch.colors.insert(batch.colors.end(), {ca, ca, cb, cb});
        batch.triangles.insert(batch.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (LineRenderer* line : world.FindObjectsOfType<LineRenderer>()) {
        if (!line->enabled() || !(view.cullingMask & Layers::Mask(line->gameObject().layer()))) continue;
        std::vector<Vec3> points = line->WorldPositions();
        // Fewer than two points give no segment, so the division by size minus one never meets
        // zero. Three points run through t = 0, 0.5 and 1.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            float t0 = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            float t1 = static_cast<float>(i + 1) / static_cast<float>(points.size() - 1);
            Vec3 dir = points[i + 1] - points[i];
            // At right angles to both the segment and the line to the eye, so the flat ribbon
            // turns its face to the viewer.
            Vec3 side = Normalized(Cross(dir, view.eye - points[i]));
            float w0 = line->WidthAt(t0) * 0.5f, w1 = line->WidthAt(t1) * 0.5f;
            quad(points[i] - side * w0, points[i] + side * w0, points[i + 1] + side * w1, points[i + 1] - side * w1,
                 line->ColorAt(t0), line->ColorAt(t1));
        }
    }
    thread_local std::vector<ParticleBatch> particles;
    BuildParticleBatches(world, {view.eye, right, up, view.cullingMask, QualitySettings::current().particleFraction},
                         particles);
    // Leaves before any state is touched, so nothing has to be put back on this path.
    if (batch.triangles.empty() && particles.empty()) return;
    // Clears the detail, decal and glow of the last mesh, which would otherwise show on the
    // effects.
    SetSurface(nullptr);
    // A ribbon's winding depends on how it lies to the eye, so both sides are drawn.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    program_.Set("uModel", Mat4(1.0f));
    program_.Set("uNormalMatrix", glm::mat3(1.0f));
    program_.Set("uColor", Vec4(1, 1, 1, 1));
    program_.Set("uHasReflection", 0);
    glActiveTexture(GL_TEXTURE0);
    auto draw = [&](const Mesh& mesh, GLuint texture, bool additive) {
        // The scratch entry is refilled for each batch and holds it only until the next fill, so
        // the draw has to follow at once.
        Fill(scratch_, mesh);
        // Fog hides an added glow; a blended puff fades into the fog's colour.
        program_.Set("uUnlit", additive ? 2 : 1);
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(scratch_.vao);
        glDrawElements(GL_TRIANGLES, scratch_.indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    };
    // Lines go first, so particles blend over them; neither writes depth.
    if (!batch.triangles.empty()) draw(batch, white_, false);
    for (const ParticleBatch& p : particles) draw(p.mesh, TextureOf(p.texture), p.additive);
    // Back to what Setup chose, in case more is drawn in this view.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Draws a single mesh outside any world, with sun, ambient light and fog but neither shadows nor
// lamps, as Setup leaves those at zero. The mesh goes through the scratch entry and is not cached,
// so it is uploaded at each call.
void SceneRenderer::DrawMesh(const Mesh& mesh, const Mat4& model, Color color, const View& view, const Lighting& lighting) {
    Setup(view, lighting);
    Fill(scratch_, mesh);
    SetSurface(nullptr);
    DrawGpu(scratch_, model, color, white_, 0);
    glBindVertexArray(0);
}

// Frees the GPU copies whose mesh or texture no longer exists, which nothing else does before the
// renderer ends or an address is reused. It belongs between views, as Draw holds pointers to the
// entries, and needs the GL context to be current.
void SceneRenderer::ReleaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
            if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            // Erasing returns the next entry, so the loop advances only in the other branch.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tolvan::gl
