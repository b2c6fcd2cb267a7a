#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if missing.
# Usage: scripts/deps.sh [build|test|fuzz|lint|web|webtest]
set -euo pipefail
need=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libgif-dev zlib1g-dev)
if [ "${1:-build}" = test ]; then
  need+=(xvfb xauth xdotool tmux imagemagick xterm man-db desktop-file-utils appstream lintian poppler-utils locales)
fi
if [ "${1:-build}" = web ] || [ "${1:-build}" = webtest ]; then
  need+=(emscripten)
  # node and npm may come from elsewhere than Debian (nodejs with its own npm).
  command -v node >/dev/null || need+=(nodejs)
  command -v npm >/dev/null || need+=(npm)
fi
if [ "${1:-build}" = webtest ]; then
  need+=(chromium)
fi
if [ "${1:-build}" = lint ]; then
  need+=(clang-tidy)
fi
if [ "${1:-build}" = fuzz ]; then
  need+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "deps.sh: not root and no sudo; as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  SUDO=sudo
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
