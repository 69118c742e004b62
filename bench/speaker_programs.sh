#!/usr/bin/env bash
# Runs built clip programs as the main program does (no arguments, keys on a pipe) on each
# machine of the PC model, with SDL's disk audio driver standing in for a sound device: the wall
# time, the peak memory, and the length and level of what the program sent to the audio output.
#   bash bench/speaker_programs.sh BUILD_DIR [CLIP...]   (default: one)
set -euo pipefail
run="$1/run"
shift
clips=("${@:-one}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-8s %-5s %8s %9s %9s %8s\n' clip pc "wall s" "peak KB" "audio s" "rms"
for clip in "${clips[@]}"; do
    for pc in xt at fast; do
        raw="$out/$clip-$pc.raw"
        stats=$( (cd "$run" && TOT1_PC=$pc SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
            /usr/bin/time -f '%e %M' "./$clip.exe" </dev/null 2>&1 >/dev/null | tail -1) )
        read -r wall peak <<<"$stats"
        audio=$(sox -t raw -r 48000 -e signed -b 16 -c 1 "$raw" -n stat 2>&1 |
            awk '/Length/ {l=$3} /RMS +amplitude/ {r=$3} END {print l, r}')
        printf '%-8s %-5s %8s %9s %9.3f %8.4f\n' "$clip" "$pc" "$wall" "$peak" $audio
    done
done
