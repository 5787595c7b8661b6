/*
 * Dresses the arrow and the minimap line for a normal race or a special event, then scrolls the
 * arrow's texture by one step every UpdateSpeed seconds. SpeedX and SpeedY hold the summed offset,
 * not a rate.
 */
#include "garage/TextureOffSet.h"

#include <cmath>

#include "common/Keys.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"

using namespace tolvan;

void TextureOffSet::StartArrow(bool isReverse) {
    const bool specialEvent = Vrak::Keys::Get(Vrak::Keys::kSER) == 1;
    if (SpriteMaterial) SpriteMaterial->SetMainTexture(specialEvent ? SpecialEventTexture : RaceTexture);
    if (MiniMapLineMat) MiniMapLineMat->SetMainTexture(specialEvent ? FinishSpecialEventTexture : FinishRaceTexture);
    for (const auto& system : Particles)
        if (system) system->material = specialEvent ? LineSpecialPartMat : LineRacePartMat;
    // A horizontal scale of -1 mirrors the picture left to right.
    if (SpriteMaterial) SpriteMaterial->SetMainTextureScale(isReverse ? Vec2(-1, 1) : Vec2(1, 1));

    if (QualitySettings::GetQualityLevel() == 0) {
        gameObject().world().Destroy(*this);  // the arrow keeps its pictures and stands still
        return;
    }
    // A second loop beside the old one would advance the same offsets and double the scroll speed.
    if (animation_) StopCoroutine(animation_);
    animation_ = StartCoroutine(TextureAnimation());
}

Routine TextureOffSet::TextureAnimation() {
    for (;;) {
        co_await Wait(UpdateSpeed);
        Advance();
    }
}

void TextureOffSet::Advance() {
    SpeedX += Xoffset;
    SpeedY += Yoffset;
    if (SpriteMaterial) SpriteMaterial->SetMainTextureOffset({SpeedX, SpeedY});
    // Either direction: a negative step would otherwise grow without end and lose precision.
    if (std::abs(SpeedX) >= kResetAt || std::abs(SpeedY) >= kResetAt) {
        // The sums restart at one step, not at zero, and both axes restart together; with a step
        // of 0.1 the next offset shown is 0.2.
        SpeedX = Xoffset;
        SpeedY = Yoffset;
    }
}
