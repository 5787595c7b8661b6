// The scene renderer's cubemaps: pictures uploaded from their six faces, render targets
// drawn one face at a time, and the mirror each surface samples.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/World.h"
#include "platform/render/Cubemap.h"
#include "platform/render/CubemapRender.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/window/SceneRenderer.h"

namespace tolvan::gl {
namespace {

// Where each face looks and which way is up on it, as GL samples a cubemap.
struct FaceAxes {
    // The up vectors must be exactly these, since a face drawn with another one would sample
    // turned or flipped.
    Vec3 forward, up;
};
// Indexed by the same number that is added to GL_TEXTURE_CUBE_MAP_POSITIVE_X, so the order must
// stay +X, -X, +Y, -Y, +Z, -Z. The two Y faces take a Z axis as up, because lookAt has no answer
// when up runs along the view direction.
constexpr FaceAxes kFaces[kCubemapFaces] = {
    {{1, 0, 0}, {0, -1, 0}}, {{-1, 0, 0}, {0, -1, 0}}, {{0, 1, 0}, {0, 0, 1}},
    {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, -1, 0}}, {{0, 0, -1}, {0, -1, 0}},
};

// Applies to the cubemap bound on the active unit. The plain linear minifying filter is needed
// because only level 0 is ever filled here: GL's default filter reads mip levels and would treat
// the texture as incomplete.
void CubeSampling() {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Render targets get storage, a framebuffer and a depth buffer on first use, pictures an upload of
// six faces. The slot's updates field means two things: for a target, 0 until a face is drawn and
// 1 after; for a picture, the update count last uploaded.
GLuint SceneRenderer::CubeTextureOf(const std::shared_ptr<Cubemap>& cube) {
    if (!cube) return 0;
    GpuTexture& gpu = Slot(cube);
    const int size = cube->width();
    if (cube->isRenderTarget) {
        // A new size reallocates the faces under the same GL names and loses what was drawn, so
        // updates drops back to 0 and surfaces stop mirroring the target until a face is drawn
        // again.
        if (gpu.width != size || !gpu.framebuffer) {
            glBindTexture(GL_TEXTURE_CUBE_MAP, gpu.texture);
            for (int f = 0; f < kCubemapFaces; ++f)
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            CubeSampling();
            if (!gpu.framebuffer) glGenFramebuffers(1, &gpu.framebuffer);
            if (!gpu.depth) glGenRenderbuffers(1, &gpu.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, gpu.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
            gpu.width = gpu.height = size;
            gpu.updates = 0;  // no face drawn yet
        }
        return gpu.updates > 0 ? gpu.texture : 0;
    }
    if (!cube->hasPicture()) return 0;
    if (gpu.updates != cube->updateCount() || gpu.width != size) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, gpu.texture);
        // Rows are tightly packed. An alignment of 8 left set elsewhere would make GL skip 4 bytes
        // after each row of odd width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows top first: GL's first row of a side face is its top.
        for (int f = 0; f < kCubemapFaces; ++f)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         cube->faces()[static_cast<size_t>(f)].data());
        CubeSampling();
        gpu.updates = cube->updateCount();
        gpu.width = gpu.height = size;
    }
    return gpu.texture;
}

// Falls back to the scene's reflection when the property is absent, empty or holds a texture that
// is not a cubemap.
void SceneRenderer::SetMirror(const Material* material) {
    std::shared_ptr<Cubemap> cube;
    if (material && material->HasProperty("_Cube")) cube = std::dynamic_pointer_cast<Cubemap>(material->GetTexture("_Cube"));
    if (!cube) cube = RenderSettings::customReflection;
    // Looked up before unit 9 is selected, since an upload in there binds its cubemap to whichever
    // unit is active.
    GLuint name = CubeTextureOf(cube);
    // Sampling a texture while drawing into it is undefined in GL. Outside a face pass
    // drawingInto_ is 0 and this changes nothing.
    if (name == drawingInto_) name = 0;  // a face cannot show itself: the sky's colours stand in
    // shownCube_ has to match both uHasCube and the binding of unit 9; code that changes either
    // must update it, or this shortcut keeps a stale mirror.
    if (name == shownCube_) return;
    shownCube_ = name;
    program_.Set("uHasCube", name ? 1 : 0);
    glActiveTexture(GL_TEXTURE9);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    glActiveTexture(GL_TEXTURE0);
}

// Leaves the caller's framebuffer and viewport as they were, also when the framebuffer is
// incomplete and nothing is drawn.
void SceneRenderer::DrawCubeFace(World& world, const CubeView& cubeView, const Lighting& lighting,
                                 const std::shared_ptr<Cubemap>& target, int face) {
    if (!target || !target->isRenderTarget || face < 0 || face >= kCubemapFaces) return;
    // Called for its allocation only. It returns 0 until a first face is drawn, so the GL names
    // are read from the slot instead.
    CubeTextureOf(target);
    GpuTexture& gpu = Slot(target);
    GLint previous = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    // One framebuffer and one depth buffer serve all six faces: the colour attachment is switched
    // per call and depth is cleared each time.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, gpu.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        const int size = gpu.width;
        glViewport(0, 0, size, size);
        // glClear obeys the scissor box and the depth mask, so either one left over from earlier
        // drawing would leave old pixels or depths in the face.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        const Color clear = cubeView.sky && RenderSettings::fog ? RenderSettings::fogColor : cubeView.background;
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        View view;
        const FaceAxes& axes = kFaces[face];
        view.view = glm::lookAt(cubeView.position, cubeView.position + axes.forward, axes.up);
        // A square 90 degree view per face makes the six meet at their edges without gap or
        // overlap.
        view.projection = glm::perspective(glm::radians(90.0f), 1.0f, cubeView.nearClip, cubeView.farClip);
        view.eye = cubeView.position;
        view.cullingMask = cubeView.cullingMask;
        view.farClip = cubeView.farClip;
        view.viewport = {0, 0, static_cast<float>(size), static_cast<float>(size)};
        view.mirrored = true;  // a right-handed look, unlike the game's cameras
        // One and a half pixels as an angle: at size 128 this is 1.5 * 1.571 / 128, about 0.018,
        // so an object 100 units away is skipped when narrower than about 1.8.
        view.smallestSeen = 1.5f * glm::radians(90.0f) / static_cast<float>(size);
        // Set around both the sky and the surfaces, because SetMirror and PassNow read it, and put
        // back to 0 before any other view is drawn.
        drawingInto_ = gpu.texture;
        if (cubeView.sky) DrawSky(view, lighting);
        Draw(world, view, lighting);
        drawingInto_ = 0;
        gpu.updates = 1;
        // Must happen while the face is still attached to the bound framebuffer, as glReadPixels
        // reads from there.
        if (target->readBack) {
            // GL's rows of a face are in the order a face's picture is held.
            std::vector<Color32> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            target->SetFace(face, std::move(pixels));
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace tolvan::gl
