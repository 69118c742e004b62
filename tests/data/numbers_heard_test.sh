#!/usr/bin/env bash
# A speech recogniser that knows none of our voices (pocketsphinx, Debian's US English model)
# hears each number clip, as stored, as its number when it chooses among the ten number words.
# Usage: numbers_heard_test.sh RUN_DIR
set -euo pipefail
run_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clips=(ZERO one two three four five six seven eight nine)
words=(zero one two three four five six seven eight nine)
{
    echo "#JSGF V1.0;"
    echo "grammar numbers;"
    echo "public <number> = $(printf '%s | ' "${words[@]}" | sed 's/ | $//');"
} >"$work/numbers.jsgf"
for clip in "${clips[@]}"; do
    # the clip's 8-bit, 12048 Hz samples at the recogniser's 16 kHz, 16 bits
    sox -D "$run_dir/$clip.voc" -r 16000 -b 16 -e signed-integer -c 1 "$work/$clip.wav"
    echo "$clip" >>"$work/clips.ctl"
done
pocketsphinx_batch -ctl "$work/clips.ctl" -cepdir "$work" -cepext .wav -adcin yes -adchdr 44 \
    -jsgf "$work/numbers.jsgf" -hyp "$work/heard.hyp" -logfn /dev/null

wrong=0
for k in "${!clips[@]}"; do
    heard=$(sed -nE "s/^(.*) \\(${clips[k]} .*\\)\$/\\1/p" "$work/heard.hyp")
    if [[ $heard != "${words[k]}" ]]; then
        echo "${clips[k]}.voc: heard \"$heard\", not \"${words[k]}\""
        wrong=$((wrong + 1))
    fi
done
echo "$((${#clips[@]} - wrong)) of ${#clips[@]} number clips heard as their number"
((wrong == 0))
