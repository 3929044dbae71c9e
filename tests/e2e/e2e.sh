#!/usr/bin/env bash
# End-to-end tests of the real Corvane.exe: it runs in the Wine virtual desktop, is driven only by real
# X input (xdotool) and is checked only through what Windows and the screen show (winprobe, screenshots).
#
#   e2e.sh <Corvane.exe> <winprobe.exe> <artifacts folder> [scenario ...]
#
# Runs inside an already started Wine test environment (scripts/wine-env.sh: DISPLAY and WINEPREFIX set,
# the virtual desktop up), as CTest does it in scripts/test.sh. With scenario names, only those run.
#
# Adding a scenario: write a function scenario_NAME that uses the helpers below and returns non-zero
# (or lets `check` record a failure) when something is wrong, and add NAME to SCENARIOS (here, or in a
# file scenarios_TOPIC.sh beside this one, which is sourced after the helpers). Every
# scenario starts with a fresh copy of the program in C:\Corvane, no calculator running and the
# settings of a first start; whatever it starts with `start_calculator` or `run_calculator` is ended
# after it, pass or fail. winprobe (winprobe.cpp) is where new looks from the Windows side go.
# The helpers most scenarios need: start_calculator (or keypad_ready, to type on the numeric keypad
# too), press KEY... (real keys), click KEY... (real clicks on the keypad), read_x (X through the
# clipboard), run_cases (keys and the X they must give, as a table), keypad_faces, set_setting and
# get_setting (the registry), tray_click and tray_menu (the tray icon), check.
set -uo pipefail

SCENARIOS=(mouse_calculation single_instance command_line keyboard_calculation fault hex_and_quick_keys
    second_functions persistence bad_stored_values tray kill context_menu end_session minimized_exit taskbar_restart on_top_start
    help_viewer help_damaged_file
    uninstall_entry uninstall_refused uninstall_complete uninstall_special_path uninstall_leftovers
    uninstall_read_only uninstall_long_folder)

if (($# < 3)); then
    echo "usage: e2e.sh <Corvane.exe> <winprobe.exe> <artifacts folder> [scenario ...]" >&2
    exit 2
fi
exe=$(readlink -f "$1")
probe_exe=$(readlink -f "$2")
artifacts=$3
shift 3
requested=("$@")

WINE=${CORVANE_WINE:-/usr/lib/wine/wine64}
# CORVANE_E2E_SLOW=N stretches the waits for the program's own starts, ends and answers N times: for
# programs that run slower than the 64-bit build under wine64 (the 32-bit build runs under qemu).
SLOW=${CORVANE_E2E_SLOW:-1}
[[ $SLOW =~ ^[1-9][0-9]?$ ]] || { echo "e2e: CORVANE_E2E_SLOW must be a whole number from 1 to 99" >&2; exit 2; }
slow() { echo $(($1 * SLOW)); }
CLASS=TfCVMain
TITLE="Velmora Calculator"
APP='C:\Corvane\Corvane.exe'

fatal() {
    echo "e2e: $*" >&2
    echo "0 passed, 1 failed"
    exit 1
}

[[ -n ${DISPLAY:-} && -n ${WINEPREFIX:-} ]] ||
    fatal "DISPLAY and WINEPREFIX are not set: run inside the Wine test environment (scripts/test.sh, or source scripts/wine-env.sh and call wine_env_start)"
[[ -f $WINEPREFIX/system.reg ]] || fatal "WINEPREFIX=$WINEPREFIX is not a prepared Wine prefix"
xdpyinfo >/dev/null 2>&1 || fatal "no X server answers on DISPLAY=$DISPLAY"
for tool in xdotool import convert compare perl "$WINE"; do
    command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/install-deps.sh installs it)"
done
[[ -f $exe ]] || fatal "no program at $1"
[[ -f $probe_exe ]] || fatal "no winprobe at $2"
mkdir -p "$artifacts" || fatal "cannot create $artifacts"
artifacts=$(readlink -f "$artifacts")

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-e2e.XXXXXXXX") || fatal "no temporary folder"
started=() # Windows process ids of every calculator this script started
bg_jobs=() # shell jobs running `winprobe run`

# ---------------------------------------------------------------------------------------------------
# Windows side

# pe_machine, from the Wine test environment's helpers (the environment itself is already running).
# shellcheck source=scripts/wine-env.sh
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../../scripts/wine-env.sh"

# A 32-bit program on 64-bit Windows sees the machine's keys under HKLM\Software through the registry's
# 32-bit view (they are stored under Wow6432Node): the harness reads and writes them through the view
# the program uses. The user's keys are the same in both views.
REG_VIEW=()
[[ $(pe_machine "$exe") == 014c ]] && REG_VIEW=(/reg:32)

# winreg VERB KEY ARGS...: Wine's reg.exe in the program's view of the registry, from / (reg.exe would
# otherwise run a reg.exe from the current folder if there were one), bounded to 30 s.
winreg() {
    local verb=$1 key=$2
    shift 2
    timeout 30 "$WINE" reg "$verb" "$key" "$@" "${REG_VIEW[@]}"
}

# probe ARGS...: runs winprobe and prints its answer; its exit status is winprobe's. The output goes
# through a file, never a pipe, so that nothing Wine starts can keep a pipe open.
#
# Every subcommand of winprobe answers with at least one line (its stdout is unbuffered), so an empty
# answer means the probe process itself never got to run: Wine occasionally fails to start a process
# while another one is ending (seen under load, status 1, nothing on stderr). That says nothing about
# the calculator, so the probe is started again, at most twice; the retries are logged.
probe() {
    local rc attempt
    for attempt in 1 2 3; do
        timeout "$(slow 60)" "$WINE" "$probe_exe" "$@" >"$work/probe.out" 2>"$work/probe.err" </dev/null
        rc=$?
        if [[ -s $work/probe.out ]]; then
            cat "$work/probe.out"
            return "$rc"
        fi
        echo "  (winprobe $1 did not run, attempt $attempt: status $rc; $(head -c 300 "$work/probe.err" | tr '\n' ' '))" >&2
        sleep 0.5
    done
    echo "(winprobe $1 said nothing; status $rc)"
    return "$rc"
}

# The program is run from a folder inside drive_c, as an installed copy would be, with its companions.
install_program() {
    local dir="$WINEPREFIX/drive_c/Corvane" from
    from=$(dirname "$exe")
    mkdir -p "$dir" || return 1
    cp "$exe" "$dir/Corvane.exe" || return 1
    cp "$from/Corvane.hlp" "$from/Sound.wav" "$from/readme.txt" "$dir/" || return 1
}

# Forgets everything a previous run stored, so that the next start is a first start.
reset_settings() {
    (cd / && winreg delete 'HKCU\Software\Velmora\Corvane' /f) </dev/null >/dev/null 2>&1
    return 0
}

# start_calculator [ARGUMENT TEXT]: starts the calculator and waits until its main window is shown and
# gets the keys; sets $pid.
start_calculator() {
    local answer
    answer=$(probe launch "$CLASS" "$TITLE" "$(slow 20000)" "$APP${1:+ $1}")
    if [[ $answer =~ ^(window|timeout)\ ([0-9]+) ]]; then
        started+=("${BASH_REMATCH[2]}")
        pid=${BASH_REMATCH[2]}
    fi
    if [[ $answer != window* ]]; then
        echo "  the calculator did not open its window: $answer"
        [[ $answer == timeout* ]] && echo "  its windows: $(probe windows "$pid" | tr '\n' ' ')" &&
            echo "  a message box: $(probe box '*' 0)"
        return 1
    fi
    # Keys pressed before the window is the foreground window would go to the desktop.
    answer=$(probe waitactive "$CLASS" "$TITLE" 5000) ||
        { echo "  the calculator's window did not become the foreground window: $answer"; return 1; }
}

# run_calculator NAME [ARGUMENT TEXT]: starts the calculator in the background through `winprobe run`
# and sets $pid to its process id; `run_result NAME` then prints how it ended: "exit N", or "timeout"
# (30 s, after which it was terminated).
run_calculator() { run_command "$1" 'C:\' "$APP${2:+ $2}"; }

# run_command NAME FOLDER COMMAND_LINE: as run_calculator, for exactly this command line, started in
# that (Windows) folder.
run_command() {
    local i line job attempt out="$work/run-$1.out"
    pid=""
    for attempt in 1 2 3; do
        : >"$out"
        timeout "$(slow 90)" "$WINE" "$probe_exe" runin "$2" "$(slow 30000)" "$3" </dev/null >"$out" 2>&1 &
        job=$!
        bg_jobs+=("$job")
        for ((i = 0; i < 100; i++)); do
            line=$(head -n 1 "$out")
            if [[ $line =~ ^pid\ ([0-9]+) ]]; then
                pid=${BASH_REMATCH[1]}
                started+=("$pid")
                return 0
            fi
            # A probe that ended without a word never ran (see probe); start it again.
            if ! kill -0 "$job" 2>/dev/null && [[ ! -s $out ]]; then
                echo "  (winprobe run did not run, attempt $attempt)" >&2
                break
            fi
            sleep 0.1
        done
        # Only a probe that ended without a word is started again.
        { kill -0 "$job" 2>/dev/null || [[ -s $out ]]; } && break
    done
    echo "  the calculator did not start: $(cat "$out")"
    return 1
}
run_result() {
    local i
    for ((i = 0; i < $(slow 400) && $(wc -l <"$work/run-$1.out") < 2; i++)); do
        sleep 0.1
    done
    sed -n 2p "$work/run-$1.out"
}

# Ends every calculator this script started: its main window is closed as at the end of the Windows
# session (a close alone would only hide it in the tray), terminated if it stays.
end_calculators() {
    local p j
    for p in "${started[@]}"; do
        probe closepid "$p" 5000 "$CLASS" >/dev/null
    done
    started=()
    for j in "${bg_jobs[@]}"; do
        wait "$j" 2>/dev/null
    done
    bg_jobs=()
    # Any calculator left now would refuse the next scenario's starts: end it, and count it as a fault.
    if ! probe waitgone "$CLASS" "$TITLE" 5000 >/dev/null && p=$(probe pid "$CLASS" "$TITLE"); then
        echo "  a calculator (process $p, windows: $(probe windows "$p" | tr '\n' ' ')) was left running"
        probe kill "$p" >/dev/null
        probe waitgone "$CLASS" "$TITLE" 5000 >/dev/null
        scenario_failed=1
    fi
}

cleanup() {
    end_calculators
    # Leave X's Num Lock as a new display has it, for whatever runs in this desktop next.
    ((${numlock_touched:-0} == 0)) || numlock_off >/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---------------------------------------------------------------------------------------------------
# Screen side: X input and screenshots. Windows screen coordinates are relative to the virtual desktop,
# which is an X window; xdotool wants root coordinates.

desktop_x=0
desktop_y=0
find_desktop() {
    local id
    id=$(timeout 10 xdotool search --name 'Wine desktop' 2>/dev/null | head -n 1)
    [[ -n $id ]] || return 0
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$id" | grep -E '^[XY]=')"
    desktop_x=${X:-0}
    desktop_y=${Y:-0}
}

# Keypad keys: left top width height in client coordinates (the main window's key table).
declare -A KEYS=(
    [Log]="16 16 33 25" [Inverse]="56 16 33 25" [Root]="96 16 33 25"
    [SIN]="16 64 33 25" [COS]="56 64 33 25" [TAN]="96 64 33 25"
    [Ln]="16 96 33 25" [Neg]="56 96 33 25" [Exp]="96 96 33 25"
    [Exchange]="56 160 33 25" [Store]="16 192 33 25" [PopOff]="56 192 33 25" [Recall]="96 192 33 25"
    [NumLock]="152 64 33 25" [Divide]="192 64 33 25" [Multiply]="232 64 33 25" [Subtract]="272 64 33 25"
    [Seven]="152 96 33 25" [Eight]="192 96 33 25" [Nine]="232 96 33 25" [Add]="272 96 33 57"
    [Four]="152 128 33 25" [Five]="192 128 33 25" [Six]="232 128 33 25"
    [One]="152 160 33 25" [Two]="192 160 33 25" [Three]="232 160 33 25" [Enter]="272 160 33 57"
    [Zero]="152 192 73 25" [Decimal]="232 192 33 25"
)

# The display scale the programs are started at (scenarios_dpi.sh changes it): the keypad's places
# above are those of its 96-DPI design, and a window lays them out at DPI by scaling their edges.
DPI=96
# scaled LENGTH: a length of the 96-DPI design at DPI, rounded as Windows' MulDiv does.
scaled() { echo $((($1 * DPI + 48) / 96)); }
# scaled_rect LEFT TOP WIDTH HEIGHT: a rectangle of the design at DPI (left top width height).
scaled_rect() {
    local l t r b
    l=$(scaled "$1") t=$(scaled "$2") r=$(scaled $(($1 + $3))) b=$(scaled $(($2 + $4)))
    echo "$l $t $((r - l)) $((b - t))"
}

# The main window's client origin in root coordinates: $client_x $client_y.
locate_client() {
    local origin
    origin=$(probe origin "$CLASS" "$TITLE") || return 1
    read -r client_x client_y <<<"$origin"
    client_x=$((client_x + desktop_x))
    client_y=$((client_y + desktop_y))
}

# click KEY...: a real left click in the middle of each keypad key (at DPI).
click() {
    local key l t w h
    for key in "$@"; do
        [[ -n ${KEYS[$key]:-} ]] || { echo "  no key $key"; return 1; }
        # shellcheck disable=SC2086 # the four numbers of the key's place
        read -r l t w h <<<"$(scaled_rect ${KEYS[$key]})"
        timeout 10 xdotool mousemove $((client_x + l + w / 2)) $((client_y + t + h / 2)) click 1 ||
            { echo "  xdotool could not click $key"; return 1; }
        sleep 0.15
    done
}

screenshot() { timeout 20 import -window root "$1"; }

# crop IN OUT LEFT TOP WIDTH HEIGHT: a part of a screenshot, in client coordinates of the main window.
crop() { convert "$1" -crop "$5x$6+$((client_x + $3))+$((client_y + $4))" +repage "$2"; }

# same_image A B: true if the two images are identical, pixel for pixel.
same_image() {
    local diff
    diff=$(compare -metric AE "$1" "$2" null: 2>&1)
    [[ $diff == 0 ]]
}

# await_region steady|same|differ REFERENCE LEFT TOP WIDTH HEIGHT: shoots that part of the main window
# (client coordinates) until it is steady (two shots in a row alike) and, for same or differ, alike or
# unlike the reference (ignored for steady); at most about 5 s. Prints the last shot's path; false if
# the condition was never met.
await_region() {
    local mode=$1 ref=$2 prev="" cur="" i
    shift 2
    for ((i = 0; i < 25; i++)); do
        cur=$(mktemp --suffix=.png "$work/region.XXXXXX") || return 1
        screenshot "$work/root.png" && crop "$work/root.png" "$cur" "$@" || return 1
        if [[ -n $prev ]] && same_image "$prev" "$cur"; then
            case $mode in
            steady) break ;;
            same) same_image "$cur" "$ref" && break ;;
            differ) same_image "$cur" "$ref" || break ;;
            esac
        fi
        prev=$cur
        sleep 0.2
    done
    echo "$cur"
    ((i < 25))
}

