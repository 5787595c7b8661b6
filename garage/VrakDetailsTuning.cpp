/*
 * Keeps a working copy of the stance in float fields and previews it on the showroom model. Load
 * fills the fields from the settings store and passes camber, offsets and height through the
 * setters, which snap each value and pose the model from its stock placement, so repeated edits do
 * not add up. Store writes the fields back, and it runs only from a purchase in Back or from
 * ApplyTuning. Both store before they load again, because Load overwrites the working copy.
 */
#include "garage/VrakDetailsTuning.h"

#include <charconv>

#include "common/CarKeys.h"
#include "garage/ShopPrompt.h"
#include "menus/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Format.h"
#include "race/Localization.h"
#include "race/PlayerData.h"
#include "world/MobileSetBehaviuorVC.h"

using namespace tolvan;
using Vrak::PlayerData;
namespace CarKeys = Vrak::CarKeys;

namespace {
// The shortest text that reads back as the same float: 1.5 -> "1.5", 10 -> "10".
std::string FloatText(float v) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating zero, so the string is cut at the returned end.
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

const char* kDegree = "\xC2\xB0";
}  // namespace

// Null when CarSelected has no entry in car. The setters still keep the new value then and leave
// only the model alone.
VrakDetailsTuning::Cars* VrakDetailsTuning::CurrentCar() {
    if (CarSelected < 0 || CarSelected >= static_cast<int>(car.size())) return nullptr;
    return &car[static_cast<size_t>(CarSelected)];
}

bool VrakDetailsTuning::Unlocked() {
    const Cars* r = CurrentCar();
    return r && Settings::GetInt(CarKeys::ForCar(r->name, CarKeys::kUnlockedDetails), 0) == 1;
}

void VrakDetailsTuning::Play() {
    if (AuSource && ButtonSound) AuSource->PlayOneShot(ButtonSound);
}

void VrakDetailsTuning::Start() {
    if (!CarSelectorScript) CarSelectorScript = GetComponent<Vrak::MenuManager>();
    if (CarSelectorScript) CarSelected = CarSelectorScript->vehicleIndex;
    if (!AuSource) AuSource = GetComponent<AudioSource>();
    Load();
    SetUIelementsValues();
}

void VrakDetailsTuning::SetCarSelected(int c) {
    CarSelected = c;
    Load();
    SetUIelementsValues();
}

void VrakDetailsTuning::Load() {
    Cars* r = CurrentCar();
    if (!r) return;
    auto stored = [&](std::string_view suffix) { return Settings::GetFloat(CarKeys::ForCar(r->name, suffix), 0.0f); };
    FrontCamber = stored(CarKeys::kFrontCamber);
    BackCamber = stored(CarKeys::kBackCamber);
    FrontOffset = stored(CarKeys::kFrontOffset);
    BackOffset = stored(CarKeys::kBackOffset);
    FrontHeight = stored(CarKeys::kFrontHeight);
    SteerAngle = stored(CarKeys::kSteerAngle);
    if (behaviour) {
        behaviour->carSelected = CarSelected;
        behaviour->LoadBehaviour();
        // Applying the stance stores the preset again: it starts from the one stored, not from 0.
        behaviourValue = behaviour->SelectBehaviourIndex;
    }
    // From here the loaded values are snapped and shown on the model. SteerAngle has no visible
    // effect there, so it is not among them.
    SetFrontCamber(FrontCamber);
    SetBackCamber(BackCamber);
    SetFrontOffSet(FrontOffset);
    SetBackOffSet(BackOffset);
    SetFrontHeight(FrontHeight);
}

// Tilts a pair of wheels in mirror image. With invertCamber at -1, a camber of 5 gives a = -5: the
// left wheel gets -5 and the right wheel +5. The tilt stands in front of the stock rotation in the
// product, so it acts in the parent's axes after the wheel's own turn, and each call replaces the
// previous tilt.
void VrakDetailsTuning::Camber(Ref<SceneObject>& left, Ref<SceneObject>& right, const Quat& leftStock,
                               const Quat& rightStock, float camber) {
    const Cars* r = CurrentCar();
    const float a = camber * static_cast<float>(r ? r->invertCamber : -1);
    // About the car's own long axis, so a turned showroom car tilts its wheels the same way.
    if (left) left->transform().SetLocalRotation(Euler(0, 0, a) * leftStock);
    if (right) right->transform().SetLocalRotation(Euler(0, 0, -a) * rightStock);
}

