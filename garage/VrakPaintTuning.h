#pragma once
// The paint shop of the menu: body colour (with specular colour and "_Blur"), livery,
// glass colour and decal, neon (colour, shape, pulse), nitrous flame, tyre smoke, horn and
// wheel colour for the car the menu shows. Every choice shows on the showroom car at once;
// each value is bought once per car (a few are free), then applied without charge.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "garage/NeonPulse.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Vrak {
class MenuManager;
class Localization;
}  // namespace Vrak

class VrakPaintTuning : public tolvan::Component {
public:
    using MaterialList = std::vector<std::shared_ptr<tolvan::Material>>;
    using TextureList = std::vector<std::shared_ptr<tolvan::Texture>>;
    enum Category { BodyColour, LiveryCategory, GlassColour, GlassDecal, NeonCategory, N2O, Smoke, Horn, WheelColour };
    static constexpr int kCategories = 9;

    tolvan::Ref<Vrak::Localization> LocalizationManager;
    tolvan::Color Paint = tolvan::Color::white();
    tolvan::Color SpecularColor = tolvan::Color::black();
    float OpacityValue = 3.0f;
    MaterialList Mat;  // body material of each car, by car index
    std::vector<tolvan::Color> BodyCol;
    int BodyColIndex = -1, SpecularColIndex = 1;
    TextureList _Liverys;
    int SelectedLivery = -2;
    TextureList RustyTextures;
    tolvan::Color Glass = tolvan::Color::black();
    MaterialList GMat;
    std::vector<tolvan::Color> glassCol;
    int glassColIndex = 0;
    TextureList GlassDecals;
    int glassDecalsIndex = 0;
    tolvan::Color WheelColor = tolvan::Color::white();
    MaterialList WheelMats;
    int WheelColIndex = 2;
    tolvan::Color neon = tolvan::Color::black();
    MaterialList Nmat;
    std::vector<tolvan::Color> neonCol;
    int neonColIndex = 0;
    TextureList Shapes;
    int neonShapeIndex = 0;
    float NeonPulseSpeed = 0;
    Vrak::NeonPulseState pulse;  // the preview's pulse: its intensity and colour
    bool IsPulseAnimation = false;
    tolvan::Color n2o = tolvan::Color::white();
    std::vector<tolvan::Color> n2oCol;
    int n2oColIndex = 0;
    int SmokeColIndex = 0;
    tolvan::Ref<tolvan::AudioSource> HupeSource;
    std::vector<std::shared_ptr<tolvan::AudioClip>> HupeClips;
    int HupeIndex = 0;
    float HupePitch = 1.0f;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, SprayLoadSound, DecalSound;
    std::vector<std::shared_ptr<tolvan::AudioClip>> FitSounds;
    tolvan::Ref<tolvan::Slider> NeonPulseSlider, HupePitchSlider;
    tolvan::Ref<tolvan::Text> PaintPrice;
    tolvan::Ref<tolvan::SceneObject> BuyButton, ApplyButton;
    tolvan::Ref<tolvan::SceneObject> CarStats;
    int PaintDetailsPrice = 1000;
    int PaintColorPrice = 5000;
    int PaintDecalPrice = 10000;
    tolvan::Ref<Vrak::MenuManager> CarSelectorScript;
    int CarSelected = 0;
    int CategorySelected = 0;
    std::vector<tolvan::Sprite> CategoryImage;  // its length is the number of categories the arrows cycle
    tolvan::Ref<tolvan::Image> CategoryImageUI, NextCategoryImageUI, PreviuosCategoryImageUI;
    std::vector<tolvan::Ref<tolvan::SceneObject>> Panels;
    std::vector<tolvan::Ref<tolvan::SceneObject>> BodyPanels;

    VrakPaintTuning();
    void Start() override;

    void SetCarSelected(int car);
    void LoadColor();
    void NextTuningCategory();
    void PreviousTuningCategory();
    void NextSection();
    void SetBodyPanels(int i);
    void Back();

    void SetBody(int col);
    void SetSpecular(int col);
    void SetOpacity(float metall);
    void SetLivery(int liv);
    void RemoveLivery();
    void SetGlass(int col);
    void SetGlassDecals(int dec);
    void SetNeon(int col);
    void SetNeonShape(int sha);
    void SetNeonPulseSpeed(float pul);
    void SetN2O(int col);
    void SetSmoke(int col);
    void SetHupe(int col);
    void SetHupePitch(float pit);
    void SetWheel(int col);

