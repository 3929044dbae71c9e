# shellcheck shell=bash
# The display scale end to end: the programs started at 96, 120, 144 and 192 DPI (Wine gives every
# program the prefix's LogPixels, read when it starts), their windows read from the Windows side and
# from the screen; and at 96 DPI, every window pixel for pixel as the programs drew it before they
# scaled. Sourced by e2e.sh after its helpers.

SCENARIOS+=(dpi_layout pixels_at_96)

DPI_SCALES=(96 120 144 192)
# The repository's resources (the key pictures): beside the tests, or where CORVANE_RESOURCES says.
DPI_RESOURCES=${CORVANE_RESOURCES:-$(readlink -f "$(dirname "${BASH_SOURCE[0]}")/../../resources")}
# The windows at 96 DPI as drawn before the display scale (see scenario_pixels_at_96).
PIXELS_96_REFERENCE=$(readlink -f "$(dirname "${BASH_SOURCE[0]}")/pixels_at_96.txt")

# The keypad's keys by the names a screen reader reads for their first faces.
declare -A KEY_READ_AS=(
    [Log]="Common logarithm" [Inverse]="Reciprocal" [Root]="Square root" [SIN]="Sine" [COS]="Cosine"
    [TAN]="Tangent" [Ln]="Natural logarithm" [Neg]="Change sign" [Exp]="Exponent"
    [Exchange]="Exchange X and Y" [Store]="Store to memory" [PopOff]="Drop X" [Recall]="Recall from memory"
    [NumLock]="Second functions" [Divide]="Divide" [Multiply]="Multiply" [Subtract]="Minus"
    [Seven]="Seven" [Eight]="Eight" [Nine]="Nine" [Add]="Plus" [Four]="Four" [Five]="Five" [Six]="Six"
    [One]="One" [Two]="Two" [Three]="Three" [Enter]="Enter" [Zero]="Zero" [Decimal]="Decimal point"
)

# The display's place in the large window's design.
DISPLAY_PLACE=(144 8 169 41)

# set_log_pixels DPI: the display scale of the programs started from now on (and DPI for the helpers).
set_log_pixels() {
    local _
    DPI=$1
    for _ in 1 2 3; do
        (cd / && winreg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f) \
            </dev/null >/dev/null 2>&1 && return 0
        sleep 0.5
    done
    echo "  cannot set LogPixels to $1"
    return 1
}

# mouse_away: the pointer over the bare desktop, where it lights nothing up.
mouse_away() { timeout 10 xdotool mousemove $((desktop_x + 1020)) $((desktop_y + 300)); }

# keys_misplaced TREE ORIGIN_X ORIGIN_Y: every key of the accessible tree that is not at its design
# place scaled to DPI (in screen coordinates), with where it is; nothing when all thirty are.
keys_misplaced() {
    local key want got l t w h
    for key in "${!KEY_READ_AS[@]}"; do
        # shellcheck disable=SC2086 # the four numbers of the key's place
        read -r l t w h <<<"$(scaled_rect ${KEYS[$key]})"
        want="$(($2 + l)) $(($3 + t)) $w $h"
        got=$(grep "^  43|${KEY_READ_AS[$key]}|" <<<"$1" | cut -d'|' -f7)
        [[ $got == "$want" ]] || echo "$key at '$got', not '$want';"
    done
}

# children_outside CLASS TITLE: the window's visible child windows that reach outside its client area.
children_outside() {
    probe children "$1" "$2" | tr -d '\r' | awk -F'|' '
        NR == 1 { split($0, c, " "); next }
        $3 == "visible" { split($4, r, " "); if (r[1] < 0 || r[2] < 0 || r[3] > c[2] || r[4] > c[3]) print $1 " " $2 " at " $4 ";" }'
}

