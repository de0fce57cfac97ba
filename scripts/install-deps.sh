#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when any is missing.
# Run as root on a fresh machine; a no-op once everything is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libfmt-dev libimgui-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libreadline-dev
  libosmesa6-dev libglfw3-dev xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
