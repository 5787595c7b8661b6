/*
 * Two repeating calls keep the standings: RacerPosition sorts the racers into racerRanks, and
 * SetCarRank turns row numbers, or drift points, into the rank held by each car's Statistics.
 * RefreshCounts feeds both by deriving racerStats, the counts and the number of rows from
 * m_racers. Adding or removing a player changes m_racers at once, while the derived data follows
 * half a second later through RefreshRacerCountDelayed. In that gap the lists and counts may
 * disagree, so the loops check both.
 */
#include "race/RankManager.h"

#include <algorithm>
#include <cmath>

#include "race/DriftPointController.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace Vrak {

Ref<RankManager> RankManager::instance;

namespace {
constexpr int kOnlineEntries = 5;

bool IsSpeedTrapRace() {
    RaceManager* race = RaceManager::instance.get();
    return race && race->_raceType == RaceType::SpeedTrap;
}

// Best first; a NaN key sorts lowest.
void SortBestFirst(std::vector<RankManager::Ranker>::iterator first, std::vector<RankManager::Ranker>::iterator last) {
    const bool bySpeed = IsSpeedTrapRace();
    // NaN is replaced because comparing with it is false both ways, which breaks the strict weak
    // ordering that stable_sort requires.
    auto key = [bySpeed](const RankManager::Ranker& r) {
        float k = bySpeed ? r.speedRecord : r.raceCompletion;
        return std::isnan(k) ? -INFINITY : k;
    };
    // Equal keys keep the order in which RacerPosition collected them.
    std::stable_sort(first, last, [&](const auto& a, const auto& b) { return key(a) > key(b); });
}
}  // namespace

void RankManager::Awake() {
    instance = this;
}

void RankManager::Start() {
    InvokeRepeating("SetCarRank", 1, 1);
    InvokeRepeating("RacerPosition", 1, 1);
}

void RankManager::RefreshRacerCount() {
    RaceManager* race = RaceManager::instance.get();
    if (race && race->IsMultiplayer) {
        racerRanks = std::vector<Ranker>(kOnlineEntries);
        racerStats.clear();
    }
    m_racers.clear();
    for (Statistics* s : FindObjectsOfType<Statistics>()) m_racers.emplace_back(s);
    RefreshCounts();
}

void RankManager::RefreshCounts() {
    // Dead references go first, so the totals count live racers and the loop below can use racer
    // without a check.
    std::erase_if(m_racers, [](const Ref<Statistics>& r) { return !r; });
    std::erase_if(racerStats, [](const Ref<ProgressTracker>& t) { return !t; });
    totalRacers = static_cast<int>(m_racers.size());

    RaceManager* race = RaceManager::instance.get();
    // Online, the race takes its racer count from here, and a lap-knockout race its laps too: six
    // racers give five laps.
    if (race && race->IsMultiplayer) {
        race->totalRacers = totalRacers;
        // A lone racer still drives one lap: no lap count may reach 0.
        if (race->_raceType == RaceType::LapKnockout) race->totalLaps = std::max(1, totalRacers - 1);
    }

    for (auto& racer : m_racers) {
        ProgressTracker* tracker = racer->GetComponent<ProgressTracker>();
        if (!tracker) continue;
        // The search keeps a tracker from being added twice, since this method runs again on every
        // refresh. A racer without a tracker counts in totalRacers but not in currentRacers.
        auto at = std::find_if(racerStats.begin(), racerStats.end(),
                               [&](const Ref<ProgressTracker>& t) { return t.get() == tracker; });
        if (racer->knockedOut) {
            if (at != racerStats.end()) racerStats.erase(at);
        } else if (at == racerStats.end()) {
            racerStats.emplace_back(tracker);
        }
    }

    // Every racer keeps a row, so a scene with more racers than rows gets more rows.
    racerRanks.resize(totalRacers);
    currentRacers = static_cast<int>(racerStats.size());
}

// A racer already listed is not added again, but the refresh is started either way.
void RankManager::AddPlayer(Statistics& stat) {
    auto at = std::find_if(m_racers.begin(), m_racers.end(), [&](const Ref<Statistics>& r) { return r.get() == &stat; });
    if (at == m_racers.end()) {
        std::vector<Ref<Statistics>> copy = m_racers;
        copy.emplace_back(&stat);
        m_racers = std::move(copy);
    }
    StartCoroutine(RefreshRacerCountDelayed());
}

void RankManager::RemovePlayer(Statistics& stat) {
    auto at = std::find_if(m_racers.begin(), m_racers.end(), [&](const Ref<Statistics>& r) { return r.get() == &stat; });
    if (at != m_racers.end()) {
        std::vector<Ref<Statistics>> copy;
        // Dead references are dropped along with the leaving racer.
        for (auto& r : m_racers)
            if (r && r.get() != &stat) copy.push_back(r);
        m_racers = std::move(copy);
    }
    StartCoroutine(RefreshRacerCountDelayed());
}

