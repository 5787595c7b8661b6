#!/usr/bin/env bash
# Ovalis at night in a window under a virtual display: a shot of the head lights' pool on
# the road ahead, then one while the script holds the brake; check_extras_shots.py checks
# the pool and the lit brake lamps by their pixels.
#   extras_shots.sh [OUT_DIR]   (pictures kept in OUT_DIR when given)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$out" ] || out=$work
mkdir -p "$out"
cat >"$work/night.txt" <<SCRIPT
@7 shot $out/pool.png
+0.1 key down S
+1 shot $out/brake.png
+0.1 key up S
+0.1 quit
SCRIPT
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  ./build/app/tolvan --scene Ovalis --weather 2 --seed 39 --script "$work/night.txt" --data "$work/data" \
  >"$work/night.log" 2>&1 || { echo "extras_shots: the night run failed" >&2; tail -20 "$work/night.log" >&2; exit 1; }
python3 scripts/check_extras_shots.py "$out/pool.png" "$out/brake.png"
