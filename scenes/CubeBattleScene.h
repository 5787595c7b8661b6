#pragma once
// The cube battle "CubeBattle": a 40 m arena seen from above, walls out of bounds, gold
// blocks, a blue cube on W, A, S, D and an orange one on the arrows, and the two scores.
// Reached from the command line only (--scene CubeBattle).
namespace tolvan::scenes {

void RegisterCubeBattleScene();

}  // namespace tolvan::scenes
