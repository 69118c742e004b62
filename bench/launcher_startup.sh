#!/usr/bin/env bash
# Measures how long the tot1 launcher adds to start-up, on the unpacked Debian package: the
# time from starting the launcher to the end of a TOT1.EXE that stops at once (it finds no
# display), less the time of that TOT1.EXE started directly in the user's folder. Two cases: a
# first start (new folder) and a later start (the folder there, the copy stamped).
# Usage: launcher_startup.sh PACKAGE.deb. Prints medians of 21 runs (RUNS=n for another count),
# of the wall time and of the processor time, which depends less on other work on the machine.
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
# Wall and processor time (user and system, children included) of a command, in milliseconds.
measure() { # file command...
    local out=$1 t
    shift
    t=$( { TIMEFORMAT='%3R %3U %3S' && time "$@" >/dev/null 2>&1; } 2>&1 | tail -n 1) || true
    read -r wall user sys <<<"$t"
    echo "$wall $user $sys" | awk '{ printf "%.0f %.0f\n", $1 * 1000, ($2 + $3) * 1000 }' >>"$out"
}
# Prints the median of each column of a file: wall, processor.
medians() { echo "$(cut -d' ' -f1 "$1" | median) $(cut -d' ' -f2 "$1" | median)"; }

for _ in $(seq "$runs"); do
    rm -rf "$HOME"
    measure "$work/first" "$launcher"
done
# a stamped copy, as after the first normal end
at=$(($(grep -obUaP '123456\x00' "$folder/TOT1.EXE" | head -n 1 | cut -d: -f1) + 7))
printf '\xea\x07\x0d\x00\x0c\x00' | dd of="$folder/TOT1.EXE" bs=1 seek="$at" conv=notrunc status=none
for _ in $(seq "$runs"); do
    measure "$work/later" "$launcher"
    (cd "$folder" && measure "$work/direct" ./TOT1.EXE)
done
read -r dw dc < <(medians "$work/direct")
read -r fw fc < <(medians "$work/first")
read -r lw lc < <(medians "$work/later")
echo "medians of $runs runs, wall ms / processor ms (user + system, children included)"
echo "TOT1.EXE started directly:        $dw / $dc"
echo "first start through the launcher: $fw / $fc, adds $((fw - dw)) / $((fc - dc))"
echo "later start through the launcher: $lw / $lc, adds $((lw - dw)) / $((lc - dc))"
