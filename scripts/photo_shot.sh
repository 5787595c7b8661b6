#!/usr/bin/env bash
# Photo mode in a window under a virtual display: the HUD's PHOTO, then SHOOT; the picture
# the shutter saves into the Tolvan album is checked by check_photo_shot.py. Then the menu's
# livery editor picks that picture through its GALLERY button onto the brush.
#   photo_shot.sh [OUT_DIR]   (the album kept in OUT_DIR when given)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${1:-$work/pictures}
cat >"$work/photo.txt" <<'SCRIPT'
@4 tap Free Roam HUD/Race Panel/Photo Button
+0.5 tap Photo Mode UI/Photo Panel/Shutter Button
wait log "Tolvan/Screen1.png" 15
+0.2 quit
SCRIPT
XDG_PICTURES_DIR="$out" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  ./build/app/tolvan --scene FreeRoaming --weather 0 --seed 5 --script "$work/photo.txt" --data "$work/data" \
  >"$work/photo.log" 2>&1 || { echo "photo_shot: the run failed" >&2; tail -20 "$work/photo.log" >&2; exit 1; }
python3 scripts/check_photo_shot.py "$out/Tolvan/Screen1.png"
cat >"$work/gallery.txt" <<'SCRIPT'
wait scene CarMenu 10
tap Menu UI/Main Panel/Cars Button
tap Menu UI/Vehicle Select Panel/Customize Button
tap Menu UI/Customize Panel/Garage Button
tap Menu UI/Tuning Menu/Paint Button
tap Menu UI/Paint Tuning/Livery Editor Button
+1 tap Menu UI/Livery Editor/Sticker Tools/Gallery Button
expect text Menu UI/Livery Editor/File Browser/Row 1/Name ~ "Screen1.png"
tap Menu UI/Livery Editor/File Browser/Row 1
tap Menu UI/Livery Editor/File Browser/Load Button
wait log "Tolvan/Screen1.png" 5
+0.2 quit
SCRIPT
XDG_PICTURES_DIR="$out" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  ./build/app/tolvan --scene CarMenu --set "RewardDay=$(date +%Y%m%d)" --set Tutorial=1 --set DecalsUnlock_0=1 \
  --script "$work/gallery.txt" --data "$work/data-menu" >"$work/gallery.log" 2>&1 ||
  { echo "photo_shot: the gallery pick failed" >&2; tail -20 "$work/gallery.log" >&2; exit 1; }
grep -q "Image path: .*Tolvan/Screen1.png" "$work/gallery.log" || { echo "photo_shot: the picture did not reach the brush" >&2; exit 1; }
echo "photo_shot: the gallery put Screen1.png on the livery editor's brush"
