#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for SECONDS each, one after another, on its seeds, the inputs
# that once found a fault (fuzz/found/NAME) and its own growing corpus. Stops at the first crash,
# hang or sanitizer report. Prints each fuzzer's runs and appends them to BUILD_DIR/fuzz/runs.log.
# Usage: run.sh BUILD_DIR SECONDS [NAME...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2
names=("$@")
((${#names[@]})) || names=(pcx gxlib gft romfont voice cmf stamp clip catalog voicepack)
out=$build/fuzz
mkdir -p "$out/crashes"

# The longest input each fuzzer makes: a few kilobytes hold every structure of the formats read
# whole (pictures, libraries, clips, sound blocks), and keep each run short; fonts, tunes and the
# program's file keep the length of their seeds.
max_len() {
    case $1 in
    pcx | gxlib | voice | clip | catalog | voicepack) echo 4096 ;;
    *) echo 0 ;;
    esac
}

# Inputs the fuzzers write to files go to memory where there is a tmpfs.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

for name in "${names[@]}"; do
    corpus=$out/corpus/$name
    mkdir -p "$corpus" "$here/found/$name"
    log=$out/$name.log
    status=0
    nice -n 19 "$out/${name}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
        -max_len="$(max_len "$name")" \
        -print_final_stats=1 -artifact_prefix="$out/crashes/$name-" \
        "$corpus" "$out/seeds/$name" "$here/found/$name" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 \2/p' "$log" | tail -n 1)
    if ((status != 0)) || [ -z "$runs" ]; then
        tail -n 40 "$log" >&2
        echo "FAIL: $name fuzzer found a fault (log $log, input in $out/crashes/)" >&2
        exit 1
    fi
    read -r n s <<<"$runs"
    printf '%-8s %10d runs in %5d s  %8d runs/s\n' "$name" "$n" "$s" $((n / (s > 0 ? s : 1)))
    echo "$(date -u +%FT%TZ) $name $n $s" >>"$out/runs.log"
done
