#!/usr/bin/env bash
# Plays several scripts against one room server, each game without a window and from its
# own empty data folder:
#   run-online.sh TOLVAN TOLVAN_ROOMS -- [+SECONDS] [--moderator] SCRIPT [OPTIONS...] -- ...
# A group's +SECONDS waits that long after the group before it started; --moderator hands
# that game the token the server was given as a moderator's. Fails when any game fails.
set -euo pipefail
tolvan=$1
rooms=$2
shift 2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
token=tolvan-test-moderator-token
echo "$token" >"$work/moderators"
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$rooms" --port "$port" --moderators "$work/moderators" >"$work/rooms.log" 2>&1 &
server=$!
sleep 0.3
export TOLVAN_ROOMS=127.0.0.1:$port

groups=()
current=()
[ "${1:-}" = -- ] && shift
for a in "$@"; do
  if [ "$a" = -- ]; then
    groups+=("$(printf '%q ' "${current[@]}")")
    current=()
  else
    current+=("$a")
  fi
done
[ ${#current[@]} -gt 0 ] && groups+=("$(printf '%q ' "${current[@]}")")

n=0
for g in "${groups[@]}"; do
  eval "set -- $g"
  if [[ "$1" == +* ]]; then
    sleep "${1#+}"
    shift
  fi
  token_env=()
  if [ "$1" = --moderator ]; then
    token_env=(TOLVAN_MODERATOR_TOKEN="$token")
    shift
  fi
  script=$1
  shift
  n=$((n + 1))
  mkdir -p "$work/player$n"
  env "${token_env[@]}" XDG_PICTURES_DIR="$work/player$n/pictures" "$tolvan" --headless --online --script "$script" \
    --data "$work/player$n" "$@" >"$work/player$n.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "player $((i + 1)) ($(basename "$(eval "set -- ${groups[$i]}"; for w; do case $w in *.txt) echo "$w";; esac; done)")) failed:"
    tail -n 25 "$work/player$((i + 1)).log"
    status=1
  fi
done
pids=()
exit $status
