#!/usr/bin/env bash
# The libraries each program of the run directory asks the loader for (its dynamic section):
# AdPlug and libsndfile are linked by the decoders' module alone, which TOT1.EXE loads when it
# first reads a clip or a tune; neither TOT1.EXE nor a clip program links them.
# Usage: clip_links.sh RUN_DIR
set -euo pipefail
run_dir=$1
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

module=$(needed "$run_dir/tot1codecs.so")
for lib in libadplug libsndfile; do
    grep -q "^$lib" <<<"$module" || { echo "tot1codecs.so does not link $lib: $module"; exit 1; }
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
echo "TOT1.EXE and $((programs - 1)) clip programs, none linking AdPlug or libsndfile"
