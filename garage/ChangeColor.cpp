/*
 * Keeps one car's edited colours in plain fields and pushes body, glass and neon into its
 * materials each frame, so a slider setter only has to change a number. Start, and a change of car
 * seen by Update, refill the fields through LoadColor; values not confirmed by then are replaced
 * by the new car's stored ones. The body texture goes another way: it is set when loaded or
 * chosen, not each frame. Materials are reached through For, which gives null for a car that has
 * none.
 */
#include "garage/ChangeColor.h"

#include "common/CarKeys.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;
using Vrak::CarKeys::ForCar;

namespace Vrak {

// The lists may differ in length, so the index is checked against the one passed in: index 3 in a
// list of 3 gives null. An entry can be null too, so callers test the result.
std::shared_ptr<Material> ChangeColor::For(const MaterialList& list) const {
    if (CarSelected < 0 || CarSelected >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(CarSelected)];
}

void ChangeColor::Start() {
    CarSelectorScript = GetComponent<CarSelector>();
    // Both indices are set together so that the first Update sees no change of car and does not
    // load again.
    if (CarSelectorScript) CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
    LoadColor();
    ShowSection();
}

void ChangeColor::ApplyLiveryTexture() {
    // The same key holds the main garage's livery codes (-2, -1, 99 and up): only a value
    // that names one of this editor's textures changes the body's texture.
    if (SelectedLivery < 0 || SelectedLivery >= static_cast<int>(Livery.size())) return;
    if (auto body = For(Mat)) body->SetMainTexture(Livery[static_cast<size_t>(SelectedLivery)]);
}

void ChangeColor::LoadColor() {
    const int c = CarSelected;
    R = Settings::GetFloat(ForCar(c, "RedMat"), 0);
    G = Settings::GetFloat(ForCar(c, "GreenMat"), 0);
    B = Settings::GetFloat(ForCar(c, "BlueMat"), 0);
    Glossiness = Settings::GetFloat(ForCar(c, "GlossMat"), 0.95f);
    Metallic = Settings::GetFloat(ForCar(c, "MetalMat"), 0);
    SelectedLivery = Settings::GetInt(ForCar(c, "Livery"), 0);
    gR = Settings::GetFloat(ForCar(c, "GlassR"), 0);
    gG = Settings::GetFloat(ForCar(c, "GlassG"), 0);
    gB = Settings::GetFloat(ForCar(c, "GlassB"), 0);
    gA = Settings::GetFloat(ForCar(c, "GlassA"), 1);
    nR = Settings::GetFloat(ForCar(c, "neonR"), 0);
    nG = Settings::GetFloat(ForCar(c, "neonG"), 0);
    nB = Settings::GetFloat(ForCar(c, "neonB"), 0);
    // Needs SelectedLivery read first. Update does not repeat this call, so a change of car gets
    // its stored texture here.
    ApplyLiveryTexture();
}

void ChangeColor::PaintStart() {
    AuSource = GetComponent<AudioSource>();
    Older::Play(AuSource, SprayLoadSound);
}

void ChangeColor::ApplyBody() {
    Paint = Color{R, G, B, 1};
    if (auto body = For(Mat)) {
        body->SetColor(Paint);
        body->SetFloat("_Glossiness", Glossiness);
        body->SetFloat("_Metallic", Metallic);
    }
}

void ChangeColor::Update() {
    if (CarSelectorScript) {
        CarSelected = CarSelectorScript->CarSelected;
        // Loading comes before the colours are applied below, so the new car is not painted with
        // the previous car's values for a frame.
        if (CarSelected != PreviousCarSelected) {
            PreviousCarSelected = CarSelected;
            LoadColor();
        }
    }
    ApplyBody();
    Glass = Color{gR, gG, gB, gA};
    if (auto glass = For(GMat)) glass->SetColor(Glass);
    neon = Color{nR, nG, nB, 1};
    if (auto glow = For(Nmat)) glow->SetColor(neon);
}

void ChangeColor::SetLivery(int liv) {
    // With 4 textures, 0 to 3 pass; -1 or 4 is logged and changes neither the selection nor the
    // stored value.
    if (liv < 0 || liv >= static_cast<int>(Livery.size())) {
        Log::Warningf("There is no body texture {} to choose", liv);
        return;
    }
    SelectedLivery = liv;
    ApplyLiveryTexture();
    Settings::SetInt(ForCar(CarSelected, "Livery"), liv);
}

void ChangeColor::ConfirmColor() {
    Older::Play(AuSource, ButtonSound);
    // A slider may have moved since the last Update; this brings the material level with the
    // values stored below.
    ApplyBody();
    const int c = CarSelected;
    const std::pair<const char*, float> values[] = {
        {"RedMat", R},      {"GreenMat", G},    {"BlueMat", B},     {"GlossMat", Glossiness}, {"MetalMat", Metallic}};
    for (const auto& [key, v] : values) Settings::SetFloat(ForCar(c, key), v);
    // A code that ApplyLiveryTexture passed over, such as 99 with 5 textures, is still in
    // SelectedLivery and is written back unchanged.
    Settings::SetInt(ForCar(c, "Livery"), SelectedLivery);
    const std::pair<const char*, float> rest[] = {
        {"GlassR", gR},  {"GlassG", gG},  {"GlassB", gB},  {"GlassA", gA},  {"wheel1R", w1R}, {"wheel1G", w1G},
        {"wheel1B", w1B}, {"wheel2R", w2R}, {"wheel2G", w2G}, {"wheel2B", w2B}, {"neonR", nR},    {"neonG", nG},
        {"neonB", nB},   {"smokeR", sR},  {"smokeG", sG},  {"smokeB", sB}};
    for (const auto& [key, v] : rest) Settings::SetFloat(ForCar(c, key), v);
}

// Any Section other than 1 counts as details, so the two panels are never both asked to show.
void ChangeColor::ShowSection() {
    if (SectionText) SectionText->text = Section == 1 ? "Body" : "Details";
    Older::Show(BodySection, Section == 1);
    Older::Show(DetailsSection, Section != 1);
}

void ChangeColor::NextSection() {
    Older::Play(AuSource, ButtonSound);
    Section = Section == 1 ? 2 : 1;
    ShowSection();
}

}  // namespace Vrak
