#!/usr/bin/env bash
# Replays a session and compares its trace with the expected one.
# Usage: check_replay.sh RUN_DIR SESSION EXPECTED REPLAY...
#   REPLAY...: the replay program, after the emulator that runs it on another architecture
set -euo pipefail
run_dir=$1
session=$2
expected=$3
shift 3
actual=$(mktemp)
trap 'rm -f "$actual" "$actual.diff"' EXIT
"$@" "$run_dir" "$session" "$actual" >/dev/null
if ! diff -u "$expected" "$actual" >"$actual.diff"; then
    head -n 80 "$actual.diff"
    echo "the trace differs from $expected (rewrite with tests/play/replays.sh)"
    exit 1
fi
