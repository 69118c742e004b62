// The decoders loaded on first use from the module beside the running program, by its exact path.
#include "kit/worx/codecs.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace kit {

constexpr const char* module_name = "tot1codecs.so";

// The folder of the running program's file, with its slash; empty when it cannot be read.
static std::string program_folder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, size_t(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

static const Codecs* load() {
    const std::string folder = program_folder();
    const std::string path = folder + module_name;
    void* module = folder.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const void* table = module ? dlsym(module, "tot1_codecs") : nullptr;
    if (!table) {
        const char* why = dlerror();
        std::fprintf(stderr, "TOT1: no tune: cannot load %s (%s)\n", path.c_str(),
                     why ? why : "the program's folder is unknown");
        return nullptr;
    }
    return static_cast<const Codecs*>(table);
}

const Codecs* codecs() {
    static const Codecs* const loaded = load();
    return loaded;
}

} // namespace kit
