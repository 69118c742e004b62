#!/usr/bin/env bash
# Every C and C++ source of the repository is laid out as .clang-format says.
set -u
cd "$(dirname "$0")/.."
if ! git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror; then
    echo "run: git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i"
    exit 1
fi
echo "format ok"
