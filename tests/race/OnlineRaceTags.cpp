/*
 * Registers one-component templates for a name tag and a map pointer, then counts them in a world
 * or copies out what the first tag found shows. Registration has to precede any spawn by those
 * names.
 */
#include "tests/race/OnlineRaceTags.h"

#include "race/RacerName.h"
#include "race/RacerPointer.h"

namespace onlinetest {

using namespace tolvan;

void RegisterTagTemplates() {
    World::RegisterTemplate(kNameTag, [](SceneObject& root) { root.AddComponent<Vrak::RacerName>(); });
    World::RegisterTemplate(kPointer, [](SceneObject& root) { root.AddComponent<Vrak::RacerPointer>(); });
}

size_t NameTagCount(World& world) { return world.FindObjectsOfType<Vrak::RacerName>().size(); }
size_t PointerCount(World& world) { return world.FindObjectsOfType<Vrak::RacerPointer>().size(); }

// Without a tag the defaults come back: null target and viewer, band -1.
TagSeen FirstTag(World& world) {
    const auto tags = world.FindObjectsOfType<Vrak::RacerName>();
    if (tags.empty()) return {};
    const Vrak::RacerName& tag = *tags.front();
    return {tag.target.get(), tag.shownName, tag.reputationBand, tag.player.get()};
}

}  // namespace onlinetest
