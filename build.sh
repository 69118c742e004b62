#!/usr/bin/env bash
# Installs what TOT1 needs (Debian 12, as root), builds it, and then plays it or tests it.
#   bash build.sh play [ARGS...]   build and start TOT1.EXE (any argument: speaker route)
#   bash build.sh test             build with warnings as errors, then run every test (also
#                                  under the sanitizers, on the Debian package, the i386 build's
#                                  share through qemu-user, and the fuzzers)
#   bash build.sh package [ARCH]   build build/tot1_<version>_<ARCH>.deb (Release, stripped) for
#                                  amd64 (the default), arm64, armhf or i386, cross-built here
#   bash build.sh test-all         test, then build, test and package i386, arm64 and armhf
#   bash build.sh fuzz [SECONDS]   build the fuzzers (clang) and run each for SECONDS (60)
#   bash build.sh web              build the browser site into build/web/ (index.html at its root)
#   bash build.sh web-play         build it and serve it on http://127.0.0.1:8000 to try it
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libadplug-dev
          libsndfile1-dev flite libfreetype-dev zlib1g-dev libpng-dev libsdl2-dev
          fonts-noto-color-emoji fonts-dejavu-core fonts-dejavu-extra xfonts-terminus xvfb xauth
          x11-utils xdotool imagemagick sox locales pocketsphinx pocketsphinx-en-us dpkg-dev fakeroot
          file lintian desktop-file-utils appstream gettext
          clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format)

# The browser build and its tests in a real browser.
web_packages=(emscripten chromium chromium-driver python3-selenium firefox-esr webkit2gtk-driver
              pulseaudio)

# Whether a package is installed for this machine (named with its architecture, as a library may
# also be installed for another one) or for all.
installed() { # package
    dpkg -s "$1:$(dpkg --print-architecture)" >/dev/null 2>&1 || dpkg -s "$1" >/dev/null 2>&1
}

# Installs those of the given packages that are missing; says which and stops when they cannot be.
install_packages() { # package...
    local missing=() log
    for p in "$@"; do
        installed "$p" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    if ! log=$(DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" 2>&1); then
        echo "$log" >&2
        echo "build.sh: these packages cannot be installed: ${missing[*]}" >&2
        exit 1
    fi
}

install_missing() { # more packages...
    install_packages "${packages[@]}" "$@"
}

# --- other Debian architectures, cross-built on amd64 ------------------------------------------
cross_arches=(i386 arm64 armhf)
cross_triplet() { # Debian architecture: the GNU triplet of its cross compiler
    case $1 in
    i386) echo i686-linux-gnu ;;
    arm64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    esac
}
# The target's libraries that multiarch installs beside the build machine's own, then those the
# tests link; AdPlug's packages cannot be installed beside amd64's and are unpacked instead.
cross_libs=(libsdl2-dev libsndfile1-dev libfreetype-dev zlib1g-dev libpng-dev libx11-dev
            libbinio1v5)
cross_test_libs=(libgtest-dev libgmock-dev libbenchmark-dev)
cross_unpacked=(libadplug-dev libbinio-dev)

# Installs the cross compiler, qemu-user for a foreign processor and the target's libraries for
# ARCH, and unpacks AdPlug into build-sysroot-ARCH; says which packages fail and stops if any do.
install_cross() { # ARCH
    local arch=$1
    dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
    install_packages "g++-$(cross_triplet "$arch")" "${cross_libs[@]/%/:$arch}" \
        "${cross_test_libs[@]/%/:$arch}" qemu-user-static
    unpack_cross "$arch"
}

