/*
 * Puts paint on a car's body, glass, wheels, neon and tyre smoke, from stored settings, a random
 * draw or messages from the car's owner. Start picks the source, and the three paths meet in the
 * same appliers: Body, UpdateGlassSE, UpdateWheelSE, ApplyNeon and UpdateSmokeSE. Online the owner
 * sends indices, and a received index is checked against the local lists before use. A livery the
 * player painted is no index into a list, so its PNG travels separately in chunks, which are
 * collected in clientTransmissionData until the picture is complete.
 */
#include "garage/PaintLoader_Net.h"

#include "garage/LiveryFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/CarKeys.h"
#include "common/Keys.h"
#include "garage/LiveryFile.h"
#include "garage/LoadNeon.h"
#include "garage/PaintPalettes.h"
#include "garage/TuningLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture2D.h"
#include "platform/store/SettingsStore.h"
#include "world/DriftSmokeParticlesQuality.h"

using namespace tolvan;
namespace CarKeys = Vrak::CarKeys;
using Vrak::Palettes::Holds;

// BodyColors serves the body, its highlight and the wheels, so an index means the same colour on
// all three.
PaintLoader_Net::PaintLoader_Net() : BodyColors(Vrak::Palettes::Body()), GlassColor(Vrak::Palettes::Glass()) {}

const std::vector<Color>& PaintLoader_Net::NeonPalette() const {
    // Static, because the method returns a reference that has to stay valid after the call.
    static const std::vector<Color> fallback = Vrak::Palettes::Neon();
    return neonLoader ? neonLoader->_NeonColor : fallback;
}

void PaintLoader_Net::Start() {
    // The stored keys can only switch these flags on; a flag that was already set stays set when
    // its key is not 1.
    if (Vrak::Keys::Get(Vrak::Keys::kMultiplayer) == 1) IsMultiplayer = true;
    if (Vrak::Keys::Get(Vrak::Keys::kSER) == 1) IsSpecialEvent = true;
    if (const auto* identity = GetComponent<TuningLoader>()) {
        CarNumber = identity->CarNumber;
        CarName = identity->CarName;
    }
    if (!neonLoader) neonLoader = GetComponent<LoadNeon>();
    mobile = true;
    // Multiplayer is tested first, so it wins when both flags are set.
    if (IsMultiplayer) {
        StartCoroutine(LoadAndStart());
    } else if (IsSpecialEvent) {
        SpecialEventPaint();
    } else {
        // The showroom's materials are not the race car's: the stored paint is put on here.
        PaintStored();
    }
}

int PaintLoader_Net::StoredBodyColour() const {
    // A car never painted (or given a free apply, -1) keeps its model's colour, offline and
    // online alike, rather than turning white.
    return CarKeys::Read(CarNumber, CarKeys::kBodyCol, true);
}

void PaintLoader_Net::PaintStored() {
    const int livery = CarKeys::Read(CarNumber, CarKeys::kLivery, false);
    // For a painted livery this call leaves the decal layer alone, and the block below fills it
    // from the file. The colours, highlight and blur are set here either way.
    UpdateBodySE(livery, StoredBodyColour(), CarKeys::Read(CarNumber, CarKeys::kSpecCol, false),
                 CarKeys::Read(CarNumber, CarKeys::kOpacity, false));
    if (const CarKeys::Livery kind = CarKeys::ClassifyLivery(livery); kind.kind == CarKeys::LiveryKind::Painted) {
        // Offline no transfer brings the painter's picture: it is read here once, and its pieces share it.
        auto picture = BodyParts.empty() ? nullptr : LiveryFile::Read(CarNumber, kind.index, kMaxLiverySide);
        if (!BodyParts.empty() && !picture)
            Log::Warningf("Car \"{}\": painted livery slot {} gives no picture; the body keeps its paint", name(), kind.index);
        for (size_t i = 0; picture && i < BodyParts.size(); ++i) {
            MeshRenderer* piece = BodyParts[i].get();
            if (!piece) continue;
            // A piece with no entry in BodyIndex uses its material 0: with three pieces and
            // BodyIndex {2}, the materials are 2, 0 and 0.
            if (auto m = PieceMaterial(*piece, i < BodyIndex.size() ? BodyIndex[i] : 0)) m->SetTexture("_DecalLayer", picture);
        }
    }
    UpdateGlassSE(CarKeys::Read(CarNumber, CarKeys::kGlassCol, false), CarKeys::Read(CarNumber, CarKeys::kGlassDecal, false));
    UpdateWheelSE(CarKeys::Read(CarNumber, CarKeys::kWheelCol, false));
    const int neon = CarKeys::Read(CarNumber, CarKeys::kNeonCol, false);
    // The neon loader pulses the neon offline; here only its colour and shape are set.
    ApplyNeon(neon, 0, CarKeys::Read(CarNumber, CarKeys::kNeonShape, false));
    UpdateSmokeSE(CarKeys::Read(CarNumber, CarKeys::kSmokeCol, false));
}

