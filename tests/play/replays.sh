#!/usr/bin/env bash
# Rewrites the expected traces of the golden replays from a build and shows what changed.
# Usage: tests/play/replays.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cmake --build "$build" --target replay tot1_data -j2 >/dev/null
for session in "$here"/sessions/*.keys; do
    name=$(basename "$session" .keys)
    "$build/tests/play/replay" "$build/run" "$session" "$here/traces/$name.trace" >/dev/null
done
cd "$here"
git status --short -- traces
git --no-pager diff --stat -- traces
git --no-pager diff -- traces | head -n 400
