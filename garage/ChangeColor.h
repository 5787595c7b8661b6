#pragma once
// The older garage's free colour editor: body colour, gloss and metal, a body texture,
// glass tint and neon colour for the selector's car. Sliders show at once; only
// ConfirmColor (and SetLivery for the texture) stores them under the car's keys.
#include <memory>
#include <string>
#include <vector>

#include "garage/CarSelector.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"

namespace Vrak {

class ChangeColor : public tolvan::Component {
public:
    using MaterialList = std::vector<std::shared_ptr<tolvan::Material>>;  // one per car index

    tolvan::Color Paint;
    MaterialList Mat;
    float R = 0, G = 0, B = 0, Glossiness = 0.95f, Metallic = 0;
    std::vector<std::shared_ptr<tolvan::Texture>> Livery;
    int SelectedLivery = 0;
    tolvan::Color Glass;
    MaterialList GMat;
    float gR = 0, gG = 0, gB = 0, gA = 1;
    tolvan::Color Wheel1;
    MaterialList w1Mat;
    float w1R = 0, w1G = 0, w1B = 0;
    tolvan::Color Wheel2;
    MaterialList w2Mat;
    float w2R = 0, w2G = 0, w2B = 0;
    tolvan::Color neon;
    MaterialList Nmat;
    float nR = 0, nG = 0, nB = 0;
    tolvan::Color Smoke;
    MaterialList Smat;
    float sR = 0, sG = 0, sB = 0;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, SprayLoadSound;
    tolvan::Ref<tolvan::Text> SectionText;
    int Section = 1;
    tolvan::Ref<tolvan::SceneObject> BodySection, DetailsSection;
    tolvan::Ref<CarSelector> CarSelectorScript;
    int CarSelected = 0, PreviousCarSelected = 0;

    void Start() override;
    void Update() override;

    void LoadColor();
    void PaintStart();
    void SetR(float v) { R = v; }
    void SetG(float v) { G = v; }
    void SetB(float v) { B = v; }
    void SetGloss(float v) { Glossiness = v; }
    void SetMetal(float v) { Metallic = v; }
    void SetGlassR(float v) { gR = v; }
    void SetGlassG(float v) { gG = v; }
    void SetGlassB(float v) { gB = v; }
    void SetGlassA(float v) { gA = v; }
    void SetNeonR(float v) { nR = v; }
    void SetNeonG(float v) { nG = v; }
    void SetNeonB(float v) { nB = v; }
    void SetLivery(int liv);
    void ConfirmColor();
    void NextSection();

private:
    std::shared_ptr<tolvan::Material> For(const MaterialList& list) const;
    void ApplyBody();
    void ApplyLiveryTexture();
    void ShowSection();
};

}  // namespace Vrak
