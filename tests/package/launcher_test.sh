#!/usr/bin/env bash
# The tot1 launcher on a small installed tree: its user folder on first start, repairs, upgrades
# that keep the install date, folders that cannot be made, a full disk, leftovers of a killed
# start, one TOT1 at a time, and its options. A stand-in TOT1.EXE that records how it was
# started serves the cases about files and arguments; the real program file serves the cases
# about the stamp inside it.
# Usage: launcher_test.sh LAUNCHER REAL_TOT1_EXE FRENCH_CATALOG
set -uo pipefail
launcher=$1
real_exe=$2
french_catalog=$3
# The full-disk case mounts small file systems: where it may (as root), the test runs in a mount
# namespace of its own, so that nothing stays mounted after it.
if [ -z "${TOT1_OWN_MOUNTS-}" ] && unshare -m --propagation private true 2>/dev/null; then
    TOT1_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work" # the cases run as another user need to reach it

# An installed tree with spaces and quotes in its path, as an unpacked package may have.
root="$work/unpacked here's"
games=$root/usr/games
lib=$root/usr/lib/games/tot1
data=$root/usr/share/games/tot1
log=$work/started.txt
installed_files=(one.exe two.exe record a.voc hed44.gft playtote.gxx fr)

fresh_install() { # TOT1.EXE to install
    rm -rf "$root" "$work/home" "$log"
    mkdir -p "$games" "$lib" "$data" "$work/home"
    install -m 755 "$launcher" "$games/tot1"
    cp "$1" "$lib/TOT1.EXE"
    for f in one.exe two.exe; do printf '#!/bin/sh\n' >"$lib/$f" && chmod 755 "$lib/$f"; done
    # the recorder: TOT1.EXE's stand-in that also leaves a mark of its own
    { cat "$fake_exe" && printf 'touch "$TOT1_TEST_LOG.recorder"\n'; } >"$lib/record"
    chmod 755 "$lib/record"
    for f in a.voc hed44.gft playtote.gxx; do printf '%s' "$f" >"$data/$f"; done
    mkdir -p "$data/fr" && printf 'catalog' >"$data/fr/tot1.mo"
    chmod -R a+rX "$root" "$work/home"
}

# A stand-in for TOT1.EXE: writes its folder and its arguments, one a line, and the language
# it is given beside them.
fake_exe=$work/fake.exe
printf '#!/bin/sh\nprintf "%%s\\n" "$PWD" "$#" "$@" >"$TOT1_TEST_LOG"\nprintf "%%s" "${TOT1_LANGUAGE-none}" >"$TOT1_TEST_LOG.language"\n' >"$fake_exe"
chmod 755 "$fake_exe"
# The same, 64 KiB long (a comment fills it).
big_exe=$work/big.exe
{ cat "$fake_exe" && head -c 65536 /dev/zero | tr '\0' '#' && echo; } >"$big_exe"
chmod 755 "$big_exe"
# A stand-in that runs until told to stop, writing its process number for each run; asked to
# raise the running window, it counts that instead and ends.
waiting_exe=$work/waiting.exe
cat >"$waiting_exe" <<'END'
#!/bin/sh
if [ -n "${TOT1_RAISE-}" ]; then echo raise >>"$TOT1_TEST_LOG.raised" && exit 0; fi
echo $$ >>"$TOT1_TEST_LOG.runs"
while [ ! -e "$TOT1_TEST_LOG.stop" ]; do sleep 0.05; done
END
chmod 755 "$waiting_exe"

