# shellcheck shell=bash
# The installer end to end: Setup.exe run from a folder laid out as the package's (Setup beside the
# program and its companions), driven by real X input, and the installed calculator it starts; then the
# whole cycle of installing, calculating and uninstalling. Sourced by e2e.sh after its helpers.
#
# The package folder is $CORVANE_SETUP_PACKAGE (the test sets it to a folder the build lays out, or
# point it at dist/Corvane-<version>-win64); without it, Setup.exe is taken from the build beside the
# calculator's folder.

SCENARIOS+=(setup_install setup_again setup_escape setup_copy_failure setup_hidden_start setup_cycle
    setup_non_ascii_folder setup_read_only_package setup_relative_target)

SETUP_CLASS=TfrmSetup
SETUP_TITLE="Corvane Setup"
SETUP_DIR='C:\Package' # Setup's own folder: not C:\, so the target field follows the folder list
SETUP_FILES=(Sound.wav Corvane.hlp readme.txt Corvane.exe)
LINK_NAME="Velmora Calculator.lnk"
setup_pids=()

# setup_source: prints the folder holding Setup.exe and the four files it installs.
setup_source() {
    if [[ -n ${CORVANE_SETUP_PACKAGE:-} ]]; then
        echo "$CORVANE_SETUP_PACKAGE"
        return
    fi
    local from
    from=$(dirname "$exe")
    mkdir -p "$work/package" &&
        cp "$exe" "$from/Corvane.hlp" "$from/Sound.wav" "$from/readme.txt" "$from/../setup/Setup.exe" "$work/package/"
    echo "$work/package"
}

# prepare_setup: the package in C:\Package; no earlier installation, shortcut or machine key.
prepare_setup() {
    local source dir f
    source=$(setup_source)
    dir=$(unix_path "$SETUP_DIR")
    rm -rf "$dir" "$(unix_path "$PF_DIR")" "$WINEPREFIX/drive_c/Corvane" "$WINEPREFIX/drive_c/DelUS.bat"
    mkdir -p "$dir" || return 1
    for f in Setup.exe "${SETUP_FILES[@]}"; do
        cp "$source/$f" "$dir/" || { echo "  no $f in the package folder $source"; return 1; }
    done
    rm -f "$(unix_path "$(probe special 0)")/$LINK_NAME"
    (cd / && winreg delete "$ENTRY_KEY" /f && winreg delete "$LOCATION_KEY" /f) \
        </dev/null >/dev/null 2>&1
    return 0
}

# start_setup: starts Setup from its folder and waits until its window is shown and in front; sets
# $setup_pid.
start_setup() {
    local answer
    answer=$(probe launch "$SETUP_CLASS" "$SETUP_TITLE" "$(slow 20000)" "$SETUP_DIR\\Setup.exe")
    if [[ $answer =~ ^(window|timeout)\ ([0-9]+) ]]; then
        setup_pid=${BASH_REMATCH[2]}
        setup_pids+=("$setup_pid")
    fi
    [[ $answer == window* ]] || { echo "  Setup did not open its window: $answer"; return 1; }
    probe waitactive "$SETUP_CLASS" "$SETUP_TITLE" 5000 >/dev/null ||
        { echo "  Setup's window did not come to the front"; return 1; }
}

# end_setups: ends any Setup still running (a failed scenario may leave one).
end_setups() {
    local p
    for p in "${setup_pids[@]}"; do
        probe kill "$p" >/dev/null
    done
    setup_pids=()
}

# await_setup_end MS: how Setup ended ("exit N"); one already ended and cleaned up counts as "exit 0".
await_setup_end() {
    local ended
    ended=$(probe waitexit "$setup_pid" "$1")
    [[ $ended == gone ]] && ended="exit 0"
    echo "$ended"
}

setup_field() { probe childtext "$SETUP_CLASS" "$SETUP_TITLE" Edit; }

# await_field TEXT: the target field's text once it is TEXT, or after about 5 s.
await_field() {
    local i text
    for ((i = 0; i < 25; i++)); do
        text=$(setup_field)
        [[ $text == "$1" ]] && break
        sleep 0.2
    done
    echo "$text"
}

# click_setup_child CLASS TEXT [CLICKS]: a real click in the middle of one of Setup's controls.
click_setup_child() {
    local rect l t r b
    rect=$(probe child "$SETUP_CLASS" "$SETUP_TITLE" "$1" "$2") || { echo "  no $1 \"$2\" in Setup"; return 1; }
    read -r l t r b <<<"$rect"
    timeout 10 xdotool mousemove $((desktop_x + (l + r) / 2)) $((desktop_y + (t + b) / 2)) \
        click --repeat "${3:-1}" --delay 80 1 || { echo "  xdotool could not click $1"; return 1; }
}

