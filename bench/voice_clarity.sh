#!/usr/bin/env bash
# How clearly the voice clips speak, as a listener that knows no voice of ours hears them:
# pocketsphinx with Debian's US English model, on each clip as stored (8-bit, 12048 Hz VOC,
# converted to the recogniser's 16 kHz, 16-bit). Two scores:
#   list: every clip recognised against the closed list of all clip texts (a JSGF grammar)
#   num:  the ten number clips recognised with the full language model and no word list
# pocketsphinx_batch takes each clip whole, as one utterance. With BUILD_DIR's bench tool
# speaker_render the same is measured on what the clip programs send to the speaker on each
# machine of the PC model (the speaker route).
#   bash bench/voice_clarity.sh BUILD_DIR                 the clips built in BUILD_DIR/run
#   bash bench/voice_clarity.sh BUILD_DIR VOICE...        every clip text spoken by VOICE and
#                                                         made into a clip by BUILD_DIR's make_voc
# VOICE is ENGINE:NAME[:ARGS] with ENGINE espeak-ng, festival or flite, e.g.
#   espeak-ng:en-us+klatt4   espeak-ng:en-us+f4:-p 70 -s 130   festival:cmu_us_slt_arctic_hts
#   flite:slt                 and an optional "|SOX EFFECTS" applied before make_voc
#   (e.g. "festival:cmu_us_slt_arctic_hts|tempo 0.9"). espeak-ng, and festival with
#   festvox-us-slt-hts, are needed only to compare their voices.
# VERBOSE=1 prints what was heard for each clip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The clips: name and text, from the lines that make them.
mapfile -t clips < <(sed -nE 's/^tot1_clip\(([A-Za-z0-9]+) "(.*)"\).*/\1|\2/p' "$root/data/CMakeLists.txt")
numbers=(ZERO one two three four five six seven eight nine)
words() { tr 'A-Z' 'a-z' <<<"$1" | tr -d '!,.?' | tr -s ' ' | sed 's/ *$//'; }

grammar="$work/clips.jsgf"
{
    echo "#JSGF V1.0;"
    echo "grammar clips;"
    printf 'public <clip> = '
    for c in "${clips[@]}"; do words "${c#*|}"; done | paste -sd'|' | sed 's/|/ | /g;s/$/;/'
} >"$grammar"

# speak VOICE TEXT OUT.wav: the raw recording of one clip text.
speak() {
    local spec=${1%%|*} effects="" engine name args
    [[ $1 == *"|"* ]] && effects=${1#*|}
    engine=${spec%%:*}
    name=${spec#*:}
    args=""
    [[ $name == *:* ]] && args=${name#*:} && name=${name%%:*}
    local raw="$work/raw.wav"
    case $engine in
    espeak-ng) espeak-ng -v "$name" $args -w "$raw" "$2" ;;
    festival) printf '%s\n' "$2" >"$work/text.txt"
        text2wave -eval "(voice_$name)" $args -o "$raw" "$work/text.txt" ;;
    flite) flite -voice "$name" $args -t "$2" -o "$raw" ;;
    *) echo "unknown engine $engine" >&2; exit 2 ;;
    esac
    if [[ -n $effects ]]; then
        sox -D "$raw" "$3" $effects
    else
        mv "$raw" "$3"
    fi
}

# stored DIR WAVS: each clip of DIR as stored, at the recogniser's rate.
stored() {
    for c in "${clips[@]}"; do
        sox -D "$1/${c%%|*}.voc" -r 16000 -b 16 -e signed-integer -c 1 "$2/${c%%|*}.wav"
    done
}

# speaker DIR PC WAVS: each clip of DIR as the clip player sends it to the speaker on machine PC.
speaker() {
    local names=()
    for c in "${clips[@]}"; do names+=("${c%%|*}"); done
    "$build/bench/speaker_render" "$1" "$2" "$3" "${names[@]}"
    for n in "${names[@]}"; do
        sox -D -t raw -r 48000 -e signed-integer -b 16 -c 1 "$3/$n.raw" -r 16000 "$3/$n.wav"
    done
}

# recognise WAVS: "list numbers" scores of the clips in WAVS.
recognise() {
    local wavs=$1 line=""
    for c in "${clips[@]}"; do echo "${c%%|*}"; done >"$work/all.ctl"
    printf '%s\n' "${numbers[@]}" >"$work/num.ctl"
    local batch=(pocketsphinx_batch -cepdir "$wavs" -cepext .wav -adcin yes -adchdr 44 -logfn /dev/null)
    "${batch[@]}" -ctl "$work/all.ctl" -jsgf "$grammar" -hyp "$work/list.hyp"
    "${batch[@]}" -ctl "$work/num.ctl" -hyp "$work/num.hyp"
    for kind in list num; do
        local right=0 total=0
        while IFS= read -r h; do
            local n=${h##*(} heard expect
            n=${n%% *}
            heard=$(sed -E 's/ *\([^)]*\)$//' <<<"$h")
            for c in "${clips[@]}"; do [[ ${c%%|*} == "$n" ]] && expect=$(words "${c#*|}"); done
            total=$((total + 1))
            if [[ $heard == "$expect" ]]; then
                right=$((right + 1))
            elif [[ ${VERBOSE:-} ]]; then
                echo "  $kind $n: \"$expect\" heard as \"$heard\"" >&2
            fi
        done <"$work/$kind.hyp"
        line+=$(printf ' %6s' "$right/$total")
    done
    echo "$line"
}

# score DIR LABEL: DIR holds NAME.voc for every clip; the scores as stored and on each machine's
# speaker (when the build has speaker_render).
score() {
    local line wavs="$work/wav"
    rm -rf "$wavs" && mkdir -p "$wavs"
    stored "$1" "$wavs"
    line=$(recognise "$wavs")
    if [[ -x $build/bench/speaker_render ]]; then
        for pc in xt at fast; do
            rm -rf "$wavs" && mkdir -p "$wavs"
            speaker "$1" "$pc" "$wavs"
            line+=$(recognise "$wavs")
        done
    fi
    printf '%-44s%s\n' "$2" "$line"
}

printf '%-44s %13s %13s %13s %13s\n' "" stored "speaker xt" "speaker at" "speaker fast"
printf '%-44s%s\n' voice "$(for _ in 1 2 3 4; do printf ' %6s %6s' list num; done)"
if (($# == 0)); then
    score "$build/run" "clips in $build/run"
else
    for voice in "$@"; do
        mkdir -p "$work/clips"
        for c in "${clips[@]}"; do
            speak "$voice" "${c#*|}" "$work/speech.wav"
            "$build/data/make_voc" "$work/speech.wav" "$work/clips/${c%%|*}.voc"
        done
        score "$work/clips" "$voice"
        rm -rf "$work/clips"
    done
fi
