#!/usr/bin/env bash
# The program's own folders call only the kit: no SDL, AdPlug, libsndfile or POSIX calls there.
set -u
cd "$(dirname "$0")/.."
dirs=$(ls -d shell sound activities speaker 2>/dev/null)
hits=$(grep -nE '#include *<(SDL|adplug|sndfile|unistd|fcntl|spawn|sys/|dirent|pthread)|\b(SDL_[A-Za-z]+|posix_spawn|waitpid|opendir|CAdPlug|sf_open)\b' $dirs --include='*.cpp' --include='*.h' -r)
if [ -n "$hits" ]; then
    echo "platform calls outside kit/:"
    echo "$hits"
    exit 1
fi
echo "layering ok"
