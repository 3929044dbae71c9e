# shellcheck shell=bash
# What a screen reader finds in the calculator, read from outside its process as a screen reader reads
# it (winprobe's acctree, accdo and acclisten: oleacc's AccessibleObjectFromWindow, AccessibleChildren,
# accDoDefaultAction and an out-of-context WinEvent hook). Sourced by e2e.sh after its helpers.

SCENARIOS+=(accessible_keypad)

# acc_tree: the client object and its children, one line each: role|name|value|shortcut|action|state|place.
acc_tree() { probe acctree "$CLASS" "$TITLE" | tr -d '\r'; }
# await_key NAME: the tree once it has a key of that name, or after about 5 s.
await_key() {
    local i tree
    for ((i = 0; i < 25; i++)); do
        tree=$(acc_tree)
        grep -q "^  43|$1|" <<<"$tree" && break
        sleep 0.2
    done
    echo "$tree"
}
# key_line NAME: the key of that name in the tree, without its place.
key_line() { grep "^  43|$1|" <<<"$2" | cut -d'|' -f1-6 | sed 's/^  //'; }

# The thirty keys are push buttons named in words with their computer key, where they are drawn; the
# display is static text whose name and value are X as shown, with the line above it as its child. The
# keypad's second faces rename the fifteen keys and Num Lock, and each says so; typing is announced by
# the display (live region, name and value changed) with the new X readable from the event; a key's
# default action presses it.
scenario_accessible_keypad() {
    local tree second x y names job i heard
    # As every scenario that switches faces from the keyboard: Num Lock set up so that Wine adds no
    # Num Lock press of its own (see keypad_ready).
    keypad_ready || return 1
    tree=$(acc_tree)
    check "thirty push buttons" 30 "$(grep -c '^  43|' <<<"$tree")"
    check "with thirty different names" 30 "$(grep '^  43|' <<<"$tree" | cut -d'|' -f2 | grep -v '^$' | sort -u | wc -l)"
    check "Seven: its name, shortcut and action" "43|Seven||7|Press|0" "$(key_line Seven "$tree")"
    check "Square root" "43|Square root||Pause|Press|0" "$(key_line 'Square root' "$tree")"
    check "Store to memory" "43|Store to memory||Left|Press|0" "$(key_line 'Store to memory' "$tree")"
    check "the display: static text, X as its name and value" "41|X: 0.0000|X: 0.0000" \
        "$(grep '^  41|' <<<"$tree" | cut -d'|' -f1-3 | sed 's/^  //')"
    check "and the line above it" "41|Y: 0.0000" "$(grep '^    41|' <<<"$tree" | cut -d'|' -f1-2 | sed 's/^ *//')"
    read -r x y < <(probe origin "$CLASS" "$TITLE")
    check "Seven is where it is drawn" "$((x + 152)) $((y + 96)) 33 25" \
        "$(grep '^  43|Seven|' <<<"$tree" | cut -d'|' -f7)"

    press F12 || return 1
    second=$(await_key Options)
    check "second faces: Plus is Options" "43|Options||+|Press|0" "$(key_line Options "$second")"
    check "and Num Lock says First functions" 1 "$(grep -c '^  43|First functions|' <<<"$second")"
    names=$(diff <(grep '^  43|' <<<"$tree" | cut -d'|' -f2) <(grep '^  43|' <<<"$second" | cut -d'|' -f2) | grep -c '^>')
    check "sixteen keys renamed" 16 "$names"
    press F12 || return 1
    check "first faces again" "43|Plus||+|Press|0" "$(key_line Plus "$(await_key Plus)")" || return 1

    : >"$work/listen.out"
    timeout 60 "$WINE" "$probe_exe" acclisten "$CLASS" "$TITLE" "$(slow 8000)" </dev/null >"$work/listen.out" 2>&1 &
    job=$!
    for ((i = 0; i < 100 && $(grep -c listening "$work/listen.out") == 0; i++)); do sleep 0.1; done
    press 2 Return 3 KP_Add || return 1
    wait "$job"
    heard=$(tr -d '\r' <"$work/listen.out")
    # Read after the event, the name is the display's latest: X: 5 at least once for each kind.
    for i in "8019 as a live region" "800c as a name change" "800e as a value change"; do
        check "the result is announced ${i#* }, with X readable" heard \
            "$(grep -qE "^${i%% *}\\|[0-9]+\\|X: 5(\\.0+)?\$" <<<"$heard" && echo heard || echo "not heard: $heard")"
    done

    check "Seven's default action" done "$(probe accdo "$CLASS" "$TITLE" Seven | tr -d '\r')"
    check "presses Seven" 7 "$(read_x)"
}

SCENARIOS+=(automation_display accessible_dialogs)

# uia_tree: the main window's UI Automation root and its elements: name|control type|live N|key.
uia_tree() { probe uiatree "$CLASS" "$TITLE" | tr -d '\r'; }

