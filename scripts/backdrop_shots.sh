#!/usr/bin/env bash
# The showroom before and after the player taps BACKDROP's next arrow, from a script in a
# window under a virtual display, then checked by check_backdrop_shots.py.
#   backdrop_shots.sh [OUT_DIR]   (pictures kept in OUT_DIR when given)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$out" ] || out=$work
mkdir -p "$out"
cat >"$work/backdrop.txt" <<SCRIPT
wait scene CarMenu 10
@4 shot $out/backdrop-studio.png
+0.3 tap Menu UI/Main Panel/Backdrop/Next Backdrop
+0.1 expect text Menu UI/Main Panel/Backdrop/Name ~ "Night Garage"
+1.5 shot $out/backdrop-night.png
+0.2 quit
SCRIPT
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  ./build/app/tolvan --scene CarMenu --set Tutorial=1 --set "RewardDay=$(date +%Y%m%d)" --script "$work/backdrop.txt" \
  --data "$work/data" >"$work/backdrop.log" 2>&1 || { echo "backdrop_shots: the run failed" >&2; tail -20 "$work/backdrop.log" >&2; exit 1; }
python3 scripts/check_backdrop_shots.py "$out/backdrop-studio.png" "$out/backdrop-night.png"
