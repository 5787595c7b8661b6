#pragma once
// Joins the car's extras to the vehicle controller: collisions feed the damage, nitrous
// and backfires light the exhaust flames.
namespace Vrak {
void InstallWorldHooks();
}