// Sends the owner's stored paint to the room in steps. The waits add up, so the body goes out
// after at least 0.2 s, the glass after 0.4, the wheels after 0.5, the neon after 0.6 and the
// smoke after 0.7. A part the car lacks is not sent, though its wait still passes.
Routine PaintLoader_Net::LoadAndStart() {
    co_await Wait(0.1f);
    if (!view) view = GetComponent<NetworkView>();
    if (!view) {
        Log::Warningf("Car \"{}\" has no network view online: its stored paint applies here only", name());
        PaintStored();
        co_return;
    }
    // Only the owner's client reads its store and sends; on the other clients this car waits for
    // the messages.
    if (!view->IsMine()) co_return;
    co_await Wait(0.1f);
    if (!BodyParts.empty()) {
        BodyLiveryIndex = CarKeys::Read(CarNumber, CarKeys::kLivery, false);
        BodyColorIndex = StoredBodyColour();
        SpecularColorIndex = CarKeys::Read(CarNumber, CarKeys::kSpecCol, false);
        OpacityValue = CarKeys::Read(CarNumber, CarKeys::kOpacity, false);
        const CarKeys::Livery livery = CarKeys::ClassifyLivery(BodyLiveryIndex);
        // Runs beside this routine, so the slow picture transfer does not hold back the glass,
        // wheels, neon and smoke.
        if (livery.kind == CarKeys::LiveryKind::Painted) StartCoroutine(LoadBytesFromAndroid(livery.index));
        // The index is sent for a painted livery too: receivers then set the colours and leave the
        // decal layer for the picture.
        view->RPC("UpdateBody", RpcTarget::AllBuffered, BodyLiveryIndex, BodyColorIndex, SpecularColorIndex, OpacityValue);
    }
    co_await Wait(0.2f);
    if (GlassPart) {
        GlassColorIndex = CarKeys::Read(CarNumber, CarKeys::kGlassCol, false);
        GlassLiveryIndex = CarKeys::Read(CarNumber, CarKeys::kGlassDecal, false);
        view->RPC("UpdateGlass", RpcTarget::AllBuffered, GlassColorIndex, GlassLiveryIndex);
    }
    co_await Wait(0.1f);
    if (!WheelParts.empty()) {
        WheelColorIndex = CarKeys::Read(CarNumber, CarKeys::kWheelCol, false);
        view->RPC("UpdateWheel", RpcTarget::AllBuffered, WheelColorIndex);
    }
    co_await Wait(0.1f);
    if (projector) {
        neonIndex = CarKeys::Read(CarNumber, CarKeys::kNeonCol, false);
        shapeIndex = CarKeys::Read(CarNumber, CarKeys::kNeonShape, false);
        const float speed = CarKeys::Read(CarNumber, CarKeys::kPulseSpeed, false);
        view->RPC("UpdateNeon", RpcTarget::AllBuffered, neonIndex, speed, shapeIndex);
    }
    co_await Wait(0.1f);
    view->RPC("UpdateSmoke", RpcTarget::AllBuffered, CarKeys::Read(CarNumber, CarKeys::kSmokeCol, false));
}

