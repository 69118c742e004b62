#!/usr/bin/env bash
# Installs what TOT1 needs (Debian 12, as root), builds it, and then plays it or tests it.
#   bash build.sh play [ARGS...]   build and start TOT1.EXE (any argument: speaker route)
#   bash build.sh test             build, then run every test (also under the sanitizers)
#   bash build.sh fuzz [SECONDS]   build the fuzzers (clang) and run each for SECONDS (60)
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libadplug-dev
          libsndfile1-dev espeak-ng libfreetype-dev zlib1g-dev libpng-dev libsdl2-dev
          fonts-noto-color-emoji fonts-dejavu-core xfonts-terminus xvfb xauth x11-utils xdotool
          imagemagick sox clang-14 libfuzzer-14-dev libclang-rt-14-dev)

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
    build build
    (cd build && ctest --output-on-failure --timeout 600 -j"$(nproc)")
    build build-sanitize -DTOT1_SANITIZE=ON
    (cd build-sanitize && ctest --output-on-failure --timeout 600 -j"$(nproc)" -LE e2e)
    build_fuzzers
    bash fuzz/run.sh build-fuzz 5
    ;;
fuzz)
    build_fuzzers
    bash fuzz/run.sh build-fuzz "${2:-60}"
    ;;
*)
    echo "usage: bash build.sh play [ARGS...] | bash build.sh test | bash build.sh fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