# The X line of the stack display: the display lies at 144, 8 (169 x 41); X's text starts 21 pixels
# below its top, one 18-pixel line under Y's. The crop leaves out the frame and the Y line.
XLINE=(145 28 167 20)
# await_xline steady|same|differ [REFERENCE]: await_region on the X line.
await_xline() { await_region "$1" "${2:-}" "${XLINE[@]}"; }

# save_window_shot SCREENSHOT OUT: the main window cut out of a screenshot with an 8-pixel margin; where
# the window touches the screen's edge the margin is filled with the desktop's colour.
save_window_shot() {
    local rect l t r b x y cx cy background
    rect=$(probe rect "$CLASS" "$TITLE") || return 1
    read -r l t r b <<<"$rect"
    x=$((desktop_x + l - 8)) y=$((desktop_y + t - 8))
    cx=$((x < 0 ? 0 : x)) cy=$((y < 0 ? 0 : y))
    background=$(convert "$1" -format "%[pixel:p{$((desktop_x + 1020)),$((desktop_y + 4))}]" info:)
    convert "$1" -crop "$((desktop_x + r + 8 - cx))x$((desktop_y + b + 8 - cy))+$cx+$cy" +repage \
        -background "$background" -splice "$((cx - x))x$((cy - y))" "$2"
}

# ---------------------------------------------------------------------------------------------------
# Keyboard. Keys are real X key presses (`xdotool key`) named by X keysyms: Return, BackSpace, F12,
# Num_Lock, shift+equal, ctrl+Insert, KP_Add, ...
#
# The numeric keypad's digits need care. Asked for KP_7, xdotool presses Num_Lock itself before it,
# every time, whatever Num Lock's state: the calculator would take that as its NumLock key. So `press`
# sends the same physical keys under their other names (KP_7 is sent as KP_Home), which xdotool types
# without a modifier; with X's Num Lock on they arrive as the keypad's digits. keypad_ready turns it on.

declare -A KEYPAD_DIGITS=(
    [KP_0]=KP_Insert [KP_1]=KP_End [KP_2]=KP_Down [KP_3]=KP_Next [KP_4]=KP_Left
    [KP_5]=KP_Begin [KP_6]=KP_Right [KP_7]=KP_Home [KP_8]=KP_Up [KP_9]=KP_Prior [KP_Decimal]=KP_Delete
)

# x_focus_back: the X input focus back to the pointer's window, as every scenario starts with it, and the
# pointer over the main window, whose X window then gets the keys. Without a window manager, Wine in a
# virtual desktop sets the X focus on a window that Windows activates while no other window of its
# program is shown (a message box at start); when that window goes the focus falls to the taskbar's X
# window, not to the window that Windows activates next, and the keys would be lost there. (xdotool
# takes 1, PointerRoot, as a window and then fails to read its name: the focus is set all the same.)
x_focus_back() {
    timeout 10 xdotool windowfocus 1 >/dev/null 2>&1
    [[ $(timeout 10 xdotool getwindowfocus 2>&1) == *"focused window of 1"* ]] ||
        { echo "  the X focus did not go back to the pointer's window"; return 1; }
    locate_client && timeout 10 xdotool mousemove $((client_x + 200)) $((client_y + 30))
}