void PaintLoader_Net::SpecialEventPaint() {
    Random& random = gameObject().world().random();
    // One draw in three gives a blur of 5, the others 0.
    const float blur = random.Range(0, 3) == 0 ? 5.0f : 0.0f;
    const int livery = random.Range(0, static_cast<int>(BodyLivery.size()));
    const int colour = random.Range(0, static_cast<int>(BodyColors.size()));
    const int highlight = random.Range(0, static_cast<int>(BodyColors.size()));
    Body(livery, colour, highlight, blur, true);
    UpdateGlassSE(random.Range(0, static_cast<int>(GlassColor.size())), random.Range(0, static_cast<int>(GlassLivery.size())));
    UpdateWheelSE(random.Range(0, static_cast<int>(BodyColors.size())));
    // 0 and 1 leave the neon at colour 0, which is off; 2 draws a steady colour and 3 a pulsing
    // one. The colour draw can itself give 0, so at most half of the cars are expected to show
    // neon. A speed of 1.5 to 3 means a full pulse of about 1.33 down to 0.67 seconds.
    const int n = random.Range(0, 4);
    int neon = 0;
    float speed = 0;
    if (n >= 2) neon = random.Range(0, static_cast<int>(NeonPalette().size()));
    if (n == 3) speed = random.Range(1.5f, 3.0f);
    ApplyNeon(neon, speed, random.Range(0, static_cast<int>(NeonTXT.size())));
    UpdateSmokeSE(random.Range(0, kSmokeColours));
}

// Refuses a message only when its sender is not 0, the car has a view and that view belongs to
// another player. A sender of 0, or a car without a view, passes.
bool PaintLoader_Net::FromOwner(const char* message, const MessageInfo& info) {
    const NetworkView* carView = view ? view.get() : GetComponent<NetworkView>();
    if (info.senderActor != 0 && carView && carView->ownerActor() != info.senderActor) {
        Log::Warningf("Ignored \"{}\" from player {}: car \"{}\" is not theirs", message, info.senderActor, name());
        return false;
    }
    return true;
}

// A bad index costs only the part it names: callers skip that setting and carry on with the rest
// where they can.
bool PaintLoader_Net::Check(const char* what, size_t size, int index) {
    if (Holds(size, index)) return true;
    Log::Warningf("Car \"{}\": {} {} is not among its {}; it is left as it is", name(), what, index, size);
    return false;
}

// The callback is taken by value, so it and the values it captured live in the coroutine until the
// wait is over. A reference would point at a temporary that is gone by then.
Routine PaintLoader_Net::After(float seconds, std::function<void()> paint) {
    co_await Wait(seconds);
    paint();
}

void PaintLoader_Net::UpdateBody(int Livery, int Color, int Highlight, float Opac, const MessageInfo& info) {
    // The sender is checked on arrival, before the delay, because the delayed call no longer has
    // the message info. The other Update messages work in the same way.
    if (!FromOwner("UpdateBody", info)) return;
    StartCoroutine(After(kBodyDelay, [this, Livery, Color, Highlight, Opac] { UpdateBodySE(Livery, Color, Highlight, Opac); }));
}
void PaintLoader_Net::UpdateGlass(int gla, int livery, const MessageInfo& info) {
    if (!FromOwner("UpdateGlass", info)) return;
    StartCoroutine(After(kGlassDelay, [this, gla, livery] { UpdateGlassSE(gla, livery); }));
}
void PaintLoader_Net::UpdateWheel(int col, const MessageInfo& info) {
    if (!FromOwner("UpdateWheel", info)) return;
    StartCoroutine(After(kWheelDelay, [this, col] { UpdateWheelSE(col); }));
}
void PaintLoader_Net::UpdateNeon(int neo, float speed, int sha, const MessageInfo& info) {
    if (!FromOwner("UpdateNeon", info)) return;
    StartCoroutine(After(kNeonDelay, [this, neo, speed, sha] { UpdateNeonSE(neo, speed, sha); }));
}
void PaintLoader_Net::UpdateSmoke(int smo, const MessageInfo& info) {
    if (!FromOwner("UpdateSmoke", info)) return;
    StartCoroutine(After(kSmokeDelay, [this, smo] { UpdateSmokeSE(smo); }));
}

std::shared_ptr<Material> PaintLoader_Net::PieceMaterial(MeshRenderer& r, int index) {
    const auto& materials = r.materials();
    // A null return tells the caller to skip this piece and go on with the others.
    if (!Holds(materials.size(), index)) {
        Log::Warningf("Car \"{}\": piece \"{}\" has no material {}", name(), r.gameObject().name(), index);
        return nullptr;
    }
    return materials[static_cast<size_t>(index)];
}

