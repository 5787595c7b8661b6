/*
 * Draws a camera into an off-screen frame and passes the picture through full-screen shaders on
 * its way to the target. BeginFrame makes or reuses the frame and binds it; after the camera has
 * drawn, EndFrame resolves the samples, stores the target and projection, and hands this object to
 * RunImageEffects as the pass to draw with. Blit does the drawing and depends on what EndFrame
 * stored, so it belongs inside that call. Pictures are named by small ids instead of GL names: the
 * frame, the destination, or a slot in the pool of temporaries.
 */
#include "platform/window/PostProcessor.h"

#include <algorithm>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"

namespace tolvan::gl {
namespace {

// One triangle that covers the screen, its corners from the vertex number.
constexpr std::string_view kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// ProgramFor puts this before each body, so a body must not have a #version line of its own and
// can use these uniforms and helpers. ViewPos moves uv and depth from 0..1 to -1..1, applies the
// inverse projection and divides by w. A raw depth of 1 is the far plane, which the bodies take
// for sky when it exceeds 0.99999.
constexpr std::string_view kCommon = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _CameraDepthTexture;
uniform mat4 uInvProjection;
uniform mat4 uProjection;
uniform float _Pass;
float RawDepth(vec2 uv) { return texture(_CameraDepthTexture, uv).r; }
vec3 ViewPos(vec2 uv) {
    vec4 p = uInvProjection * vec4(uv * 2.0 - 1.0, RawDepth(uv) * 2.0 - 1.0, 1.0);
    return p.xyz / p.w;
}
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
)";

// One effect shader: the name a material asks for, its main function, and the material values it
// reads.
struct ShaderSource {
    std::string_view name;
    std::string_view body;
    // Blit copies just these names from the material, so a new material uniform must be listed
    // here too. Samplers such as _Bloom are absent because they arrive as inputs.
    std::vector<const char*> floats, vectors, colours;
};

const std::vector<ShaderSource>& Sources() {
    // Ambient occlusion counts samples hidden behind the depth picture. The bias grows with
    // distance, from 0.05 to 0.25 at 50 units, and surfaces standing between one and two radii
    // before a sample fade out, so a distant foreground object casts no halo. Its second step
    // averages 3x3 texels to smooth the per-pixel spin. Fog is linear: with start 10 and end 110,
    // a point at 60 keeps half its colour; the 1e-4 floor avoids dividing by zero when both are
    // equal. Focus blurs along the line to the centre: a _Circle of 20 stays clear to 0.2 and
    // reaches full blur at 0.65.
    static const std::vector<ShaderSource> sources = {
        {"Hidden/Copy", R"(void main() { fragColor = texture(_MainTex, vUv); })", {}, {}, {}},
        {"Hidden/Bloom", R"(
uniform vec4 _Parameter;   // spread, -, threshold, intensity
uniform vec4 _Direction;
uniform sampler2D _Bloom;
void main() {
    if (_Pass < 0.5) {
        // A grid of filtered taps over the block of source pixels one small pixel covers.
        vec2 block = _MainTex_TexelSize.xy * max(vec2(1.0), _MainTex_TexelSize.zw * fwidth(vUv));
        vec3 sum = vec3(0.0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                sum += texture(_MainTex, vUv + (vec2(x, y) - 1.5) * block * 0.25).rgb;
        fragColor = vec4(max(sum / 16.0 - _Parameter.z, 0.0) * _Parameter.w, 1.0);
    } else if (_Pass < 1.5) {
        const float w[4] = float[4](0.324, 0.232, 0.0855, 0.0205);
        vec2 step = _Direction.xy * _MainTex_TexelSize.xy * _Parameter.x;
        vec3 sum = texture(_MainTex, vUv).rgb * w[0];
        for (int i = 1; i < 4; ++i)
            sum += (texture(_MainTex, vUv + step * float(i)).rgb + texture(_MainTex, vUv - step * float(i)).rgb) * w[i];
        fragColor = vec4(sum, 1.0);
    } else {
        fragColor = vec4(texture(_MainTex, vUv).rgb + texture(_Bloom, vUv).rgb, 1.0);
    }
})",
         {"_Pass"}, {"_Parameter", "_Direction"}, {}},
        {"Hidden/SunShafts", R"(
uniform vec4 _SunPosition;  // x, y on the screen, 1 in front of the eye, radius
uniform vec4 _BlurRadius;
uniform vec4 _SunColor;
uniform sampler2D _ColorBuffer;
void main() {
    if (_Pass < 0.5) {
        float sky = RawDepth(vUv) > 0.99999 ? 1.0 : 0.0;
        vec2 d = (_SunPosition.xy - vUv) * vec2(_MainTex_TexelSize.z / _MainTex_TexelSize.w, 1.0);
        float near = clamp(_SunPosition.w - length(d), 0.0, 1.0);
        float bright = max(Luma(texture(_MainTex, vUv).rgb) - 0.2, 0.0);
        fragColor = vec4(vec3(bright * sky * near * _SunPosition.z), 1.0);
    } else if (_Pass < 1.5) {
        vec2 towards = (_SunPosition.xy - vUv) * _BlurRadius.xy * 6.0;
        vec3 sum = vec3(0.0);
        for (int i = 0; i < 6; ++i) sum += texture(_MainTex, vUv + towards * float(i) / 6.0).rgb;
        fragColor = vec4(sum / 6.0, 1.0);
    } else {
        vec3 c = texture(_MainTex, vUv).rgb;
        vec3 s = clamp(texture(_ColorBuffer, vUv).rgb * _SunColor.rgb, 0.0, 1.0);
        fragColor = vec4(1.0 - (1.0 - c) * (1.0 - s), 1.0);  // screen: light adds, never past white
    }
})",
         {"_Pass"}, {"_SunPosition", "_BlurRadius", "_SunColor"}, {}},
        {"Hidden/AmbientOcclusion", R"(
uniform float _Samples, _Radius, _Intensity;
uniform sampler2D _Occlusion;
uniform vec4 _Occlusion_TexelSize;
// Interleaved gradient noise: no large sine arguments, which lose precision into stripes.
float Hash(vec2 p) { return fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715)))); }
void main() {
    if (_Pass < 0.5) {
        // At the centre of one depth texel: this half-size picture's centres fall between four.
        vec2 size = vec2(textureSize(_CameraDepthTexture, 0));
        vec2 texel = 1.0 / size;
        vec2 uv = (floor(vUv * size) + 0.5) * texel;
        if (RawDepth(uv) > 0.99999) { fragColor = vec4(1.0); return; }
        vec3 p = ViewPos(uv);
        // The view normal from the neighbouring depths, on the nearer side of each.
        vec3 px = ViewPos(uv + vec2(texel.x, 0.0)) - p, nx = p - ViewPos(uv - vec2(texel.x, 0.0));
        vec3 py = ViewPos(uv + vec2(0.0, texel.y)) - p, ny = p - ViewPos(uv - vec2(0.0, texel.y));
        vec3 n = normalize(cross(abs(px.z) < abs(nx.z) ? px : nx, abs(py.z) < abs(ny.z) ? py : ny));
        vec3 t = normalize(abs(n.y) < 0.9 ? cross(n, vec3(0, 1, 0)) : cross(n, vec3(1, 0, 0)));
        vec3 b = cross(n, t);
        float spin = Hash(gl_FragCoord.xy) * 6.2831853;
        float occluded = 0.0;
        float bias = 0.05 + 0.004 * abs(p.z);  // farther surfaces stand on coarser depths
        int count = int(_Samples);
        for (int i = 0; i < count; ++i) {
            float f = (float(i) + 0.5) / float(count);
            float a = spin + float(i) * 2.3999632;  // the golden angle spreads the taps
            float r = sqrt(f);
            // Kept off the surface itself, whose own depth steps would shade it.
            vec3 dir = normalize(t * (cos(a) * r) + b * (sin(a) * r) + n * max(sqrt(1.0 - f), 0.35));
            vec3 s = p + dir * _Radius * mix(0.2, 1.0, f * f);
            vec4 clip = uProjection * vec4(s, 1.0);
            vec2 suv = clip.xy / clip.w * 0.5 + 0.5;
            float sceneZ = ViewPos(suv).z;
            float above = sceneZ - s.z;  // how far the surface seen there stands before the sample
            occluded += step(bias, above) * (1.0 - smoothstep(_Radius, 2.0 * _Radius, above));
        }
        fragColor = vec4(vec3(clamp(1.0 - occluded / float(count) * _Intensity, 0.0, 1.0)), 1.0);
    } else {
        float ao = 0.0;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) ao += texture(_Occlusion, vUv + vec2(x, y) * _Occlusion_TexelSize.xy).r;
        fragColor = vec4(texture(_MainTex, vUv).rgb * (ao / 9.0), 1.0);
    }
})",
         {"_Pass", "_Samples", "_Radius", "_Intensity"}, {}, {}},
        {"Hidden/GlobalFog", R"(
uniform vec4 _FogColor;
uniform vec4 _FogParams;  // start, end, 1 to leave the sky
void main() {
    vec4 c = texture(_MainTex, vUv);
    if (_FogParams.z > 0.5 && RawDepth(vUv) > 0.99999) { fragColor = c; return; }
    float distance = length(ViewPos(vUv));
    float clear = clamp((_FogParams.y - distance) / max(_FogParams.y - _FogParams.x, 1e-4), 0.0, 1.0);
    fragColor = vec4(mix(_FogColor.rgb, c.rgb, clear), 1.0);
})",
         {}, {"_FogParams"}, {"_FogColor"}},
        {"Hidden/ContrastCurve", R"(
uniform float _Intensity, _Saturation;
void main() {
    vec3 c = clamp(texture(_MainTex, vUv).rgb, 0.0, 1.0);
    vec3 s = c * c * (3.0 - 2.0 * c);
    s = (s - 0.5) * 1.1 + 0.5;
    vec3 o = mix(c, s, _Intensity);
    fragColor = vec4(clamp(mix(vec3(Luma(o)), o, _Saturation), 0.0, 1.0), 1.0);
})",
         {"_Intensity", "_Saturation"}, {}, {}},
        {"Vessmark/FocusShader", R"(
uniform float _TimeX, _CenterX, _CenterY, _Size, _Circle;
uniform vec4 _ScreenResolution;
void main() {
    vec2 centre = vec2(_CenterX, _CenterY);
    vec2 d = vUv - centre;
    float aspect = _MainTex_TexelSize.z / _MainTex_TexelSize.w;
    float from = length(d * vec2(aspect, 1.0));
    // Clear inside the circle, blurred more the farther out.
    float clearRadius = _Circle * 0.01;
    float amount = smoothstep(clearRadius, clearRadius + 0.45, from) * _Size * 0.014;
    // A little jitter per block of the divided screen hides the steps between taps.
    vec2 cell = floor(vUv * max(_ScreenResolution.xy, vec2(1.0)));
    float jitter = fract(sin(dot(cell, vec2(12.9898, 78.233)) + _TimeX) * 43758.5453);
    vec3 sum = vec3(0.0);
    const int kTaps = 12;
    for (int i = 0; i < kTaps; ++i) sum += texture(_MainTex, vUv - d * amount * (float(i) + jitter) / float(kTaps)).rgb;
    fragColor = vec4(sum / float(kTaps), 1.0);
})",
         {"_TimeX", "_CenterX", "_CenterY", "_Size", "_Circle"}, {"_ScreenResolution"}, {}},
        {"Vessmark/ContrastShader", R"(
uniform float _Contrast, _TimeX;
uniform vec4 _ScreenResolution;
void main() {
    vec3 c = texture(_MainTex, vUv).rgb;
    fragColor = vec4(clamp((c - 0.5) * _Contrast + 0.5, 0.0, 1.0), 1.0);
})",
         {"_Contrast", "_TimeX"}, {"_ScreenResolution"}, {}},
    };
    return sources;
}

