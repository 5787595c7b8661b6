#!/usr/bin/env bash
# Plays one script without a window, from an empty data folder:
#   run-script.sh TOLVAN SCRIPT [OPTIONS...]
# --menu-seen stands for the two settings that mark the menu's once-a-day jackpot and its
# first-visit tutorial as seen, so a script can start in the menu itself.
set -euo pipefail
tolvan=$1
script=$2
shift 2
args=()
for a in "$@"; do
  if [ "$a" = --menu-seen ]; then
    args+=(--set "RewardDay=$(date +%Y%m%d)" --set Tutorial=1)
  else
    args+=("$a")
  fi
done
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_PICTURES_DIR="$data/pictures"
export LC_ALL=C  # the texts the scripts look for are in the invariant number format
"$tolvan" --headless --script "$script" --data "$data" "${args[@]}"
