#pragma once
// Draws a camera's image effects with GL: the camera draws into a frame of its own (colour
// and depth textures, multisampled like the window when the window is), then each effect
// filters it through full-screen shaders into temporaries and at last into the window.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/PostEffects.h"
#include "platform/window/GlProgram.h"

namespace tolvan::gl {

class PostProcessor : public PostPass {
public:
    PostProcessor() = default;
    ~PostProcessor() override;
    PostProcessor(const PostProcessor&) = delete;
    PostProcessor& operator=(const PostProcessor&) = delete;

    // Binds a frame of this size to draw the camera into, with as many samples per pixel as
    // the framebuffer bound now; false (nothing bound) when the driver refuses it.
    bool BeginFrame(int width, int height);
    // Runs the effects from the frame into the target framebuffer's rectangle (x, y, w, h).
    void EndFrame(const Camera& camera, const std::vector<ImageEffect*>& effects, GLuint target, Vec4 viewport);

    void Blit(const FrameImage& source, const FrameImage& destination, const Material* material = nullptr,
              const ImageInputs& inputs = {}) override;
    FrameImage GetTemporary(int width, int height) override;
    void ReleaseTemporary(const FrameImage& image) override;
    void EffectBegins(const ImageEffect& effect) override;
    void EffectEnds(const ImageEffect& effect) override;

    // GPU time of each kind of effect by timer queries, for the benchmarks: milliseconds
    // summed and the number of runs, by type name. Off unless switched on; each query waits
    // for the GPU, so it slows the frame it measures.
    struct Timing {
        double milliseconds = 0;
        int runs = 0;
    };
    static void MeasureEffects(bool on);
    static std::map<std::string, Timing> TakeTimings();

private:
    struct Image {
        GLuint texture = 0, framebuffer = 0;
        int width = 0, height = 0;
        bool inUse = false;
    };
    Program* ProgramFor(const std::string& shader);
    GLuint TextureOf(const FrameImage& image) const;
    void ReleaseFrame();

    static constexpr int kFrameId = 0, kDestinationId = 1, kFirstTemporary = 2;
    std::vector<Image> temporaries_;  // id - kFirstTemporary
    std::map<std::string, std::unique_ptr<Program>> programs_;
    GLuint vao_ = 0;
    // The camera's drawing: multisampled buffers resolved into colour and depth textures.
    GLuint frameFbo_ = 0, frameColour_ = 0, frameDepth_ = 0;
    GLuint multiFbo_ = 0, multiColour_ = 0, multiDepth_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0, frameSamples_ = 0;
    GLuint target_ = 0;
    Vec4 targetViewport_{0, 0, 1, 1};
    Mat4 projection_{1.0f}, inverseProjection_{1.0f};
    float near_ = 0.3f, far_ = 1000;
    GLuint query_ = 0;
};

}  // namespace tolvan::gl
