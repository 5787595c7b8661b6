// One seeded race compared with its recorded result: the standings, each racer's finish time
// and a checksum of every racer's path. A change to the engine, the physics or the race code
// that alters how a race plays out shows here, even when every race still ends.
//
// Re-record after an intended change of behaviour:
//   TOLVAN_RECORD_GOLDEN=1 build/tests/tests_scenes --gtest_filter='SeededRace.*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "scenes/HeadlessRace.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

const char* const kGoldenPath = TOLVAN_TEST_SOURCE_DIR "/scenes/golden/SeededRace.txt";

// Watches the racers from the frame end: the time each one finishes, and once a second
// every racer's position to the millimetre folded into one checksum (a replay in brief).
struct RaceRecorder : WorldSystem {
    explicit RaceRecorder(World& w) : world(w) {}
    void FrameEnd() override {
        auto racers = world.FindObjectsOfType<Vrak::Statistics>(true);
        for (auto* s : racers) {
            const std::string& name = s->racerDetails.racerName;
            bool known = false;
            for (auto& f : finishes)
                if (f.first == name) known = true;
            if (s->finishedRace && !known) finishes.emplace_back(name, world.timeAsDouble());
        }
        if (world.frameCount() % 60 != 0) return;
        for (auto* s : racers) {
            Vec3 p = s->transform().position();
            for (float v : {p.x, p.y, p.z}) Mix(static_cast<int64_t>(std::llround(v * 1000.0)));
        }
    }
    void Mix(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            checksum ^= static_cast<uint64_t>(v >> (8 * i)) & 0xff;
            checksum *= 1099511628211ull;  // FNV-1a
        }
    }
    World& world;
    std::vector<std::pair<std::string, double>> finishes;
    uint64_t checksum = 14695981039346656037ull;
};

struct Outcome {
    std::vector<std::string> standings;  // "name finished|racing"
    std::vector<std::pair<std::string, double>> finishes;
    uint64_t checksum = 0;
};

std::string Write(const Outcome& o) {
    std::ostringstream out;
    for (auto& s : o.standings) out << "standing " << s << "\n";
    out.setf(std::ios::fixed);
    out.precision(4);
    for (auto& [name, t] : o.finishes) out << "finish " << name << " " << t << "\n";
    out << "checksum " << std::hex << o.checksum << "\n";
    return out.str();
}

Outcome Read(std::istream& in) {
    Outcome o;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string kind;
        l >> kind;
        std::string rest;
        std::getline(l >> std::ws, rest);
        if (kind == "standing") o.standings.push_back(rest);
        else if (kind == "finish") {
            size_t space = rest.rfind(' ');
            o.finishes.emplace_back(rest.substr(0, space), std::stod(rest.substr(space + 1)));
        } else if (kind == "checksum") o.checksum = std::stoull(rest, nullptr, 16);
    }
    return o;
}

TEST(SeededRace, PlaysOutAsRecorded) {
    Resources::Initialise();
    scenes::RegisterAll();
    tolvan::testing::TestWorld world(1.0f / 60.0f, 7);
    auto& recorder = world.System<RaceRecorder>();
    scenes::RaceOptions options;
    options.track = "Ovalis";
    options.raceType = "Circuit";
    options.laps = 1;
    options.opponents = 3;
    options.autopilot = true;
    options.maxSeconds = 300;
    std::string error;
    ASSERT_TRUE(scenes::WriteHandOffKeys(options, error)) << error;
    scenes::RaceResult result = scenes::RunRace(world, options);
    ASSERT_TRUE(result.finished);

    Outcome now;
    for (const auto& entry : Vrak::RankManager::instance->racerRanks) {
        if (!entry.racer) continue;
        auto* stats = entry.racer->GetComponent<Vrak::Statistics>();
        ASSERT_NE(stats, nullptr);
        now.standings.push_back(stats->racerDetails.racerName + (stats->finishedRace ? " finished" : " racing"));
    }
    now.finishes = recorder.finishes;
    now.checksum = recorder.checksum;

    if (const char* record = std::getenv("TOLVAN_RECORD_GOLDEN"); record && std::string(record) == "1") {
        std::ofstream(kGoldenPath) << Write(now);
        GTEST_SKIP() << "recorded " << kGoldenPath;
    }
    std::ifstream in(kGoldenPath);
    ASSERT_TRUE(in) << "no recorded result at " << kGoldenPath;
    Outcome golden = Read(in);
    EXPECT_EQ(now.standings, golden.standings);
    ASSERT_EQ(now.finishes.size(), golden.finishes.size()) << Write(now);
    // Race time moves in whole 1/60 s frames, so any change of behaviour shifts a finish by
    // at least a frame; half a frame only absorbs the file's rounding.
    for (size_t i = 0; i < golden.finishes.size(); ++i) {
        EXPECT_EQ(now.finishes[i].first, golden.finishes[i].first);
        EXPECT_NEAR(now.finishes[i].second, golden.finishes[i].second, 0.5 / 60.0) << now.finishes[i].first;
    }
    EXPECT_EQ(now.checksum, golden.checksum) << "the racers' paths differ from the recorded race";
}

}  // namespace