# type_target TEXT: replaces the target field's text by typing, as the user does.
type_target() {
    click_setup_child Edit '*' || return 1
    press End shift+Home || return 1
    timeout 20 xdotool type --delay 30 "$1" || { echo "  xdotool could not type"; return 1; }
    check "the field holds the typed folder" "$1" "$(await_field "$1")"
}

# setup_shot NAME: Setup's window with a margin, kept as an artifact.
setup_shot() {
    screenshot "$work/setup-root.png" &&
        CLASS=$SETUP_CLASS TITLE=$SETUP_TITLE save_window_shot "$work/setup-root.png" "$artifacts/$1.png"
}

# installed_files_match: "same" when the four files in the target are the package's byte for byte,
# or the first that differs.
installed_files_match() {
    local f dir source
    dir=$(unix_path "$PF_DIR")
    source=$(unix_path "$SETUP_DIR")
    for f in "${SETUP_FILES[@]}"; do
        cmp -s "$source/$f" "$dir/$f" || { echo "differs: $f"; return; }
    done
    echo same
}

# install_with_setup: Setup started, the target typed, Enter; Setup must end by itself.
install_with_setup() {
    start_setup || return 1
    type_target "$PF_DIR" || return 1
    press Return || return 1
    check "Setup ends after installing" "exit 0" "$(await_setup_end "$(slow 20000)")"
}

# await_installed_calculator: the calculator that Setup started, shown; its pid joins those the harness
# ends after the scenario, and is $pid.
await_installed_calculator() {
    check "the installed calculator shows its window" visible "$(probe wait "$CLASS" "$TITLE" "$(slow 20000)" visible)" ||
        return 1
    pid=$(probe pid "$CLASS" "$TITLE") && started+=("$pid")
}

# ---------------------------------------------------------------------------------------------------

# Started outside C:\, the field shows C:\Corvane; a folder picked in the list with the mouse moves the
# field; the typed target and Enter install the four files byte for byte, the desktop shortcut points at
# the installed program under its name, and the calculator runs from there, visible, and has written
# its uninstall entry.
scenario_setup_install() { setup_install_steps; local rc=$?; end_setups; return $rc; }
setup_install_steps() {
    local item l t r b link
    prepare_setup || return 1
    mkdir -p "$WINEPREFIX/drive_c/Tools" || return 1
    start_setup || return 1
    check "the field shows C:\\Corvane" 'C:\Corvane' "$(setup_field)"
    check "the folder list shows the root of C:" 1 "$(probe listitems "$SETUP_CLASS" "$SETUP_TITLE" | grep -c '^0|C:\\|')"
    setup_shot setup-before
    check "the taskbar button carries the installer's title" 1 \
        "$(probe windows "$setup_pid" | grep -c '^TApplication|Velmora Calulator Install|visible$')"

    item=$(probe listitems "$SETUP_CLASS" "$SETUP_TITLE" | grep '^[0-9]*|Tools|') ||
        { check "the folder list shows C:\\Tools" shown missing; return 1; }
    read -r l t r b <<<"${item##*|}"
    timeout 10 xdotool mousemove $((desktop_x + l + 40)) $((desktop_y + (t + b) / 2)) click --repeat 2 --delay 80 1 ||
        return 1
    check "a double-click on Tools moves the field" 'C:\Tools\Corvane' "$(await_field 'C:\Tools\Corvane')"

    type_target "$PF_DIR" || return 1
    press Return || return 1
    check "Setup ends after installing" "exit 0" "$(await_setup_end "$(slow 20000)")"
    check "the four files arrived byte for byte" same "$(installed_files_match)"
    link=$(probe link "$(probe special 0)\\$LINK_NAME" | tr -d '\r' | tr '\n' '|')
    check "the desktop shortcut points at the installed program under its name" \
        "$PF_DIR\\Corvane.exe|$LINK_NAME|" "$link"
    await_installed_calculator || return 1
    check "the calculator runs from the target: its uninstall entry" "REG_SZ $PF_APP -u" \
        "$(get_value "$ENTRY_KEY" UninstallString)"
    check "and its place" "REG_SZ $PF_DIR\\Corvane.exe" "$(get_value "$LOCATION_KEY" Location)"
}

