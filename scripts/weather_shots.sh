#!/usr/bin/env bash
# Shots of Ovalis in each weather state and of the city at night, each from a script in a
# window under a virtual display, then checked by check_weather_shots.py.
#   weather_shots.sh [OUT_DIR]   (pictures kept in OUT_DIR when given)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$out" ] || out=$work
mkdir -p "$out"
# The weather's own look, without the contrast filter the graphics check covers: through it
# the thin rain streaks come out too faint for the streak count.
shoot() {  # NAME SCENE STATE [OPTIONS...]
  local name=$1 scene=$2 state=$3
  shift 3
  # Four more frames for the rain's count: the drops over the grass are few at any one instant.
  { printf '@6 shot %s/%s.png\n' "$out" "$name"
    for frame in 1 2 3 4; do printf '+0.25 shot %s/%s-%s.png\n' "$out" "$name" "$frame"; done
    printf '+0.2 quit\n'; } >"$work/$name.txt"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    ./build/app/tolvan --scene "$scene" --weather "$state" --script "$work/$name.txt" --data "$work/data-$name" \
    --set Contrast=0 "$@" \
    >"$work/$name.log" 2>&1 || { echo "weather_shots: $name failed" >&2; tail -20 "$work/$name.log" >&2; return 1; }
}
# Two at a time: on a loaded machine six software-rendered windows at once draw so few frames
# by the shot that the rain has barely begun.
shoot ovalis-0 Ovalis 0 --seed 39 &
shoot ovalis-1 Ovalis 1 --seed 39
wait $!
shoot ovalis-2 Ovalis 2 --seed 39 &
shoot ovalis-3 Ovalis 3 --seed 39
wait $!
# The same night, seeded alike, with reflections on: its roads are wet.
shoot ovalis-2-wet Ovalis 2 --seed 39 --set Reflection=1 &
shoot city-night FreeRoaming 2 --seed 39 --heat 0  # the streets alone, no chase
wait $!
python3 scripts/check_weather_shots.py "$out"
