#!/usr/bin/env bash
# The Debian package as a user meets it: unpacked into a temporary root, its desktop entry,
# metainfo and icons checked, and its launcher started under Xvfb with a new HOME. The title
# shows, Escape and a key end the program, the stamp lands in the user's copy only, a second
# start reuses the folder, and an upgrade to another TOT1.EXE keeps the user's date.
# Usage: package_test.sh PACKAGE.deb OTHER_TOT1_EXE SNAPSHOT_TOOL
set -euo pipefail
deb=$1
other_exe=$2
snapshot=$3
if [ ! -f "$deb" ]; then
    echo "no package $deb: make it with 'bash build.sh package'" >&2
    exit 77
fi
source "$(dirname "$0")/../e2e/xvfb_lib.sh"

root=$work/root
dpkg-deb -x "$deb" "$root"
checksums() { (cd "$root" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
checksums >"$work/unpacked.sum"

desktop=$(ls "$root"/usr/share/applications/*.desktop | grep -v '\.record\.desktop$')
recorder_entry=$(echo "$root"/usr/share/applications/*.record.desktop)
desktop-file-validate "$desktop" || fail "desktop entry"
desktop-file-validate "$recorder_entry" || fail "the recorder's desktop entry"
[ "$(sed -n 's/^Exec=//p' "$recorder_entry")" = "tot1 --record" ] && [ -x "$root/usr/lib/games/tot1/record" ] ||
    fail "the recorder's desktop entry does not start the recorder"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/as.txt" ||
    fail "metainfo: $(cat "$work/as.txt")"
# each language the package ships describes the program in the menu, the software centre and
# its own manual page
for folder in "$root"/usr/share/games/tot1/*/; do
    code=$(basename "$folder")
    grep -q "^Comment\[$code\]=" "$desktop" || fail "the desktop entry lacks $code"
    grep -q "<summary xml:lang=\"$code\">" "$root"/usr/share/metainfo/*.metainfo.xml ||
        fail "the metainfo lacks $code"
    zcat "$root/usr/share/man/$code/man6/tot1.6.gz" | grep -q '^\.SH' || fail "no $code manual page"
done
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ "$(identify -format '%w %h' "$png" 2>/dev/null)" = "$size $size" ] || fail "icon $png"
done
[ "$(sed -n 's/^Exec=//p' "$desktop")" = tot1 ] && [ -x "$root/usr/games/tot1" ] ||
    fail "the desktop entry does not start the launcher"

# The screens the window must show, drawn by the headless host from the packaged data.
mkdir "$work/ref"
ln -s "$root"/usr/share/games/tot1/* "$work/ref/"
(cd "$work/ref" && "$snapshot" "$work/title.png" "$work/farewell.png") || fail "snapshot"

start_xvfb 90 150
home=$work/home
mkdir "$home"
folder=$home/.local/share/tot1
user_exe=$folder/TOT1.EXE

# Starts the unpacked launcher as from the menu: a clean environment with the new HOME.
start_tot1() {
    env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$display" LC_ALL=C SDL_AUDIODRIVER=dummy \
        "$root/usr/games/tot1" >"$work/out.txt" 2>"$work/err.txt" &
    program=$!
    pids+=("$program")
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TOT1$' | head -n 1) ||
        fail "no window appeared: $(cat "$work/err.txt")"
    timeout 20 xdotool windowfocus --sync "$window" || fail "the window $window did not take the focus"
}
same_screen() { # reference.png
    import -window "$window" "$work/shot.png" 2>/dev/null &&
        /usr/bin/convert "$work/shot.png" -sample 50% "$work/half.png" &&
        [ "$(compare -metric AE "$work/half.png" "$1" null: 2>&1)" = 0 ]
}
wait_for_screen() { # reference.png what
    for _ in $(seq 100); do
        same_screen "$1" && return 0
        sleep 0.2
    done
    fail "$2 did not show"
}
# Types Escape until the title goes (keys typed during the jingle are discarded), then a key
# on the farewell picture, and waits for the program's end.
leave() {
    for _ in $(seq 15); do
        xdotool key Escape
        sleep 1
        same_screen "$work/title.png" || break
    done
    wait_for_screen "$work/farewell.png" farewell
    xdotool key space
    for _ in $(seq 100); do
        kill -0 "$program" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the program did not end"
}
stamp_at() { echo $(($(grep -obUaP '123456\x00' "$1" | head -n 1 | cut -d: -f1) + 7)); }
date_in() { od -An -tu2 -j "$(stamp_at "$1")" -N6 "$1" | xargs; }
write_date() { # file year day month
    printf "$(printf '\\x%02x\\x%02x' $(($2 & 255)) $(($2 >> 8)) "$3" 0 "$4" 0)" |
        dd of="$1" bs=1 seek="$(stamp_at "$1")" conv=notrunc status=none
}
notice_lines() { wc -l <"$work/out.txt"; }

# First start: the folder is made, the title shows, the program ends and stamps its copy.
[ "$(date_in "$root/usr/lib/games/tot1/TOT1.EXE")" = "1 2 3" ] ||
    fail "the package's TOT1.EXE is stamped: $(date_in "$root/usr/lib/games/tot1/TOT1.EXE")"
start_tot1
wait_for_screen "$work/title.png" title
leave
[ "$(notice_lines)" = 18 ] || fail "normal notice: $(notice_lines) lines"
today=$(date +%Y\ %-d\ %-m)
[ "$(date_in "$user_exe")" = "$today" ] || fail "the user's copy holds '$(date_in "$user_exe")'"
checksums | cmp -s - "$work/unpacked.sum" || fail "the unpacked files changed"
[ "$(find "$folder" -type f ! -name .lock | wc -l)" = 1 ] ||
    fail "the folder holds copies: $(ls -l "$folder")"
installed=$(find "$root/usr/lib/games/tot1" "$root/usr/share/games/tot1" -type f | wc -l)
[ "$(find "$folder" -type l | wc -l)" = $((installed - 1)) ] ||
    fail "the folder lacks links: $(ls -l "$folder")"
echo "user folder: $(du -sk "$folder" | cut -f1) KiB, $(du -sk "$root/usr" | cut -f1) KiB installed"

# Second start: the same folder and the same stamped copy.
inode=$(stat -c %i "$user_exe")
start_tot1
wait_for_screen "$work/title.png" "title on the second start"
leave
[ "$(stat -c %i "$user_exe")" = "$inode" ] || fail "the second start replaced the user's copy"
[ "$(date_in "$user_exe")" = "$today" ] || fail "the second start changed the date"

# Upgrade: another TOT1.EXE is installed; the user's date (made two years old here, so the
# program's notice shows that it read it) is carried into the new copy.
old_date="$(($(date +%Y) - 2)) $(date +%-d\ %-m)"
write_date "$user_exe" $old_date
cp "$other_exe" "$root/usr/lib/games/tot1/TOT1.EXE"
start_tot1
wait_for_screen "$work/title.png" "title after the upgrade"
leave
[ "$(date_in "$user_exe")" = "$old_date" ] || fail "the upgrade lost the date: $(date_in "$user_exe")"
[ "$(notice_lines)" = 22 ] || fail "the upgraded program did not read the old date"
cp "$other_exe" "$work/expected.exe"
write_date "$work/expected.exe" $old_date
cmp -s "$user_exe" "$work/expected.exe" || fail "the user's copy is not the new program"
echo "package test passed"
