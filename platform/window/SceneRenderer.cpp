#include "platform/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace tolvan::gl {
namespace {
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out float vDepth;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vec4 eye = uView * world;
    vNormal = mat3(transpose(inverse(uModel))) * aNormal;
    vColor = aColor;
    vUv = aUv;
    vDepth = -eye.z;
    gl_Position = uProjection * eye;
}
)";
constexpr const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in float vDepth;
in vec3 vWorld;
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
uniform vec3 uHighlightColor;
uniform float uShininess;
uniform float uEnvAmount;
uniform vec3 uEmission;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUv * uUvTransform.xy + uUvTransform.zw);
    if (uHasDecal != 0) {
        // A livery or decal picture over the paint, by its own alpha.
        vec4 decal = texture(uDecal, vUv);
        base.rgb = mix(base.rgb, decal.rgb, decal.a);
    }
    if (uHasReflection != 0) {
        // A planar mirror's texture is the scene seen from the mirrored camera: it lines up
        // with the screen, so it is read at the fragment's place in the viewport.
        vec2 screen = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
        base.rgb = mix(base.rgb, texture(uReflection, screen).rgb, 0.6);
    }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uSunDirection), 0.0);
    vec3 lit = uUnlit != 0 ? base.rgb : base.rgb * (uAmbient + uSunColor * diffuse);
    if (uUnlit == 0 && (uEnvAmount > 0.0 || dot(uHighlightColor, uHighlightColor) > 0.0)) {
        // Paint: a highlight of the sun and the surroundings mirrored, more at grazing angles.
        vec3 v = normalize(uEye - vWorld);
        vec3 h = normalize(v - uSunDirection);
        float facing = step(0.0, dot(n, -uSunDirection));
        lit += uHighlightColor * uSunColor * pow(max(dot(n, h), 0.0), uShininess) * facing;
        vec3 r = reflect(-v, n);
        vec3 sky = uAmbient * 1.6 + uSunColor * 0.35;
        vec3 ground = uAmbient * 0.35;
        vec3 env = mix(ground, sky, smoothstep(-0.15, 0.35, r.y));
        float fresnel = 0.25 + 0.75 * pow(1.0 - max(dot(n, v), 0.0), 4.0);
        lit = mix(lit, env, clamp(uEnvAmount * fresnel, 0.0, 1.0));
    }
    lit += uEmission;
    if (uFog != 0) {
        float f = clamp((uFogRange.y - vDepth) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        lit = mix(uFogColor, lit, f);
    }
    fragColor = vec4(lit, base.a);
}
)";
}  // namespace

Mat4 ViewMatrix(Vec3 position, Quat rotation) {
    Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    // GL looks down -Z; the game looks down +Z, so the eye space is mirrored on Z.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

SceneRenderer::~SceneRenderer() {
    auto release = [](GpuMesh& g) {
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ebo) glDeleteBuffers(1, &g.ebo);
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
    };
    for (auto& [key, gpu] : meshes_) release(gpu);
    release(scratch_);
    for (auto& [key, t] : textures_) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        if (t.texture) glDeleteTextures(1, &t.texture);
    }
    if (white_) glDeleteTextures(1, &white_);
}

bool SceneRenderer::Init(std::string& error) {
    if (!program_.Build(kVertex, kFragment, error)) return false;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint32_t pixel = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void SceneRenderer::Fill(GpuMesh& gpu, const Mesh& mesh) {
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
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
        Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up;
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0, 0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    // Indices that point past the vertices would read out of bounds on the GPU.
    std::vector<GLuint> indices;
    indices.reserve(mesh.triangles.size());
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        int n = mesh.vertexCount();
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        indices.insert(indices.end(), {static_cast<GLuint>(a), static_cast<GLuint>(b), static_cast<GLuint>(c)});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 mesh.isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 mesh.isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    gpu.vertexCount = mesh.vertices.size();
}

SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    auto [it, added] = meshes_.try_emplace(mesh.get());
    GpuMesh& gpu = it->second;
    bool stale = added || gpu.source.expired() || gpu.source.lock() != mesh;
    if (stale || mesh->isDynamic() || gpu.vertexCount != mesh->vertices.size()) {
        gpu.source = mesh;
        Fill(gpu, *mesh);
    }
    return &gpu;
}

