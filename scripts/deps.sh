#!/usr/bin/env bash
# Installs every system package the build, the tests and the window need (the window tests run
# under a virtual X server with Mesa's software OpenGL, steered by xdotool). Idempotent.
# `deps.sh web` adds what the browser build and its tests need (scripts/web passes it).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libglm-dev libbullet-dev librecast-dev libfmt-dev libcli11-dev
  libsdl2-dev libx11-dev libgl-dev libepoxy-dev libimgui-dev fonts-dejavu-core libstb-dev libtinygltf-dev
  libtweeny-dev
  xvfb xauth xdotool libgl1-mesa-dri
  clang libclang-rt-dev
  python3
)
if [ "${1:-}" = web ]; then
  # The compiler to WebAssembly, the browser the tests drive, and what `apt-get source` needs.
  packages+=(emscripten chromium dpkg-dev xz-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
