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