# What Narrator reads, through UI Automation only, from another process: thirty buttons named as the
# screen reader's objects are, with their computer keys; the display as text with live setting polite,
# named by X and, after real keys type 2 Enter 3 +, by the new X; the line above it as its child.
scenario_automation_display() {
    local tree i
    start_calculator || return 1
    tree=$(uia_tree)
    check "thirty buttons" 30 "$(grep -c '^  [^|]*|50000|live 0|' <<<"$tree")"
    check "with thirty different names" 30 "$(grep '^  [^|]*|50000|' <<<"$tree" | cut -d'|' -f1 | sort -u | wc -l)"
    check "Seven and its key" "  Seven|50000|live 0|7" "$(grep '^  Seven|' <<<"$tree")"
    check "the display: text, live setting polite, X as its name" "  X: 0.0000|50020|live 1|" \
        "$(grep '|50020|live 1|' <<<"$tree")"
    check "and the line above it" "    Y: 0.0000|50020|live 0|" "$(grep '^    ' <<<"$tree")"
    press 2 Return 3 KP_Add || return 1
    for ((i = 0; i < 25; i++)); do
        tree=$(uia_tree)
        grep -q '^  X: 5' <<<"$tree" && break
        sleep 0.2
    done
    check "after 2 Enter 3 +, the display is named by the result" "  X: 5.0000|50020|live 1|" \
        "$(grep '|50020|live 1|' <<<"$tree")"
}

# named_controls TREE NAME...: for each name, "NAME:" and the role of the control of that name that a
# keyboard user can reach (focusable), or "missing".
named_controls() {
    local tree=$1 name line
    shift
    for name in "$@"; do
        line=$(grep -m1 "^ *[0-9]*|$name|" <<<"$tree")
        if [[ -n $line ]] && (($(cut -d'|' -f6 <<<"$line") & 0x100000)); then
            echo "$name:$(sed 's/^ *//' <<<"$line" | cut -d'|' -f1)"
        else
            echo "$name:missing"
        fi
    done
}

# The dialogs as a screen reader walks them from outside (each child window by its client object): the
# options dialog's groups named by their captions with their buttons inside, every control named and
# focusable, the Font and Color buttons beside the drawn preview too; the memory slots by slot, value
# and quick key; Setup's target field, folder list, drive selector and buttons beside the drawn gauge.
scenario_accessible_dialogs() {
    local tree want
    start_calculator || return 1
    press 4 2 Return || return 1
    open_options menu || return 1
    tree=$(probe acctree "${OPTIONS[@]}" | tr -d '\r')
    echo "$tree" >"$artifacts/options-accessible.txt"
    check "the groups are groupings named by their captions" "Base:20 Angles:20 Notation:20" \
        "$(named_controls "$tree" Base Angles Notation | tr '\n' ' ' | sed 's/ $//')"
    check "with their buttons inside" "      10|Octal|" "$(grep '|Octal|' <<<"$tree" | cut -d'|' -f1-2)|"
    want="OK Cancel Octal Decimal Hexidecimal Degrees Radians Gradients Font Color Background Standard"
    want+=" Scientific Engineering Custom Fixed Commas"
    # shellcheck disable=SC2086
    check "every control named and focusable" "" "$(named_controls "$tree" $want | grep missing)"
    check "the labelled fields" "Launch at Start Up:10 Decimal places:42 Nearest Base:42" \
        "$(named_controls "$tree" 'Launch at Start Up' 'Decimal places' 'Nearest Base' | tr '\n' ' ' | sed 's/ $//')"
    press Escape || return 1
    probe waitgone "${OPTIONS[@]}" 5000 >/dev/null

    press Left || return 1
    check "the store dialog opens" visible "$(probe wait TfMemory "Memory Slots [STORE]" 5000 visible)" || return 1
    tree=$(probe acctree TfMemory "Memory Slots [STORE]" | tr -d '\r')
    echo "$tree" >"$artifacts/memory-accessible.txt"
    check "slot 1 by its value" 1 "$(grep -c '^  43|Slot 1: 0.0000|' <<<"$tree")"
    press 4 q Return || return 1
    probe waitgone TfMemory '*' 5000 >/dev/null
    press Right || return 1
    probe wait TfMemory "Memory Slots [RECALL]" 5000 visible >/dev/null
    tree=$(probe acctree TfMemory "Memory Slots [RECALL]" | tr -d '\r')
    check "slot 4 by value and quick key" "43|Slot 4: 42.0000, quick key Q|" \
        "$(grep '|Slot 4:' <<<"$tree" | sed 's/^ *//' | cut -d'|' -f1-2)|"
    press Escape || return 1
    probe waitgone TfMemory '*' 5000 >/dev/null

    prepare_setup || return 1
    start_setup || return 1
    tree=$(probe acctree "$SETUP_CLASS" "$SETUP_TITLE" | tr -d '\r')
    echo "$tree" >"$artifacts/setup-accessible.txt"
    check "Setup's target field is named by its label" 1 \
        "$(grep -c '|Which directory would you like to install Corvane to?|C:\\Corvane|' <<<"$tree")"
    check "and its drive selector" 1 "$(grep -c '|Drive|' <<<"$tree")"
    check "its buttons" "" "$(named_controls "$tree" 'Go!' Cancel | grep missing)"
    check "the folder list, inside a grouping named Folders" 1 "$(grep -c '^  20|Folders|' <<<"$tree")"
    end_setups
}
