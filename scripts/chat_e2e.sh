#!/usr/bin/env bash
# Two games chat through one account backend: Driver2 and Driver3 register, become friends
# (a request from the search tab, accepted on the requests tab) and open their chat; Driver3
# sees Driver2 typing, taps the address Driver2 sends (the log names it), replies; with the
# chat closed Driver2's next two messages count on Driver3's chats tab and Social Button and
# raise a toast; opening the chat clears both counts; both log out.
#   chat_e2e.sh [BUILD_DIR] [--window]   --window: each game in a window under Xvfb, with shots
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
[ "${1:-}" = "--window" ] && build=build
window=0
for a in "$@"; do [ "$a" = "--window" ] && window=1; done
tolvan=$root/$build/app/tolvan
backend=$root/$build/app/tolvan-backend
rooms=$root/$build/app/tolvan-rooms
scripts=$root/tests/scripts
work=$(mktemp -d)
shots=${CHAT_SHOTS:-$work}
mkdir -p "$shots" && shots=$(cd "$shots" && pwd)
pids=()
server=
roomServer=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$roomServer" ] && kill "$roomServer" 2>/dev/null || true
  [ -n "${CHAT_KEEP:-}" ] && cp -r "$work" "$CHAT_KEEP"
  rm -rf "$work"
}
trap cleanup EXIT
started=$SECONDS

source "$(dirname "${BASH_SOURCE[0]}")/e2e_servers.sh"
start_servers

# play N SCRIPT [OPTIONS...]: one game of DriverN in the background, its output in pN.log,
# shots in $shots.
play() {
  local n=$1 script=$2
  shift 2
  mkdir -p "$work/p$n/home"
  local run=("$tolvan" --headless)
  [ $window -eq 1 ] && run=(env SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$tolvan")
  (cd "$shots" && env HOME="$work/p$n/home" LC_ALL=C "${run[@]}" --online --backend "127.0.0.1:$port" \
    --data "$work/p$n/data" --scene CarMenu --script "$scripts/$script" --set "RewardDay=$(date +%Y%m%d)" --set Tutorial=1 \
    "$@" >>"$work/p$n.log" 2>&1) &
  pids+=($!)
  players+=($n)
}
players=()
finish() {
  local status=0 i
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "Driver${players[$i]} failed ($1):"
      tail -n 30 "$work/p${players[$i]}.log"
      status=1
    fi
  done
  pids=()
  players=()
  [ $status -eq 0 ] || exit 1
  echo "chat: $1 done at $((SECONDS - started)) s"
}
# wait_log N TEXT: until DriverN's log has the line (or its game ended).
wait_log() {
  for _ in $(seq 300); do
    grep -qs "$2" "$work/p$1.log" && return 0
    kill -0 "${pids[0]}" 2>/dev/null || return 0
    sleep 0.1
  done
}

# The name field's "Driver" and the typed digit make the nick; later starts keep the stored name.
play 2 chatwin-register-2.txt --set PlayerName=Driver --set PlayerPic=Car
play 3 chatwin-register-3.txt --set PlayerName=Driver --set PlayerPic=Car
finish "registration"
play 2 chatwin-ask-2.txt
finish "the friend request"
play 3 chatwin-accept-3.txt
finish "the request accepted"
# Driver3's chat listens before Driver2 types.
play 3 chatwin-3.txt
wait_log 3 "Chat: the chat with"
play 2 chatwin-2.txt
finish "the chat"

# What Driver3 saw: a toast with one of the two messages (a second toast while one slides is
# dropped), the counts while the chat was closed, and all of them cleared once it was opened.
p3=$work/p3.log
grep -Eq 'Notification Window/Message: "(see you at the meet|bring the car)"' "$p3" || {
  echo "no toast with Driver2's message:"; grep 'Notification' "$p3"; exit 1; }
counts=$(grep -E '^[^:]*(Friends Badge|Row 1/Unread|Chats Tab/Badge)/Count: ' "$p3" | sed 's|^[^:]*/Count: (.* is hidden)$|Count: hidden|; s|^[^:]*/Count: |Count: |')
echo "$counts"
expected='Count: "2"
Count: "+2"
Count: hidden
Count: hidden
Count: hidden'
[ "$counts" = "$expected" ] || {
  echo "Driver3's counts were not 2 and +2, then cleared"; exit 1; }
if [ $window -eq 1 ]; then ls -l "$shots"/chatwin-*.png; fi
echo "chat: passed in $((SECONDS - started)) s"
