#!/usr/bin/env bash
# Two screenshots of the showroom under Xvfb, the first car painted blue and then green,
# and a check that each shows its paint. Usage: scripts/paint_showroom.sh WORK_FOLDER
set -euo pipefail
work="$1"
for paint in blue:7 green:5; do
  name="${paint%%:*}" colour="${paint##*:}"
  mkdir -p "$work/$name"
  # The first run makes the settings file; the colour goes in before the second.
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    ./build/app/tolvan --scene CarMenu --frames 5 --data "$work/$name" > /dev/null 2>&1
  python3 - "$work/$name/settings.db" "$colour" <<'PY'
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO settings (key, type, value) VALUES ('0BodyCol', 0, ?)", (int(sys.argv[2]),))
# Today's jackpot taken, so its window does not cover the car.
db.execute("INSERT OR REPLACE INTO settings (key, type, value) VALUES ('RewardDay', 0, ?)", (int(time.strftime("%Y%m%d")),))
# The first-run tutorial seen, so it does not cover the car either.
db.execute("INSERT OR REPLACE INTO settings (key, type, value) VALUES ('Tutorial', 0, 1)")
db.commit()
PY
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    ./build/app/tolvan --scene CarMenu --frames 120 --screenshot "$work/$name.png" --data "$work/$name" > /dev/null 2>&1
done
python3 scripts/check_paint_screenshots.py "$work/blue.png" "$work/green.png"
