#!/usr/bin/env bash
# Installs what TOT1 needs (Debian 12, as root), builds it, and then plays it or tests it.
#   bash build.sh play [ARGS...]   build and start TOT1.EXE (any argument: speaker route)
#   bash build.sh test             build, then run every test (also under the sanitizers)
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libadplug-dev
          libsndfile1-dev flite libfreetype-dev zlib1g-dev libpng-dev libsdl2-dev
          fonts-noto-color-emoji fonts-dejavu-core fonts-dejavu-extra xfonts-terminus xvfb xauth
          x11-utils xdotool imagemagick sox pocketsphinx pocketsphinx-en-us)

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

install_missing
case "${1:-play}" in
play)
    shift || true
    build build
    cd build/run
    exec ./TOT1.EXE "$@"
    ;;
test)
    build build
    (cd build && ctest --output-on-failure --timeout 600 -j"$(nproc)")
    build build-sanitize -DTOT1_SANITIZE=ON
    (cd build-sanitize && ctest --output-on-failure --timeout 600 -j"$(nproc)" -LE e2e)
    ;;
*)
    echo "usage: bash build.sh play [ARGS...] | bash build.sh test" >&2
    exit 2
    ;;
esac
