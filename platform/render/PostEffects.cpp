/*
 * Chains full-screen filters over a camera's drawn picture. ActiveImageEffects picks the
 * components to run and RunImageEffects passes the picture from one to the next, through
 * temporaries that it gets from the pass and gives back. A filter first asks
 * CheckShaderAndCreateMaterial for its cached material and copies the source through unchanged
 * when there is none. Otherwise it sets properties on the material and blits. The filters with
 * several steps choose the step through "_Pass", which has to be set before the blit it applies
 * to.
 */
#include "platform/render/PostEffects.h"

#include <algorithm>
#include <array>
#include <exception>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"

namespace tolvan {
namespace {

// The full-screen shaders this layer draws (the window holds their programs).
constexpr std::array<std::string_view, 8> kShaders = {
    "Hidden/Copy",          "Hidden/Bloom",           "Hidden/SunShafts",     "Hidden/AmbientOcclusion",
    "Hidden/GlobalFog",     "Hidden/ContrastCurve",   "Vessmark/FocusShader", "Vessmark/ContrastShader",
};

// Which step of a several-step shader a blit draws.
constexpr float kBloomThreshold = 0, kBloomBlur = 1, kBloomCombine = 2;
// The radial step is drawn twice in each iteration, and both draws share this number; only
// "_BlurRadius" differs between them.
constexpr float kShaftMask = 0, kShaftRadial = 1, kShaftCombine = 2;
constexpr float kOcclusion = 0, kOcclusionCombine = 1;

// Integer division drops the remainder, and the result never falls below one pixel: 1080 by 8
// gives 135, while 5 by 8 would give 0 and becomes 1. A divider of zero or less counts as 1, so
// there is no division by zero.
int Scaled(int size, int divider) { return std::max(1, size / std::max(1, divider)); }

}  // namespace

// Matches the whole name exactly, case included. A hit makes a new Shader object at each call, so
// compare shaders by name and not by pointer.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    for (std::string_view known : kShaders)
        if (known == name) return std::make_shared<Shader>(Shader{std::string(name), true});
    return nullptr;
}

// The second parameter is the caller's cache, replaced in place. The material is rebuilt only when
// its shader name differs, so properties set in an earlier frame stay on it until they are
// overwritten. With a null shader the cache is left as it was and null is returned.
std::shared_ptr<Material> CheckShaderAndCreateMaterial(const std::shared_ptr<Shader>& shader,
                                                       std::shared_ptr<Material>& material) {
    if (!shader) return nullptr;
    if (material && material->shader == shader->name) return material;
    material = std::make_shared<Material>(shader->name);
    material->name = shader->name;
    return material;
}

// The pointers are borrowed from the camera's object, so the list is good only while those
// components live. RunImageEffects does not check the states again: an effect switched off by an
// earlier one in the same chain still runs.
std::vector<ImageEffect*> ActiveImageEffects(const Camera& camera) {
    std::vector<ImageEffect*> out;
    for (ImageEffect* e : camera.gameObject().GetComponents<ImageEffect>())
        if (e->isActiveAndEnabled() && !e->destroyPending()) out.push_back(e);
    return out;
}

// With two effects the first draws frame into a temporary, and the second draws that temporary
// into destination. A single effect draws straight from frame to destination and needs no
// temporary.
void RunImageEffects(PostPass& pass, const std::vector<ImageEffect*>& effects, const FrameImage& frame,
                     const FrameImage& destination) {
    if (effects.empty()) {
        pass.Blit(frame, destination);
        return;
    }
    FrameImage source = frame;
    for (size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        const FrameImage target = last ? destination : pass.GetTemporary(frame.width, frame.height);
        pass.EffectBegins(*effects[i]);
        try {
            effects[i]->OnRenderImage(pass, source, target);
        } catch (const std::exception& e) {
            // A failing filter leaves the picture as it came in.
            Log::Errorf("{}.OnRenderImage on \"{}\" failed: {}", effects[i]->typeName(), effects[i]->name(), e.what());
            // Draws over whatever the effect had put in target before it threw, so the next effect
            // still gets a complete picture.
            pass.Blit(source, target);
        }
        // Reached after a failure as well, so a pass that measures gets an end for its begin.
        pass.EffectEnds(*effects[i]);
        // The source has been read by now and can go back to the pass. The caller's frame is told
        // apart by its id and is not released here.
        if (source.id != frame.id) pass.ReleaseTemporary(source);
        source = target;
    }
}

void RunImageEffectsHeadless(const Camera& camera) {
    const auto effects = ActiveImageEffects(camera);
    if (effects.empty()) return;
    HeadlessPass pass;
    const int w = camera.pixelWidth(), h = camera.pixelHeight();
    // Ids 0 and 1 stand for the frame and the destination. HeadlessPass numbers its temporaries
    // from 2, so the id test in RunImageEffects cannot mistake one for the frame.
    RunImageEffects(pass, effects, FrameImage{0, w, h}, FrameImage{1, w, h});
}