# off_screen CLASS TITLE: where the window is, when it reaches beyond the screen (the Wine desktop);
# nothing when it lies on it.
off_screen() {
    local l t r b size
    read -r l t r b <<<"$(probe rect "$1" "$2")"
    size=$(eval "$(timeout 10 xdotool getwindowgeometry --shell \
        "$(timeout 10 xdotool search --name 'Wine desktop' | head -n 1)")"; echo "$WIDTH $HEIGHT")
    ((l >= 0 && t >= 0 && r <= ${size% *} && b <= ${size#* })) || echo "at $l $t $r $b on a screen of $size"
}

# window_fits CLASS TITLE NAME [WIDTH HEIGHT]: checks that the window lies on the screen, that every
# child window lies inside its client area and, given the design's client size, that the client area
# is that size at DPI; keeps a shot of the window.
window_fits() {
    check "$DPI DPI: the $3 lies on the screen" "" "$(off_screen "$1" "$2")"
    (($# > 3)) && check "$DPI DPI: the $3's client area is its design's ${4}x$5 scaled" \
        "$(scaled "$4") $(scaled "$5")" "$(probe client "$1" "$2")"
    check "$DPI DPI: every child window of the $3 lies inside its client area" "" "$(children_outside "$1" "$2")"
    mouse_away
    sleep 0.3
    dialog_shot "$1" "$2" "dpi-$DPI-$3"
}

# text_rows SHOT: how many pixel rows of the display's X line hold its white text (rows of pixels
# nearer white than the blue), from a screenshot of the large window at DPI. The crop leaves out the
# display's 1-pixel frame and the line above.
text_rows() {
    local l t w h
    read -r l t w h <<<"$(scaled_rect "${DISPLAY_PLACE[@]}")"
    convert "$1" -crop "$((w - 2))x$(($(scaled 20) - 1))+$((client_x + l + 1))+$((client_y + t + h - $(scaled 20)))" \
        +repage -colorspace Gray -threshold 80% -format '%@' info: | sed -E 's/^[0-9]+x([0-9]+).*/\1/'
}

# key_face_matches KEY SHOT: "same" when the key on the screenshot is the first face of its 2x picture
# pixel for pixel (at 192 DPI), else the number of differing pixels.
key_face_matches() {
    local l t w h diff
    # shellcheck disable=SC2086
    read -r l t w h <<<"$(scaled_rect ${KEYS[$1]})"
    convert "$2" -crop "${w}x$h+$((client_x + l))+$((client_y + t))" +repage "$artifacts/dpi-$DPI-key-$1.png"
    convert "$DPI_RESOURCES/2x/keys/$1.bmp" -crop "${w}x$h+0+0" +repage "$work/face.png" || { echo "no picture"; return; }
    diff=$(compare -metric AE "$artifacts/dpi-$DPI-key-$1.png" "$work/face.png" null: 2>&1)
    [[ $diff == 0 ]] && echo same || echo "$diff pixels differ"
}

# background_on_grid SHOT: "the 96 DPI picture's" when every pixel of the background's top strip (the
# client area's top 8 rows at 96 DPI, which nothing covers) whose place divided by the scale is whole
# is the 96 DPI picture's pixel there, up to the dither's level either way, and the pixels between
# them are mostly not copies of their left neighbours; else what is wrong. A background drawn at the
# scale samples the design exactly on the grid and has dithered pixels of its own between; a missing
# one or one drawn elsewhere fails the first, the 96 DPI picture blown up to 200 % the second (about a
# third of the dithered pixels equal their neighbour).
background_on_grid() {
    local w h
    w=$(scaled 321) h=$(scaled 8)
    convert "$1" -crop "${w}x$h+$client_x+$client_y" +repage -depth 8 txt:- >"$work/strip.txt"
    convert "$DPI_RESOURCES/Background.bmp" -crop 321x8+0+0 +repage -depth 8 txt:- >"$work/strip96.txt"
    awk -F'[,:() ]+' -v dpi="$DPI" -v w="$w" -v h="$h" '
        BEGIN { # the points on the grid: places whose x and y times 96 are whole multiples of dpi
            for (x = 0; x < w; ++x) nx += (x * 96) % dpi == 0
            for (y = 0; y < h; ++y) ny += (y * 96) % dpi == 0
            want = nx * ny
        }
        FNR == 1 { next }
        FNR == NR { r[$1, $2] = $3; g[$1, $2] = $4; b[$1, $2] = $5; next }
        ($1 * 96) % dpi != 0 { # between the grid: a pixel of its own, not a copy of its left neighbour
            ++between
            same += $1 > 0 && $3 == pr && $4 == pg && $5 == pb
        }
        { pr = $3; pg = $4; pb = $5 }
        ($1 * 96) % dpi == 0 && ($2 * 96) % dpi == 0 {
            x = $1 * 96 / dpi; y = $2 * 96 / dpi
            ++n
            if (!((x, y) in r) || (r[x, y] - $3) ^ 2 > 1 || (g[x, y] - $4) ^ 2 > 1 || (b[x, y] - $5) ^ 2 > 1) ++bad
        }
        END {
            if (n != want) print n " of " want " points read"
            else if (bad) print bad " of " n " points differ"
            else if (between && same * 10 > between * 6) print same " of " between " pixels between them copy their left neighbour"
            else print "the 96 DPI picture'"'"'s"
        }' "$work/strip96.txt" "$work/strip.txt"
}

# At each scale: the main window's client area, its thirty keys and its display are their design scaled
# by edges (as Windows reads them through the accessible objects); real clicks in the middle of scaled
# keys press them; the display's text is as tall as at 96 DPI, scaled; the background's pixels on the
# 96 DPI grid are the 96 DPI picture's; the options dialog, the memory
# slots dialog and Setup have their design's client size scaled with every control inside. At 192 DPI
# the keys show their 2x pictures pixel for pixel. A shot of every window at every scale is kept.
scenario_dpi_layout() {
    local rc=0 dpi
    for dpi in "${DPI_SCALES[@]}"; do
        echo "  -- $dpi DPI"
        set_log_pixels "$dpi" || { rc=1; break; }
        # Each scale from a first start of a fresh copy (Setup's preparation clears C:\Corvane).
        install_program && reset_settings && dpi_layout_at || rc=1
        end_setups
        end_calculators
    done
    set_log_pixels 96
    return $rc
}

text_rows_96=""
dpi_layout_at() {
    local tree x y rows c keys want l t w h
    check "$DPI DPI: programs started now see it" "$DPI" "$(probe logpixels)" || return 1
    # The keypad's faces follow the keyboard's Num Lock: off, the clicks and keys meet the first faces
    # whatever an earlier scenario left.
    check "X's Num Lock is off before the start" off "$(numlock_off)" || return 1
    start_calculator || return 1
    locate_client || { check "client origin of the main window" found "not found"; return 1; }
    check "$DPI DPI: the client area is 321x233 scaled" "$(scaled 321) $(scaled 233)" "$(probe client "$CLASS" "$TITLE")"
    check "$DPI DPI: the main window lies on the screen" "" "$(off_screen "$CLASS" "$TITLE")"
    tree=$(probe acctree "$CLASS" "$TITLE" | tr -d '\r')
    read -r x y < <(probe origin "$CLASS" "$TITLE")
    check "$DPI DPI: thirty keys" 30 "$(grep -c '^  43|' <<<"$tree")"
    check "$DPI DPI: every key at its design place scaled by edges" "" "$(keys_misplaced "$tree" "$x" "$y")"
    read -r l t w h <<<"$(scaled_rect "${DISPLAY_PLACE[@]}")"
    check "$DPI DPI: the display at its design place scaled" "$((x + l)) $((y + t)) $w $h" \
        "$(grep '^  41|' <<<"$tree" | cut -d'|' -f7)"

    mouse_away
    await_region steady "" 0 0 "$(scaled 321)" "$(scaled 233)" >/dev/null
    screenshot "$work/dpi.png" || return 1
    save_window_shot "$work/dpi.png" "$artifacts/dpi-$DPI-main.png"
    rows=$(text_rows "$work/dpi.png")
    if ((DPI == 96)); then
        text_rows_96=$rows
        echo "  (the X line's text spans $rows rows at 96 DPI)"
    elif [[ -n $text_rows_96 ]]; then
        # Within a pixel per 96 DPI of the 96-DPI span scaled.
        check "$DPI DPI: the X line's text spans $text_rows_96 rows scaled ($rows)" scaled \
            "$( ((rows * 96 - text_rows_96 * DPI <= DPI && text_rows_96 * DPI - rows * 96 <= DPI)) && echo scaled || echo "$rows rows")"
    fi
    check "$DPI DPI: the background's pixels on the 96 DPI grid are the 96 DPI picture's" \
        "the 96 DPI picture's" "$(background_on_grid "$work/dpi.png")"
    if ((DPI == 192)); then
        for keys in Seven Add; do
            check "192 DPI: the $keys key shows its 2x picture pixel for pixel" same "$(key_face_matches "$keys" "$work/dpi.png")"
        done
    fi

    for c in 'Seven Enter Eight Add|15' 'Nine Decimal Five Subtract|5.5' 'Two Zero Multiply|110'; do
        keys=${c%|*} want=${c#*|}
        # shellcheck disable=SC2086 # the keys are blank-separated
        click $keys || return 1
        check "$DPI DPI: clicks on $keys give X = $want" "$want" "$(read_x)" ||
            { screenshot "$artifacts/dpi-$DPI-clicks-failed.png"; return 1; }
    done

    open_options keypad || return 1
    window_fits "${OPTIONS[@]}" options 393 297
    press Escape
    probe waitgone "${OPTIONS[@]}" 5000 >/dev/null || return 1

    press Left || return 1
    check "$DPI DPI: the Left arrow opens the store dialog" visible \
        "$(probe wait TfMemory "Memory Slots [STORE]" 5000 visible)" || return 1
    window_fits TfMemory "Memory Slots [STORE]" memory 185 234
    press Escape
    probe waitgone TfMemory '*' 5000 >/dev/null || return 1

    probe waitactive "$CLASS" "$TITLE" 5000 >/dev/null
    click NumLock Zero || return 1
    check "$DPI DPI: NumLock and 0 open the help" visible \
        "$(probe wait THelpViewer "Help - Corvane.hlp" 5000 visible)" || return 1
    window_fits THelpViewer "Help - Corvane.hlp" help

    prepare_setup || return 1
    start_setup || return 1
    window_fits "$SETUP_CLASS" "$SETUP_TITLE" setup 376 279
    press Escape
    await_setup_end 10000 >/dev/null
}

# ---------------------------------------------------------------------------------------------------

# client_pixels CLASS TITLE NAME [LEFT TOP WIDTH HEIGHT]: the window's client area once it is steady on
# the screen, kept as pixels96-NAME.png; prints "NAME WIDTHxHEIGHT SHA256", the hash of its pixels as
# 8-bit RGB rows, or "unsteady" in place of the hash. Steady is five shots alike, about half a second
# apart: they cannot all fall into the same half of a blinking caret's second. A given rectangle
# (client coordinates) is painted black before the hash: left out of the comparison.
client_pixels() {
    local x y w h i prev="" cur="" alike=0 shot="" origin size
    origin=$(probe origin "$1" "$2") && size=$(probe client "$1" "$2") || { echo "$3 not found"; return 1; }
    read -r x y <<<"$origin"
    read -r w h <<<"$size"
    mouse_away
    for ((i = 0; i < 25 && alike < 4; i++)); do
        sleep 0.3
        screenshot "$work/root.png" || return 1
        shot="$work/pixels-$3-$i.png"
        convert "$work/root.png" -crop "${w}x$h+$((desktop_x + x))+$((desktop_y + y))" +repage "$shot" || return 1
        (($# > 3)) && convert "$shot" -fill black -draw "rectangle $4,$5,$(($4 + $6 - 1)),$(($5 + $7 - 1))" "$shot"
        cur=$(convert "$shot" -depth 8 rgb:- | sha256sum | cut -d' ' -f1)
        [[ $cur == "$prev" ]] && alike=$((alike + 1)) || alike=0
        prev=$cur
    done
    cp "$shot" "$artifacts/pixels96-$3.png"
    ((alike >= 4)) || cur=unsteady
    echo "$3 ${w}x$h $cur"
}

# main_size Small|Medium|Large: chooses the size in the main window's menu (right-click on the display,
# arrows from the top: On Top, then the sizes) and waits for its client size.
main_size() {
    local downs=(Down Down) want i
    case $1 in
    Small) want="185 57" ;;
    Medium) downs+=(Down) want="185 201" ;;
    Large) downs+=(Down Down) want="321 233" ;;
    esac
    locate_client || return 1
    timeout 10 xdotool mousemove $((client_x + 150)) $((client_y + 25)) click 3 ||
        { echo "  xdotool could not right-click"; return 1; }
    probe menu "$pid" 5000 >/dev/null || { check "the right-click opens the menu" open closed; return 1; }
    press "${downs[@]}" Return || return 1
    for ((i = 0; i < 25; i++)); do
        [[ $(probe client "$CLASS" "$TITLE") == "$want" ]] && return 0
        sleep 0.2
    done
    check "$1 in the menu gives the client size $want" "$want" "$(probe client "$CLASS" "$TITLE")"
}

# At 96 DPI every window of both programs is the same, pixel for pixel, as before the display scale:
# the main window at the start, after 12 Enter 3.5, small and medium; the options dialog; the memory
# slots dialog; the help viewer; Setup. Each is compared by its client size and the hash of its client
# area's pixels with pixels_at_96.txt. Setup's folder list is left out: it shows the folders of the
# prefix's C: drive, which other scenarios add to.
#
# The reference is made by running this scenario on programs built from the sources before the display
# scale with CORVANE_PIXELS_96_WRITE set to the file to write (the artifacts keep the pictures).
scenario_pixels_at_96() {
    local captured=() line want name list l t r b x y
    set_log_pixels 96 || return 1
    # The keypad's faces follow the keyboard's Num Lock: off, the clicks and keys meet the first faces
    # whatever an earlier scenario left.
    check "X's Num Lock is off before the start" off "$(numlock_off)" || return 1
    start_calculator || return 1
    captured+=("$(client_pixels "$CLASS" "$TITLE" main-large)")
    press 1 2 Return 3 period 5 || return 1
    captured+=("$(client_pixels "$CLASS" "$TITLE" main-typed)")

    open_options menu || return 1
    captured+=("$(client_pixels "${OPTIONS[@]}" options)")
    press Escape
    probe waitgone "${OPTIONS[@]}" 5000 >/dev/null || return 1

    press Left || return 1
    probe wait TfMemory "Memory Slots [STORE]" 5000 visible >/dev/null || return 1
    captured+=("$(client_pixels TfMemory "Memory Slots [STORE]" memory)")
    press Escape
    probe waitgone TfMemory '*' 5000 >/dev/null || return 1

    probe waitactive "$CLASS" "$TITLE" 5000 >/dev/null
    click NumLock Zero || return 1
    check "NumLock and 0 open the help" visible "$(probe wait THelpViewer "Help - Corvane.hlp" 5000 visible)" ||
        return 1
    captured+=("$(client_pixels THelpViewer "Help - Corvane.hlp" help)")
    press alt+F4
    check "Alt+F4 closes the help" hidden "$(probe wait THelpViewer '*' 5000 hidden)" || return 1

    main_size Medium || return 1
    captured+=("$(client_pixels "$CLASS" "$TITLE" main-medium)")
    main_size Small || return 1
    captured+=("$(client_pixels "$CLASS" "$TITLE" main-small)")
    end_calculators

    prepare_setup || return 1
    start_setup || return 1
    # The focus away from the target field, whose caret blinks.
    press Tab || return 1
    list=$(probe child "$SETUP_CLASS" "$SETUP_TITLE" ListBox '*') && read -r l t r b <<<"$list" &&
        read -r x y <<<"$(probe origin "$SETUP_CLASS" "$SETUP_TITLE")" ||
        { check "Setup's folder list" found "not found"; return 1; }
    captured+=("$(client_pixels "$SETUP_CLASS" "$SETUP_TITLE" setup $((l - x)) $((t - y)) $((r - l)) $((b - t)))")
    press Escape
    await_setup_end 10000 >/dev/null
    end_setups

    if [[ -n ${CORVANE_PIXELS_96_WRITE:-} ]]; then
        printf '%s\n' "${captured[@]}" >"$CORVANE_PIXELS_96_WRITE"
        echo "  (written to $CORVANE_PIXELS_96_WRITE)"
        return 0
    fi
    for line in "${captured[@]}"; do
        name=${line%% *}
        want=$(grep "^$name " "$PIXELS_96_REFERENCE")
        check "96 DPI: $name as before, pixel for pixel" "${want:-no reference}" "$line"
    done
}