# Unpacks the packages that cannot be installed beside the build machine's into
# build-sysroot-ARCH, its pkg-config files and links pointing into it and into the system's
# multiarch folder; keeps the library package's shlibs file for the package's Depends.
unpack_cross() { # ARCH
    local arch=$1 root=$PWD/build-sysroot-$1 multiarch lib log
    multiarch=$(dpkg-architecture -a "$arch" -q DEB_HOST_MULTIARCH 2>/dev/null)
    lib=$(apt-cache depends "libadplug-dev:$arch" | sed -n 's/^ *Depends: \(libadplug-[^:]*\).*/\1/p')
    [ -n "$lib" ] || { echo "build.sh: no AdPlug library package for $arch" >&2 && exit 1; }
    local want=("${cross_unpacked[@]/%/:$arch}" "$lib:$arch") stamp
    stamp=$(apt-cache policy "${want[@]}" | grep -E '^\S|Candidate' | paste -sd' ')
    [ -f "$root/stamp" ] && [ "$(cat "$root/stamp")" = "$stamp" ] && return 0
    rm -rf "$root"
    mkdir -p "$root/debs"
    if ! log=$(cd "$root/debs" && apt-get download "${want[@]}" 2>&1); then
        echo "$log" >&2
        echo "build.sh: the packages for $arch cannot be fetched: ${want[*]}" >&2
        exit 1
    fi
    for deb in "$root"/debs/*.deb; do
        dpkg-deb -x "$deb" "$root"
    done
    dpkg-deb -e "$root"/debs/"$lib"_*.deb "$root/control"
    sed -i "s|^prefix=/usr\$|prefix=$root/usr|" "$root"/usr/lib/"$multiarch"/pkgconfig/*.pc
    for link in "$root"/usr/lib/"$multiarch"/*; do
        if [ -L "$link" ] && [ ! -e "$link" ]; then
            ln -sf "/usr/lib/$multiarch/$(readlink "$link")" "$link"
        fi
    done
    echo "$stamp" >"$root/stamp"
}

# How this machine runs ARCH's programs: qemu-user, called by name (no binfmt_misc here); i386
# too, as a 64-bit kernel may lack 32-bit support.
cross_emulator() { # ARCH
    case $1 in
    i386) echo qemu-i386-static -L / ;;
    arm64) echo qemu-aarch64-static -L / ;;
    armhf) echo qemu-arm-static -L / ;;
    esac
}

# Builds ARCH with the tests in build-ARCH and runs them through qemu-user: every test of the
# headless host and the golden replays (those that start real child programs or a window need the
# processor itself), then checks its data and its clip player's samples against amd64's build,
# and its package's title under Xvfb.
cross_test() { # ARCH
    local arch=$1 deb
    install_cross "$arch"
    # shellcheck disable=SC2046 # the options are words
    build "build-$arch" -DTOT1_WERROR=ON $(arch_options "$arch")
    (cd "build-$arch" && ctest --output-on-failure --timeout 1800 -j"$(nproc)" -LE "e2e|package|native")
    # shellcheck disable=SC2046
    bash tests/cross/same_as_amd64.sh build "build-$arch" $(cross_emulator "$arch")
    package "$arch"
    deb=$(echo build/tot1_*_"$arch".deb)
    # shellcheck disable=SC2046
    bash tests/cross/package_title.sh "$deb" "$arch" build/tests/e2e/snapshot \
        "$PWD/build-sysroot-$arch/usr/lib/$(dpkg-architecture -a "$arch" -q DEB_HOST_MULTIARCH 2>/dev/null)" \
        $(cross_emulator "$arch")
}

# The share of i386 in the test run: the program, the clip programs and the tests of the kit's
# files and keyboard, the graphics, the sound card, the speaker, the clip player and the shell
# (the install-date stamp after 2038 among them) built for i386 and run through qemu-user, the
# golden replays, and the data and the player's samples compared with amd64's build.
cross_quick_test() { # ARCH
    local arch=$1
    install_cross "$arch"
    # shellcheck disable=SC2046 # the options are words
    cmake -S . -B "build-$arch" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOT1_WERROR=ON \
        $(arch_options "$arch") >/dev/null
    cmake --build "build-$arch" -j"$(nproc)" --target tot1 tot1_clip_programs tot1_icons replay \
        speaker_render kit_tests gx_tests worx_tests speaker_tests player_tests shell_tests
    for t in kit/kit_tests gx/gx_tests worx/worx_tests speaker/speaker_tests speaker/player_tests \
        shell/shell_tests; do
        # shellcheck disable=SC2046
        $(cross_emulator "$arch") "build-$arch/tests/$t" --gtest_brief=1
    done
    (cd "build-$arch" && ctest --output-on-failure --timeout 1800 -j"$(nproc)" -L replay)
    # shellcheck disable=SC2046
    bash tests/cross/same_as_amd64.sh build "build-$arch" $(cross_emulator "$arch")
}

# CMake options of a build for ARCH: amd64 is the build machine's own.
arch_options() { # ARCH
    [ "$1" = amd64 ] && return 0
    echo "-DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/debian-cross.cmake -DTOT1_DEB_ARCH=$1" \
        "-DTOT1_CROSS_ROOT=$PWD/build-sysroot-$1"
}

check_arch() { # ARCH
    case $1 in
    amd64 | i386 | arm64 | armhf) ;;
    *)
        echo "build.sh: unknown architecture '$1': give amd64, arm64, armhf or i386" >&2
        exit 2
        ;;
    esac
}

build() { # build directory, extra CMake options
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}

# The Debian package for ARCH (amd64 when not given), built in Release in its own build
# directory, checked by lintian and copied into build/. TOT1_SCREENSHOT_URL, when set, is the web
# folder where the build directory's screenshots/*.png are published, for the metainfo's links.
package() ( # [ARCH]
    local arch=${1:-amd64} dir=build-package cppflags deb
    check_arch "$arch"
    if [ "$arch" != amd64 ]; then
        install_cross "$arch"
        dir=build-package-$arch
        CC=$(cross_triplet "$arch")-gcc
        export CC DEB_HOST_ARCH=$arch
    fi
    # Debian's hardening flags, all of them, less -g (the package is stripped) and less making
    # an error of printf with a format that is not a literal (the exit notice prints its lines so)
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g \
        DEB_CXXFLAGS_MAINT_STRIP="-g -Werror=format-security"
    cppflags=$(dpkg-buildflags --get CPPFLAGS)
    # shellcheck disable=SC2046 # the options are words
    build "$dir" -DCMAKE_BUILD_TYPE=Release -DTOT1_TESTS=OFF $(arch_options "$arch") \
        -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        -DTOT1_SCREENSHOT_URL="${TOT1_SCREENSHOT_URL-}"
    rm -f "$dir"/tot1_*.deb
    (cd "$dir" && cpack >/dev/null)
    deb=$(echo "$dir"/tot1_*_"$arch".deb)
    if [ ! -f "$deb" ] || [ "$(dpkg-deb -f "$deb" Architecture)" != "$arch" ]; then
        echo "build.sh: no package for $arch in $dir" >&2
        exit 1
    fi
    check_elf_arch "$deb" "$arch"
    lintian --fail-on error,warning "$deb"
    mkdir -p build
    cp "$deb" build/
    echo "build/${deb##*/}"
)

