# shellcheck shell=bash
# The Wine test environment: an Xvfb display and a throwaway Wine prefix with a virtual desktop.
#
#   source scripts/wine-env.sh
#   trap wine_env_stop EXIT
#   wine_env_start || exit 1
#   "$CORVANE_WINE" some.exe        # or ctest --preset win64 (its emulator is wine64)
#   wine_env_stop
#
# wine_env_start exports DISPLAY, WINEPREFIX, WINESERVER, WINEDEBUG and WINEDLLOVERRIDES; wine_env_stop
# ends this prefix's wineserver and the Xvfb it started, deletes the prefix and puts the caller's
# variables back. Nothing outside the prefix folder is touched: not ~/.wine, not $HOME.
#
# The kernel here cannot execute 32-bit code, so every 64-bit Wine program is started through
# /usr/lib/wine/wine64 by full path, never through the `wine` wrapper, and the server is always the
# 64-bit one. 32-bit programs run only where scripts/install-deps.sh --win32 has set up 32-bit Wine under
# qemu's user-mode emulation; they are started through /usr/lib/wine/wine (tests/win32).

CORVANE_WINE=${CORVANE_WINE:-/usr/lib/wine/wine64}
CORVANE_WINESERVER=${CORVANE_WINESERVER:-/usr/lib/wine/wineserver64}

# qemu must reserve the 32-bit guest's address space up front, or 32-bit Wine cannot map its shared
# data at 0x7ffe0000. The reservation's size sets the start-up cost: without a preloader, 32-bit Wine
# probes the space between 0x7ffe0000 and its stack with many mappings, each slower under qemu the
# larger the reservation. Measured here for `cmd /c echo` under qemu 7.2: 0xffff0000 164 s, 0xc0000000
# 118 s, 0x90000000 45 s, 0x84000000 19 s, 0x81000000 9 s (0x80000000 is too small). Wine's prefix
# set-up runs 32-bit programs too once 32-bit Wine is installed, also for a prefix that only 64-bit
# programs use, so this is set for every prefix. Only qemu reads it.
export QEMU_RESERVED_VA=${QEMU_RESERVED_VA:-0x81000000}

# pe_machine FILE: the machine field of a Windows program's header, as four hex digits (014c: 32-bit x86,
# 8664: x86-64): which Wine runs it, and which registry view it sees.
pe_machine() {
    local at
    at=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ') || return 1
    od -An -tx2 -j $((at + 4)) -N 2 "$1" | tr -d ' '
}

_wine_env_dir=""      # mktemp folder holding the prefix and the logs
_wine_env_xvfb_pid="" # the Xvfb this file started
_wine_env_desktop_pid="" # the wine64 process holding the virtual desktop
_wine_env_saved=""    # the caller's variables, as `declare -p` text, for wine_env_stop

_wine_env_log() { echo "wine-env: $*" >&2; }

# Prints the number of a display that no X server holds, from :98 upward.
_wine_env_free_display() {
    local n
    for ((n = ${1:-98}; n < 200; n++)); do
        # The abstract socket too: a server in another root (a chroot) has no lock file in our /tmp,
        # yet clients would reach it through that socket.
        if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]] &&
            ! grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

# Starts Xvfb on the first free display and waits until it answers. Another server may take the same
# number between the check and the start; then the next number is tried.
_wine_env_start_xvfb() {
    local n=97 tries i
    for ((tries = 0; tries < 10; tries++)); do
        n=$(_wine_env_free_display $((n + 1))) || break
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$_wine_env_dir/xvfb.log" 2>&1 &
        _wine_env_xvfb_pid=$!
        for ((i = 0; i < 100; i++)); do # up to 10 s
            if ! kill -0 "$_wine_env_xvfb_pid" 2>/dev/null; then
                break # died: display taken after all, or Xvfb broken
            fi
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$_wine_env_xvfb_pid" 2>/dev/null
        wait "$_wine_env_xvfb_pid" 2>/dev/null
        _wine_env_xvfb_pid=""
    done
    _wine_env_log "could not start Xvfb; its last words:"
    cat "$_wine_env_dir/xvfb.log" >&2
    return 1
}

