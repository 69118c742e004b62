#!/usr/bin/env bash
# The libraries each program of the run directory asks the loader for (its dynamic section):
# the clip programs link neither AdPlug nor libsndfile, which only the sound card kit of TOT1.EXE
# needs. Usage: clip_links.sh RUN_DIR
set -euo pipefail
run_dir=$1
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

main=$(needed "$run_dir/TOT1.EXE")
for lib in libadplug libsndfile; do
    grep -q "^$lib" <<<"$main" || { echo "TOT1.EXE does not link $lib: $main"; exit 1; }
done

clips=0
for exe in "$run_dir"/*.exe; do
    [ "$(basename "$exe")" = TOT1.EXE ] && continue
    clips=$((clips + 1))
    if needed "$exe" | grep -E '^lib(adplug|binio|sndfile)'; then
        echo "$(basename "$exe") links the sound card's libraries"
        exit 1
    fi
done
[ "$clips" -gt 0 ] || { echo "no clip programs in $run_dir"; exit 1; }
echo "$clips clip programs, none linking AdPlug or libsndfile"
