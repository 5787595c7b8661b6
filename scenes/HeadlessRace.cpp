#include "scenes/HeadlessRace.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "common/Keys.h"
#include "common/RaceEnums.h"
#include "online/ConnectAndJoinRace.h"
#include "online/RoomNames.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/store/SettingsStore.h"
#include "race/PlayerData.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "scenes/Autopilot.h"
#include "scenes/SceneCatalog.h"

namespace tolvan::scenes {

bool WriteHandOffKeys(const RaceOptions& o, std::string& error) {
    namespace K = Vrak::Keys;
    if (o.raceType && !Vrak::ParseRaceType(*o.raceType)) {
        error = "unknown race type \"" + *o.raceType + "\" (Circuit, LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination, Drift)";
        return false;
    }
    if (o.difficulty && !Vrak::ParseAiDifficulty(*o.difficulty)) {
        error = "unknown difficulty \"" + *o.difficulty + "\" (Easy, Medium, Hard)";
        return false;
    }
    if (o.car && !World::HasTemplate("PlayerVehicles/" + *o.car)) {
        error = "unknown car \"" + *o.car + "\"";
        return false;
    }
    if (o.car) Settings::SetString(K::kPlayerVehicle.name, *o.car);
    if (o.raceType) Settings::SetString(K::kRaceType.name, *o.raceType);
    if (o.difficulty) Settings::SetString(K::kAiDifficulty.name, *o.difficulty);
    if (o.opponents) Settings::SetInt(K::kOpponents.name, *o.opponents);
    if (o.laps) Settings::SetInt(K::kLaps.name, *o.laps);
    if (o.reverse) Settings::SetInt(K::kReverse.name, *o.reverse ? 1 : 0);
    return true;
}

RaceBaseline RaceBaseline::Now() {
    Vrak::PlayerData::LoadCurrency();
    return {Vrak::PlayerData::currency, Settings::GetInt(Vrak::Keys::kReputation.name, Vrak::Keys::kReputation.missing)};
}

void ReadPayments(RaceResult& result, const RaceBaseline& before) {
    namespace K = Vrak::Keys;
    Vrak::PlayerData::LoadCurrency();
    result.balance = Vrak::PlayerData::currency;
    result.moneyPaid = result.balance - before.money;
    // Waits for the file once more: a balance printed here must be one that is on disk.
    result.saved = Settings::Flush();
    result.reputationPaid = Settings::GetInt(K::kReputation.name, K::kReputation.missing) - before.reputation;
}

void PrintResults(const std::string& track, const RaceResult& result) {
    auto* race = Vrak::RaceManager::instance.get();
    std::printf("Track %s, %s, %d lap(s)\n", track.c_str(),
                race ? std::string(Vrak::ToString(race->_raceType)).c_str() : "?", race ? race->totalLaps : 0);
    if (auto* ranks = Vrak::RankManager::instance.get()) {
        std::printf("Standings:\n");
        int position = 1;
        for (const auto& entry : ranks->racerRanks) {
            if (!entry.racer) continue;
            auto* stats = entry.racer->GetComponent<Vrak::Statistics>();
            // Names come from other players: nothing of theirs reaches the terminal as a control character.
            const std::string shown = Vrak::RaceManager::ShownName(stats ? stats->racerDetails.racerName : entry.racer->name());
            std::printf("  %d. %-20s %s%s\n", position++, shown.c_str(),
                        stats && stats->finishedRace ? "finished" : "racing",
                        stats && stats->knockedOut ? ", knocked out" : "");
        }
    }
    if (result.finished)
        std::printf("Finished in place %d after %.1f s\n", result.place, result.seconds);
    else if (result.knockedOut)
        std::printf("Knocked out after %.1f s\n", result.seconds);
    else
        std::printf("Did not finish (%.1f s of game time)\n", result.seconds);
    std::printf("Money paid: %d  Reputation paid: %d  Balance: %d%s\n", result.moneyPaid, result.reputationPaid,
                result.balance, result.saved ? "" : " (not saved yet)");
    // The file may come free before the game ends; the game's last attempt says what happened.
    if (!result.saved)
        Log::Warningf("The settings file {} could not be written yet: the balance and the other changes of this "
                      "race are tried once more before the game ends",
                      Settings::Store().file().string());
}

RaceResult RunRace(World& world, const RaceOptions& options) {
    namespace K = Vrak::Keys;
    RaceResult result;
    std::string track = options.track.empty() ? FirstTrack() : options.track;
    const RaceBaseline before = RaceBaseline::Now();
    const int wasOnline = Vrak::Keys::Get(K::kMultiplayer);
    if (options.online) {
        // As the menu does it: the mode switch first, then the room, and the track loads at once.
        Vrak::Keys::Set(K::kMultiplayer, 1);
        SceneObject& holder = world.CreateObject("Online");
        world.DontDestroyOnLoad(holder);
        auto& joiner = holder.AddComponent<ConnectAndJoinRace>();
        joiner.rule = ConnectAndJoinRace::Rule::FirstOfScene;
        joiner.scene = track;
        joiner.loadScene = true;
        std::string name = Settings::GetString(K::kPlayerName.name, "Player");
        if (name.empty()) name = "Player";
        const std::string type = options.raceType.value_or("Circuit");
        const int laps = options.laps.value_or(3);
        joiner.roomName = RoomNames::RaceRoom(track, type, laps, name);
        Network::SetNickName(name);
        Network::ConnectUsingSettings("TOLVAN");
    } else {
        Vrak::Keys::Set(K::kMultiplayer, 0);
        world.LoadSceneNow(track);
    }

    Ref<Vrak::Statistics> player;
    bool sawSession = false, sawConnection = false;
    bool autopilotFitted = false;
    bool startPressed = false;
    const long frameLimit = static_cast<long>(options.maxSeconds / options.frameTime);
    const auto wallStart = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frameLimit; ++frame) {
        world.Step(options.frameTime);
        // Other players live in real time: online, the race runs at the clock's pace.
        if (options.online)
            std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(options.frameTime * (frame + 1)));
        auto* race = Vrak::RaceManager::instance.get();
        if (options.online) {
            // Waiting on in real time for a race that is gone would only idle to the time limit.
            sawConnection = sawConnection || Network::IsConnected();
            if (sawSession && !race) {
                std::printf("The online race is gone (now in \"%s\"): the race did not end\n",
                            world.activeScene().name().c_str());
                break;
            }
            // Without a connection a race with no car of ours cannot get one.
            if (Network::State() == ClientState::Idle && !(race && race->_PlayerCar)) {
                std::printf(sawConnection ? "The connection to the room server is gone: the race did not end\n"
                            : Network::LastDisconnectCause() == DisconnectCause::ServerFull
                                ? "The room server is full: try again later\n"
                                : "The room server could not be reached\n");
                break;
            }
        }
        if (!race) continue;
        sawSession = true;
        if (!player && race->_PlayerCar) player = race->_PlayerCar->GetComponent<Vrak::Statistics>();
        if (options.autopilot && !autopilotFitted && race->_PlayerCar) {
            race->_PlayerCar->AddComponent<Autopilot>();
            autopilotFitted = true;
        }
        // A race that waits on its grid for the start button gets it pressed after a second.
        // Online only the master's signal starts the race.
        if (race->_raceState == Vrak::RaceState::StartingGrid && race->showStartingGrid && !race->IsMultiplayer &&
            !startPressed &&
            world.timeAsDouble() > 1.0 && Vrak::RaceUI::instance) {
            Vrak::RaceUI::instance->StartCountDown();
            startPressed = true;
        }
        // A line of progress every minute of game time, so a long race shows it is alive.
        if (player && frame > 0 && frame % static_cast<long>(60.0f / options.frameTime) == 0) {
            auto* tracker = player->GetComponent<Vrak::ProgressTracker>();
            std::printf("  %.0f s: lap %d, %.1f%% done, %s\n", world.timeAsDouble(), player->lap,
                        tracker ? tracker->raceCompletion : 0.0f, std::string(Vrak::ToString(race->_raceState)).c_str());
            std::fflush(stdout);
        }
        if (player && (player->finishedRace || player->knockedOut)) {
            world.StepFrames(static_cast<int>(1.0f / options.frameTime), options.frameTime);  // rewards are paid at once
            result.finished = player->finishedRace;
            result.knockedOut = player->knockedOut && !player->finishedRace;
            result.place = race->_Finishedposition;
            break;
        }
    }
    result.seconds = world.timeAsDouble();
    Vrak::Keys::Set(K::kMultiplayer, wasOnline);
    ReadPayments(result, before);
    PrintResults(track, result);
    // Leaving the room takes the other players' cars away: the standings are printed first.
    if (options.online) {
        Network::Disconnect();
        world.StepFrames(5, options.frameTime);
    }
    return result;
}

}  // namespace tolvan::scenes
