#!/usr/bin/env bash
# The layers run one way: the program's code uses the kit, the kit uses the host, the host is a
# leaf. Checked here from the sources of the tree given (the repository when none is):
#  - the program's folders make no platform call (SDL, AdPlug, libsndfile, POSIX);
#  - neither the program nor the kit below the hosts includes a platform's header (a terminal,
#    poll, modules, sockets, a window system, SDL, the browser's runtime…);
#  - no SDL, no shell or process call and no real clock outside the host backends;
#  - the host backends include nothing of the kit but the host interface (and the palette);
#    the headless test harness over them may;
#  - the X and SDL hosts include nothing of each other, only what the desktop hosts share;
#  - no include cycle between the program's folders, none between the files of kit/worx.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 1
status=0
fail() {
    echo "$1"
    echo "$2"
    status=1
}
sources() { find "$@" \( -name '*.cpp' -o -name '*.h' \) -print; }
includes() { xargs -r grep -HnE "$@"; }

program=(shell sound activities common speaker)
hits=$(sources "${program[@]}" | includes '#include *<(SDL|adplug|sndfile|unistd|fcntl|spawn|sys/|dirent|pthread|termios|poll)|\b(SDL_[A-Za-z]+|posix_spawn|waitpid|opendir|CAdPlug|sf_open)\b')
[ -z "$hits" ] || fail "platform calls in the program's code:" "$hits"

outside_host=$(sources kit "${program[@]}" | grep -v '^kit/host/')
platform='termios\.h|poll\.h|dlfcn\.h|netdb\.h|sys/(poll|select|epoll|socket|un|ioctl|mman|shm|ipc|wait)\.h'
platform+='|netinet/|arpa/|X11/|xcb/|wayland-|SDL|GL/|EGL/|alsa/|pulse/|linux/|emscripten|spawn\.h|pthread\.h'
hits=$(echo "$outside_host" | includes "#include *[<\"]($platform)")
[ -z "$hits" ] || fail "a platform's header below the hosts:" "$hits"

hits=$(echo "$outside_host" | includes '#include *<(SDL|chrono|ctime|time\.h|spawn\.h|sys/wait\.h)|\bSDL_[A-Za-z]+|\b(system|popen|execl|execlp|execv|execvp|fork|posix_spawnp?|waitpid|clock_gettime|gettimeofday|nanosleep|usleep|sleep|localtime_r|localtime|time)\(|/bin/sh|std::chrono|sleep_for')
[ -z "$hits" ] || fail "SDL, a shell, a process or a real clock outside the host backends:" "$hits"

hits=$(sources kit/host | grep -vE '^kit/host/headless/(headless\.cpp|capture_files\.cpp)$' | includes '#include *"kit/' |
    grep -vE '#include *"kit/(host/|video/palette\.h)')
[ -z "$hits" ] || fail "a host backend uses the kit:" "$hits"

# A host's folder includes its own files, the host interface beside the folders, and (for the X
# and SDL hosts) what the desktop hosts share.
for dir in kit/host/*/; do
    host=$(basename "$dir")
    shared='desktop'
    [[ $host = x11 || $host = sdl ]] || shared=$host
    hits=$(sources "${dir%/}" | includes '#include *"kit/host/[a-z0-9_]+/' | grep -vE "#include *\"kit/host/($host|$shared)/")
    [ -z "$hits" ] || fail "the $host host includes another host's files:" "$hits"
done

# Include edges a -> b, one a line, for tsort: a folder of the program, or a file of kit/worx
# (a header and its source are one node).
folder_edges() {
    for dir in shell sound activities common; do
        sources "$dir" | xargs grep -hoE '#include *"(shell|sound|activities|common)/' |
            sed -E 's/.*"([a-z]+)\//\1/' | grep -vx "$dir" | sed "s/^/$dir /"
    done
}
worx_edges() {
    for file in $(sources kit/worx); do
        node=$(basename "${file%.*}")
        echo "$node $node"
        grep -hoE '#include *"kit/worx/[a-z_]+\.h"' "$file" | sed -E 's/.*\/([a-z_]+)\.h"/\1/' |
            grep -vx "$node" | sed "s/^/$node /"
    done
}
for graph in folder_edges worx_edges; do
    if ! loops=$($graph | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
        fail "include cycle ($graph):" "$loops"
    fi
done

[ "$status" = 0 ] && echo "layering ok"
exit "$status"