void PaintLoader_Net::UpdateBodySE(int Livery, int Color, int Highlight, float Opac) { Body(Livery, Color, Highlight, Opac, false); }

void PaintLoader_Net::Body(int livery, int colour, int highlight, float blur, bool randomLivery) {
    // A negative colour is the normal state of a car never painted, so it is skipped without the
    // warning that Check would log.
    const bool setColour = colour >= 0 ? Check("body colour", BodyColors.size(), colour) : false;
    const bool setHighlight = Check("specular colour", BodyColors.size(), highlight);
    // The finite test turns away infinity and NaN. A refused blur does not stop the colours or the
    // livery from being applied.
    const bool setBlur = std::isfinite(blur) && blur >= 0 && blur <= kMaxBlur;
    if (!setBlur) Log::Warningf("Car \"{}\": \"_Blur\" {} is outside 0 to {}; it is left as it is", name(), blur, kMaxBlur);
    std::shared_ptr<Texture> layer;
    // Keeps two cases apart: a null layer with setLayer true removes the present decal, while
    // setLayer false leaves it in place. No livery, or a special event that drew no preset, takes
    // the first; an unknown preset or a painted livery takes the second.
    bool setLayer = true;
    if (randomLivery) {
        // A special event shows a preset on half of the cars.
        if (gameObject().world().random().Range(0, 2) == 1 && Holds(BodyLivery.size(), livery))
            layer = BodyLivery[static_cast<size_t>(livery)];
    } else {
        const CarKeys::Livery kind = CarKeys::ClassifyLivery(livery);
        switch (kind.kind) {
            case CarKeys::LiveryKind::None: break;
            case CarKeys::LiveryKind::Rust: layer = rustyColor; break;
            case CarKeys::LiveryKind::Preset:
                setLayer = Check("livery", BodyLivery.size(), kind.index);
                if (setLayer) layer = BodyLivery[static_cast<size_t>(kind.index)];
                break;
            default: setLayer = false;  // a painted livery arrives by its own transfer, or PaintStored reads it
        }
    }
    for (size_t i = 0; i < BodyParts.size(); ++i) {
        MeshRenderer* piece = BodyParts[i].get();
        if (!piece) continue;  // hidden pieces too: a body-kit change may show them later
        auto m = PieceMaterial(*piece, i < BodyIndex.size() ? BodyIndex[i] : 0);
        if (!m) continue;
        if (setColour) m->SetColor("_Color", BodyColors[static_cast<size_t>(colour)]);
        if (setHighlight) m->SetColor("_SpecColor", BodyColors[static_cast<size_t>(highlight)]);
        if (setBlur) m->SetFloat("_Blur", blur);
        if (setLayer) m->SetTexture("_DecalLayer", layer);
    }
}

void PaintLoader_Net::UpdateGlassSE(int gla, int livery) {
    if (!GlassPart) return;
    // The material is needed before the colour is worked out, because the tint takes its alpha
    // from the colour already on it.
    auto m = PieceMaterial(*GlassPart, GlassIndex);
    if (!m) return;
    if (Check("glass colour", GlassColor.size(), gla)) {
        // The tint keeps the glass's own see-through.
        Color tint = GlassColor[static_cast<size_t>(gla)];
        tint.a = m->GetColor("_Color").a;
        m->SetColor("_Color", tint);
    }
    // With no decals listed, index 0 still means bare glass and clears the layer; Check would
    // refuse it and log a warning.
    if (GlassLivery.empty() && livery == 0) m->SetTexture("_DecalLayer", nullptr);  // the plain glass
    else if (Check("glass decal", GlassLivery.size(), livery)) m->SetTexture("_DecalLayer", GlassLivery[static_cast<size_t>(livery)]);
}

void PaintLoader_Net::UpdateWheelSE(int col) {
    // Checked once before the loop, so a bad index gives one warning and not one for each wheel.
    if (!Check("wheel colour", BodyColors.size(), col)) return;
    for (auto& piece : WheelParts) {
        if (!piece) continue;
        if (auto m = PieceMaterial(*piece, Wheelindex)) m->SetColor("_Color", BodyColors[static_cast<size_t>(col)]);
    }
}

