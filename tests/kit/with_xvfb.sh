#!/usr/bin/env bash
# Runs a test program with an Xvfb display of its own. Usage: with_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/../e2e/xvfb_lib.sh"
start_xvfb 230 260
"$@"
