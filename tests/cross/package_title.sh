#!/usr/bin/env bash
# A package built for another architecture, unpacked: its programs are built for that processor,
# and its TOT1.EXE, run through qemu-user in a folder laid out as the launcher lays it out, opens
# a window under Xvfb that shows the title exactly as the headless host draws it from the same
# package's data.
# Usage: package_title.sh PACKAGE.deb ARCH SNAPSHOT_TOOL LIBRARY_DIR EMULATOR...
#   LIBRARY_DIR holds the target's libraries that are not installed (AdPlug), for the sound card.
set -euo pipefail
deb=$(readlink -f "$1")
arch=$2
snapshot=$(readlink -f "$3")
libs=$4
shift 4
emulator=("$@")
source "$(dirname "$0")/../e2e/xvfb_lib.sh"

[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is not for $arch"
root=$work/root
dpkg-deb -x "$deb" "$root"
case $arch in
i386) machine="Intel 80386" ;;
arm64) machine=AArch64 ;;
armhf) machine=ARM ;;
esac
for f in "$root"/usr/lib/games/tot1/*; do
    [ "$(LC_ALL=C readelf -h "$f" | sed -n 's/^ *Machine: *//p')" = "$machine" ] ||
        fail "${f##*/} is not built for $arch"
done

mkdir "$work/play" "$work/ref"
ln -s "$root"/usr/share/games/tot1/* "$work/ref/"
(cd "$work/ref" && "$snapshot" "$work/title.png" "$work/farewell.png") || fail "snapshot"
cp "$root/usr/lib/games/tot1/TOT1.EXE" "$work/play/"
ln -s "$root"/usr/share/games/tot1/* "$work/play/"
for f in "$root"/usr/lib/games/tot1/*; do
    [ -e "$work/play/${f##*/}" ] || ln -s "$f" "$work/play/"
done

start_xvfb 160 220
(cd "$work/play" && LD_LIBRARY_PATH=$libs SDL_AUDIODRIVER=dummy \
    exec "${emulator[@]}" ./TOT1.EXE >"$work/out.txt" 2>"$work/err.txt") &
program=$!
pids+=("$program")
window=$(find_window) || fail "no window appeared: $(what_of "$program")"
for _ in $(seq 150); do
    if import -window "$window" "$work/shot.png" 2>/dev/null &&
        /usr/bin/convert "$work/shot.png" -sample 50% "$work/half.png" &&
        [ "$(compare -metric AE "$work/half.png" "$work/title.png" null: 2>&1)" = 0 ]; then
        echo "the $arch package shows the title"
        exit 0
    fi
    sleep 0.2
done
fail "the title did not show: $(what_of "$program")"