# press KEY...: real key presses, one after the other, in whatever window has the focus.
press() {
    local key keys=()
    for key in "$@"; do
        keys+=("${KEYPAD_DIGITS[$key]:-$key}")
    done
    timeout 20 xdotool key --delay 30 "${keys[@]}" || { echo "  xdotool could not press $*"; return 1; }
}

# read_x: X as the calculator copies it to the clipboard (Ctrl+Insert), or "no text". The clipboard is
# emptied first, so an old text is never taken for the answer; the copy is queued behind every key
# pressed before it.
read_x() {
    probe emptyclipboard >/dev/null || { echo "clipboard busy"; return 1; }
    press ctrl+Insert || return 1
    probe clipboard "$(slow 5000)"
}

# x_numlock: "on" or "off", the X server's Num Lock as the keys see it (winprobe numlock, with a real
# press of the keypad's 1/End key). Only while no calculator runs: the key goes to winprobe's window.
x_numlock() {
    local out="$work/numlock.out" job i
    : >"$out"
    timeout 30 "$WINE" "$probe_exe" numlock 10000 </dev/null >"$out" 2>&1 &
    job=$!
    for ((i = 0; i < 100 && $(grep -c '^ready' "$out") == 0; i++)); do
        sleep 0.1
    done
    sleep 0.2
    timeout 10 xdotool key KP_End
    wait "$job"
    tail -n 1 "$out"
}

# numlock_off: turns the X server's Num Lock off and prints its state, "off" when that worked. Only
# while no calculator runs: no window of ours has the focus then, so a Num Lock press only changes the
# toggle, in X and Windows alike.
numlock_touched=0
numlock_off() {
    local state i
    for ((i = 0; i < 2; i++)); do
        state=$(x_numlock)
        [[ $state == on ]] || break
        timeout 10 xdotool key Num_Lock
    done
    echo "$state"
}

# The numeric keypad's NumLock key (client coordinates) and how it looks: $work/numlock-first.png with
# the first faces, $work/numlock-second.png lit, with the second faces (saved by keypad_ready).
NUMLOCK_KEY=(152 64 33 25)

# keypad_ready: starts the calculator so that the numeric keypad types digits, and checks that the
# Num Lock key switches to the second faces and F12 back to the first. Afterwards the X server's Num
# Lock is on, Windows' too, and the calculator knows it; leave Num Lock alone from then on.
#
# Why this way: the keypad follows the X server's Num Lock, which only a real Num Lock press changes.
# The calculator keeps Windows' Num Lock on with synthetic presses, which X does not see; when the two
# disagree, Wine brings them together at a later key with a Num Lock press of its own, and the
# calculator takes that for its NumLock key. With X's Num Lock off before the start, one real Num Lock
# press in the calculator turns both on together, and no synthetic press is needed afterwards. A later
# Num Lock press turns X's off again while the calculator turns Windows' back on: only a second Num
# Lock press may follow it, never another key.
keypad_ready() {
    local state lit
    numlock_touched=1
    check "X's Num Lock is off before the start" off "$(numlock_off)" || return 1
    start_calculator || return 1
    locate_client || { check "client origin of the main window" found "not found"; return 1; }
    cp "$(await_region steady "" "${NUMLOCK_KEY[@]}")" "$work/numlock-first.png" || return 1
    press Num_Lock || return 1
    lit=$(await_region differ "$work/numlock-first.png" "${NUMLOCK_KEY[@]}") && state=lit || state=unchanged
    check "the Num Lock key lights the keypad's NumLock key (second faces)" lit "$state" || return 1
    cp "$lit" "$work/numlock-second.png"
    cp "$lit" "$artifacts/numlock-second-faces.png"
    press F12 || return 1
    check "F12 returns to the first faces" first "$(keypad_faces first)" || return 1
}

# keypad_faces [first|second]: which faces the keypad shows, "first" or "second" (or "unknown"), read
# from the NumLock key's look; given the expected answer, waits up to about 5 s for it.
keypad_faces() {
    local shot
    case ${1:-} in
    first) shot=$(await_region same "$work/numlock-first.png" "${NUMLOCK_KEY[@]}") ;;
    second) shot=$(await_region same "$work/numlock-second.png" "${NUMLOCK_KEY[@]}") ;;
    *) shot=$(await_region steady "" "${NUMLOCK_KEY[@]}") ;;
    esac
    if same_image "$shot" "$work/numlock-first.png"; then
        echo first
    elif same_image "$shot" "$work/numlock-second.png"; then
        echo second
    else
        echo unknown
    fi
}

# ---------------------------------------------------------------------------------------------------
# Settings in the registry, read and written with `wine64 reg` from / (it would run a reg.exe from the
# current folder). Reals are 8-byte little-endian doubles, shown by reg as 16 hex digits.

SETTINGS_KEY='HKCU\Software\Velmora\Corvane'

# set_setting NAME TYPE DATA: as `reg add` takes them (REG_DWORD 16, REG_BINARY 0000000000000440).
# Wine occasionally fails to start a process (see probe): the write is tried up to three times.
set_setting() {
    local attempt
    for attempt in 1 2 3; do
        (cd / && winreg add "$SETTINGS_KEY" /v "$1" /t "$2" /d "$3" /f) </dev/null >/dev/null 2>&1 &&
            return 0
        echo "  (reg add $1 failed, attempt $attempt)" >&2
        sleep 0.5
    done
    echo "  cannot write the setting $1"
    return 1
}

# get_setting NAME: "TYPE DATA" as stored (hex digits in lower case), or "missing".
get_setting() {
    local line
    line=$(cd / && winreg query "$SETTINGS_KEY" /v "$1" </dev/null 2>/dev/null |
        tr -d '\r' | awk -v name="$1" '$1 == name { print $2, tolower($3) }')
    echo "${line:-missing}"
}

# double_hex NUMBER: the number as the registry holds a real (the hex digits of its 8 bytes).
double_hex() { perl -e 'print unpack("H*", pack("d<", $ARGV[0]))' -- "$1"; }

# ---------------------------------------------------------------------------------------------------
# The tray icon and the window's caption, clicked for real.

# tray_click BUTTON [CLICKS]: clicks the calculator's tray icon. The scenarios run alone in the desktop,
# so theirs is the only icon: the rightmost slot of the notification area. (The icon of a killed
# program stays until the shell notices, within about 2 s.)
tray_click() {
    local area l t r b w
    area=$(probe tray) || { echo "  no notification area: $area"; return 1; }
    read -r l t r b w <<<"$area"
    timeout 10 xdotool mousemove $((desktop_x + r - w / 2)) $((desktop_y + (t + b) / 2)) \
        click --repeat "${2:-1}" --delay 80 "$1" || { echo "  xdotool could not click the tray icon"; return 1; }
}

# tray_menu Restore|Exit: opens the tray icon's menu with a real right-click and clicks the item:
# Restore is its first item, Exit its last (a separator lies between them).
tray_menu() {
    local menu l t r b y
    tray_click 3 || return 1
    menu=$(probe menu "$pid" 5000) ||
        { check "the tray icon's right-click opens the calculator's menu" open closed; return 1; }
    read -r l t r b <<<"$menu"
    case $1 in
    Restore) y=$((t + 11)) ;;
    Exit) y=$((b - 11)) ;;
    esac
    # Point first, then click: a tip the icon showed may still cover the item for a moment.
    timeout 10 xdotool mousemove $((desktop_x + (l + r) / 2)) $((desktop_y + y)) sleep 0.5 click 1 ||
        { echo "  xdotool could not click $1"; return 1; }
}

# tray_exit: chooses Exit in the tray menu and prints how the program ($pid) ended: "exit N", or
# "running" after 15 s. The waiter holds the process before the click, so that its exit code is still
# there however quickly the process ends and however slowly a probe starts.
tray_exit() {
    local out="$work/waitexit.out" job i
    : >"$out"
    timeout "$(slow 60)" "$WINE" "$probe_exe" waitexit "$pid" "$(slow 15000)" watching </dev/null >"$out" 2>&1 &
    job=$!
    for ((i = 0; i < 150 && $(grep -c -E '^(watching|gone)' "$out") == 0; i++)); do
        sleep 0.1
    done
    if ! tray_menu Exit; then
        kill "$job" 2>/dev/null
        wait "$job" 2>/dev/null
        echo "no tray menu"
        return 1
    fi
    wait "$job"
    if grep -q '^watching' "$out"; then
        grep -E '^(exit|running)' "$out" | tail -n 1
    else # the waiter never ran or found nothing to wait for: ask once more
        probe waitexit "$pid" 10000
    fi
}

# click_close_button: a real click on the close button at the right end of the main window's caption.
click_close_button() {
    local rect l t r b origin cx cy border caption
    rect=$(probe rect "$CLASS" "$TITLE") && origin=$(probe origin "$CLASS" "$TITLE") || return 1
    read -r l t r b <<<"$rect"
    read -r cx cy <<<"$origin"
    border=$((cx - l)) caption=$((cy - t - border))
    timeout 10 xdotool mousemove $((desktop_x + r - border - caption / 2 - 2)) \
        $((desktop_y + t + border + caption / 2)) click 1 ||
        { echo "  xdotool could not click the close button"; return 1; }
}

