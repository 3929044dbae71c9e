# shellcheck shell=bash
# The options and memory slots dialogs, driven by real X input (sourced by e2e.sh after its helpers).

SCENARIOS+=(options_keyboard options_bad_number options_start_up options_start_up_long_folder
    options_tray_and_on_top options_font_and_color memory_slots)

OPTIONS=(TfOptions Options)

# open_options menu|keypad: opens the options dialog from the window's right-click menu (its third
# item from the end, reached with the arrow keys) or from the keypad's second face of +, and waits
# until it has the keys.
open_options() {
    locate_client || { check "client origin of the main window" found "not found"; return 1; }
    if [[ $1 == menu ]]; then
        timeout 10 xdotool mousemove $((client_x + 220)) $((client_y + 25)) click 3 ||
            { echo "  xdotool could not right-click"; return 1; }
        probe menu "$pid" 5000 >/dev/null || { check "the right-click opens the menu" open closed; return 1; }
        press Up Up Up Return || return 1
    else
        click NumLock Add || return 1
    fi
    check "the options dialog opens from the $1" visible "$(probe wait "${OPTIONS[@]}" 5000 visible)" || return 1
    probe waitactive "${OPTIONS[@]}" 5000 >/dev/null ||
        { check "the options dialog gets the keys" active inactive; return 1; }
}

# dialog_shot CLASS TITLE NAME: saves the dialog, cut out of a screenshot, as NAME.png in the artifacts.
dialog_shot() {
    local l t r b
    read -r l t r b <<<"$(probe rect "$1" "$2")" || return 1
    screenshot "$work/dialog.png" || return 1
    convert "$work/dialog.png" -crop "$((r - l))x$((b - t))+$((desktop_x + l))+$((desktop_y + t))" +repage \
        "$artifacts/$3.png"
}

# Base, decimals and notation changed with the keyboard only. The dialog opens on OK; its tab order
# is OK, Cancel, the base, the angles, the notation, the start-up options, Font, Color, Background,
# Fixed, the decimals. Hexadecimal shows in what the keys type (f f is 255); the rest in the registry
# after the exit, and all of it after a restart.
scenario_options_keyboard() {
    start_calculator || return 1
    open_options menu || return 1
    press Tab Tab Down Tab Tab Up || return 1
    press Tab Tab Tab Tab Tab Tab Tab Tab End BackSpace BackSpace BackSpace 2 || return 1
    dialog_shot "${OPTIONS[@]}" options-dialog
    press Return || return 1
    check "Enter closes the dialog" gone "$(probe waitgone "${OPTIONS[@]}" 5000)" || return 1
    run_cases 'f f|255' 'Return 1 0 shift+equal|271'

    open_options keypad || return 1
    press Escape || return 1
    check "Escape closes the dialog" gone "$(probe waitgone "${OPTIONS[@]}" 5000)" || return 1
    run_cases 'c|12'
    check "Exit ends the program" "exit 0" "$(tray_exit)" || return 1
    check "the base is stored" "REG_DWORD 0x10" "$(get_setting Base)"
    check "the decimals are stored" "REG_DWORD 0x2" "$(get_setting Decs)"
    check "Engineering is stored" "REG_DWORD 0x2" "$(get_setting Notation)"
    check "with its nearest base" "REG_DWORD 0x3" "$(get_setting bsZ)"
    check "and its trailing zeroes" "REG_DWORD 0x1" "$(get_setting TrailOn)"
    start_calculator || return 1
    run_cases 'Return 1 a shift+equal|38'
}

# A decimals text that is no integer: the error names it, the dialog is gone, and the program goes on.
scenario_options_bad_number() {
    start_calculator || return 1
    open_options keypad || return 1
    # Backwards from OK: the nearest base, always-exponent, trailing zeroes, commas, the decimals.
    press shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab End BackSpace BackSpace BackSpace 1 2 a Return ||
        return 1
    check "the error names the text" "'12a' is not a valid integer value" "$(probe box Error 10000)" || return 1
    check "the error box has only an OK button" "1 OK" "$(probe buttons Error)"
    probe press Error IDOK >/dev/null
    check "the dialog is gone" gone "$(probe waitgone "${OPTIONS[@]}" 5000)"
    run_cases '2 Return 3 shift+equal|5'
    check "Exit ends the program" "exit 0" "$(tray_exit)" || return 1
    check "the decimals are those of before" "REG_DWORD 0x4" "$(get_setting Decs)"
}

