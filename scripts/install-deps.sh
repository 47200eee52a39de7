#!/usr/bin/env bash
# Installs what building and testing Keldra needs on Debian, skipping what is already there.
# Works as root or through sudo.
set -euo pipefail

packages=(cmake make g++ pkg-config qt6-base-dev qt6-serialport-dev libgl-dev
          fonts-liberation2 lrzsz)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
