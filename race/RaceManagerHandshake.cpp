// The handlers of the spawn handshake that dress another player's car: its name tag and
// its map pointer.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/Network.h"
#include "race/CameraManager.h"
#include "race/RaceManager.h"
#include "race/RacerName.h"
#include "race/RacerPointer.h"
#include "race/Statistics.h"

namespace Vrak {

namespace {
constexpr size_t kMaxShownNameBytes = 32;

// The length of the well-formed UTF-8 sequence at `i`, 0 when there is none.
size_t SequenceAt(std::string_view s, size_t i, uint32_t& code) {
    // Plain char may be signed, and a byte of 0x80 or more would then be negative and pass as
    // ASCII in the test below.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // Rejects stray continuation bytes and sequences cut off by the end of the name, before the
    // loop could read past it.
    if (length == 0 || i + length > s.size()) return 0;
    // The shift strips the length marker from the lead byte: for C3 A9 the mask is 0x1F, leaving
    // 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length, the lowest code that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string RaceManager::ShownName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        uint32_t code = 0;
        const size_t length = SequenceAt(name, i, code);
        if (length == 0) {  // a broken byte could start a terminal's control sequence
            ++i;
            continue;
        }
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (!control && code != '<' && code != '>') {
            // The limit is in bytes but cuts between characters: ten three-byte characters fill 30
            // bytes, and an eleventh would make 33, so the name ends there.
            if (out.size() + length > kMaxShownNameBytes) break;
            out.append(name.substr(i, length));
        }
        i += length;
    }
    return out;
}

// Only the sender's number is taken from info, because the coroutine outlives this call and must
// not hold the reference.
void RaceManager::AssignPlayerName(std::string Name, int rep, int placarWiev, const MessageInfo& info) {
    StartCoroutine(NameTagFor(ShownName(Name), rep, placarWiev, info.senderActor));
}

// Car and tag may be destroyed during any wait, so each step tests the references it is about to
// use again.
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
    // Without a car of its own, this client gives the tag the player camera instead.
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
    // The car is tested after the wait and before Instantiate, so no pointer is created without a
    // target.
    if (!car || opponentPointer.empty()) co_return;
    if (SceneObject* pointer = gameObject().world().Instantiate(opponentPointer))
        if (auto* marker = pointer->GetComponent<RacerPointer>()) marker->target = car;
}

}  // namespace Vrak
