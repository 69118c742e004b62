#!/usr/bin/env bash
# Writes the template of the program's texts, po/tot1.pot, from the sources: every string
# xgettext finds in the files that hold texts shown or printed, less those that are no text (file
# names, the blanks that wipe a line, the notice's borders and empty lines, a compile-time
# check's message). The notice's framed lines become their text alone, as the kit looks them up.
# Usage: make_pot.sh SOURCE_DIR OUT.pot
set -euo pipefail
src=$1
out=$2
files=(shell/setup.cpp shell/notices.cpp activities/match_board.cpp activities/vivor.cpp
       sound/number.cpp)
pictures=(data/picture/title.cpp data/picture/tree.cpp data/picture/byebye.cpp)
raw=$(mktemp)
words=$(mktemp)
desktop=$(mktemp)
launcher=$(mktemp)
manual=$(mktemp)
page=$(mktemp)
recorder=$(mktemp)
voice=$(mktemp)
trap 'rm -f "$raw" "$words" "$desktop" "$launcher" "$manual" "$page" "$recorder" "$voice"' EXIT
# The sources are code page 437, which xgettext does not know; their one byte past ASCII in a
# string, the notice's frame, reads as Latin-1's "³" and is taken off below.
(cd "$src" && xgettext --extract-all --from-code=ISO-8859-1 --no-wrap --add-location=file \
    --package-name=TOT1 --copyright-holder="the TOT1 developers" --msgid-bugs-address=https://github.com/tot1/tot1/issues \
    -o "$raw" "${files[@]}")
bar=$(printf '\302\263') # "³" in UTF-8
LC_ALL=C awk -v bar="$bar" '
BEGIN { RS = ""; ORS = "\n\n" }
NR == 1 {
    sub(/#, fuzzy\n/, "")
    sub(/SOME DESCRIPTIVE TITLE\./, "The texts TOT1 shows and prints.")
    sub(/"POT-Creation-Date: [^"]*"\n/, "") # the same sources give the same template
    print
    next
}
{
    if (!match($0, /msgid "([^"]|\\")*"(\n"([^"]|\\")*")*/)) next
    id = substr($0, RSTART + 6, RLENGTH - 6)
    gsub(/"\n"/, "", id)
    id = substr(id, 2, length(id) - 2)
    note = ""
    if (substr(id, 1, 2) == bar && substr(id, length(id) - 3) == bar "\\n") {
        line = substr(id, 3, length(id) - 6)
        indent = match(line, /[^ ]/) - 1
        sub(/^ +/, "", line)
        sub(/ +$/, "", line)
        if (line == "") next
        id = line
        note = sprintf("#. A line of the notice printed in the terminal at the end: at most %d characters.\n", 73 - indent)
    }
    if (id ~ /^[A-Z]( [A-Z])+$/)
        note = "#. A number'"'"'s name on the number card, in capitals with a space between letters; a\n#. name too wide for the card takes thin spaces (U+2009).\n"
    if (id ~ /^ *$/ || id ~ /^(\\n)+$/ || id ~ /^[^ -~]+\\n$/ || id ~ /\.(voc|pcx|gft|gxx|exe|CMF)$/ || id ~ /terminating zero/) next
    context = match($0, /msgctxt "([^"]|\\")*"/) ? substr($0, RSTART, RLENGTH) : ""
    if ((context, id) in seen) next
    seen[context, id] = 1
    sub(/msgid "([^"]|\\")*"(\n"([^"]|\\")*")*/, "msgid \"" id "\"")
    print note $0
}' "$raw" >"$out"
# The pictures' words, each given to words() in the drawing code, in the context "picture".
(cd "$src" && xgettext --keyword= --keyword=words --add-comments=TRANSLATORS: --from-code=UTF-8 \
    --no-wrap --add-location=file -o "$words" "${pictures[@]}")
LC_ALL=C awk 'BEGIN { RS = ""; ORS = "\n\n" } NR > 1 { sub(/\nmsgid /, "\nmsgctxt \"picture\"\nmsgid "); print }' \
    "$words" >>"$out"
