#!/usr/bin/env bash
# Measures the real program in a window under Xvfb: time to the window and to the first title
# frame, processor use while waiting at the menu, peak memory. Usage: measure_window.sh RUN_DIR
# [ARGS for TOT1.EXE]. Prints medians of five runs (RUNS=n for another count).
set -euo pipefail
run_dir=$(realpath "$1")
shift
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for n in $(seq 160 200); do [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }; done
Xvfb "$display" -screen 0 1400x1100x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LC_ALL=C
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
ticks=$(getconf CLK_TCK)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_ms() { date +%s%3N; }

for run in $(seq "${RUNS:-5}"); do
    cp -a "$run_dir"/. "$work/run$run"
    cd "$work/run$run"
    t0=$(now_ms)
    ./TOT1.EXE "$@" >/dev/null 2>&1 &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TOT1$' | head -n 1)
    t_window=$(($(now_ms) - t0))
    # first title frame: the cyan screen (colour 3) shows in the window
    while :; do
        c=$(import -window "$window" -crop 1x1+2+2 -depth 8 txt:- 2>/dev/null | tail -n 1 | grep -o '#[0-9A-F]\{6\}' || true)
        [ "$c" = "#00AAAA" ] && break
        sleep 0.02
    done
    t_frame=$(($(now_ms) - t0))
    sleep 8 # title build and jingle over: the program waits at the menu
    read -r -a s0 < <(cut -d' ' -f14,15 "/proc/$pid/stat")
    sleep 10
    read -r -a s1 < <(cut -d' ' -f14,15 "/proc/$pid/stat")
    cpu=$(awk -v a=$((s1[0] + s1[1] - s0[0] - s0[1])) -v t="$ticks" 'BEGIN { printf "%.2f", a / t / 10 * 100 }')
    xdotool key --window "$window" Escape
    sleep 3
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    xdotool key --window "$window" space
    wait "$pid" || true
    echo "$t_window $t_frame $cpu $peak" >>"$work/results"
    cd "$work"
done
echo "runs: window_ms first_frame_ms idle_cpu_percent peak_rss_kib"
cat "$work/results"
echo "median window: $(cut -d' ' -f1 "$work/results" | median) ms"
echo "median first title frame: $(cut -d' ' -f2 "$work/results" | median) ms"
echo "median idle processor at the menu: $(cut -d' ' -f3 "$work/results" | median) % of one core"
echo "median peak memory: $(cut -d' ' -f4 "$work/results" | median) KiB"
