#!/usr/bin/env bash
# Measures how long the tot1 launcher adds to start-up, on the unpacked Debian package: the
# time from starting the launcher to the end of a TOT1.EXE that stops at once (it finds no
# display), less the time of that TOT1.EXE started directly in the user's folder. Two cases: a
# first start (new folder) and a later start (the folder there, the copy stamped).
# Usage: launcher_startup.sh PACKAGE.deb. Prints medians of 21 runs (RUNS=n for another count).
set -euo pipefail
deb=$(realpath "$1")
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
launcher=$work/root/usr/games/tot1
export HOME=$work/home SDL_VIDEODRIVER=none SDL_AUDIODRIVER=none
unset XDG_DATA_HOME
folder=$HOME/.local/share/tot1

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_us() { echo $(($(date +%s%N) / 1000)); }
time_us() { # command...
    local t0
    t0=$(now_us)
    "$@" >/dev/null 2>&1 || true
    echo $(($(now_us) - t0))
}

for _ in $(seq "$runs"); do
    rm -rf "$HOME"
    time_us "$launcher" >>"$work/first"
done
# a stamped copy, as after the first normal end
at=$(($(grep -obUaP '123456\x00' "$folder/TOT1.EXE" | head -n 1 | cut -d: -f1) + 7))
printf '\xea\x07\x0d\x00\x0c\x00' | dd of="$folder/TOT1.EXE" bs=1 seek="$at" conv=notrunc status=none
for _ in $(seq "$runs"); do
    time_us "$launcher" >>"$work/later"
    (cd "$folder" && time_us ./TOT1.EXE) >>"$work/direct"
done
direct=$(median <"$work/direct")
echo "TOT1.EXE started directly: median $direct us"
echo "first start through the launcher: median $(median <"$work/first") us," \
    "adds $(($(median <"$work/first") - direct)) us"
echo "later start through the launcher: median $(median <"$work/later") us," \
    "adds $(($(median <"$work/later") - direct)) us"