// The pointer leads into the static table and stays valid; an unknown name gives null.
const ShaderSource* SourceOf(std::string_view name) {
    for (const ShaderSource& s : Sources())
        if (s.name == name) return &s;
    return nullptr;
}

// Allocates storage without filling it, so the contents are undefined until something is drawn.
// There are no mipmaps, so filter must be GL_NEAREST or GL_LINEAR. Clamping makes taps beyond the
// border repeat the edge pixel instead of wrapping to the opposite side. The texture stays bound.
void Texture2d(GLuint texture, GLint internal, GLenum format, GLenum type, int w, int h, GLint filter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

namespace {
// The switch and the totals are shared by all PostProcessor objects.
bool measuring = false;
std::map<std::string, PostProcessor::Timing>& Timings() {
    static std::map<std::string, PostProcessor::Timing> timings;
    return timings;
}
}  // namespace

void PostProcessor::MeasureEffects(bool on) { measuring = on; }

std::map<std::string, PostProcessor::Timing> PostProcessor::TakeTimings() {
    auto taken = std::move(Timings());
    // A moved-from map is valid but its contents are unspecified, so it is cleared to start the
    // next totals from nothing.
    Timings().clear();
    return taken;
}

// One query object serves all effects in turn. GL allows a single active GL_TIME_ELAPSED query, so
// each begin needs its end before the next effect begins.
void PostProcessor::EffectBegins(const ImageEffect&) {
    if (!measuring) return;
    if (!query_) glGenQueries(1, &query_);
    glBeginQuery(GL_TIME_ELAPSED, query_);
}

void PostProcessor::EffectEnds(const ImageEffect& effect) {
    if (!measuring || !query_) return;
    glEndQuery(GL_TIME_ELAPSED);
    GLuint64 nanoseconds = 0;
    // Waiting for the result here also frees the query for the next effect. 2,500,000 nanoseconds
    // add 2.5 to the milliseconds.
    glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &nanoseconds);
    Timing& t = Timings()[effect.typeName()];
    t.milliseconds += static_cast<double>(nanoseconds) / 1e6;
    ++t.runs;
}

