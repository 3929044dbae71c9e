#!/usr/bin/env bash
# Installs what building and testing Corvane needs on Debian 12. Safe to run again: when everything is
# there it only checks, without touching apt. Run it as root (it uses sudo otherwise).
set -euo pipefail

packages=(
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 # the 32-bit build we ship, the 64-bit build we test
    wine64 fonts-wine                       # runs the 64-bit build's tests (64-bit only: no 32-bit kernel support)
    fonts-liberation                        # Wine draws Arial, Times and Courier with these; without them
                                            # (they are only recommended) text that asks for them looks different
    xvfb xdotool imagemagick x11-utils      # virtual display, X input, screenshots, xdpyinfo
    libgtest-dev libbenchmark-dev           # GoogleTest (also its sources for mingw), Google Benchmark
    cmake ninja-build                       # build
    clang libclang-rt-14-dev                # native build: sanitizers and libFuzzer
    fonts-ocr-a
    zip                                     # the package's archives (scripts/package.sh)
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed$'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    echo "install-deps: all ${#packages[@]} packages are installed"
    exit 0
fi

sudo=()
if (($(id -u) != 0)); then
    sudo=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "install-deps: done"
