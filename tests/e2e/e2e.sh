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
# (or lets `check` record a failure) when something is wrong, and add NAME to SCENARIOS. Every
# scenario starts with a fresh copy of the program in C:\Corvane, no calculator running and the
# settings of a first start; whatever it starts with `start_calculator` or `run_calculator` is ended
# after it, pass or fail. winprobe (winprobe.cpp) is where new looks from the Windows side go.
set -uo pipefail

SCENARIOS=(mouse_calculation single_instance command_line)

if (($# < 3)); then
    echo "usage: e2e.sh <Corvane.exe> <winprobe.exe> <artifacts folder> [scenario ...]" >&2
    exit 2
fi
exe=$(readlink -f "$1")
probe_exe=$(readlink -f "$2")
artifacts=$3
shift 3
(($# > 0)) && SCENARIOS=("$@")

WINE=${CORVANE_WINE:-/usr/lib/wine/wine64}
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
for tool in xdotool import convert compare "$WINE"; do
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

# probe ARGS...: runs winprobe and prints its answer; its exit status is winprobe's. The output goes
# through a file, never a pipe, so that nothing Wine starts can keep a pipe open.
probe() {
    local rc
    timeout 60 "$WINE" "$probe_exe" "$@" >"$work/probe.out" 2>"$work/probe.err" </dev/null
    rc=$?
    cat "$work/probe.out"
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
    (cd / && timeout 30 "$WINE" reg delete 'HKCU\Software\Velmora\Corvane' /f) </dev/null >/dev/null 2>&1
    return 0
}

# start_calculator [ARGUMENT TEXT]: starts the calculator and waits for its main window; sets $pid.
start_calculator() {
    local answer
    answer=$(probe launch "$CLASS" "$TITLE" 20000 "$APP${1:+ $1}")
    if [[ $answer =~ ^(window|timeout)\ ([0-9]+) ]]; then
        started+=("${BASH_REMATCH[2]}")
        pid=${BASH_REMATCH[2]}
    fi
    [[ $answer == window* ]] || { echo "  the calculator did not open its window: $answer"; return 1; }
}

# run_calculator NAME [ARGUMENT TEXT]: starts the calculator in the background through `winprobe run`
# and sets $pid to its process id; `run_result NAME` then prints how it ended: "exit N", or "timeout"
# (30 s, after which it was terminated).
run_calculator() {
    local i line out="$work/run-$1.out"
    timeout 90 "$WINE" "$probe_exe" run 30000 "$APP${2:+ $2}" </dev/null >"$out" 2>&1 &
    bg_jobs+=($!)
    pid=""
    for ((i = 0; i < 100; i++)); do
        line=$(head -n 1 "$out")
        if [[ $line =~ ^pid\ ([0-9]+) ]]; then
            pid=${BASH_REMATCH[1]}
            started+=("$pid")
            return 0
        fi
        sleep 0.1
    done
    echo "  the calculator did not start: $(cat "$out")"
    return 1
}
run_result() {
    local i
    for ((i = 0; i < 400 && $(wc -l <"$work/run-$1.out") < 2; i++)); do
        sleep 0.1
    done
    sed -n 2p "$work/run-$1.out"
}

# Ends every calculator this script started: WM_CLOSE to its main window, terminated if it stays.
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
    probe waitgone "$CLASS" "$TITLE" 5000 >/dev/null
}

cleanup() {
    end_calculators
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

# The main window's client origin in root coordinates: $client_x $client_y.
locate_client() {
    local origin
    origin=$(probe origin "$CLASS" "$TITLE") || return 1
    read -r client_x client_y <<<"$origin"
    client_x=$((client_x + desktop_x))
    client_y=$((client_y + desktop_y))
}

# click KEY...: a real left click in the middle of each keypad key.
click() {
    local key l t w h
    for key in "$@"; do
        [[ -n ${KEYS[$key]:-} ]] || { echo "  no key $key"; return 1; }
        read -r l t w h <<<"${KEYS[$key]}"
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

# The X line of the stack display: the display lies at 144, 8 (169 x 41); X's text starts 21 pixels
# below its top, one 18-pixel line under Y's. The crop leaves out the frame and the Y line.
XLINE=(145 28 167 20)
# await_xline steady|same|differ [REFERENCE]: shoots the X line until it is steady (two shots in a row
# alike) and, for same or differ, alike or unlike the reference; at most about 5 s. Prints the last
# shot's path; false if the condition was never met.
await_xline() {
    local mode=$1 ref=${2:-} prev="" cur="" i
    for ((i = 0; i < 25; i++)); do
        cur=$(mktemp --suffix=.png "$work/xline.XXXXXX") || return 1
        screenshot "$work/root.png" && crop "$work/root.png" "$cur" "${XLINE[@]}" || return 1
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
    # The control case: the exact "-u" takes the uninstall path, which opens no calculator window.
    # (Today it ends at once with 0; once uninstalling asks for confirmation this case must answer
    # it. The program is copied afresh before every scenario, so an uninstall here harms no other.)
    answer=$(probe launch "$CLASS" "$TITLE" 20000 "$APP -u")
    [[ $answer =~ ^(window|timeout)\ ([0-9]+) ]] && started+=("${BASH_REMATCH[2]}")
    check "exactly \"-u\" ends without opening the calculator" "exit 0" "$answer"
}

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
    "scenario_$name" || scenario_failed=1
    end_calculators
    if ((scenario_failed)); then
        echo "FAIL: $name"
        failed=$((failed + 1))
    else
        echo "PASS: $name"
        passed=$((passed + 1))
    fi
done
echo "Artifacts: $artifacts"
echo "$passed passed, $failed failed"
((failed == 0))