    void BuyColor();
    void FitColor();
    void UpdateBuyApply();
    void RemovePlayerMoney();

    void UpdateValue();
    void LoadLivery();
    // Shows a livery code on a car's body material (a painted slot from its livery file,
    // after LoadCustomDecal's wait).
    void ShowLivery(int car, int code);
    // The painted slot's picture onto that car's body after a short wait. It loads the slot
    // shown, not the one stored, and a later livery shown on the same car supersedes it, so a
    // quick change never leaves one car's picture on another.
    tolvan::Routine LoadCustomDecal(int car, int slot);
    static constexpr float kCustomDecalWait = 0.3f;
    void UpdateUIElements();
    void ClearDamage();
    void ClearMemory();
    void PaintStart();
    void PlayHupeSound();
    void PlayFitSound();
    void PlayDecalSound();

    // The shown value of the current category is free or bought for the car.
    bool ShownIsOwned() const;
    int CategoryPrice() const;
    int CategoryCount() const;

    static void BindMethods(tolvan::MethodTable<VrakPaintTuning>& t) {
        t.Bind("SetCarSelected", &VrakPaintTuning::SetCarSelected);
        t.Bind("LoadColor", &VrakPaintTuning::LoadColor);
        t.Bind("NextTuningCategory", &VrakPaintTuning::NextTuningCategory);
        t.Bind("PreviousTuningCategory", &VrakPaintTuning::PreviousTuningCategory);
        t.Bind("SetBodyPanels", &VrakPaintTuning::SetBodyPanels);
        t.Bind("Back", &VrakPaintTuning::Back);
        t.Bind("SetBody", &VrakPaintTuning::SetBody);
        t.Bind("SetSpecular", &VrakPaintTuning::SetSpecular);
        t.Bind("SetOpacity", &VrakPaintTuning::SetOpacity);
        t.Bind("SetLivery", &VrakPaintTuning::SetLivery);
        t.Bind("RemoveLivery", &VrakPaintTuning::RemoveLivery);
        t.Bind("SetGlass", &VrakPaintTuning::SetGlass);
        t.Bind("SetGlassDecals", &VrakPaintTuning::SetGlassDecals);
        t.Bind("SetNeon", &VrakPaintTuning::SetNeon);
        t.Bind("SetNeonShape", &VrakPaintTuning::SetNeonShape);
        t.Bind("SetNeonPulseSpeed", &VrakPaintTuning::SetNeonPulseSpeed);
        t.Bind("SetN2O", &VrakPaintTuning::SetN2O);
        t.Bind("SetSmoke", &VrakPaintTuning::SetSmoke);
        t.Bind("SetHupe", &VrakPaintTuning::SetHupe);
        t.Bind("SetHupePitch", &VrakPaintTuning::SetHupePitch);
        t.Bind("SetWheel", &VrakPaintTuning::SetWheel);
        t.Bind("BuyColor", &VrakPaintTuning::BuyColor);
        t.Bind("FitColor", &VrakPaintTuning::FitColor);
        t.Bind("PaintStart", &VrakPaintTuning::PaintStart);
        t.Bind("PlayHupeSound", &VrakPaintTuning::PlayHupeSound);
        t.Bind("PlayFitSound", &VrakPaintTuning::PlayFitSound);
        t.Bind("PlayDecalSound", &VrakPaintTuning::PlayDecalSound);
    }

private:
    std::shared_ptr<tolvan::Material> Entry(const MaterialList& list) const;
    void Select();  // UpdateValue, then UpdateBuyApply
    void ShowCategoryImages();
    void StorePurchase();
    void StoreApply();
    tolvan::RoutineHandle pulseRoutine_;
    std::vector<unsigned> liveryShown_;  // per car: counts the liveries shown, to spot a stale load
    // The body colour the shown car came with, put back when a preview is not bought.
    std::optional<tolvan::Color> shownPaint_;
    int shownPaintCar_ = -1;
};

// A paint-spray effect in a colour of the shop's body palette.
class Spray : public tolvan::Component {
public:
    tolvan::Ref<VrakPaintTuning> paintTuning;
    tolvan::Ref<tolvan::ParticleSystem> system;
    tolvan::Ref<tolvan::AudioSource> source;
    std::shared_ptr<tolvan::AudioClip> clip;

    void Start() override;
    void SprayAction(int i);

    static void BindMethods(tolvan::MethodTable<Spray>& t) { t.Bind("SprayAction", &Spray::SprayAction); }
};
