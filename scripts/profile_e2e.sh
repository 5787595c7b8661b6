#!/usr/bin/env bash
# Two games with their own data folders on one account backend, through the profile's
# windows from SOCIAL: Driver2 and Driver3 register (Driver3 first with Driver2's e-mail, which
# is refused), see the first-run picture as avatar, replace it from a file and ask for a
# password reset; started again each is logged in at once and logs out; the next start
# finds nobody logged in and SOCIAL opens the log-in window.
#   profile_e2e.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tolvan=$build/app/tolvan
backend=$build/app/tolvan-backend
rooms=$build/app/tolvan-rooms
scripts=tests/scripts
work=$(mktemp -d)
pids=()
server=
roomServer=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$roomServer" ] && kill "$roomServer" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
started=$SECONDS

source "$(dirname "${BASH_SOURCE[0]}")/e2e_servers.sh"
start_servers

# A 640x480 picture in each player's pictures folder; an empty home keeps the picker's list to it.
for n in 2 3; do
  mkdir -p "$work/p$n/pictures" "$work/p$n/home"
  python3 - "$work/p$n/pictures/racer.png" <<'EOF'
import struct, sys, zlib
w, h = 640, 480
rows = b"".join(b"\0" + b"".join(bytes((x * 255 // w, y * 255 // h, 160)) for x in range(w)) for y in range(h))
chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
EOF
done

# play N SCRIPT [OPTIONS...]: one game of player N in the background, its output in pN.log.
play() {
  local n=$1 script=$2
  shift 2
  env XDG_PICTURES_DIR="$work/p$n/pictures" HOME="$work/p$n/home" LC_ALL=C \
    "$tolvan" --headless --online --backend "127.0.0.1:$port" --data "$work/p$n/data" --scene CarMenu \
    --script "$scripts/$script" --set "RewardDay=$(date +%Y%m%d)" --set Tutorial=1 "$@" >>"$work/p$n.log" 2>&1 &
  pids+=($!)
}
finish() {
  local status=0 i
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "Driver$((i + 2)) failed ($1):"
      tail -n 30 "$work/p$((i + 2)).log"
      status=1
    fi
  done
  pids=()
  [ $status -eq 0 ] || exit 1
  echo "profile: $1 done at $((SECONDS - started)) s"
}

# Driver3 tries Driver2's e-mail once Driver2 holds it.
play 2 profile-driver2.txt --set PlayerName=Driver --set PlayerPic=Car
for _ in $(seq 300); do
  grep -qs 'PlayerName = ' "$work/p2.log" && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
play 3 profile-driver3.txt --set PlayerName=Driver --set PlayerPic=Car
finish "registration, avatar, reset and log-in"
sed -n 's|^.*PopupWindow(Clone)/Box/Message: |Driver3 with a taken e-mail: |p' "$work/p3.log"

mails=$("$backend" outbox --data "$work/server")
for n in 2 3; do
  grep -q "driver$n@example.com" <<<"$mails" || { echo "no mail for driver$n@example.com in the outbox:"; echo "$mails"; exit 1; }
done

play 2 profile-saved.txt
play 3 profile-saved.txt
finish "logged in at once, then out"
play 2 profile-logged-out.txt
play 3 profile-logged-out.txt
finish "logged out at the next start"