SceneRenderer::GpuTexture& SceneRenderer::Slot(const std::shared_ptr<Texture>& texture) {
    auto [it, added] = textures_.try_emplace(texture.get());
    GpuTexture& gpu = it->second;
    if (!added && gpu.source.lock() != texture) {  // the address was reused by a new texture
        if (gpu.framebuffer) glDeleteFramebuffers(1, &gpu.framebuffer);
        if (gpu.depth) glDeleteRenderbuffers(1, &gpu.depth);
        if (gpu.texture) glDeleteTextures(1, &gpu.texture);
        gpu = GpuTexture{};
    }
    gpu.source = texture;
    if (!gpu.texture) glGenTextures(1, &gpu.texture);
    return gpu;
}

GLuint SceneRenderer::TextureOf(const std::shared_ptr<Texture>& texture) {
    if (!texture) return white_;
    GpuTexture& gpu = Slot(texture);
    if (auto* t2 = dynamic_cast<Texture2D*>(texture.get())) {
        if (gpu.updates != t2->updateCount() || gpu.width != t2->width() || gpu.height != t2->height()) {
            glBindTexture(GL_TEXTURE_2D, gpu.texture);
            const auto& pixels = t2->GetPixels32();
            if (pixels.size() == static_cast<size_t>(t2->width()) * static_cast<size_t>(t2->height()))
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            bool linear = texture->filterMode != FilterMode::Point;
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
    if (auto* rt = dynamic_cast<RenderTexture*>(texture.get())) {
        // A processor-drawn canvas is uploaded when its picture changed, so the material
        // that samples it shows this frame's drawing.
        if (rt->contentVersion() > 0 && !gpu.framebuffer &&
            (gpu.updates != rt->contentVersion() || gpu.width != rt->width() || gpu.height != rt->height())) {
            const auto& pixels = rt->pixels();
            if (pixels.size() == static_cast<size_t>(rt->width()) * static_cast<size_t>(rt->height())) {
                glBindTexture(GL_TEXTURE_2D, gpu.texture);
                if (gpu.width == rt->width() && gpu.height == rt->height())
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rt->width(), rt->height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                else {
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
        return gpu.width > 0 ? gpu.texture : white_;
    }
    return white_;
}

GLuint SceneRenderer::UiTexture(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    const GLuint name = TextureOf(texture);
    return name == white_ ? 0 : name;
}

bool SceneRenderer::BindTarget(const std::shared_ptr<RenderTexture>& target) {
    if (!target) {
        glBindFramebuffer(GL_FRAMEBUFFER, windowTarget_);
        return true;
    }
    GpuTexture& gpu = Slot(target);
    if (gpu.width != target->width() || gpu.height != target->height() || !gpu.framebuffer) {
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, target->width(), target->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!gpu.framebuffer) glGenFramebuffers(1, &gpu.framebuffer);
        if (!gpu.depth) glGenRenderbuffers(1, &gpu.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, gpu.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target->width(), target->height());
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu.depth);
        gpu.width = target->width();
        gpu.height = target->height();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, windowTarget_);
        return false;
    }
    return true;
}

void SceneRenderer::Setup(const View& view, const Lighting& lighting) {
    program_.Use();
    program_.Set("uView", view.view);
    program_.Set("uProjection", view.projection);
    program_.Set("uSunDirection", Normalized(lighting.sunDirection));
    Color sun = lighting.sunColor * lighting.sunIntensity;
    program_.Set("uSunColor", Vec3(sun.r, sun.g, sun.b));
    program_.Set("uAmbient", Vec3(lighting.ambient.r, lighting.ambient.g, lighting.ambient.b));
    program_.Set("uFog", lighting.fog ? 1 : 0);
    program_.Set("uFogColor", Vec3(lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b));
    program_.Set("uFogRange", Vec2(lighting.fogStart, lighting.fogEnd));
    program_.Set("uTexture", 0);
    program_.Set("uReflection", 1);
    program_.Set("uDecal", 2);
    program_.Set("uEye", view.eye);
    program_.Set("uViewport", view.viewport);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors Z, so the game's clockwise fronts stay clockwise on screen; a mirror pass swaps them.
    glFrontFace(view.mirrored != GL::invertCulling ? GL_CCW : GL_CW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void SceneRenderer::SetSurface(const Material* m) {
    Vec4 uv(1, 1, 0, 0);
    GLuint decal = 0;
    Vec3 highlight(0), emission(0);
    float shininess = 32, env = 0;
    if (m) {
        const Vec2 scale = m->mainTextureScale(), offset = m->mainTextureOffset();
        uv = Vec4(scale.x, scale.y, offset.x, offset.y);
        if (m->HasProperty("_DecalLayer"))
            if (auto t = m->GetTexture("_DecalLayer")) decal = TextureOf(t);
        if (decal == white_) decal = 0;
        const bool painted = m->HasProperty("_SpecColor");
        // "_Blur" softens the paint's mirror: 0 a sharp gloss, 6 and above a satin finish.
        const float blur = m->HasProperty("_Blur") ? std::clamp(m->GetFloat("_Blur") / 6.0f, 0.0f, 1.0f) : 0.5f;
        float gloss = painted ? 1.0f - blur : 0.0f;
        if (m->HasProperty("_Glossiness")) gloss = std::clamp(m->GetFloat("_Glossiness"), 0.0f, 1.0f);
        const float metallic = m->HasProperty("_Metallic") ? std::clamp(m->GetFloat("_Metallic"), 0.0f, 1.0f) : 0.0f;
        if (painted) {
            const Color c = m->GetColor("_SpecColor");
            highlight = Vec3(c.r, c.g, c.b) * (0.35f + 0.65f * gloss);
        }
        if (painted || gloss > 0 || metallic > 0) {
            shininess = 8.0f + 120.0f * gloss;
            env = 0.08f + 0.3f * gloss + 0.35f * metallic;
        }
        if (m->HasProperty("_EmissionColor")) {
            const Color e = m->GetColor("_EmissionColor");
            emission = Vec3(e.r, e.g, e.b);
        }
    }
    program_.Set("uUvTransform", uv);
    program_.Set("uHasDecal", decal ? 1 : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, decal ? decal : white_);
    glActiveTexture(GL_TEXTURE0);
    program_.Set("uHighlightColor", highlight);
    program_.Set("uShininess", shininess);
    program_.Set("uEnvAmount", env);
    program_.Set("uEmission", emission);
}

void SceneRenderer::DrawGpu(const GpuMesh& gpu, const Mat4& model, Color color, GLuint texture, GLuint reflection, bool glow) {
    if (gpu.indexCount == 0) return;
    program_.Set("uModel", model);
    program_.Set("uColor", color.ToVec4());
    program_.Set("uHasReflection", reflection ? 1 : 0);
    program_.Set("uUnlit", glow ? 1 : 0);
    if (glow) {
        // Light added to what lies below: black adds nothing, so an unlit glow is invisible.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, reflection ? reflection : white_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    if (glow) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
    }
}

void SceneRenderer::Draw(World& world, const View& view, const Lighting& lighting) {
    drawCalls_ = 0;
    Setup(view, lighting);
    const QualityPreset& quality = QualitySettings::current();
    const float drawDistance = view.farClip * quality.drawDistance;
    const float fraction = world.fixedStepFraction();
    for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        SceneObject& object = renderer->gameObject();
        if (!(view.cullingMask & Layers::Mask(object.layer()))) continue;
        auto* filter = object.GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh || filter->sharedMesh->triangles.empty()) continue;
        auto material = renderer->sharedMaterial();
        Color color = material ? material->color() : Color::white();
        GLuint texture = material ? TextureOf(material->mainTexture()) : white_;
        GLuint reflection = 0;
        if (material && material->HasProperty("_ReflectionTex"))
            if (auto tex = material->GetTexture("_ReflectionTex")) reflection = TextureOf(tex);
        if (reflection == white_) reflection = 0;
        Mat4 model = object.transform().localToWorldMatrix();
        const Bounds& b = filter->sharedMesh->bounds;
        // A lower quality level stops drawing sooner; a mesh that never measured itself is always drawn.
        if (drawDistance < view.farClip && (b.extents.x > 0 || b.extents.y > 0 || b.extents.z > 0)) {
            Vec3 centre = Vec3(model * Vec4(b.center, 1.0f));
            Vec3 scale = object.transform().lossyScale();
            float radius = Magnitude(b.extents * glm::abs(scale));
            if (Magnitude(centre - view.eye) - radius > drawDistance) continue;
        }
        // Bodies move in fixed steps; between them the drawn pose is blended so motion stays smooth.
        if (auto* body = object.GetComponentInParent<Rigidbody>()) {
            Vec3 p;
            Quat q;
            if (body->interpolatedPose(fraction, p, q)) {
                const Transform& bt = body->transform();
                Mat4 now = glm::translate(Mat4(1.0f), bt.position()) * glm::mat4_cast(bt.rotation());
                Mat4 then = glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q);
                model = then * glm::inverse(now) * model;
            }
        }
        SetSurface(material.get());
        DrawGpu(*Upload(filter->sharedMesh), model, color, texture, reflection, material && material->shader == "Neon");
    }
    DrawEffects(world, view);
    glBindVertexArray(0);
}

void SceneRenderer::DrawEffects(World& world, const View& view) {
    // Particles as quads facing the camera and lines as flat ribbons, all in one unlit batch.
    Mesh& batch = effects_;
    batch.Clear();
    batch.MarkDynamic();
    Mat4 cameraToWorld = glm::inverse(view.view);
    Vec3 right = Normalized(Vec3(cameraToWorld[0]));
    Vec3 up = Normalized(Vec3(cameraToWorld[1]));
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb) {
        int base = batch.vertexCount();
        for (Vec3 v : {a, b, c, d}) batch.vertices.push_back(v);
        batch.colors.insert(batch.colors.end(), {ca, ca, cb, cb});
        batch.triangles.insert(batch.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || !(view.cullingMask & Layers::Mask(ps->gameObject().layer()))) continue;
        bool local = ps->simulationSpace == ParticleSystemSimulationSpace::Local;
        const Transform& t = ps->transform();
        // A lower quality level draws an even share of each system's particles.
        const auto& all = ps->particles();
        const float share = std::clamp(QualitySettings::current().particleFraction, 0.0f, 1.0f);
        const size_t shown = static_cast<size_t>(std::ceil(static_cast<float>(all.size()) * share));
        for (size_t k = 0; k < shown; ++k) {
            const Particle& p = all[shown == all.size() ? k : k * all.size() / shown];
            Vec3 at = local ? t.TransformPoint(p.position) : p.position;
            float h = p.size * 0.5f;
            quad(at - right * h - up * h, at - right * h + up * h, at + right * h + up * h, at + right * h - up * h, p.color,
                 p.color);
        }
    }
    for (LineRenderer* line : world.FindObjectsOfType<LineRenderer>()) {
        if (!line->enabled() || !(view.cullingMask & Layers::Mask(line->gameObject().layer()))) continue;
        std::vector<Vec3> points = line->WorldPositions();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            float t0 = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            float t1 = static_cast<float>(i + 1) / static_cast<float>(points.size() - 1);
            Vec3 dir = points[i + 1] - points[i];
            Vec3 side = Normalized(Cross(dir, view.eye - points[i]));
            float w0 = line->WidthAt(t0) * 0.5f, w1 = line->WidthAt(t1) * 0.5f;
            quad(points[i] - side * w0, points[i] + side * w0, points[i + 1] + side * w1, points[i + 1] - side * w1,
                 line->ColorAt(t0), line->ColorAt(t1));
        }
    }
    if (batch.triangles.empty()) return;
    Fill(scratch_, batch);
    SetSurface(nullptr);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    program_.Set("uModel", Mat4(1.0f));
    program_.Set("uColor", Vec4(1, 1, 1, 1));
    program_.Set("uHasReflection", 0);
    program_.Set("uUnlit", 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white_);
    glBindVertexArray(scratch_.vao);
    glDrawElements(GL_TRIANGLES, scratch_.indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawMesh(const Mesh& mesh, const Mat4& model, Color color, const View& view, const Lighting& lighting) {
    Setup(view, lighting);
    Fill(scratch_, mesh);
    SetSurface(nullptr);
    DrawGpu(scratch_, model, color, white_, 0);
    glBindVertexArray(0);
}

void SceneRenderer::ReleaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
            if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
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