# ---------------------------------------------------------------------------------------------------
# Assertions: a failed check marks the scenario failed and returns false, so a step that the rest
# depends on can end the scenario with `|| return 1`.

scenario_failed=0
check() { # check WHAT EXPECTED ACTUAL
    if [[ $2 == "$3" ]]; then
        echo "  ok: $1"
        return 0
    fi
    echo "  FAILED: $1: expected '$2', got '$3'"
    scenario_failed=1
    return 1
}

# ---------------------------------------------------------------------------------------------------
# Scenarios

# 2 ENTER 3 + clicked with the mouse gives 5. The display is read by comparing pixels of its X line:
#   I: the X line at a first start (0);
#   A: after 2 ENTER 3 +, which must differ from I (the clicks arrived and changed X);
#   then 5 - (5 typed, not entered, is subtracted from A's value): X must look exactly like I again,
#   which holds only if A's value was 5;
#   then 5 ENTER: X must look exactly like A, the result drawn the way a typed 5 is drawn.
# A wrong sum, a lost click or a wrong key position fails at least one of the three comparisons.
scenario_mouse_calculation() {
    local start result back five verdict
    start_calculator || return 1
    check "client area is 321 x 233" "321 233" "$(probe client "$CLASS" "$TITLE")"
    locate_client || { check "client origin of the main window" found "not found"; return 1; }
    start=$(await_xline steady) || { check "display steady after the start" steady unsteady; return 1; }
    cp "$start" "$artifacts/xline-start.png"

    click Two Enter Three Add || return 1
    result=$(await_xline differ "$start") && verdict=changed || verdict=unchanged
    check "2 ENTER 3 + changes X" changed "$verdict" || return 1
    cp "$result" "$artifacts/xline-2-enter-3-plus.png"
    screenshot "$artifacts/calc.png"
    save_window_shot "$artifacts/calc.png" "$artifacts/calc-window.png"

    click Five Subtract || return 1
    back=$(await_xline same "$start") && verdict=alike || verdict=unlike
    cp "$back" "$artifacts/xline-then-5-minus.png"
    check "X after 5 - looks like X at the start (the sum minus 5 is 0)" alike "$verdict"

    click Five Enter || return 1
    five=$(await_xline same "$result") && verdict=alike || verdict=unlike
    cp "$five" "$artifacts/xline-then-5-enter.png"
    check "X after 5 ENTER looks like X after 2 ENTER 3 + (the sum is drawn as 5)" alike "$verdict"
}

# A second start while one runs reports it and ends with 0, also while the first is hidden; the first
# is neither shown nor ended by it.
scenario_single_instance() {
    local first second state
    start_calculator || return 1
    first=$pid
    for state in visible hidden; do
        if [[ $state == hidden ]]; then
            check "the first window can be hidden from outside" hidden "$(probe hide "$CLASS" "$TITLE")" || return 1
        fi
        run_calculator "second_$state" || return 1
        second=$pid
        check "second start ($state first) shows the message" "Velmora Calculator is already running." \
            "$(probe box "$TITLE" 10000)"
        check "the message belongs to the second start" "$second" "$(probe pid '#32770' "$TITLE")"
        check "the message has only an OK button" "1 OK" "$(probe buttons "$TITLE")"
        probe press "$TITLE" IDOK >/dev/null
        check "second start ($state first) ends with 0 after OK" "exit 0" "$(run_result "second_$state")"
        check "the first window is still there and still $state" "$state" "$(probe exists "$CLASS" "$TITLE")"
        check "it is still the first process's window" "$first" "$(probe pid "$CLASS" "$TITLE")"
    done
}

