#!/usr/bin/env bash
# Instructions the processor runs for each second of audio the speaker route's clip player makes,
# counted by valgrind (callgrind) on the build's own speaker_render for each machine of the PC
# model: one clip rendered once and three times, so that the difference holds the player alone,
# without the program's start. Then the headroom on a machine that runs a given number of
# instructions a second (default 1.2e9: a Raspberry Pi 3's Cortex-A53 at 1.2 GHz at one
# instruction a cycle).
#   bash bench/speaker_instructions.sh BUILD_DIR [CLIP] [INSTRUCTIONS_PER_SECOND]
set -euo pipefail
build=$1
clip=${2:-seven}
budget=${3:-1.2e9}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() { # machine, clips...: instructions
    local pc=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$build/bench/speaker_render" \
        "$build/run" "$pc" "$out" "$@" 2>&1 | sed -n 's/.*Collected : *//p'
}
printf '%-5s %12s %14s %10s\n' pc "audio s" "instr/audio s" headroom
for pc in xt at fast; do
    once=$(count "$pc" "$clip")
    samples=$(($(stat -c %s "$out/$clip.raw") / 2))
    thrice=$(count "$pc" "$clip" "$clip" "$clip")
    awk -v a="$once" -v b="$thrice" -v n="$samples" -v pc="$pc" -v budget="$budget" 'BEGIN {
        s = n / 48000; per = (b - a) / 2 / s
        printf "%-5s %12.3f %14.3e %9.1fx\n", pc, s, per, budget / per }'
done
