/*
 * Previews a stance on the garage model and stores it when Back is called. Load reads the current
 * car's values and feeds them through the public setters, so fields and model change together. The
 * setters start from the stock positions kept in each car's entry, so repeated calls do not add
 * up. SetUIelementsValues has to follow a Load to bring the sliders into line. Edits not stored
 * before SetCarSelected are lost from the fields.
 */
#include "garage/DetailsTuning1.h"

#include "common/CarKeys.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;
namespace K = Vrak::CarKeys;

namespace Vrak {

namespace {
// Replaces the whole local rotation with a turn about y, so any other rotation on the wheel object
// is lost.
void Turn(const Ref<SceneObject>& wheel, float degrees) {
    if (wheel) wheel->transform().SetLocalRotation(Euler(0, degrees, 0));
}
// Measured from stock: going from 0.02 to 0.03 leaves the wheel at stock plus 0.03, not 0.05.
void Shift(const Ref<SceneObject>& wheel, Vec3 stock, float by) {
    if (wheel) wheel->transform().SetLocalPosition({stock.x + by, stock.y, stock.z});
}
}  // namespace

// Null for an index outside the list; the setters then still record their value but move nothing.
// The pointer leads into the vector, so it must not be kept across a resize.
DetailsTuning1::Cars* DetailsTuning1::Current() {
    if (CarSelected < 0 || CarSelected >= static_cast<int>(car.size())) return nullptr;
    return &car[static_cast<size_t>(CarSelected)];
}

void DetailsTuning1::Start() {
    CarSelectorScript = GetComponent<CarSelector>();
    if (CarSelectorScript) CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
    AuSource = GetComponent<AudioSource>();
    Load();
    SetUIelementsValues();
}

void DetailsTuning1::Load() {
    const Cars* c = Current();
    const std::string name = c ? c->name : std::string();
    // Without a current car each value reads as 0, so fields and sliders do not keep the previous
    // car's numbers.
    auto read = [&](std::string_view suffix) { return c ? Settings::GetFloat(K::ForCar(name, suffix), 0) : 0.0f; };
    SetFrontCamber(read(K::kFrontCamber));
    SetBackCamber(read(K::kBackCamber));
    SetFrontOffSet(read(K::kFrontOffset));
    SetBackOffSet(read(K::kBackOffset));
    SetFrontHeight(read(K::kFrontHeight));
    SetBackHeight(read(K::kBackHeight));
}

// The sides mirror each other: 5 turns the left wheel by 5 degrees and the right by -5.
void DetailsTuning1::SetFrontCamber(float Fcam) {
    FrontCamber = Fcam;
    if (Cars* c = Current()) {
        Turn(c->WheelFL, Fcam);
        Turn(c->WheelFR, -Fcam);
    }
}

void DetailsTuning1::SetBackCamber(float Bcam) {
    BackCamber = Bcam;
    if (Cars* c = Current()) {
        Turn(c->WheelRL, Bcam);
        Turn(c->WheelRR, -Bcam);
    }
}

void DetailsTuning1::SetFrontOffSet(float Fset) {
    FrontOffset = Fset;
    if (Cars* c = Current()) {
        Shift(c->WheelFL, c->StockWheelFL, Fset);
        Shift(c->WheelFR, c->StockWheelFR, -Fset);
    }
}

void DetailsTuning1::SetBackOffSet(float Bset) {
    BackOffset = Bset;
    if (Cars* c = Current()) {
        Shift(c->WheelRL, c->StockWheelRL, Bset);
        Shift(c->WheelRR, c->StockWheelRR, -Bset);
    }
}

// Moves the body and tuning parts and leaves the wheels where they are.
void DetailsTuning1::SetFrontHeight(float Fhei) {
    FrontHeight = Fhei;
    Cars* c = Current();
    if (!c) return;
    const bool axes[] = {UpIsX, UpIsY, UpIsZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (!axes[axis]) continue;
        // Each pass starts again from stock, so the height belongs on a single axis: with the
        // default UpIsY, 0.1 raises both y values by 0.1.
        Vec3 body = c->StockBody, tuning = c->StockTuning;
        body[axis] += Fhei;
        tuning[axis] += Fhei;
        if (c->Body) c->Body->transform().SetLocalPosition(body);
        if (c->Tuning) c->Tuning->transform().SetLocalPosition(tuning);
    }
}

// Moves nothing on the model; the value is kept for its slider and for Back.
void DetailsTuning1::SetBackHeight(float Bhei) { BackHeight = Bhei; }

void DetailsTuning1::SetUIelementsValues() {
    const std::pair<Ref<Slider>*, float> rows[] = {{&FrontCamberSlider, FrontCamber}, {&RearCamberSlider, BackCamber},
                                                   {&FrontOffSetSlider, FrontOffset}, {&RearOffSetSlider, BackOffset},
                                                   {&FrontHeighSlider, FrontHeight},  {&RearHeighSlider, BackHeight}};
    // Set without notifying, so that filling the screen does not fire the sliders' change
    // handlers.
    for (const auto& [slider, value] : rows)
        if (*slider) (*slider)->SetValueWithoutNotify(value);
}

void DetailsTuning1::SetCarSelected(int carIndex) {
    // The index must change before Load, which finds its car through Current.
    CarSelected = carIndex;
    Load();
    SetUIelementsValues();
}

// The setters store nothing, so a stance lasts only once this has run. With no current car just
// the sound is played.
void DetailsTuning1::Back() {
    Older::Play(AuSource, ButtonSound);
    const Cars* c = Current();
    if (!c) return;
    Settings::SetFloat(K::ForCar(c->name, K::kFrontCamber), FrontCamber);
    Settings::SetFloat(K::ForCar(c->name, K::kBackCamber), BackCamber);
    Settings::SetFloat(K::ForCar(c->name, K::kFrontOffset), FrontOffset);
    Settings::SetFloat(K::ForCar(c->name, K::kBackOffset), BackOffset);
    Settings::SetFloat(K::ForCar(c->name, K::kFrontHeight), FrontHeight);
    Settings::SetFloat(K::ForCar(c->name, K::kBackHeight), BackHeight);
}

}  // namespace Vrak