# The recorder's texts, each given to tr() or N_(), and the sentences of the voice store, the
# pack reader and the take's verdicts, which it shows: every string of theirs that is a sentence.
# All in the context "recorder".
(cd "$src" && xgettext --keyword= --keyword=tr --keyword=N_ --add-comments=TRANSLATORS: \
    --from-code=UTF-8 --no-wrap --add-location=file -o "$recorder" recorder/recorder.cpp \
    kit/host/web/page/recorder.js)
(cd "$src" && xgettext --extract-all --from-code=UTF-8 --no-wrap --add-location=file -o "$voice" \
    kit/voice/take.cpp kit/voice/store.cpp kit/voice/pack.cpp)
LC_ALL=C awk 'BEGIN { RS = ""; ORS = "\n\n" } NR > 1 && (FILENAME != ARGV[2] || /\nmsgid "[A-Z][^"]*\."\n/) {
    sub(/\nmsgid /, "\nmsgctxt \"recorder\"\nmsgid ")
    print
}' "$recorder" "$voice" >>"$out"
# The desktop entry's and the metainfo's texts (xgettext's Desktop language and the metainfo's
# ITS rules), which msgfmt --desktop and --xml put back translated; less the program's name.
(cd "$src" && xgettext --no-wrap --add-location=file -o "$desktop" packaging/tot1.desktop \
    packaging/tot1-record.desktop packaging/tot1.metainfo.xml.in)
LC_ALL=C awk 'BEGIN { RS = ""; ORS = "\n\n" } NR > 1 && !/\nmsgid "TOT1"\n/ { print }' "$desktop" >>"$out"
# The launcher's messages: its help, and each message given to t, die or bad_usage.
(cd "$src" && xgettext --language=Shell --keyword= --keyword=t --keyword=die --keyword=bad_usage \
    --add-comments=TRANSLATORS: --no-wrap --add-location=file -o "$launcher" packaging/tot1.in)
LC_ALL=C awk 'BEGIN { RS = ""; ORS = "\n\n" } NR > 1 { print }' "$launcher" >>"$out"
# The manual page's texts, by po4a, which puts them back translated; less those that are markup
# alone (an option's name, a path) and the program's name.
(cd "$src" && po4a-updatepo -f man -M UTF-8 -m packaging/tot1.6 -p "$manual" --package-name TOT1 \
    >/dev/null) # it says only that it is deprecated
LC_ALL=C awk '
BEGIN { RS = ""; ORS = "\n\n" }
NR > 1 {
    if (!match($0, /msgid "([^"]|\\")*"(\n"([^"]|\\")*")*/)) next
    id = substr($0, RSTART + 6, RLENGTH - 6)
    gsub(/"\n"/, "", id)
    id = substr(id, 2, length(id) - 2)
    words = id
    gsub(/[BI]<[^>]*>/, "", words)
    if (words !~ /[A-Za-z][A-Za-z]/ || id == "TOT1" || id == "tot1") next
    gsub(/packaging\/tot1\.6:[0-9]+/, "packaging/tot1.6")
    print
}' "$manual" >>"$out"
# The page's own words, each given to tr() or N_() in its script, and its manifest's
# description, in the context "page".
(cd "$src" && xgettext --language=JavaScript --keyword= --keyword=tr:1 --keyword=N_ \
    --add-comments=TRANSLATORS: --from-code=UTF-8 --no-wrap --add-location=file -o "$page" \
    kit/host/web/page/page.js)
LC_ALL=C awk 'BEGIN { RS = ""; ORS = "\n\n" } NR > 1 { sub(/\nmsgid /, "\nmsgctxt \"page\"\nmsgid "); print }' \
    "$page" >>"$out"
# The web app's description, which the site's manifest for each language carries.
description=$(sed -n 's/^ *"description": "\(.*\)",$/\1/p' "$src"/kit/host/web/page/manifest.webmanifest)
printf '#. TRANSLATORS: the description of the web app, as a browser shows it on installing it\n#: kit/host/web/page/manifest.webmanifest\nmsgctxt "page"\nmsgid "%s"\nmsgstr ""\n\n' \
    "$description" >>"$out"
