#!/usr/bin/env bash
# Measures the real program in a window under Xvfb beside xlogo, the simplest X client, in one
# run: time to the window that stays (from the X server's MapNotify events, bench/xmap_time),
# peak resident memory at the menu, processor use while waiting at the menu, and the time from a
# key event to the screen that answers it (logged by the host, for digits given while Vevuzi
# Vivor's board waits for one: it rings the key at once). Both sound routes; with several build
# folders (before and after a change) each run measures each of them; the runs are interleaved.
# Usage: measure_window.sh BUILD_DIR... RUNS=n for another count than five.
set -euo pipefail
builds=()
for b in "$@"; do builds+=("$(realpath "$b")"); done
xmap=${builds[0]}/bench/xmap_time
work=$(mktemp -d)
xvfb=
cleanup() {
    pkill -P $$ 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for n in $(seq 160 200); do [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }; done
Xvfb "$display" -screen 0 1400x1100x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LC_ALL=C
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
for b in "${builds[@]}"; do cp -a "$b/run" "$work/run.$(basename "$b")"; done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : "-") }'; }
# Processor time of all the process's threads so far, in nanoseconds, from the scheduler.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }
peak_kib() { awk '/VmHWM/ { print $2 }' "/proc/$1/status"; }
record() { echo "$2" >>"$work/$1"; } # file, value

# Waits until the window's pixel at (x, y) has the colour #RRGGBB, up to 20 s.
wait_colour() {
    local window=$1 x=$2 y=$3 want=$4 c
    for _ in $(seq 1000); do
        c=$(import -window "$window" -crop "1x1+$x+$y" -depth 8 txt:- 2>/dev/null |
            tail -n 1 | grep -o '#[0-9A-F]\{6\}' || true)
        [ "$c" = "$want" ] && return 0
        sleep 0.02
    done
    return 1
}

measure_xlogo() {
    local pid window ms
    read -r pid window ms < <("$xmap" xlogo)
    record xlogo.window "$ms"
    sleep 1
    record xlogo.peak "$(peak_kib "$pid")"
    kill "$pid"
}

# One start of TOT1 of a build on a route ("card" or "speaker"): window, then at the menu memory
# and processor, then Vevuzi Vivor for the key latency, then Escape to the farewell and a key.
measure_tot1() {
    local build=$1 route=$1.$2 pid window ms c0 c1 args=()
    [ "$2" = speaker ] && args=(speaker)
    cd "$work/run.$build"
    rm -f "$work/latency.log"
    if ! read -r pid window ms < <(TOT1_LATENCY_LOG="$work/latency.log" "$xmap" ./TOT1.EXE "${args[@]}"); then
        record "$route.failed" 1 # no window within xmap_time's limit: counted, the run goes on
        cd "$work"
        return
    fi
    record "$route.window" "$ms"
    sleep 8 # title build and jingle over: the program waits at the menu
    c0=$(cpu_ns "$pid")
    sleep 5
    c1=$(cpu_ns "$pid")
    record "$route.cpu" "$(awk -v a=$((c1 - c0)) 'BEGIN { printf "%.2f", a / 5e9 * 100 }')"
    record "$route.peak" "$(peak_kib "$pid")"
    xdotool key --window "$window" b || true # a window gone early: the run goes on
    sleep 6 # the letter's clip and the board's transition
    : >"$work/latency.log" # from here only digits given while the board waits for one
    for key in 1 2 4; do
        xdotool key --window "$window" "$key" || true
        sleep 12 # the first two hints, or the praise and the next question, are over
    done
    xdotool key --window "$window" Escape || true
    sleep 6
    xdotool key --window "$window" Escape || true
    sleep 3
    xdotool key --window "$window" space || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
    [ -f "$work/latency.log" ] && cat "$work/latency.log" >>"$work/$route.latency"
    cd "$work"
}

for run in $(seq "${RUNS:-5}"); do
    measure_xlogo
    for b in "${builds[@]}"; do
        measure_tot1 "$(basename "$b")" speaker
        measure_tot1 "$(basename "$b")" card
    done
done

row() { # label, file, unit
    local m="-"
    [ -f "$work/$2" ] && m=$(median <"$work/$2")
    printf '%-56s %10s %s\n' "$1" "$m" "$3"
}
echo "medians of ${RUNS:-5} interleaved runs"
row "xlogo: window" xlogo.window ms
row "xlogo: peak memory" xlogo.peak KiB
for b in "${builds[@]}"; do
    for route in speaker card; do
        r=$(basename "$b").$route
        row "$r: window" $r.window ms
        row "$r: peak memory at the menu" $r.peak KiB
        row "$r: processor waiting at the menu" $r.cpu "% of a core"
        row "$r: key to the screen that answers" $r.latency ms
        if [ -f "$work/$r.failed" ]; then echo "$r: $(wc -l <"$work/$r.failed") starts without a window"; fi
    done
done
