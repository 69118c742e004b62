#!/usr/bin/env bash
# Compares what each clip program sends to the audio output when the main program runs it inside
# itself as a program image (all of them in one run, one after another) with what the native
# clip program sends as a process, with SDL's disk audio driver standing in for a sound device.
# The samples that are not zero are compared: the process's real-time output has gaps of silence
# where its listener ran ahead. Prints a line a clip and the count of clips that differ.
#   bash bench/clip_images.sh BUILD_DIR [CLIP...]   (default: every clip; TOT1_PC picks the PC)
set -euo pipefail
build=$(realpath "$1")
shift
clips=("$@")
if ((${#clips[@]} == 0)); then
    for image in "$build"/images/*.exe; do clips+=("$(basename "$image" .exe)"); done
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/inside" "$out/process"
"$build/bench/clip_image_render" "$build/images" "$out/inside" "${clips[@]}"
for clip in "${clips[@]}"; do
    (cd "$build/run" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/process/$clip.raw" \
        "./$clip.exe" </dev/null 2>/dev/null)
done
python3 - "$out" "${clips[@]}" <<'PY'
import array, sys
out, clips = sys.argv[1], sys.argv[2:]
def sounding(path):
    return [v for v in array.array('h', open(path, 'rb').read()) if v != 0]
differ = 0
for clip in clips:
    inside, process = sounding(f'{out}/inside/{clip}.raw'), sounding(f'{out}/process/{clip}.raw')
    same = inside == process
    differ += not same
    print(f'{clip:8} {len(inside):8} samples inside {len(process):8} as a process  '
          + ('identical' if same else 'DIFFER'))
print(f'{differ} of {len(clips)} differ')
PY
