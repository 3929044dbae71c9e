#!/usr/bin/env bash
# Runs the calculator: installs what is missing, builds the native, win64 and win32 presets, then starts
# the win64 Corvane.exe under wine64 (the only Wine these machines can run; the win32 build is the one
# we ship, built here but never run).
#   - With a $DISPLAY: on that display, in Corvane's own Wine prefix
#     ($CORVANE_WINEPREFIX, default ~/.local/share/corvane/wine), so ~/.wine is never touched and the
#     calculator's settings stay from one run to the next.
#   - Without one: in a throwaway virtual desktop on a private Xvfb display; after a few seconds a
#     screenshot is saved to artifacts/corvane.png and everything is stopped again.
set -uo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." || exit 1
root=$PWD
# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"

bash "$root/scripts/install-deps.sh" || exit 1
for preset in native win64 win32; do
    echo "==> building $preset"
    cmake --preset "$preset" >/dev/null || exit 1
    cmake --build --preset "$preset" -j "$(nproc)" || exit 1
done

# The program's own folder in the build tree, where its companion files (help, sound) lie beside it.
exe=""
for candidate in "$root/build/win64/Corvane.exe" "$root/build/win64/mainwindow/Corvane.exe"; do
    if [[ -f $candidate ]]; then
        exe=$candidate
        break
    fi
done

if [[ -z $exe ]]; then
    echo "The build did not produce Corvane.exe (looked in build/win64)." >&2
    exit 1
fi

if [[ -n ${DISPLAY:-} ]]; then
    export WINEPREFIX=${CORVANE_WINEPREFIX:-$HOME/.local/share/corvane/wine}
    export WINESERVER=$CORVANE_WINESERVER WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        echo "==> preparing the Wine prefix $WINEPREFIX"
        mkdir -p "$(dirname "$WINEPREFIX")"
        # The desktop's window manager frames the windows: no virtual desktop here.
        wine_env_init_prefix || exit 1
    fi
    echo "==> starting $exe on $DISPLAY"
    exec "$CORVANE_WINE" "$exe"
fi

echo "==> no DISPLAY: starting $exe in a virtual Xvfb desktop"
trap wine_env_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
wine_env_start || exit 1
"$CORVANE_WINE" "$exe" &
app=$!
# Wait for a visible window of the program (up to 30 s), then give it a moment to paint.
for ((i = 0; i < 300; i++)); do
    if ! kill -0 "$app" 2>/dev/null; then
        wait "$app"
        echo "Corvane.exe ended early with status $?"
        exit 1
    fi
    if xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1; then
        break
    fi
    sleep 0.1
done
sleep 2
mkdir -p "$root/artifacts"
import -display "$DISPLAY" -window root "$root/artifacts/corvane.png" || exit 1
echo "Screenshot: $root/artifacts/corvane.png"
