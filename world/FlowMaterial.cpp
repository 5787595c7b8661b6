/*
 * Carries one running offset through the materials: two at XSpeed 0.01 get 0.01 and 0.02, then
 * 0.03 and 0.04.
 */
#include "world/FlowMaterial.h"

#include "platform/render/Material.h"

using namespace tolvan;

void FlowMaterial::Update() {
    for (auto& m : material) {
        SpeedX += XSpeed;
        SpeedY += YSpeed;
        if (m) m->SetMainTextureOffset({SpeedX, SpeedY});
    }
    // Either axis reaching the limit resets both.
    if (SpeedX >= kRestart || SpeedY >= kRestart) {
        SpeedX = XSpeed;
        SpeedY = YSpeed;
    }
}
