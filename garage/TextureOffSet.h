#pragma once
// The track's animated direction arrows and finish texture: the race's settings choose the
// normal or the special-event pictures and mirror the arrow on a reversed track; above the
// lowest quality level the arrow scrolls one step every `UpdateSpeed` seconds.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"

class TextureOffSet : public tolvan::Component {
public:
    // The offset starts again at one step once either part reaches this size, either way.
    static constexpr float kResetAt = 10;

    std::shared_ptr<tolvan::Material> SpriteMaterial;
    float Xoffset = 0;
    float Yoffset = 0;
    float UpdateSpeed = 0.1f;
    std::shared_ptr<tolvan::Texture> RaceTexture;
    std::shared_ptr<tolvan::Texture> SpecialEventTexture;
    std::shared_ptr<tolvan::Material> MiniMapLineMat;
    std::shared_ptr<tolvan::Texture> FinishSpecialEventTexture;
    std::shared_ptr<tolvan::Texture> FinishRaceTexture;
    std::shared_ptr<tolvan::Material> LineSpecialPartMat;
    std::shared_ptr<tolvan::Material> LineRacePartMat;
    std::vector<tolvan::Ref<tolvan::ParticleSystem>> Particles;
    float SpeedX = 0;
    float SpeedY = 0;

    // Called by the race settings once they are known; again when an online race's shared
    // settings arrive, which restarts the one scrolling routine rather than adding another.
    void StartArrow(bool isReverse);
    tolvan::Routine TextureAnimation();
    // One tick of the scroll.
    void Advance();
    bool scrolling() const { return static_cast<bool>(animation_); }

private:
    tolvan::RoutineHandle animation_;
};
