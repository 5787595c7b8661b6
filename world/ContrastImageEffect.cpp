/*
 * Draws the frame through a contrast material, or copies it unchanged when there is none. Start
 * publishes the instance's Contrast to the shared value that Update reads back, so the instance
 * starting last sets it for the others.
 */
#include "world/ContrastImageEffect.h"

#include "platform/engine/World.h"

using namespace tolvan;

float ContrastImageEffect::ChangeContrast = 1.1f;

void ContrastImageEffect::Start() {
    ChangeContrast = Contrast;
    Shader = tolvan::Shader::Find(kShaderName);
}

void ContrastImageEffect::OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) {
    tolvan::Material* m = CheckShaderAndCreateMaterial(Shader, Material).get();
    if (!m) return pass.Blit(source, destination);
    Elapse += Time::deltaTime();
    if (Elapse > kTimeWrap) Elapse = 0;
    m->SetFloat("_Contrast", Contrast);
    m->SetFloat("_TimeX", Elapse);
    m->SetVector("_ScreenResolution", Vec4(static_cast<float>(source.width / 2), static_cast<float>(source.height / 2), 0, 0));
    pass.Blit(source, destination, m);
}
