#!/usr/bin/env bash
# Night shots of the city's fireworks square from a car parked on the street south of it,
# taken from one script in a window under a virtual display, then checked for bursts by
# check_fireworks_shots.py.
#   fireworks_shots.sh [OUT_DIR]   (pictures kept in OUT_DIR when given)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$out" ] || out=$work
mkdir -p "$out"
printf '@3 shot %s/fireworks-1.png\n+0.6 shot %s/fireworks-2.png\n+0.6 shot %s/fireworks-3.png\n+0.2 quit\n' \
  "$out" "$out" "$out" >"$work/fireworks.txt"
# The saved free-roam position puts the car on the street south of the square, facing it.
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  ./build/app/tolvan --scene FreeRoaming --weather 2 --heat 0 --seed 39 --script "$work/fireworks.txt" \
  --set PositionX=-72 --set PositionY=1 --set PositionZ=-108 --set RotationY=0 --data "$work/data" \
  >"$work/fireworks.log" 2>&1 || { echo "fireworks_shots: the run failed" >&2; tail -20 "$work/fireworks.log" >&2; exit 1; }
python3 scripts/check_fireworks_shots.py "$out"/fireworks-1.png "$out"/fireworks-2.png "$out"/fireworks-3.png
