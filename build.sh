#!/usr/bin/env bash
# Installs what TOT1 needs (Debian 12, as root), builds it, and then plays it or tests it.
#   bash build.sh play [ARGS...]   build and start TOT1.EXE (any argument: speaker route)
#   bash build.sh test             build with warnings as errors, then run every test (also
#                                  under the sanitizers, on the Debian package, and the fuzzers)
#   bash build.sh package          build build/tot1_<version>_amd64.deb (Release, stripped)
#   bash build.sh fuzz [SECONDS]   build the fuzzers (clang) and run each for SECONDS (60)
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libadplug-dev
          libsndfile1-dev flite libfreetype-dev zlib1g-dev libpng-dev libsdl2-dev
          fonts-noto-color-emoji fonts-dejavu-core fonts-dejavu-extra xfonts-terminus xvfb xauth
          x11-utils xdotool imagemagick sox locales pocketsphinx pocketsphinx-en-us dpkg-dev fakeroot
          file lintian desktop-file-utils appstream
          clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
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

install_missing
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
fuzz)
    build_fuzzers
    bash fuzz/run.sh build-fuzz "${2:-60}"
    ;;
*)
    echo "usage: bash build.sh play [ARGS...] | bash build.sh test | bash build.sh package |" \
        "bash build.sh fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
