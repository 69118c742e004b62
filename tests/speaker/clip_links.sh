#!/usr/bin/env bash
# The libraries each program of the run directory asks the loader for (its dynamic section):
# AdPlug is linked by the tune decoder's module alone, which TOT1.EXE loads when it first reads a
# tune; neither TOT1.EXE nor a clip program links it, and no program links libsndfile (the clips
# are read by the kit's own reader). SDL2 is linked by
# the clip programs and by the module TOT1.EXE loads when it first needs SDL, not by TOT1.EXE,
# whose window must not wait for it.
# Usage: clip_links.sh RUN_DIR
set -euo pipefail
run_dir=$1
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

module=$(needed "$run_dir/tot1codecs.so")
grep -q "^libadplug" <<<"$module" || { echo "tot1codecs.so does not link libadplug: $module"; exit 1; }

grep -q "^libSDL2" <<<"$(needed "$run_dir/tot1sdl.so")" || { echo "tot1sdl.so does not link SDL2"; exit 1; }
if needed "$run_dir/TOT1.EXE" | grep '^libSDL2'; then
    echo "TOT1.EXE links SDL2"
    exit 1
fi

for module in tot1codecs.so tot1sdl.so; do
    if needed "$run_dir/$module" | grep '^libsndfile'; then
        echo "$module links libsndfile"
        exit 1
    fi
done

programs=0
for exe in "$run_dir"/*.exe "$run_dir"/*.EXE; do
    programs=$((programs + 1))
    if needed "$exe" | grep -E '^lib(adplug|binio|sndfile)'; then
        echo "$(basename "$exe") links the decoders' libraries"
        exit 1
    fi
done
[ "$programs" -gt 1 ] || { echo "no clip programs in $run_dir"; exit 1; }
echo "TOT1.EXE (without SDL2) and $((programs - 1)) clip programs, none linking AdPlug or libsndfile"
