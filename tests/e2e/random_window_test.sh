#!/usr/bin/env bash
# A child at the real TOT1.EXE in a window under Xvfb, on both sound routes in turn: random keys
# (digits, letters, Escape, Enter, extended and Alt keys), bursts faster than the type-ahead
# buffer holds, long pauses, and clicks and taps anywhere in the window, until the window is
# closed at a random moment or the child has said goodbye. Each visit must end well: after the
# close within the close tool's 5 s, with status 0, no clip program left behind, and no report of
# the address or undefined-behaviour sanitizer (in a sanitizer build) from the program or any
# clip program it started. Prints the seed, the visits and how long the ends after a close took.
# Usage: random_window_test.sh RUN_DIR CLOSE_TOOL SECONDS [SEED]
set -euo pipefail
run_dir=$1
close_tool=$2
seconds=$3
seed=${4:-$(date +%s)}
source "$(dirname "$0")/xvfb_lib.sh"

cp -a "$run_dir"/. "$work/play"
mkdir "$work/reports"
start_xvfb 210 270
export LC_ALL=C SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=log_path=$work/reports/asan UBSAN_OPTIONS=log_path=$work/reports/ubsan:print_stacktrace=1
RANDOM=$seed
echo "seed $seed"

keys=(0 1 2 3 4 5 6 7 8 9 KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9 a b c A B C d q x z
      Escape Return KP_Enter space BackSpace Tab Up Down Left Right Home End Page_Up Page_Down
      Insert Delete F1 F5 F10 F12 alt+a alt+b alt+x alt+1 ctrl+c shift+Tab Shift_L Alt_L)
pick() { # sets picked to a random word of the arguments (no subshell, so the seed holds)
    shift $((RANDOM % $#))
    picked=$1
}

# Sanitizer reports written so far, printed whole.
reports() { cat "$work/reports"/* 2>/dev/null || true; }
check_reports() { # what
    [ -z "$(ls -A "$work/reports")" ] || fail "$1: a sanitizer reported (seed $seed):
$(reports)"
}

# One thing a child does: mostly a key, sometimes a burst of keys, a click or a long pause.
child_acts() {
    local roll=$((RANDOM % 100))
    if ((roll < 70)); then
        pick "${keys[@]}"
        xdotool key "$picked" 2>/dev/null || true
        sleep "0.$((RANDOM % 8))$((RANDOM % 10))"
    elif ((roll < 80)); then
        local burst=()
        for _ in $(seq $((10 + RANDOM % 30))); do
            pick "${keys[@]}"
            burst+=("$picked")
        done
        xdotool key --delay $((RANDOM % 15)) "${burst[@]}" 2>/dev/null || true
    elif ((roll < 95)); then
        window_size || return 0
        pick 1 1 1 1 2 3 4 5
        xdotool mousemove --window "$window" $((RANDOM % ww)) $((RANDOM % wh)) click "$picked" \
            2>/dev/null || true
    else
        sleep $((2 + RANDOM % 5))
    fi
}

visits=0 ends_ms=()
end_at=$(($(date +%s) + seconds))
while (($(date +%s) < end_at)); do
    visits=$((visits + 1))
    route=() what=card
    ((visits % 2 == 0)) && route=(x) what=speaker
    (cd "$work/play" && exec ./TOT1.EXE "${route[@]}" >/dev/null 2>"$work/err.txt") &
    program=$!
    pids+=("$program")
    window=$(find_window) || fail "visit $visits ($what): no window appeared; $(what_of "$program")"
    # Mostly a visit of some seconds, now and then one closed while the program is starting.
    stay=$((RANDOM % 10 == 0 ? 0 : 3 + RANDOM % 40))
    leave_at=$(($(date +%s) + stay))
    while (($(date +%s) < leave_at)) && kill -0 "$program" 2>/dev/null; do child_acts; done
    if kill -0 "$program" 2>/dev/null; then
        # The window may be gone already: the child has said goodbye and the program is ending.
        closed=0
        took=$("$close_tool" "$window" "$program") || closed=$?
        case $closed in
        0) ends_ms+=("$took") ;;
        3) ;;
        *) fail "visit $visits ($what): the close failed" ;;
        esac
    fi
    status=0
    wait "$program" || status=$?
    [ "$status" = 0 ] || fail "visit $visits ($what): TOT1.EXE ended with status $status: $(cat "$work/err.txt")
$(reports)"
    if clip_program_runs; then fail "visit $visits ($what): a clip program runs after the end"; fi
    check_reports "visit $visits ($what)"
done
read -r median slowest < <(printf '%s\n' "${ends_ms[@]}" | sort -n |
    awk 'NF { a[++n] = $1 } END { print n ? a[int((n + 1) / 2)] " " a[n] : "- -" }')
echo "$visits visits: ${#ends_ms[@]} closed (ended in median $median ms, at most $slowest ms), $((visits - ${#ends_ms[@]})) said goodbye"
echo "e2e random window test passed"
