#!/usr/bin/env bash
# Makes the site: the page, the program (tot1.js, tot1.wasm), the data files, the tune's
# rendering, the clip programs' images (the speaker route's) and the icons in one folder, with the list of the data files the page loads and the
# service worker's list of everything it keeps.
# Usage: make_site.sh NATIVE_BUILD WEB_BUILD SITE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1 web=$2 site=$3
rm -rf "$site"
mkdir -p "$site/icons"
cp "$here"/page/{index.html,tot1.css,page.js,worklet.js,manifest.webmanifest} "$site"/
cp "$web"/shell/tot1.js "$web"/shell/tot1.wasm "$site"/
cp "$native"/web-icons/tot1-*.png "$site"/icons/
data=()
for f in "$native"/run/playtote.gxx "$native"/run/hed44.gft "$native"/run/123.CMF \
    "$native"/tune-render/123.CMF.tune "$native"/run/*.voc; do
    cp "$f" "$site"/
    data+=("$(basename "$f")")
done
cp "$native"/tune-render/123.CMF.flac "$site"/
images=()
for f in "$native"/images/*.exe; do
    cp "$f" "$site"/
    images+=("$(basename "$f")")
done
json_list() { printf '"%s", ' "$@" | sed 's/, $//'; }
printf '{"data": [%s], "images": [%s], "tune": "123.CMF.pcm"}\n' "$(json_list "${data[@]}")" \
    "$(json_list "${images[@]}")" >"$site"/files.json
cd "$site"
kept=$(find . -type f ! -name sw.js | sed 's|^\./||' | sort)
version=$(echo "$kept" | xargs sha256sum | sha256sum | cut -c1-16)
list=$( (echo "./"; echo "$kept") | sed 's/.*/"&"/' | paste -sd, -)
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$list|" "$here"/page/sw.js >sw.js
