#pragma once
// Full-screen image effects: components on a camera's object that filter the camera's
// drawn frame after it draws, in component order, each from a source picture into a
// destination through a material whose shader is found by name. The window draws them
// with GL; headless a pass that draws nothing runs them, so their logic runs the same.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Color.h"

namespace tolvan {

class Camera;
class ImageEffect;
class Material;
class SceneObject;

// A picture a filter reads or writes: the camera's frame, a temporary or the destination.
// Only the pass that made it knows what stands behind the id.
struct FrameImage {
    int id = -1;
    int width = 0, height = 0;
};

// Extra pictures a material samples besides its source, by property name ("_Bloom").
using ImageInputs = std::vector<std::pair<std::string, FrameImage>>;

// What draws the filters' pictures: the window's GL pass, the headless one or a test's.
class PostPass {
public:
    virtual ~PostPass() = default;
    // Draws source through the material's shader and properties into destination; a null
    // material copies. The camera's depth (and what follows from it) is there to sample.
    virtual void Blit(const FrameImage& source, const FrameImage& destination, const Material* material = nullptr,
                      const ImageInputs& inputs = {}) = 0;
    virtual FrameImage GetTemporary(int width, int height) = 0;
    virtual void ReleaseTemporary(const FrameImage& image) = 0;
    // Around each effect's filtering, for a pass that measures what each costs.
    virtual void EffectBegins(const ImageEffect&) {}
    virtual void EffectEnds(const ImageEffect&) {}
};

// A pass that draws nothing and hands out pictures of the sizes asked.
class HeadlessPass : public PostPass {
public:
    void Blit(const FrameImage&, const FrameImage&, const Material*, const ImageInputs&) override {}
    FrameImage GetTemporary(int width, int height) override { return {++last_, width, height}; }
    void ReleaseTemporary(const FrameImage&) override {}

private:
    int last_ = 1;
};

// A shader an image effect draws with, found by name among the ones this layer has.
struct Shader {
    std::string name;
    bool isSupported = true;
    // Null for a name no shader has.
    static std::shared_ptr<Shader> Find(std::string_view name);
};

namespace SystemInfo {
// Full-screen filters can run: the window draws them and a headless run steps their logic.
inline bool supportsImageEffects() { return true; }
}  // namespace SystemInfo

class ImageEffect : public Component {
public:
    virtual void OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) = 0;
};

// The camera's effects that run this frame: enabled, alive and not being destroyed, in
// component order.
std::vector<ImageEffect*> ActiveImageEffects(const Camera& camera);
// Runs the effects from frame into destination, passing temporaries between them; with none
// the frame is copied.
void RunImageEffects(PostPass& pass, const std::vector<ImageEffect*>& effects, const FrameImage& frame,
                     const FrameImage& destination);
// Headless: the camera's effects run through a pass that draws nothing.
void RunImageEffectsHeadless(const Camera& camera);

// A material for a shader, made on first use and kept out of saved scenes.
std::shared_ptr<Material> CheckShaderAndCreateMaterial(const std::shared_ptr<Shader>& shader,
                                                       std::shared_ptr<Material>& material);

// Bright parts spread into their surroundings: what lies above the threshold is blurred at
// a fraction of the picture's size and added back.
class BloomEffect : public ImageEffect {
public:
    float threshold = 0.25f;
    float intensity = 0.75f;
    float blurSize = 1.0f;
    int Divider = 8;        // the blur works on the source size divided by this, in whole pixels
    float WidthMod = 0.4f;  // multiplied into the blur size
    int blurIterations = 1;

    void OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) override;

private:
    std::shared_ptr<Shader> shader_ = Shader::Find("Hidden/Bloom");
    std::shared_ptr<Material> material_;
};

// Light streaming from the sun's point on the screen through gaps in what stands before
// the sky, masked by the depth.
class SunShaftsEffect : public ImageEffect {
public:
    Ref<SceneObject> sunTransform;  // the sun; shafts come from behind it, against its light
    Color sunColor{1, 1, 1, 1};
    float sunShaftIntensity = 6.0f;
    float sunShaftBlurRadius = 2.5f;
    float maxRadius = 0.75f;  // of the screen, round the sun's point
    int radialBlurIterations = 2;

    // The shafts' colour as the scene's set-up chooses it.
    void ExternalSetUp(Color color) { sunColor = color; }

    // Where the sun stands on the camera's view, 0..1, with z its distance in front.
    static Vec3 SunViewportPoint(const Camera& camera, const SceneObject* sun);

    void OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) override;

private:
    std::shared_ptr<Shader> shader_ = Shader::Find("Hidden/SunShafts");
    std::shared_ptr<Material> material_;
};

// Darkens creases and contact shadows from the camera's depth and the view normals drawn
// from it.
class AmbientOcclusionEffect : public ImageEffect {
public:
    float radius = 0.6f;   // world units
    float intensity = 1.2f;
    // Samples per pixel by quality level: low, medium, high.
    static constexpr int kSamplesByQuality[3] = {6, 10, 16};
    static int SamplesForQuality(int level);

    void OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) override;

private:
    std::shared_ptr<Shader> shader_ = Shader::Find("Hidden/AmbientOcclusion");
    std::shared_ptr<Material> material_;
};

// The scene's linear fog (start, end and colour of RenderSettings) drawn from the depth,
// over everything but the sky.
class FogEffect : public ImageEffect {
public:
    bool excludeFarPixels = true;

    void OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) override;

private:
    std::shared_ptr<Shader> shader_ = Shader::Find("Hidden/GlobalFog");
    std::shared_ptr<Material> material_;
};

// A strong S-shaped contrast curve with a touch of extra colour.
class ContrastCurveEffect : public ImageEffect {
public:
    float intensity = 1.0f;   // 0 leaves the picture, 1 the full curve
    float saturation = 1.15f;

    void OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) override;

private:
    std::shared_ptr<Shader> shader_ = Shader::Find("Hidden/ContrastCurve");
    std::shared_ptr<Material> material_;
};

}  // namespace tolvan
