#pragma once
// A cube of the two-player cube battle on one keyboard: player 1 steps with W, A, S and D,
// player 2 with the arrows, one step of `Speed` every `Time` seconds for each key held at
// that moment. The cube blinks in its colours, lights up red on a "Finish" or "Player"
// contact, and on a "Respawn" contact the other player scores and the battle restarts 3 s
// later. The scores are stored, so they survive the restarts.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"

class CubeController : public tolvan::Component {
public:
    bool G1 = false;     // player 1's cube (W, A, S, D); otherwise player 2's (the arrows)
    float Speed = 1;     // one step, in the cube's own axes
    float Time = 0.15f;  // seconds between two steps; the blink changes every 2 x Time
    std::shared_ptr<tolvan::Material> PlayerMaterial;
    std::shared_ptr<tolvan::Material> MoneyMaterial;
    tolvan::Color PLayerColor = tolvan::Color::white();
    tolvan::Color MoneyColor = tolvan::Color::white();
    tolvan::Ref<tolvan::ParticleSystem> Particles;
    tolvan::Ref<tolvan::Text> G1Points;
    tolvan::Ref<tolvan::Text> G2Points;
    int G1punti = 0;
    int G2punti = 0;

    static constexpr std::string_view kScene = "CubeBattle";

    void Start() override;
    void OnTriggerEnter(tolvan::Collider& other) override;
    void OnTriggerExit(tolvan::Collider& other) override;

    tolvan::Routine Move();
    tolvan::Routine Blink();
    tolvan::Routine GameOver();
    // One step of the keys held now.
    void Step();
    bool roundOver() const { return roundOver_; }

private:
    void SetEmission(tolvan::Color body, tolvan::Color money);
    bool RoundOverInScene() const;
    bool roundOver_ = false;
};
