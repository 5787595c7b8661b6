#pragma once
// The exhaust flames of nitrous and backfire, coloured from the car's stored flame colour.
#include <array>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Color.h"
#include "platform/render/ParticleSystem.h"

class N2O : public tolvan::Component {
public:
    static constexpr int kColours = 9;
    // The nitrous-flame palette, in the paint shop's order.
    static const std::array<tolvan::Color, kColours>& Palette();

    std::vector<tolvan::Ref<tolvan::ParticleSystem>> Particles;
    tolvan::Color NOScolor{0, 1, 1, 1};
    tolvan::Color BlowColor{1, 0.9215686f, 0.0156863f, 1};
    int CarNumber = 0;
    tolvan::Ref<tolvan::AudioSource> Source;
    std::array<tolvan::Color, kColours> colors = Palette();

    void Start() override;

    void EmitNos();
    void EmitBlow();

    static void BindMethods(tolvan::MethodTable<N2O>& t) {
        t.Bind("EmitNos", &N2O::EmitNos);
        t.Bind("EmitBlow", &N2O::EmitBlow);
    }

private:
    void Emit(tolvan::Color colour);
};
