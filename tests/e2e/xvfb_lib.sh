# Shared by the tests that run TOT1 in a window (sourced): a work folder and the processes that
# end with it, a way to fail, an Xvfb display of the test's own, the program's window, what became
# of the program and whether a clip program of its folder still runs.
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

# Starts Xvfb on the first free display numbered FIRST to LAST and exports DISPLAY.
start_xvfb() {
    local n
    for n in $(seq "$1" "$2"); do
        if [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
    done
    Xvfb "$display" -screen 0 1400x1100x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# Prints the program's window once it has settled (the renderer may replace the first one), and
# focuses it.
find_window() {
    local first second
    for _ in $(seq 60); do
        first=$(xdotool search --onlyvisible --name '^TOT1$' 2>/dev/null | tail -n 1) || true
        sleep 0.5
        second=$(xdotool search --onlyvisible --name '^TOT1$' 2>/dev/null | tail -n 1) || true
        if [ -n "$first" ] && [ "$first" = "$second" ]; then
            timeout 10 xdotool windowfocus --sync "$first" 2>/dev/null || true
            echo "$first"
            return 0
        fi
    done
    return 1
}

# Sets ww and wh to the size of the window in $window.
window_size() {
    read -r ww wh < <(xdotool getwindowgeometry "$window" 2>/dev/null |
        awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')
}

# What became of a program started in $work/play with its error output in $work/err.txt: still
# running, or its exit status and error output.
what_of() {
    local status=0
    if kill -0 "$1" 2>/dev/null; then
        echo "TOT1.EXE still runs: $(cat "$work/err.txt")"
        return
    fi
    wait "$1" || status=$?
    echo "TOT1.EXE ended with status $status: $(cat "$work/err.txt")"
}

# True while a program of $work/play runs (the clip programs are started by their full path).
clip_program_runs() { pgrep -f "$work/play/" >/dev/null; }
