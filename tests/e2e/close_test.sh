#!/usr/bin/env bash
# The real TOT1.EXE in a window under Xvfb, its window closed at moments of a run on either
# sound route (the title, a clip or clip program, an activity, a hint, the farewell): it must end
# within LIMIT_MS (default 100) of the close message, leaving no clip program behind. Prints how
# long each end took.
# Usage: close_test.sh RUN_DIR CLOSE_TOOL [LIMIT_MS]
set -euo pipefail
run_dir=$1
close_tool=$2
limit_ms=${3:-100}
source "$(dirname "$0")/xvfb_lib.sh"

cp -a "$run_dir"/. "$work/play"
start_xvfb 150 210
export LC_ALL=C SDL_AUDIODRIVER=dummy

now_ms() { date +%s%3N; }

# close_at ROUTE_ARGS... -- KEY@SECONDS... CLOSE_SECONDS: starts TOT1.EXE, types each key at its
# time after the window appears, closes the window at CLOSE_SECONDS and measures the end.
close_at() {
    local args=() keys=()
    while [ "$1" != "--" ]; do args+=("$1"); shift; done
    shift
    while [ $# -gt 1 ]; do keys+=("$1"); shift; done
    local at=$1
    (cd "$work/play" && exec ./TOT1.EXE "${args[@]}" >/dev/null 2>"$work/err.txt") &
    local program=$!
    pids+=("$program")
    local window
    window=$(find_window) || fail "no window appeared (${args[*]:-card} at $at s); $(what_of "$program")"
    local start
    start=$(now_ms)
    for k in "${keys[@]}"; do
        local when=${k#*@}
        sleep "$(awk -v s="$start" -v w="$when" -v n="$(now_ms)" 'BEGIN { d = s / 1000 + w - n / 1000; print (d > 0 ? d : 0) }')"
        xdotool key --window "$window" "${k%@*}" 2>/dev/null || true
    done
    sleep "$(awk -v s="$start" -v w="$at" -v n="$(now_ms)" 'BEGIN { d = s / 1000 + w - n / 1000; print (d > 0 ? d : 0) }')"
    kill -0 "$program" 2>/dev/null || fail "TOT1.EXE ${args[*]} ended before the close at $at s"
    local took
    took=$("$close_tool" "$window" "$program") || fail "TOT1.EXE ${args[*]}: the close at $at s failed"
    ((took <= limit_ms)) || fail "TOT1.EXE ${args[*]} took $took ms to end after the close at $at s"
    wait "$program" 2>/dev/null || true
    if clip_program_runs; then fail "a clip program runs after the close at $at s"; fi
    echo "closed at $at s (${args[*]:-card} ${keys[*]}): ended in $took ms"
}

close_at -- 0.3                         # the title being built
close_at -- 3                           # the title jingle
close_at -- b@6 9                       # counting board
close_at -- c@6 40                      # apple tree, in the hints
close_at -- Escape@6 9                  # the farewell
close_at x -- 0.3                       # speaker route: the title
close_at x -- 2                         # the jingle's clip program
close_at x -- a@5 8                     # Matching Pictures and its clip programs
close_at x -- b@5 4@9 9.5               # a praise clip program
echo "e2e close test passed"