// Deletes GL objects, so the context that made them must still be current; the programs go
// afterwards, with the map that owns them.
PostProcessor::~PostProcessor() {
    if (query_) glDeleteQueries(1, &query_);
    ReleaseFrame();
    for (Image& i : temporaries_) {
        if (i.framebuffer) glDeleteFramebuffers(1, &i.framebuffer);
        if (i.texture) glDeleteTextures(1, &i.texture);
    }
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The comma puts both the deletion and the zeroing under the if. Zeroed names let this run again
// without effect, tell EndFrame that there is nothing to resolve, and make BeginFrame build anew.
void PostProcessor::ReleaseFrame() {
    for (GLuint* f : {&frameFbo_, &multiFbo_})
        if (*f) glDeleteFramebuffers(1, f), *f = 0;
    for (GLuint* t : {&frameColour_, &frameDepth_})
        if (*t) glDeleteTextures(1, t), *t = 0;
    for (GLuint* r : {&multiColour_, &multiDepth_})
        if (*r) glDeleteRenderbuffers(1, r), *r = 0;
    frameWidth_ = frameHeight_ = frameSamples_ = 0;
}

// Rebuilds the frame only when the size or sample count changes, and otherwise just binds it. The
// sample count has to be read before anything else is bound, or it would describe the wrong
// framebuffer.
bool PostProcessor::BeginFrame(int width, int height) {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);  // of the framebuffer bound: the window's frame
    if (width != frameWidth_ || height != frameHeight_ || samples != frameSamples_ || !frameFbo_) {
        ReleaseFrame();
        // Pictures of the old size would only pile up.
        for (Image& i : temporaries_) {
            if (i.framebuffer) glDeleteFramebuffers(1, &i.framebuffer);
            if (i.texture) glDeleteTextures(1, &i.texture);
        }
        // Emptying the pool makes ids start over, so a temporary's FrameImage must not be kept
        // across a resize.
        temporaries_.clear();
        glGenTextures(1, &frameColour_);
        glGenTextures(1, &frameDepth_);
        Texture2d(frameColour_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_LINEAR);
        // Nearest filtering, because a blend of near and far depths would describe a surface that
        // is not there.
        Texture2d(frameDepth_, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width, height, GL_NEAREST);
        glGenFramebuffers(1, &frameFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColour_, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, frameDepth_, 0);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // With 0 or 1 samples the camera draws straight into the textures. Otherwise it draws into
        // renderbuffers of the same size and formats, since a multisampled blit demands equal
        // rectangles and a depth blit equal depth formats.
        if (ok && samples > 1) {
            glGenFramebuffers(1, &multiFbo_);
            glGenRenderbuffers(1, &multiColour_);
            glGenRenderbuffers(1, &multiDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, multiColour_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, multiDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, multiFbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multiColour_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, multiDepth_);
            ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (!ok) {
            Log::Warningf("A {}x{} frame for image effects could not be made; the camera draws without them", width, height);
            // Deleting the bound framebuffer returns the binding to 0, so the caller must bind its
            // own target again. The sizes are zero now, so the next call tries once more.
            ReleaseFrame();
            return false;
        }
        frameWidth_ = width, frameHeight_ = height, frameSamples_ = samples;
    }
    // The camera draws into the multisampled frame if there is one; the textures are then filled
    // by EndFrame.
    glBindFramebuffer(GL_FRAMEBUFFER, multiFbo_ ? multiFbo_ : frameFbo_);
    return true;
}

// Call after a BeginFrame that returned true and once the camera has drawn. It prepares the state
// Blit needs, runs the effects, and leaves the target bound with its viewport set.
void PostProcessor::EndFrame(const Camera& camera, const std::vector<ImageEffect*>& effects, GLuint target, Vec4 viewport) {
    // Shaders cannot sample the renderbuffers, so colour and depth are resolved into the textures
    // first. Depth can be blitted with GL_NEAREST only.
    if (multiFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multiFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
        glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, frameWidth_, frameHeight_,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    // Kept for Blit, which looks them up when an effect draws to kDestinationId.
    target_ = target;
    targetViewport_ = viewport;
    projection_ = camera.projectionMatrix();
    inverseProjection_ = glm::inverse(projection_);
    near_ = camera.nearClipPlane;
    far_ = camera.farClipPlane;
    // The core profile refuses to draw without a vertex array, even though the triangle reads no
    // attributes.
    if (!vao_) glGenVertexArrays(1, &vao_);
    // A full-screen pass must replace each pixel of its target. A depth test, blending or a
    // leftover scissor box would lose or mix parts of the picture, and depth writes would disturb
    // the target's own depth.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    // The destination takes its size from the viewport's z and w, as it may cover just a part of
    // the target.
    RunImageEffects(*this, effects, FrameImage{kFrameId, frameWidth_, frameHeight_},
                    FrameImage{kDestinationId, static_cast<int>(viewport.z), static_cast<int>(viewport.w)});
    for (Image& i : temporaries_) i.inUse = false;  // a filter that kept one loses it with the frame
    // Depth writing and testing are turned back on; blending, culling and the scissor test are
    // left off, so later drawing that needs them must enable them.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.z),
               static_cast<GLsizei>(viewport.w));
    glActiveTexture(GL_TEXTURE0);
}

// Builds a shader at its first use and keeps the result by name. A failure is kept as null too, so
// an unknown or broken shader is logged once and not compiled again each frame. The map owns the
// program; callers just borrow the pointer.
Program* PostProcessor::ProgramFor(const std::string& shader) {
    auto it = programs_.find(shader);
    if (it != programs_.end()) return it->second.get();
    const ShaderSource* source = SourceOf(shader);
    std::unique_ptr<Program> program;
    if (source) {
        program = std::make_unique<Program>();
        std::string error;
        std::string fragment = std::string(kCommon) + std::string(source->body);
        if (!program->Build(kVertex, fragment, error)) {
            Log::Errorf("The image-effect shader \"{}\" did not build: {}", shader, error);
            program.reset();
        }
    } else {
        Log::Warningf("No image-effect shader \"{}\"; the picture is copied", shader);
    }
    // Taken before the move, which leaves program empty.
    Program* p = program.get();
    programs_[shader] = std::move(program);
    return p;
}

// Slots follow the two fixed ids: id 5 is slot 3. The destination's id gives slot -1 and so
// texture 0, which means it can be drawn to but not read.
GLuint PostProcessor::TextureOf(const FrameImage& image) const {
    if (image.id == kFrameId) return frameColour_;
    const int i = image.id - kFirstTemporary;
    if (i >= 0 && i < static_cast<int>(temporaries_.size())) return temporaries_[static_cast<size_t>(i)].texture;
    return 0;
}

// Draws source over the whole of destination with the material's shader, or a plain copy without
// one. The inputs are further pictures keyed by sampler name. Source and inputs must differ from
// destination, since GL leaves reading a texture while drawing into it undefined.
void PostProcessor::Blit(const FrameImage& source, const FrameImage& destination, const Material* material,
                         const ImageInputs& inputs) {
    const std::string shader = material ? material->shader : "Hidden/Copy";
    Program* program = ProgramFor(shader);
    // A shader that is unknown or did not build still passes the picture on, so the chain of
    // effects does not break.
    if (!program) program = ProgramFor("Hidden/Copy");
    if (!program) return;
    if (destination.id == kDestinationId) {
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        glViewport(static_cast<GLint>(targetViewport_.x), static_cast<GLint>(targetViewport_.y),
                   static_cast<GLsizei>(targetViewport_.z), static_cast<GLsizei>(targetViewport_.w));
    } else {
        const int i = destination.id - kFirstTemporary;
        // An id outside the pool draws nothing.
        if (i < 0 || i >= static_cast<int>(temporaries_.size())) return;
        const Image& d = temporaries_[static_cast<size_t>(i)];
        glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
        glViewport(0, 0, d.width, d.height);
    }
    program->Use();
    // One pixel's size in uv, then the size in pixels: 200 by 100 gives (0.005, 0.01, 200, 100).
    // The max keeps an empty image from dividing by zero.
    auto texel = [](const FrameImage& f) {
        return Vec4(1.0f / std::max(1, f.width), 1.0f / std::max(1, f.height), static_cast<float>(f.width),
                    static_cast<float>(f.height));
    };
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureOf(source));
    program->Set("_MainTex", 0);
    program->Set("_MainTex_TexelSize", texel(source));
    // Each pass gets the camera's depth on unit 1, whatever its source is, so RawDepth and ViewPos
    // work in later passes too.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, frameDepth_);
    program->Set("_CameraDepthTexture", 1);
    program->Set("uProjection", projection_);
    program->Set("uInvProjection", inverseProjection_);
    // Units 0 and 1 are taken, so inputs start at 2. A first input named _Bloom is bound to unit 2
    // and its size sent as _Bloom_TexelSize.
    int unit = 2;
    for (const auto& [name, image] : inputs) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, TextureOf(image));
        program->Set(name.c_str(), unit++);
        program->Set((name + "_TexelSize").c_str(), texel(image));
    }
    if (material)
        if (const ShaderSource* s = SourceOf(shader)) {
            for (const char* f : s->floats) program->Set(f, material->GetFloat(f));
            for (const char* v : s->vectors) program->Set(v, material->GetVector(v));
            for (const char* c : s->colours) {
                const Color col = material->GetColor(c);
                program->Set(c, Vec4(col.r, col.g, col.b, col.a));
            }
        }
    glBindVertexArray(vao_);
    // The vertex numbers give uv (0,0), (2,0) and (0,2), which are clip corners (-1,-1), (3,-1)
    // and (-1,3). What lies outside the screen is clipped, leaving uv 0 to 1 with no diagonal
    // seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// Hands out a free picture of exactly this size, or makes one. A reused picture still holds its
