#!/usr/bin/env bash
# Two games with their own data folders on one account backend, through the friends window
# from SOCIAL: Driver2 and Driver3 register; Driver2 finds Driver3 by a search for "Driv" and
# sends a request (one sent request counted); Driver3 sees 1 on the Social Button and accepts
# from the requests tab; each finds the other on the friends tab with the online dot; Driver2
# removes Driver3 after the confirmation, Driver3's friends tab is then empty, and both log out.
#   friends_e2e.sh [BUILD_DIR] [--window SHOT_DIR]
# With --window the games run in windows under a virtual display and save a shot of each tab.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
shots=
while [ $# -gt 0 ]; do
  case $1 in
    --window) shots=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
tolvan=$build/app/tolvan
backend=$build/app/tolvan-backend
rooms=$build/app/tolvan-rooms
work=$(mktemp -d)
pids=()
server=
roomServer=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$roomServer" ] && kill "$roomServer" 2>/dev/null || true
  [ -n "${FRIENDS_E2E_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
started=$SECONDS
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(cd "$shots" && pwd)

source "$(dirname "${BASH_SOURCE[0]}")/e2e_servers.sh"
start_servers

# play N SCRIPT [OPTIONS...]: one game of player N in the background, its output in
# pN-SCRIPT.log; the script's shots go to the shot folder.
play() {
  local n=$1 script=$2
  shift 2
  sed "s|\${SHOTS}|${shots:-$work}|g" "tests/scripts/$script" >"$work/$script"
  local run=("$tolvan" --online --backend "127.0.0.1:$port" --data "$work/p$n/data" --scene CarMenu
             --script "$work/$script" --set "RewardDay=$(date +%Y%m%d)" --set Tutorial=1 "$@")
  if [ -n "$shots" ]; then
    env HOME="$work/p$n" LC_ALL=C SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}" >"$work/p$n-$script.log" 2>&1 &
  else
    env HOME="$work/p$n" LC_ALL=C "${run[@]}" --headless >"$work/p$n-$script.log" 2>&1 &
  fi
  pids+=("$!:$n:$script")
}
finish() {
  local status=0 entry
  for entry in "${pids[@]}"; do
    IFS=: read -r pid n script <<<"$entry"
    if ! wait "$pid"; then
      echo "Driver$n failed in $script ($1):"
      tail -n 30 "$work/p$n-$script.log"
      status=1
    fi
  done
  pids=()
  [ $status -eq 0 ] || exit 1
  echo "friends: $1 done at $((SECONDS - started)) s"
}

mkdir -p "$work/p2" "$work/p3"
play 2 friends-register2.txt --set PlayerName=Driver --set PlayerPic=Car
play 3 friends-register3.txt --set PlayerName=Driver --set PlayerPic=Car
finish "registration"
# Driver3 waits in the menu, past the live part's quiet time after its log-in, so the request
# reaches its Social Button live.
play 3 friends-accept.txt
for _ in $(seq 300); do
  grep -qs 'logged in with the saved credentials' "$work/p3-friends-accept.txt.log" && break
  sleep 0.1
done
sleep 3.5
play 2 friends-request.txt
finish "request sent and accepted"
play 2 friends-remove.txt
finish "friend removed"
play 3 friends-removed.txt
finish "friends tab empty, both logged out"
if [ -n "$shots" ]; then
  for shot in driver2-friends driver2-search driver2-sent driver2-friend driver2-confirm driver3-badge driver3-requests driver3-friends; do
    [ -s "$shots/$shot.png" ] || { echo "no shot $shots/$shot.png"; exit 1; }
  done
  echo "friends: shots of each tab in $shots"
fi