void BloomEffect::OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) {
    Material* m = CheckShaderAndCreateMaterial(shader_, material_).get();
    if (!m) return pass.Blit(source, destination);
    const int w = Scaled(source.width, Divider), h = Scaled(source.height, Divider);
    const float widthMod = WidthMod;
    // The first component is the blur spread: 1.0 * 0.4 = 0.4 with the defaults, then 0.4 and 1.4
    // in a first and second iteration.
    m->SetVector("_Parameter", Vec4(blurSize * widthMod, 0, threshold, intensity));
    m->SetFloat("_Pass", kBloomThreshold);
    FrameImage bright = pass.GetTemporary(w, h);
    pass.Blit(source, bright, m);
    // Blurs along one axis into across, then along the other back into bright. Each picture is
    // released once it has been read, so at most two small ones are held at a time. With no
    // iterations the thresholded picture is combined unblurred.
    for (int i = 0; i < blurIterations; ++i) {
        // Each iteration widens the spread by a pixel of the small picture.
        m->SetVector("_Parameter", Vec4(blurSize * widthMod + static_cast<float>(i), 0, threshold, intensity));
        m->SetFloat("_Pass", kBloomBlur);
        FrameImage across = pass.GetTemporary(w, h);
        m->SetVector("_Direction", Vec4(0, 1, 0, 0));
        pass.Blit(bright, across, m);
        pass.ReleaseTemporary(bright);
        bright = pass.GetTemporary(w, h);
        m->SetVector("_Direction", Vec4(1, 0, 0, 0));
        pass.Blit(across, bright, m);
        pass.ReleaseTemporary(across);
    }
    m->SetFloat("_Pass", kBloomCombine);
    pass.Blit(source, destination, m, {{"_Bloom", bright}});
    pass.ReleaseTemporary(bright);
}

Vec3 SunShaftsEffect::SunViewportPoint(const Camera& camera, const SceneObject* sun) {
    // The light travels along the sun's forward; the sun itself stands far the other way.
    const Vec3 eye = camera.transform().position();
    // Without a sun object the light is taken to come from straight overhead. Half the far
    // distance keeps the point inside the camera's range.
    const Vec3 towards = sun ? -sun->transform().forward() : Vec3(0, 1, 0);
    return camera.WorldToViewportPoint(eye + towards * camera.farClipPlane * 0.5f);
}

void SunShaftsEffect::OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) {
    Material* m = CheckShaderAndCreateMaterial(shader_, material_).get();
    const Camera* camera = Camera::current();
    if (!m || !camera) return pass.Blit(source, destination);
    const Vec3 sun = SunViewportPoint(*camera, sunTransform.get());
    const int w = Scaled(source.width, 4), h = Scaled(source.height, 4);
    // Behind the eye the sun casts no shafts into the view.
    m->SetVector("_SunPosition", Vec4(sun.x, sun.y, sun.z > 0 ? 1.0f : 0.0f, maxRadius));
    m->SetFloat("_Pass", kShaftMask);
    FrameImage mask = pass.GetTemporary(w, h);
    pass.Blit(source, mask, m);
    // The offset grows from draw to draw, in multiples 1, 6, 12 and 18 of the radius over 768 for
    // two iterations. With a radius of 2.5 that is about 0.003, 0.020, 0.039 and 0.059.
    float offset = sunShaftBlurRadius / 768.0f;
    for (int i = 0; i < radialBlurIterations; ++i) {
        m->SetFloat("_Pass", kShaftRadial);
        m->SetVector("_BlurRadius", Vec4(offset, offset, 0, 0));
        FrameImage next = pass.GetTemporary(w, h);
        pass.Blit(mask, next, m);
        pass.ReleaseTemporary(mask);
        offset = sunShaftBlurRadius * static_cast<float>((i * 2 + 1) * 6) / 768.0f;
        m->SetVector("_BlurRadius", Vec4(offset, offset, 0, 0));
        mask = pass.GetTemporary(w, h);
        pass.Blit(next, mask, m);
        pass.ReleaseTemporary(next);
        offset = sunShaftBlurRadius * static_cast<float>((i * 2 + 2) * 6) / 768.0f;
    }
    m->SetFloat("_Pass", kShaftCombine);
    const Color c = sunColor;
    // The intensity multiplies alpha too: white at 6 is sent as (6, 6, 6, 6).
    m->SetVector("_SunColor", Vec4(c.r, c.g, c.b, c.a) * sunShaftIntensity);
    pass.Blit(source, destination, m, {{"_ColorBuffer", mask}});
    pass.ReleaseTemporary(mask);
}

// Levels outside the table use its nearest end, so a project with more than three levels gets 16
// samples from level 2 up.
int AmbientOcclusionEffect::SamplesForQuality(int level) { return kSamplesByQuality[std::clamp(level, 0, 2)]; }

void AmbientOcclusionEffect::OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) {
    Material* m = CheckShaderAndCreateMaterial(shader_, material_).get();
    if (!m) return pass.Blit(source, destination);
    m->SetFloat("_Samples", static_cast<float>(SamplesForQuality(QualitySettings::GetQualityLevel())));
    m->SetFloat("_Radius", radius);
    m->SetFloat("_Intensity", intensity);
    m->SetFloat("_Pass", kOcclusion);
    // Occlusion is worked out at half the width and height, a quarter of the pixels, and combined
    // with the full-size source afterwards.
    FrameImage occlusion = pass.GetTemporary(Scaled(source.width, 2), Scaled(source.height, 2));
    pass.Blit(source, occlusion, m);
    m->SetFloat("_Pass", kOcclusionCombine);
    pass.Blit(source, destination, m, {{"_Occlusion", occlusion}});
    pass.ReleaseTemporary(occlusion);
}

void FogEffect::OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) {
    Material* m = CheckShaderAndCreateMaterial(shader_, material_).get();
    if (!m) return pass.Blit(source, destination);
    // The settings are read at every draw, so a change to the fog shows the next time the effect
    // runs.
    m->SetColor("_FogColor", RenderSettings::fogColor);
    m->SetVector("_FogParams", Vec4(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                                    excludeFarPixels ? 1.0f : 0.0f, 0));
    pass.Blit(source, destination, m);
}

void ContrastCurveEffect::OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) {
    Material* m = CheckShaderAndCreateMaterial(shader_, material_).get();
    if (!m) return pass.Blit(source, destination);
    m->SetFloat("_Intensity", intensity);
    m->SetFloat("_Saturation", saturation);
    pass.Blit(source, destination, m);
}

}  // namespace tolvan
