#!/usr/bin/env bash
# Installs what TOT1 needs (Debian 12, as root), builds it, and then plays it or tests it.
#   bash build.sh play [ARGS...]   build and start TOT1.EXE (any argument: speaker route)
#   bash build.sh test             build with warnings as errors, then run every test (also
#                                  under the sanitizers, on the Debian package, and the fuzzers)
#   bash build.sh package          build build/tot1_<version>_amd64.deb (Release, stripped)
#   bash build.sh fuzz [SECONDS]   build the fuzzers (clang) and run each for SECONDS (60)
#   bash build.sh web              build the browser site into build/web/ (index.html at its root)
#   bash build.sh web-play         build it and serve it on http://127.0.0.1:8000 to try it
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libadplug-dev
          libsndfile1-dev flite libfreetype-dev zlib1g-dev libpng-dev libsdl2-dev
          fonts-noto-color-emoji fonts-dejavu-core fonts-dejavu-extra xfonts-terminus xvfb xauth
          x11-utils xdotool imagemagick sox locales pocketsphinx pocketsphinx-en-us dpkg-dev fakeroot
          file lintian desktop-file-utils appstream
          clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format)

# The browser build and its tests in a real browser.
web_packages=(emscripten chromium chromium-driver python3-selenium)

install_missing() {
    local missing=()
    for p in "${packages[@]}" "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

build() { # build directory, extra CMake options
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}

# The Debian package, built in Release in its own build directory and copied into build/.
# TOT1_SCREENSHOT_URL, when set, is the web folder where build-package/screenshots/*.png are
# published, for the metainfo's screenshot links.
package() {
    # Debian's hardening flags, all of them, less -g (the package is stripped) and less making
    # an error of printf with a format that is not a literal (the exit notice prints its lines so)
    local cppflags
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g \
        DEB_CXXFLAGS_MAINT_STRIP="-g -Werror=format-security"
    cppflags=$(dpkg-buildflags --get CPPFLAGS)
    build build-package -DCMAKE_BUILD_TYPE=Release -DTOT1_TESTS=OFF \
        -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        -DTOT1_SCREENSHOT_URL="${TOT1_SCREENSHOT_URL-}"
    rm -f build-package/tot1_*.deb
    (cd build-package && cpack >/dev/null)
    mkdir -p build
    cp build-package/tot1_*.deb build/
    ls build/tot1_*.deb
}

build_fuzzers() {
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTOT1_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j"$(nproc)" --target tot1_fuzzers
}

# The site in build/web/ from the native build in build/ (its data, the tune's rendering and the
# icons) and the wasm build in build-web/. Debian's emscripten finds Debian's node modules there.
web_site() {
    export NODE_PATH=/usr/share/nodejs
    cmake --build build -j"$(nproc)" --target tot1_tune_render tot1_web_icons
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTOT1_TESTS=OFF \
        -DTOT1_NATIVE_BUILD="$PWD/build" -DTOT1_SITE_DIR="$PWD/build/web" >/dev/null
    cmake --build build-web -j"$(nproc)"
}

# The wasm build's tests: the golden replays under node, and the site in headless Chromium.
web_test() {
    export NODE_PATH=/usr/share/nodejs
    emcmake cmake -S . -B build-web-test -DCMAKE_BUILD_TYPE=Release \
        -DTOT1_NATIVE_BUILD="$PWD/build" >/dev/null
    cmake --build build-web-test -j"$(nproc)" --target replay
    (cd build-web-test && ctest --output-on-failure --timeout 600 -j"$(nproc)" -L web)
}

case "${1:-play}" in
web | web-play | test) install_missing "${web_packages[@]}" ;;
*) install_missing ;;
esac
case "${1:-play}" in
play)
    shift || true
    build build
    cd build/run
    exec ./TOT1.EXE "$@"
    ;;
test)
    build build -DTOT1_WERROR=ON
    (cd build && ctest --output-on-failure --timeout 600 -j"$(nproc)" -LE package)
    web_site
    web_test
    build build-sanitize -DTOT1_SANITIZE=ON -DTOT1_WERROR=ON
    (cd build-sanitize && ctest --output-on-failure --timeout 600 -j"$(nproc)" -LE e2e)
    package
    (cd build && ctest --output-on-failure --timeout 600 -L package)
    build_fuzzers
    bash fuzz/run.sh build-fuzz 5
    ;;
package)
    package
    ;;
web)
    build build
    web_site
    ls build/web/index.html
    ;;
web-play)
    build build
    web_site
    echo "TOT1 plays at http://127.0.0.1:8000/ (Ctrl+C ends)"
    cd build/web
    exec python3 -m http.server 8000 --bind 127.0.0.1
    ;;
fuzz)
    build_fuzzers
    bash fuzz/run.sh build-fuzz "${2:-60}"
    ;;
*)
    echo "usage: bash build.sh play [ARGS...] | bash build.sh test | bash build.sh package |" \
        "bash build.sh fuzz [SECONDS] | bash build.sh web | bash build.sh web-play" >&2
    exit 2
    ;;
esac