// former contents and a new one is undefined, so it must be drawn fully before it is read. Sizes
// below 1 are raised to 1, so halving a tiny frame still works.
FrameImage PostProcessor::GetTemporary(int width, int height) {
    width = std::max(1, width), height = std::max(1, height);
    for (size_t i = 0; i < temporaries_.size(); ++i) {
        Image& t = temporaries_[i];
        if (!t.inUse && t.width == width && t.height == height) {
            t.inUse = true;
            return {static_cast<int>(i) + kFirstTemporary, width, height};
        }
    }
    Image t;
    t.width = width, t.height = height, t.inUse = true;
    glGenTextures(1, &t.texture);
    // Eight bits per channel: what a pass writes is clamped to 0..1, so brighter sums are cut off
    // between passes.
    Texture2d(t.texture, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_LINEAR);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    // The slot number becomes the id, so entries must not be removed or reordered while effects
    // hold ids.
    temporaries_.push_back(t);
    return {static_cast<int>(temporaries_.size()) - 1 + kFirstTemporary, width, height};
}

// Only marks the slot free; its texture and framebuffer stay for the next request of that size.
// The frame and destination ids give negative slots and are ignored.
void PostProcessor::ReleaseTemporary(const FrameImage& image) {
    const int i = image.id - kFirstTemporary;
    if (i >= 0 && i < static_cast<int>(temporaries_.size())) temporaries_[static_cast<size_t>(i)].inUse = false;
}

}  // namespace tolvan::gl