# Stops unless every program in the package is built for ARCH's processor: the ELF header's
# machine number (e_machine, two bytes at offset 18, little-endian on all four).
check_elf_arch() { # PACKAGE ARCH
    local tree machine want
    tree=$(mktemp -d)
    dpkg-deb -x "$1" "$tree"
    case $2 in
    amd64) want=62 ;;
    i386) want=3 ;;
    arm64) want=183 ;;
    armhf) want=40 ;;
    esac
    for f in "$tree"/usr/lib/games/tot1/*; do
        machine=$(od -An -tu2 -j18 -N2 "$f" | tr -d ' ')
        if [ "$machine" != "$want" ]; then
            rm -rf "$tree"
            echo "build.sh: ${f##*/} in $1 is built for ELF machine $machine, not $2 ($want)" >&2
            exit 1
        fi
    done
    rm -rf "$tree"
}

build_fuzzers() {
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTOT1_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j"$(nproc)" --target tot1_fuzzers
}

# Debian's source packages of AdPlug and libbinio, the versions of the desktop's libraries, which
# the browser build compiles with emcc: fetched (about 620 kB) through a deb-src entry of the
# system's own archive, with package lists and a cache of their own (the system's lists stay as
# they are), and unpacked into build-web-sources/adplug and build-web-sources/libbinio.
web_sources() {
    local dir=$PWD/build-web-sources p name version
    for p in adplug:libadplug-dev libbinio:libbinio-dev; do
        name=${p%%:*}
        version=$(dpkg-query -W -f='${source:Version}' "${p#*:}")
        [ "$(cat "$dir/$name/.version" 2>/dev/null)" = "$version" ] && continue
        mkdir -p "$dir/apt/sources" "$dir/apt/lists/partial" "$dir/apt/cache"
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >"$dir/apt/sources/debian-src.sources"
        local apt=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/apt/sources"
                   -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache="$dir/apt/cache")
        apt-get "${apt[@]}" update -qq
        if ! (cd "$dir" && apt-get "${apt[@]}" source -qq --download-only "$name=$version" \
            >/dev/null 2>&1); then
            echo "build.sh: Debian's source package $name $version cannot be fetched" >&2
            exit 1
        fi
        rm -rf "$dir/$name"
        dpkg-source --no-check -x "$dir/${name}_${version#*:}.dsc" "$dir/$name" >/dev/null
        echo "$version" >"$dir/$name/.version"
    done
}

# The site in build/web/ from the native build in build/ (its data and the icons) and the wasm build in build-web/. Debian's emscripten finds Debian's node modules there.
web_site() {
    export NODE_PATH=/usr/share/nodejs
    web_sources
    cmake --build build -j"$(nproc)" --target tot1_web_icons
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTOT1_TESTS=OFF \
        -DTOT1_NATIVE_BUILD="$PWD/build" -DTOT1_WEB_SOURCES="$PWD/build-web-sources" \
        -DTOT1_SITE_DIR="$PWD/build/web" >/dev/null
    cmake --build build-web -j"$(nproc)"
}

# The wasm build's tests: the golden replays under node, and the site in headless Chromium.
web_test() {
    export NODE_PATH=/usr/share/nodejs
    web_sources
    cmake --build build -j"$(nproc)" --target tot1_tune_render
    emcmake cmake -S . -B build-web-test -DCMAKE_BUILD_TYPE=Release \
        -DTOT1_NATIVE_BUILD="$PWD/build" -DTOT1_WEB_SOURCES="$PWD/build-web-sources" >/dev/null
    cmake --build build-web-test -j"$(nproc)" --target replay tune_render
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
    cross_quick_test i386
    build_fuzzers
    bash fuzz/run.sh build-fuzz 5
    ;;
test-all)
    bash "$0" test
    for arch in "${cross_arches[@]}"; do
        cross_test "$arch"
    done
    ;;
package)
    package "${2:-amd64}"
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
    echo "usage: bash build.sh play [ARGS...] | bash build.sh test | bash build.sh test-all |" \
        "bash build.sh package [amd64|arm64|armhf|i386] | bash build.sh fuzz [SECONDS] |" \
        "bash build.sh web | bash build.sh web-play" >&2
    exit 2
    ;;
esac