void RankManager::refreshracercountdelayed() {
    StartCoroutine(RefreshRacerCountDelayed());
}

Routine RankManager::RefreshRacerCountDelayed() {
    RaceManager* race = RaceManager::instance.get();
    if (race && race->IsMultiplayer) {
        racerRanks = std::vector<Ranker>(kOnlineEntries);
        racerStats.clear();
    }
    co_await Wait(0.5f);
    // RefreshCounts looks the race manager up afresh, so nothing fetched before the wait is used
    // after it.
    RefreshCounts();
}

void RankManager::RacerPosition() {
    // Racers still in the race are ordered by their key; knocked-out racers follow them, each
    // listed once, by the completion they had when they went out.
    std::vector<SceneObject*> listed;
    auto isListed = [&](SceneObject* car) { return std::find(listed.begin(), listed.end(), car) != listed.end(); };
    std::vector<Ranker> active, out;
    auto entryOf = [](ProgressTracker& tracker, Statistics& stats) {
        Ranker r;
        r.racer = &tracker.gameObject();
        // The current rank breaks ties: at completion 50, rank 1 gives 49.9999 and rank 2 gives
        // 49.9998, so level racers keep their order instead of swapping places.
        r.raceCompletion = tracker.raceCompletion - static_cast<float>(stats.rank) / 10000.0f;
        r.speedRecord = stats.speedRecord;
        return r;
    };

    // currentRacers can be out of date, because the delayed refresh empties racerStats before it
    // renews the count; the list's own size therefore bounds the loop as well.
    for (int k = 0; k < currentRacers && k < static_cast<int>(racerStats.size()); ++k) {
        ProgressTracker* tracker = racerStats[k].get();
        if (!tracker) continue;
        Statistics* stats = tracker->GetComponent<Statistics>();
        if (!stats || isListed(&tracker->gameObject())) continue;
        listed.push_back(&tracker->gameObject());
        (stats->knockedOut ? out : active).push_back(entryOf(*tracker, *stats));
    }
    // This pass picks up knocked-out racers that RefreshCounts has already taken off racerStats.
    // One knocked out since the last refresh was listed by the loop above.
    for (auto& racer : m_racers) {
        Statistics* stats = racer.get();
        if (!stats || !stats->knockedOut || isListed(&stats->gameObject())) continue;
        ProgressTracker* tracker = stats->GetComponent<ProgressTracker>();
        if (!tracker) continue;
        listed.push_back(&stats->gameObject());
        out.push_back(entryOf(*tracker, *stats));
    }

    SortBestFirst(active.begin(), active.end());
    SortBestFirst(out.begin(), out.end());
    // The table never shrinks here. With six rows, three active racers and two knocked out, the
    // sixth row is blank, and SetCarRank skips it for its empty racer. The sizes must be read
    // before active is moved from.
    const size_t rows = std::max(racerRanks.size(), active.size() + out.size());
    racerRanks = std::move(active);
    racerRanks.insert(racerRanks.end(), out.begin(), out.end());
    racerRanks.resize(rows);
}

void RankManager::SetCarRank() {
    RaceManager* race = RaceManager::instance.get();
    const RaceType type = race ? race->_raceType : RaceType::Circuit;
    // Knocked-out racers sit below the active ones, so once a refresh has lowered currentRacers
    // their rows lie past the end of this loop and their rank stays as it was.
    for (int k = 0; k < currentRacers && k < static_cast<int>(racerRanks.size()); ++k) {
        SceneObject* car = racerRanks[k].racer.get();
        if (!car) continue;
        Statistics* stats = car->GetComponent<Statistics>();
        if (!stats) continue;
        if (type == RaceType::Drift) {
            DriftPointController* drift = car->GetComponent<DriftPointController>();
            const float points = drift ? drift->totalDriftPoints : 0;
            const float gold = race ? race->goldDriftPoints : 10000;
            const float silver = race ? race->silverDriftPoints : 5000;
            const float bronze = race ? race->bronzeDriftPoints : 1000;
            // Drift ranks are medal grades, not places: points between silver and gold give 2,
            // less than bronze gives 4, and several cars may share a grade.
            stats->rank = points >= gold ? 1 : points >= silver ? 2 : points >= bronze ? 3 : 4;
        } else {
            // A finishing place was fixed at the line; only the speed-trap order moves on after it.
            if (stats->finishedRace && type != RaceType::SpeedTrap) continue;
            stats->rank = k + 1;
        }
    }
}

}  // namespace Vrak
