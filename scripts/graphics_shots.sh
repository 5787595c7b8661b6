#!/usr/bin/env bash
# The graphics options as a player sees them, each from a script in a window under a virtual
# display, then checked by check_graphics_shots.py: the showroom with the bloom and the
# contrast switched on the options screen between shots, Ovalis on the grid with the fog and at
# speed with the speed blur against a plain run, and the plain run paused.
#   graphics_shots.sh [OUT_DIR]   (pictures kept in OUT_DIR when given)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$out" ] || out=$work
mkdir -p "$out"
out=$(cd "$out" && pwd)
window() {  # NAME ARGS...: a run in a window, its log kept for a failure
  local name=$1
  shift
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/app/tolvan" --data "$work/data-$name" "$@" \
    >"$work/$name.log" 2>&1 || { echo "graphics_shots: $name failed" >&2; tail -20 "$work/$name.log" >&2; return 1; }
}
# The showroom script names its shots; they land in the folder it runs in.
(cd "$out" && window menu --scene CarMenu --script "$root/tests/scripts/graphics-options.txt" \
  --set "RewardDay=$(date +%Y%m%d)" --set Tutorial=1) &
menu=$!
# Both drives seeded alike, on the autopilot, shot at speed; the plain one then paused, which glows.
# The fog is judged on the grid, where both cars stand at the same place whatever the load.
printf '@2 shot %s/track-plain-grid.png\n@16 shot %s/track-plain.png\n+0.2 tap Race HUD/Race Panel/Pause Button\n+0.5 shot %s/track-paused.png\n+0.2 quit\n' \
  "$out" "$out" "$out" >"$work/plain.txt"
printf '@2 shot %s/track-fog-grid.png\n@16 shot %s/track-fog-blur.png\n+0.2 quit\n' "$out" "$out" >"$work/blur.txt"
window plain --scene Ovalis --weather 0 --seed 39 --autopilot --script "$work/plain.txt" &
plain=$!
window blur --scene Ovalis --weather 0 --seed 39 --autopilot --set Fog=1 --set MotionBlur=1 --script "$work/blur.txt"
wait $plain
wait $menu
python3 scripts/check_graphics_shots.py "$out"
