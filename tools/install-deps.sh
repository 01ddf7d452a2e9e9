#!/usr/bin/env bash
# Installs the Debian packages Treadline builds and runs with, only those that are missing.
# Safe to run again: it does nothing once everything is there.
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-dev libegl-mesa0
  xvfb xauth libimgui-dev libstb-dev fonts-dejavu-core libbullet-dev libglm-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev libcli11-dev desktop-file-utils appstream xdotool)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
