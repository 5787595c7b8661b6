// The handlers of the spawn handshake that dress another player's car: its name tag and
// its map pointer.
#include <string>

#include "platform/net/Network.h"
#include "race/CameraManager.h"
#include "race/RaceManager.h"
#include "race/RacerName.h"
#include "race/RacerPointer.h"
#include "race/Statistics.h"

namespace Vrak {

namespace {
constexpr size_t kMaxShownNameBytes = 32;

// A peer's name reaches rich-text tags and the standings: no markup, bounded length,
// cut on a character boundary.
std::string ShownName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '<' && c != '>' && static_cast<unsigned char>(c) >= 0x20) out += c;
    if (out.size() > kMaxShownNameBytes) {
        size_t cut = kMaxShownNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

}  // namespace

void RaceManager::AssignPlayerName(std::string Name, int rep, int placarWiev, const MessageInfo& info) {
    StartCoroutine(NameTagFor(ShownName(Name), rep, placarWiev, info.senderActor));
}

Routine RaceManager::NameTagFor(std::string name, int rep, int viewId, int sender) {
    co_await Wait(0.25f);
    Ref<SceneObject> car = CarOf(viewId, sender, "AssignPlayerName");
    if (!car) co_return;
    co_await EndOfFrame();

    if (!car) co_return;
    if (auto* stats = car->GetComponent<Statistics>()) stats->racerDetails.racerName = name;
    co_await EndOfFrame();

    SceneObject* tagObject = racerName.empty() ? nullptr : gameObject().world().Instantiate(racerName);
    RacerName* found = tagObject ? tagObject->GetComponentInChildren<RacerName>(true) : nullptr;
    if (!found) {
        Log::Warningf("No name tag template \"{}\" for {}", racerName, name);
        co_return;
    }
    Ref<RacerName> tag = found;
    co_await EndOfFrame();

    if (!tag || !car) co_return;
    tag->target = car;
    co_await EndOfFrame();

    if (!tag || !car) co_return;
    tag->Initialize(name);
    co_await EndOfFrame();

    if (!tag) co_return;
    tag->EnableReputation(rep);
    co_await EndOfFrame();

    if (!tag) co_return;
    if (_PlayerCar) tag->player = _PlayerCar;
    else if (CameraManager::instance) tag->player = CameraManager::instance->playerCamera;
}

void RaceManager::AssignOthersPointer(int placarWiev, const MessageInfo& info) {
    StartCoroutine(PointerFor(placarWiev, info.senderActor));
}

Routine RaceManager::PointerFor(int viewId, int sender) {
    co_await Wait(0.3f);
    Ref<SceneObject> car = CarOf(viewId, sender, "AssignOthersPointer");
    co_await EndOfFrame();
    if (!car || opponentPointer.empty()) co_return;
    if (SceneObject* pointer = gameObject().world().Instantiate(opponentPointer))
        if (auto* marker = pointer->GetComponent<RacerPointer>()) marker->target = car;
}

}  // namespace Vrak
