#include "platform/window/SceneRenderer.h"

#include <vector>

#include "platform/engine/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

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
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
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
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uSunDirection), 0.0);
    vec3 lit = base.rgb * (uAmbient + uSunColor * diffuse);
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

GLuint SceneRenderer::TextureOf(const std::shared_ptr<Texture>&) { return white_; }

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
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view mirrors Z, so the game's clockwise fronts stay clockwise on screen
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void SceneRenderer::DrawGpu(const GpuMesh& gpu, const Mat4& model, Color color, GLuint texture) {
    if (gpu.indexCount == 0) return;
    program_.Set("uModel", model);
    program_.Set("uColor", color.ToVec4());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

void SceneRenderer::Draw(World& world, const View& view, const Lighting& lighting) {
    drawCalls_ = 0;
    Setup(view, lighting);
    for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        SceneObject& object = renderer->gameObject();
        if (!(view.cullingMask & Layers::Mask(object.layer()))) continue;
        auto* filter = object.GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh || filter->sharedMesh->triangles.empty()) continue;
        auto material = renderer->sharedMaterial();
        Color color = material ? material->color() : Color::white();
        GLuint texture = material ? TextureOf(material->mainTexture()) : white_;
        DrawGpu(*Upload(filter->sharedMesh), object.transform().localToWorldMatrix(), color, texture);
    }
    glBindVertexArray(0);
}

void SceneRenderer::DrawMesh(const Mesh& mesh, const Mat4& model, Color color, const View& view, const Lighting& lighting) {
    Setup(view, lighting);
    Fill(scratch_, mesh);
    DrawGpu(scratch_, model, color, white_);
    glBindVertexArray(0);
}

void SceneRenderer::ReleaseUnused() {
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
