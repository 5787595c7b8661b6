#!/usr/bin/env bash
# Runs two friends peers, Driver2 (who asks) and Driver3, and a third, Eve, who forges
# writes against them, against one tolvan-backend on a free port, each from its own empty
# data folder; fails when any fails.
#   friends-peers.sh TOLVAN_BACKEND FRIENDS_PEER ASSETS
set -euo pipefail
backend=$1
peer=$2
export TOLVAN_ASSETS=$3
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$backend" --port 0 --data "$work/server" 2>"$work/backend.log" &
server=$!
for _ in $(seq 100); do
  grep -q "listening on" "$work/backend.log" && break
  sleep 0.05
done
address=$(sed -n 's|.*listening on http://||p' "$work/backend.log" | head -1)
[ -n "$address" ] || { echo "the backend did not start"; cat "$work/backend.log"; exit 1; }
export TOLVAN_BACKEND=$address
"$peer" --as Driver2 --partner Driver3 --asker --data "$work/driver2" >"$work/driver2.log" 2>&1 &
pids+=($!)
"$peer" --as Driver3 --partner Driver2 --data "$work/driver3" >"$work/driver3.log" 2>&1 &
pids+=($!)
"$peer" --as Eve --partner Driver2 --victim Driver3 --data "$work/eve" >"$work/eve.log" 2>&1 &
pids+=($!)
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
pids=()
cat "$work/driver2.log" "$work/driver3.log" "$work/eve.log"
[ $status -eq 0 ] || { echo "--- backend"; tail -20 "$work/backend.log"; }
exit $status