status=0
out=$work/out.txt
err=$work/err.txt
as_user=() # a command that runs the launcher as another user, or nothing
# Runs the launcher in a clean environment with HOME set (the real program then finds no
# display and ends at once): first extra VAR=value words, then the launcher's arguments.
run() {
    local envs=(HOME="$work/home" PATH=/usr/bin:/bin TOT1_TEST_LOG="$log"
                SDL_VIDEODRIVER=none SDL_AUDIODRIVER=none)
    while [ $# -gt 0 ] && [[ $1 == *=* ]]; do envs+=("$1") && shift; done
    rm -f "$log" "$log.language" "$log.recorder"
    env -i "${envs[@]}" "${as_user[@]}" "$games/tot1" "$@" >"$out" 2>"$err"
    status=$?
}

folder=$work/home/.local/share/tot1
fail() {
    echo "FAIL: $case_name: $*"
    case_failed=1
}
started_in() { [ -f "$log" ] && [ "$(sed -n 1p "$log")" = "$1" ]; }
arguments() { sed -n '2,$p' "$log" | paste -sd' '; }
stamp_at() { echo $(($(grep -obUaP '123456\x00' "$1" | head -n 1 | cut -d: -f1) + 7)); }
date_in() { od -An -tu2 -j "$(stamp_at "$1")" -N6 "$1" | xargs; }
write_date() { # file year day month
    printf "$(printf '\\x%02x\\x%02x' $(($2 & 255)) $(($2 >> 8)) $3 0 $4 0)" |
        dd of="$1" bs=1 seek="$(stamp_at "$1")" conv=notrunc status=none
}
links_all_right() { # folder
    for f in one.exe two.exe; do [ -L "$1/$f" ] && [ "$(readlink "$1/$f")" = "$lib/$f" ] || return 1; done
    for f in a.voc hed44.gft playtote.gxx fr/tot1.mo; do
        [ -L "$1/$f" ] && [ "$(readlink "$1/$f")" = "$data/$f" ] || return 1
    done
    [ -d "$1/fr" ] && [ ! -L "$1/fr" ]
}
only_expected_files() { # folder
    [ "$(ls -A "$1" | sort | paste -sd' ')" = "$(printf '%s\n' .lock TOT1.EXE "${installed_files[@]}" | sort | paste -sd' ')" ]
}

case_first_start() {
    fresh_install "$fake_exe"
    run
    [ $status = 0 ] || fail "status $status: $(cat "$err")"
    started_in "$folder" || fail "the program was not started in $folder"
    [ "$(arguments)" = 0 ] || fail "arguments: $(arguments)"
    [ -f "$folder/TOT1.EXE" ] && [ ! -L "$folder/TOT1.EXE" ] || fail "TOT1.EXE is not a copy"
    cmp -s "$folder/TOT1.EXE" "$lib/TOT1.EXE" || fail "the copy differs from the installed program"
    links_all_right "$folder" || fail "links: $(ls -l "$folder")"
    only_expected_files "$folder" || fail "the folder holds: $(ls -A "$folder")"
}

case_speaker_route() {
    fresh_install "$fake_exe"
    run --speaker
    [ $status = 0 ] && [ "$(arguments)" = "1 --speaker" ] || fail "arguments: $(arguments)"
}

case_xdg_data_home() {
    fresh_install "$fake_exe"
    local xdg="$work/data home's \$(touch pwned)"
    run XDG_DATA_HOME="$xdg"
    started_in "$xdg/tot1" || fail "not started in $xdg/tot1"
    links_all_right "$xdg/tot1" || fail "links: $(ls -l "$xdg/tot1")"
    [ ! -e pwned ] && [ ! -e "$work/pwned" ] || fail "a name in a path was run as a command"
    run XDG_DATA_HOME=relative/path
    started_in "$folder" || fail "a relative XDG_DATA_HOME was not ignored"
}

case_repair() {
    fresh_install "$fake_exe"
    run
    local inode
    inode=$(stat -c %i "$folder/TOT1.EXE")
    rm "$folder/one.exe"
    ln -sf "$work/gone/a.voc" "$folder/a.voc"
    ln -s "$work/gone/old.voc" "$folder/old.voc" # a file an older version had
    rm "$folder/hed44.gft" && echo mine >"$folder/hed44.gft"
    run
    [ $status = 0 ] && started_in "$folder" || fail "status $status: $(cat "$err")"
    [ "$(readlink "$folder/one.exe")" = "$lib/one.exe" ] || fail "missing link not made again"
    [ "$(readlink "$folder/a.voc")" = "$data/a.voc" ] || fail "broken link not mended"
    [ ! -L "$folder/old.voc" ] || fail "the link to a file no longer installed is left"
    [ "$(cat "$folder/hed44.gft")" = mine ] || fail "the user's own file was replaced"
    [ "$(stat -c %i "$folder/TOT1.EXE")" = "$inode" ] || fail "the same program was copied again"
}

case_reached_through_a_link() {
    fresh_install "$fake_exe"
    mkdir -p "$work/bin"
    ln -sf "$games/tot1" "$work/bin/tot1"
    (cd / && env -i HOME="$work/home" PATH=/usr/bin:/bin TOT1_TEST_LOG="$log" "$work/bin/tot1") \
        >"$out" 2>"$err"
    started_in "$folder" && links_all_right "$folder" || fail "$(cat "$err")"
}

case_folder_cannot_be_made() {
    fresh_install "$fake_exe"
    echo a file >"$work/blocker"
    run XDG_DATA_HOME="$work/blocker"
    [ $status = 1 ] || fail "status $status"
    grep -qF "cannot make the folder $work/blocker/tot1" "$err" || fail "message: $(cat "$err")"
    [ ! -e "$log" ] || fail "the program was started"
    run XDG_DATA_HOME=
    [ $status = 0 ] || fail "an empty XDG_DATA_HOME was not taken as unset"
    env -i PATH=/usr/bin:/bin "$games/tot1" >"$out" 2>"$err"
    [ $? = 1 ] && grep -q "HOME is not set" "$err" || fail "no HOME: $(cat "$err")"
}

# Folders the user may not write to; run as an unprivileged user where the tests run as root.
case_folder_not_writable() {
    [ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fresh_install "$fake_exe"
    mkdir -p "$work/locked"
    chmod 555 "$work/locked"
    run XDG_DATA_HOME="$work/locked"
    [ $status = 1 ] && grep -qF "cannot make the folder $work/locked/tot1 (Permission denied)" "$err" ||
        fail "parent not writable: status $status, $(cat "$err")"
    chmod 755 "$work/locked" && mkdir "$work/locked/tot1" && chmod 555 "$work/locked/tot1"
    run XDG_DATA_HOME="$work/locked"
    [ $status = 1 ] && grep -qF "cannot write TOT1.EXE into the folder $work/locked/tot1" "$err" ||
        fail "folder not writable: status $status, $(cat "$err")"
    [ ! -e "$log" ] || fail "the program was started"
    as_user=()
}

# A disk too full for the program's copy, then with no inodes left for every link: the system's
# reason, nothing started, and the next start with room again completes the folder.
case_full_disk() {
    if [ -z "${TOT1_OWN_MOUNTS-}" ]; then
        echo "skipped: $case_name (mounting a small file system needs root)"
        return
    fi
    fresh_install "$big_exe"
    local xdg=$work/small
    mkdir -p "$xdg"
    mount -t tmpfs -o size=16k,nr_inodes=100 tot1-test "$xdg" || { fail "no tmpfs" && return; }
    run XDG_DATA_HOME="$xdg"
    [ $status = 1 ] &&
        grep -qF "cannot write TOT1.EXE into the folder $xdg/tot1 (No space left on device)" "$err" ||
        fail "disk full: status $status, $(cat "$err")"
    [ "$(ls -A "$xdg/tot1")" = .lock ] || fail "disk full: left $(ls -A "$xdg/tot1")"
    # the root, the folder, the lock, the program and two links
    mount -o remount,size=1m,nr_inodes=6 "$xdg"
    run XDG_DATA_HOME="$xdg"
    [ $status = 1 ] &&
        grep -qF "cannot link the program's files into the folder $xdg/tot1 (No space left on device)" "$err" ||
        fail "no inodes: status $status, $(cat "$err")"
    [ ! -e "$log" ] || fail "no inodes: the program was started"
    mount -o remount,nr_inodes=100 "$xdg"
    run XDG_DATA_HOME="$xdg"
    [ $status = 0 ] && started_in "$xdg/tot1" && links_all_right "$xdg/tot1" &&
        only_expected_files "$xdg/tot1" || fail "the next start: status $status, $(ls -A "$xdg/tot1")"
    umount "$xdg"
}

# Copies a start killed while it copied left behind go; those of a start still running, and
# other files, stay.
case_leftovers() {
    fresh_install "$fake_exe"
    run
    local gone=2147483646 # no process has that number
    local left=("$folder/.TOT1.EXE.$gone" "$folder/.TOT1.EXE.$gone.date")
    local kept=("$folder/.TOT1.EXE.$$" "$folder/.TOT1.EXE.12x" "$folder/.TOT1.EXE.old")
    touch "${left[@]}" "${kept[@]}"
    run
    [ $status = 0 ] && started_in "$folder" || fail "status $status: $(cat "$err")"
    for f in "${left[@]}"; do [ ! -e "$f" ] || fail "${f##*/} is left"; done
    for f in "${kept[@]}"; do [ -e "$f" ] || fail "${f##*/} was removed"; done
}

# A second start while TOT1 runs asks it to come to the front and ends; once the first is killed,
# its lock does not keep the next start from running.
case_one_at_a_time() {
    fresh_install "$waiting_exe"
    rm -f "$log".*
    run 2>/dev/null &
    local first=$!
    for _ in $(seq 100); do [ -s "$log.runs" ] && break; sleep 0.05; done
    [ -s "$log.runs" ] || fail "the first start did not run"
    run
    [ $status = 0 ] || fail "second start: status $status, $(cat "$err")"
    [ "$(cat "$log.raised" 2>/dev/null)" = raise ] || fail "the second start did not raise the first"
    [ "$(wc -l <"$log.runs")" = 1 ] || fail "the second start ran the program"
    kill -KILL "$(cat "$log.runs")"
    wait "$first" 2>/dev/null
    sleep 0.1 # the stand-in's last sleep, which holds the lock too, ends
    touch "$log.stop"
    run
    [ $status = 0 ] && [ "$(wc -l <"$log.runs")" = 2 ] || fail "a killed run's lock kept a start"
    [ "$(wc -l <"$log.raised")" = 1 ] || fail "the start after the killed run only raised"
}

case_options() {
    fresh_install "$fake_exe"
    run --help
    [ $status = 0 ] && grep -q '^Usage: tot1' "$out" || fail "--help: $status"
    run --version
    [ $status = 0 ] && head -n 1 "$out" | grep -qx 'tot1 [0-9][0-9.]*' &&
        grep -q '^License GPLv3+: GNU GPL version 3 or later' "$out" ||
        fail "--version: $(cat "$out")"
    [ ! -e "$folder" ] || fail "--help or --version made the folder"
    run --sound-card
    [ $status = 2 ] && grep -q 'unknown option: --sound-card' "$err" || fail "unknown option: $status"
    run --speaker --speaker
    [ $status = 2 ] || fail "two arguments: status $status"
    [ ! -e "$log" ] || fail "the program was started"
}

case_language() {
    fresh_install "$fake_exe"
    run --language fr
    [ $status = 0 ] && [ "$(cat "$log.language")" = fr ] && [ "$(arguments)" = 0 ] ||
        fail "--language fr: $status, $(cat "$log.language"), $(arguments)"
    run --language pt_BR.UTF-8 --speaker
    [ "$(cat "$log.language")" = pt_BR.UTF-8 ] && [ "$(arguments)" = "1 --speaker" ] ||
        fail "--language with --speaker: $(cat "$log.language"), $(arguments)"
    run LANG=de_DE.UTF-8
    [ "$(cat "$log.language")" = none ] || fail "a language without --language"
    links_all_right "$folder" || fail "links: $(ls -lR "$folder")"
    for bad in "--language" "--language x;y" "--language fr --language de"; do
        run $bad
        [ $status = 2 ] && [ ! -e "$log" ] || fail "$bad: status $status"
    done
}

# The launcher's messages in the language the program will speak, from its catalog as the
# package links it where gettext looks; in English where the terminal is not UTF-8.
case_messages_in_language() {
    fresh_install "$fake_exe"
    cp "$french_catalog" "$data/fr/tot1.mo"
    mkdir -p "$root/usr/share/locale/fr/LC_MESSAGES"
    ln -s ../../../games/tot1/fr/tot1.mo "$root/usr/share/locale/fr/LC_MESSAGES/tot1.mo"
    local envs args expected
    while IFS='|' read -r envs args expected; do
        run $envs $args
        [ "$(head -n 1 "$err")" = "$expected" ] || fail "$envs $args: $(head -n 1 "$err")"
    done <<'END'
LC_ALL=C.UTF-8|--language fr --bogus|tot1: option inconnue : --bogus
LANG=C.UTF-8 TOT1_LANGUAGE=fr_CA.UTF-8|--bogus|tot1: option inconnue : --bogus
LANG=C.UTF-8 LANGUAGE=de:fr|--language fr --language de|tot1: --language donné deux fois
LANG=C.UTF-8 LANGUAGE=en:fr|--bogus|tot1: unknown option: --bogus
LC_ALL=C.UTF-8 TOT1_LANGUAGE=fr HOME=||tot1: HOME n'est pas défini : il n'y a pas de place pour le dossier de TOT1
LC_ALL=C TOT1_LANGUAGE=fr|--bogus|tot1: unknown option: --bogus
LC_ALL=C LANGUAGE=fr|--bogus|tot1: unknown option: --bogus
END
    run LC_ALL=C.UTF-8 --language fr --help
    [ $status = 0 ] && grep -q '^Utilisation : tot1 \[--speaker\]' "$out" &&
        grep -q 'XDG_DATA_HOME/tot1' "$out" || fail "--help in French: $(head -n 1 "$out")"
}

# The recorder starts in the user's folder, with the file of an export or an import named from
# where the launcher was started; the lock of a running TOT1 does not hold it up.
case_recorder() {
    fresh_install "$fake_exe"
    run --record
    [ $status = 0 ] && started_in "$folder" && [ "$(arguments)" = 0 ] && [ -e "$log.recorder" ] ||
        fail "--record: $status, $(arguments)"
    cmp -s "$folder/TOT1.EXE" "$lib/TOT1.EXE" || fail "the folder was not made first"
    (cd "$work" && run --language fr --export "my voice.tot1voice" && [ $status = 0 ] &&
        [ "$(arguments)" = "2 --export $work/my voice.tot1voice" ] &&
        [ "$(cat "$log.language")" = fr ]) || fail "--export: $(arguments)"
    run --import /media/stick/voice.tot1voice
    [ "$(arguments)" = "2 --import /media/stick/voice.tot1voice" ] || fail "--import: $(arguments)"
    exec 9>"$folder/.lock" && flock -n 9
    run --record
    exec 9>&-
    [ $status = 0 ] && [ "$(arguments)" = 0 ] && [ -e "$log.recorder" ] ||
        fail "--record beside a running TOT1: $status"
    # a recorded clip's program older than the player: joined anew before TOT1 starts
    printf '#!/bin/sh\n' >"$lib/player.exe"
    mkdir -p "$folder/voice/en" && touch -d 2020-01-01 "$folder/voice/en/one.exe"
    run
    [ $status = 0 ] && [ -e "$log.recorder" ] && [ "$(arguments)" = 0 ] ||
        fail "the recorded clips were not joined anew: $status, $(arguments)"
    touch "$folder/voice/en/one.exe"
    run
    [ ! -e "$log.recorder" ] || fail "the recorded clips were joined anew with no new player"
    for bad in "--export" "--record --import x" "--export a --export b"; do
        run $bad
        [ $status = 2 ] && [ ! -e "$log" ] || fail "$bad: status $status"
    done
}

# The real program file: a copy whose stamp the program wrote is the same program.
case_stamped_copy_kept() {
    fresh_install "$real_exe"
    run
    write_date "$folder/TOT1.EXE" 2025 7 3
    local inode
    inode=$(stat -c %i "$folder/TOT1.EXE")
    run
    [ "$(stat -c %i "$folder/TOT1.EXE")" = "$inode" ] || fail "the stamped copy was replaced"
    [ "$(date_in "$folder/TOT1.EXE")" = "2025 7 3" ] || fail "date: $(date_in "$folder/TOT1.EXE")"
}

# An upgrade: the installed program differs, and its stamp lies elsewhere than in the old copy.
case_upgrade_keeps_stamp() {
    fresh_install "$real_exe"
    { head -c 1000 /dev/zero && cat "$real_exe"; } >"$work/old.exe"
    cp "$work/old.exe" "$lib/TOT1.EXE"
    run
    write_date "$folder/TOT1.EXE" 2024 29 2
    cp "$real_exe" "$lib/TOT1.EXE"
    run
    [ "$(date_in "$folder/TOT1.EXE")" = "2024 29 2" ] || fail "date: $(date_in "$folder/TOT1.EXE")"
    cp "$real_exe" "$work/expected.exe" && write_date "$work/expected.exe" 2024 29 2
    cmp -s "$folder/TOT1.EXE" "$work/expected.exe" || fail "the copy is not the new program"
    only_expected_files "$folder" || fail "the folder holds: $(ls -A "$folder")"
    cmp -s "$lib/TOT1.EXE" "$real_exe" || fail "the installed program was changed"
}

cases=(first_start speaker_route xdg_data_home repair reached_through_a_link
       folder_cannot_be_made folder_not_writable full_disk leftovers one_at_a_time options
       language recorder messages_in_language stamped_copy_kept upgrade_keeps_stamp)
failed=0
for case_name in "${cases[@]}"; do
    case_failed=0
    "case_$case_name"
    [ $case_failed = 0 ] && echo "ok: $case_name"
    failed=$((failed + case_failed))
done
echo "launcher cases: $((${#cases[@]} - failed)) passed, $failed failed"
[ $failed = 0 ]
