/*
 * Brings race settings into the RaceManager by two routes. LoadRacePreferences writes the stored
 * values straight into the session in one call. The online route sends stored settings through
 * view, and each receiver applies them in ApplySharedPreferences, a coroutine spread over several
 * frames that ends with StartMP and a UI refresh. Both routes share Session, StartArrow and
 * ApplyRaceType, and both change nothing when no session is found.
 */
#include "race/DataLoader.h"

#include <algorithm>

#include "common/Keys.h"
#include "garage/TextureOffSet.h"
#include "platform/net/Network.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/SoundManager.h"

namespace Vrak {

namespace {
constexpr int kMinLaps = 1;
constexpr int kMaxLaps = 1000;
}  // namespace

// Prefers a RaceManager on the same object and falls back to the shared instance. The result can
// be null, so callers check it.
RaceManager* DataLoader::Session() const {
    if (auto* own = GetComponent<RaceManager>()) return own;
    return RaceManager::instance.get();
}

void DataLoader::StartArrow(bool isReverse) {
    if (ArrowAnimation) ArrowAnimation->StartArrow(isReverse);
}

// Empty text and text that ParseRaceType rejects both leave _raceType as it was, so callers can
// pass unchecked input.
void DataLoader::ApplyRaceType(RaceManager& race, const std::string& text) {
    if (text.empty()) {
        Log::Info("Race type was not loaded");
        return;
    }
    if (auto type = ParseRaceType(text)) {
        race._raceType = *type;
        Log::Infof("Loading Race Type : {}", ToString(*type));
    }
}

void DataLoader::LoadRacePreferences() {
    RaceManager* race = Session();
    if (!race) return;

    std::string path;
    const auto stored = Keys::GetIfPresent(Keys::kPlayerVehicle);
    const bool specialEvent = Keys::Get(Keys::kSER) == 1;
    if (specialEvent && CarNames.empty()) Log::Warning("Special event without lent cars: racing the stored car");
    // Tested before the stored car, so a special event lends a random car from CarNames even when
    // the player has one stored.
    if (specialEvent && !CarNames.empty()) {
        Log::Info("Loading Player Vehicle : SPECIAL EVENT!");
        path = ResourceFolder + CarNames[Rand::Range(0, static_cast<int>(CarNames.size()))];
    } else if (stored) {
        Log::Info("Loading Player Vehicle : " + *stored);
        path = ResourceFolder + *stored;
    } else {
        Log::Info("Loading Player Vehicle : HAS NO CAR");
        path = ResourceFolder + std::string(kDefaultPlayerVehicle);
    }
    // The stored name only selects a registered template; an unknown one races no player car.
    race->playerCar = World::HasTemplate(path) ? path : std::string();

    // For the name and each setting below, a missing value leaves what the session already holds.
    if (const std::string name = Keys::Get(Keys::kPlayerName); !name.empty()) {
        Log::Info("Loading Player Name : " + name);
        race->playerName = name;
    }
    if (const auto laps = Keys::GetIfPresent(Keys::kLaps)) {
        Log::Infof("Loading Laps : {}", *laps);
        race->totalLaps = *laps;
    }
    if (const auto reverse = Keys::GetIfPresent(Keys::kReverse)) {
        Log::Infof("Loading Reverse : {}", *reverse);
        race->isReverse = *reverse == 1;
    }
    StartArrow(race->isReverse);
    if (const auto opponents = Keys::GetIfPresent(Keys::kOpponents)) {
        // The player counts as a racer too: 3 stored opponents give 4 racers.
        race->totalRacers = *opponents + 1;
        Log::Infof("Loading Racers : {}", *opponents + 1);
    }
    if (const auto difficulty = Keys::GetIfPresent(Keys::kAiDifficulty)) {
        race->aiDifficulty = *difficulty;
        Log::Infof("Loading AI Difficulty : {}", ToString(*difficulty));
    }
    // Reads the key as text, so ApplyRaceType parses it the same way as a name from the network.
    const auto raceType = Keys::GetIfPresent(Keys::SceneKey<std::string_view>{Keys::kRaceType.name});
    if (!raceType) return;
    ApplyRaceType(*race, *raceType);
}

void DataLoader::LoadRacePreferencesMultiplayer() { StartCoroutine(SendRacePreferences()); }

// Settings are read before the wait, so the values sent are those at the time of the call. Missing
// ones go out as 0, empty and 0, which receivers turn into 1 lap, an unchanged race type and
// forward.
Routine DataLoader::SendRacePreferences() {
    const int laps = Settings::GetInt(Keys::kLaps.name, 0);
    const std::string raceType = Settings::GetString(Keys::kRaceType.name, "");
    const int rev = Settings::GetInt(Keys::kReverse.name, 0);
    co_await EndOfFrame();
    if (!view) {
        Log::Warning("No network view to share the race settings through");
        co_return;
    }
    // The argument order must match the bound handler: laps, race type, direction.
    view->RPC("ShareRacePreferencesMultiplayer", RpcTarget::AllBufferedViaServer, laps, raceType, rev);
}

void DataLoader::ShareRacePreferencesMultiplayer(int laps, std::string raceTypeName, int rev) {
    StartCoroutine(ApplySharedPreferences(laps, std::move(raceTypeName), rev));
}

void DataLoader::ShareRacePreferencesMultiplayer(int laps, std::string raceTypeName, int rev, const MessageInfo& info) {
    NetClient& net = NetworkSystem::ClientOf(gameObject().world());
    // A sender of 0, or being outside a room, skips the check. Otherwise an unknown master rejects
    // the message too.
    if (info.senderActor != 0 && net.InRoom()) {
        const auto master = net.MasterClient();
        if (!master || master->ActorNumber() != info.senderActor) {
            Log::Warningf("Ignored the race settings of player {}: only the master client shares them", info.senderActor);
            return;
        }
    }
    ShareRacePreferencesMultiplayer(laps, std::move(raceTypeName), rev);
}

// Looks the session up after the two-second wait, so one created meanwhile is still found. The
// race type must be applied before the drift branch, which reads it.
Routine DataLoader::ApplySharedPreferences(int laps, std::string raceTypeName, int rev) {
    co_await Wait(2.0f);
    RaceManager* race = Session();
    if (!race) co_return;

    Log::Infof("Loading Laps : {}", laps);
    // A peer's lap count is outside input, and zero laps would end the race at once.
    race->totalLaps = std::clamp(laps, kMinLaps, kMaxLaps);
    co_await EndOfFrame();

    Log::Infof("Loading Reverse : {}", rev);
    race->isReverse = rev == 1;
    co_await EndOfFrame();

    StartArrow(race->isReverse);
    co_await EndOfFrame();

    Log::Info("Loading AI Difficulty : Medium");
    race->aiDifficulty = AiDifficulty::Medium;
    co_await EndOfFrame();

    ApplyRaceType(*race, raceTypeName);
    if (SoundManager::instance) SoundManager::instance->ApplyRaceType(race->_raceType);
    co_await EndOfFrame();

    if (race->_raceType == RaceType::Drift) {
        race->SetDriftPoints();
        if (RaceUI::instance) RaceUI::instance->InizializeDriftUI();
        co_await EndOfFrame();
    }

    race->StartMP();
    co_await EndOfFrame();

    if (RaceUI::instance) {
        RaceUI::instance->ConfigureUiBasedOnRaceType();
        RaceUI::instance->UpdateUIPanels();
    }
}

}  // namespace Vrak