# Installing over an installation replaces its files without a question.
scenario_setup_again() { setup_again_steps; local rc=$?; end_setups; return $rc; }
setup_again_steps() {
    local f dir
    prepare_setup || return 1
    install_with_setup || return 1
    await_installed_calculator || return 1
    end_calculators
    dir=$(unix_path "$PF_DIR")
    for f in "${SETUP_FILES[@]}"; do
        echo "an older version" >"$dir/$f"
    done
    install_with_setup || return 1
    check "no question or message" "not found" "$(probe box "$SETUP_TITLE" 500)"
    check "the files are replaced" same "$(installed_files_match)"
    await_installed_calculator
}

# Escape closes Setup and installs nothing.
scenario_setup_escape() { setup_escape_steps; local rc=$?; end_setups; return $rc; }
setup_escape_steps() {
    prepare_setup || return 1
    start_setup || return 1
    press Escape || return 1
    check "Setup ends" "exit 0" "$(await_setup_end 10000)"
    check "no target folder" absent "$([[ -e $WINEPREFIX/drive_c/Corvane ]] && echo present || echo absent)"
    check "no shortcut" absent \
        "$([[ -e $(unix_path "$(probe special 0)")/$LINK_NAME ]] && echo present || echo absent)"
    check "no calculator" "not found" "$(probe exists "$CLASS" "$TITLE")"
}

