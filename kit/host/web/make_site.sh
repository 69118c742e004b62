#!/usr/bin/env bash
# Makes the site: the page, the program (tot1.js, tot1.wasm), the data files, the voice clips and
# the tune renderer (the card route's), the clip programs' images (the speaker route's), the
# icons, and each language's own files in a folder of its code, with the lists of the files the
# page loads on each route in each language and the service worker's list of the files every
# visit needs.
# Usage: make_site.sh NATIVE_BUILD WEB_BUILD SITE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1 web=$2 site=$3
rm -rf "$site"
mkdir -p "$site/icons"
cp "$here"/page/{index.html,tot1.css,page.js,worklet.js,manifest.webmanifest} "$site"/
cp "$here"/page/{recorder.js,recorder.css} "$site"/
cp "$web"/shell/tot1.js "$web"/shell/tot1.wasm "$site"/
cp "$web"/speaker/voice_chain.js "$web"/speaker/voice_chain.wasm "$site"/
cp "$native"/web-icons/tot1-*.png "$site"/icons/
copy() { # files...: copied into the site; their names in `copied`
    copied=()
    for f in "$@"; do
        cp "$f" "$site"/
        copied+=("$(basename "$f")")
    done
}
json_list() { printf '"%s", ' "$@" | sed 's/, $//'; }
copy "$native"/run/playtote.gxx "$native"/run/hed44.gft "$native"/run/123.CMF
data=$(json_list "${copied[@]}")
played=("${copied[@]}") # a language may have its own of these
# the title's clips (its jingle, the answers to A, B and C), which the page fetches first
copy "$native"/run/{pt,a,b,c}.voc
title=$(json_list "${copied[@]}")
own=("${copied[@]}")
copy $(printf '%s\n' "$native"/run/*.voc | grep -vE '/(pt|a|b|c)\.voc$')
own+=("${copied[@]}")
clips=$(json_list "${own[@]}")
copy "$native"/images/*.exe
images=$(json_list "${copied[@]}")
own+=("${copied[@]}")
copy "$here"/page/tune_worker.js "$web"/kit/worx/tune_render.js "$web"/kit/worx/tune_render.wasm
renderer=$(json_list "${copied[@]}")
own+=("${copied[@]}")
languages=$(/usr/bin/python3 "$here"/site_languages.py "$native"/run "$native"/images "$site")
printf '{"data": [%s], "clips": [%s], "title": [%s], "images": [%s], "tune": "123.CMF", "renderer": [%s], "languages": %s}\n' \
    "$data" "$clips" "$title" "$images" "$renderer" "$languages" >"$site"/files.json
cd "$site"
# The service worker keeps every file but a route's own, the data files and a language's, which
# the page asks it to keep as it plays that route in that language, and the largest icon, which
# only installing the app asks for.
kept=$(find . -type f ! -name sw.js ! -path './*/*' -o -path './icons/*' | sed 's|^\./||' | sort |
    grep -vxF -e icons/tot1-512.png "${own[@]/#/-e}" "${played[@]/#/-e}")
version=$(find . -type f ! -name sw.js | sort | xargs sha256sum | sha256sum | cut -c1-16)
list=$( (echo "./"; echo "$kept") | sed 's/.*/"&"/' | paste -sd, -)
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$list|" "$here"/page/sw.js >sw.js
