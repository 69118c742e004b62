#!/usr/bin/env bash
# Replays a session with the wasm build under node, in the native build's run directory with the
# tune's rendering beside the tune, and compares its trace with the expected one.
# Usage: check_replay.sh REPLAY_JS NATIVE_BUILD SESSION EXPECTED
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -p "$2"/run/* "$work"/
cp "$2"/tune-render/123.CMF.tune "$work"/
export NODE_PATH=/usr/share/nodejs
node --no-experimental-fetch "$1" "$work" "$3" "$work/trace" >/dev/null
if ! diff -u "$4" "$work/trace" >"$work/diff"; then
    head -n 80 "$work/diff"
    echo "the wasm build's trace differs from $4"
    exit 1
fi