# "Launch at Start Up" (the first control after the notation) puts the shortcut into the Startup folder
# on OK, and taking it off deletes it.
scenario_options_start_up() {
    local folder link
    folder=$(probe special 7) || { check "the Startup folder is known" found "$folder"; return 1; }
    link="$(unix_path "$folder")/Velmora Calculator.lnk"
    rm -f "$link"
    start_calculator || return 1
    open_options menu || return 1
    press Tab Tab Tab Tab Tab space Return || return 1
    probe waitgone "${OPTIONS[@]}" 5000 >/dev/null
    check "the shortcut is in the Startup folder" present "$([[ -s $link ]] && echo present || echo missing)"
    check "a shell link" 4c000000 "$(head -c 4 "$link" 2>/dev/null | od -An -tx1 | tr -d ' \n')"
    check "to the running program" 1 "$(grep -c -a 'Corvane.exe' "$link")"
    open_options keypad || return 1
    press Tab Tab Tab Tab Tab space Return || return 1
    probe waitgone "${OPTIONS[@]}" 5000 >/dev/null
    check "taking the option off deletes it" missing "$([[ -e $link ]] && echo present || echo missing)"
    check "Exit ends the program" "exit 0" "$(tray_exit)" || return 1
    check "the option is stored off" "REG_DWORD 0x0" "$(get_setting StartUp)"
}

# Run from a folder whose program path does not fit 259 characters, "Launch at Start Up" is refused with
# the program's error box (the path is too long) and no shortcut to nothing is saved.
scenario_options_start_up_long_folder() {
    local folder link dir text
    folder=$(probe special 7) || { check "the Startup folder is known" found "$folder"; return 1; }
    link="$(unix_path "$folder")/Velmora Calculator.lnk"
    rm -f "$link"
    dir="C:\\lf\\$(printf 'p%.0s' {1..200})\\$(printf 'f%.0s' {1..93})"
    rm -rf "$(unix_path 'C:\lf')"
    mkdir -p "$(unix_path "$dir")" && cp "$exe" "$(unix_path "$dir")/Corvane.exe" || return 1
    # Windows' own process start takes no program path this long: Wine's loader starts it directly.
    (cd "$WINEPREFIX/drive_c/windows/system32" && timeout 120 "$WINE" "$dir\\Corvane.exe" </dev/null >/dev/null 2>&1) &
    bg_jobs+=("$!")
    check "the calculator shows its window" visible "$(probe wait "$CLASS" "$TITLE" "$(slow 20000)" visible)" ||
        return 1
    pid=$(probe pid "$CLASS" "$TITLE") && started+=("$pid")
    probe waitactive "$CLASS" "$TITLE" 5000 >/dev/null
    open_options menu || return 1
    press Tab Tab Tab Tab Tab space Return || return 1
    text=$(probe box '*' "$(slow 5000)")
    check "the program's error box says the path is too long" 1 "$(grep -ci 'too long' <<<"$text")"
    press Return || return 1
    probe waitgone "${OPTIONS[@]}" 5000 >/dev/null
    check "no shortcut is saved" missing "$([[ -e $link ]] && echo present || echo missing)"
    end_calculators
    rm -rf "$(unix_path 'C:\lf')"
}

# With On Top stored, the window leaves the topmost band while the dialog shows and is back after it.
# "System Tray Icon" (seventh after OK) taken off removes the icon at once; the window stays.
scenario_options_tray_and_on_top() {
    set_setting OnTop REG_DWORD 1 || return 1
    start_calculator || return 1
    check "the window starts on top" topmost "$(probe topmost "$CLASS" "$TITLE")"
    check "the tray icon is there" icon "$(await_trayicon icon)" || return 1
    open_options menu || return 1
    check "not on top while the dialog shows" "not topmost" "$(probe topmost "$CLASS" "$TITLE")"
    press Tab Tab Tab Tab Tab Tab Tab space Return || return 1
    check "Enter closes the dialog" gone "$(probe waitgone "${OPTIONS[@]}" 5000)" || return 1
    check "on top again afterwards" topmost "$(probe topmost "$CLASS" "$TITLE")"
    check "the tray icon is gone at once" "no icon" "$(await_trayicon "no icon")"
    check "the window is still shown" visible "$(probe exists "$CLASS" "$TITLE")"
    run_cases '2 Return 3 shift+equal|5'
}

