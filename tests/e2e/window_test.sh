#!/usr/bin/env bash
# The real TOT1.EXE in a window under Xvfb: keys typed with xdotool, screenshots compared pixel
# for pixel with the headless host's pictures of the same screens, the notice and the stamp read
# back. Usage: window_test.sh RUN_DIR SNAPSHOT_TOOL
set -euo pipefail
run_dir=$1
snapshot=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cp -a "$run_dir"/. "$work/ref"
cp -a "$run_dir"/. "$work/play"
(cd "$work/ref" && "$snapshot" "$work/title.png" "$work/farewell.png") || fail "snapshot"

for n in $(seq 90 150); do
    if [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1400x1100x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export LC_ALL=C SDL_AUDIODRIVER=dummy

start_program() { # arguments for TOT1.EXE
    (cd "$work/play" && exec ./TOT1.EXE "$@" >"$work/out.txt" 2>"$work/err.txt") &
    program=$!
    pids+=("$program")
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TOT1$' | head -n 1) ||
        fail "no window appeared"
    xdotool windowfocus --sync "$window"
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

wait_for_exit() {
    for _ in $(seq 100); do
        kill -0 "$program" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "TOT1.EXE did not end"
}

stamp_offset() { # byte offset of the stored date in TOT1.EXE
    echo $(($(grep -obUaP '123456\x00' "$work/play/TOT1.EXE" | head -n 1 | cut -d: -f1) + 7))
}

notice_lines() { wc -l <"$work/out.txt"; }

# First run, card route: title, a menu key, the farewell, the notice, the stamp.
start_program
wait_for_screen "$work/title.png" title
type_until_change b "$work/title.png" counting-board
type_key Escape
wait_for_screen "$work/title.png" title-again
type_until_change Escape "$work/title.png" leaving
wait_for_screen "$work/farewell.png" farewell
type_key space
wait_for_exit
[ "$(notice_lines)" = 18 ] || fail "normal notice: $(notice_lines) lines"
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
wait_for_exit
[ "$(notice_lines)" = 22 ] || fail "reminder notice: $(notice_lines) lines"
[ -z "$(head -n 1 "$work/out.txt")" ] || fail "reminder notice does not start with an empty line"
echo "e2e window test passed"
