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
#   bash build.sh web-play [--lan] [PORT]
#                                  build it and serve it on http://127.0.0.1:PORT (8000) to try
#                                  it; with --lan on the home network too, for a tablet
# The build trees are the presets of CMakePresets.json (cmake --list-presets); this script
# installs what they need and runs them in order.
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libadplug-dev
          libsndfile1-dev flite espeak-ng festival festvox-ru festvox-itapc16k
          libfreetype-dev zlib1g-dev libpng-dev libsdl2-dev
          fonts-noto-color-emoji fonts-dejavu-core fonts-dejavu-extra xfonts-terminus xvfb xauth
          x11-utils xdotool imagemagick sox locales pocketsphinx pocketsphinx-en-us dpkg-dev fakeroot
          file lintian desktop-file-utils appstream gettext po4a
          clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format)

# The browser build, and the browsers its tests drive (Firefox plays through PulseAudio).
web_packages=(emscripten)
browser_packages=(chromium chromium-driver python3-selenium firefox-esr webkit2gtk-driver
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
    build "$arch"
    run_tests "$arch"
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
    cmake --preset "$arch" >/dev/null
    cmake --build --preset "$arch-share" -j"$(nproc)"
    run_tests "$arch-share"
    # shellcheck disable=SC2046
    bash tests/cross/same_as_amd64.sh build "build-$arch" $(cross_emulator "$arch")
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

# Configures the build tree of a preset, with extra CMake options on top, and builds it.
build() { # preset, extra CMake options
    local preset=$1
    shift
    cmake --preset "$preset" "$@" >/dev/null
    cmake --build --preset "$preset" -j"$(nproc)"
}

run_tests() { # test preset
    ctest --preset "$1" -j"$(nproc)"
}

# The Debian package for ARCH (amd64 when not given), built in Release in its own build
# directory, checked by lintian and copied into build/. TOT1_SCREENSHOT_URL, when set, is the web
# folder where the build directory's screenshots/*.png are published, for the metainfo's links.
package() ( # [ARCH]
    local arch=${1:-amd64} preset=package dir=build-package cppflags deb
    check_arch "$arch"
    if [ "$arch" != amd64 ]; then
        install_cross "$arch"
        preset=package-$arch
        dir=build-package-$arch
        CC=$(cross_triplet "$arch")-gcc
        export CC DEB_HOST_ARCH=$arch
    fi
    # Debian's hardening flags, all of them, less -g (the package is stripped) and less making
    # an error of printf with a format that is not a literal (the exit notice prints its lines so)
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g \
        DEB_CXXFLAGS_MAINT_STRIP="-g -Werror=format-security"
    cppflags=$(dpkg-buildflags --get CPPFLAGS)
    build "$preset" -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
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
    local programs
    mapfile -t programs < <(find "$tree"/usr/lib/games/tot1 -type f) # each language's folder too
    for f in "${programs[@]}"; do
        machine=$(od -An -tu2 -j18 -N2 "$f" | tr -d ' ')
        if [ "$machine" != "$want" ]; then
            rm -rf "$tree"
            echo "build.sh: ${f##*/} in $1 is built for ELF machine $machine, not $2 ($want)" >&2
            exit 1
        fi
    done
    rm -rf "$tree"
}

# Debian's source packages of AdPlug and libbinio, the versions of the desktop's libraries, which
# the browser build compiles with emcc: fetched (about 620 kB) through a deb-src entry made from
# the system's own archive entries, with package lists and a cache of their own (the system's
# lists stay as they are), and unpacked into build-web-sources/adplug and .../libbinio.
web_sources() {
    local dir=$PWD/build-web-sources p name version
    for p in adplug:libadplug-dev libbinio:libbinio-dev; do
        name=${p%%:*}
        version=$(dpkg-query -W -f='${source:Version}' "${p#*:}")
        [ "$(cat "$dir/$name/.version" 2>/dev/null)" = "$version" ] && continue
        mkdir -p "$dir/apt/sources" "$dir/apt/lists/partial" "$dir/apt/cache"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then # Debian 12's own form
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                >"$dir/apt/sources/debian-src.sources"
        else
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$dir/apt/sources/debian-src.list"
        fi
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

# The site in build/web/ from the native build in build/ (its data and the icons) and the wasm
# build in build-web/.
web_site() {
    web_sources
    cmake --build --preset web-data -j"$(nproc)"
    build web
}

# The wasm build's tests: the golden replays under node, and the site in a real browser.
web_test() {
    web_sources
    cmake --build --preset web-test-data -j"$(nproc)"
    build web-test
    run_tests web-test
}

# Serves build/web/ on PORT, on 127.0.0.1 only or, with --lan, on every address of this machine;
# once the port is had, prints the addresses to type; says in one line when it cannot be had.
serve_site() { # [--lan] [PORT]
    local port=8000 bind=127.0.0.1 addresses=(127.0.0.1)
    for arg in "$@"; do
        case $arg in
        --lan) bind=0.0.0.0 && lan_addresses ;;
        *) port=$arg ;;
        esac
    done
    if ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
        echo "build.sh: '$port' is not a port: give a number from 1 to 65535" >&2
        exit 2
    fi
    cd build/web
    exec python3 -c '
import errno, http.server, sys
bind, port, addresses = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
try:
    server = http.server.ThreadingHTTPServer((bind, port), http.server.SimpleHTTPRequestHandler)
except OSError as e:
    why = "is busy" if e.errno == errno.EADDRINUSE else "cannot be opened (%s)" % e.strerror
    sys.exit("build.sh: port %d %s: give another, as in bash build.sh web-play %d"
             % (port, why, port % 65535 + 1))
print("TOT1 plays at http://%s:%d/ (Ctrl+C ends)" % (addresses[0], port), flush=True)
for address in addresses[1:]:
    print("On a tablet on the same network, type: http://%s:%d/" % (address, port), flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
' "$bind" "$port" "${addresses[@]}"
}

# Adds this machine's IPv4 addresses but the loopback's to the caller's addresses.
lan_addresses() {
    for address in $(hostname -I 2>/dev/null); do
        [[ $address == *:* || $address == 127.* ]] || addresses+=("$address")
    done
    ((${#addresses[@]} > 1)) || echo "build.sh: this machine has no address on a network" >&2
}

case "${1:-play}" in
web | web-play) install_missing "${web_packages[@]}" ;;
test | test-all) install_missing "${web_packages[@]}" "${browser_packages[@]}" ;;
*) install_missing ;;
esac
case "${1:-play}" in
play)
    shift || true
    build plain
    cd build/run
    exec ./TOT1.EXE "$@"
    ;;
test)
    build plain -DTOT1_WERROR=ON
    run_tests plain
    web_site
    web_test
    build sanitize
    run_tests sanitize
    package
    ctest --preset package
    cross_quick_test i386
    build fuzz
    ctest --preset fuzz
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
    build plain
    web_site
    ls build/web/index.html
    ;;
web-play)
    shift
    build plain
    web_site
    serve_site "$@"
    ;;
fuzz)
    build fuzz
    bash fuzz/run.sh build-fuzz "${2:-60}"
    ;;
*)
    echo "usage: bash build.sh play [ARGS...] | bash build.sh test | bash build.sh test-all |" \
        "bash build.sh package [amd64|arm64|armhf|i386] | bash build.sh fuzz [SECONDS] |" \
        "bash build.sh web | bash build.sh web-play [--lan] [PORT]" >&2
    exit 2
    ;;
esac