# A copy that fails is reported, not passed over: with the target program held open by another
# program, the gauge fills, one message names the program with the system's reason, and neither a
# shortcut nor a start follows; the other files are installed.
scenario_setup_copy_failure() { setup_copy_failure_steps; local rc=$?; end_setups; return $rc; }
setup_copy_failure_steps() {
    local dir job i text f
    prepare_setup || return 1
    dir=$(unix_path "$PF_DIR")
    mkdir -p "$dir" && echo "an older version" >"$dir/Corvane.exe" || return 1
    timeout 60 "$WINE" "$probe_exe" hold "$PF_DIR\\Corvane.exe" 30000 </dev/null >"$work/hold.out" 2>&1 &
    job=$!
    for ((i = 0; i < 50 && $(grep -c held "$work/hold.out") == 0; i++)); do sleep 0.1; done
    start_setup || return 1
    type_target "$PF_DIR" || return 1
    press Return || return 1
    text=$(probe box "$SETUP_TITLE" 10000)
    setup_shot setup-installing
    check "the message names the files it could not copy" "Setup could not copy these files to $PF_DIR:" \
        "$(head -n 1 <<<"${text//$'\r'/}")"
    check "only the held program, with the system's reason" 1 "$(grep -c '^Corvane.exe: .' <<<"${text//$'\r'/}")"
    check "and says that it is not started" 1 "$(grep -c 'has not been installed and is not started' <<<"$text")"
    probe press "$SETUP_TITLE" IDOK >/dev/null
    check "Setup ends" "exit 0" "$(await_setup_end 10000)"
    kill "$job" 2>/dev/null
    wait "$job" 2>/dev/null
    for f in Sound.wav Corvane.hlp readme.txt; do
        cmp -s "$(unix_path "$SETUP_DIR")/$f" "$dir/$f" || check "$f installed" same differs
    done
    check "the held program is left as it was" "an older version" "$(cat "$dir/Corvane.exe")"
    check "no shortcut" absent \
        "$([[ -e $(unix_path "$(probe special 0)")/$LINK_NAME ]] && echo present || echo absent)"
    check "no calculator started" "not found" "$(sleep 1; probe exists "$CLASS" "$TITLE")"
}

# Setup starts the calculator with the hidden show command. Windows gives that to a program's first
# window show; the calculator shows its window as after any start. Its own "Launch Hidden" (with the
# tray icon) still keeps it hidden, whatever the starter asks.
scenario_setup_hidden_start() {
    local answer
    answer=$(probe launchshow SW_HIDE "$CLASS" "$TITLE" 20000 "$APP")
    [[ $answer =~ ([0-9]+)$ ]] && started+=("${BASH_REMATCH[1]}")
    check "started hidden, the calculator shows its window" window "${answer%% *}"
    end_calculators
    set_setting Hidden REG_DWORD 1 || return 1
    answer=$(probe launchshow SW_SHOWNORMAL "$CLASS" "$TITLE" 3000 "$APP")
    [[ $answer =~ ([0-9]+)$ ]] && started+=("${BASH_REMATCH[1]}")
    check "with Launch Hidden, a normal start keeps it hidden" "timeout hidden" \
        "${answer%% *} $(probe exists "$CLASS" "$TITLE")"
}

# The whole cycle: install into a folder whose path holds a blank, calculate with real keys and read X
# through the clipboard, exit from the tray (which stores the stack), run the uninstall from its registry
# entry; nothing is left but the parent keys "Software\Velmora" under both roots. The 32-bit tier runs
# this scenario on the shipped 32-bit programs.
scenario_setup_cycle() { setup_cycle_steps; local rc=$?; end_setups; return $rc; }
setup_cycle_steps() {
    local ended
    prepare_setup || return 1
    install_with_setup || return 1
    await_installed_calculator || return 1
    probe waitactive "$CLASS" "$TITLE" "$(slow 5000)" >/dev/null || { locate_client && timeout 10 xdotool mousemove \
        $((client_x + 200)) $((client_y + 30)) click 1; }
    press 2 Return 3 KP_Add || return 1
    check "2 ENTER 3 + in the installed calculator" 5 "$(read_x)"
    check "the calculator ends" "exit 0" "$(tray_exit)" || return 1
    check "its exit stored X" "REG_BINARY $(double_hex 5)" "$(get_setting Stack0)"
    answer_yes cycle || return 1
    check "the uninstall ends with 0" "exit 0" "$(run_result cycle)"
    check "everything is gone" "$ALL_GONE" "$(await_state "$ALL_GONE" "$(slow 20)")"
    check "the machine's parent key stays" present "$(key_exists 'HKLM\Software\Velmora')"
    check "the user's parent key stays" present "$(key_exists 'HKCU\Software\Velmora')"
}

# Texts that winprobe prints come in the ANSI code page, 1252 here.
from_ansi() { iconv -f CP1252 -t UTF-8; }

# exported_value KEY NAME: the value's line in reg's export, which is UTF-16 whatever the console's code
# page (in which `reg query` prints, and which differs from one start to the next here).
exported_value() {
    local file="$work/export.reg"
    rm -f "$file"
    (cd / && winreg export "$1" 'C:\corvane-export.reg' /y) </dev/null >/dev/null 2>&1
    mv "$(unix_path 'C:\corvane-export.reg')" "$file" 2>/dev/null || { echo "no export"; return; }
    iconv -f UTF-16LE -t UTF-8 "$file" | tr -d '\r' | grep -F "\"$2\"="
}

# no_read_only_files DIR: the names of the read-only files in DIR, or nothing.
no_read_only_files() { find "$1" -maxdepth 1 -type f ! -perm -u+w -printf '%f ' 2>/dev/null; }

# Installed through Setup into a folder whose name is outside ASCII, then uninstalled by the entry's
# command: the command processor reads the batch file's paths exactly, so the program and its folder
# go too, and the folder above stays.
scenario_setup_non_ascii_folder() { setup_non_ascii_folder_steps; local rc=$?; end_setups; return $rc; }
setup_non_ascii_folder_steps() {
    local PF_DIR='C:\Bürö Café\Corvane'
    local PF_APP="\"$PF_DIR\\Corvane.exe\""
    prepare_setup || return 1
    # The folder above is one the user has (Setup makes the last folder of the path only).
    rm -rf "$(unix_path 'C:\Bürö Café')" && mkdir -p "$(unix_path 'C:\Bürö Café')" || return 1
    start_setup || return 1
    click_setup_child Edit '*' || return 1
    press End shift+Home || return 1
    timeout 20 xdotool type --delay 30 "$PF_DIR" || { echo "  xdotool could not type"; return 1; }
    check "the field holds the typed folder" "$PF_DIR" "$(setup_field | from_ansi)" || return 1
    press Return || return 1
    check "Setup ends after installing" "exit 0" "$(await_setup_end "$(slow 20000)")" ||
        { setup_shot setup-non-ascii-failed; return 1; }
    check "the four files arrived byte for byte" same "$(installed_files_match)"
    await_installed_calculator || return 1
    local stored="$PF_APP -u"
    stored=${stored//\\/\\\\}
    check "the calculator's uninstall entry" "\"UninstallString\"=\"${stored//\"/\\\"}\"" \
        "$(exported_value "$ENTRY_KEY" UninstallString)"
    check "the calculator ends" "exit 0" "$(tray_exit)" || return 1
    run_command non_ascii 'C:\windows\system32' "$PF_APP -u" || return 1
    check "the question" "Are You sure you wish to Uninstall Velmora Calculator" \
        "$(probe box "$TITLE" "$(slow 10000)")" || return 1
    probe press "$TITLE" IDYES >/dev/null
    check "the uninstall ends with 0" "exit 0" "$(run_result non_ascii)"
    check "and without a message" "not found" "$(probe box "$TITLE" 1000)"
    check "everything is gone" "$ALL_GONE" "$(await_state "$ALL_GONE" "$(slow 20)")"
    check "the folder above it stays" present "$([[ -d $(unix_path 'C:\Bürö Café') ]] && echo present || echo gone)"
    rm -rf "$(unix_path 'C:\Bürö Café')"
}

# A package whose files are read-only (a read-only medium or download): the installed copies are not,
# so an installation over them replaces them and the uninstall removes everything.
scenario_setup_read_only_package() { setup_read_only_package_steps; local rc=$?; end_setups; return $rc; }
setup_read_only_package_steps() {
    local dir f
    dir=$(unix_path "$PF_DIR")
    prepare_setup || return 1
    for f in "${SETUP_FILES[@]}"; do
        chmod a-w "$(unix_path "$SETUP_DIR")/$f" || return 1
    done
    install_with_setup || return 1
    check "the four files arrived byte for byte" same "$(installed_files_match)"
    check "none of them is read-only" "" "$(no_read_only_files "$dir")"
    await_installed_calculator || return 1
    check "the calculator ends" "exit 0" "$(tray_exit)" || return 1

    # Copies that an earlier installation left read-only are replaced all the same.
    for f in "${SETUP_FILES[@]}"; do
        chmod u+w "$dir/$f" && echo "an older version" >"$dir/$f" && chmod a-w "$dir/$f" || return 1
    done
    install_with_setup || return 1
    check "no message" "not found" "$(probe box "$SETUP_TITLE" 500)"
    check "the read-only files are replaced" same "$(installed_files_match)"
    check "and are read-only no more" "" "$(no_read_only_files "$dir")"
    await_installed_calculator || return 1
    check "the calculator ends" "exit 0" "$(tray_exit)" || return 1

    answer_yes read_only_package || return 1
    check "the uninstall ends with 0" "exit 0" "$(run_result read_only_package)"
    check "everything is gone" "$ALL_GONE" "$(await_state "$ALL_GONE" "$(slow 20)")"
}

# A target that is not a full path: an empty field is refused with a message; a relative name is
# taken from Setup's current folder, shown whole in the field before it is checked, and the desktop
# shortcut names the program by its full path.
scenario_setup_relative_target() { setup_relative_target_steps; local rc=$?; end_setups; return $rc; }
setup_relative_target_steps() {
    local long link rc
    prepare_setup || return 1
    rm -rf "$(unix_path "$SETUP_DIR\\Corvane")"
    # Started from its own folder, as from Explorer: that is its current folder.
    pushd "$(unix_path "$SETUP_DIR")" >/dev/null || return 1
    start_setup
    rc=$?
    popd >/dev/null || return 1
    ((rc == 0)) || return 1

    click_setup_child Edit '*' || return 1
    press End shift+Home BackSpace Return || return 1
    check "an empty target is refused" "Please type the folder to install Corvane to." \
        "$(probe box "$SETUP_TITLE" "$(slow 5000)")"
    probe press "$SETUP_TITLE" IDOK >/dev/null
    check "and nothing is made" absent "$([[ -e $(unix_path "$SETUP_DIR\\Corvane") ]] && echo present || echo absent)"

    # A relative name too long for the files: refused, with the full path in the field and the message.
    long=$(printf 'r%.0s' {1..240})
    type_target "$long" || return 1
    press Return || return 1
    check "the refusal names the full path" 1 \
        "$(probe box "$SETUP_TITLE" "$(slow 5000)" | tr -d '\r' | grep -cxF "$SETUP_DIR\\$long")"
    check "which the field shows" "$SETUP_DIR\\$long" "$(setup_field)"
    probe press "$SETUP_TITLE" IDOK >/dev/null

    type_target Corvane || return 1
    press Return || return 1
    check "Setup ends after installing" "exit 0" "$(await_setup_end "$(slow 20000)")"
    local PF_DIR="$SETUP_DIR\\Corvane"
    check "the files are in the folder below Setup's" same "$(installed_files_match)"
    link=$(probe link "$(probe special 0)\\$LINK_NAME" | tr -d '\r' | head -n 1)
    check "the desktop shortcut names the program by its full path" "$PF_DIR\\Corvane.exe" "$link"
    await_installed_calculator
}
