#!/usr/bin/env bash
# What a build for another architecture makes must be what the amd64 build makes: the data of the
# run directory (each language's folder too), the 8x14 font table, the icons and the clip
# programs' sound blocks byte for byte, and the samples the clip player sends out on every machine
# of the PC model.
# Usage: same_as_amd64.sh AMD64_BUILD_DIR OTHER_BUILD_DIR [EMULATOR...]
set -euo pipefail
ref=$1
other=$2
shift 2
emulator=("$@")
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

compared=0
same_files() { # folder below both build directories, file patterns
    local dir=$1 name found=0
    shift
    for pattern in "$@"; do
        for f in "$ref/$dir"/$pattern; do
            [ -f "$f" ] || continue
            found=1
            name=${f#"$ref/"}
            compared=$((compared + 1))
            cmp -s "$f" "$other/$name" || fail "$name differs"
        done
    done
    ((found)) || fail "nothing like $* in $ref/$dir"
}
same_files run '*.gxx' '*.gft' '*.voc' '*.CMF' '*/*.gxx' '*/*.gft' '*/*.voc'
same_files speaker/blocks '*.snd'
same_files data rom_font_8x14.cpp
same_files icons '*/apps/*.png'
echo "$compared files the same"

# The player on the PC model, rendered on the headless host by each build's own program.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
clips=(one seven i1gain pt)
for pc in xt at fast; do
    mkdir -p "$out/ref-$pc" "$out/other-$pc"
    "$ref/bench/speaker_render" "$ref/run" "$pc" "$out/ref-$pc" "${clips[@]}"
    "${emulator[@]}" "$other/bench/speaker_render" "$other/run" "$pc" "$out/other-$pc" "${clips[@]}"
    for clip in "${clips[@]}"; do
        [ -s "$out/ref-$pc/$clip.raw" ] || fail "no samples of $clip on $pc"
        cmp -s "$out/ref-$pc/$clip.raw" "$out/other-$pc/$clip.raw" ||
            fail "the player's samples of $clip on $pc differ"
    done
done
echo "player's samples: ${#clips[@]} clips on 3 machines compared"
exit $failed
