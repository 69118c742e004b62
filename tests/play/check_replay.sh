#!/usr/bin/env bash
# Replays a session and compares its trace with the expected one.
# Usage: check_replay.sh REPLAY RUN_DIR SESSION EXPECTED
set -euo pipefail
actual=$(mktemp)
trap 'rm -f "$actual" "$actual.diff"' EXIT
"$1" "$2" "$3" "$actual" >/dev/null
if ! diff -u "$4" "$actual" >"$actual.diff"; then
    head -n 80 "$actual.diff"
    echo "the trace differs from $4 (rewrite with tests/play/replays.sh)"
    exit 1
fi
