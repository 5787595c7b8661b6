#!/usr/bin/env bash
# Plays one script headless and in a window under a virtual display, each from an empty data
# folder, and fails unless both print the same settings: a script must play the same way in both.
#   script_both_ways.sh SCRIPT [OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
script=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
./build/app/tolvan --headless --script "$script" --data "$work/headless" "$@" >"$work/headless.out"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  ./build/app/tolvan --script "$script" --data "$work/window" "$@" >"$work/window.out"
grep ' = ' "$work/headless.out" >"$work/headless.keys" || true
grep ' = ' "$work/window.out" >"$work/window.keys" || true
if [ ! -s "$work/headless.keys" ]; then
  echo "script_both_ways: $script printed no settings" >&2
  exit 1
fi
if ! diff -u "$work/headless.keys" "$work/window.keys"; then
  echo "script_both_ways: $script stored different settings headless and in a window" >&2
  exit 1
fi
echo "script_both_ways: $script stored the same settings both ways ($(wc -l <"$work/headless.keys") printed)"
