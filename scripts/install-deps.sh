#!/usr/bin/env bash
# Installs what building and testing Corvane needs on Debian 12. Safe to run again: when everything is
# there it only checks, without touching apt or the kernel's settings. Run it as root (it uses sudo
# otherwise).
#
#   scripts/install-deps.sh           the builds, and wine64 for the 64-bit programs
#   scripts/install-deps.sh --win32   also what runs the 32-bit programs here: the kernel cannot execute
#                                     32-bit code, so 32-bit Wine runs under qemu's user-mode emulation,
#                                     registered with binfmt_misc (the registration does not survive a
#                                     reboot; this registers it again when it is missing)
set -euo pipefail

win32=0
for arg in "$@"; do
    case $arg in
        --win32) win32=1 ;;
        *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
    esac
done

packages=(
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 # the 32-bit build we ship, the 64-bit build we test
    libz-mingw-w64-dev                      # zlib for both: the programs inflate their packed bitmaps
    wine64 fonts-wine                       # runs the 64-bit build's tests
    fonts-liberation                        # Wine draws Arial, Times and Courier with these; without them
                                            # (they are only recommended) text that asks for them looks different
    xvfb xdotool imagemagick x11-utils      # virtual display, X input, screenshots, xdpyinfo
    libgtest-dev libbenchmark-dev           # GoogleTest (also its sources for mingw), Google Benchmark
    cmake ninja-build                       # build
    clang libclang-rt-14-dev                # native build: sanitizers and libFuzzer
    fonts-ocr-a
    zip                                     # the package's archives (scripts/package.sh)
)
if ((win32)); then
    packages+=(
        qemu-user-static # runs the 32-bit Wine loader and its programs
        wine32:i386      # the 32-bit Wine (/usr/lib/wine/wine); needs the i386 architecture
    )
fi

sudo=()
if (($(id -u) != 0)); then
    sudo=(sudo)
fi

installed() { dpkg -s "$1" 2>/dev/null | grep -q '^Status: install ok installed$'; }

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
    echo "install-deps: all ${#packages[@]} packages are installed"
else
    if ((win32)) && ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "install-deps: adding the i386 architecture"
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    echo "install-deps: installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # wine32:i386 needs the same versions of the shared libraries as their amd64 copies: apt may upgrade
    # some amd64 libraries to the current point release to match.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
    echo "install-deps: installed"
fi

if ((win32)); then
    binfmt=/proc/sys/fs/binfmt_misc
    if ! mountpoint -q "$binfmt"; then
        echo "install-deps: mounting $binfmt"
        "${sudo[@]}" mount -t binfmt_misc binfmt_misc "$binfmt"
    fi
    if [[ ! -e $binfmt/qemu-i386 ]]; then
        # 32-bit x86 ELF executables and shared objects (e_type 2 or 3, e_machine 3) go to qemu-i386.
        # F: the interpreter is opened now, so it works in any mount namespace.
        echo "install-deps: registering qemu-i386 for 32-bit x86 programs"
        printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
            "${sudo[@]}" tee "$binfmt/register" >/dev/null
    fi
    if ! grep -qx enabled "$binfmt/qemu-i386"; then
        echo "install-deps: $binfmt/qemu-i386 is registered but not enabled" >&2
        exit 1
    fi
    echo "install-deps: 32-bit programs run through qemu-i386"
fi