// Must run before the first camber write, or a tilted pose would be kept as stock and later tilts
// would start from it. The flag makes this happen once per car; a missing wheel gets the identity
// rotation.
void VrakDetailsTuning::TakeStockRotations(Cars& r) {
    if (r.stockRotationsTaken) return;
    r.stockRotationsTaken = true;
    auto take = [](const Ref<SceneObject>& w) { return w ? w->transform().localRotation() : Quat(1, 0, 0, 0); };
    r.StockRotFL = take(r.WheelFL);
    r.StockRotFR = take(r.WheelFR);
    r.StockRotRL = take(r.WheelRL);
    r.StockRotRR = take(r.WheelRR);
}

void VrakDetailsTuning::SetFrontCamber(float v) {
    FrontCamber = CarKeys::SnapAngle(v);
    Cars* r = CurrentCar();
    if (!r) return;
    TakeStockRotations(*r);
    Camber(r->WheelFL, r->WheelFR, r->StockRotFL, r->StockRotFR, FrontCamber);
}

void VrakDetailsTuning::SetBackCamber(float v) {
    BackCamber = CarKeys::SnapAngle(v);
    Cars* r = CurrentCar();
    if (!r) return;
    TakeStockRotations(*r);
    Camber(r->WheelRL, r->WheelRR, r->StockRotRL, r->StockRotRR, BackCamber);
}

void VrakDetailsTuning::SetFrontOffSet(float v) {
    FrontOffset = CarKeys::SnapDistance(v);
    Cars* r = CurrentCar();
    if (!r) return;
    // An offset of 0.1 with invertOffSett 1 and offsettmulty 1.5 gives d = 0.15: the left wheel's
    // x rises by 0.15 and the right wheel's falls by 0.15, while y and z stay at stock.
    const float d = FrontOffset * static_cast<float>(r->invertOffSett) * offsettmulty;
    if (r->WheelFL) r->WheelFL->transform().SetLocalPosition({r->StockWheelFL.x + d, r->StockWheelFL.y, r->StockWheelFL.z});
    if (r->WheelFR) r->WheelFR->transform().SetLocalPosition({r->StockWheelFR.x - d, r->StockWheelFR.y, r->StockWheelFR.z});
}

void VrakDetailsTuning::SetBackOffSet(float v) {
    BackOffset = CarKeys::SnapDistance(v);
    Cars* r = CurrentCar();
    if (!r) return;
    const float d = BackOffset * static_cast<float>(r->invertOffSett) * offsettmulty;
    if (r->WheelRL) r->WheelRL->transform().SetLocalPosition({r->StockWheelRL.x + d, r->StockWheelRL.y, r->StockWheelRL.z});
    if (r->WheelRR) r->WheelRR->transform().SetLocalPosition({r->StockWheelRR.x - d, r->StockWheelRR.y, r->StockWheelRR.z});
}

void VrakDetailsTuning::SetFrontHeight(float v) {
    FrontHeight = CarKeys::SnapDistance(v);
    Cars* r = CurrentCar();
    if (!r || !r->Body) return;
    const bool axes[] = {r->UpIsX, r->UpIsY, r->UpIsZ};
    for (int k = 0; k < 3; ++k) {
        if (!axes[k]) continue;
        // Starting from StockBody on each pass keeps heights from adding up. If more than one axis
        // flag is set, the last one wins, since each pass writes a whole position.
        Vec3 p = r->StockBody;
        p[k] += FrontHeight;
        r->Body->transform().SetLocalPosition(p);
    }
}

void VrakDetailsTuning::SetSteerAngle(float ang) {
    SteerAngle = CarKeys::SnapAngle(ang);
    if (SteerAngleValueText) SteerAngleValueText->text = FloatText(ang) + kDegree;
}

void VrakDetailsTuning::SetBackHeight(float v) { BackHeight = v; }

// Only remembers the preset. ApplyTuning or a purchase hands it to behaviour; a Load before that
// replaces it with the index behaviour holds.
void VrakDetailsTuning::SelectBehavior(int index) { behaviourValue = index; }

void VrakDetailsTuning::SetUIelementsValues() {
    auto set = [](Ref<Slider>& s, float v) {
        // Updates the slider without firing its change callback, so a refresh does not count as an
        // edit.
        if (s) s->SetValueWithoutNotify(v);
    };
    set(FrontCamberSlider, FrontCamber);
    set(RearCamberSlider, BackCamber);
    set(FrontOffSetSlider, FrontOffset);
    set(RearOffSetSlider, BackOffset);
    set(FrontHeighSlider, FrontHeight);
    set(SteerAngleSlider, SteerAngle);
    if (SteerAngleValueText) SteerAngleValueText->text = FloatText(SteerAngle) + kDegree;
    const bool unlocked = Unlocked();
    if (ApplyButton) ApplyButton->SetActive(unlocked);
    if (BuyButton) BuyButton->SetActive(!unlocked);
    if (PriceText) PriceText->text = unlocked ? std::string() : FormatN0(Price, NumberCulture::Device()) + " $";
}