void PaintLoader_Net::UpdateNeonSE(int neo, float speed, int sha) { ApplyNeon(neo, speed, sha); }

// Sets the neon's colour, shape, visibility and pulse together. Colour and speed are checked
// before anything changes, so a refused call leaves the running pulse as it was. A bad shape is
// milder: the old shape stays and the rest is applied.
void PaintLoader_Net::ApplyNeon(int colour, float speed, int shape) {
    if (!projector) return;
    const auto& palette = NeonPalette();
    if (!Check("neon colour", palette.size(), colour)) return;
    if (!std::isfinite(speed) || speed < 0 || speed > kMaxPulseSpeed) {
        Log::Warningf("Car \"{}\": neon pulse speed {} is outside 0 to {}; the neon is left as it is", name(), speed,
                      kMaxPulseSpeed);
        return;
    }
    // One material for the car's neon, and one pulse at a time.
    if (!neonMaterial_) {
        if (auto* renderer = projector->GetComponent<MeshRenderer>()) {
            if (!renderer->material()) renderer->SetMaterial(std::make_shared<Material>(NeonShader));
            neonMaterial_ = renderer->material();
        }
    }
    // The running pulse holds references to PulseSpeed, Nintensity and pulseColor, so it has to
    // stop before they get new values. Left running, it would step the same intensity as the new
    // one and the neon would fade at double pace.
    if (pulseRoutine_) {
        StopCoroutine(pulseRoutine_);
        pulseRoutine_ = {};
    }
    const Color c = palette[static_cast<size_t>(colour)];
    if (neonMaterial_) {
        // Writes the full colour first, so a steady neon does not stay at the dimmed shade where
        // an earlier pulse stopped.
        neonMaterial_->SetColor("_Color", c);
        // As with the glass, shape 0 with no shapes listed clears the texture instead of giving a
        // warning.
        if (NeonTXT.empty() && shape == 0) neonMaterial_->SetTexture("_ShadowTex", nullptr);
        else if (Check("neon shape", NeonTXT.size(), shape)) neonMaterial_->SetTexture("_ShadowTex", NeonTXT[static_cast<size_t>(shape)]);
        neonMaterial_->SetTexture("_FalloffTex", NeonFallOff);
    }
    // Colour 0 means no neon. At quality level 0 a lit neon takes the place of the ground shadow;
    // at other levels the shadow is left as it is. Switching the neon off brings the shadow back.
    if (colour != 0) {
        projector->SetActive(true);
        if (QualitySettings::GetQualityLevel() == 0 && Shadow) Shadow->SetActive(false);
    } else {
        projector->SetActive(false);
        if (Shadow) Shadow->SetActive(true);
    }
    PulseSpeed = speed;
    Nintensity = 1;
    if (speed > 0 && neonMaterial_) {
        // Copied to a member because the pulse keeps a reference to the colour, and the local c is
        // gone once this method returns.
        pulseColor = c;
        // The false makes the pulse rise first, so it starts from dark. At speed 2 it takes half a
        // second to reach full and another half to fade.
        pulseRoutine_ = StartCoroutine(
            Vrak::NeonPulse(gameObject().world(), [m = neonMaterial_] { return m; }, PulseSpeed, Nintensity, pulseColor, false));
    }
}

void PaintLoader_Net::UpdateSmokeSE(int smo) {
    // The number of colours is passed as the size, so valid indices run from 0 to kSmokeColours -
    // 1.
    if (!Check("tyre smoke colour", kSmokeColours, smo)) return;
    SmokeColor = smo;
    for (DriftSmokeParticlesQuality* smoke : GetComponentsInChildren<DriftSmokeParticlesQuality>(true)) smoke->SetColor(smo);
}

// ---- The painted livery's transfer.

