#!/usr/bin/env bash
# The layering check on a small tree of its own: it passes on the tree as laid out, and fails,
# naming the file, when one include that breaks the layers is planted in it.
set -u
check="$(dirname "$0")/layering_check.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0

# A tree in the layers' shape: the program, the kit, the host interface, the four hosts.
lay_out() {
    rm -rf "$tree"/*
    mkdir -p "$tree"/{shell,sound,activities,common,speaker} \
        "$tree"/kit/{pc,worx,host/desktop,host/x11,host/sdl,host/web,host/headless}
    printf '#include "common/globals.h"\n#include "kit/pc/pc.h"\n' >"$tree/shell/shell.cpp"
    for dir in sound activities speaker; do echo '#include "common/globals.h"' >"$tree/$dir/$dir.cpp"; done
    echo '#include <cstdint>' >"$tree/common/globals.h"
    printf '#include "kit/host/host.h"\n#include <unistd.h>\n' >"$tree/kit/pc/pc.cpp"
    echo '#include "kit/worx/codecs.h"' >"$tree/kit/worx/card.cpp"
    echo '#include "kit/host/desktop/module.h"' >"$tree/kit/worx/codecs.h"
    echo '#include <cstdint>' >"$tree/kit/host/host.h"
    printf '#include "kit/host/host.h"\n#include <dlfcn.h>\n#include <termios.h>\n' \
        >"$tree/kit/host/desktop/module.cpp"
    printf '#include "kit/host/desktop/scale.h"\n#include <X11/Xlib.h>\n' >"$tree/kit/host/x11/x11_host.cpp"
    printf '#include "kit/host/desktop/scale.h"\n#include <SDL.h>\n' >"$tree/kit/host/sdl/sdl_host.cpp"
    printf '#include "kit/host/host.h"\n#include <emscripten.h>\n' >"$tree/kit/host/web/web_host.cpp"
    echo '#include "kit/host/headless/headless_host.h"' >"$tree/kit/host/headless/headless_host.cpp"
}

lay_out
if ! out=$(bash "$check" "$tree" 2>&1); then
    echo "FAIL: the check fails on a tree that keeps the layers:"
    echo "$out"
    status=1
fi

# file | the line planted in it
plants=(
    'kit/pc/pc_input.cpp|#include <termios.h>'
    'kit/pc/pc.cpp|#include <poll.h>'
    'kit/worx/codecs_loaded.cpp|#include <dlfcn.h>'
    'kit/worx/card.cpp|#include <sys/socket.h>'
    'kit/worx/card.cpp|#include <netinet/in.h>'
    'common/globals.h|#include <X11/Xlib.h>'
    'activities/activities.cpp|#include "SDL.h"'
    'sound/sound.cpp|#include <emscripten.h>'
    'speaker/speaker.cpp|#include <pthread.h>'
    'kit/host/x11/x11_host.cpp|#include "kit/host/sdl/sdl_module.h"'
    'kit/host/sdl/sdl_host.cpp|#include "kit/host/x11/x11_icon.h"'
    'kit/host/desktop/module.cpp|#include "kit/host/x11/x11_host.h"'
    'kit/host/web/web_host.cpp|#include "kit/host/desktop/module.h"'
    'kit/host/x11/x11_host.cpp|#include "kit/pc/pc.h"'
)
for plant in "${plants[@]}"; do
    file=${plant%%|*}
    line=${plant#*|}
    lay_out
    echo "$line" >>"$tree/$file"
    if out=$(bash "$check" "$tree" 2>&1); then
        echo "FAIL: '$line' planted in $file passes the check"
        status=1
    elif ! grep -qF "$file:" <<<"$out"; then
        echo "FAIL: '$line' planted in $file fails the check without naming it:"
        echo "$out"
        status=1
    fi
done
[ "$status" = 0 ] && echo "the layering check fails on each planted include"
exit "$status"
