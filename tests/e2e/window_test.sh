#!/usr/bin/env bash
# The real TOT1.EXE in a window under Xvfb: keys typed with xdotool, screenshots compared pixel
# for pixel with the headless host's pictures of the same screens, the notice and the stamp read
# back. Usage: window_test.sh RUN_DIR SNAPSHOT_TOOL
set -euo pipefail
run_dir=$1
snapshot=$2
source "$(dirname "$0")/xvfb_lib.sh"

cp -a "$run_dir"/. "$work/ref"
cp -a "$run_dir"/. "$work/play"
(cd "$work/ref" && "$snapshot" "$work/title.png" "$work/farewell.png") || fail "snapshot"

start_xvfb 90 150
export LC_ALL=C SDL_AUDIODRIVER=dummy

start_program() { # arguments for TOT1.EXE
    (cd "$work/play" && exec ./TOT1.EXE "$@" >"$work/out.txt" 2>"$work/err.txt") &
    program=$!
    pids+=("$program")
    # SDL may replace its first window while its renderer starts: a window found can be gone
    # before it is focused, and then the search begins again.
    for _ in $(seq 5); do
        window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TOT1$' 2>/dev/null |
            head -n 1) && [ -n "$window" ] && timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null &&
            return 0
        sleep 0.2
    done
    fail "no window appeared"
}

type_key() { xdotool key --delay 80 "$1"; }

# Waits until the window shows exactly the reference picture.
wait_for_screen() { # reference.png what
    local diff=""
    for _ in $(seq 100); do
        if import -window "$window" "$work/shot.png" 2>/dev/null; then
            convert "$work/shot.png" -sample 50% "$work/half.png"
            diff=$(compare -metric AE "$work/half.png" "$1" null: 2>&1 || true)
            [ "$diff" = "0" ] && return 0
        fi
        sleep 0.2
    done
    cp "$work/half.png" "/tmp/tot1-e2e-$2.png" 2>/dev/null || true
    fail "$2: the window differs from the reference in $diff pixels (see /tmp/tot1-e2e-$2.png)"
}

# Types a key until the window no longer shows the reference picture (keys typed while the
# title jingle plays are discarded by the menu, so the first ones may not count).
type_until_change() { # key reference.png what
    for _ in $(seq 15); do
        type_key "$1"
        for _ in $(seq 10); do
            if import -window "$window" "$work/shot.png" 2>/dev/null; then
                convert "$work/shot.png" -sample 50% "$work/half.png"
                [ "$(compare -metric AE "$work/half.png" "$2" null: 2>&1 || true)" != "0" ] && return 0
            fi
            sleep 0.2
        done
    done
    fail "$3: the window still shows the old screen"
}

# Waits for TOT1.EXE to end, then checks that it ended well and wrote LINES lines of notice.
wait_for_exit() { # lines what
    local status=0
    for _ in $(seq 100); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program" 2>/dev/null && fail "TOT1.EXE did not end"
    wait "$program" || status=$?
    [ "$status" = 0 ] || fail "$2: TOT1.EXE ended with status $status: $(cat "$work/err.txt")"
    [ "$(notice_lines)" = "$1" ] || fail "$2: $(notice_lines) lines: $(cat "$work/err.txt")"
}

stamp_offset() { # byte offset of the stored date in TOT1.EXE
    echo $(($(grep -obUaP '123456\x00' "$work/play/TOT1.EXE" | head -n 1 | cut -d: -f1) + 7))
}

notice_lines() { wc -l <"$work/out.txt"; }

