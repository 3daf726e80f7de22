#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/deps.sh [run|test]
set -euo pipefail

packages=(cmake ninja-build ccache g++ pkg-config qt6-base-dev qt6-svg-dev libqt6sql6-sqlite libqt6sql6-psql
          qt6-translations-l10n zlib1g-dev libsqlite3-dev libpq-dev fonts-noto-cjk breeze-icon-theme)
if [[ "${1:-run}" == test ]]; then
  # The server the suites also run on.
  packages+=(libbenchmark-dev xvfb xauth clang-format postgresql-15)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
((${#missing[@]} == 0)) && exit 0

echo "Installing missing packages: ${missing[*]}"
# sudo resets the environment, so the setting that keeps apt-get from asking goes on its command line.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [[ $(id -u) -ne 0 ]]; then
  apt=(sudo "${apt[@]}")
fi
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