# display_colour: the stack display's background as RRGGBB, from a point inside its frame (the display
# lies at 144, 8), on a fresh screenshot.
display_colour() {
    screenshot "$work/display.png" || return 1
    convert "$work/display.png" -crop "1x1+$((client_x + 146))+$((client_y + 10))" -format '%[hex:p{0,0}]' info:
}

# "Color" and "Font" (Alt+C, Alt+F) open the system's dialogs. A colour typed into the colour dialog's
# red, green and blue fields and a font typed into the font dialog reach the display with OK, are
# stored at the exit and are the display's again after a restart.
scenario_options_font_and_color() {
    local before shot
    start_calculator || return 1
    locate_client || { check "client origin of the main window" found "not found"; return 1; }
    before=$(await_xline steady) || return 1
    open_options menu || return 1
    press alt+c || return 1
    check "Alt+C opens the colour dialog" visible "$(probe wait '#32770' Color 5000 visible)" || return 1
    probe waitactive '#32770' Color 5000 >/dev/null
    # Define Custom Colors, then Red 200, Green 100 and (the next field) Blue 50.
    press alt+d alt+r 2 0 0 alt+g 1 0 0 Tab 5 0 Return || return 1
    check "Enter closes the colour dialog" gone "$(probe waitgone '#32770' Color 5000)" || return 1
    probe waitactive "${OPTIONS[@]}" 5000 >/dev/null
    press alt+f || return 1
    check "Alt+F opens the font dialog" visible "$(probe wait '#32770' Font 5000 visible)" || return 1
    probe waitactive '#32770' Font 5000 >/dev/null
    press T a h o m a alt+s 1 0 Return || return 1
    check "Enter closes the font dialog" gone "$(probe waitgone '#32770' Font 5000)" || return 1
    probe waitactive "${OPTIONS[@]}" 5000 >/dev/null
    check "the display keeps its colour while the options show" 7B9ABF "$(display_colour)"
    press Return || return 1
    check "Enter closes the options" gone "$(probe waitgone "${OPTIONS[@]}" 5000)" || return 1
    shot=$(await_xline differ "$before")
    check "the X line is drawn in the new font" differ "$(same_image "$shot" "$before" && echo same || echo differ)"
    check "the display takes the colour" C86432 "$(display_colour)"
    check "Exit ends the program" "exit 0" "$(tray_exit)" || return 1
    check "the colour is stored" "REG_DWORD 0x3264c8" "$(get_setting BackColor)"
    check "the font is stored" "REG_SZ tahoma" "$(get_setting FontName)"
    check "with its size" "REG_DWORD 0xa" "$(get_setting FontSize)"
    start_calculator || return 1
    locate_client || return 1
    await_xline steady >/dev/null
    check "the colour is back after a restart" C86432 "$(display_colour)"
    check "and the font" same "$(same_image "$(await_xline steady)" "$shot" && echo same || echo differ)"
}

# X into slot 4 with the Left arrow, 4 and Enter (the slot gets the quick key Q on the way), back with
# the Right arrow; Q in the main window pushes it; slot and letter outlive a restart.
scenario_memory_slots() {
    start_calculator || return 1
    press 4 2 Return || return 1
    press Left || return 1
    check "the Left arrow opens the store dialog" visible \
        "$(probe wait TfMemory "Memory Slots [STORE]" 5000 visible)" || return 1
    probe waitactive TfMemory "Memory Slots [STORE]" 5000 >/dev/null
    press 4 q Return || return 1
    check "Enter closes it" gone "$(probe waitgone TfMemory '*' 5000)" || return 1
    run_cases '7 Return|7'
    press Right || return 1
    check "the Right arrow opens the recall dialog" visible \
        "$(probe wait TfMemory "Memory Slots [RECALL]" 5000 visible)" || return 1
    probe waitactive TfMemory "Memory Slots [RECALL]" 5000 >/dev/null
    dialog_shot TfMemory "Memory Slots [RECALL]" memory-dialog
    press 4 Return || return 1
    probe waitgone TfMemory '*' 5000 >/dev/null
    check "slot 4 comes back as X" 42 "$(read_x)"
    run_cases 'Down|7' '9 Return q|42'
    check "Exit ends the program" "exit 0" "$(tray_exit)" || return 1
    check "slot 4 is stored" "REG_BINARY $(double_hex 42)" "$(get_setting MValue4)"
    check "with its quick key" "REG_DWORD 0x51" "$(get_setting MKey4)"
    check "slot 3 holds nothing" "REG_BINARY $(double_hex 0)" "$(get_setting MValue3)"
    start_calculator || return 1
    run_cases '5 Return q|42'
}
