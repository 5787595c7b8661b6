#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again:
# packages already present are skipped, and nothing is asked of the user.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libglm-dev libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev libenet-dev
  libfmt-dev libcli11-dev
  libcpp-httplib-dev libsodium-dev
  libssl-dev  # MD5 for the avatar cache's index
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev
  xvfb xauth libgl1-mesa-dri python3
  fonts-dejavu-core
  xdg-utils  # xdg-open: the credits' links open in the desktop's browser
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  locales  # the number-format tests read a German and a French locale
)

# Only for rebuilding assets: scripts/make_music.py encodes the music with oggenc,
# scripts/make_laser_sounds.py speaks the laser race's commentary with espeak-ng.
# `bash scripts/setup.sh --asset-tools` adds them; no build or test step needs them.
if [ "${1:-}" = "--asset-tools" ]; then
  packages+=(vorbis-tools espeak-ng)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# `locale -a` spells the codeset "utf8".
locales=(de_DE fr_FR)
missing_locales=()
for l in "${locales[@]}"; do
  if ! locale -a 2>/dev/null | grep -qx "$l.utf8"; then
    missing_locales+=("$l")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]} ${missing_locales[*]}" >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

for l in "${missing_locales[@]}"; do
  echo "setup: generating the locale $l.UTF-8"
  "${sudo[@]}" localedef -i "$l" -c -f UTF-8 "$l.UTF-8"
done