# Where the 640×480 screen lies in the window: as large as fits, centred between black bars.
viewport() {
    window_size
    if [ $((ww * 480)) -ge $((wh * 640)) ]; then
        vw=$((wh * 640 / 480)) vh=$wh
    else
        vw=$ww vh=$((ww * 480 / 640))
    fi
    vx=$(((ww - vw) / 2)) vy=$(((wh - vh) / 2))
}
# The window pixel in the middle of a screen pixel.
window_x() { echo $((vx + (2 * $1 + 1) * vw / 1280)); }
window_y() { echo $((vy + (2 * $1 + 1) * vh / 960)); }
click_screen() { xdotool mousemove --window "$window" "$(window_x "$1")" "$(window_y "$2")" click 1; }
shoot() { import -window "$window" "$work/shot.png" 2>/dev/null; }
# The colour of a screen pixel in the last shot, as r,g,b.
colour_at() {
    convert "$work/shot.png" -format \
        "%[fx:round(255*p{$(window_x "$1"),$(window_y "$2")}.r)],%[fx:round(255*p{$(window_x "$1"),$(window_y "$2")}.g)],%[fx:round(255*p{$(window_x "$1"),$(window_y "$2")}.b)]" info:
}
# Waits until a screen pixel shows a colour, clicking a screen point before each look if given.
wait_for_colour() { # x y r,g,b what [click-x click-y]
    for _ in $(seq 60); do
        [ $# -ge 6 ] && click_screen "$5" "$6"
        for _ in $(seq 5); do
            shoot && [ "$(colour_at "$1" "$2")" = "$3" ] && return 0
            sleep 0.1
        done
    done
    cp "$work/shot.png" "/tmp/tot1-e2e-$4.png" 2>/dev/null || true
    fail "$4: screen pixel $1,$2 is $(colour_at "$1" "$2"), not $3 (see /tmp/tot1-e2e-$4.png)"
}
# The inside of a screen rectangle in the last shot, saved under a name.
crop() { # x1 y1 x2 y2 name
    local x1 y1 x2 y2
    x1=$(window_x "$1") y1=$(window_y "$2") x2=$(window_x "$3") y2=$(window_y "$4")
    convert "$work/shot.png" -crop "$((x2 - x1 + 1))x$((y2 - y1 + 1))+$x1+$y1" +repage "$work/$5.png"
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = "0" ]; }

# First run, card route: title, a menu key, the farewell, the notice, the stamp.
start_program
wait_for_screen "$work/title.png" title
type_until_change b "$work/title.png" counting-board
type_key Escape
wait_for_screen "$work/title.png" title-again
type_until_change Escape "$work/title.png" leaving
wait_for_screen "$work/farewell.png" farewell
type_key space
wait_for_exit 18 "normal notice"
awk 'length($0) != 76 { bad = 1 } END { exit bad }' "$work/out.txt" || fail "a notice line is not 76 wide"
today=$(date +%Y\ %-d\ %-m)
stored=$(od -An -tu2 -j "$(stamp_offset)" -N6 "$work/play/TOT1.EXE" | xargs)
[ "$stored" = "$today" ] || fail "stamp holds '$stored', expected '$today'"

# Second run, speaker route, stamp more than 360 day numbers old: the reminder notice.
year=$(($(date +%Y) - 2))
printf "$(printf '\\x%02x\\x%02x' $((year & 255)) $((year >> 8)))" |
    dd of="$work/play/TOT1.EXE" bs=1 seek="$(stamp_offset)" conv=notrunc status=none
start_program x
wait_for_screen "$work/title.png" title-speaker
type_until_change Escape "$work/title.png" leaving-speaker
wait_for_screen "$work/farewell.png" farewell-speaker
type_key q
wait_for_exit 22 "reminder notice"
[ -z "$(head -n 1 "$work/out.txt")" ] || fail "reminder notice does not start with an empty line"
# Third run, by the mouse in a window resized to 1100 × 700: the screen is 933 × 700 between bars.
start_program
xdotool mousemove --window "$window" 640 480 # the pointer over the screen draws nothing there
wait_for_screen "$work/title.png" title-pointer
xdotool windowsize "$window" 1100 700
for _ in $(seq 50); do
    viewport
    [ "$ww" = 1100 ] && [ "$wh" = 700 ] && break
    sleep 0.1
