#!/usr/bin/env bash
# Plays one script without a window, from an empty data folder:
#   run-script.sh TOLVAN SCRIPT [OPTIONS...]
# --menu-seen stands for the two settings that mark the menu's once-a-day jackpot and its
# first-visit tutorial as seen, so a script can start in the menu itself. A game run with
# --online gets a room server of its own (tolvan-rooms beside the game), so scripts run side
# by side never meet in the one a game would otherwise start on the default port.
set -euo pipefail
tolvan=$1
script=$2
shift 2
args=()
online=0
for a in "$@"; do
  [ "$a" = --online ] && online=1
  if [ "$a" = --menu-seen ]; then
    args+=(--set "RewardDay=$(date +%Y%m%d)" --set Tutorial=1)
  else
    args+=("$a")
  fi
done
data=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$data"' EXIT
if [ "$online" = 1 ]; then
  port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$(dirname "$tolvan")/tolvan-rooms" --port "$port" >"$data/rooms.log" 2>&1 &
  server=$!
  sleep 0.3
  export TOLVAN_ROOMS=127.0.0.1:$port
fi
export XDG_PICTURES_DIR="$data/pictures"
export LC_ALL=C  # the texts the scripts look for are in the invariant number format
"$tolvan" --headless --script "$script" --data "$data" "${args[@]}"