# Makes the current WINEPREFIX ready for our programs. With --virtual-desktop, every program opens in
# one 1024x768 Wine desktop with a taskbar and tray (without a window manager, as on Xvfb, windows
# would otherwise have no frame).
wine_env_init_prefix() {
    local virtual_desktop=0 p log
    [[ ${1:-} == --virtual-desktop ]] && virtual_desktop=1
    log=$(mktemp) || return 1
    # A syswow64 rundll32 error here is harmless where 32-bit Wine is not installed.
    if ! timeout --foreground 300 "$CORVANE_WINE" wineboot -i >"$log" 2>&1; then
        _wine_env_log "wineboot -i failed:"
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    timeout --foreground 120 "$CORVANE_WINESERVER" -w
    # Without Wine's own fonts, caption buttons draw as letters and there is no Tahoma.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
    # A new prefix links Desktop, Documents, ... to $HOME: make them real folders inside the prefix so
    # that shortcuts and files our programs write stay in the prefix.
    for p in "$WINEPREFIX"/drive_c/users/*/{Desktop,Documents,Downloads,Music,Pictures,Videos}; do
        if [[ -L $p ]]; then
            rm "$p" && mkdir "$p" || return 1
        fi
    done
    # `wine64 reg` would run a reg.exe from the current folder if there were one: run it from /.
    (
        cd / || exit 1
        _wine_env_reg() { "$CORVANE_WINE" reg add "$@" /f >/dev/null || exit 1; }
        if ((virtual_desktop)); then
            _wine_env_reg 'HKCU\Software\Wine\Explorer' /v Desktop /d Default
            _wine_env_reg 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768
            _wine_env_reg 'HKCU\Software\Wine\Explorer\Desktops\Default' /v EnableShell /t REG_DWORD /d 1
        fi
        _wine_env_reg 'HKCU\Software\Wine\Drivers' /v Audio /d ""
        # Times New Roman is not in Wine; its metric twin from fonts-liberation keeps widths as designed.
        _wine_env_reg 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'Liberation Serif'
    ) || {
        _wine_env_log "could not write the prefix's registry settings"
        return 1
    }
    # Restart the server so that the settings apply.
    "$CORVANE_WINESERVER" -k 2>/dev/null
    timeout --foreground 60 "$CORVANE_WINESERVER" -w
    return 0
}

# Starts the prefix's background processes now, with no terminal or pipe attached. Otherwise the first
# program run later starts them (services.exe, winedevice.exe, plugplay.exe, ...) and they inherit its
# standard output and error: CTest, which reads a test's output until every writer has closed it, then
# waits for them forever. Likewise the virtual desktop (explorer.exe /desktop) is started by the first
# program that opens a window, keeps that program's stderr, and closes about a second after the last
# window's program ends, to be started again by the next one. So the desktop is started here once, for
# the whole run, and the background processes after it: they end when the last program of the prefix
# ends, so started while the desktop was still on its way, they could be gone again before it came, and
# the first test would start them anew with its output.
_wine_env_start_desktop() {
    local i
    "$CORVANE_WINE" explorer.exe /desktop=Default,1024x768 </dev/null >/dev/null 2>&1 &
    _wine_env_desktop_pid=$!
    # Up to 60 s: on a busy machine the desktop can take long. If the desktop program ends without a
    # window (seen under load), it is started once more.
    for ((i = 0; i < 600; i++)); do
        if xdotool search --name 'Wine desktop' >/dev/null 2>&1; then
            timeout --foreground 60 "$CORVANE_WINE" cmd /c exit 0 </dev/null >/dev/null 2>&1 || {
                _wine_env_log "the prefix does not run programs"
                return 1
            }
            return 0
        fi
        if ((i % 50 == 49)) && ! kill -0 "$_wine_env_desktop_pid" 2>/dev/null; then
            _wine_env_log "the virtual desktop ended without a window; starting it again"
            "$CORVANE_WINE" explorer.exe /desktop=Default,1024x768 </dev/null >/dev/null 2>&1 &
            _wine_env_desktop_pid=$!
        fi
        sleep 0.1
    done
    _wine_env_log "the virtual desktop did not appear in 60 s"
    return 1
}

wine_env_start() {
    if [[ -n $_wine_env_dir ]]; then
        _wine_env_log "already started ($WINEPREFIX on $DISPLAY)"
        return 0
    fi
    local v
    for v in "$CORVANE_WINE" "$CORVANE_WINESERVER"; do
        [[ -x $v ]] || { _wine_env_log "$v is missing (scripts/install-deps.sh installs wine64)"; return 1; }
    done
    _wine_env_saved=$(declare -p DISPLAY WINEPREFIX WINESERVER WINEDEBUG WINEDLLOVERRIDES 2>/dev/null)
    _wine_env_dir=$(mktemp -d "${TMPDIR:-/tmp}/corvane-wine.XXXXXXXX") || return 1
    _wine_env_start_xvfb || { wine_env_stop; return 1; }
    export WINEPREFIX="$_wine_env_dir/prefix"
    export WINESERVER="$CORVANE_WINESERVER"
    export WINEDEBUG=-all
    # No Mono or Gecko install prompts, no .desktop files or menu entries in $HOME.
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
    wine_env_init_prefix --virtual-desktop || { wine_env_stop; return 1; }
    # Keep the server alive for the whole run: a cold server costs about 1.3 s per program start.
    "$CORVANE_WINESERVER" -p
    _wine_env_start_desktop || { wine_env_stop; return 1; }
    _wine_env_log "ready: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX"
}

# Safe to call at any time, also twice, also when wine_env_start failed half-way or never ran.
wine_env_stop() {
    [[ -n $_wine_env_dir ]] || return 0
    if [[ -d $_wine_env_dir/prefix ]]; then
        # Only this prefix's server: other Wine sessions on the machine keep running.
        WINEPREFIX="$_wine_env_dir/prefix" "$CORVANE_WINESERVER" -k 2>/dev/null
        WINEPREFIX="$_wine_env_dir/prefix" timeout --foreground 30 "$CORVANE_WINESERVER" -w 2>/dev/null
    fi
    if [[ -n $_wine_env_desktop_pid ]]; then
        kill "$_wine_env_desktop_pid" 2>/dev/null # already ended with its server, unless that hung
        wait "$_wine_env_desktop_pid" 2>/dev/null
        _wine_env_desktop_pid=""
    fi
    if [[ -n $_wine_env_xvfb_pid ]]; then
        kill "$_wine_env_xvfb_pid" 2>/dev/null
        wait "$_wine_env_xvfb_pid" 2>/dev/null
        _wine_env_xvfb_pid=""
    fi
    rm -rf "$_wine_env_dir"
    _wine_env_dir=""
    unset DISPLAY WINEPREFIX WINESERVER WINEDEBUG WINEDLLOVERRIDES
    [[ -n $_wine_env_saved ]] && eval "${_wine_env_saved//declare -/declare -g -}"
    _wine_env_saved=""
    return 0
}
