#!/usr/bin/env bash
# Every shipped language translates every text of the program: the template is made afresh from
# the sources, and each language's catalog must hold a translation, not fuzzy, of each message.
# Usage: catalogs_check.sh CODE...
set -uo pipefail
cd "$(dirname "$0")/.."
pot=$(mktemp)
trap 'rm -f "$pot"' EXIT
bash po/make_pot.sh . "$pot" || exit 1
status=0
for code in "$@"; do
    if ! msgcmp po/"$code".po "$pot"; then
        echo "$code: a text of the program lacks its translation"
        status=1
    fi
done
[ "$status" = 0 ] && echo "every catalog complete: $*"
exit "$status"
