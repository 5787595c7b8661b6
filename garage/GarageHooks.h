#pragma once
// Attaches the garage's side to every vehicle controller: the performance loader runs at
// the end of the car's wake-up, and 0.1 s into the car's life the controller takes the
// fitted engine and turbo levels that choose its backfire sounds.
namespace Vrak {
void InstallGarageHooks();
}  // namespace Vrak