void VrakDetailsTuning::Store() {
    const Cars* r = CurrentCar();
    if (!r) return;
    Settings::SetFloat(CarKeys::ForCar(r->name, CarKeys::kFrontCamber), FrontCamber);
    Settings::SetFloat(CarKeys::ForCar(r->name, CarKeys::kBackCamber), BackCamber);
    Settings::SetFloat(CarKeys::ForCar(r->name, CarKeys::kFrontOffset), FrontOffset);
    Settings::SetFloat(CarKeys::ForCar(r->name, CarKeys::kBackOffset), BackOffset);
    Settings::SetFloat(CarKeys::ForCar(r->name, CarKeys::kFrontHeight), FrontHeight);
    Settings::SetFloat(CarKeys::ForCar(r->name, CarKeys::kSteerAngle), SteerAngle);
}

// Acts as the buy step: an unlocked car goes straight to ApplyTuning, any other pays once and is
// unlocked. With 1500 in hand and a price of 1000, 500 remain.
void VrakDetailsTuning::Back() {
    const Cars* r = CurrentCar();
    if (!r) {
        Log::Warningf("The stance editor has no car {}; nothing is bought", CarSelected);
        return;
    }
    // Once bought, the editor is not charged again.
    if (Unlocked()) {
        ApplyTuning();
        return;
    }
    if (PlayerData::currency < Price) {
        Vrak::ShowNotEnoughMoney(CarSelectorScript.get(), LocalizationManager.get(), Vrak::PromptClose::HideOnly);
        // A refusal also drops the unsaved stance: model and sliders return to the stored values.
        Load();
        SetUIelementsValues();
        return;
    }
    Play();
    Store();
    Settings::SetInt(CarKeys::ForCar(r->name, CarKeys::kUnlockedDetails), 1);
    // Has to come before Load, which sets behaviourValue again from behaviour.
    if (behaviour) behaviour->SelectBehavior(behaviourValue);
    PlayerData::currency -= Price;
    PlayerData::SaveCurrency();
    Load();
    if (CarSelectorScript) CarSelectorScript->UpdateUImoney();
    SetUIelementsValues();
    CloseBodyTuning();
}

void VrakDetailsTuning::ApplyTuning() {
    Play();
    Store();
    if (behaviour) behaviour->SelectBehavior(behaviourValue);
    Load();
    SetUIelementsValues();
    CloseBodyTuning();
}

// Zeroes the preview only; the stored stance stays until ApplyTuning or a purchase, and the chosen
// preset is untouched. The sliders are refreshed last, once the fields are 0.
void VrakDetailsTuning::ResetStace() {
    SetFrontHeight(0);
    SetFrontCamber(0);
    SetBackCamber(0);
    SetFrontOffSet(0);
    SetBackOffSet(0);
    SetSteerAngle(0);
    SetUIelementsValues();
}

// Advances before showing, so with three panels and panelIndex 0 the first call shows panel 1,
// then 2, then 0.
void VrakDetailsTuning::NextPanel() {
    if (panels.empty()) return;
    panelIndex = panelIndex + 1 >= static_cast<int>(panels.size()) ? 0 : panelIndex + 1;
    for (auto& p : panels)
        if (p) p->SetActive(false);
    if (panels[static_cast<size_t>(panelIndex)]) panels[static_cast<size_t>(panelIndex)]->SetActive(true);
}

void VrakDetailsTuning::OpenBodyTuning() {
    Play();
    if (MainMenu) MainMenu->SetActive(false);
    if (TuningMenu) TuningMenu->SetActive(false);
    if (CarStats) CarStats->SetActive(false);
    if (DetailsTuningMenu) DetailsTuningMenu->SetActive(true);
    Activate = true;
    // Discards edits left from an earlier visit that were not applied.
    Load();
    SetUIelementsValues();  // the sliders show what the model shows
}

void VrakDetailsTuning::CloseBodyTuning() {
    if (MainMenu) MainMenu->SetActive(false);
    if (TuningMenu) TuningMenu->SetActive(true);
    if (DetailsTuningMenu) DetailsTuningMenu->SetActive(false);
    Activate = false;
}
