#pragma once
// The race's part of the vehicle controller's hooks, for every car of the run: backfires
// stay silent once the race is complete or replayed, and a rolled or fallen car goes back
// onto its progress marker while a race session exists.
namespace Vrak {

void InstallVehicleHooks();

}  // namespace Vrak