# Only the exact argument text "-u" selects uninstalling; any other text starts the calculator. Each
# case is the argument text exactly as it follows the program name on the command line (a blank right
# after the name only separates; a leading blank can only be given quoted).
scenario_command_line() {
    local args text what verdict answer
    local -a cases=(
        '-U|in capitals'
        '-u |with a blank after it'
        '" -u"|with a blank before it'
        'x -u|with other text before it'
        '-u -u|twice'
    )
    for args in "${cases[@]}"; do
        text=${args%%|*}
        what=${args#*|}
        start_calculator "$text" && verdict=opens || verdict="does not open"
        check "\"-u\" $what ($text): the calculator opens" opens "$verdict"
        end_calculators
    done
    # The control case: the exact "-u" takes the uninstall path, which asks first and opens no
    # calculator window; answered No, it removes nothing and ends with 0.
    run_command exact_u 'C:\' "$APP -u" || return 1
    check "exactly \"-u\" asks whether to uninstall" "Are You sure you wish to Uninstall Velmora Calculator" \
        "$(probe box "$TITLE" 10000)"
    check "and opens no calculator window" 0 "$(probe windows "$pid" | grep -c "^$CLASS|")"
    probe press "$TITLE" IDNO >/dev/null
    check "No is answered with the cancel message" "Uninstall Canceled" "$(sleep 0.5; probe box "$TITLE" 10000)"
    probe press "$TITLE" IDOK >/dev/null
    check "then it ends with 0" "exit 0" "$(run_result exact_u)"
}

# run_cases CASE...: each case is "KEYS|X" (KEYS as for press, X as read_x gives it) or
# "KEYS|X|FACES" (then also the faces the keypad shows afterwards). The cases run one after the
# other in the same calculator; each starts by typing a number, which starts a new entry.
run_cases() {
    local c keys want faces
    for c in "$@"; do
        IFS='|' read -r keys want faces <<<"$c"
        # shellcheck disable=SC2086 # the keys are blank-separated
        press $keys || return 1
        check "$keys gives X = $want" "$want" "$(read_x)"
        [[ -z $faces ]] || check "and then the $faces faces" "$faces" "$(keypad_faces "$faces")"
    done
}

# RPN arithmetic typed on the main keyboard and on the numeric keypad. The main keyboard's +, *, -, /
# and . are translated to the keypad's; "=" without Shift, and "-", "/" and "." with Shift, do nothing.
# The keys around the editing block work the function keys: backslash LOG, Pause the square root,
# Insert SIN, Home COS, Page Up TAN (in radians), Delete LN, End the change of sign, the up arrow the
# exchange, the down arrow the drop. (Not Scroll Lock, 1/x: Wine delivers each press of it twice.)
scenario_keyboard_calculation() {
    keypad_ready || return 1
    run_cases \
        '1 2 Return 3 0 shift+equal|42' \
        '5 0 Return 9 minus|41' \
        '8 6 Return 2 slash|43' \
        '6 Return 8 shift+8|48' \
        '1 period 2 5 Return 0 period 5 shift+equal|1.75' \
        '1 2 7 BackSpace Return|12' \
        '4 0 Return 4 equal shift+minus shift+slash shift+period shift+equal|44' \
        'KP_7 KP_5 KP_Enter KP_3 KP_0 KP_Subtract|45' \
        'KP_9 KP_Enter KP_7 KP_Multiply|63' \
        'KP_1 KP_2 KP_6 KP_Enter KP_4 KP_Divide|31.5' \
        'KP_2 KP_Decimal KP_5 KP_Enter KP_4 KP_Add|6.5' \
        'KP_8 KP_0 Return KP_1 KP_9 shift+equal|99' \
        '1 0 0 0 backslash|3' \
        '1 6 Pause|4' \
        '1 Insert|0.8414709848079' \
        '0 Home|1' \
        '1 Prior|1.557407724655' \
        '1 Delete|0' \
        '7 End Return|-7' \
        '2 Return 5 Up|2' \
        '6 Return 9 Down|6'
    check "the keypad still shows its first faces" first "$(keypad_faces)"
}

# A fault shows its message and leaves the calculator usable: 1 ENTER 0 / reports the division by
# zero; afterwards X is 1 and LAST X 0. An overflow in second faces (times keeps them) returns the
# keypad to its first faces.
DIVIDE_KEY=(192 64 33 25)

# key_look KEY_REGION REFERENCE: "released" once the key looks like the reference shot taken while it
# was up (about 5 s at most), else "pressed".
key_look() {
    local ref=$1
    shift
    await_region same "$ref" "$@" >/dev/null && echo released || echo pressed
}

scenario_fault() {
    local how
    keypad_ready || return 1
    cp "$(await_region steady "" "${DIVIDE_KEY[@]}")" "$work/divide-up.png" || return 1
    # The division key causes the fault twice: typed (its release goes to the error box) and clicked
    # (the click fails before the release is handled). Either way it must not stay drawn pressed.
    for how in typed clicked; do
        if [[ $how == typed ]]; then
            press 1 Return 0 slash || return 1
        else
            press 1 Return 0 || return 1
            click Divide || return 1
        fi
        check "1 ENTER 0 / ($how) shows the error" "Floating point division by zero" "$(probe box Error 10000)" ||
            return 1
        check "the error box has only an OK button" "1 OK" "$(probe buttons Error)"
        probe press Error IDOK >/dev/null
        check "the error box closes with OK" gone "$(probe waitgone '#32770' Error 5000)"
        check "the / key is drawn released after the error ($how)" released \
            "$(key_look "$work/divide-up.png" "${DIVIDE_KEY[@]}")"
        check "X is still 1" 1 "$(read_x)"
    done
    run_cases 'F12 Up|0|first' # LAST X
    # 1E999 squared twice is 1E3996 (the exponent takes three digits), once more beyond the range.
    press 1 Next 9 9 9 Return shift+8 Return shift+8 Return F12 shift+8 || return 1
    check "1E3996 squared in second faces shows the overflow" "Floating point overflow" \
        "$(probe box Error 10000)" || return 1
    probe press Error IDOK >/dev/null
    check "the keypad is back in its first faces" first "$(keypad_faces first)"
    run_cases '3 Next 2 Return|300' # the first face of Page Down: E
}

# In base 16 the letter keys A to F are digits, and never memory quick keys; other letters are quick
# keys: every slot with the letter pushes its value, the lower slot first. There is no options dialog
# yet, so the base and the slots are stored before the start.
scenario_hex_and_quick_keys() {
    set_setting Base REG_DWORD 16 &&
        set_setting MKey1 REG_DWORD 65 && set_setting MValue1 REG_BINARY "$(double_hex 7)" &&
        set_setting MKey2 REG_DWORD 81 && set_setting MValue2 REG_BINARY "$(double_hex 2.5)" &&
        set_setting MKey3 REG_DWORD 81 && set_setting MValue3 REG_BINARY "$(double_hex -4)" || return 1
    start_calculator || return 1
    run_cases \
        'f f|255' \
        'Return a b c d e f|11259375' \
        'q|-4' \
        'Down|2.5' \
        'Down|11259375'
}

# Second functions through F12 and the Num Lock key: a second function is used once, then the keypad
# returns to its first faces; digits and times keep the second faces. (keypad_ready has already
# switched faces with Num Lock and F12.)
scenario_second_functions() {
    keypad_ready || return 1
    run_cases \
        '4 F12 Next|24|first' \
        '2 Return F12 5 shift+8 Next|3628800|first' \
        '6 Return 7 shift+8 F12 Up|7|first' \
        '3 Next 2 Return|300|first'
    press F12 KP_Divide || return 1
    check "F12 and the keypad's divide put the window on top" topmost "$(probe topmost "$CLASS" "$TITLE")"
    check "and return to the first faces" first "$(keypad_faces first)"
    press F12 KP_Divide || return 1
    check "again: the window is no longer on top" "not topmost" "$(probe topmost "$CLASS" "$TITLE")"
    press F12 F12 || return 1
    check "F12 twice: first faces" first "$(keypad_faces first)"
    # Num Lock once more, and back (only Num Lock may follow Num Lock here; see keypad_ready).
    press Num_Lock || return 1
    check "Num Lock: second faces" second "$(keypad_faces second)"
    press Num_Lock || return 1
    check "Num Lock again: first faces" first "$(keypad_faces first)"
    run_cases 'KP_5 Next 1 Return|50'
}

# type_stack VALUE...: types the values on the main keyboard with Enter between them; a value is
# digits with an optional point, minus sign and exponent ("-2.25", "1E-5"). A minus sign is End (the
# change of sign) after the digits it belongs to, the exponent starts with Page Down (E).
type_stack() {
    local v keys=() first=1
    for v in "$@"; do
        ((first)) || keys+=(Return)
        first=0
        type_digits "${v%%E*}"
        if [[ $v == *E* ]]; then
            keys+=(Next)
            type_digits "${v#*E}"
        fi
    done
    press "${keys[@]}"
}
type_digits() { # adds the keys of one signed number without exponent to keys
    local d=${1#-} i
    for ((i = 0; i < ${#d}; i++)); do
        [[ ${d:i:1} == . ]] && keys+=(period) || keys+=("${d:i:1}")
    done
    [[ $1 == -* ]] && keys+=(End)
    return 0
}

# read_stack N: X, Y, ... as the calculator copies them, N levels (each read, then dropped with the
# down arrow), blank-separated.
read_stack() {
    local i out=()
    for ((i = 0; i < $1; i++)); do
        ((i == 0)) || press Down || return 1
        out+=("$(read_x)")
    done
    echo "${out[*]}"
}

# Ten distinct values fill the whole stack; the tray menu's Exit ends the program, which saves them
# ("Stack0" is X); the next start shows them again in the same order.
scenario_persistence() {
    local values=(1.5 -2.25 0.1 3E20 123456789 7 -0.001 42 1E-5 10) stored=() i want
    start_calculator || return 1
    type_stack "${values[@]}" || return 1
    check "X before the exit" 10 "$(read_x)" || return 1
    check "Exit in the tray menu ends the program" "exit 0" "$(tray_exit)" || return 1
    for ((i = 0; i < 10; i++)); do
        want="REG_BINARY $(double_hex "${values[9 - i]}")"
        check "Stack$i holds ${values[9 - i]}" "$want" "$(get_setting "Stack$i")"
    done
    start_calculator || return 1
    for ((i = 9; i >= 0; i--)); do
        stored+=("${values[i]}")
    done
    check "the next start has the same stack, X first" "${stored[*]}" "$(read_stack 10)"
}

# A stored value of the wrong registry type or size, as a damaged or hand-edited key holds it: the start
# shows one message naming the value, Enter answers it, the calculator then opens and computes, and its
# exit writes the value back with its own type. Each case: NAME TYPE DATA|MESSAGE|WHAT THE EXIT STORES.
scenario_bad_stored_values() {
    local c name type data message stored
    for c in "Base REG_NONE 10|Invalid data type for 'Base'|REG_DWORD 0xa" \
        "Stack0 REG_BINARY 00000000|Invalid data type for 'Stack0'|REG_BINARY $(double_hex 5)"; do
        IFS='|' read -r data message stored <<<"$c"
        read -r name type data <<<"$data"
        reset_settings
        set_setting "$name" "$type" "$data" || return 1
        run_calculator "bad-$name" || return 1
        check "$name as $type: the message" "$message" "$(probe box "$TITLE" "$(slow 10000)")" || return 1
        check "the message has the keys" active "$(probe waitactive '#32770' "$TITLE" 5000)" || return 1
        press Return || return 1
        check "then the window opens" visible "$(probe wait "$CLASS" "$TITLE" "$(slow 10000)" visible)" || return 1
        check "and has the keys" active "$(probe waitactive "$CLASS" "$TITLE" 5000)" || return 1
        x_focus_back || return 1
        run_cases '2 Return 3 shift+equal|5'
        check "Exit ends the program" "exit 0" "$(tray_exit)" || return 1
        check "its exit stores $name" "$stored" "$(get_setting "$name")"
    done
}

# With the tray icon on (the default), closing the window only hides it: the program lives on and a
# second start is still refused. The tray icon brings it back: a double-click, or Restore in its menu.
scenario_tray() {
    local first how
    start_calculator || return 1
    first=$pid
    for how in alt+F4 "the caption's close button"; do
        if [[ $how == alt+F4 ]]; then
            press alt+F4 || return 1
        else
            click_close_button || return 1
        fi
        check "closing with $how hides the window" hidden "$(probe wait "$CLASS" "$TITLE" 5000 hidden)" || return 1
        check "the program is still running" running "$(probe waitexit "$first" 500)"
        check "none of its windows is left on the screen (no taskbar button)" 0 \
            "$(probe windows "$first" | grep -c '|visible$')"
        if [[ $how == alt+F4 ]]; then
            run_calculator second || return 1
            check "a second start shows the message" "Velmora Calculator is already running." \
                "$(probe box "$TITLE" 10000)"
            probe press "$TITLE" IDOK >/dev/null
            check "the second start ends with 0 after OK" "exit 0" "$(run_result second)"
            pid=$first
            tray_click 1 2 || return 1
            check "a double-click on the tray icon shows the window again" visible \
                "$(probe wait "$CLASS" "$TITLE" 5000 visible)"
        else
            tray_menu Restore || return 1
            check "Restore in the tray menu shows the window again" visible \
                "$(probe wait "$CLASS" "$TITLE" 5000 visible)"
        fi
        check "it is still the first process's window" "$first" "$(probe pid "$CLASS" "$TITLE")"
    done
}

# A killed calculator writes nothing: the registry keeps the previous run's values, and the next
# start finds them.
scenario_kill() {
    start_calculator || return 1
    type_stack 5 6 || return 1
    check "the first run ends" "exit 0" "$(tray_exit)" || return 1
    start_calculator || return 1
    check "the second run starts with the first run's X" 6 "$(read_x)"
    type_stack 7 8 9 || return 1
    check "X before the kill" 9 "$(read_x)"
    check "the second run is killed" terminated "$(probe kill "$pid")"
    check "Stack0 still holds the first run's X" "REG_BINARY $(double_hex 6)" "$(get_setting Stack0)"
    check "Stack1 still holds the first run's Y" "REG_BINARY $(double_hex 5)" "$(get_setting Stack1)"
    start_calculator || return 1
    check "the third run finds the first run's stack" "6 5" "$(read_stack 2)"
}

# menu_closed: "closed" when the calculator shows no popup menu (after a short wait), else "open".
menu_closed() {
    sleep 0.5
    probe menu "$pid" 0 >/dev/null && echo open || echo closed
}

# The window's menu opens wherever a user asks for it: a right-click on the window, Shift+F10 and the
# Apps key; an item chosen in it with the mouse takes effect (On Top, its first item).
scenario_context_menu() {
    local menu l t r b
    start_calculator || return 1
    locate_client || { check "client origin of the main window" found "not found"; return 1; }
    timeout 10 xdotool mousemove $((client_x + 220)) $((client_y + 25)) click 3 ||
        { echo "  xdotool could not right-click"; return 1; }
    menu=$(probe menu "$pid" 5000) || { check "a right-click on the display opens the menu" open closed; return 1; }
    check "a right-click on the display opens the menu" open open
    read -r l t r b <<<"$menu"
    timeout 10 xdotool mousemove $((desktop_x + (l + r) / 2)) $((desktop_y + t + 11)) sleep 0.5 click 1 ||
        { echo "  xdotool could not click On Top"; return 1; }
    check "On Top chosen with the mouse puts the window on top" topmost \
        "$(sleep 0.5; probe topmost "$CLASS" "$TITLE")"
    check "and the menu is closed" closed "$(menu_closed)"

    timeout 10 xdotool mousemove $((client_x + 230)) $((client_y + 120)) click 3 ||
        { echo "  xdotool could not right-click"; return 1; }
    check "a right-click on a keypad key opens the menu too" open \
        "$(probe menu "$pid" 5000 >/dev/null && echo open || echo closed)"
    press Escape || return 1
    check "Escape closes it" closed "$(menu_closed)"

    press shift+F10 || return 1
    check "Shift+F10 opens the menu" open "$(probe menu "$pid" 5000 >/dev/null && echo open || echo closed)"
    press Escape || return 1
    check "Escape closes it" closed "$(menu_closed)"
    press Menu || return 1
    check "the Apps key opens the menu" open "$(probe menu "$pid" 5000 >/dev/null && echo open || echo closed)"
    press Escape || return 1
    check "Escape closes it" closed "$(menu_closed)"
    # The calculator still takes keys after the menu.
    run_cases '2 Return 3 shift+equal|5'
}

# The end of the Windows session is WM_QUERYENDSESSION and WM_ENDSESSION, and nothing after it: the
# process is ended once WM_ENDSESSION returns. The program must have written its settings and
# removed its tray icon by then.
# Both while the window is shown and while it lives hidden in the tray.
scenario_end_session() {
    local answer where x
    for where in shown "hidden in the tray"; do
        reset_settings
        start_calculator || return 1
        x=$([[ $where == shown ]] && echo 6 || echo 9)
        type_stack 4 5 "$x" || return 1
        check "X before the end of the session" "$x" "$(read_x)" || return 1
        if [[ $where != shown ]]; then
            press alt+F4 || return 1
            check "the close hides the window" hidden "$(probe wait "$CLASS" "$TITLE" 5000 hidden)" || return 1
        fi
        answer=$(probe endsession "$pid" 10000)
        check "the program ($where) ends with the session" "exit 0" "$(sed -n 1p <<<"$answer")"
        check "its tray icon is gone at once" "no icon" "$(sed -n 2p <<<"$answer")"
        check "Stack0 holds X" "REG_BINARY $(double_hex "$x")" "$(get_setting Stack0)"
        check "Stack1 holds Y" "REG_BINARY $(double_hex 5)" "$(get_setting Stack1)"
        check "Stack2 holds Z" "REG_BINARY $(double_hex 4)" "$(get_setting Stack2)"
        check "the window's place is stored" "REG_DWORD 0x0" "$(get_setting Left)"
    done
}

# An exit while the window is minimised keeps the window's place, not the minimised one.
scenario_minimized_exit() {
    local bx by i
    set_setting Left REG_DWORD 100 && set_setting Top REG_DWORD 80 || return 1
    start_calculator || return 1
    check "the window starts at its stored place" "100 80" "$(probe rect "$CLASS" "$TITLE" | cut -d' ' -f1-2)"
    local button
    button=$(probe minbutton "$CLASS" "$TITLE") || { check "the caption has a minimise button" found "$button"; return 1; }
    read -r bx by <<<"$button"
    timeout 10 xdotool mousemove $((desktop_x + bx)) $((desktop_y + by)) click 1 ||
        { echo "  xdotool could not click the minimise button"; return 1; }
    check "a click on the minimise button minimises it" minimized \
        "$(for ((i = 0; i < 25; i++)); do [[ $(probe rect "$CLASS" "$TITLE") == -32000* ]] && break; sleep 0.2; done
            [[ $(probe rect "$CLASS" "$TITLE") == -32000* ]] && echo minimized || echo shown)" || return 1
    check "Exit in the tray menu ends the program" "exit 0" "$(tray_exit)" || return 1
    check "Left is the window's own" "REG_DWORD 0x64" "$(get_setting Left)"
    check "Top is the window's own" "REG_DWORD 0x50" "$(get_setting Top)"
    start_calculator || return 1
    check "the next start puts the window there again" "100 80" \
        "$(probe rect "$CLASS" "$TITLE" | cut -d' ' -f1-2)"
}

# Help opened from the keypad (the NumLock key, then the second face of 0) lists every topic title
# whole. Clicked, not typed: after the keyboard scenarios X's Num Lock may disagree with Windows'.
scenario_help_viewer() {
    local state i
    start_calculator || return 1
    locate_client || { check "client origin of the main window" found "not found"; return 1; }
    click NumLock Zero || return 1
    for ((i = 0; i < 25; i++)); do
        state=$(probe exists THelpViewer "Help - Corvane.hlp") && break
        sleep 0.2
    done
    check "NumLock and 0 open the help" visible "$state" || return 1
    check "every topic title shows whole" "fits 18" "$(probe listfits THelpViewer "Help - Corvane.hlp")"
}

# A help file with a topic whose title after the bar is empty, as a damaged or hand-edited file may hold:
# the viewer opens, and its list shows that topic under its id, never as a blank line.
scenario_help_damaged_file() {
    local state i
    printf '%s\r\n' '=== Contents | Damaged Help' 'See [[Keys|the keys]].' '=== Keys |' 'Thirty keys.' \
        '=== Sizes | Window Sizes' 'Three sizes.' >"$WINEPREFIX/drive_c/Corvane/Corvane.hlp" || return 1
    start_calculator || return 1
    locate_client || { check "client origin of the main window" found "not found"; return 1; }
    click NumLock Zero || return 1
    for ((i = 0; i < 25; i++)); do
        state=$(probe exists THelpViewer "Help - Corvane.hlp") && break
        sleep 0.2
    done
    check "NumLock and 0 open the help" visible "$state" || return 1
    check "the topic without a title is listed under its id" "Damaged Help|Keys|Window Sizes" \
        "$(probe listitems THelpViewer "Help - Corvane.hlp" | cut -d '|' -f 2 | paste -s -d '|')"
}

# await_trayicon icon|"no icon": the calculator's tray icon as the shell holds it, waited for (~5 s).
await_trayicon() {
    local i state
    for ((i = 0; i < 25; i++)); do
        state=$(probe trayicon "$CLASS" "$TITLE")
        [[ $state == "$1" ]] && break
        sleep 0.2
    done
    echo "$state"
}

# A shell that starts again knows no icons and says so with "TaskbarCreated": the calculator puts its
# icon back, and is reachable through it; with the tray icon off it adds none.
scenario_taskbar_restart() {
    start_calculator || return 1
    check "the tray icon is there after the start" icon "$(await_trayicon icon)" || return 1
    probe traydelete "$CLASS" "$TITLE" >/dev/null
    check "the shell has forgotten it" "no icon" "$(await_trayicon "no icon")" || return 1
    probe taskbarcreated >/dev/null
    check "after TaskbarCreated the icon is back" icon "$(await_trayicon icon)" || return 1
    check "and its menu's Exit ends the program" "exit 0" "$(tray_exit)" || return 1

    set_setting TrayIcon REG_DWORD 0 || return 1
    start_calculator || return 1
    probe taskbarcreated >/dev/null
    sleep 1
    check "with the tray icon off, TaskbarCreated adds none" "no icon" "$(probe trayicon "$CLASS" "$TITLE")"
}

# With On Top stored, the window starts on top and takes the keys.
scenario_on_top_start() {
    set_setting OnTop REG_DWORD 1 || return 1
    start_calculator || return 1
    check "the window starts on top" topmost "$(probe topmost "$CLASS" "$TITLE")"
    run_cases '2 Return 3 shift+equal|5' '7 Return 6 shift+8|42'
}

# ---------------------------------------------------------------------------------------------------
# Installing into "C:\Program Files" and uninstalling, as Windows runs the entry's command.

ENTRY_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane'
LOCATION_KEY='HKLM\Software\Velmora\Corvane'
PF_DIR='C:\Program Files\Corvane'
PF_APP="\"$PF_DIR\\Corvane.exe\""
COMPANIONS=(Corvane.hlp Corvane.GID Sound.wav readme.txt)

# unix_path WINDOWS_PATH: the path in the prefix (drive C only).
unix_path() {
    local p=${1#[Cc]:}
    echo "$WINEPREFIX/drive_c${p//\\//}"
}

# get_value KEY NAME: "TYPE DATA" of a registry value as `reg query` shows it, or "missing".
get_value() {
    local line
    line=$(cd / && winreg query "$1" /v "$2" </dev/null 2>/dev/null | tr -d '\r' |
        awk -v name="$2" '$1 == name { $1 = ""; sub(/^ +/, ""); print }')
    line=$(sed -E 's/^(REG_[A-Z_]+) +/\1 /' <<<"$line")
    echo "${line:-missing}"
}

key_exists() { (cd / && winreg query "$1") </dev/null >/dev/null 2>&1 && echo present || echo gone; }

# install_program_files: the program and its companions (the help index too) alone in a new
# C:\Program Files\Corvane, and a shortcut file on the desktop and in the Startup folder; the machine keys
# of an earlier run gone.
install_program_files() {
    local dir from folder
    dir=$(unix_path "$PF_DIR")
    from=$(dirname "$exe")
    rm -rf "$dir" && mkdir -p "$dir" || return 1
    cp "$exe" "$dir/Corvane.exe" && cp "$from/Corvane.hlp" "$from/Sound.wav" "$from/readme.txt" "$dir/" || return 1
    echo index >"$dir/Corvane.GID"
    for folder in 0 7; do
        folder=$(unix_path "$(probe special $folder)")
        mkdir -p "$folder" && echo link >"$folder/Velmora Calculator.lnk" || return 1
    done
    rm -f "$WINEPREFIX/drive_c/DelUS.bat"
    (cd / && winreg delete "$ENTRY_KEY" /f && winreg delete "$LOCATION_KEY" /f) \
        </dev/null >/dev/null 2>&1
    return 0
}

# start_and_exit [APP]: one run of the calculator from the given command (default the installed one),
# ended by the tray's Exit.
start_and_exit() {
    local APP=${1:-$PF_APP}
    local ended
    start_calculator || return 1
    tray_menu Exit || return 1
    # A process that has ended and been cleaned up before the probe looks is "gone": ended too.
    ended=$(probe waitexit "$pid" 10000)
    [[ $ended == gone ]] && ended="exit 0"
    check "the calculator ends" "exit 0" "$ended"
}

# The first start writes the uninstall entry and the program's place; the next start writes nothing;
# a program run from another folder writes all three again.
scenario_uninstall_entry() {
    install_program_files || return 1
    start_and_exit || return 1
    check "the entry's name" "REG_SZ Velmora Calculator 1.2" "$(get_value "$ENTRY_KEY" DisplayName)"
    check "the entry's command quotes the path" "REG_SZ \"$PF_DIR\\Corvane.exe\" -u" \
        "$(get_value "$ENTRY_KEY" UninstallString)"
    check "the program's place" "REG_SZ $PF_DIR\\Corvane.exe" "$(get_value "$LOCATION_KEY" Location)"
    (cd / && winreg add "$ENTRY_KEY" /v DisplayName /d edited /f) </dev/null >/dev/null 2>&1
    start_and_exit || return 1
    check "the next start writes nothing" "REG_SZ edited" "$(get_value "$ENTRY_KEY" DisplayName)"
    start_and_exit "$APP" || return 1
    check "a moved program writes the entry again" "REG_SZ Velmora Calculator 1.2" \
        "$(get_value "$ENTRY_KEY" DisplayName)"
    check "with its own command" 'REG_SZ "C:\Corvane\Corvane.exe" -u' "$(get_value "$ENTRY_KEY" UninstallString)"
    check "and its own place" 'REG_SZ C:\Corvane\Corvane.exe' "$(get_value "$LOCATION_KEY" Location)"
}

# run_uninstall NAME: runs the entry's command as Windows does, from the system folder.
run_uninstall() {
    local command
    command=$(get_value "$ENTRY_KEY" UninstallString)
    [[ $command == REG_SZ* ]] || { check "the uninstall entry is there" present "$command"; return 1; }
    run_command "$1" 'C:\windows\system32' "${command#REG_SZ }"
}

# installed_state: what is left of the installation, one word per part.
installed_state() {
    local dir state=() f
    dir=$(unix_path "$PF_DIR")
    state+=("entry:$(key_exists "$ENTRY_KEY")" "place:$(key_exists "$LOCATION_KEY")")
    state+=("settings:$(key_exists "$SETTINGS_KEY")")
    for f in 0 7; do
        [[ -e "$(unix_path "$(probe special $f)")/Velmora Calculator.lnk" ]] && state+=("link$f:present") ||
            state+=("link$f:gone")
    done
    for f in "${COMPANIONS[@]}" Corvane.exe; do
        [[ -e $dir/$f ]] && state+=("$f:present") || state+=("$f:gone")
    done
    [[ -d $dir ]] && state+=("folder:present") || state+=("folder:gone")
    [[ -e $WINEPREFIX/drive_c/DelUS.bat ]] && state+=("batch:present") || state+=("batch:gone")
    echo "${state[*]}"
}
ALL_THERE="entry:present place:present settings:present link0:present link7:present Corvane.hlp:present \
Corvane.GID:present Sound.wav:present readme.txt:present Corvane.exe:present folder:present batch:gone"

# await_state WANTED SECONDS: installed_state once it is WANTED, or at the end of the time.
await_state() {
    local i state
    for ((i = 0; i < $2 * 2; i++)); do
        state=$(installed_state)
        [[ $state == "$1" ]] && break
        sleep 0.5
    done
    echo "$state"
}

# While the calculator runs, and when the user answers No, nothing is removed.
scenario_uninstall_refused() {
    install_program_files || return 1
    start_and_exit || return 1
    local APP=$PF_APP
    start_calculator || return 1
    run_uninstall running || return 1
    check "while it runs: the message" \
        "Velmora Calculator is currently running.  Please exit the program before uninstalling." \
        "$(probe box "$TITLE" 10000)"
    check "with an OK button only" "1 OK" "$(probe buttons "$TITLE" | grep -v '^-1 ')"
    probe press "$TITLE" IDOK >/dev/null
    check "the uninstall ends with 0" "exit 0" "$(run_result running)"
    check "nothing is removed" "$ALL_THERE" "$(installed_state)"
    end_calculators

    run_uninstall no || return 1
    check "the question" "Are You sure you wish to Uninstall Velmora Calculator" "$(probe box "$TITLE" 10000)"
    check "with Yes and No" "6 &Yes 7 &No" "$(probe buttons "$TITLE" | tr '\n' ' ' | sed 's/ $//')"
    check "No is the default button" 7 "$(probe defbutton "$TITLE")"
    probe press "$TITLE" IDNO >/dev/null
    check "No: the cancel message" "Uninstall Canceled" "$(sleep 0.5; probe box "$TITLE" 10000)"
    probe press "$TITLE" IDOK >/dev/null
    check "the uninstall ends with 0" "exit 0" "$(run_result no)"
    check "nothing is removed" "$ALL_THERE" "$(installed_state)"
}

# answer_yes NAME: runs the uninstall and answers Yes.
answer_yes() {
    run_uninstall "$1" || return 1
    check "the question" "Are You sure you wish to Uninstall Velmora Calculator" \
        "$(probe box "$TITLE" "$(slow 10000)")" || return 1
    probe press "$TITLE" IDYES >/dev/null
}

# Yes removes everything: both machine keys and the user's settings, both shortcuts, the companion
# files at once, and the program, its folder and the batch file once the program has ended; without a
# message. A file that the user put into the folder survives with the folder.
ALL_GONE="entry:gone place:gone settings:gone link0:gone link7:gone Corvane.hlp:gone Corvane.GID:gone \
Sound.wav:gone readme.txt:gone Corvane.exe:gone folder:gone batch:gone"

scenario_uninstall_complete() {
    local dir gone=$ALL_GONE
    dir=$(unix_path "$PF_DIR")
    install_program_files || return 1
    start_and_exit || return 1
    answer_yes complete || return 1
    check "the uninstall ends with 0" "exit 0" "$(run_result complete)"
    check "and without a message" "not found" "$(probe box "$TITLE" 1000)"
    check "everything is gone" "$gone" "$(await_state "$gone" 20)"

    install_program_files || return 1
    echo mine >"$dir/notes.txt"
    start_and_exit || return 1
    answer_yes with_user_file || return 1
    check "the uninstall ends with 0" "exit 0" "$(run_result with_user_file)"
    check "the user's file keeps the folder" "${gone/folder:gone/folder:present}" \
        "$(await_state "${gone/folder:gone/folder:present}" 20)"
    check "the user's file is still there" mine "$(cat "$dir/notes.txt" 2>/dev/null)"
}

# An installation folder whose name holds blanks, &, ^, ! and %: the command processor reads the
# batch file's paths as they stand, so the uninstall removes the program and its folder and nothing
# above it.
scenario_uninstall_special_path() {
    local PF_DIR='C:\100% Tools & ^Co!\Corvane'
    local PF_APP="\"$PF_DIR\\Corvane.exe\""
    install_program_files || return 1
    start_and_exit || return 1
    check "the entry's command" "REG_SZ $PF_APP -u" "$(get_value "$ENTRY_KEY" UninstallString)"
    answer_yes special || return 1
    check "the uninstall ends with 0" "exit 0" "$(run_result special)"
    check "and without a message" "not found" "$(probe box "$TITLE" 1000)"
    check "everything is gone" "$ALL_GONE" "$(await_state "$ALL_GONE" 20)"
    check "the folder above it stays" present \
        "$([[ -d $(unix_path 'C:\100% Tools & ^Co!') ]] && echo present || echo gone)"
}

# What cannot be removed is named: a companion file held open by another program, or the program and
# its folder when the batch file cannot be written, in one message shown before the batch starts; the program held open by another
# program is given up by the batch within its bound (about a minute), which leaves the program and
# its folder and nothing else.
scenario_uninstall_leftovers() {
    local dir text job left i
    dir=$(unix_path "$PF_DIR")
    install_program_files || return 1
    start_and_exit || return 1
    timeout 60 "$WINE" "$probe_exe" hold "$PF_DIR\\Sound.wav" 15000 </dev/null >"$work/hold.out" 2>&1 &
    job=$!
    for ((i = 0; i < 50 && $(grep -c held "$work/hold.out") == 0; i++)); do sleep 0.1; done
    answer_yes held_file || return 1
    text=$(probe box "$TITLE" 10000)
    # The batch starts only once the user has read the report: a slow reader must not outlast its bound.
    check "no batch runs while the report shows" 0 "$(probe procs cmd.exe)"
    check "the message names the held file" 1 "$(grep -c 'Program Files\\Corvane\\Sound.wav' <<<"$text")"
    check "and only what is left" 1 "$(grep -c 'Corvane' <<<"${text#*:}")"
    probe press "$TITLE" IDOK >/dev/null
    check "the uninstall ends with 0" "exit 0" "$(run_result held_file)"
    wait "$job" || true
    left="entry:gone place:gone settings:gone link0:gone link7:gone Corvane.hlp:gone Corvane.GID:gone \
Sound.wav:present readme.txt:gone Corvane.exe:gone folder:present batch:gone"
    check "only the held file and its folder are left" "$left" "$(await_state "$left" 20)"

    # A batch file that cannot be written (a folder stands in its place): the program and its folder
    # are named as left.
    install_program_files || return 1
    start_and_exit || return 1
    mkdir "$WINEPREFIX/drive_c/DelUS.bat" || return 1
    answer_yes no_batch || return 1
    text=$(probe box "$TITLE" 10000)
    check "the message names the program" 1 "$(grep -cxF "$PF_DIR\\Corvane.exe" <<<"${text//$'\r'/}")"
    check "and its folder" 1 "$(grep -cxF "$PF_DIR" <<<"${text//$'\r'/}")"
    probe press "$TITLE" IDOK >/dev/null
    check "the uninstall ends with 0" "exit 0" "$(run_result no_batch)"
    rmdir "$WINEPREFIX/drive_c/DelUS.bat"
    left="entry:gone place:gone settings:gone link0:gone link7:gone Corvane.hlp:gone Corvane.GID:gone \
Sound.wav:gone readme.txt:gone Corvane.exe:present folder:present batch:gone"
    check "the program and its folder are left" "$left" "$(installed_state)"

    install_program_files || return 1
    start_and_exit || return 1
    timeout 150 "$WINE" "$probe_exe" hold "$PF_DIR\\Corvane.exe" 100000 read </dev/null >"$work/hold.out" 2>&1 &
    job=$!
    for ((i = 0; i < 50 && $(grep -c held "$work/hold.out") == 0; i++)); do sleep 0.1; done
    answer_yes held_program || return 1
    check "the uninstall ends with 0" "exit 0" "$(run_result held_program)"
    check "and without a message" "not found" "$(probe box "$TITLE" 1000)"
    left="entry:gone place:gone settings:gone link0:gone link7:gone Corvane.hlp:gone Corvane.GID:gone \
Sound.wav:gone readme.txt:gone Corvane.exe:present folder:present batch:gone"
    local began=$SECONDS
    check "the batch gives up on the held program within its bound" "$left" "$(await_state "$left" 90)"
    echo "  (the batch gave up after about $((SECONDS - began)) s more)"
    # The holder is ended as a Windows process: the next scenario must find the program free.
    [[ $(head -n 1 "$work/hold.out") =~ ^held\ ([0-9]+) ]] && probe kill "${BASH_REMATCH[1]}" >/dev/null
    kill "$job" 2>/dev/null
    wait "$job" 2>/dev/null
    return 0
}

# Read-only files (copied from a read-only medium, say) are removed all the same, the program too.
scenario_uninstall_read_only() {
    local dir f
    dir=$(unix_path "$PF_DIR")
    install_program_files || return 1
    start_and_exit || return 1
    for f in "${COMPANIONS[@]}" Corvane.exe; do
        chmod a-w "$dir/$f" || return 1
    done
    answer_yes read_only || return 1
    check "the uninstall ends with 0" "exit 0" "$(run_result read_only)"
    check "and without a message" "not found" "$(probe box "$TITLE" 1000)"
    check "everything is gone" "$ALL_GONE" "$(await_state "$ALL_GONE" "$(slow 20)")"
}

# A program folder whose paths do not fit 259 characters (258: the program's own path is 270; 259 and
# 300: a path cut at the limit would name the parent folder) is refused with a message that names the
# folder and the limit; nothing is removed, neither in the folder nor in its parent, which holds files
# of the companions' names.
scenario_uninstall_long_folder() {
    local length parent folder dir f text
    for length in 258 259 300; do
        if ((length < 300)); then
            parent='C:\lf'
        else
            parent="C:\\lf\\$(printf 'p%.0s' {1..200})"
        fi
        folder="$parent\\$(printf 'f%.0s' $(seq $((length - ${#parent} - 1))))"
        check "the folder has $length characters" "$length" "${#folder}"
        rm -rf "$(unix_path 'C:\lf')"
        dir=$(unix_path "$folder")
        mkdir -p "$dir" && cp "$exe" "$dir/Corvane.exe" || return 1
        for f in "${COMPANIONS[@]}"; do
            echo theirs >"$(unix_path "$parent")/$f" && echo ours >"$dir/$f" || return 1
        done
        # Windows' own process start takes no program path this long: Wine's loader starts it directly.
        echo started >"$work/run-long$length.out"
        (cd "$WINEPREFIX/drive_c/windows/system32" && timeout "$(slow 60)" "$WINE" "$folder\\Corvane.exe" -u \
            </dev/null >/dev/null 2>&1; echo "exit $?" >>"$work/run-long$length.out") &
        bg_jobs+=("$!")
        text=$(probe box "$TITLE" "$(slow 10000)")
        text=${text//$'\r'/}
        check "$length: the refusal" "Velmora Calculator cannot be uninstalled from this folder, whose name is too long:" \
            "$(head -n 1 <<<"$text")"
        check "$length: it names the folder" 1 "$(grep -cxF "$folder" <<<"$text")"
        check "$length: and the limit" 1 "$(grep -c 'at most 259 characters' <<<"$text")"
        probe press "$TITLE" IDOK >/dev/null
        check "$length: the uninstall ends with 0" "exit 0" "$(run_result "long$length")"
        for f in "${COMPANIONS[@]}"; do
            check "$length: the parent's $f stays" theirs "$(cat "$(unix_path "$parent")/$f" 2>/dev/null)"
            check "$length: the folder's $f stays" ours "$(cat "$dir/$f" 2>/dev/null)"
        done
        check "$length: the program stays" present "$([[ -e $dir/Corvane.exe ]] && echo present || echo gone)"
    done
    rm -rf "$(unix_path 'C:\lf')"
}

# More scenarios live in scenarios_*.sh beside this file: each defines its scenario_ functions with the
# helpers above and appends their names to SCENARIOS.
for more in "$(dirname "${BASH_SOURCE[0]}")"/scenarios_*.sh; do
    [[ -e $more ]] || continue
    # shellcheck source=/dev/null
    source "$more"
done
((${#requested[@]} > 0)) && SCENARIOS=("${requested[@]}")

# ---------------------------------------------------------------------------------------------------

if other=$(probe pid "$CLASS" "$TITLE"); then
    fatal "a calculator window of another process ($other) is open in this desktop; these tests need it to themselves"
fi
find_desktop
passed=0
failed=0
for name in "${SCENARIOS[@]}"; do
    if ! declare -F "scenario_$name" >/dev/null; then
        echo "FAIL: $name (no such scenario)"
        failed=$((failed + 1))
        continue
    fi
    echo "== $name"
    install_program || fatal "cannot copy the program into $WINEPREFIX/drive_c/Corvane"
    reset_settings
    scenario_failed=0
    began=$SECONDS
    "scenario_$name" || scenario_failed=1
    end_calculators
    if ((scenario_failed)); then
        echo "FAIL: $name ($((SECONDS - began)) s)"
        failed=$((failed + 1))
    else
        echo "PASS: $name ($((SECONDS - began)) s)"
        passed=$((passed + 1))
    fi
done
echo "Artifacts: $artifacts"
echo "$passed passed, $failed failed"
((failed == 0))