Routine PaintLoader_Net::LoadBytesFromAndroid(int slot) {
    // Reads the painted picture, encodes it as PNG and hands the bytes to the sender, with a
    // second's wait before each of the last two steps. Any failure ends the transfer before a
    // message has gone out, so receivers keep the layer they have.
    if (slot < 0 || slot >= CarKeys::kPaintedSlots) {
        Log::Warningf("Car \"{}\": painted livery slot {} does not exist; no livery is sent", name(), slot);
        co_return;
    }
    // Used in the warnings only; the picture itself is read by car number and slot.
    const std::string file = LiveryFile::FileName(CarNumber, slot).value_or("?");
    std::shared_ptr<Texture2D> loaded = LiveryFile::Read(CarNumber, slot, kMaxLiverySide);
    if (!loaded) {
        Log::Warningf("Car \"{}\": painted livery \"{}\" cannot be read; no livery is sent", name(), file);
        co_return;
    }
    TextureToSend = std::move(loaded);
    co_await Wait(1.0f);
    // Only a picture the others can decode goes out.
    if (!TextureToSend) co_return;
    _bites = TextureToSend->EncodeToPNG();
    TextureToSend = nullptr;
    // Holds the sender to the same range, 1 to kMaxLiveryBytes, that RpcPrepareToReceiveBytes
    // accepts.
    if (_bites.empty() || static_cast<int>(_bites.size()) > kMaxLiveryBytes) {
        Log::Warningf("Car \"{}\": painted livery \"{}\" could not be encoded for the room; no livery is sent", name(),
                      file);
        _bites.clear();
        co_return;
    }
    co_await Wait(1.0f);
    if (!view) co_return;
    // The routine takes the bytes by value, so clearing the member afterwards does not touch what
    // is being sent.
    StartCoroutine(SendBytesToClientsRoutine(view->viewID, std::move(_bites)));
    _bites.clear();
}

Routine PaintLoader_Net::SendBytesToClientsRoutine(int transmissionId, Bytes data) {
    if (!view) co_return;
    // The size goes first: receivers make room from it and ignore chunks for which they have no
    // entry.
    view->RPC("RpcPrepareToReceiveBytes", RpcTarget::AllBuffered, transmissionId, static_cast<int>(data.size()));
    co_await NextFrame();
    serverTransmissionIds.push_back(transmissionId);
    size_t index = 0;
    while (index < data.size()) {
        // The last chunk carries what is left. If defaultBufferSize were 1000, a file of 2500
        // bytes would go out as 1000, 1000 and 500.
        const size_t n = std::min(static_cast<size_t>(defaultBufferSize), data.size() - index);
        // Tested again on each round, because the view may have gone during the wait.
        if (!view) co_return;
        view->RPC("ReceiveAndManageCustomLivery", RpcTarget::AllBuffered, transmissionId,
                  Bytes(data.begin() + static_cast<std::ptrdiff_t>(index), data.begin() + static_cast<std::ptrdiff_t>(index + n)));
        index += n;
        co_await Wait(0.1f);
        ++SendedChunk;
    }
    std::erase(serverTransmissionIds, transmissionId);
}

void PaintLoader_Net::RpcPrepareToReceiveBytes(int transmissionId, int expectedSize, const MessageInfo& info) {
    if (!FromOwner("RpcPrepareToReceiveBytes", info)) return;
    const NetworkView* carView = view ? view.get() : GetComponent<NetworkView>();
    // A livery is sent under the view id of its own car, so another id does not belong here.
    if (carView && transmissionId != carView->viewID) {
        Log::Warningf("Ignored a livery for view {} on car \"{}\" (view {})", transmissionId, name(), carView->viewID);
        return;
    }
    if (expectedSize < 1 || expectedSize > kMaxLiveryBytes) {
        Log::Warningf("Ignored a livery of {} bytes for car \"{}\": a livery holds 1 to {} bytes", expectedSize, name(),
                      kMaxLiveryBytes);
        return;
    }
    // emplace keeps an entry that already exists, so without this erase a new livery would carry
    // on in the old one's half-filled buffer.
    if (clientTransmissionData.erase(transmissionId) > 0)
        Log::Warningf("Car \"{}\": a new livery replaces one still arriving", name());
    // The buffer has its full size from the start: data.size() is the expected total and
    // curDataIndex the part filled so far.
    auto [it, added] = clientTransmissionData.emplace(transmissionId, TransmissionData(Bytes(static_cast<size_t>(expectedSize))));
    it->second.lastActivity = gameObject().world().unscaledTime();
}

