#!/usr/bin/env bash
# Makes the fuzzers' seed corpora from a build's generated data: a folder a fuzzer.
# Usage: seeds.sh BUILD_DIR TERMINUS_8x14.pcf.gz OUT_DIR SMALL_PICTURES MAKE_GXLIB VOICEPACK_SEED
set -euo pipefail
build=$1
terminus=$2
out=$3
small_pictures=$4
make_gxlib=$5
voicepack_seed=$6
run=$build/run
rm -rf "$out"
mkdir -p "$out"/{pcx,gxlib,gft,romfont,voice,cmf,stamp,clip,catalog,voicepack} "$out/small"

cp "$build"/data/pictures/*.pcx "$out/pcx/"
"$small_pictures" "$out/small"
for f in "$out"/small/*.pcx; do cp "$f" "$out/pcx/small-$(basename "$f")"; done
cp "$run/playtote.gxx" "$out/gxlib/"
"$make_gxlib" "$out/gxlib/small.gxx" "$out"/small/*.pcx
rm -r "$out/small"
cp "$run/hed44.gft" "$out/gft/"
for font in "$run"/*/hed44.gft; do
    [ -f "$font" ] && cp "$font" "$out/gft/$(basename "$(dirname "$font")").gft"
done
cp "$terminus" "$out/romfont/"
gzip -dc "$terminus" >"$out/romfont/terminus.pcf"
cp "$run"/*.voc "$out/voice/"
cp "$run/123.CMF" "$out/cmf/"
cp "$build"/speaker/blocks/*.snd "$out/clip/"
msgfmt -o "$out/catalog/small.mo" "$(dirname "$0")/../tests/kit/lang_test.po"
msgfmt --endianness=big -o "$out/catalog/small-big.mo" "$(dirname "$0")/../tests/kit/lang_test.po"
for mo in "$run"/*/tot1.mo; do
    [ -f "$mo" ] && cp "$mo" "$out/catalog/$(basename "$(dirname "$mo")").mo"
done
"$voicepack_seed" "$out/voicepack/small.tot1voice"

# The program's file is large: the seeds are the stretch around its stamp, unstamped and stamped.
marker=$(grep -obUaP '123456\x00' "$run/TOT1.EXE" | head -n 1 | cut -d: -f1)
dd if="$run/TOT1.EXE" of="$out/stamp/unstamped" bs=1 skip=$((marker - 512)) count=1024 status=none
cp "$out/stamp/unstamped" "$out/stamp/stamped"
printf '\xe9\x07\x0d\x00\x0c\x00' | dd of="$out/stamp/stamped" bs=1 seek=519 conv=notrunc status=none
head -c 300 "$run/TOT1.EXE" >"$out/stamp/no-marker"
touch "$out/made"
