#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need.
# Idempotent; runs as root without prompts (or through sudo when not root).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libfftw3-dev libkissfft-dev libcli11-dev nlohmann-json3-dev qt6-svg-dev libeigen3-dev
  fonts-urw-base35 fontconfig
  xvfb xauth
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  python3
  desktop-file-utils appstream
  iverilog verilator ghdl yosys
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