namespace {
bool TooLarge(const ImageInfo& header) {
    return header.width > PaintLoader_Net::kMaxLiverySide || header.height > PaintLoader_Net::kMaxLiverySide;
}
}  // namespace

void PaintLoader_Net::ReceiveAndManageCustomLivery(int transmissionId, Bytes recBuffer, const MessageInfo& info) {
    if (!FromOwner("ReceiveAndManageCustomLivery", info)) return;
    auto it = clientTransmissionData.find(transmissionId);
    // Chunks of a transfer that was refused, timed out or never announced end here without a log.
    if (it == clientTransmissionData.end()) return;  // no header, or already complete
    TransmissionData& entry = it->second;
    const size_t at = static_cast<size_t>(entry.curDataIndex);
    // The chunk is compared with the room left. With 2500 bytes expected and 2000 here, 500 fit
    // and 501 are dropped. A stored entry is never full, since it is removed once complete, so the
    // subtraction cannot wrap below zero.
    if (recBuffer.empty() || recBuffer.size() > entry.data.size() - at) {
        Log::Warningf("Car \"{}\": a livery chunk of {} bytes does not fit the {} left; it is dropped", name(),
                      recBuffer.size(), entry.data.size() - at);
        return;
    }
    // Only the first chunk can hold the header. If no size can be read from it the transfer goes
    // on, and LoadImage decides at the end.
    if (at == 0) {
        // A PNG's size is in its first bytes: a picture too large is refused before the rest arrives.
        if (const auto header = ProbeImage(recBuffer); header && TooLarge(*header)) {
            Log::Warningf("Car \"{}\": the livery arriving is a picture of {} x {}, above {} a side; it is refused",
                          name(), header->width, header->height, kMaxLiverySide);
            clientTransmissionData.erase(it);
            return;
        }
    }
    // Chunks carry no position and are placed one after another, so they must arrive in the order
    // they were sent.
    std::copy(recBuffer.begin(), recBuffer.end(), entry.data.begin() + static_cast<std::ptrdiff_t>(at));
    entry.curDataIndex += static_cast<int>(recBuffer.size());
    entry.lastActivity = gameObject().world().unscaledTime();
    if (static_cast<size_t>(entry.curDataIndex) < entry.data.size()) return;

    // The bytes are moved out before the erase, which destroys the entry that held them.
    _ReceivedBites = std::move(entry.data);
    clientTransmissionData.erase(it);
    // A small file can hold a huge picture: nothing beyond what a sender makes is decoded.
    auto picture = std::make_shared<Texture2D>(1, 1);
    if (std::string why; !picture->LoadImage(_ReceivedBites, LiveryFile::kBudget, &why)) {
        Log::Warningf("Car \"{}\": the livery received from player {} is not a picture it opens ({}); the body "
                      "keeps its layer", name(), info.senderActor, why);
    } else {
        picture->Apply();
        // The body pieces share this one texture, so the picture is not copied for each of them.
        for (size_t i = 0; i < BodyParts.size(); ++i) {
            MeshRenderer* piece = BodyParts[i].get();
            if (!piece) continue;
            if (auto m = PieceMaterial(*piece, i < BodyIndex.size() ? BodyIndex[i] : 0)) m->SetTexture("_DecalLayer", picture);
        }
        TextureReceived = picture;
    }
    _ReceivedBites.clear();
    // Clearing alone keeps the capacity, so this asks for the livery's memory to be given back.
    _ReceivedBites.shrink_to_fit();
}

// Drops transfers that have gone quiet. The time counts from the last accepted chunk, or from the
// header if none came, so a long transfer survives as long as it keeps moving.
void PaintLoader_Net::Update() {
    if (clientTransmissionData.empty()) return;
    const double now = gameObject().world().unscaledTime();
    for (auto it = clientTransmissionData.begin(); it != clientTransmissionData.end();) {
        if (now - it->second.lastActivity > kTransferTimeout) {
            Log::Warningf("Car \"{}\": a livery stopped arriving ({} of {} bytes); it is dropped", name(),
                          it->second.curDataIndex, it->second.data.size());
            // erase returns the next entry; stepping on from the erased one would use an invalid
            // iterator.
            it = clientTransmissionData.erase(it);
        } else {
            ++it;
        }
    }
}