done
[ "$vx,$vw" = "83,933" ] || fail "window not resized: $ww x $wh"
# The title in the resized window: the screen scaled unevenly between black bars, each screen
# pixel shown by the window pixels whose middles lie on it.
scaled_title() {
    shoot || return 1
    convert "$work/shot.png" -crop "${vw}x${vh}+$vx+$vy" +repage -sample '640x480!' "$work/scaled.png"
    [ "$(compare -metric AE "$work/scaled.png" "$work/title.png" null: 2>&1 || true)" = 0 ] &&
        [ "$(convert "$work/shot.png" -crop "${vx}x${wh}+0+0" -format '%[fx:maxima]' info:)" = 0 ] &&
        [ "$(convert "$work/shot.png" -crop "${vx}x${wh}+$((vx + vw))+0" -format '%[fx:maxima]' info:)" = 0 ]
}
for _ in $(seq 30); do scaled_title && break || sleep 0.2; done
scaled_title || fail "the title in the resized window differs from the reference"
red=170,0,0 yellow=255,255,85 light_grey=170,170,170 cyan=0,170,170
# Card B, clicked until the menu takes it (clicks during the jingle are discarded like keys):
# the counting board's yellow frame.
wait_for_colour 14 14 "$yellow" board-by-click 321 250
# Key "3" of the keypad: the red ring around it.
click_screen 375 188
wait_for_colour 390 175 "$red" ring-by-click
type_key Escape
wait_for_colour 14 14 "$cyan" title-after-board
# Card A: the light grey board of the doors; then door "5", at its face 260–319 × 150–239.
wait_for_colour 10 10 "$light_grey" doors-by-click 321 160
for _ in $(seq 50); do # until the spiral has ended and the target picture is up
    sleep 0.3
    shoot && crop 20 15 620 240 now
    [ -e "$work/before.png" ] && same now before && break
    mv "$work/now.png" "$work/before.png"
done
for door in 3 4 5; do crop $((60 * door + 23)) 153 $((60 * door + 76)) 236 "closed$door"; done
click_screen 290 200
opened=""
for _ in $(seq 50); do
    shoot || continue
    for door in 3 4 5; do crop $((60 * door + 23)) 153 $((60 * door + 76)) 236 "face$door"; done
    if ! same face4 closed4; then
        same face3 closed3 && same face5 closed5 || fail "a neighbour of door 5 opened"
        opened=yes
        break
    fi
    sleep 0.1
done
[ -n "$opened" ] || fail "door 5 did not open on a click"

# Started again in its folder, as the launcher starts it while it runs: the running window comes
# to the front, from behind a TOT1 of another folder, and the second start ends at once.
first=$window
cp -a "$work/ref" "$work/other"
(cd "$work/other" && exec ./TOT1.EXE >/dev/null 2>&1) &
pids+=($!)
for _ in $(seq 100); do
    other=$(xdotool search --onlyvisible --name '^TOT1$' 2>/dev/null | grep -vx "$first" | head -n 1) &&
        [ -n "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] && timeout 10 xdotool windowfocus --sync "$other" || fail "no second window"
status=0
(cd "$work/play" && TOT1_RAISE=1 timeout 10 ./TOT1.EXE) || status=$?
[ "$status" = 0 ] || fail "the start to raise the window ended with status $status"
[ "$(xdotool getwindowfocus)" = "$first" ] || fail "the running window did not come to the front"
kill "$program" "${pids[-1]}"
wait "$program" 2>/dev/null || true
# With no display named, or one that cannot be opened: the program's sentence, one line of the
# reason and nothing from the libraries, and a failure's status.
no_display() { # reason environment...
    local reason=$1 status=0
    shift
    (cd "$work/play" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER "$@" \
        timeout 20 ./TOT1.EXE >"$work/out.txt" 2>"$work/err.txt") || status=$?
    [ "$status" = 1 ] || fail "no display ($reason): status $status"
    [ "$(cat "$work/out.txt")" = "Sorry, you must have at least a VGA display" ] ||
        fail "no display ($reason): $(cat "$work/out.txt")"
    [ "$(cat "$work/err.txt")" = "TOT1: $reason" ] || fail "no display: $(cat "$work/err.txt")"
}
no_display "no display is named (DISPLAY and WAYLAND_DISPLAY are unset)"
no_display 'the X display ":79" cannot be opened' DISPLAY=:79
echo "e2e window test passed"
