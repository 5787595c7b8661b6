/*
 * Start decides once whether the arrow is used, and Update then re-aims it from the race state and
 * the racer's current node.
 */
#include "race/WaypointArrow.h"

#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"

namespace Vrak {

void WaypointArrow::Start() {
    _stats = GetComponent<Statistics>();
    show = Settings::GetInt("ArrowHelper", 0) == 1;
    // The setting defaults to 0, so the component removes itself unless 1 is stored.
    if (!show || !RaceUI::instance) {
        Destroy(*this);
        return;
    }
    waypointArrow = RaceUI::instance->WaypointArrow;
}

void WaypointArrow::Update() {
    if (!waypointArrow) return;
    const RaceManager* race = RaceManager::instance.get();
    const bool running = show && race && race->raceStarted && !race->raceCompleted;
    // A racer without a path, or past its end, has no node to point at: the arrow hides.
    const SceneObject* node = nullptr;
    if (running && _stats && _stats->currentNodeNumber >= 0 &&
        _stats->currentNodeNumber < static_cast<int>(_stats->path.size()))
        node = _stats->path[_stats->currentNodeNumber].get();
    if (!node) {
        waypointArrow->SetActive(false);
        return;
    }
    waypointArrow->SetActive(true);
    Transform& arrow = waypointArrow->transform();
    Vec3 toNode = node->transform().position() - arrow.position();
    // Without the height difference the arrow stays level on slopes. A node straight above or
    // below leaves a zero vector, which gives no direction, so the last rotation stays.
    toNode.y = 0;
    if (SqrMagnitude(toNode) > 0) arrow.SetRotation(LookRotation(toNode));
}

}  // namespace Vrak
