/*
 * Keeps a single traffic car cycling at this object's place: create, aim, wait, destroy, pause.
 * `Start` seeds the random stream, then launches `SetUp`, which removes objects by quality and
 * online state, and `Spawn`, which runs the cycle. Seeding comes first because `Spawn` draws its
 * waits and cars from that stream.
 */
#include "world/SpawnTrafficCar.h"

#include <bit>
#include <cstring>

#include "online/FreeRoamManager.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"
#include "world/SmartCarController.h"

using namespace tolvan;

namespace {
constexpr uint64_t kSpawnStream = 0x5C7A;

// The point's place mixed into the world's seed: points draw apart, the same for one seed.
uint64_t StreamOf(uint64_t seed, Vec3 at) {
    uint64_t h = seed * 0x9E3779B97F4A7C15ull + kSpawnStream;
    for (float f : {at.x, at.y, at.z}) h = (h ^ std::bit_cast<uint32_t>(f)) * 0x100000001B3ull;
    return h;
}
}  // namespace

void SpawnTrafficCar::Start() {
    random_ = Random(StreamOf(World::Current().seed(), transform().position()));
    if (Cars.empty()) Log::Errorf("Traffic spawn point \"{}\" has no car templates: it spawns nothing", gameObject().name());
    if (!Manager) Log::Warningf("Traffic spawn point \"{}\" has no free-roam manager: taken as offline", gameObject().name());
    StartCoroutine(SetUp());
    StartCoroutine(Spawn());
}

Routine SpawnTrafficCar::SetUp() {
    co_await EndOfFrame();
    const int quality = QualitySettings::GetQualityLevel();
    if (Parent && RemovesParent(Manager && Manager->IsMultiplayer, quality)) World::Current().Destroy(*Parent);
    if (RemovesItself(quality, MinQuality)) World::Current().Destroy(gameObject());
}

Routine SpawnTrafficCar::Spawn() {
    World& world = World::Current();
    // The wait of at least 3 seconds lets `SetUp`, due at the end of the first frame, act before
    // any car appears.
    co_await Wait(random_.Range(3.0f, 10.0f));
    while (true) {
        // A car already in `SpawnedCar` is used as it is; a failed creation leaves it empty, and
        // the next pass draws again.
        if (!SpawnedCar && !Cars.empty()) {
            const std::string& path = Cars[static_cast<size_t>(random_.Range(0, static_cast<int>(Cars.size())))];
            if (SceneObject* car = world.Instantiate(path, transform().position(), transform().rotation())) SpawnedCar = car;
        }
        if (SpawnedCar)
            if (auto* controller = SpawnedCar->GetComponent<SmartCarController>()) controller->Target = Direction;
        co_await Wait(TimeToSpawn);
        if (SpawnedCar) world.Destroy(*SpawnedCar);
        // With `TimeToSpawn` at 20, one round lasts 22 to 27 seconds.
        co_await Wait(random_.Range(2.0f, 7.0f));
    }
}
