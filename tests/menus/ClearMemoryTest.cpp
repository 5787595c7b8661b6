/*
 * Runs ClearMemory on four unrelated components and expects the same result from each: its own log
 * line once, an unreferenced texture gone and a referenced one kept. A template hides the
 * component type, so one table can pair each line with its call. The texture cache is shared by
 * all rows, while world and log capture are new for each.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "garage/VrakPaintTuning.h"
#include "menus/LoadREP.h"
#include "menus/MagazineCover.h"
#include "menus/MenuManager.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

template <typename T>
void Clear(tolvan::testing::TestWorld& world) {
    SceneObject& o = world.CreateObject("Clearing");
    o.SetActive(false);  // the component's own start-up plays no part here
    o.AddComponent<T>().ClearMemory();
}

// Each screen that clears memory unloads what nothing holds and keeps its own line.
TEST(ClearMemory, EveryScreenUnloadsUnusedAssetsAndSaysWhoCleared) {
    struct Case {
        const char* line;
        std::function<void(tolvan::testing::TestWorld&)> clear;
    };
    const Case cases[] = {
        {"MEMORY WAS CLEARED BY MENU MANAGER", Clear<Vrak::MenuManager>},
        {"MEMORY WAS CLEARED BY MAGAZINE", Clear<Vrak::MagazineCover>},
        {"MEMORY WAS CLEARED BY COVER", Clear<Vrak::LoadREP>},
        {"MEMORY WAS CLEARED BY PAINT", Clear<VrakPaintTuning>},
    };
    AssetCache<Texture2D> cache;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        tolvan::testing::TestWorld world;
        // Only a weak pointer is kept, so nothing here holds the texture; the next one stays
        // referenced until the row ends.
        std::weak_ptr<Texture2D> unused = cache.Get("Unused", [] { return std::make_shared<Texture2D>(4, 4); });
        const auto held = cache.Get("Held", [] { return std::make_shared<Texture2D>(4, 4); });
        LogCapture log;
        c.clear(world);
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_TRUE(unused.expired());
        EXPECT_TRUE(cache.Contains("Held"));
    }
}

}  // namespace
